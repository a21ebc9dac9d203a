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

-- (DEV_FATGER and DEV_LANCA are defined in 0655, with the returned substitution tax.)

-- (Each returned item's ICMS base and value, FATDV2_ICMS, is defined in 0655 with its shares.)

SET TERM ; ^
