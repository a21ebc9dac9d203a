-- The IPI situation of an invoiced item. A commercial note is an exit (its NF-e goes out with
-- tpNF 1), so an item for which no situation was chosen takes the exits' default, the one the
-- return and RMA notes take as well: "50" (saída tributada) when the database gives it IPI,
-- "99" (outras saídas) when it gives none, as for a company that pays no IPI. Both are codes of
-- the NF-e's IPITrib group, which carries the base, the rate and the value (zeros under "99").
-- The default follows the item's IPI while it is still the default the previous IPI gave (the
-- item is inserted before its taxes are worked out); a situation chosen in the NF-e data editor
-- stays. An item whose IPI rule names a situation takes that one instead (1180).
SET TERM ^ ;
CREATE OR ALTER TRIGGER FATPE2_CST_IPI FOR FATPE2 ACTIVE BEFORE INSERT OR UPDATE POSITION 30000 AS
BEGIN
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.CSTIPI IS NULL) THEN
      NEW.CSTIPI = IIF(COALESCE(NEW.TOTIPI, 0) > 0, '50', '99');
  END
  ELSE IF (COALESCE(NEW.TOTIPI, 0) IS DISTINCT FROM COALESCE(OLD.TOTIPI, 0)
           AND (NEW.CSTIPI IS NULL
                OR (NEW.CSTIPI IS NOT DISTINCT FROM OLD.CSTIPI
                    AND OLD.CSTIPI = IIF(COALESCE(OLD.TOTIPI, 0) > 0, '50', '99')))) THEN
    NEW.CSTIPI = IIF(COALESCE(NEW.TOTIPI, 0) > 0, '50', '99');
END^
SET TERM ; ^
COMMIT;
