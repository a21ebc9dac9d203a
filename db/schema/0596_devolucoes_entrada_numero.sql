-- The entry note's number of a return written with the row itself (a load, a copy, a migration)
-- is registered with the company's notes as an updated number is (FATDEV_ENTRADA_NUMERO, 0550):
-- no invoice and no other entry note of the company can take it afterwards, and a number another
-- note holds is refused. A return deleted with its number gives the number back.

SET TERM ^ ;

CREATE TRIGGER FATDEV_ENTRADA_NUMERO_LINHA FOR FatDev ACTIVE AFTER INSERT OR DELETE POSITION 25 AS
  DECLARE fam VARCHAR(3);
BEGIN
  IF (DELETING) THEN
  BEGIN
    IF (COALESCE(OLD.NRONFS, 0) > 0) THEN
      DELETE FROM FatNum
       WHERE CODEMP = OLD.CODEMP AND FAMNFS = IIF(OLD.FLGNFE = 'Sim', 'NFE', 'NF') AND NRONFS = OLD.NRONFS
         AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
    EXIT;
  END
  IF (COALESCE(NEW.NRONFS, 0) < 1) THEN
    EXIT;
  fam = IIF(NEW.FLGNFE = 'Sim', 'NFE', 'NF');
  INSERT INTO FatNum (CODEMP, FAMNFS, NRONFS, DTERES, NUMRES, SEQLIB, SEQFAT)
  VALUES (NEW.CODEMP, :fam, NEW.NRONFS, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
  DELETE FROM FatRes WHERE CODEMP = NEW.CODEMP AND FAMNFS = :fam AND NRONFS = NEW.NRONFS;
  WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || NEW.NRONFS || ' já utilizado em outra nota fiscal da empresa. Informe outro número.##';
  WHEN GDSCODE lock_conflict, GDSCODE deadlock, GDSCODE update_conflict DO
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || NEW.NRONFS || ' em uso por outro usuário neste momento. Informe outro número.##';
END^

SET TERM ; ^
