-- Other-type and return NF-e of the NF-e demo company already sent, for their follow-ups
-- ("Reimpressão do DANFE" of "Outros Tipos de Notas Fiscais" and of the returns) and the NF-e
-- control list ("Controle de NF-e"):
--   5921  other-type note of today's operation, authorised, DANFE print not confirmed.
--   5922  other-type note of an earlier operation, authorised and printed.
--   5923  return's entry note of today, authorised, DANFE print not confirmed.
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER, DTENFE,
                    IMPNFE, SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE)
VALUES (40, CURRENT_DATE, 0, 'Faturado', '11:00:00', CURRENT_DATE, 'Saida', 401, 'SP', 2, 'OUT5949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '56789012000130', 'DROGARIA PINHEIROS LTDA', 'Sim', 'Sim',
        'Sim', '*', 'Nao', 5921, '5949', 0, 120.00, 120.00, 120.00, 120.00, '1512202611000001100921', CURRENT_DATE,
        'Nao', '35261211222333000505550010000059211000059210', '135260000592100', CURRENT_DATE, '11:01:10',
        '351000000592100', 'Autorizado o uso da NF-e');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER, DTENFE,
                    IMPNFE, SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE)
VALUES (40, '2026-12-08', 0, 'Faturado', '15:30:00', '2026-12-08', 'Saida', 403, 'RJ', 1, 'OUT6949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '67890123000141', 'FARMACIA CARIOCA LTDA', 'Sim', 'Sim',
        'Sim', '*', 'Nao', 5922, '6949', 0, 45.00, 45.00, 45.00, 45.00, '0812202615300001100922', '2026-12-08',
        'Sim', '35261211222333000505550010000059221000059225', '135260000592200', '2026-12-08', '15:31:40',
        '351000000592200', 'Autorizado o uso da NF-e');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, NUMNFS, NFSCLI, UFEDEV, CODCLI,
                    CODVEN, DTEDEV, HREDEV, TIPPFA, NOMENT, TOTDEV, TOTGER, FLGNOT, FLGNFE, ENVNFE, DTENFE, IMPNFE,
                    SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE)
VALUES (40, '2026-12-01', 5923, 1, 1, 1, 'Devolvido', 5923, 4923, 1923, 'SP', 401, 2, CURRENT_DATE, '14:00:00',
        'Entrada', 'DROGARIA PINHEIROS LTDA', 34.00, 34.00, 'Sim', 'Sim', 'Sim', CURRENT_DATE, 'Nao',
        '35261211222333000505550010000059231000059236', '135260000592300', CURRENT_DATE, '14:02:05', '351000000592300',
        'Autorizado o uso da NF-e');
COMMIT;
