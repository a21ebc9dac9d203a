-- A release whose invoice is cancelled is cancelled with it.
--
-- The reports of invoiced releases (costs, invoiced orders, daily billing, the per-state map)
-- read the release: "Faturado" counts as billed on its billing date, "Cancelado" as cancelled
-- on DTEDEL. When an issued commercial note goes from "Faturado" to "Cancelado", its release
-- takes "Cancelado" and the note's cancellation date (today when the note has none), unless
-- another invoicing of the same release is still issued. Only a release still "Faturado" is
-- changed; one already returned or cancelled keeps what it says.

SET TERM ^ ;

CREATE TRIGGER FATPED_CANCELA_LIBERACAO FOR FatPed ACTIVE AFTER UPDATE POSITION 31 AS
  DECLARE antes VARCHAR(255);
BEGIN
  IF (NOT (TRIM(NEW.SITFAT) = 'Cancelado' AND TRIM(OLD.SITFAT) = 'Faturado')) THEN
    EXIT;
  IF (EXISTS (SELECT 1 FROM FatPed p
               WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES
                 AND p.SEQLIB = NEW.SEQLIB AND p.SEQFAT <> NEW.SEQFAT AND TRIM(p.SITFAT) = 'Faturado')) THEN
    EXIT;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE PedLib SET SITLIB = 'Cancelado', DTEDEL = COALESCE(NEW.DTECAN, CURRENT_DATE)
   WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES AND SEQLIB = NEW.SEQLIB
     AND TRIM(SITLIB) = 'Faturado';
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  WHEN ANY DO
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXCEPTION;
  END
END^

SET TERM ; ^
COMMIT;
