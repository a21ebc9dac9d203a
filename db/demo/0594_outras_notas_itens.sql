-- Products of the demo as an other-type note's item entry takes them (Movimentações > Outros
-- Tipos de Notas Fiscais > Emissão): the entry proposes class "1" for a new item, the sales
-- class of the demo's products (0360, 0380), so the class is registered; those of company 1 take
-- the same outgoing and incoming rules as the demo's other products (0455), the NF-e road reads
-- the product's NCM from CODNCM, a paper note prices an item by EstIte.VPFITE and an NF-e note by
-- the cost column that EstPar.FLGTAB names ("Media Ponderada (E)": VPFITE).

UPDATE OR INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('1', 'PRODUTOS DE VENDA') MATCHING (CODCLP);

UPDATE EstPro SET IPISAI = CASE TRIM(CLFSAI) WHEN '73181500' THEN 'IPI05' WHEN '83021000' THEN 'IPI08'
                                            WHEN '32081010' THEN 'IPI10' END,
                  IPITSD = 'Saida', ICMSAI = 'ICM18', ICMTSD = 'Saida', ID_ESTICM_SAIDA = 1,
                  IPIENT = IIF(TRIM(CLFSAI) = '73181500', 'IPI05', NULL), IPITEN = 'Entrada', ICMENT = 'ICE18', ICMTEN = 'Entrada', ID_ESTICM_ENTRADA = 4
 WHERE CODCLP = '1' AND CODPRO = '00101' AND IPISAI IS NULL;

UPDATE EstPro SET CODNCM = TRIM(CLFSAI) WHERE CODNCM IS NULL AND CLFSAI IS NOT NULL;

UPDATE EstIte SET VPFITE = VB1ITE WHERE CODEMP = 1 AND CODCLP = '1' AND COALESCE(VPFITE, 0) = 0;

UPDATE OR INSERT INTO EstPar (ID_ESTPAR, FLGTAB) VALUES (1, 'Media Ponderada (E)') MATCHING (ID_ESTPAR);
