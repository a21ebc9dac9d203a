-- An NF-e return waiting for its entry note, for the NF-e demo company 40 (user NFE): invoice
-- 3596 (order 5960) of the client 401, its return confirmed as "Concluido", so the entry notes of
-- NF-e returns (FATDCRIACAO_NFE, a command the menu keeps hidden) list it: F4 takes it, the date,
-- F12 the transport (F1/F2 on the carrier and on each city code), F12 the remarks, F12 the issue,
-- which leaves the note for the entry-note send.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE x INTEGER;
BEGIN
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');
  INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA)
  VALUES (40, '2026-12-01', 5960, '09:00:00', 'SP', 401, 2, '5102', 'Saida', 'Vendas');
  INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, TOTLIB, TOTGER, CODCLI, SITLIB)
  VALUES (40, '2026-12-01', 5960, 1, '2026-12-01', '10:00:00', 250, 250, 401, 'Faturado');
  INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, CODPFA, TIPPFA,
                      UFEFAT, NRONFS, TOTFAT, TOTGER, ATUEST, INTFIN)
  VALUES (40, '2026-12-01', 5960, 1, 1, '2026-12-02', '11:00:00', 'Nao Concluido', 401, 2, '5102', 'Saida',
          'SP', 3596, 250, 250, 'Sim', 'Sim');
  INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                      CODUND, QTPPE2, VLUPE2, VLQPE2, TOTPE2, IPIPE2, ICMPE2, CLSIPI)
  VALUES (40, '2026-12-01', 5960, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', 'PC', 100, 2.5, 2.5,
          250, 0, 18, '7318.15.00');
  EXECUTE PROCEDURE FAT_RECALCULA (40, '2026-12-01', 5960, 1, 1);
  UPDATE FatPed SET SITFAT = 'Faturado' WHERE CODEMP = 40 AND NUMRES = 5960;
  -- The recalculation keeps its mark in the transaction's table as well: both cleared.
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);

  INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, NUMNFS, NFSCLI, UFEDEV, CODCLI, CODVEN, CODPFA,
                      TIPPFA, DTEDEV, HREDEV, SERNOT, FLGFSC, FLGSIN, FLGENT, FLGSAI, CODUSU, SITDEV, SEQREG, QTDDEV,
                      QTIDEV, TOTDEV, TOTGER, CODCF1, DTENFE)
  VALUES (40, '2026-12-01', 5960, 1, 1, 1, 3596, 1596, 'SP', 401, 2, 'DEV-SP', 'Entrada', CURRENT_DATE, '08:30:00', '2',
          'Sim', 'Sim', 'X', ' ', 11, 'Nao Concluido', '01122026083000011096', 1, 0, 0, 0, '1202', '2026-12-05');
  UPDATE FatDv2 SET ULTQTD = 20, CODCFO = '1.202' WHERE CODEMP = 40 AND NUMRES = 5960 AND SEQDEV = 1;
  UPDATE FatDev SET OBSMDV = 'PARAFUSOS COM ROSCA DANIFICADA', SITDEV = 'Concluido'
   WHERE CODEMP = 40 AND NUMRES = 5960 AND SEQDEV = 1;
END^
SET TERM ; ^

-- The carriers' NF-e state and city: the first one's F1 brings São Paulo with it.
UPDATE FinTra SET ID_FINUFE = 35, ID_FINCIE = 1 WHERE CODTRA = 1;
