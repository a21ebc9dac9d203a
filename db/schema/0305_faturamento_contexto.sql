-- The mark that the database's own procedures set while they rewrite rows (so that the triggers
-- their writes fire do not start the work over again, and so that what only they may do is told
-- apart from a user's statement). It lives in a temporary table of the transaction that no user
-- of the program's role may write: only the procedures and triggers of the database (and the
-- database's owner, who loads the demo) set it. A context variable that any connection can set
-- turns nothing off: FAT_CALC set by a user of the role is ignored; the owner's is still read,
-- so that scripts the owner runs keep working.
--
-- Values: any text = the database's own work (or the owner's load: nothing recalculated, no
-- postings); 'E' = the NF-e data editor writes the values of an NF-e not yet sent (no
-- recalculation of what it writes, but every guard and the issue's postings still apply).
CREATE GLOBAL TEMPORARY TABLE FatCalc (
    VALOR VARCHAR(255)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- The database's owner (the one who made the schema) or SYSDBA.
CREATE FUNCTION FAT_DONO RETURNS BOOLEAN
AS
BEGIN
  RETURN CURRENT_USER = 'SYSDBA'
      OR CURRENT_USER = (SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FATCALC');
END^

CREATE FUNCTION FAT_CALC_LE RETURNS VARCHAR(255)
AS
  DECLARE v VARCHAR(255);
BEGIN
  SELECT FIRST 1 VALOR FROM FatCalc INTO :v;
  IF (v IS NOT NULL) THEN
    RETURN v;
  IF (FAT_DONO()) THEN
    RETURN RDB$GET_CONTEXT('USER_TRANSACTION', 'FAT_CALC');
  RETURN NULL;
END^

-- Sets (or, with NULL, clears) the mark; the context variable follows for the owner's scripts.
CREATE PROCEDURE FAT_CALC_POE (V VARCHAR(255))
AS
  DECLARE x INTEGER;
BEGIN
  DELETE FROM FatCalc;
  IF (V IS NOT NULL) THEN
    INSERT INTO FatCalc (VALOR) VALUES (:V);
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', :V);
END^

SET TERM ; ^
