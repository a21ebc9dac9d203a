-- What the RMA stock report reads of the stock items, and its work rows; what the pending
-- romaneios report reads of a romaneio.
--
-- Each search copies the stock items that hold a quantity in RMA, with the value of the column
-- the user chose, into EstR02 under the form's work key (22 characters, GeraSeqArq), reads them
-- with their names and deletes its rows again. The rows are the connection's own (a temporary
-- table kept until the connection ends).

CREATE GLOBAL TEMPORARY TABLE EstR02 (
    SEQARQ     VARCHAR(22) NOT NULL,
    CODEMP     INTEGER,
    CODCLP     VARCHAR(1),
    CODGRU     VARCHAR(3),
    CODSUB     VARCHAR(4),
    CODPRO     VARCHAR(5),
    VALOR      NUMERIC(15,4) DEFAULT 0 NOT NULL,
    QTDRMA     NUMERIC(15,4) DEFAULT 0 NOT NULL
) ON COMMIT PRESERVE ROWS;

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(40);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'ESTITE' t, 'QTDRMA' c, 'NUMERIC(15,4) DEFAULT 0' d FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'CSTITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'VPFITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'VCHITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'VCRITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        -- the pending romaneios report: who issued the romaneio
        UNION ALL SELECT 'CMPNFS', 'CODUSU', 'INTEGER' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    EXECUTE PROCEDURE GER_COLUNA(:tabela, :coluna, :tipo);
END^
SET TERM ; ^
COMMIT;

-- A romaneio item's balance still to come back (SLDNF2): what was sent less what was received and
-- what was closed as not met, never below 0. A new item takes it unless one is written with it;
-- a change of those quantities that writes no balance of its own takes it again.
SET TERM ^ ;
CREATE OR ALTER TRIGGER CMPNF2_SALDO FOR CmpNf2 ACTIVE BEFORE INSERT OR UPDATE POSITION 25 AS
BEGIN
  IF (INSERTING) THEN
  BEGIN
    IF (COALESCE(NEW.SLDNF2, 0) <> 0) THEN
      EXIT;
  END
  ELSE IF (NEW.SLDNF2 IS DISTINCT FROM OLD.SLDNF2
           OR (NEW.QTPNF2 IS NOT DISTINCT FROM OLD.QTPNF2 AND NEW.QTDNF2 IS NOT DISTINCT FROM OLD.QTDNF2
               AND NEW.QTNNF2 IS NOT DISTINCT FROM OLD.QTNNF2)) THEN
    EXIT;
  NEW.SLDNF2 = MAXVALUE(COALESCE(NEW.QTPNF2, 0) - COALESCE(NEW.QTDNF2, 0) - COALESCE(NEW.QTNNF2, 0), 0);
END^
SET TERM ; ^
COMMIT;
