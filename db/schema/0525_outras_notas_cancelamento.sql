-- The cancellation and the paper print of an other-type note.
--
-- The cancellation's reason (OBCGER) holds up to 500 characters, as the dialog takes them; its
-- date, time and user (DTCGER, HRCGER, USCGER) are made in 0500. The NF-e road's paper copy
-- prints the item's classification type (FatGe2.TIPCLF). A column another file already made is
-- kept as it is.

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                   WHERE RDB$RELATION_NAME = 'FATGE2' AND TRIM(RDB$FIELD_NAME) = 'TIPCLF')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FatGe2 ADD TIPCLF VARCHAR(10)';
END^
SET TERM ; ^
COMMIT;

ALTER TABLE FatGer ALTER COLUMN OBCGER TYPE VARCHAR(500);
COMMIT;
