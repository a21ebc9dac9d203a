-- Items of other-type NF-e (FatGe2): what follows the PIS and COFINS bases.
--   TOTPIS, TOTCOF  a PIS or COFINS base typed over (an import or complement pattern opens the
--                   bases, not the values) takes its value again: base x the item's rate, in
--                   cents, half away from zero; a value the same statement writes is kept.
--   BAIPIS          the item's PIS base as typed or brought in from a workbook. Once an item
--                   has one (above 0), every later change of the item keeps it equal to the PIS
--                   base the item is taxed on (BASPIS, as the item's own amounts leave it); an
--                   item without one keeps 0, and a statement that writes BAIPIS keeps it.
-- While the database's own work or the NF-e data editor writes (FAT_CALC_LE, 0305) nothing of
-- this is computed again.

SET TERM ^ ;
CREATE TRIGGER FATGE2_BASES_PIS_COFINS FOR FatGe2 ACTIVE BEFORE UPDATE POSITION 7 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (NEW.BASPIS IS DISTINCT FROM OLD.BASPIS AND NEW.TOTPIS IS NOT DISTINCT FROM OLD.TOTPIS) THEN
    NEW.TOTPIS = ROUND(COALESCE(NEW.BASPIS, 0) * COALESCE(NEW.ALIQPIS, 0) / 100, 2);
  IF (NEW.BASCOF IS DISTINCT FROM OLD.BASCOF AND NEW.TOTCOF IS NOT DISTINCT FROM OLD.TOTCOF) THEN
    NEW.TOTCOF = ROUND(COALESCE(NEW.BASCOF, 0) * COALESCE(NEW.ALIQCOF, 0) / 100, 2);
  IF (COALESCE(OLD.BAIPIS, 0) > 0 AND NEW.BAIPIS IS NOT DISTINCT FROM OLD.BAIPIS) THEN
    NEW.BAIPIS = COALESCE(NEW.BASPIS, 0);
END^
SET TERM ; ^
