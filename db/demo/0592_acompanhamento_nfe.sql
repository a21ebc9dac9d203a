-- Other-type and return NF-e of the NF-e demo company already sent, for their follow-ups
-- ("Reimpressão do DANFE" of "Outros Tipos de Notas Fiscais" and of the returns) and the NF-e
-- control list ("Controle de NF-e"):
--   4121  other-type note of 10/12/2026, authorised, DANFE print not confirmed.
--   4122  other-type note of 08/12/2026, authorised and printed.
--   4123  return's entry note of 10/12/2026, authorised, DANFE print not confirmed.
-- Dated before the other notes of the demo, whose lists show the newest first.
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER, DTENFE,
                    IMPNFE, SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE)
VALUES (40, '2026-12-10', 0, 'Faturado', '11:00:00', '2026-12-10', 'Saida', 401, 'SP', 2, 'OUT5949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '56789012000130', 'DROGARIA PINHEIROS LTDA', 'Sim', 'Sim',
        'Sim', '*', 'Nao', 4121, '5949', 0, 120.00, 120.00, 120.00, 120.00, '1012202611000001100921', '2026-12-10',
        'Nao', '35261211222333000505550010000041211000041210', '135260000412100', '2026-12-10', '11:01:10',
        '351000000412100', 'Autorizado o uso da NF-e');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, ID_FRETE,
                    MODPFA, ATUEST, LANEST, INTFIN, INDIC_CF, INDIC_PRESENCA, CGCCLI, NOMENT, FLGNFE, ENVNFE,
                    FLGIMP, FLGNFS, FLGSIN, NRONFS, CODCF1, QTIGER, TOTITE, TOTGER, TOTIT1, TOTGE1, SEQGER, DTENFE,
                    IMPNFE, SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE)
VALUES (40, '2026-12-08', 0, 'Faturado', '15:30:00', '2026-12-08', 'Saida', 403, 'RJ', 1, 'OUT6949', 9,
        'Outras', 'Sim', 'Sim', 'Nao', 0, 9, '67890123000141', 'FARMACIA CARIOCA LTDA', 'Sim', 'Sim',
        'Sim', '*', 'Nao', 4122, '6949', 0, 45.00, 45.00, 45.00, 45.00, '0812202615300001100922', '2026-12-08',
        'Sim', '35261211222333000505550010000041221000041225', '135260000412200', '2026-12-08', '15:31:40',
        '351000000412200', 'Autorizado o uso da NF-e');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, NUMNFS, NFSCLI, UFEDEV, CODCLI,
                    CODVEN, DTEDEV, HREDEV, TIPPFA, NOMENT, TOTDEV, TOTGER, FLGNOT, FLGNFE, ENVNFE, DTENFE, IMPNFE,
                    SEQNFE, PRONFE, DTEPNF, HREPNF, RECNFE, RETNFE)
VALUES (40, '2026-12-01', 4123, 1, 1, 1, 'Devolvido', 4123, 4923, 1923, 'SP', 401, 2, '2026-12-10', '14:00:00',
        'Entrada', 'DROGARIA PINHEIROS LTDA', 34.00, 34.00, 'Sim', 'Sim', 'Sim', '2026-12-10', 'Nao',
        '35261211222333000505550010000041231000041236', '135260000412300', '2026-12-10', '14:02:05', '351000000412300',
        'Autorizado o uso da NF-e');
COMMIT;
