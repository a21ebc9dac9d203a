-- Products of the demo as an other-type note's item entry takes them (Movimentações > Outros
-- Tipos de Notas Fiscais > Emissão): the entry proposes class "1" for a new item, the sales
-- class of the demo's products (0360, 0380), so the class is registered; those of company 1 take
-- the same outgoing and incoming rules as the demo's other products (0455), the NF-e road reads
-- the product's NCM from CODNCM, and a paper note prices an item by EstIte.VPFITE (an NF-e note by
-- the cost column that EstPar.FLGTAB names; the demo has no EstPar row: the price is typed).

UPDATE OR INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('1', 'PRODUTOS DE VENDA') MATCHING (CODCLP);

UPDATE EstPro SET IPISAI = CASE TRIM(CLFSAI) WHEN '73181500' THEN 'IPI05' WHEN '83021000' THEN 'IPI08'
                                            WHEN '32081010' THEN 'IPI10' END,
                  IPITSD = 'Saida', ICMSAI = 'ICM18', ICMTSD = 'Saida', ID_ESTICM_SAIDA = 1,
                  IPIENT = IIF(TRIM(CLFSAI) = '73181500', 'IPI05', NULL), IPITEN = 'Entrada', ICMENT = 'ICE18', ICMTEN = 'Entrada', ID_ESTICM_ENTRADA = 4
 WHERE CODCLP = '1' AND CODPRO = '00101' AND IPISAI IS NULL;

UPDATE EstPro SET CODNCM = TRIM(CLFSAI) WHERE CODNCM IS NULL AND CLFSAI IS NOT NULL;

UPDATE EstIte SET VPFITE = VB1ITE WHERE CODEMP = 1 AND CODCLP = '1' AND COALESCE(VPFITE, 0) = 0;


-- Other-type notes at each step of the road before the issue (the issued and cancelled ones are
-- in 0450): company 1 (paper) has one with its items typed, whose steps are still to be run, and
-- one whose steps were run (CFOP, nature, carrier, remark lines and an instalment of the whole
-- total), ready for "Confirmar Documento Fiscal ?"; company 40 (NF-e) one with its items typed.
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FRTGER,
                    MODPFA, ATUEST, LANEST, INTFIN, CGCCLI, FLGNFE, FLGIMP, FLGSIN, NRONFS, QTIGER, SEQITE, TOTITE,
                    TOTGER, TOTIT1, TOTGE1, SEQGER)
VALUES (1, CURRENT_DATE, 0, 'Nao Concluido', '10:15:00', CURRENT_DATE, 'Saida', 101, 'SP', 2, 'OUT5949', 'FOB',
        'Outras', 'Sim', 'Sim', 'Nao', '12345678000195', 'Nao', 'Nao', 'Nao', 0, 0, 0, 0, 0, 0, 0,
        '1512202610150005940001');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FRTGER,
                    MODPFA, ATUEST, LANEST, INTFIN, CGCCLI, FLGNFE, FLGIMP, FLGSIN, NRONFS, QTIGER, SEQITE, TOTITE,
                    TOTGER, TOTIT1, TOTGE1, CODCF1, DESNAT, NOMTRA, OB1GER, SEQGER)
VALUES (1, CURRENT_DATE, 0, 'Nao Concluido', '10:40:00', CURRENT_DATE, 'Saida', 104, 'SP', 1, 'OUT5949', 'CIF',
        'Outras', 'Sim', 'Sim', 'Sim', '12345678909', 'Nao', 'Nao', 'Nao', 0, 0, 0, 0, 0, 0, 0, '5949',
        'OUTRAS SAIDAS', 'TRANSPORTES RAPIDO LTDA', 'REMESSA DE AMOSTRAS', '1512202610400005940002');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGSIN, NRONFS, QTIGER, SEQITE, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER)
VALUES (40, '2026-12-12', 0, 'Nao Concluido', '11:05:00', '2026-12-12', 'Saida', 401, 'SP', 2, 'OUT5949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '56789012000100', 'DROGARIA PINHEIROS LTDA', 'Sim', 'Nao',
        'Nao', 'Nao', 0, 0, 0, 0, 0, 0, 0, '1512202611050005940003');

INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODTAM, CODCOR, DESGE2, CODCFO, CLSIPI,
                    CODST1, CODST2, CODUND, QTPGE2, VLUGE2, CSTGE2, ICMGE2, IPIGE2, REGICM, TIPICM, REGIPI, TIPIPI)
  SELECT g.CODEMP, g.DTEGER, g.NUMGER, p.CODCLP, p.CODGRU, p.CODSUB, p.CODPRO, 'UN', 'UN', p.DSCPRO, '5949',
         TRIM(p.CLFSAI), p.CODST1, p.CODST2, p.CODUNS, IIF(p.CODGRU = '001', 500, 2), i.VPFITE, i.VPFITE, 18,
         IIF(p.CODGRU = '001', 5, 10), 'ICM18', 'Saida', p.IPISAI, 'Saida'
    FROM FatGer g
    JOIN EstPro p ON p.CODCLP = '1' AND p.CODPRO = '00101' AND p.CODSUB = '0001'
    JOIN EstIte i ON i.CODEMP = g.CODEMP AND i.CODCLP = p.CODCLP AND i.CODGRU = p.CODGRU AND i.CODSUB = p.CODSUB
                 AND i.CODPRO = p.CODPRO
   WHERE g.SEQGER IN ('1512202610150005940001', '1512202610400005940002')
   ORDER BY g.SEQGER, p.CODGRU;
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODTAM, CODCOR, DESGE2, CODCFO, CLSIPI,
                    CODST1, CODST2, CODUND, QTPGE2, VLUGE2, CSTGE2, ICMGE2, IPIGE2, REGICM, TIPICM, REGIPI, TIPIPI,
                    TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF)
  SELECT g.CODEMP, g.DTEGER, g.NUMGER, p.CODCLP, p.CODGRU, p.CODSUB, p.CODPRO, 'UN', 'UN', p.DSCPRO, '5949',
         COALESCE(p.CODNCM, TRIM(p.CLFSAI)), p.CODST1, p.CODST2, p.CODUNS, 10, i.VPFITE, i.VPFITE, 18, 5, 'ICM18',
         'Saida', 'IPI05', 'Saida', 'Sim', 'Sim', '01', '01', 1.65, 7.6
    FROM FatGer g
    JOIN EstPro p ON p.CODCLP = '1' AND p.CODGRU = '004'
    JOIN EstIte i ON i.CODEMP = g.CODEMP AND i.CODCLP = p.CODCLP AND i.CODGRU = p.CODGRU AND i.CODSUB = p.CODSUB
                 AND i.CODPRO = p.CODPRO
   WHERE g.SEQGER = '1512202611050005940003'
   ORDER BY p.CODPRO;

INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, PRAGE3, DTVGE3, VLPGE3, CODBAN)
  SELECT g.CODEMP, g.DTEGER, g.NUMGER, 1, 1, 30, g.DTEGER + 30, g.TOTGE1, 888
    FROM FatGer g WHERE g.SEQGER = '1512202610400005940002';
