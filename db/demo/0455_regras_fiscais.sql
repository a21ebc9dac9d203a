-- Tax rules of the demo's other-type notes: an item entered on a note of company 1 (DEMO, paper)
-- or 40 (DEMO NFE) takes ICMS, IPI, substitution, PIS and COFINS from them.
--   the screw A/001/0001/00001: outgoing ICMS 18% (ICM18), IPI 5% (IPI05, PIS 1.65%, COFINS 7.6%),
--     substitution ST-SP (to RJ: rate 20%, margin 40%, CFOP 6.403, situation 10); incoming
--     ICMS ICE18, IPI IPI05 of entry;
--   the medicines 1/004/0001/00001 and 00002 (company 40): the same outgoing rules;
--   a paper note's item is priced by EstIte.VPFITE; an NF-e note's by the cost column that the
--     stock parameters name (EstPar.FLGTAB; the demo has no EstPar row: price typed);
--   patterns for other-type notes: OT5949 "OUTRAS SAIDAS" (PIS/COFINS by the NCM rule, freight
--   in the ICMS base), OT5152 "TRANSFERENCIA" (PIS/COFINS 08 not taxed), OT6202 "DEVOLUCAO DE
--   COMPRA" (returns), OT1949 "OUTRAS ENTRADAS" (incoming), "COMPLEMENTO" (OT5949 of type Entrada
--   too: the same code, the other type; the pattern is always read by code and type).

UPDATE EstPro SET ICMTSD = 'Saida', IPITSD = 'Saida', CODSTS = 'ST-SP', TIPSTS = 'Saida', ID_ESTICM_SAIDA = 1,
                  ICMENT = 'ICE18', ICMTEN = 'Entrada', IPIENT = 'IPI05', IPITEN = 'Entrada', CODSTE = 'ST-ENT',
                  TIPSTE = 'Entrada', ID_ESTICM_ENTRADA = 4
 WHERE ICMSAI = 'ICM18';

UPDATE OR INSERT INTO EstIpi (CODIPI, TIPIPI, NOMIPI, PERIPI, CLSIPI, FLGATIVO, ALIQ_PIS, ALIQ_COF, CSTIPI, CSTPIS, CSTCOF)
  VALUES ('IPI05', 'Entrada', 'IPI PARAFUSOS ENTRADA', 5, '73181500', 1, 1.65, 7.6, '00', '50', '50')
  MATCHING (CODIPI, TIPIPI);
UPDATE EstIpi SET ALIQ_PIS = 1.65, ALIQ_COF = 7.6, CSTIPI = '50', CSTPIS = '01', CSTCOF = '01'
 WHERE TIPIPI = 'Saida' AND PERIPI > 0;

UPDATE OR INSERT INTO EstUfe (CODSTR, TIPSTR, SIGUFE, ICMSUB, MRGSUB, BASESB, CODCFO, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES ('ST-SP', 'Saida', 'RJ', 20, 40, 0, '6.403', '10', 'SP', 3)
  MATCHING (CODSTR, TIPSTR, SIGUFE);
UPDATE OR INSERT INTO EstUfe (CODSTR, TIPSTR, SIGUFE, ICMSUB, MRGSUB, BASESB, CODCFO, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES ('ST-SP', 'Saida', 'SP', 18, 35, 0, '5.403', '10', 'SP', 3)
  MATCHING (CODSTR, TIPSTR, SIGUFE);
UPDATE OR INSERT INTO EstUfe (CODSTR, TIPSTR, SIGUFE, ICMSUB, MRGSUB, BASESB, CODCFO, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES ('ST-ENT', 'Entrada', 'SP', 18, 35, 0, '1.411', '10', 'SP', 3)
  MATCHING (CODSTR, TIPSTR, SIGUFE);

INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA,
                    TRBPIS, TRBCOF, FRTICM, SEGICM, DESICM, FRTIPI, SEGIPI, DESIPI)
  VALUES ('OT5949', 'Saida', 'SAIDA - OUTRAS', 'OUTRAS', '5.949', '6.949', 'Nao', 'Sim', 'Nao', 'Outras', 'Geral',
          'Sim', 'Sim', 'Sim', 'Sim', 'Nao', 'Nao', 'Nao', 'Nao');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA,
                    TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF, FRTICM, SEGICM, DESICM, FRTIPI, SEGIPI, DESIPI)
  VALUES ('OT5949', 'Entrada', 'ENTRADA - COMPLEMENTO', 'COMPLEMENTO', '1.949', '2.949', 'Nao', 'Nao', 'Nao',
          'Complemento', 'Geral', 'Nao', 'Nao', '98', '98', 0, 0, 'Nao', 'Nao', 'Nao', 'Nao', 'Nao', 'Nao');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA,
                    TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF, FRTICM, SEGICM, DESICM, FRTIPI, SEGIPI, DESIPI)
  VALUES ('OT5152', 'Saida', 'SAIDA - TRANSFERENCIA ENTRE FILIAIS', 'TRANSFERENCIA', '5.152', '6.152', 'Nao', 'Sim', 'Nao',
          'Transferencias', 'Geral', 'Nao', 'Nao', '08', '08', 0, 0, 'Nao', 'Nao', 'Nao', 'Nao', 'Nao', 'Nao');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA,
                    TRBPIS, TRBCOF, FRTICM, SEGICM, DESICM, FRTIPI, SEGIPI, DESIPI)
  VALUES ('OT6202', 'Saida', 'SAIDA - DEVOLUCAO DE COMPRA', 'DEV COMPRA', '5.202', '6.202', 'Sim', 'Sim', 'Nao', 'Devolucoes',
          'Geral', 'Sim', 'Sim', 'Nao', 'Nao', 'Nao', 'Nao', 'Nao', 'Nao');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA,
                    TRBPIS, TRBCOF, FRTICM, SEGICM, DESICM, FRTIPI, SEGIPI, DESIPI)
  VALUES ('OT1949', 'Entrada', 'ENTRADA - OUTRAS', 'OUTRAS ENT', '1.949', '2.949', 'Nao', 'Sim', 'Nao', 'Outras',
          'Geral', 'Sim', 'Sim', 'Nao', 'Nao', 'Nao', 'Nao', 'Nao', 'Nao');

-- Costs of the items of company 40.
UPDATE EstIte SET VPFITE = ROUND(VB1ITE * 0.62, 2), VCPITE = ROUND(VB1ITE * 0.6, 2), CSTITE = VB1ITE
 WHERE CODEMP = 40;
