-- The print mark of an issued paper note (FatPed.FLGIMP) is "Sim" or "Nao", never unset: a note
-- whose print was not confirmed reads "Nao" everywhere (the second copy asks "Nota Impressa
-- Corretamente", the reprint list's filter "Nao" finds it). Notes that an earlier version left
-- without the mark get it here.

SET TERM ^ ;

CREATE TRIGGER FATPED_FLGIMP FOR FatPed ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS
BEGIN
  IF ((NEW.FLGIMP IS NULL OR TRIM(NEW.FLGIMP) = '') AND NEW.SITFAT IN ('Faturado', 'Cancelado')) THEN
    NEW.FLGIMP = 'Nao';
END^

SET TERM ; ^

UPDATE FatPed SET FLGIMP = 'Nao'
 WHERE (FLGIMP IS NULL OR TRIM(FLGIMP) = '') AND SITFAT IN ('Faturado', 'Cancelado');
