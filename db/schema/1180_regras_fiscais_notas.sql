-- What the fiscal rule windows keep and the note items take from them besides their rates:
--  * the ICMS rule's base reduction. An item of a commercial note (FatPe2) or of an other-type
--    note (FatGe2) that names an ICMS rule (REGICM, TIPICM) takes, when it is written and
--    carries no reduction of its own, the rule's "(%) Redução valor do imposto:" (EstIcm.REDICM)
--    or, without one, 100 less its "(%) Base de cálculo:" (EstIcm.BASICM) when that is below 100
--    (the window keeps one or the other: a reduction sets the base back to 100). The rule's row
--    is the one of the company's state (an other-type note: and of the note's regime) first,
--    else the code's first row, as the rates are read. An item whose rule changes takes the new
--    rule's reduction; an item without a rule, or whose rule has none, reduces nothing. The
--    items' own amounts then reduce the ICMS base (FAT_RECALCULA in 0310, FATGE2_VALORES in
--    0599); a note issued keeps what its items were given, whatever the rules become later.
--  * the IPI situation of a commercial note's item: the one its IPI rule names ("Situação IPI:",
--    EstIpi.CSTIPI), as an other-type note's item takes it, while the item bears IPI as its rule
--    does (a rate above 0 both, or 0 both); a rule without one, or an item given a rate against
--    its rule's, leaves the exits' default (0412: "50" with IPI, "99" without).
--  * the fiscal text of an other-type note's item: the one its IPI rule names (EstIpi.CODTXF), as
--    a commercial item takes it (0310); the note's complementary lines are composed from them.
--  * the substitution margin of an other-type note's item: the state row's "% Margem de Valor
--    Agregado - MVA :" (EstUfe.MRGMVA, the margin the window shows, computes and applies); a
--    row without one (rows written before the window kept it) the legacy margin MRGSUB.
-- Defined so that it can be run again on an existing database (db/migracao).

SET TERM ^ ;

-- The ICMS rule's reduction of an item's base, as a percentage (0: none).
CREATE OR ALTER PROCEDURE REG_REDUCAO_ICMS (CODICM VARCHAR(20), TIPICM VARCHAR(10), UF VARCHAR(2), REGIME INTEGER)
RETURNS (REDUCAO NUMERIC(9,4))
AS
  DECLARE red NUMERIC(9,4);
  DECLARE bas NUMERIC(9,4);
BEGIN
  REDUCAO = 0;
  IF (COALESCE(TRIM(CODICM), '') = '') THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SELECT FIRST 1 COALESCE(i.REDICM, 0), COALESCE(i.BASICM, 0) FROM EstIcm i
   WHERE i.CODICM = TRIM(:CODICM) AND i.TIPICM = COALESCE(NULLIF(TRIM(:TIPICM), ''), 'Saida')
   ORDER BY IIF(i.UFEMITENTE = :UF, 0, 1), IIF(i.CODREGTRIB IS NOT DISTINCT FROM :REGIME, 0, 1), i.ID_ESTICM
    INTO :red, :bas;
  IF (ROW_COUNT > 0) THEN
    REDUCAO = IIF(red > 0, red, IIF(bas > 0 AND bas < 100, 100 - bas, 0));
  SUSPEND;
END^

-- After FATPE2_REGRAS (0310), which names the item's rule; as there, the recalculation's own
-- rewrites are left alone, an invoicing's creation is not.
CREATE OR ALTER TRIGGER FATPE2_REDUCAO_ICMS FOR FatPe2 ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS
  DECLARE uf VARCHAR(2);
BEGIN
  IF (UPDATING AND FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (COALESCE(NEW.REDICM, 0) <> 0) THEN
      EXIT;
  END
  ELSE IF (NEW.REGICM IS NOT DISTINCT FROM OLD.REGICM AND NEW.TIPICM IS NOT DISTINCT FROM OLD.TIPICM
           OR NEW.REDICM IS DISTINCT FROM OLD.REDICM) THEN
    EXIT;
  SELECT SIGUFE FROM GerEmp WHERE CODEMP = NEW.CODEMP INTO :uf;
  SELECT REDUCAO FROM REG_REDUCAO_ICMS (NEW.REGICM, NEW.TIPICM, :uf, NULL) INTO NEW.REDICM;
END^

-- After FATPE2_REGRAS (the item's IPI rule and rate), before FATPE2_CST_IPI (0412, the default).
-- An item given another rate than its rule's, with IPI where the rule has none or none where it
-- has, keeps the default.
CREATE OR ALTER TRIGGER FATPE2_CST_IPI_REGRA FOR FatPe2 ACTIVE BEFORE INSERT POSITION 2 AS
  DECLARE cst VARCHAR(3);
  DECLARE taxa NUMERIC(9,4);
BEGIN
  IF (NEW.CSTIPI IS NOT NULL OR COALESCE(TRIM(NEW.REGIPI), '') = '') THEN
    EXIT;
  SELECT FIRST 1 NULLIF(TRIM(CSTIPI), ''), COALESCE(PERIPI, 0) FROM EstIpi
   WHERE CODIPI = NEW.REGIPI AND TIPIPI = COALESCE(NEW.TIPIPI, 'Saida') AND COALESCE(FLGATIVO, 1) <> 0
    INTO :cst, :taxa;
  IF (cst IS NOT NULL AND IIF(COALESCE(NEW.IPIPE2, 0) > 0, 1, 0) = IIF(taxa > 0, 1, 0)) THEN
    NEW.CSTIPI = cst;
END^

-- Before the item's amounts (FATGE2_VALORES, 0599); the database's own copies of items (an entry
-- note made from a return) keep what they carry, as with the substitution below.
CREATE OR ALTER TRIGGER FATGE2_REDUCAO_ICMS FOR FatGe2 ACTIVE BEFORE INSERT OR UPDATE POSITION 3 AS
  DECLARE uf VARCHAR(2);
  DECLARE regime INTEGER;
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (COALESCE(NEW.REDICM, 0) <> 0) THEN
      EXIT;
  END
  ELSE IF (NEW.REGICM IS NOT DISTINCT FROM OLD.REGICM AND NEW.TIPICM IS NOT DISTINCT FROM OLD.TIPICM
           OR NEW.REDICM IS DISTINCT FROM OLD.REDICM) THEN
    EXIT;
  SELECT e.SIGUFE, g.REGTRBEMP FROM FatGer g LEFT JOIN GerEmp e ON e.CODEMP = g.CODEMP
   WHERE g.CODEMP = NEW.CODEMP AND g.DTEGER = NEW.DTEGER AND g.NUMGER = NEW.NUMGER
    INTO :uf, :regime;
  SELECT REDUCAO FROM REG_REDUCAO_ICMS (NEW.REGICM, NEW.TIPICM, :uf, :regime) INTO NEW.REDICM;
END^

-- An other-type item's fiscal text, from its IPI rule when it is written without one or its rule
-- changes; the database's own copies of items keep what they carry.
CREATE OR ALTER TRIGGER FATGE2_TEXTO_FISCAL FOR FatGe2 ACTIVE BEFORE INSERT OR UPDATE POSITION 3 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (NEW.CODTXF IS NOT NULL) THEN
      EXIT;
  END
  ELSE IF (NEW.REGIPI IS NOT DISTINCT FROM OLD.REGIPI AND NEW.TIPIPI IS NOT DISTINCT FROM OLD.TIPIPI
           OR NEW.CODTXF IS DISTINCT FROM OLD.CODTXF) THEN
    EXIT;
  NEW.CODTXF = (SELECT FIRST 1 NULLIF(TRIM(t.CODTXF), '') FROM EstIpi t
                 WHERE t.CODIPI = NEW.REGIPI AND t.TIPIPI = COALESCE(NULLIF(TRIM(NEW.TIPIPI), ''), 'Saida')
                   AND COALESCE(t.FLGATIVO, 1) <> 0);
END^

-- A new other-type item with a substitution rule (CODSTR, TIPSTR) and no substitution rate takes,
-- from the rule's row for the note's state, the issuer's state and regime (EstUfe), the rate
-- (ICMSUB), the margin (as told above) and the reduction of its base (REDSUB, which the item's own
-- amounts of 0599 apply). The row keeps the part of the base that is taxed, "% Base de Cálculo"
-- (BASESB): 100 is the whole base, as the rules form proposes it, and 80 a base reduced by 20 %. A
-- row without it (0 or empty: rows written before the form kept it) reduces nothing.
CREATE OR ALTER TRIGGER FATGE2_SUBSTITUICAO FOR FatGe2 ACTIVE BEFORE INSERT POSITION 4 AS
  DECLARE icm NUMERIC(9,4);
  DECLARE mrg NUMERIC(9,4);
  DECLARE base NUMERIC(9,4);
BEGIN
  IF (COALESCE(NEW.ICMSUB, 0) <> 0 OR COALESCE(TRIM(NEW.CODSTR), '') = '' OR FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  SELECT FIRST 1 u.ICMSUB, COALESCE(NULLIF(u.MRGMVA, 0), u.MRGSUB), u.BASESB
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

SET TERM ; ^
COMMIT;
