-- Returns of the NF-e demo company 40 ("DEMO NFE", user NFE): four invoices of the client 401
-- (orders 5541 to 5544, notes 3541 to 3544, below the company's NF-e numbers, so its next note
-- keeps its number) and the road of their returns, on "Itens Devolvidos - NF-e":
--   3541  nothing returned yet: F4, type 3541, a profile (F1 lists those of the state), Enter on
--         an item for its CFOP and quantities, the charges, F12;
--   3542  a return being typed ("Nao Concluido"), CFOP and quantities set, freight and other
--         expenses typed: F3 and F12 confirm it, with its entry note (an other-type NF-e in
--         "Outros Tipos de Nota", its operation number in "Nro.Oper.") when asked;
--   3543  confirmed ("Devolvido"): F5 prints it, F6 cancels it;
--   3544  confirmed and cancelled.
-- The confirmed ones use a profile that cancels receivables and leaves the stock alone. The
-- returns are written as the forms write them, so the database makes their items, totals and
-- postings.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE x INTEGER;
  DECLARE n INTEGER;
BEGIN
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');
  n = 5541;
  WHILE (n <= 5544) DO
  BEGIN
    INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA)
    VALUES (40, '2026-12-01', :n, '09:00:00', 'SP', 401, 2, '5102', 'Saida', 'Vendas');
    INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, TOTLIB, TOTGER, CODCLI, SITLIB)
    VALUES (40, '2026-12-01', :n, 1, '2026-12-01', '10:00:00', 380, 380, 401, 'Faturado');
    INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, CODPFA, TIPPFA,
                        UFEFAT, NRONFS, TOTFAT, TOTGER, ATUEST, INTFIN)
    VALUES (40, '2026-12-01', :n, 1, 1, '2026-12-02', '11:00:00', 'Nao Concluido', 401, 2, '5102', 'Saida',
            'SP', :n - 2000, 380, 380, 'Sim', 'Sim');
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                        CODUND, QTPPE2, VLUPE2, VLQPE2, TOTPE2, IPIPE2, ICMPE2)
    VALUES (40, '2026-12-01', :n, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', 'PC', 100, 2.5, 2.5, 250, 0, 18);
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                        CODUND, QTPPE2, VLUPE2, VLQPE2, TOTPE2, IPIPE2, ICMPE2)
    VALUES (40, '2026-12-01', :n, 1, 1, 2, 2, 'M', '002', '0001', '00001', 'ESMALTE SINTETICO BRANCO 3,6L', 'GL', 3, 43.3333, 43.3333, 130, 0, 18);
    INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, DTEEMI, VALCRE, DTERES, NUMRES, SEQLIB, SEQFAT)
    VALUES (920000 + :n, 40, 401, 2, :n - 2000, '2026-12-02', 380, '2026-12-01', :n, 1, 1);
    INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP)
    VALUES (920000 + :n, 1, '00' || (:n - 2000) || '/001', '2027-01-01', 380, 380);
    EXECUTE PROCEDURE FAT_RECALCULA (40, '2026-12-01', :n, 1, 1);
    n = n + 1;
  END
  UPDATE FatPed SET SITFAT = 'Faturado' WHERE CODEMP = 40 AND NUMRES BETWEEN 5541 AND 5544;
  -- The recalculation keeps its mark in the transaction's table as well: both cleared.
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);

  -- The returns of 3542 to 3544, as the entry writes them: header with its tag, items, charges.
  n = 5542;
  WHILE (n <= 5544) DO
  BEGIN
    INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, NUMNFS, NFSCLI, UFEDEV, CODCLI, CODVEN, CODPFA,
                        TIPPFA, DTEDEV, HREDEV, SERNOT, FLGFSC, FLGSIN, FLGENT, FLGSAI, CODUSU, SITDEV, SEQREG, QTDDEV,
                        QTIDEV, TOTDEV, TOTGER, CODCF1, DTENFE)
    VALUES (40, '2026-12-01', :n, 1, 1, 1, :n - 2000, 990 + :n - 5540, 'SP', 401, 2, IIF(:n = 5542, 'DEV-SP', 'DEV-SPF'),
            'Entrada', CURRENT_DATE,
            '08:30:00', '2', 'Sim', 'Sim', 'X', ' ', 11, 'Nao Concluido', '0112202608300001100' || (:n - 5540), 1, 0, 0, 0,
            '1202', '2026-12-05');
    UPDATE FatDv2 SET ULTQTD = IIF(SEQDV2 = 1, 10, 1), QTDRMA = IIF(SEQDV2 = 1, 2, 0),
                      CODCFO = IIF(SEQDV2 = 1, '1.202', '1.411')
     WHERE CODEMP = 40 AND NUMRES = :n AND SEQDEV = 1;
    UPDATE FatDev SET TOTFRT = 15, TOTOUTDESP = 4.5 WHERE CODEMP = 40 AND NUMRES = :n AND SEQDEV = 1;
    n = n + 1;
  END
  -- 3543 and 3544: confirmed without an entry note.
  UPDATE FatDev SET OBSMDV = 'PRODUTO COM DEFEITO DE FABRICACAO', CRED_SEM_SUB = 'N', SITDEV = 'Devolvido',
                    FLGNOT = 'Sim', FLGNFE = 'Sim', ENVNFE = 'Nao'
   WHERE CODEMP = 40 AND NUMRES IN (5543, 5544);
  UPDATE FatDev SET OBSCFT = 'DEVOLUCAO RECUSADA NA CONFERENCIA', DTCDEV = CURRENT_DATE, HRCDEV = '10:00:00', USUCFT = 11,
                    SITDEV = 'Cancelado' WHERE CODEMP = 40 AND NUMRES = 5544;
END^
SET TERM ; ^
