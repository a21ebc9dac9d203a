-- Items of other-type notes (FatGe2): whether the item's ICMS and IPI are charged, which the
-- paper print shows (the item's rates print only when charged) and the NF-e request carries.
--   TRBICM, TRBIPI  "Sim" when the item's rate (ICMGE2, IPIGE2) is above 0, "Nao" otherwise:
--                   set on a new item that comes without them, and again when the rate changes
--                   (a mark the same statement writes is kept as written).
-- While the database's own work or the NF-e data editor writes (FAT_CALC_LE, 0305) nothing of
-- this is computed again.

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                   WHERE RDB$RELATION_NAME = 'FATGE2' AND TRIM(RDB$FIELD_NAME) = 'TRBICM')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FatGe2 ADD TRBICM VARCHAR(3)';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                   WHERE RDB$RELATION_NAME = 'FATGE2' AND TRIM(RDB$FIELD_NAME) = 'TRBIPI')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FatGe2 ADD TRBIPI VARCHAR(3)';
END^
SET TERM ; ^
COMMIT;

SET TERM ^ ;
CREATE TRIGGER FATGE2_TRIBUTACAO FOR FatGe2 ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.TRBICM IS NULL) THEN
      NEW.TRBICM = IIF(COALESCE(NEW.ICMGE2, 0) > 0, 'Sim', 'Nao');
    IF (NEW.TRBIPI IS NULL) THEN
      NEW.TRBIPI = IIF(COALESCE(NEW.IPIGE2, 0) > 0, 'Sim', 'Nao');
  END
  ELSE
  BEGIN
    IF (NEW.ICMGE2 IS DISTINCT FROM OLD.ICMGE2 AND NEW.TRBICM IS NOT DISTINCT FROM OLD.TRBICM) THEN
      NEW.TRBICM = IIF(COALESCE(NEW.ICMGE2, 0) > 0, 'Sim', 'Nao');
    IF (NEW.IPIGE2 IS DISTINCT FROM OLD.IPIGE2 AND NEW.TRBIPI IS NOT DISTINCT FROM OLD.TRBIPI) THEN
      NEW.TRBIPI = IIF(COALESCE(NEW.IPIGE2, 0) > 0, 'Sim', 'Nao');
  END
END^
SET TERM ; ^

-- Items stored before the marks were kept.
UPDATE FatGe2 SET TRBICM = IIF(COALESCE(ICMGE2, 0) > 0, 'Sim', 'Nao') WHERE TRBICM IS NULL;
UPDATE FatGe2 SET TRBIPI = IIF(COALESCE(IPIGE2, 0) > 0, 'Sim', 'Nao') WHERE TRBIPI IS NULL;
