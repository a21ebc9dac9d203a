-- The items of an other-type note (FatGe2) and the rule columns their tax defaults read.
--
-- Rule columns. The tax defaults of an item (src/invoice/PadroesFiscaisItem) read, besides what
-- the rule tables keep already: the product's rule types and ICMS rule ids (EstPro), the billing
-- pattern's own ICMS and IPI rules with its PIS/COFINS and freight/insurance/expense flags
-- (EstPfa), the NCM rule's PIS/COFINS rates and situations (EstIpi), the substitution rule's
-- tax situation, issuer state and regime (EstUfe), the company item's cost columns (EstIte), the
-- stock row's size and colour (EstQte) and which cost prices an item (EstPar.FLGTAB). Columns are
-- added only when missing, so the areas' files can be merged in any order.
--
-- The database's share of the items, kept row by row so that a note's hundredth item costs what
-- its first did:
--   numbering   a new item takes SEQGE2 = header SEQITE + 1 and NROGE2 = header QTIGER + 1 when
--               it comes without them, and ID_FATGE2 from GEN_FATGE2_ID (also when the client
--               sends it empty); deleting an item moves the items after it one line up, so
--               NROGE2 stays 1..QTIGER;
--   the item    (0599) TOTGE2 = QTPGE2 x VLUGE2 (cents, half away from zero); LIQGE2 = TOTITE =
--               TOTGE2 - TOTDESCINC; IPI base = LIQGE2 plus the item's freight, insurance and
--               other expenses flagged "Sim" for IPI (FRTIPI, SEGIPI, DESIPI), when the IPI rate
--               is above 0; ICMS base likewise with the ICMS flags, reduced by REDICM percent,
--               when the ICMS rate is above 0 (CFOP 1.604, a credit, keeps the ICMS typed);
--               substitution base = (ICMS base + IPI) x (1 + MRGSUB%) x (1 - REDSUB%), the ICMS
--               base taken with the charges and REDICM also when the item has no ICMS of its
--               own (rate 0), and
--               substitution = base x ICMSUB% - ICMS (not below 0) when ICMSUB is above 0 (a new
--               item with a substitution rule and no rate takes ICMSUB, MRGSUB and the base
--               reduction, 100 less the rule's "% Base de Cálculo", from EstUfe for the note's
--               state, the issuer's state and regime: 0599);
--               PIS/COFINS base = LIQGE2, value = base x rate. A value is computed again only
--               when what it comes from changes, and a value written in the same statement
--               (the NF-e data editor's correction) is kept as written;
--   the header  SEQITE, QTIGER and the sums of the items (TOTITE = products, BASICM, TOTICM,
--               BASIPI, TOTIPI, BASSUB, TOTSUB, TOTPIS, TOTCOF, TOTIMPII) move by the item's
--               difference; TOTGER = products + IPI + substitution + import tax + the header's
--               freight, insurance, expenses (TOTDES, TOTOUTDESP) - its discount (TOTDESCINC); the
--               items' own other expenses (a workbook's) go into TOTOUTDESP (0597); the totals
--               the person may fix (BASIC1, TOTIC1, BASSU1, TOTSU1, TOTIT1, TOTIP1, BASIP1,
--               TOTGE1) take the computed values again after every item change.
-- While the database's own work or the NF-e data editor writes (FAT_CALC_LE, 0305) nothing of
-- this is computed again.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
  DECLARE atual VARCHAR(31) = '';
  DECLARE adicoes VARCHAR(8000) = '';
BEGIN
  FOR SELECT t, c, d FROM (
              SELECT 'ESTPRO' t, 'IPITSD' c, 'VARCHAR(10)' d FROM RDB$DATABASE   -- outgoing IPI rule type
    UNION ALL SELECT 'ESTPRO', 'IPITEN', 'VARCHAR(10)' FROM RDB$DATABASE          -- incoming IPI rule type
    UNION ALL SELECT 'ESTPRO', 'ICMTSD', 'VARCHAR(10)' FROM RDB$DATABASE          -- outgoing ICMS rule type
    UNION ALL SELECT 'ESTPRO', 'ICMTEN', 'VARCHAR(10)' FROM RDB$DATABASE          -- incoming ICMS rule type
    UNION ALL SELECT 'ESTPRO', 'TIPSTS', 'VARCHAR(10)' FROM RDB$DATABASE          -- outgoing substitution rule type
    UNION ALL SELECT 'ESTPRO', 'TIPSTE', 'VARCHAR(10)' FROM RDB$DATABASE          -- incoming substitution rule type
    UNION ALL SELECT 'ESTPRO', 'ID_ESTICM_SAIDA', 'INTEGER' FROM RDB$DATABASE     -- EstIcm row, outgoing
    UNION ALL SELECT 'ESTPRO', 'ID_ESTICM_ENTRADA', 'INTEGER' FROM RDB$DATABASE   -- EstIcm row, incoming
    UNION ALL SELECT 'ESTPFA', 'CODICM', 'VARCHAR(10)' FROM RDB$DATABASE          -- the pattern's own ICMS rule
    UNION ALL SELECT 'ESTPFA', 'TIPICM', 'VARCHAR(10)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'ID_ESTICM', 'INTEGER' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'CODIPI', 'VARCHAR(10)' FROM RDB$DATABASE          -- the pattern's own IPI rule
    UNION ALL SELECT 'ESTPFA', 'TIPIPI', 'VARCHAR(10)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'FRTICM', 'VARCHAR(3)' FROM RDB$DATABASE           -- "Sim": freight in the ICMS base
    UNION ALL SELECT 'ESTPFA', 'SEGICM', 'VARCHAR(3)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'DESICM', 'VARCHAR(3)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'FRTIPI', 'VARCHAR(3)' FROM RDB$DATABASE           -- "Sim": freight in the IPI base
    UNION ALL SELECT 'ESTPFA', 'SEGIPI', 'VARCHAR(3)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'DESIPI', 'VARCHAR(3)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'CSTIPI', 'VARCHAR(2)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'CSTPIS', 'VARCHAR(2)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'CSTCOF', 'VARCHAR(2)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'ALIQPIS', 'NUMERIC(9,4) DEFAULT 0' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'ALIQCOF', 'NUMERIC(9,4) DEFAULT 0' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPFA', 'TRBPIS', 'VARCHAR(3)' FROM RDB$DATABASE           -- "Sim": PIS by the NCM rule
    UNION ALL SELECT 'ESTPFA', 'TRBCOF', 'VARCHAR(3)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTIPI', 'ALIQ_PIS', 'NUMERIC(9,4) DEFAULT 0' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTIPI', 'ALIQ_COF', 'NUMERIC(9,4) DEFAULT 0' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTIPI', 'CSTIPI', 'VARCHAR(2)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTIPI', 'CSTPIS', 'VARCHAR(2)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTIPI', 'CSTCOF', 'VARCHAR(2)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTUFE', 'CODST2', 'VARCHAR(3)' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTUFE', 'UFEMITENTE', 'VARCHAR(2)' FROM RDB$DATABASE       -- issuer state
    UNION ALL SELECT 'ESTUFE', 'CODREGTRIB', 'INTEGER' FROM RDB$DATABASE          -- issuer tax regime
    UNION ALL SELECT 'ESTITE', 'VPRITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE   -- weighted cost (group)
    UNION ALL SELECT 'ESTITE', 'VREITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE   -- historical cost (group)
    UNION ALL SELECT 'ESTITE', 'VCPITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE   -- weighted cost
    UNION ALL SELECT 'ESTITE', 'VPFOUT', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE   -- last cost (CIF)
    UNION ALL SELECT 'ESTITE', 'VCHITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE   -- historical cost
    UNION ALL SELECT 'ESTITE', 'CSTITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE   -- last price
    UNION ALL SELECT 'ESTQTE', 'CODTAM', 'VARCHAR(10) DEFAULT ''UN''' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTQTE', 'CODCOR', 'VARCHAR(10) DEFAULT ''UN''' FROM RDB$DATABASE
    UNION ALL SELECT 'ESTPAR', 'FLGTAB', 'VARCHAR(30)' FROM RDB$DATABASE           -- cost column of an item's price
      ) INTO :tabela, :coluna, :tipo DO
  BEGIN
    IF (TRIM(tabela) <> atual) THEN
    BEGIN
      IF (adicoes <> '') THEN
        EXECUTE STATEMENT 'ALTER TABLE ' || atual || adicoes;
      atual = TRIM(tabela);
      adicoes = '';
    END
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                     WHERE RDB$RELATION_NAME = :atual AND TRIM(RDB$FIELD_NAME) = TRIM(:coluna))) THEN
      adicoes = adicoes || IIF(adicoes = '', ' ADD ', ', ADD ') || TRIM(coluna) || ' ' || TRIM(tipo);
  END
  IF (adicoes <> '') THEN
    EXECUTE STATEMENT 'ALTER TABLE ' || atual || adicoes;
END^
SET TERM ; ^
COMMIT;

CREATE INDEX IX_ESTUFE_REGRA ON EstUfe (CODSTR, TIPSTR, SIGUFE, UFEMITENTE, CODREGTRIB);
CREATE INDEX IX_ESTICM_REGRA ON EstIcm (CODICM, TIPICM, UFEMITENTE, CODREGTRIB);
CREATE INDEX IX_FATGE2_NROGE2 ON FatGe2 (CODEMP, DTEGER, NUMGER, NROGE2);
CREATE SEQUENCE GEN_FATGE2_ID;
CREATE UNIQUE INDEX UX_FATGE2_ID ON FatGe2 (ID_FATGE2);

SET TERM ^ ;

-- Numbering of a new item (replaces the first numbering: by the header's counters, not by
-- counting the note's items).
CREATE OR ALTER TRIGGER FATGE2_NUMERA FOR FatGe2 ACTIVE BEFORE INSERT POSITION 0 AS
  DECLARE seqite INTEGER;
  DECLARE qtiger INTEGER;
BEGIN
  IF (NEW.SEQGE2 IS NULL OR NEW.NROGE2 IS NULL) THEN
  BEGIN
    SELECT COALESCE(g.SEQITE, 0), COALESCE(g.QTIGER, 0) FROM FatGer g
     WHERE g.CODEMP = NEW.CODEMP AND g.DTEGER = NEW.DTEGER AND g.NUMGER = NEW.NUMGER
      INTO :seqite, :qtiger;
    IF (NEW.SEQGE2 IS NULL) THEN
      NEW.SEQGE2 = COALESCE(seqite, 0) + 1;
    IF (NEW.NROGE2 IS NULL) THEN
      NEW.NROGE2 = COALESCE(qtiger, 0) + 1;
  END
  IF (COALESCE(NEW.CODEIT, 0) = 0) THEN
    NEW.CODEIT = NEW.CODEMP;
  IF (NEW.ID_FATGE2 IS NULL) THEN
    NEW.ID_FATGE2 = NEXT VALUE FOR GEN_FATGE2_ID;
END^

-- The header's counters and sums follow an item by its difference.
CREATE PROCEDURE FATGER_SOMA_ITEM (PE INTEGER, PD DATE, PN INTEGER, QTI INTEGER, SEQ INTEGER,
    TOT NUMERIC(15,2), BICM NUMERIC(15,2), ICM NUMERIC(15,2), BIPI NUMERIC(15,2), IPI NUMERIC(15,2),
    BSUB NUMERIC(15,2), SUB NUMERIC(15,2), PIS NUMERIC(15,2), COF NUMERIC(15,2), II NUMERIC(15,2))
AS
BEGIN
  -- One statement (every right-hand side reads the row as it was).
  UPDATE FatGer g SET
         g.QTIGER = COALESCE(g.QTIGER, 0) + :QTI,
         g.SEQITE = MAXVALUE(COALESCE(g.SEQITE, 0), COALESCE(:SEQ, 0)),
         g.TOTITE = COALESCE(g.TOTITE, 0) + :TOT,
         g.BASICM = COALESCE(g.BASICM, 0) + :BICM,
         g.TOTICM = COALESCE(g.TOTICM, 0) + :ICM,
         g.BASIPI = COALESCE(g.BASIPI, 0) + :BIPI,
         g.TOTIPI = COALESCE(g.TOTIPI, 0) + :IPI,
         g.BASSUB = COALESCE(g.BASSUB, 0) + :BSUB,
         g.TOTSUB = COALESCE(g.TOTSUB, 0) + :SUB,
         g.TOTPIS = COALESCE(g.TOTPIS, 0) + :PIS,
         g.TOTCOF = COALESCE(g.TOTCOF, 0) + :COF,
         g.TOTIMPII = COALESCE(g.TOTIMPII, 0) + :II,
         g.BASIC1 = COALESCE(g.BASICM, 0) + :BICM,
         g.TOTIC1 = COALESCE(g.TOTICM, 0) + :ICM,
         g.BASSU1 = COALESCE(g.BASSUB, 0) + :BSUB,
         g.TOTSU1 = COALESCE(g.TOTSUB, 0) + :SUB,
         g.TOTIT1 = COALESCE(g.TOTITE, 0) + :TOT,
         g.TOTIP1 = COALESCE(g.TOTIPI, 0) + :IPI,
         g.BASIP1 = COALESCE(g.BASIPI, 0) + :BIPI,
         g.TOTGER = COALESCE(g.TOTITE, 0) + :TOT + COALESCE(g.TOTIPI, 0) + :IPI + COALESCE(g.TOTSUB, 0) + :SUB
                  + COALESCE(g.TOTFRT, 0) + COALESCE(g.TOTSEG, 0) + COALESCE(g.TOTDES, 0)
                  + COALESCE(g.TOTOUTDESP, 0) + COALESCE(g.TOTIMPII, 0) + :II - COALESCE(g.TOTDESCINC, 0),
         g.TOTGE1 = COALESCE(g.TOTITE, 0) + :TOT + COALESCE(g.TOTIPI, 0) + :IPI + COALESCE(g.TOTSUB, 0) + :SUB
                  + COALESCE(g.TOTFRT, 0) + COALESCE(g.TOTSEG, 0) + COALESCE(g.TOTDES, 0)
                  + COALESCE(g.TOTOUTDESP, 0) + COALESCE(g.TOTIMPII, 0) + :II - COALESCE(g.TOTDESCINC, 0)
   WHERE g.CODEMP = :PE AND g.DTEGER = :PD AND g.NUMGER = :PN;
END^

SET TERM ; ^
COMMIT;

-- The program deletes an item of an other-type note (the role's other rights come with 9900).
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUARVEL')) THEN
    EXECUTE STATEMENT 'CREATE ROLE QUARVEL';
  EXECUTE STATEMENT 'GRANT DELETE ON FatGe2 TO ROLE QUARVEL';
END^
SET TERM ; ^
COMMIT;
