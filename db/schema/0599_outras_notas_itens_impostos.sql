-- Items of other-type notes (FatGe2): the substitution rule of the note's state and the item's
-- own amounts (their rules are told in 0510).
--
-- A new item with a substitution rule (CODSTR, TIPSTR) and no substitution rate takes, from the
-- rule's row for the note's state, the issuer's state and regime (EstUfe), the rate (ICMSUB), the
-- margin (MRGSUB; the one the rules window keeps since, 1180) and the reduction of its base
-- (REDSUB, which the item's own amounts of 0510
-- apply). The row keeps the part of the base that is taxed, "% Base de Cálculo" (BASESB): 100 is
-- the whole base, as the rules form proposes it, and 80 a base reduced by 20 %. A row without it
-- (0 or empty: rows written before the form kept it) reduces nothing.
-- The substitution base holds the goods (the ICMS base with its charges and reduction) also when
-- the item has no ICMS of its own (rate 0: exempt, or the simple national regime), not its IPI
-- alone.
-- Defined so that it can be run again on an existing database (db/migracao).

SET TERM ^ ;

CREATE OR ALTER TRIGGER FATGE2_SUBSTITUICAO FOR FatGe2 ACTIVE BEFORE INSERT POSITION 4 AS
  DECLARE icm NUMERIC(9,4);
  DECLARE mrg NUMERIC(9,4);
  DECLARE base NUMERIC(9,4);
BEGIN
  IF (COALESCE(NEW.ICMSUB, 0) <> 0 OR COALESCE(TRIM(NEW.CODSTR), '') = '' OR FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  SELECT FIRST 1 u.ICMSUB, u.MRGSUB, u.BASESB
    FROM FatGer g
    JOIN GerEmp e ON e.CODEMP = g.CODEMP
    JOIN EstUfe u ON u.CODSTR = NEW.CODSTR AND u.TIPSTR = NEW.TIPSTR AND u.SIGUFE = g.UFEGER
                 AND u.UFEMITENTE = e.SIGUFE AND u.CODREGTRIB = g.REGTRBEMP
   WHERE g.CODEMP = NEW.CODEMP AND g.DTEGER = NEW.DTEGER AND g.NUMGER = NEW.NUMGER
    INTO :icm, :mrg, :base;
  IF (ROW_COUNT > 0) THEN
  BEGIN
    NEW.ICMSUB = COALESCE(icm, 0);
    NEW.MRGSUB = COALESCE(mrg, 0);
    NEW.REDSUB = IIF(COALESCE(base, 0) > 0 AND base < 100, 100 - base, 0);
  END
END^

-- The item's own amounts (rules in 0510).
CREATE OR ALTER TRIGGER FATGE2_VALORES FOR FatGe2 ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS
  DECLARE liq NUMERIC(15,2);
  DECLARE frt NUMERIC(15,2);
  DECLARE seg NUMERIC(15,2);
  DECLARE des NUMERIC(15,2);
  DECLARE v NUMERIC(15,2);
  DECLARE bc NUMERIC(15,2);
  DECLARE muda BOOLEAN;
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (UPDATING) THEN
    muda = NEW.QTPGE2 IS DISTINCT FROM OLD.QTPGE2 OR NEW.VLUGE2 IS DISTINCT FROM OLD.VLUGE2
        OR NEW.IPIGE2 IS DISTINCT FROM OLD.IPIGE2 OR NEW.ICMGE2 IS DISTINCT FROM OLD.ICMGE2
        OR NEW.REDICM IS DISTINCT FROM OLD.REDICM OR NEW.ICMSUB IS DISTINCT FROM OLD.ICMSUB
        OR NEW.MRGSUB IS DISTINCT FROM OLD.MRGSUB OR NEW.REDSUB IS DISTINCT FROM OLD.REDSUB
        OR NEW.ALIQPIS IS DISTINCT FROM OLD.ALIQPIS OR NEW.ALIQCOF IS DISTINCT FROM OLD.ALIQCOF
        OR NEW.TOTDESCINC IS DISTINCT FROM OLD.TOTDESCINC OR NEW.TOTFRT IS DISTINCT FROM OLD.TOTFRT
        OR NEW.TOTSEG IS DISTINCT FROM OLD.TOTSEG OR NEW.TOTOUTDESP IS DISTINCT FROM OLD.TOTOUTDESP
        OR NEW.FRTICM IS DISTINCT FROM OLD.FRTICM OR NEW.SEGICM IS DISTINCT FROM OLD.SEGICM
        OR NEW.DESICM IS DISTINCT FROM OLD.DESICM OR NEW.FRTIPI IS DISTINCT FROM OLD.FRTIPI
        OR NEW.SEGIPI IS DISTINCT FROM OLD.SEGIPI OR NEW.DESIPI IS DISTINCT FROM OLD.DESIPI
        -- the CFOP counts only for the credit CFOP 1.604 (its ICMS as typed): a CFOP corrected
        -- otherwise (the send list's item strip) keeps the amounts, those typed over too
        OR (NEW.CODCFO IS DISTINCT FROM OLD.CODCFO
            AND '1.604' IN (TRIM(COALESCE(NEW.CODCFO, '')), TRIM(COALESCE(OLD.CODCFO, ''))));
  ELSE
    muda = TRUE;
  IF (NOT muda) THEN
    EXIT;

  -- (on an update, a value the statement writes itself is kept: "IS NOT DISTINCT FROM OLD")
  v = ROUND(COALESCE(NEW.QTPGE2, 0) * COALESCE(NEW.VLUGE2, 0), 2);
  IF (INSERTING OR NEW.TOTGE2 IS NOT DISTINCT FROM OLD.TOTGE2) THEN
    NEW.TOTGE2 = v;
  liq = COALESCE(NEW.TOTGE2, 0) - COALESCE(NEW.TOTDESCINC, 0);
  IF (INSERTING OR NEW.LIQGE2 IS NOT DISTINCT FROM OLD.LIQGE2) THEN
    NEW.LIQGE2 = liq;
  IF (INSERTING OR NEW.TOTITE IS NOT DISTINCT FROM OLD.TOTITE) THEN
    NEW.TOTITE = liq;
  frt = COALESCE(NEW.TOTFRT, 0);
  seg = COALESCE(NEW.TOTSEG, 0);
  des = COALESCE(NEW.TOTOUTDESP, 0);

  IF (INSERTING OR (NEW.BASIPI IS NOT DISTINCT FROM OLD.BASIPI AND NEW.TOTIPI IS NOT DISTINCT FROM OLD.TOTIPI)) THEN
  BEGIN
    IF (COALESCE(NEW.IPIGE2, 0) > 0) THEN
    BEGIN
      NEW.BASIPI = liq + IIF(NEW.FRTIPI = 'Sim', frt, 0) + IIF(NEW.SEGIPI = 'Sim', seg, 0)
                 + IIF(NEW.DESIPI = 'Sim', des, 0);
      NEW.TOTIPI = ROUND(NEW.BASIPI * NEW.IPIGE2 / 100, 2);
    END
    ELSE
    BEGIN
      NEW.BASIPI = 0;
      NEW.TOTIPI = 0;
    END
  END

  IF (INSERTING OR (NEW.BASICM IS NOT DISTINCT FROM OLD.BASICM AND NEW.TOTICM IS NOT DISTINCT FROM OLD.TOTICM)) THEN
  BEGIN
    IF (COALESCE(NEW.ICMGE2, 0) > 0) THEN
    BEGIN
      NEW.BASICM = ROUND((liq + IIF(NEW.FRTICM = 'Sim', frt, 0) + IIF(NEW.SEGICM = 'Sim', seg, 0)
                          + IIF(NEW.DESICM = 'Sim', des, 0)) * (100 - COALESCE(NEW.REDICM, 0)) / 100, 2);
      IF (TRIM(COALESCE(NEW.CODCFO, '')) <> '1.604') THEN
        NEW.TOTICM = ROUND(NEW.BASICM * NEW.ICMGE2 / 100, 2);
    END
    ELSE IF (TRIM(COALESCE(NEW.CODCFO, '')) <> '1.604') THEN
    BEGIN
      NEW.BASICM = 0;
      NEW.TOTICM = 0;
    END
  END

  IF (INSERTING OR (NEW.BASSUB IS NOT DISTINCT FROM OLD.BASSUB AND NEW.TOTSUB IS NOT DISTINCT FROM OLD.TOTSUB)) THEN
  BEGIN
    IF (COALESCE(NEW.ICMSUB, 0) > 0) THEN
    BEGIN
      -- The goods are in the substitution base also when the item has no ICMS of its own.
      IF (COALESCE(NEW.ICMGE2, 0) > 0) THEN
        bc = COALESCE(NEW.BASICM, 0);
      ELSE
        bc = ROUND((liq + IIF(NEW.FRTICM = 'Sim', frt, 0) + IIF(NEW.SEGICM = 'Sim', seg, 0)
                   + IIF(NEW.DESICM = 'Sim', des, 0)) * (100 - COALESCE(NEW.REDICM, 0)) / 100, 2);
      NEW.BASSUB = ROUND((bc + COALESCE(NEW.TOTIPI, 0))
                         * (100 + COALESCE(NEW.MRGSUB, 0)) / 100 * (100 - COALESCE(NEW.REDSUB, 0)) / 100, 2);
      NEW.TOTSUB = MAXVALUE(ROUND(NEW.BASSUB * NEW.ICMSUB / 100, 2) - COALESCE(NEW.TOTICM, 0), 0);
    END
    ELSE
    BEGIN
      NEW.BASSUB = 0;
      NEW.TOTSUB = 0;
    END
  END

  IF (INSERTING OR (NEW.BASPIS IS NOT DISTINCT FROM OLD.BASPIS AND NEW.TOTPIS IS NOT DISTINCT FROM OLD.TOTPIS)) THEN
  BEGIN
    NEW.BASPIS = IIF(COALESCE(NEW.ALIQPIS, 0) > 0, liq, 0);
    NEW.TOTPIS = ROUND(NEW.BASPIS * COALESCE(NEW.ALIQPIS, 0) / 100, 2);
  END
  IF (INSERTING OR (NEW.BASCOF IS NOT DISTINCT FROM OLD.BASCOF AND NEW.TOTCOF IS NOT DISTINCT FROM OLD.TOTCOF)) THEN
  BEGIN
    NEW.BASCOF = IIF(COALESCE(NEW.ALIQCOF, 0) > 0, liq, 0);
    NEW.TOTCOF = ROUND(NEW.BASCOF * COALESCE(NEW.ALIQCOF, 0) / 100, 2);
  END
END^

SET TERM ; ^
COMMIT;
