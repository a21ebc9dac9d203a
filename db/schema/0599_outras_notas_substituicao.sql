-- Items of other-type notes (FatGe2): the substitution rule of the note's state.
--
-- A new item with a substitution rule (CODSTR, TIPSTR) and no substitution rate takes, from the
-- rule's row for the note's state, the issuer's state and regime (EstUfe), the rate (ICMSUB), the
-- margin (MRGSUB) and the reduction of its base (REDSUB, which the item's own amounts of 0510
-- apply). The row keeps the part of the base that is taxed, "% Base de Cálculo" (BASESB): 100 is
-- the whole base, as the rules form proposes it, and 80 a base reduced by 20 %. A row without it
-- (0 or empty: rows written before the form kept it) reduces nothing.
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

SET TERM ; ^
COMMIT;
