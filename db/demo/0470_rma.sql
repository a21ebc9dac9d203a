-- RMA packing lists of the demo company 1 ("DEMO", SP): goods of class "7" sent back to their
-- suppliers. Profiles of the three locations ("Mesmo Estado", "Outros Estados", "Importacao ou
-- Exportacao") with their ICMS and IPI rules (the return profiles also with the NF-e's IPI, PIS
-- and COFINS situations), purchase entries of supplier 3 for the "5.905" links, and one packing
-- list in each of the nine states (user DEMO responsible). The demo's suppliers, groups and
-- subgroups are those of the other areas (their tests count them); supplier 1's city, Ipatinga,
-- joins the NF-e cities.

UPDATE FinFor SET TENFOR = 'Av.', ENDFOR = 'Siderurgica', NUMFOR = '1500', REFFOR = 'Galpao 3', BAIFOR = 'Industrial',
                  CIDFOR = 'Ipatinga', CEPFOR = '35160000', PRTFOR = '31', FONFOR = '3822-1000', PRFFOR = '31',
                  FAXFOR = '3822-1001', ID_FINPAI = 1058
 WHERE CODFOR = 1;
-- Supplier 1's city among the NF-e cities, by which the NF-e note 9001 finds its code.
UPDATE OR INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (3131307, 31, 'IPATINGA', '3131307')
  MATCHING (ID_FINCIE);
UPDATE FinFor SET ENDFOR = 'Rua das Caixas', NUMFOR = '45', BAIFOR = 'CIC', CIDFOR = 'Curitiba', FONFOR = '3344-5566'
 WHERE CODFOR = 2;
UPDATE FinFor SET TENFOR = 'Rod.', ENDFOR = 'BR 101 Km 12', BAIFOR = 'Distrito Industrial', CIDFOR = 'Itajai', PRTFOR = '47',
                  FONFOR = '3241-7000'
 WHERE CODFOR = 3;

-- Class 7: goods returned to suppliers, typed by code in the packing-list editor (7 001 0001
-- 00001 and 7 001 0002 00001). FLBPRO "R" keeps them out of the item searches and price lists,
-- which are the sales side's.
INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('7', 'DEVOLUCAO A FORNECEDOR');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, FLBPRO)
VALUES ('7', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2 - DEFEITO', 'PC', '0', '00', 'R');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, FLBPRO)
VALUES ('7', '001', '0002', '00001', 'DOBRADICA 3 POL CROMADA - DEFEITO', 'PC', '0', '00', 'R');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE) VALUES (1, '7', '001', '0001', '00001', 400, 0.21);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE) VALUES (1, '7', '001', '0002', '00001', 60, 7.45);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, CODTAM, CODCOR) VALUES (1, '7', '001', '0001', '00001', 400, 'UN', 'UN');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, CODTAM, CODCOR) VALUES (1, '7', '001', '0002', '00001', 60, 'UN', 'UN');

INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, CODICM, TIPICM, CODIPI, TIPIPI)
VALUES ('5.949', 'Saida', 'RETORNO DE MERCADORIA AO FORNECEDOR', 'RMA SP', '5949', '6949', 'Nao', 'Sim', 'Nao', 'Devolucao', 'Mesmo Estado', 'ICM18', 'Saida', 'IPI05', 'Saida');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, CODICM, TIPICM, CODIPI, TIPIPI)
VALUES ('6.949', 'Saida', 'RETORNO DE MERCADORIA INTERESTADUAL', 'RMA UF', '5949', '6949', 'Nao', 'Sim', 'Nao', 'Devolucao', 'Outros Estados', 'ICM12', 'Saida', 'IPI08', 'Saida');
-- The NF-e's IPI, PIS and COFINS situations of the two return profiles, which an RMA note
-- concluded for the NF-e takes and its completion dialog requires.
UPDATE EstPfa SET ID_ESTSIP = (SELECT FIRST 1 ID_ESTSIP FROM EstSip WHERE SIGNFE = '50'),
                  ID_ESTPIS = (SELECT FIRST 1 ID_ESTPIS FROM EstPis WHERE SIGNFE = '01'),
                  ID_ESTCOF = (SELECT FIRST 1 ID_ESTCOF FROM EstCof WHERE SIGNFE = '01')
 WHERE CODPFA IN ('5.949', '6.949') AND TIPPFA = 'Saida';
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, CODICM, TIPICM)
VALUES ('7.949', 'Saida', 'RETORNO DE MERCADORIA AO EXTERIOR', 'RMA EX', '7949', '7949', 'Nao', 'Nao', 'Nao', 'Devolucao', 'Importacao ou Exportacao', 'ICM07', 'Saida');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, CODICM, TIPICM)
VALUES ('5.905', 'Saida', 'REMESSA PARA DEPOSITO - ENTRADAS', 'DEPOSITO', '5905', '6905', 'Nao', 'Nao', 'Nao', 'Remessa', 'Outros Estados', 'ICM12', 'Saida');

-- Purchase entries of supplier 3 (the "5.905" packing list links them).
INSERT INTO CmpEnt (CODEMP, DTEENT, NUMENT, HREENT, NUMDOC, DTEDOC, CODFOR, CODUSU, TOTENT, TOTIPI, TOTGER)
VALUES (1, '2026-11-03', 7001, '09:12:00', 44501, '2026-11-02', 3, 10, 42, 0, 641);
INSERT INTO CmpEn2 (CODEMP, DTEENT, NUMENT, SEQEN2, CODCLP, CODGRU, CODSUB, CODPRO, DESEN2, CODUND, QTDEN2, VLUEN2, ICMEN2)
VALUES (1, '2026-11-03', 7001, 1, '7', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2 - DEFEITO', 'PC', 200, 0.21, 12);
INSERT INTO CmpEnt (CODEMP, DTEENT, NUMENT, HREENT, NUMDOC, DTEDOC, CODFOR, CODUSU, TOTENT, TOTIPI, TOTGER)
VALUES (1, '2026-11-10', 7002, '14:40:00', 44610, '2026-11-09', 3, 10, 74.5, 0, 124);
INSERT INTO CmpEn2 (CODEMP, DTEENT, NUMENT, SEQEN2, CODCLP, CODGRU, CODSUB, CODPRO, DESEN2, CODUND, QTDEN2, VLUEN2, ICMEN2)
VALUES (1, '2026-11-10', 7002, 1, '7', '001', '0002', '00001', 'DOBRADICA 3 POL CROMADA - DEFEITO', 'PC', 10, 7.45, 12);

-- One packing list per state: entered as "Nao Concluido" with its items, then moved on.
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SEQOPE, SITNFS, DTEFAT, HREFAT, CODTIP, CODFOR, UFENFS, FRTNFS, CODPFA, TIPPFA, MODPFA, ATUEST, INTFIN, CODUSU)
SELECT 1, '2026-12-01', 0, 'DEMO-RMA-' || n, 'Nao Concluido', '2026-12-01', '10:00:00', r, f, u, 'FOB', p, 'Saida', 'Devolucao', a, 'Nao', 10
  FROM (SELECT 1 n, 1 r, 1 f, 'MG' u, '6.949' p, 'Sim' a FROM RDB$DATABASE
        UNION ALL SELECT 2, 1, 1, 'MG', '6.949', 'Sim' FROM RDB$DATABASE
        UNION ALL SELECT 3, 2, 1, 'MG', '6.949', 'Sim' FROM RDB$DATABASE
        UNION ALL SELECT 4, 3, 2, 'PR', '6.949', 'Sim' FROM RDB$DATABASE
        UNION ALL SELECT 5, 1, 1, 'MG', '6.949', 'Sim' FROM RDB$DATABASE
        UNION ALL SELECT 6, 3, 2, 'PR', '6.949', 'Sim' FROM RDB$DATABASE
        UNION ALL SELECT 7, 3, 2, 'PR', '6.949', 'Sim' FROM RDB$DATABASE
        UNION ALL SELECT 8, 3, 2, 'PR', '6.949', 'Sim' FROM RDB$DATABASE
        UNION ALL SELECT 9, 3, 2, 'PR', '6.949', 'Sim' FROM RDB$DATABASE);

INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, SEQNF2, NRONF2, CODEIT, CODCLP, CODGRU, CODSUB, CODPRO, DESNF2, CODUND,
                    QTPNF2, VLUNF2, IPINF2, ICMNF2, TOTITE, TOTNF2, REGICM, TIPICM, REGIPI, TIPIPI, CODST1, CODST2, FLGATU)
SELECT CODEMP, DTENFS, SEQNFS, 0, 0, CODEMP, '7', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2 - DEFEITO', 'PC',
       100, 0.21, 8, 12, 21, 21, 'ICM12', 'Saida', 'IPI08', 'Saida', '0', '00', ''
  FROM CmpNfs WHERE SEQOPE STARTING WITH 'DEMO-RMA-';
INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, SEQNF2, NRONF2, CODEIT, CODCLP, CODGRU, CODSUB, CODPRO, DESNF2, OBSNF2, CODUND,
                    QTPNF2, VLUNF2, IPINF2, ICMNF2, TOTITE, TOTNF2, REGICM, TIPICM, REGIPI, TIPIPI, CODST1, CODST2, FLGATU)
SELECT CODEMP, DTENFS, SEQNFS, 0, 0, CODEMP, '7', '001', '0002', '00001', 'DOBRADICA 3 POL CROMADA - DEFEITO', 'OXIDADA', 'PC',
       5, 7.45, 8, 12, 37.25, 37.25, 'ICM12', 'Saida', 'IPI08', 'Saida', '0', '00', ''
  FROM CmpNfs WHERE SEQOPE STARTING WITH 'DEMO-RMA-';
INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, SEQNF2, NRONF2, CODEIT, CODCLP, CODGRU, CODSUB, CODPRO, DESNF2, CODUND, QTPNF2, VLUNF2, TOTITE)
SELECT CODEMP, DTENFS, SEQNFS, 0, 0, CODEMP, '8', '888', '8888', '88888', 'DEVOLUCAO CONFORME NF 44501', '', 0, 0, 0
  FROM CmpNfs WHERE SEQOPE = 'DEMO-RMA-1';

-- 2 "Processo de Alteracao", 3 "Aguardando Emissao de Nota Fiscal", 4 "Concluido" (region 3,
-- stock issued), 5 "Faturado" (NF-e 9001 sent and authorised: concluded for the NF-e, it took
-- its supplier's address with the NF-e state and city, the freight mode of its FOB freight and
-- its profile's IPI, PIS and COFINS situations, as the send's completion dialog keeps them),
-- 6 "Recebido Parcialmente", 7 "Recebido", 8 "Saldo Nao Atendido", 9 "Cancelado"; 1 stays
-- "Nao Concluido".
UPDATE CmpNfs SET SITNFS = 'Aguardando Emissao de Nota Fiscal' WHERE SEQOPE IN ('DEMO-RMA-2', 'DEMO-RMA-3', 'DEMO-RMA-5');
UPDATE CmpNfs SET SITNFS = 'Processo de Alteracao' WHERE SEQOPE = 'DEMO-RMA-2';
UPDATE CmpNfs SET SITNFS = 'Concluido' WHERE SEQOPE IN ('DEMO-RMA-4', 'DEMO-RMA-6', 'DEMO-RMA-7', 'DEMO-RMA-8', 'DEMO-RMA-9');
UPDATE CmpNfs SET CODCF1 = '6949', DESNAT = 'RETORNO DE MERCADORIA', FLGSAI = 'X', NRONFS = 9001, FLGNFS = '*'
 WHERE SEQOPE = 'DEMO-RMA-5';
UPDATE CmpNfs SET SITNFS = 'Concluido', FLGNFE = 'Sim', ENVNFE = 'Nao' WHERE SEQOPE = 'DEMO-RMA-5';
UPDATE CmpNfs SET SITNFS = 'Faturado', ENVNFE = 'Sim', FLGATU = 'F', SEQNFE = '35261211222333000181550010000090011000090018',
                  PRONFE = '135260000123456', RETNFE = 'Autorizado o uso da NF-e', DTEPNF = '2026-12-02', HREPNF = '11:20:00'
 WHERE SEQOPE = 'DEMO-RMA-5';
UPDATE CmpNfs SET SITNFS = 'Recebido Parcialmente' WHERE SEQOPE = 'DEMO-RMA-6';
UPDATE CmpNf2 SET QTDNF2 = 2, SLDNF2 = 3 WHERE CODCLP = '7' AND CODGRU = '001' AND CODSUB = '0002'
   AND SEQNFS = (SELECT SEQNFS FROM CmpNfs WHERE SEQOPE = 'DEMO-RMA-6');
UPDATE CmpNfs SET SITNFS = 'Recebido' WHERE SEQOPE = 'DEMO-RMA-7';
UPDATE CmpNfs SET SITNFS = 'Saldo Nao Atendido', DTFNFS = '2026-12-10', HRFNFS = '16:00:00', USFNFS = 10,
                  OBFNFS = 'FORNECEDOR NAO REPOS O SALDO DAS CHAVES' WHERE SEQOPE = 'DEMO-RMA-8';
UPDATE CmpNfs SET SITNFS = 'Cancelado', DTCNFS = '2026-12-05', HRCNFS = '09:30:00', USCNFS = 10,
                  OBCNFS = 'ROMANEIO DIGITADO EM DUPLICIDADE' WHERE SEQOPE = 'DEMO-RMA-9';

-- A "5.905" packing list to supplier 3 being entered: its supplier's two entries are offered.
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SEQOPE, SITNFS, DTEFAT, HREFAT, CODTIP, CODFOR, UFENFS, FRTNFS, CODPFA, TIPPFA, MODPFA, ATUEST, INTFIN, CODUSU)
VALUES (1, '2026-12-01', 0, 'DEMO-RMA-10', 'Nao Concluido', '2026-12-01', '11:00:00', 3, 3, 'SC', 'CIF', '5.905', 'Saida', 'Remessa', 'Nao', 'Nao', 10);
