-- Notes of the NF-e demo company already sent ("Reimpressão do DANFE"): issued, electronic,
-- authorised, with their key, protocol and the authorised XML kept on the note. Each holds what
-- its invoicing and its send wrote: the client's billing address with its NF-e state and city,
-- the same address as the delivery place completed before the send, and the NF-e's freight mode
-- the invoicing gives (1, the recipient's), no carrier.
--   111  DROGARIA PINHEIROS: authorised, DANFE print not confirmed yet.
--   112  SOUZA MARIA: authorised, DANFE print confirmed.
--   113  FARMACIA CARIOCA: issued in DPEC contingency by user NFE, with the justification the send
--        keeps, and settled (a DANFE with the registration), cancelled afterwards (the panels show
--        the cancellation's protocol).
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE x INTEGER;
BEGIN
  -- Written open with their items, then issued without posting stock or receivables.
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');

  INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, CODPFA, TIPPFA,
                      UFEFAT, DESNAT, CODCF1, TOTFAT, TOTGER, NRONFS, FLGNFE, ENVNFE, FLGIMP, IMPNFE, SEQNFE, PRONFE,
                      DTEPNF, HREPNF, RECNFE, RETNFE, ARQNFE)
  VALUES (40, '2026-12-10', 2111, 1, 1, '2026-12-11', '09:15:00', 'Nao Concluido', 401, 2, '5102', 'Saida', 'SP',
          'VENDA DE MERCADORIA', '5102', 340.00, 340.00, 111, 'Sim', 'Sim', 'Sim', 'Nao',
          '35261211222333000505550010000001111123456780', '135260000111111', '2026-12-11', '09:16:02',
          '351000000111111', 'Autorizado o uso da NF-e',
          '<?xml version="1.0" encoding="UTF-8"?><nfeProc versao="4.00"><NFe><infNFe versao="4.00" Id="NFe35261211222333000505550010000001111123456780"></infNFe></NFe><protNFe versao="4.00"><infProt><nProt>135260000111111</nProt><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>');
  INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                      QTPPE2, VLUPE2, VLQPE2, IPIPE2, ICMPE2)
  VALUES (40, '2026-12-10', 2111, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', 200, 1.7, 1.7,
          0, 18);

  INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, CODPFA, TIPPFA,
                      UFEFAT, DESNAT, CODCF1, TOTFAT, TOTGER, NRONFS, FLGNFE, ENVNFE, FLGIMP, IMPNFE, SEQNFE, PRONFE,
                      DTEPNF, HREPNF, RECNFE, RETNFE, ARQNFE)
  VALUES (40, '2026-12-10', 2112, 1, 1, '2026-12-11', '10:40:00', 'Nao Concluido', 402, 1, '5102CF', 'Saida', 'SP',
          'VENDA A CONSUMIDOR FINAL', '5102', 89.00, 89.00, 112, 'Sim', 'Sim', 'Sim', 'Sim',
          '35261211222333000505550010000001121123456788', '135260000222222', '2026-12-11', '10:41:30',
          '351000000222222', 'Autorizado o uso da NF-e',
          '<?xml version="1.0" encoding="UTF-8"?><nfeProc versao="4.00"><NFe><infNFe versao="4.00" Id="NFe35261211222333000505550010000001121123456788"></infNFe></NFe><protNFe versao="4.00"><infProt><nProt>135260000222222</nProt><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>');
  INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                      QTPPE2, VLUPE2, VLQPE2, IPIPE2, ICMPE2)
  VALUES (40, '2026-12-10', 2112, 1, 1, 1, 1, '1', '004', '0001', '00001', 'DIPIRONA 500MG CX 10 COMP', 10, 8.9, 8.9, 0,
          18);

  INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, CODPFA, TIPPFA,
                      UFEFAT, DESNAT, CODCF1, TOTFAT, TOTGER, NRONFS, FLGNFE, ENVNFE, FLGIMP, IMPNFE, SEQNFE, PRONFE,
                      DTEPNF, HREPNF, RECNFE, RETNFE, PRCNFE, DTCNFE, HRCNFE, ENVDPEC, USUDPEC, JUSTDPEC, PROTDPEC,
                      ARQNFE)
  VALUES (40, '2026-12-10', 2113, 1, 1, '2026-12-11', '15:05:00', 'Nao Concluido', 403, 1, '5102', 'Saida', 'RJ',
          'VENDA DE MERCADORIA', '6102', 487.00, 487.00, 113, 'Sim', 'Sim', 'Sim', 'Sim',
          '35261211222333000505550010000001134123456780', '133260000333333', '2026-12-11', '15:30:00',
          '331000000333333', 'Cancelamento de NF-e homologado', '133260000399999', '2026-12-12', '08:02:11', 'S', 11,
          'SERVICO DA SEFAZ FORA DO AR NO MOMENTO DA EMISSAO', '333260000012345',
          '<?xml version="1.0" encoding="UTF-8"?><nfeProc versao="4.00"><NFe><infNFe versao="4.00" Id="NFe35261211222333000505550010000001134123456780"></infNFe></NFe><protNFe versao="4.00"><infProt><nProt>133260000333333</nProt><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>');
  INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                      QTPPE2, VLUPE2, VLQPE2, IPIPE2, ICMPE2)
  VALUES (40, '2026-12-10', 2113, 1, 1, 1, 1, 'M', '002', '0001', '00001', 'ESMALTE SINTETICO BRANCO 3,6L', 10, 48.7,
          48.7, 0, 12);

  -- The client's billing address and its NF-e state and city, as the invoicing copies them from
  -- the client; the same address as the delivery place (with the client's document) and the
  -- freight mode, as the completion dialog wrote them before the send.
  MERGE INTO FatPed f
  USING FinCli c ON c.CODCLI = f.CODCLI AND f.CODEMP = 40 AND f.NUMRES BETWEEN 2111 AND 2113
  WHEN MATCHED THEN
    UPDATE SET TEFCLI = c.TEFCLI, ENFCLI = c.ENFCLI, NRFCLI = c.NRFCLI, RFFCLI = c.RFFCLI, BAFCLI = c.BAFCLI,
               CIFCLI = c.CIFCLI, UFFCLI = c.UFFCLI, CEFCLI = c.CEFCLI, ID_FINUFF = c.ID_FINUFF,
               ID_FINCIF = c.ID_FINCIF, TENCLI = c.TEFCLI, ENDCLI = c.ENFCLI, NUMCLI = c.NRFCLI,
               REFCLI = c.RFFCLI, BAICLI = c.BAFCLI, CIDCLI = c.CIFCLI, UFECLI = c.UFFCLI, CEPCLI = c.CEFCLI,
               ID_FINUFE = c.ID_FINUFF, ID_FINCIE = c.ID_FINCIF, CGECLI = c.CGCCLI, ID_FRETE = 1,
               MODFRT = (SELECT CAST(t.ID AS VARCHAR(2)) || ' - ' || t.DESCFRT FROM TIPFRT t WHERE t.ID = 1);

  -- Their items' shares, bases and taxes as the invoicing computes them (the notes' fiscal files
  -- and reports read the items).
  EXECUTE PROCEDURE FAT_RECALCULA (40, '2026-12-10', 2111, 1, 1);
  EXECUTE PROCEDURE FAT_RECALCULA (40, '2026-12-10', 2112, 1, 1);
  EXECUTE PROCEDURE FAT_RECALCULA (40, '2026-12-10', 2113, 1, 1);
  UPDATE FatPed SET SITFAT = 'Faturado' WHERE CODEMP = 40 AND NUMRES BETWEEN 2111 AND 2113;
  -- Souza Maria, a person, bought as a final consumer (the pattern 5102CF), as the note says.
  UPDATE FatPed SET INDIC_CF = 1 WHERE CODEMP = 40 AND NUMRES = 2112;
  UPDATE FatPed SET SITFAT = 'Cancelado' WHERE CODEMP = 40 AND NUMRES = 2113;
  -- The recalculation keeps its mark in the transaction's table as well: both cleared.
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
END^
SET TERM ; ^
COMMIT;
