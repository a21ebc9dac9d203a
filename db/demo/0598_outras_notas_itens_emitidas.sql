-- The items of the other-type notes the demo has as issued, cancelled or sent (0450, 0592), so
-- that their reprints, DANFEs and the reports over the items show what their totals say: the
-- paper notes 1501 (issued and printed) and 1500 (cancelled) of the branch 32, and the NF-e
-- notes 4121 and 4122 (authorised) and 4150 (cancelled) of company 40. Each note's totals were
-- written with it and the items agree with them (no recalculation); the ICMS totals are the
-- items', the paper notes' sheets made by the database.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE x VARCHAR(10);
  DECLARE g INTEGER;
  DECLARE d DATE;
BEGIN
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');

  SELECT NUMGER, DTEGER FROM FatGer WHERE CODEMP = 32 AND NRONFS = 1501 INTO :g, :d;
  INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, SEQNFG, CODCLP, CODGRU, CODSUB, CODPRO, REFGE2, DESGE2,
                      CLSIPI, CODST1, CODST2, CODUND, CODCFO, QTPGE2, VLUGE2, ICMGE2, TOTGE2, TOTITE, BASICM, TOTICM)
  VALUES (32, :d, :g, 1, 1, 0, '9', '999', '9999', '99999', 'DEMO-05', 'BALANCA ELETRONICA 30 KG',
          '84238200', '0', '00', 'UN', '6949', 1, 420.00, 12, 420.00, 420.00, 420.00, 50.40);
  EXECUTE PROCEDURE GER_GERA_FOLHAS (32, :d, :g);

  SELECT NUMGER, DTEGER FROM FatGer WHERE CODEMP = 32 AND NRONFS = 1500 INTO :g, :d;
  INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, SEQNFG, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2,
                      CLSIPI, CODST1, CODST2, CODUND, CODCFO, QTPGE2, VLUGE2, ICMGE2, TOTGE2, TOTITE, BASICM, TOTICM)
  VALUES (32, :d, :g, 1, 1, 0, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2',
          '73181500', '0', '00', 'PC', '5152', 100, 1.50, 18, 150.00, 150.00, 150.00, 27.00);
  EXECUTE PROCEDURE GER_GERA_FOLHAS (32, :d, :g);

  -- The NF-e notes: one item of screws each, at the note's CFOP, its total and the ICMS rate of
  -- its destination.
  INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, CLSIPI,
                      CODST1, CODST2, CODUND, QTPGE2, VLUGE2, ICMGE2, TOTGE2, TOTITE, BASICM, TOTICM, CSTIPI, CSTPIS,
                      CSTCOF, CODDESONERACAO)
  SELECT g.CODEMP, g.DTEGER, g.NUMGER, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', g.CODCF1,
         '73181500', '0', '00', 'PC', v.QTD, g.TOTGER / v.QTD, v.ALIQ, g.TOTGER, g.TOTGER, g.TOTGER,
         CAST(g.TOTGER * v.ALIQ / 100 AS NUMERIC(15,2)), '53', '49', '49', 0
    FROM FatGer g
    JOIN (SELECT 4121 AS NRO, 60 AS QTD, 18 AS ALIQ FROM RDB$DATABASE
          UNION ALL SELECT 4122, 25, 12 FROM RDB$DATABASE
          UNION ALL SELECT 4150, 40, 18 FROM RDB$DATABASE) v ON g.NRONFS = v.NRO
   WHERE g.CODEMP = 40;

  UPDATE FatGer SET QTIGER = 1,
                    BASICM = (SELECT SUM(BASICM) FROM FatGe2 i WHERE i.CODEMP = FatGer.CODEMP
                                AND i.DTEGER = FatGer.DTEGER AND i.NUMGER = FatGer.NUMGER),
                    TOTICM = (SELECT SUM(TOTICM) FROM FatGe2 i WHERE i.CODEMP = FatGer.CODEMP
                                AND i.DTEGER = FatGer.DTEGER AND i.NUMGER = FatGer.NUMGER)
   WHERE (CODEMP = 32 AND NRONFS IN (1500, 1501)) OR (CODEMP = 40 AND NRONFS IN (4121, 4122, 4150));
  UPDATE FatGer SET BASIC1 = BASICM, TOTIC1 = TOTICM
   WHERE (CODEMP = 32 AND NRONFS IN (1500, 1501)) OR (CODEMP = 40 AND NRONFS IN (4121, 4122, 4150));
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', NULL);
END^
SET TERM ; ^
COMMIT;
