-- The invoice editor's share of the invoicing: a discount on the whole note is spread over the
-- items and the totals computed again as soon as the header that carries it is written (the
-- items' own changes already recompute the invoicing through FATPE2_TOTAIS).
SET TERM ^ ;
CREATE OR ALTER TRIGGER FATPED_DESCONTO FOR FatPed ACTIVE AFTER UPDATE POSITION 10 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (NEW.DSCNOT IS DISTINCT FROM OLD.DSCNOT AND NEW.SITFAT = 'Nao Concluido') THEN
    EXECUTE PROCEDURE FAT_RECALCULA (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
END^
SET TERM ; ^
