-- What the return's entry NF-e and its postings need of the database, beside 0540, 0545 and 0596:
--
--  * the PIS and COFINS tax situations of each returned item (FatDv2.CSTPIS, CSTCOF) and their
--    rates, which the NF-e request sends and no form types: a blank situation takes the return's
--    billing standard's (EstPfa.CSTPIS/CSTCOF, else its EstPis/EstCof situation), and without one
--    the invoice item's; a blank rate the one the invoice item's PIS and COFINS were computed at
--    (its own, else the billing parameters'), so the returned share of them goes with its rate. An
--    item made from an invoice item comes with the columns' default 0 for its rates: blank;
--  * DEV_FATGER writes the entry note's header without item totals and its items as the
--    database's own work, numbered 1..n: the note holds the return's totals once (the other-type
--    item triggers no longer add the items a second time to a header that has them);
--  * "Devolvido" reduces the invoice's open instalments by what is returned (the goods with their
--    IPI and substitution tax), the last instalment first, never more than is open; an instalment
--    brought to zero is marked returned (FLGDEV "*"). Each reduction is recorded in FatDevLan and
--    "Cancelado" gives it back;
--  * the client's third phone (FinCli.PT3CLI, FO3CLI), the one the return authorisation prints.

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FINCLI' AND RDB$FIELD_NAME = 'PT3CLI')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FinCli ADD PT3CLI VARCHAR(4)';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FINCLI' AND RDB$FIELD_NAME = 'FO3CLI')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FinCli ADD FO3CLI VARCHAR(15)';
END^

CREATE TRIGGER FATDV2_PIS_COFINS FOR FatDv2 ACTIVE BEFORE INSERT OR UPDATE POSITION 7 AS
  DECLARE pis VARCHAR(2);
  DECLARE cof VARCHAR(2);
  DECLARE aliqpis NUMERIC(15,4);
  DECLARE aliqcof NUMERIC(15,4);
  DECLARE perpis NUMERIC(9,4);
  DECLARE percof NUMERIC(9,4);
BEGIN
  IF (INSERTING AND NEW.SEQPE2 IS NOT NULL) THEN
  BEGIN
    IF (NEW.ALIQPIS = 0) THEN
      NEW.ALIQPIS = NULL;
    IF (NEW.ALIQCOF = 0) THEN
      NEW.ALIQCOF = NULL;
  END
  IF (COALESCE(TRIM(NEW.CSTPIS), '') <> '' AND COALESCE(TRIM(NEW.CSTCOF), '') <> ''
      AND NEW.ALIQPIS IS NOT NULL AND NEW.ALIQCOF IS NOT NULL) THEN
    EXIT;
  SELECT FIRST 1 COALESCE(NULLIF(TRIM(p.CSTPIS), ''), TRIM(sp.SIGNFE)), COALESCE(NULLIF(TRIM(p.CSTCOF), ''), TRIM(sc.SIGNFE))
    FROM FatDev d
    JOIN EstPfa p ON p.CODPFA = d.CODPFA AND p.TIPPFA = COALESCE(d.TIPPFA, 'Entrada')
    LEFT JOIN EstPis sp ON sp.ID_ESTPIS = p.ID_ESTPIS
    LEFT JOIN EstCof sc ON sc.ID_ESTCOF = p.ID_ESTCOF
   WHERE d.CODEMP = NEW.CODEMP AND d.DTERES = NEW.DTERES AND d.NUMRES = NEW.NUMRES AND d.SEQLIB = NEW.SEQLIB
     AND d.SEQFAT = NEW.SEQFAT AND d.SEQDEV = NEW.SEQDEV
    INTO :pis, :cof;
  IF (NEW.SEQPE2 IS NOT NULL) THEN
  BEGIN
    -- An invoice item without rates of its own was computed at the billing parameters'.
    SELECT PERPIS, PERCOF FROM FAT_PARAMETROS INTO :perpis, :percof;
    SELECT COALESCE(NULLIF(TRIM(:pis), ''), TRIM(i.CSTPIS)), COALESCE(NULLIF(TRIM(:cof), ''), TRIM(i.CSTCOF)),
           COALESCE(i.ALIQPIS, :perpis), COALESCE(i.ALIQCOF, :percof)
      FROM FatPe2 i
     WHERE i.CODEMP = NEW.CODEMP AND i.DTERES = NEW.DTERES AND i.NUMRES = NEW.NUMRES AND i.SEQLIB = NEW.SEQLIB
       AND i.SEQFAT = NEW.SEQFAT AND i.SEQPE2 = NEW.SEQPE2
      INTO :pis, :cof, :aliqpis, :aliqcof;
  END
  IF (COALESCE(TRIM(NEW.CSTPIS), '') = '') THEN
    NEW.CSTPIS = NULLIF(TRIM(pis), '');
  IF (COALESCE(TRIM(NEW.CSTCOF), '') = '') THEN
    NEW.CSTCOF = NULLIF(TRIM(cof), '');
  IF (NEW.ALIQPIS IS NULL) THEN
    NEW.ALIQPIS = COALESCE(aliqpis, 0);
  IF (NEW.ALIQCOF IS NULL) THEN
    NEW.ALIQCOF = COALESCE(aliqcof, 0);
END^

-- The items there before this file get their situations as they would now.
EXECUTE BLOCK AS
BEGIN
  UPDATE FatDv2 SET CSTPIS = CSTPIS WHERE COALESCE(TRIM(CSTPIS), '') = '' OR COALESCE(TRIM(CSTCOF), '') = '';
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
                      CODCF1, CODCF2, ATUEST, INTFIN, QTIGER, SEQITE, TOTITE, TOTGER, BASICM, TOTICM, TOTIPI, BASSUB,
                      TOTSUB, TOTFRT, TOTSEG, TOTDES, NOMENT, INSSUB, FLGNFE, ENVNFE, OBSGER,
                      ID_FATDEV, TOTOUTDESP, TOTDESCINC)
  SELECT CODEMP, CURRENT_DATE, 0, :SEQGER, 'Nao Concluido', 'Entrada', CODCLI, UFEDEV, COALESCE(CODVEN, 0), CODPFA,
         DESNAT, CODCF1, CODCF2, ATUEST, INTFIN, 0, 0, 0, 0, 0, 0, 0, 0,
         0, TOTFRT, TOTSEG, TOTDES, NOMENT, INSSUB, 'Sim', 'Nao', SUBSTRING(OBSMDV FROM 1 FOR 240),
         ID_FATDEV, COALESCE(TOTOUTDESP, 0), COALESCE(TOTDESCINC, 0)
    FROM FatDev WHERE ID_FATDEV = :ID_FATDEV
  RETURNING NUMGER, DTEGER INTO :numger, :dteger;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, CLSIPI,
                      CODST1, CODST2, CODUND, QTPGE2, VLUGE2, IPIGE2, ICMGE2, TOTGE2, TOTITE, BASICM, TOTICM, TOTIPI,
                      CSTPIS, CSTCOF, BASPIS, ALIQPIS, TOTPIS, BASCOF, ALIQCOF, TOTCOF)
  SELECT :pe, :dteger, :numger, ROW_NUMBER() OVER (ORDER BY NRODV2, SEQDV2), ROW_NUMBER() OVER (ORDER BY NRODV2, SEQDV2),
         CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, CODCFO, SUBSTRING(CLSIPI FROM 1 FOR 15), CODST1, CODST2, CODUND,
         ULTQTD, VLQDV2, IPIDV2, ICMDV2, TOTDV2, TOTDV2, IIF(COALESCE(ICMDV2, 0) > 0, TOTDV2, 0),
         ROUND(TOTDV2 * COALESCE(ICMDV2, 0) / 100, 2), TOTIPI, CSTPIS, CSTCOF,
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
  SELECT COALESCE(SUM(IIF(COALESCE(IPIDV2, 0) > 0, TOTDV2, 0)), 0) FROM FatDv2
   WHERE CODEMP = :pe AND DTERES = :pd AND NUMRES = :pn AND SEQLIB = :pl AND SEQFAT = :pf AND SEQDEV = :pv
     AND ULTQTD > 0
    INTO :basipi;
  UPDATE FatGer
     SET QTIGER = :itens, SEQITE = :itens, TOTITE = :totite, TOTIT1 = :totite, BASICM = :basicm, BASIC1 = :basicm,
         TOTICM = :toticm, TOTIC1 = :toticm, BASIPI = :basipi, BASIP1 = :basipi, TOTIPI = :totipi, TOTIP1 = :totipi,
         BASSUB = :bassub, BASSU1 = :bassub, TOTSUB = :totsub, TOTSU1 = :totsub, TOTPIS = :totpis, TOTCOF = :totcof,
         TOTGER = :totger, TOTGE1 = :totger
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
    -- What is returned: the goods with the IPI and the substitution tax the invoice charged.
    SELECT COALESCE(TOTDEV, 0) + COALESCE(TOTIPI, 0) + COALESCE(TOTSUB, 0) FROM FatDev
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

-- Each returned item's ICMS base and value, as the header sums them (DEV_TOTALIZA): the entry
-- NF-e's items then add up to its totals.
CREATE TRIGGER FATDV2_ICMS FOR FatDv2 ACTIVE BEFORE INSERT OR UPDATE POSITION 8 AS
BEGIN
  NEW.BASICM = IIF(COALESCE(NEW.ICMDV2, 0) > 0, COALESCE(NEW.TOTDV2, 0), 0);
  NEW.TOTICM = ROUND(COALESCE(NEW.TOTDV2, 0) * COALESCE(NEW.ICMDV2, 0) / 100, 2);
END^

SET TERM ; ^
