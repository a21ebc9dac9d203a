-- The returned share of the invoice items' ICMS substitution, and the definitions that carry it
-- (each is defined here once; the file may be run again on an existing database):
--  * FATDV2_PARTES: an item made from an invoice item carries, for the quantity returned, its share
--    of the invoice item's substitution base and tax (BASSUB, TOTSUB) beside the ICMS discount,
--    PIS and COFINS shares (0596), and of what the invoice item was charged of IPI (its base and
--    value, BASIPI and TOTIPI) and of its ICMS base (BASICM): the invoice took them on the goods less
--    their discount, and the return credits what was charged, never the tax on the full price. The
--    ICMS is the item's rate (ICMDV2, which the person may change on the return) over that base; an
--    invoice item without a base of its own (or without IPI while the item has a rate) leaves the
--    item's computed on the goods returned (FATDV2_SALDO), less their discount share for the ICMS;
--  * FATDV2_ICMS: the ICMS base and value of the other items (loaded with their own values, or of an
--    invoice item not found), on the goods returned; a database's own rewrite of an item made from an
--    invoice item keeps them;
--  * DEV_TOTALIZA: the return's header sums them (and the items' ICMS base and value) with its
--    other totals, and its total (TOTGER) takes the substitution tax (0540, 0545);
--  * DEV_FATGER: the entry note's items carry their share, margin and rate, as its header carries
--    the sum (0650); the note is dated the day it is made and refers to the invoice's NF-e by its
--    key (a return's NF-e cannot go without the document it returns); the goods' share of the
--    invoice's discount (the items' TOTDSR) is the note's discount, beside the one typed on the
--    return, and comes off its total, as the return's own NF-e and its credit go; an item with
--    IPI carries the IPI situation of an entry (the return's own, else 49), which its NF-e needs,
--    and the bases and taxes of the return's items;
--  * DEV_GERA_FOLHAS: the paper entry note's ICMS by rate (FatDv4) sums its items' ICMS base and
--    value, as the header does (0550);
--  * DEV_LANCA: "Devolvido" reduces the invoice's open instalments by the goods at what the invoice
--    charged for them (less their share of its discount), their IPI and the substitution tax
--    returned; without the substitution when the person chose the credit without it ("Deseja
--    descontar valor da substituição no crédidto do cliente?" answered Yes, CRED_SEM_SUB "S") (0650).

SET TERM ^ ;

-- An item made from an invoice item: the margin and substitution rate as invoiced, the shares for
-- the quantity returned (ICMS discount, PIS, COFINS, substitution base and tax, IPI base and tax,
-- ICMS base) and the ICMS at the item's rate; rows loaded with their own values, and the
-- database's own rewrites, stay as they are.
CREATE OR ALTER TRIGGER FATDV2_PARTES FOR FatDv2 ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
  DECLARE qtp NUMERIC(15,4);
  DECLARE dsr NUMERIC(15,2);
  DECLARE pis NUMERIC(15,2);
  DECLARE cof NUMERIC(15,2);
  DECLARE mrg NUMERIC(9,4);
  DECLARE icmsub NUMERIC(9,4);
  DECLARE bsub NUMERIC(15,2);
  DECLARE sub NUMERIC(15,2);
  DECLARE bipi NUMERIC(15,2);
  DECLARE ipi NUMERIC(15,2);
  DECLARE bicm NUMERIC(15,2);
BEGIN
  IF (DEV_PROPRIO() OR NEW.SEQPE2 IS NULL) THEN
    EXIT;
  NEW.BASIPI = IIF(COALESCE(NEW.IPIDV2, 0) > 0, COALESCE(NEW.TOTDV2, 0), 0);
  SELECT QTPPE2, COALESCE(TOTDSR, 0), COALESCE(TOTPIS, 0), COALESCE(TOTCOF, 0), COALESCE(MRGSUB, 0),
         COALESCE(ICMSUB, 0), COALESCE(BASSUB, 0), COALESCE(TOTSUB, 0), COALESCE(BASIPI, 0), COALESCE(TOTIPI, 0),
         COALESCE(BASICM, 0) FROM FatPe2
   WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES AND SEQLIB = NEW.SEQLIB
     AND SEQFAT = NEW.SEQFAT AND SEQPE2 = NEW.SEQPE2
    INTO :qtp, :dsr, :pis, :cof, :mrg, :icmsub, :bsub, :sub, :bipi, :ipi, :bicm;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  NEW.MRGSUB = mrg;
  NEW.ICMSUB = icmsub;
  IF (COALESCE(qtp, 0) <= 0 OR COALESCE(NEW.ULTQTD, 0) <= 0) THEN
  BEGIN
    NEW.TOTDSR = 0;
    NEW.TOTPIS = 0;
    NEW.TOTCOF = 0;
    NEW.BASSUB = 0;
    NEW.TOTSUB = 0;
  END
  ELSE
  BEGIN
    NEW.TOTDSR = ROUND(dsr * NEW.ULTQTD / qtp, 2);
    NEW.TOTPIS = ROUND(pis * NEW.ULTQTD / qtp, 2);
    NEW.TOTCOF = ROUND(cof * NEW.ULTQTD / qtp, 2);
    NEW.BASSUB = ROUND(bsub * NEW.ULTQTD / qtp, 2);
    NEW.TOTSUB = ROUND(sub * NEW.ULTQTD / qtp, 2);
    IF (COALESCE(NEW.IPIDV2, 0) > 0 AND ipi > 0) THEN
    BEGIN
      NEW.BASIPI = ROUND(bipi * NEW.ULTQTD / qtp, 2);
      NEW.TOTIPI = ROUND(ipi * NEW.ULTQTD / qtp, 2);
    END
  END
  NEW.BASICM = 0;
  IF (COALESCE(NEW.ICMDV2, 0) > 0 AND COALESCE(qtp, 0) > 0 AND COALESCE(NEW.ULTQTD, 0) > 0) THEN
    NEW.BASICM = IIF(bicm > 0, ROUND(bicm * NEW.ULTQTD / qtp, 2), COALESCE(NEW.TOTDV2, 0) - NEW.TOTDSR);
  NEW.TOTICM = ROUND(NEW.BASICM * COALESCE(NEW.ICMDV2, 0) / 100, 2);
  NEW.TOTGE2 = COALESCE(NEW.TOTDV2, 0) + COALESCE(NEW.TOTIPI, 0);
END^

-- The ICMS base and value of an item FATDV2_PARTES does not take from its invoice item: on the
-- goods returned, as the header sums them (DEV_TOTALIZA), so the entry NF-e's items add up to its
-- totals. A database's own rewrite of an item made from an invoice item keeps them.
CREATE OR ALTER TRIGGER FATDV2_ICMS FOR FatDv2 ACTIVE BEFORE INSERT OR UPDATE POSITION 8 AS
BEGIN
  IF (NEW.SEQPE2 IS NOT NULL
      AND ((UPDATING AND DEV_PROPRIO())
           OR (NOT DEV_PROPRIO()
               AND EXISTS (SELECT 1 FROM FatPe2 WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES
                             AND NUMRES = NEW.NUMRES AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT
                             AND SEQPE2 = NEW.SEQPE2)))) THEN
    EXIT;
  NEW.BASICM = IIF(COALESCE(NEW.ICMDV2, 0) > 0, COALESCE(NEW.TOTDV2, 0), 0);
  NEW.TOTICM = ROUND(COALESCE(NEW.TOTDV2, 0) * COALESCE(NEW.ICMDV2, 0) / 100, 2);
END^

CREATE OR ALTER PROCEDURE DEV_TOTALIZA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER, PV INTEGER)
AS
  DECLARE antes VARCHAR(255);
  DECLARE itens INTEGER;
  DECLARE totdev NUMERIC(15,2);
  DECLARE totipi NUMERIC(15,4);
  DECLARE basicm NUMERIC(15,2);
  DECLARE toticm NUMERIC(15,2);
  DECLARE bassub NUMERIC(15,2);
  DECLARE totsub NUMERIC(15,2);
BEGIN
  SELECT SUM(IIF(ULTQTD > 0, 1, 0)), COALESCE(SUM(TOTDV2), 0), COALESCE(SUM(TOTIPI), 0),
         COALESCE(SUM(BASICM), 0), COALESCE(SUM(TOTICM), 0), COALESCE(SUM(BASSUB), 0), COALESCE(SUM(TOTSUB), 0)
    FROM FatDv2
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
    INTO :itens, :totdev, :totipi, :basicm, :toticm, :bassub, :totsub;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatDev
     SET QTIDEV = COALESCE(:itens, 0), QTDDEV = COALESCE(:itens, 0), TOTDEV = :totdev, TOTIPI = :totipi,
         BASICM = :basicm, TOTICM = :toticm, BASSUB = :bassub, TOTSUB = :totsub,
         TOTGER = :totdev + :totipi + :totsub + COALESCE(TOTFRT, 0) + COALESCE(TOTSEG, 0) + COALESCE(TOTDES, 0)
                  + COALESCE(TOTOUTDESP, 0) - COALESCE(TOTDESCINC, 0)
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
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
  DECLARE itens INTEGER;
  DECLARE totite NUMERIC(15,2);
  DECLARE totger NUMERIC(15,2);
  DECLARE basicm NUMERIC(15,2);
  DECLARE toticm NUMERIC(15,2);
  DECLARE totipi NUMERIC(15,2);
  DECLARE bassub NUMERIC(15,2);
  DECLARE totsub NUMERIC(15,2);
  DECLARE totpis NUMERIC(15,2);
  DECLARE totcof NUMERIC(15,2);
  DECLARE basipi NUMERIC(15,2);
  DECLARE dsr NUMERIC(15,2);
  DECLARE sitipi VARCHAR(3);
  DECLARE antes VARCHAR(255);
BEGIN
  SELECT d.CODEMP, d.DTERES, d.NUMRES, d.SEQLIB, d.SEQFAT, d.SEQDEV, d.SITDEV, d.NUMGER,
         COALESCE(NULLIF(TRIM((SELECT FIRST 1 x.SIGNFE FROM EstSip x WHERE x.ID_ESTSIP = d.ID_ESTSIP)), ''), '49')
    FROM FatDev d WHERE d.ID_FATDEV = :ID_FATDEV
    INTO :pe, :pd, :pn, :pl, :pf, :pv, :sit, :numger, :sitipi;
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
  -- Issued today unless the person types another day when the note is issued.
  INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SEQGER, SITGER, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, DESNAT,
                      CODCF1, CODCF2, ATUEST, INTFIN, QTIGER, SEQITE, TOTITE, TOTGER, BASICM, TOTICM, TOTIPI, BASSUB,
                      TOTSUB, TOTFRT, TOTSEG, TOTDES, NOMENT, INSSUB, FLGNFE, ENVNFE, OBSGER,
                      ID_FATDEV, TOTOUTDESP, TOTDESCINC, DTEFAT)
  SELECT CODEMP, CURRENT_DATE, 0, :SEQGER, 'Nao Concluido', 'Entrada', CODCLI, UFEDEV, COALESCE(CODVEN, 0), CODPFA,
         DESNAT, CODCF1, CODCF2, ATUEST, INTFIN, 0, 0, 0, 0, 0, 0, 0, 0,
         0, TOTFRT, TOTSEG, TOTDES, NOMENT, INSSUB, 'Sim', 'Nao', SUBSTRING(OBSMDV FROM 1 FOR 240),
         ID_FATDEV, COALESCE(TOTOUTDESP, 0), COALESCE(TOTDESCINC, 0), CURRENT_DATE
    FROM FatDev WHERE ID_FATDEV = :ID_FATDEV
  RETURNING NUMGER, DTEGER INTO :numger, :dteger;
  -- The note returns goods of the invoice: it refers to the invoice's NF-e by its key (an
  -- invoice without one is referred to as the person types it on the note).
  INSERT INTO FATGER_REF (CODEMP, DTEGER, ID_FATGER, NFE_REF, CODUF, CNPJ, MODELO, SERIE, NRONFS)
  SELECT :pe, :dteger, :numger, TRIM(SEQNFE), CAST(SUBSTRING(TRIM(SEQNFE) FROM 1 FOR 2) AS INTEGER),
         SUBSTRING(TRIM(SEQNFE) FROM 7 FOR 14), CAST(SUBSTRING(TRIM(SEQNFE) FROM 21 FOR 2) AS INTEGER),
         CAST(SUBSTRING(TRIM(SEQNFE) FROM 23 FOR 3) AS INTEGER), CAST(SUBSTRING(TRIM(SEQNFE) FROM 26 FOR 9) AS INTEGER)
    FROM FatPed
   WHERE CODEMP = :pe AND DTERES = :pd AND NUMRES = :pn AND SEQLIB = :pl AND SEQFAT = :pf
     AND TRIM(COALESCE(SEQNFE, '')) SIMILAR TO '[0-9]{44}';
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, CLSIPI,
                      CODST1, CODST2, CODUND, QTPGE2, VLUGE2, IPIGE2, ICMGE2, TOTGE2, TOTITE, BASICM, TOTICM, CSTIPI, BASIPI, TOTIPI,
                      MRGSUB, ICMSUB, BASSUB, TOTSUB, CSTPIS, CSTCOF, BASPIS, ALIQPIS, TOTPIS, BASCOF, ALIQCOF, TOTCOF)
  SELECT :pe, :dteger, :numger, ROW_NUMBER() OVER (ORDER BY NRODV2, SEQDV2), ROW_NUMBER() OVER (ORDER BY NRODV2, SEQDV2),
         CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, CODCFO, SUBSTRING(CLSIPI FROM 1 FOR 15), CODST1, CODST2, CODUND,
         ULTQTD, VLQDV2, IPIDV2, ICMDV2, TOTDV2, TOTDV2, COALESCE(BASICM, 0), COALESCE(TOTICM, 0),
         IIF(COALESCE(TOTIPI, 0) > 0, :sitipi, NULL),
         IIF(SEQPE2 IS NOT NULL, COALESCE(BASIPI, 0), IIF(COALESCE(IPIDV2, 0) > 0, TOTDV2, 0)), TOTIPI,
         COALESCE(MRGSUB, 0), COALESCE(ICMSUB, 0), COALESCE(BASSUB, 0), COALESCE(TOTSUB, 0), CSTPIS, CSTCOF,
         -- The PIS and COFINS base is the returned value, as the return's own NF-e sends it.
         IIF(COALESCE(ALIQPIS, 0) > 0, TOTDV2 - COALESCE(TOTDSR, 0), 0), COALESCE(ALIQPIS, 0), COALESCE(TOTPIS, 0),
         IIF(COALESCE(ALIQCOF, 0) > 0, TOTDV2 - COALESCE(TOTDSR, 0), 0), COALESCE(ALIQCOF, 0), COALESCE(TOTCOF, 0)
    FROM FatDv2
   WHERE CODEMP = :pe AND DTERES = :pd AND NUMRES = :pn AND SEQLIB = :pl AND SEQFAT = :pf AND SEQDEV = :pv
     AND ULTQTD > 0;
  itens = ROW_COUNT;
  -- The header as the return holds it: its counts and totals once.
  SELECT COALESCE(TOTDEV, 0), COALESCE(TOTGER, 0), COALESCE(BASICM, 0), COALESCE(TOTICM, 0), COALESCE(TOTIPI, 0),
         COALESCE(BASSUB, 0), COALESCE(TOTSUB, 0), COALESCE(TOTPIS, 0), COALESCE(TOTCOF, 0)
    FROM FatDev WHERE ID_FATDEV = :ID_FATDEV
    INTO :totite, :totger, :basicm, :toticm, :totipi, :bassub, :totsub, :totpis, :totcof;
  SELECT COALESCE(SUM(IIF(SEQPE2 IS NOT NULL, COALESCE(BASIPI, 0), IIF(COALESCE(IPIDV2, 0) > 0, TOTDV2, 0))), 0),
         COALESCE(SUM(COALESCE(TOTDSR, 0)), 0) FROM FatDv2
   WHERE CODEMP = :pe AND DTERES = :pd AND NUMRES = :pn AND SEQLIB = :pl AND SEQFAT = :pf AND SEQDEV = :pv
     AND ULTQTD > 0
    INTO :basipi, :dsr;
  -- The return's total keeps the goods at their full price: their share of the invoice's
  -- discount is the note's, with the discount typed on the return (the NF-e shares it over the
  -- items), and the note credits what the goods were charged for.
  UPDATE FatGer
     SET QTIGER = :itens, SEQITE = :itens, TOTITE = :totite, TOTIT1 = :totite, BASICM = :basicm, BASIC1 = :basicm,
         TOTICM = :toticm, TOTIC1 = :toticm, BASIPI = :basipi, BASIP1 = :basipi, TOTIPI = :totipi, TOTIP1 = :totipi,
         BASSUB = :bassub, BASSU1 = :bassub, TOTSUB = :totsub, TOTSU1 = :totsub, TOTPIS = :totpis, TOTCOF = :totcof,
         TOTDESCINC = COALESCE(TOTDESCINC, 0) + :dsr, TOTGER = :totger - :dsr, TOTGE1 = :totger - :dsr
   WHERE CODEMP = :pe AND DTEGER = :dteger AND NUMGER = :numger;
  UPDATE FatDev SET NUMGER = :numger WHERE ID_FATDEV = :ID_FATDEV;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  NROPERACAO = numger;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE DEV_LANCA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER, PV INTEGER)
AS
  DECLARE atuest VARCHAR(3);
  DECLARE intfin VARCHAR(3);
  DECLARE seq INTEGER;
  DECLARE codeit INTEGER;
  DECLARE clp VARCHAR(1);
  DECLARE gru VARCHAR(3);
  DECLARE sub VARCHAR(4);
  DECLARE pro VARCHAR(5);
  DECLARE qtd NUMERIC(15,4);
  DECLARE rma NUMERIC(15,4);
  DECLARE seqpe2 INTEGER;
  DECLARE id INTEGER;
  DECLARE seqcrp INTEGER;
  DECLARE sld NUMERIC(15,2);
  DECLARE resta NUMERIC(15,2);
  DECLARE abate NUMERIC(15,2);
  DECLARE antes VARCHAR(255);
BEGIN
  IF (EXISTS (SELECT 1 FROM FatDevLan WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL
                                        AND SEQFAT = :PF AND SEQDEV = :PV AND ESTLAN IS NULL)) THEN
    EXIT;
  SELECT ATUEST, INTFIN FROM FatDev
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
    INTO :atuest, :intfin;
  SELECT COALESCE(MAX(SEQLAN), 0) FROM FatDevLan
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
    INTO :seq;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  FOR SELECT i.SEQPE2, COALESCE(NULLIF(p.CODEIT, 0), i.CODEMP), i.CODCLP, i.CODGRU, i.CODSUB, i.CODPRO,
             i.ULTQTD, COALESCE(i.QTDRMA, 0)
        FROM FatDv2 i LEFT JOIN FatPe2 p
          ON p.CODEMP = i.CODEMP AND p.DTERES = i.DTERES AND p.NUMRES = i.NUMRES AND p.SEQLIB = i.SEQLIB
         AND p.SEQFAT = i.SEQFAT AND p.SEQPE2 = i.SEQPE2
       WHERE i.CODEMP = :PE AND i.DTERES = :PD AND i.NUMRES = :PN AND i.SEQLIB = :PL AND i.SEQFAT = :PF
         AND i.SEQDEV = :PV AND i.ULTQTD > 0
        INTO :seqpe2, :codeit, :clp, :gru, :sub, :pro, :qtd, :rma DO
  BEGIN
    IF (seqpe2 IS NOT NULL) THEN
      UPDATE FatPe2 SET QTDPE2 = COALESCE(QTDPE2, 0) + :qtd
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQPE2 = :seqpe2;
    IF (atuest = 'Sim' AND clp IS DISTINCT FROM 'S') THEN
    BEGIN
      EXECUTE PROCEDURE EST_POSTA_RMA (:codeit, :clp, :gru, :sub, :pro, :qtd, :rma);
      seq = seq + 1;
      INSERT INTO FatDevLan (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQLAN, TIPLAN, CODEIT, CODCLP, CODGRU,
                             CODSUB, CODPRO, QTDLAN, QTRLAN)
      VALUES (:PE, :PD, :PN, :PL, :PF, :PV, :seq, 'ESTOQUE', :codeit, :clp, :gru, :sub, :pro, :qtd, :rma);
    END
  END
  IF (intfin = 'Sim') THEN
  BEGIN
    -- What is returned: the goods at what the invoice charged for them (less their share of its
    -- discount, TOTDSR), with the IPI and the substitution tax; the substitution stays owed when the
    -- credit was chosen without it (CRED_SEM_SUB "S").
    SELECT COALESCE(TOTDEV, 0) - COALESCE(TOTDSR, 0) + COALESCE(TOTIPI, 0) + IIF(CRED_SEM_SUB = 'S', 0, COALESCE(TOTSUB, 0))
      FROM FatDev
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
      INTO :resta;
    FOR SELECT p.ID_FINCRE, p.SEQCRP, COALESCE(p.SLDCRP, 0)
          FROM FinCre c JOIN FinCrp p ON p.ID_FINCRE = c.ID_FINCRE
         WHERE c.CODEMP = :PE AND c.DTERES = :PD AND c.NUMRES = :PN AND c.SEQLIB = :PL AND c.SEQFAT = :PF
           AND COALESCE(p.FLPCRP, ' ') <> '*' AND COALESCE(p.FLGDEV, ' ') <> '*' AND COALESCE(p.FLGDEL, ' ') <> '*'
           AND COALESCE(p.SLDCRP, 0) > 0
         ORDER BY p.DTVCRP DESC NULLS FIRST, p.SEQCRP DESC
          INTO :id, :seqcrp, :sld DO
    BEGIN
      IF (resta <= 0) THEN
        LEAVE;
      abate = MINVALUE(sld, resta);
      resta = resta - abate;
      UPDATE FinCrp SET FLGDEV = IIF(:abate >= :sld, '*', FLGDEV), SLDCRP = SLDCRP - :abate,
                        VLSCRP = COALESCE(VLSCRP, SLDCRP) - :abate
       WHERE ID_FINCRE = :id AND SEQCRP = :seqcrp;
      seq = seq + 1;
      INSERT INTO FatDevLan (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQLAN, TIPLAN, ID_FINCRE, SEQCRP, VALLAN)
      VALUES (:PE, :PD, :PN, :PL, :PF, :PV, :seq, 'RECEBER', :id, :seqcrp, :abate);
    END
  END
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

-- The sheets of the entry note: the returned items (ULTQTD > 0) numbered 1, 2, 3 ... in their
-- order (NRODV2), FatPar.QTDLIN of them to a sheet (SEQNFD); an item not returned leaves the
-- note (no number, no sheet). Each sheet lists its distinct IPI classes (FatDv3, the item points
-- at its line in SEQDV3); FatDv4 holds the ICMS base and value by rate of the taxed items, the
-- sums of the items' own (their share of what the invoice charged).
CREATE OR ALTER PROCEDURE DEV_GERA_FOLHAS (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER, PV INTEGER)
AS
  DECLARE linhas INTEGER;
  DECLARE n INTEGER = 0;
  DECLARE folha INTEGER = 0;
  DECLARE seq INTEGER;
  DECLARE cls VARCHAR(12);
  DECLARE seqdv3 INTEGER;
  DECLARE per NUMERIC(5,2);
  DECLARE bas NUMERIC(15,2);
  DECLARE tot NUMERIC(15,2);
  DECLARE seqdv4 INTEGER = 0;
  DECLARE antes VARCHAR(255);
BEGIN
  SELECT FIRST 1 QTDLIN FROM FAT_PARAMETROS INTO :linhas;
  IF (linhas IS NULL OR linhas < 1) THEN
    linhas = 999;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  DELETE FROM FatDv3 WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV;
  DELETE FROM FatDv4 WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV;
  UPDATE FatDv2 SET NRODV2 = NULL, SEQNFD = NULL, SEQDV3 = NULL
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV;
  FOR SELECT SEQDV2, TRIM(COALESCE(CLSIPI, '')) FROM FatDv2
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
         AND ULTQTD > 0
       ORDER BY SEQDV2
        INTO :seq, :cls DO
  BEGIN
    n = n + 1;
    folha = (n - 1) / linhas + 1;
    seqdv3 = NULL;
    IF (cls <> '') THEN
    BEGIN
      SELECT SEQDV3 FROM FatDv3
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
         AND SEQNFD = :folha AND CLSIPI = :cls
        INTO :seqdv3;
      IF (seqdv3 IS NULL) THEN
      BEGIN
        SELECT COALESCE(MAX(SEQDV3), 0) + 1 FROM FatDv3
         WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
           AND SEQNFD = :folha
          INTO :seqdv3;
        INSERT INTO FatDv3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQNFD, SEQDV3, CLSIPI)
        VALUES (:PE, :PD, :PN, :PL, :PF, :PV, :folha, :seqdv3, :cls);
      END
    END
    UPDATE FatDv2 SET NRODV2 = :n, SEQNFD = :folha, SEQDV3 = :seqdv3
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
       AND SEQDV2 = :seq;
  END
  FOR SELECT COALESCE(ICMDV2, 0), SUM(COALESCE(BASICM, 0)), SUM(COALESCE(TOTICM, 0)) FROM FatDv2
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV
         AND ULTQTD > 0 AND COALESCE(ICMDV2, 0) > 0
       GROUP BY 1
       ORDER BY 1
        INTO :per, :bas, :tot DO
  BEGIN
    seqdv4 = seqdv4 + 1;
    INSERT INTO FatDv4 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV4, PERICM, BASICM, TOTICM)
    VALUES (:PE, :PD, :PN, :PL, :PF, :PV, :seqdv4, :per, :bas, :tot);
  END
  UPDATE FatDev SET QTDNFS = :folha
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND SEQDEV = :PV;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

SET TERM ; ^
