-- The returned share of the invoice items' taxes and what the authorisation prints of them:
--  * each item carries the invoice item's added value margin (MRGSUB, "% IVA") and, for the
--    quantity returned, its share of the invoice item's ICMS discount (TOTDSR, "Desc. ICMS"), PIS
--    (TOTPIS) and COFINS (TOTCOF); the return's header holds their sums;
--  * the carrier's NF-e state and city ids (FinTra.ID_FINUFE, ID_FINCIE), which the transport
--    steps copy with the carrier;
--  * the entry note's number of a return written with the row itself (a load, a copy, a migration)
-- is registered with the company's notes as an updated number is (FATDEV_ENTRADA_NUMERO, 0550):
-- no invoice and no other entry note of the company can take it afterwards, and a number another
-- note holds is refused. A return deleted with its number gives the number back.

ALTER TABLE FatDv2 ADD TOTDSR NUMERIC(15,2) DEFAULT 0;
ALTER TABLE FatDv2 ADD MRGSUB NUMERIC(9,4) DEFAULT 0;
ALTER TABLE FatDv2 ADD TOTPIS NUMERIC(15,2) DEFAULT 0;
ALTER TABLE FatDv2 ADD TOTCOF NUMERIC(15,2) DEFAULT 0;
ALTER TABLE FatDev ADD TOTPIS NUMERIC(15,2) DEFAULT 0;
ALTER TABLE FatDev ADD TOTCOF NUMERIC(15,2) DEFAULT 0;

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FINTRA' AND RDB$FIELD_NAME = 'ID_FINUFE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FinTra ADD ID_FINUFE INTEGER';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FINTRA' AND RDB$FIELD_NAME = 'ID_FINCIE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FinTra ADD ID_FINCIE INTEGER';
END^

-- An item made from an invoice item: the margin as invoiced, the shares for the quantity returned
-- (rows loaded with their own values, and the database's own rewrites, stay as they are).
CREATE TRIGGER FATDV2_PARTES FOR FatDv2 ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
  DECLARE qtp NUMERIC(15,4);
  DECLARE dsr NUMERIC(15,2);
  DECLARE pis NUMERIC(15,2);
  DECLARE cof NUMERIC(15,2);
  DECLARE mrg NUMERIC(9,4);
BEGIN
  IF (DEV_PROPRIO() OR NEW.SEQPE2 IS NULL) THEN
    EXIT;
  SELECT QTPPE2, COALESCE(TOTDSR, 0), COALESCE(TOTPIS, 0), COALESCE(TOTCOF, 0), COALESCE(MRGSUB, 0) FROM FatPe2
   WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES AND SEQLIB = NEW.SEQLIB
     AND SEQFAT = NEW.SEQFAT AND SEQPE2 = NEW.SEQPE2
    INTO :qtp, :dsr, :pis, :cof, :mrg;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  NEW.MRGSUB = mrg;
  IF (COALESCE(qtp, 0) <= 0 OR COALESCE(NEW.ULTQTD, 0) <= 0) THEN
  BEGIN
    NEW.TOTDSR = 0;
    NEW.TOTPIS = 0;
    NEW.TOTCOF = 0;
  END
  ELSE
  BEGIN
    NEW.TOTDSR = ROUND(dsr * NEW.ULTQTD / qtp, 2);
    NEW.TOTPIS = ROUND(pis * NEW.ULTQTD / qtp, 2);
    NEW.TOTCOF = ROUND(cof * NEW.ULTQTD / qtp, 2);
  END
END^

-- The header's sums of the shares, as the database's own work, when an item's share changes.
CREATE TRIGGER FATDV2_PARTES_TOTAIS FOR FatDv2 ACTIVE AFTER UPDATE POSITION 6 AS
  DECLARE antes VARCHAR(255);
BEGIN
  IF (DEV_PROPRIO() OR NEW.SEQPE2 IS NULL) THEN
    EXIT;
  IF (NEW.TOTDSR IS NOT DISTINCT FROM OLD.TOTDSR AND NEW.TOTPIS IS NOT DISTINCT FROM OLD.TOTPIS
      AND NEW.TOTCOF IS NOT DISTINCT FROM OLD.TOTCOF) THEN
    EXIT;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatDev d
     SET d.TOTDSR = (SELECT COALESCE(SUM(i.TOTDSR), 0) FROM FatDv2 i
                      WHERE i.CODEMP = d.CODEMP AND i.DTERES = d.DTERES AND i.NUMRES = d.NUMRES
                        AND i.SEQLIB = d.SEQLIB AND i.SEQFAT = d.SEQFAT AND i.SEQDEV = d.SEQDEV),
         d.TOTPIS = (SELECT COALESCE(SUM(i.TOTPIS), 0) FROM FatDv2 i
                      WHERE i.CODEMP = d.CODEMP AND i.DTERES = d.DTERES AND i.NUMRES = d.NUMRES
                        AND i.SEQLIB = d.SEQLIB AND i.SEQFAT = d.SEQFAT AND i.SEQDEV = d.SEQDEV),
         d.TOTCOF = (SELECT COALESCE(SUM(i.TOTCOF), 0) FROM FatDv2 i
                      WHERE i.CODEMP = d.CODEMP AND i.DTERES = d.DTERES AND i.NUMRES = d.NUMRES
                        AND i.SEQLIB = d.SEQLIB AND i.SEQFAT = d.SEQFAT AND i.SEQDEV = d.SEQDEV)
   WHERE d.CODEMP = NEW.CODEMP AND d.DTERES = NEW.DTERES AND d.NUMRES = NEW.NUMRES AND d.SEQLIB = NEW.SEQLIB
     AND d.SEQFAT = NEW.SEQFAT AND d.SEQDEV = NEW.SEQDEV;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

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
