-- Returns of companies that issue NF-e: what their entry adds to the return record (0540).
--
--  * the charges the NF-e entry types for the entry note: other accessory expenses (TOTOUTDESP)
--    and the unconditional discount (TOTDESCINC) beside freight, insurance and expenses; the
--    return's total (TOTGER) takes them, whether an item or a charge changed;
--  * the date of the customer's own return document (DTENFE), which the authorisation prints;
--  * DEV_FATGER makes the entry note carrying the return's id and these charges; a return that
--    has its note already answers that note (a confirmation tried again makes no second note).
--
-- The charges of a confirmed or cancelled return stay as confirmed (as its other fiscal
-- columns do, 9860).

ALTER TABLE FatDev ADD TOTOUTDESP NUMERIC(15,2) DEFAULT 0;
ALTER TABLE FatDev ADD TOTDESCINC NUMERIC(15,2) DEFAULT 0;
ALTER TABLE FatDev ADD DTENFE DATE;

SET TERM ^ ;

-- (The return's totals over its items and charges, DEV_TOTALIZA, are defined in 0655.)

-- The charges typed on a header written by the forms: never negative, the total follows, and
-- none changes once the return is confirmed.
CREATE TRIGGER FATDEV_ENCARGOS FOR FatDev ACTIVE BEFORE UPDATE POSITION 6 AS
BEGIN
  IF (DEV_PROPRIO()) THEN
    EXIT;
  IF (NEW.TOTFRT IS NOT DISTINCT FROM OLD.TOTFRT AND NEW.TOTSEG IS NOT DISTINCT FROM OLD.TOTSEG
      AND NEW.TOTDES IS NOT DISTINCT FROM OLD.TOTDES AND NEW.TOTOUTDESP IS NOT DISTINCT FROM OLD.TOTOUTDESP
      AND NEW.TOTDESCINC IS NOT DISTINCT FROM OLD.TOTDESCINC) THEN
    EXIT;
  IF (OLD.SITDEV IN ('Devolvido', 'Cancelado')) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
  IF (COALESCE(NEW.TOTFRT, 0) < 0 OR COALESCE(NEW.TOTSEG, 0) < 0 OR COALESCE(NEW.TOTDES, 0) < 0
      OR COALESCE(NEW.TOTOUTDESP, 0) < 0 OR COALESCE(NEW.TOTDESCINC, 0) < 0) THEN
    EXCEPTION E_MENSAGEM '##Valor informado inválido.##';
  NEW.TOTGER = COALESCE(NEW.TOTDEV, 0) + COALESCE(NEW.TOTIPI, 0) + COALESCE(NEW.TOTSUB, 0) + COALESCE(NEW.TOTFRT, 0)
               + COALESCE(NEW.TOTSEG, 0) + COALESCE(NEW.TOTDES, 0) + COALESCE(NEW.TOTOUTDESP, 0)
               - COALESCE(NEW.TOTDESCINC, 0);
END^

CREATE OR ALTER PROCEDURE DEV_FATGER (ID_FATDEV INTEGER, SEQGER VARCHAR(22))
RETURNS (NROPERACAO INTEGER)
AS
  DECLARE pe INTEGER;
  DECLARE pd DATE;
  DECLARE pn INTEGER;
  DECLARE pl INTEGER;
  DECLARE pf INTEGER;
  DECLARE pv INTEGER;
  DECLARE sit VARCHAR(45);
  DECLARE numger INTEGER;
  DECLARE dteger DATE;
  DECLARE antes VARCHAR(255);
BEGIN
  SELECT CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NUMGER FROM FatDev WHERE ID_FATDEV = :ID_FATDEV
    INTO :pe, :pd, :pn, :pl, :pf, :pv, :sit, :numger;
  IF (pe IS NULL) THEN
    EXCEPTION E_MENSAGEM '##Devolução não localizada.##';
  IF (sit = 'Cancelado') THEN
    EXCEPTION E_MENSAGEM '##Operação não Pode ser Realizada. Devolução já Cancelada.##';
  IF (numger IS NOT NULL AND EXISTS (SELECT 1 FROM FatGer WHERE CODEMP = :pe AND NUMGER = :numger)) THEN
  BEGIN
    NROPERACAO = numger;
    SUSPEND;
    EXIT;
  END
  INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SEQGER, SITGER, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, DESNAT,
                      CODCF1, CODCF2, ATUEST, INTFIN, QTIGER, TOTITE, TOTGER, BASICM, TOTICM, TOTIPI, BASSUB, TOTSUB,
                      TOTFRT, TOTSEG, TOTDES, NOMENT, INSSUB, FLGNFE, ENVNFE, OBSGER,
                      ID_FATDEV, TOTOUTDESP, TOTDESCINC)
  SELECT CODEMP, CURRENT_DATE, 0, :SEQGER, 'Nao Concluido', 'Entrada', CODCLI, UFEDEV, COALESCE(CODVEN, 0), CODPFA,
         DESNAT, CODCF1, CODCF2, ATUEST, INTFIN, COALESCE(QTIDEV, 0), TOTDEV, TOTGER, BASICM, TOTICM, TOTIPI, BASSUB,
         TOTSUB, TOTFRT, TOTSEG, TOTDES, NOMENT, INSSUB, 'Sim', 'Nao', SUBSTRING(OBSMDV FROM 1 FOR 240),
         ID_FATDEV, COALESCE(TOTOUTDESP, 0), COALESCE(TOTDESCINC, 0)
    FROM FatDev WHERE ID_FATDEV = :ID_FATDEV
  RETURNING NUMGER, DTEGER INTO :numger, :dteger;
  INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, CLSIPI, CODST1, CODST2,
                      CODUND, QTPGE2, VLUGE2, IPIGE2, ICMGE2, TOTGE2, TOTITE, TOTIPI)
  SELECT :pe, :dteger, :numger, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, CODCFO, SUBSTRING(CLSIPI FROM 1 FOR 15), CODST1,
         CODST2, CODUND, ULTQTD, VLQDV2, IPIDV2, ICMDV2, TOTGE2, TOTDV2, TOTIPI
    FROM FatDv2
   WHERE CODEMP = :pe AND DTERES = :pd AND NUMRES = :pn AND SEQLIB = :pl AND SEQFAT = :pf AND SEQDEV = :pv
     AND ULTQTD > 0
   ORDER BY NRODV2, SEQDV2;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatDev SET NUMGER = :numger WHERE ID_FATDEV = :ID_FATDEV;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  NROPERACAO = numger;
  SUSPEND;
END^

SET TERM ; ^
