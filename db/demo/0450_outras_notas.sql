-- Other-type notes of both roads: "Outros Tipos de Notas Fiscais" > "Emissão" (DEMO, company 1,
-- paper) and "Emissão da NF-e" (NFE, company 40). The database numbers each note (NUMGER).

-- Billing patterns of notes that do not come from an order, by where the client is.
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('OUT5949', 'Saida', 'SAIDA - OUTRAS NAO ESPECIFICADAS', 'OUTRAS SAIDAS', '5949', '6949', 'Nao', 'Sim', 'Nao', 'Outras',
        'Mesmo Estado');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('OUT6949', 'Saida', 'SAIDA - OUTRAS PARA OUTRO ESTADO', 'OUTRAS SAIDAS UF', '6949', '6949', 'Nao', 'Sim', 'Nao',
        'Outras', 'Outros Estados');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('TRF5152', 'Saida', 'TRANSFERENCIA DE MERCADORIA', 'TRANSFERENCIA', '5152', '6152', 'Nao', 'Sim', 'Nao',
        'Transferencia', 'Mesmo Estado');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('ENT1949', 'Entrada', 'OUTRA ENTRADA NAO ESPECIFICADA', 'OUTRAS ENTRADAS', '1949', '2949', 'Nao', 'Sim', 'Nao',
        'Outras', 'Mesmo Estado');

-- Paper: one being entered at company 1; one issued and printed and one cancelled at the branch
-- 32 (company 1's own note counter stays where the paper road's demo expects it).
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FRTGER,
                    MODPFA, ATUEST, LANEST, INTFIN, CGCCLI, FLGNFE, FLGIMP, FLGSIN, NRONFS, QTIGER, TOTITE, TOTGER,
                    TOTIT1, TOTGE1, SEQGER)
VALUES (1, CURRENT_DATE, 0, 'Nao Concluido', '09:10:00', CURRENT_DATE, 'Saida', 101, 'SP', 2, 'OUT5949', 'FOB',
        'Outras', 'Sim', 'Sim', 'Nao', '12345678000195', 'Nao', 'Nao', 'Nao', 0, 0, 0, 0, 0, 0,
        '1512202609100000100001');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FRTGER,
                    MODPFA, ATUEST, LANEST, INTFIN, CGCCLI, FLGNFE, FLGIMP, FLGATU, FLGNFS, FLGSIN, NRONFS, CODCF1,
                    QTIGER, QTDNFS, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER)
VALUES (32, CURRENT_DATE - 2, 0, 'Faturado', '14:30:00', CURRENT_DATE - 2, 'Saida', 103, 'RJ', 1, 'OUT6949', 'CIF',
        'Outras', 'Sim', 'Sim', 'Nao', '34567890000130', 'Nao', 'Sim', 'F', '*', 'Sim', 1501, '6949',
        1, 1, 420.00, 420.00, 420.00, 420.00, '1312202614300000100002');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FRTGER,
                    MODPFA, ATUEST, LANEST, INTFIN, CGCCLI, FLGNFE, FLGIMP, FLGNFS, FLGSIN, NRONFS, CODCF1, QTIGER,
                    TOTITE, TOTGER, TOTIT1, TOTGE1, DTCGER, HRCGER, USCGER, OBCGER, SEQGER)
VALUES (32, CURRENT_DATE - 5, 0, 'Cancelado', '11:00:00', CURRENT_DATE - 5, 'Saida', 104, 'SP', 1, 'TRF5152', 'FOB',
        'Transferencia', 'Sim', 'Sim', 'Nao', '12345678909', 'Nao', 'Sim', '*', 'Nao', 1500, '5152', 0,
        150.00, 150.00, 150.00, 150.00, CURRENT_DATE - 4, '08:00:00', 1, 'EMITIDA PARA O CLIENTE ERRADO',
        '1012202611000000100003');

-- Company 40 (NF-e): one being entered, one issued and waiting to be sent, one cancelled (numbers
-- below the company's counter, which stays where the NF-e road's demo expects it; dated before
-- the import note of 0430, the first one the NF-e data editor's list shows).
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGSIN, NRONFS, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER)
VALUES (40, '2026-12-12', 0, 'Nao Concluido', '10:20:00', '2026-12-12', 'Saida', 401, 'SP', 2, 'OUT5949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '56789012000100', 'DROGARIA PINHEIROS LTDA', 'Sim', 'Nao',
        'Nao', 'Nao', 0, 0, 0, 0, 0, 0, '1512202610200001100004');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER)
VALUES (40, '2026-12-11', 0, 'Faturado', '16:45:00', '2026-12-11', 'Saida', 403, 'RJ', 1, 'OUT6949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '67890123000116', 'FARMACIA CARIOCA LTDA', 'Sim', 'Nao',
        'Sim', '*', 'Nao', 4151, '6949', 0, 90.00, 90.00, 90.00, 90.00, '1412202616450001100005');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER)
VALUES (40, '2026-12-09', 0, 'Cancelado', '09:00:00', '2026-12-09', 'Saida', 402, 'SP', 1, 'TRF5152', 9,
        'Transferencia', 'Sim', 'Sim', 'Nao', 1, 1, '98765432100', 'SOUZA MARIA APARECIDA', 'Sim', 'Sim',
        'Sim', '*', 'Nao', 4150, '5152', 0, 60.00, 60.00, 60.00, 60.00, '1212202609000001100006');
