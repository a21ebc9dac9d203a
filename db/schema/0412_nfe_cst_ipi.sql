-- The IPI situation of an invoiced item. The NF-e carries an item's IPI only in the group of
-- its situation code, so an item the database gives IPI gets "50" (saída tributada) when no
-- situation was chosen for it; an item without IPI keeps none (its NF-e has no IPI group). A
-- situation chosen in the NF-e data editor stays.
SET TERM ^ ;
CREATE OR ALTER TRIGGER FATPE2_CST_IPI FOR FATPE2 ACTIVE BEFORE INSERT OR UPDATE POSITION 30000 AS
BEGIN
  IF (NEW.CSTIPI IS NULL AND COALESCE(NEW.TOTIPI, 0) > 0
      AND (INSERTING OR NEW.TOTIPI IS DISTINCT FROM OLD.TOTIPI)) THEN
    NEW.CSTIPI = '50';
END^
SET TERM ; ^
COMMIT;
