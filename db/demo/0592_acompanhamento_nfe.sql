-- Other-type and return NF-e of the NF-e demo company already sent, for their follow-ups
-- ("Reimpressão do DANFE" of "Outros Tipos de Notas Fiscais" and of the returns) and the NF-e
-- control list ("Controle de NF-e"):
--   4121  other-type note of 10/12/2026, authorised, DANFE print not confirmed.
--   4122  other-type note of 08/12/2026, authorised and printed.
--   4123  return's entry note of 10/12/2026, authorised, DANFE print not confirmed: twenty screws
--         back from DROGARIA PINHEIROS (its one item, the note's 34,00, no ICMS or IPI), referring
--         to the paper invoice 4923 it returns.
-- Each holds what its forms and its send wrote: the nature of the operation (the other-type
-- notes' pattern's), the client's billing address (an other-type note takes it from the client
-- when made) and the same address as the delivery place, with their NF-e states and cities, the
-- freight mode (9, no transport) and the NF-e's key with its check digit.
-- Dated before the other notes of the demo, whose lists show the newest first.
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, DESNAT, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER,
                    DTENFE, IMPNFE, SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE, TENCLI, ENDCLI, NUMCLI, REFCLI,
                    BAICLI, CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE)
VALUES (40, '2026-12-10', 0, 'Faturado', '11:00:00', '2026-12-10', 'Saida', 401, 'SP', 2, 'OUT5949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '56789012000100', 'DROGARIA PINHEIROS LTDA', 'Sim', 'Sim',
        'Sim', '*', 'Nao', 4121, 'SAIDA - OUTRAS NAO ESPECIFICADAS', '5949', 0, 120.00, 120.00, 120.00, 120.00,
        '1012202611000001100921', '2026-12-10', 'Nao', '35261211222333000505550010000041211000041218',
        '135260000412100', '2026-12-10', '11:01:10', '351000000412100', 'Autorizado o uso da NF-e', 'RUA',
        'DOS PINHEIROS', '1500', 'LOJA 2', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, DESNAT, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER,
                    DTENFE, IMPNFE, SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE, TENCLI, ENDCLI, NUMCLI, REFCLI,
                    BAICLI, CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE)
VALUES (40, '2026-12-08', 0, 'Faturado', '15:30:00', '2026-12-08', 'Saida', 403, 'RJ', 1, 'OUT6949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '67890123000116', 'FARMACIA CARIOCA LTDA', 'Sim', 'Sim',
        'Sim', '*', 'Nao', 4122, 'SAIDA - OUTRAS PARA OUTRO ESTADO', '6949', 0, 45.00, 45.00, 45.00, 45.00,
        '0812202615300001100922', '2026-12-08', 'Sim', '35261211222333000505550010000041221000041223',
        '135260000412200', '2026-12-08', '15:31:40', '351000000412200', 'Autorizado o uso da NF-e', 'AV', 'BRASIL',
        '8000', NULL, 'PENHA', 'RIO DE JANEIRO', 'RJ', '21030001', 33, 6);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, NUMNFS, NFSCLI, UFEDEV, CODCLI,
                    CODVEN, DTEDEV, HREDEV, TIPPFA, NOMENT, TOTDEV, TOTGER, FLGNOT, FLGNFE, ENVNFE, DTENFE, IMPNFE,
                    SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE, QTIDEV, QTDDEV, FLGSAI, FLGENT, DESNAT, CODCF1,
                    CODCF2, TIPFRT, TEFCLI, ENFCLI, NRFCLI, RFFCLI, BAFCLI, CIFCLI, UFFCLI, CEFCLI, ID_FINUFF,
                    ID_FINCIF, TENCLI, ENDCLI, NUMCLI, REFCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE,
                    CGECLI)
VALUES (40, '2026-12-01', 4123, 1, 1, 1, 'Devolvido', 4123, 4923, 1923, 'SP', 401, 2, '2026-12-10', '14:00:00',
        'Entrada', 'DROGARIA PINHEIROS LTDA', 34.00, 34.00, 'Sim', 'Sim', 'Sim', '2026-12-10', 'Nao',
        '35261211222333000505550010000041231000041239', '135260000412300', '2026-12-10', '14:02:05', '351000000412300',
        'Autorizado o uso da NF-e', 1, 1, ' ', 'X', 'DEVOLUCAO DE VENDA', '1.202', '2.202', '9', 'RUA', 'DOS PINHEIROS',
        '1500', 'LOJA 2', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, 'RUA', 'DOS PINHEIROS', '1500', 'LOJA 2',
        'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, '56789012000100');
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2,
                    CODCFO, CLSIPI, CODST1, CODST2, CODUND, QTPDV2, ULTQTD, VLQDV2, VLUDV2, TOTDV2, ICMDV2, BASICM,
                    TOTICM, IPIDV2, BASIPI, TOTIPI, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF, TOTPIS, TOTCOF)
VALUES (40, '2026-12-01', 4123, 1, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', '1.202',
        '73181500', '0', '90', 'PC', 20, 20, 1.7, 1.7, 34, 0, 0, 0, 0, 0, 0, '99', '99', 0, 0, 0, 0);
COMMIT;
