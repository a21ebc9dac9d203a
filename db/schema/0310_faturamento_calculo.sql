-- The invoicing's taxes and totals.
--
-- Tax rules of an item (FatPe2), in this order; a rate the item already has (the user chose
-- it in the editor) is kept, a null rate is looked up:
--   CFOP   the billing profile's (EstPfa) CODCF1 when the destination state is the company's,
--          CODCF2 for another state (CODCF1 when it has none: a standard of the rules window
--          keeps the one CFOP of the destination it names), CODCF1 with "7" in front for abroad
--          ("EX").
--   IPI    the item's outgoing IPI rule (EstPro.IPISAI -> EstIpi, kind "Saida", not inactive)
--          gives rate and NCM class; without one, EstPro.SAIIPI and EstPro.CLFSAI.
--   ICMS   inside the state: the item's outgoing ICMS rule (EstPro.ICMSAI -> EstIcm, kind
--          "Saida", the company's state first) gives rate and CST; without one EstPro.SAIICM.
--          To another state: the GerIcm rate of that state (the lowest when it has several; the
--          user may pick another); a state without GerIcm rows falls back to the rule above.
--          The rule's base reduction goes with it (REDICM, 1180); an item without a rule
--          reduces nothing.
--   Services (item class "S") bear neither IPI nor ICMS but ISS (FatPar.PERISS, on the header).
--
-- Amounts of an item, rounded half away from zero to cents at each step:
--   TOTPE2 = QTPPE2 x VLQPE2                    (the line)
--   VDRPE2 = TOTPE2 x DSCNOT / 100              (the note's discount, item by item)
--   VFRPE2, VSEPE2, VDAPE2: the header's freight, insurance and other expenses spread in
--          proportion to TOTPE2; the last item (highest NROPE2) takes what rounding left, so
--          the shares add up to the header's amount to the cent (a share never takes more than
--          is left, so none is negative). The other expenses are TOTDES
--          (typed on the paper road) plus TOTOUTDESP (typed on the NF-e road; one of them is 0).
--          The same shares go into TOTFRT, TOTSEG and TOTOUTDESP, the columns the NF-e request
--          sends and the NF-e data editor corrects.
--   LIQPE2 = TOTPE2 - VDRPE2
--   BASIPI = LIQPE2 + VFRPE2 + VSEPE2 + VDAPE2  (when the IPI rate is above 0)
--   TOTIPI = BASIPI x IPIPE2 / 100
--   BASICM = BASIPI's sum, plus TOTIPI when the profile sells to a final consumer
--            (EstPfa.CONSUM "Sim"), less REDICM percent   (when the ICMS rate is above 0)
--   TOTICM = BASICM x ICMPE2 / 100
--   TOTPIS = LIQPE2 x FatPar.PERPIS / 100, TOTCOF = LIQPE2 x FatPar.PERCOF / 100
--   TOTGE2 = LIQPE2 + VFRPE2 + VSEPE2 + VDAPE2 + TOTIPI
-- Header: sums of the items; TOTGER = TOTFAT - TOTDSR + TOTFRT + TOTSEG + TOTDES + TOTOUTDESP
--         + TOTIPI + TOTSUB.
--
-- While a procedure here rewrites rows, the mark FAT_CALC_LE() is set (0305), so
-- the triggers that its own writes fire do not start the work over again.

SET TERM ^ ;

-- Receipts of an invoicing: instalments (FatPe3) and bank slips (FatPe4). An instalment whose
-- bank collects (has a collection account that is not internal, FinCnb.FLGINT "Nao") is to be
-- covered by bank slips: their sum is TOTDUP.
CREATE OR ALTER PROCEDURE FAT_RESUMO_PARCELAS (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER)
AS
  DECLARE lan NUMERIC(15,2);
  DECLARE qtp INTEGER;
  DECLARE stp INTEGER;
  DECLARE dup NUMERIC(15,2);
  DECLARE landup NUMERIC(15,2);
  DECLARE qtpdup INTEGER;
  DECLARE stpdup INTEGER;
  DECLARE antes VARCHAR(255);
  DECLARE x INTEGER;
BEGIN
  SELECT COALESCE(SUM(p.VLPPE3), 0), COUNT(*), COALESCE(MAX(p.SEQPE3), 0),
         COALESCE(SUM(CASE WHEN EXISTS (SELECT 1 FROM FinCnb c
                                         WHERE c.CODBAN = p.CODBAN AND c.FLGINT = 'Nao')
                           THEN p.VLPPE3 ELSE 0 END), 0)
    FROM FatPe3 p
   WHERE p.CODEMP = :PE AND p.DTERES = :PD AND p.NUMRES = :PN AND p.SEQLIB = :PL AND p.SEQFAT = :PF
    INTO :lan, :qtp, :stp, :dup;
  SELECT COALESCE(SUM(VLPPE4), 0), COUNT(*), COALESCE(MAX(SEQPE4), 0)
    FROM FatPe4
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
    INTO :landup, :qtpdup, :stpdup;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatPed SET LANNOT = :lan, SLDNOT = COALESCE(TOTGER, 0) - :lan, QTPNOT = :qtp, STPNOT = :stp,
                    TOTDUP = :dup, LANDUP = :landup, SLDDUP = :dup - :landup,
                    QTPDUP = :qtpdup, STPDUP = :stpdup
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

-- Shares, bases, taxes and totals of one invoicing (rules above). The sheets of a generated paper
-- note are made again (FAT_GERA_FOLHAS, 0320) through a statement text: the engine compiles a
-- procedure together with everything it calls and keeps it for the connection's life, and the
-- sheets are work that the invoicing's opening and its editor never run (the rights of that
-- call are granted to this procedure in 0320).
CREATE OR ALTER PROCEDURE FAT_RECALCULA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER)
AS
  DECLARE dsc NUMERIC(9,4);
  DECLARE frt NUMERIC(15,2);
  DECLARE seg NUMERIC(15,2);
  DECLARE des NUMERIC(15,2);
  DECLARE restofrt NUMERIC(15,2);
  DECLARE restoseg NUMERIC(15,2);
  DECLARE restodes NUMERIC(15,2);
  DECLARE consumidor VARCHAR(3);
  DECLARE flgnfs VARCHAR(1);
  DECLARE perpis NUMERIC(9,4);
  DECLARE percof NUMERIC(9,4);
  DECLARE periss NUMERIC(9,4);
  DECLARE totprod NUMERIC(15,2);
  DECLARE n INTEGER;
  DECLARE i INTEGER = 0;
  DECLARE seq INTEGER;
  DECLARE clp VARCHAR(1);
  DECLARE tot NUMERIC(15,2);
  DECLARE ipi NUMERIC(9,4);
  DECLARE icm NUMERIC(9,4);
  DECLARE red NUMERIC(9,4);
  DECLARE vdr NUMERIC(15,2);
  DECLARE vfr NUMERIC(15,2);
  DECLARE vse NUMERIC(15,2);
  DECLARE vda NUMERIC(15,2);
  DECLARE liq NUMERIC(15,2);
  DECLARE basipi NUMERIC(15,2);
  DECLARE totipi NUMERIC(15,2);
  DECLARE basicm NUMERIC(15,2);
  DECLARE toticm NUMERIC(15,2);
  DECLARE totser NUMERIC(15,2);
  DECLARE t_dsr NUMERIC(15,2);
  DECLARE t_basipi NUMERIC(15,2);
  DECLARE t_ipi NUMERIC(15,2);
  DECLARE t_basicm NUMERIC(15,2);
  DECLARE t_icm NUMERIC(15,2);
  DECLARE t_bassub NUMERIC(15,2);
  DECLARE t_sub NUMERIC(15,2);
  DECLARE t_pis NUMERIC(15,2);
  DECLARE t_cof NUMERIC(15,2);
  DECLARE t_brt NUMERIC(15,4);
  DECLARE t_liq NUMERIC(15,4);
  DECLARE t_qti INTEGER;
  DECLARE t_seqite INTEGER;
  DECLARE antes VARCHAR(255);
  DECLARE x INTEGER;
BEGIN
  SELECT COALESCE(f.DSCNOT, 0), COALESCE(f.TOTFRT, 0), COALESCE(f.TOTSEG, 0),
         COALESCE(f.TOTDES, 0) + COALESCE(f.TOTOUTDESP, 0),
         COALESCE(p.CONSUM, 'Nao'), f.FLGNFS
    FROM FatPed f LEFT JOIN EstPfa p ON p.CODPFA = f.CODPFA AND p.TIPPFA = f.TIPPFA
   WHERE f.CODEMP = :PE AND f.DTERES = :PD AND f.NUMRES = :PN AND f.SEQLIB = :PL AND f.SEQFAT = :PF
    INTO :dsc, :frt, :seg, :des, :consumidor, :flgnfs;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT PERPIS, PERCOF, PERISS FROM FAT_PARAMETROS INTO :perpis, :percof, :periss;

  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  BEGIN
    SELECT COALESCE(SUM(TOTPE2), 0), COUNT(*) FROM FatPe2
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
      INTO :totprod, :n;
    restofrt = frt; restoseg = seg; restodes = des;
    FOR SELECT SEQPE2, CODCLP, COALESCE(TOTPE2, 0), COALESCE(IPIPE2, 0), COALESCE(ICMPE2, 0), COALESCE(REDICM, 0)
          FROM FatPe2
         WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         ORDER BY NROPE2, SEQPE2
          INTO :seq, :clp, :tot, :ipi, :icm, :red DO
    BEGIN
      i = i + 1;
      IF (i = n) THEN
      BEGIN
        vfr = restofrt; vse = restoseg; vda = restodes;
      END
      ELSE IF (totprod <> 0) THEN
      BEGIN
        -- A share rounded up takes no more than is left: the cents that many small shares
        -- gain by rounding would otherwise be taken back from the last item, below zero.
        vfr = MINVALUE(ROUND(frt * tot / totprod, 2), MAXVALUE(restofrt, 0));
        vse = MINVALUE(ROUND(seg * tot / totprod, 2), MAXVALUE(restoseg, 0));
        vda = MINVALUE(ROUND(des * tot / totprod, 2), MAXVALUE(restodes, 0));
      END
      ELSE
      BEGIN
        vfr = 0; vse = 0; vda = 0;
      END
      restofrt = restofrt - vfr; restoseg = restoseg - vse; restodes = restodes - vda;

      IF (clp = 'S') THEN
      BEGIN
        ipi = 0; icm = 0;
      END
      vdr = ROUND(tot * dsc / 100, 2);
      liq = tot - vdr;
      basipi = 0; totipi = 0; basicm = 0; toticm = 0;
      IF (ipi > 0) THEN
      BEGIN
        basipi = liq + vfr + vse + vda;
        totipi = ROUND(basipi * ipi / 100, 2);
      END
      IF (icm > 0) THEN
      BEGIN
        basicm = liq + vfr + vse + vda;
        IF (consumidor = 'Sim') THEN
          basicm = basicm + totipi;
        IF (red > 0) THEN
          basicm = ROUND(basicm * (100 - red) / 100, 2);
        toticm = ROUND(basicm * icm / 100, 2);
      END
      UPDATE FatPe2 SET DSRPE2 = :dsc, VDRPE2 = :vdr, TOTDSR = :vdr, VFRPE2 = :vfr, VSEPE2 = :vse,
                        VDAPE2 = :vda, TOTFRT = :vfr, TOTSEG = :vse, TOTOUTDESP = :vda,
                        LIQPE2 = :liq, BASIPI = :basipi, TOTIPI = :totipi,
                        BASICM = :basicm, TOTICM = :toticm,
                        TRBIPI = IIF(:ipi > 0, 'Sim', 'Nao'), TRBICM = IIF(:icm > 0, 'Sim', 'Nao'),
                        TOTPIS = ROUND(:liq * :perpis / 100, 2), TOTCOF = ROUND(:liq * :percof / 100, 2),
                        TOTGE2 = :liq + :vfr + :vse + :vda + :totipi
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         AND SEQPE2 = :seq;
    END

    SELECT COALESCE(SUM(VDRPE2), 0), COALESCE(SUM(BASIPI), 0), COALESCE(SUM(TOTIPI), 0),
           COALESCE(SUM(BASICM), 0), COALESCE(SUM(TOTICM), 0), COALESCE(SUM(BASSUB), 0), COALESCE(SUM(TOTSUB), 0),
           COALESCE(SUM(TOTPIS), 0), COALESCE(SUM(TOTCOF), 0), COALESCE(SUM(TOTBRT), 0), COALESCE(SUM(TOTLIQ), 0),
           COALESCE(MAX(NROPE2), 0), COALESCE(MAX(SEQPE2), 0),
           COALESCE(SUM(IIF(CODCLP = 'S', LIQPE2, 0)), 0)
      FROM FatPe2
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
      INTO :t_dsr, :t_basipi, :t_ipi, :t_basicm, :t_icm, :t_bassub, :t_sub, :t_pis, :t_cof, :t_brt, :t_liq,
           :t_qti, :t_seqite, :totser;
    UPDATE FatPed SET TOTFAT = :totprod, TOTDSR = :t_dsr, BASIPI = :t_basipi, TOTIPI = :t_ipi,
                      BASICM = :t_basicm, TOTICM = :t_icm, BASSUB = :t_bassub, TOTSUB = :t_sub,
                      TOTPIS = :t_pis, TOTCOF = :t_cof, TOTBRT = :t_brt, TOTLIQ = :t_liq,
                      QTIFAT = :t_qti, SEQITE = :t_seqite,
                      TOTVOL = :n,       -- one volume per item line: a starting figure the user corrects
                      TOTSER = :totser, TOTISS = ROUND(:totser * :periss / 100, 2),
                      TOTGER = :totprod - :t_dsr + COALESCE(TOTFRT, 0) + COALESCE(TOTSEG, 0) + COALESCE(TOTDES, 0)
                               + COALESCE(TOTOUTDESP, 0)
                               + :t_ipi + :t_sub
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;

    EXECUTE PROCEDURE FAT_RESUMO_PARCELAS (:PE, :PD, :PN, :PL, :PF);
    IF (flgnfs = '*') THEN
      EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_GERA_FOLHAS (?, ?, ?, ?, ?)') (:PE, :PD, :PN, :PL, :PF)
        WITH CALLER PRIVILEGES;
    WHEN ANY DO
    BEGIN
      EXECUTE PROCEDURE FAT_CALC_POE (antes);
      EXCEPTION;
    END
  END
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

-- An item's own columns: numbering, stock company, CFOP, classes, codes and the rates it was not
-- given (rules at the top of this file), the line total and weights.
CREATE OR ALTER TRIGGER FATPE2_REGRAS FOR FatPe2 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
  DECLARE ufemp VARCHAR(2);
  DECLARE ufdest VARCHAR(2);
  DECLARE cf1 VARCHAR(5);
  DECLARE cf2 VARCHAR(5);
  DECLARE regicm VARCHAR(10);
  DECLARE regipi VARCHAR(10);
  DECLARE saiicm NUMERIC(9,4);
  DECLARE saiipi NUMERIC(9,4);
  DECLARE clfsai VARCHAR(10);
  DECLARE dscpro VARCHAR(70);
  DECLARE coduns VARCHAR(3);
  DECLARE st1 VARCHAR(1);
  DECLARE st2 VARCHAR(3);
  DECLARE refpro VARCHAR(30);
  DECLARE psb NUMERIC(15,4);
  DECLARE psl NUMERIC(15,4);
  DECLARE taxa NUMERIC(9,4);
  DECLARE cls VARCHAR(10);
  DECLARE txf VARCHAR(10);
  DECLARE achou INTEGER;
  DECLARE novoitem SMALLINT;
BEGIN
  -- The recalculation's own rewrites of the computed columns.
  IF (UPDATING AND FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.SEQPE2 IS NULL) THEN
      SELECT COALESCE(MAX(SEQPE2), 0) + 1 FROM FatPe2
       WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
         AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.SEQPE2;
    IF (NEW.NROPE2 IS NULL) THEN
      SELECT COALESCE(MAX(NROPE2), 0) + 1 FROM FatPe2
       WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
         AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.NROPE2;
    IF (COALESCE(NEW.CODEIT, 0) = 0) THEN
      NEW.CODEIT = NEW.CODEMP;
  END
  IF (NEW.VLQPE2 IS NULL OR (NEW.VLQPE2 = 0 AND NEW.VLUPE2 <> 0)) THEN
    NEW.VLQPE2 = NEW.VLUPE2;
  NEW.TOTPE2 = ROUND(COALESCE(NEW.QTPPE2, 0) * COALESCE(NEW.VLQPE2, 0), 2);

  novoitem = IIF(INSERTING, 1, 0);
  IF (UPDATING) THEN
    IF (NEW.CODCLP IS DISTINCT FROM OLD.CODCLP OR NEW.CODGRU IS DISTINCT FROM OLD.CODGRU
        OR NEW.CODSUB IS DISTINCT FROM OLD.CODSUB OR NEW.CODPRO IS DISTINCT FROM OLD.CODPRO) THEN
      novoitem = 1;

  SELECT DSCPRO, ICMSAI, IPISAI, COALESCE(SAIICM, 0), COALESCE(SAIIPI, 0), CLFSAI, CODUNS, CODST1, CODST2,
         REFPRO, COALESCE(PSBPRO, 0), COALESCE(PSLPRO, 0)
    FROM EstPro
   WHERE CODCLP = NEW.CODCLP AND CODGRU = NEW.CODGRU AND CODSUB = NEW.CODSUB AND CODPRO = NEW.CODPRO
    INTO :dscpro, :regicm, :regipi, :saiicm, :saiipi, :clfsai, :coduns, :st1, :st2, :refpro, :psb, :psl;
  NEW.TOTBRT = ROUND(COALESCE(NEW.QTPPE2, 0) * COALESCE(psb, 0), 4);
  NEW.TOTLIQ = ROUND(COALESCE(NEW.QTPPE2, 0) * COALESCE(psl, 0), 4);

  IF (novoitem = 0 AND NEW.IPIPE2 IS NOT NULL AND NEW.ICMPE2 IS NOT NULL AND NEW.CODCFO IS NOT NULL) THEN
    EXIT;

  SELECT f.UFEFAT, e.SIGUFE, p.CODCF1, p.CODCF2
    FROM FatPed f
    LEFT JOIN GerEmp e ON e.CODEMP = f.CODEMP
    LEFT JOIN EstPfa p ON p.CODPFA = f.CODPFA AND p.TIPPFA = f.TIPPFA
   WHERE f.CODEMP = NEW.CODEMP AND f.DTERES = NEW.DTERES AND f.NUMRES = NEW.NUMRES
     AND f.SEQLIB = NEW.SEQLIB AND f.SEQFAT = NEW.SEQFAT
    INTO :ufdest, :ufemp, :cf1, :cf2;
  ufdest = COALESCE(NULLIF(TRIM(ufdest), ''), ufemp);

  IF (novoitem = 1 OR NEW.CODCFO IS NULL) THEN
    NEW.CODCFO = CASE WHEN ufdest = 'EX' THEN '7' || SUBSTRING(TRIM(cf1) FROM 2)
                      WHEN ufdest IS DISTINCT FROM ufemp THEN COALESCE(NULLIF(TRIM(cf2), ''), TRIM(cf1))
                      ELSE TRIM(cf1) END;
  IF (novoitem = 1) THEN
  BEGIN
    IF (NEW.DESPE2 IS NULL OR TRIM(NEW.DESPE2) = '') THEN NEW.DESPE2 = dscpro;
    IF (NEW.CODUND IS NULL) THEN NEW.CODUND = coduns;
    IF (NEW.REFPE2 IS NULL) THEN NEW.REFPE2 = refpro;
  END

  -- IPI: the item's rule, else the item's own rate and class.
  achou = 0;
  -- The fiscal text of the item is the one its IPI rule names (EstIpi.CODTXF), if any.
  SELECT FIRST 1 PERIPI, CLSIPI, NULLIF(TRIM(CODTXF), ''), 1 FROM EstIpi
   WHERE CODIPI = :regipi AND TIPIPI = 'Saida' AND COALESCE(FLGATIVO, 1) <> 0
    INTO :taxa, :cls, :txf, :achou;
  IF (achou = 1) THEN
  BEGIN
    NEW.REGIPI = regipi; NEW.TIPIPI = 'Saida';
  END
  ELSE
  BEGIN
    taxa = saiipi; cls = clfsai; txf = NULL;
  END
  IF (novoitem = 1 OR NEW.CODTXF IS NULL) THEN NEW.CODTXF = txf;
  IF (novoitem = 1 OR NEW.CLSIPI IS NULL) THEN NEW.CLSIPI = cls;
  IF (NEW.IPIPE2 IS NULL) THEN NEW.IPIPE2 = IIF(NEW.CODCLP = 'S', 0, COALESCE(taxa, 0));

  -- ICMS: the item's rule (inside the state, and for CST), or the destination state's GerIcm rate.
  achou = 0;
  SELECT FIRST 1 PERICM, CODST1, CODST2, 1 FROM EstIcm
   WHERE CODICM = :regicm AND TIPICM = 'Saida'
   ORDER BY IIF(UFEMITENTE = :ufemp, 0, 1), ID_ESTICM
    INTO :taxa, :st1, :st2, :achou;
  IF (achou = 1) THEN
  BEGIN
    NEW.REGICM = regicm; NEW.TIPICM = 'Saida';
  END
  ELSE
    taxa = saiicm;
  IF (novoitem = 1 OR NEW.CODST2 IS NULL) THEN
  BEGIN
    NEW.CODST1 = st1; NEW.CODST2 = st2;
  END
  IF (NEW.ICMPE2 IS NULL) THEN
  BEGIN
    IF (ufdest IS DISTINCT FROM ufemp AND ufdest <> 'EX') THEN
      SELECT COALESCE(MIN(PERICM), :taxa) FROM GerIcm WHERE SIGUFE = :ufdest INTO :taxa;
    NEW.ICMPE2 = IIF(NEW.CODCLP = 'S', 0, COALESCE(taxa, 0));
  END
END^

-- After an item changes, the invoicing is computed again. One trigger for each action: the engine
-- compiles a trigger once for every action it fires on, whole, so an insert or an update of an
-- item no longer compiles the renumbering of a deletion.
CREATE OR ALTER TRIGGER FATPE2_TOTAIS FOR FatPe2 ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  EXECUTE PROCEDURE FAT_RECALCULA (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
END^

-- After an item is deleted: the lines after it numbered again, then the invoicing computed again.
CREATE OR ALTER TRIGGER FATPE2_TOTAIS_EXCLUSAO FOR FatPe2 ACTIVE AFTER DELETE POSITION 0 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatPe2 SET NROPE2 = NROPE2 - 1
   WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
     AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT AND NROPE2 > OLD.NROPE2;
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
  EXECUTE PROCEDURE FAT_RECALCULA (OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT);
END^

-- Instalments and bank slips: numbering, due date from the term, lines renumbered after a
-- deletion, and the header's summaries.
CREATE OR ALTER TRIGGER FATPE3_NUMERA FOR FatPe3 ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.SEQPE3 IS NULL) THEN
    SELECT COALESCE(MAX(SEQPE3), 0) + 1 FROM FatPe3
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
       AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.SEQPE3;
  IF (NEW.NROPE3 IS NULL) THEN
    SELECT COUNT(*) + 1 FROM FatPe3
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
       AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.NROPE3;
  IF (NEW.DTVPE3 IS NULL) THEN
    SELECT DTEFAT + COALESCE(NEW.PRAPE3, 0) FROM FatPed
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
       AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.DTVPE3;
END^

CREATE OR ALTER TRIGGER FATPE3_RESUMO FOR FatPe3 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS
  DECLARE x INTEGER;
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (DELETING) THEN
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE ('1');
    UPDATE FatPe3 SET NROPE3 = NROPE3 - 1
     WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT AND NROPE3 > OLD.NROPE3;
    EXECUTE PROCEDURE FAT_CALC_POE (NULL);
    EXECUTE PROCEDURE FAT_RESUMO_PARCELAS (OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT);
  END
  ELSE
    EXECUTE PROCEDURE FAT_RESUMO_PARCELAS (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
END^

CREATE OR ALTER TRIGGER FATPE4_NUMERA FOR FatPe4 ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.SEQPE4 IS NULL) THEN
    SELECT COALESCE(MAX(SEQPE4), 0) + 1 FROM FatPe4
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
       AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.SEQPE4;
  IF (NEW.NROPE4 IS NULL) THEN
    SELECT COUNT(*) + 1 FROM FatPe4
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
       AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.NROPE4;
  IF (NEW.DTVPE4 IS NULL) THEN
    SELECT DTEFAT + COALESCE(NEW.PRAPE4, 0) FROM FatPed
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
       AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT INTO NEW.DTVPE4;
END^

CREATE OR ALTER TRIGGER FATPE4_RESUMO FOR FatPe4 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS
  DECLARE x INTEGER;
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (DELETING) THEN
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE ('1');
    UPDATE FatPe4 SET NROPE4 = NROPE4 - 1
     WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT AND NROPE4 > OLD.NROPE4;
    EXECUTE PROCEDURE FAT_CALC_POE (NULL);
    EXECUTE PROCEDURE FAT_RESUMO_PARCELAS (OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT);
  END
  ELSE
    EXECUTE PROCEDURE FAT_RESUMO_PARCELAS (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
END^

SET TERM ; ^
