-- Returns of paper invoices in every state, for the paper company 32 ("FILIAL CAMPINAS"; company 1
-- keeps its note numbers and stock for the invoicing road): the return profiles of the three
-- locations, six invoiced orders (5301 to 5306, notes 7301 to 7306) and a return of each in its
-- own state. The confirmed ones use profiles that cancel receivables and leave the stock alone. 7306 has nothing returned yet: type it in a new return (F4 on the list
-- "Itens Devolvidos - NF em papel"). The returns are written as the forms write them, so the
-- database makes their items, totals and postings.

INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('DEV-SP', 'Entrada', 'DEVOLUCAO DE VENDA NO ESTADO', 'DEVOLUCAO', '1202', '2202', 'Sim', 'Sim', 'Nao', 'Devolucoes', 'Mesmo Estado');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('DEV-SPE', 'Entrada', 'DEVOLUCAO SO ESTOQUE NO ESTADO', 'DEVOLUCAO', '1202', '2202', 'Nao', 'Sim', 'Nao', 'Devolucoes', 'Mesmo Estado');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('DEV-SPF', 'Entrada', 'DEVOLUCAO SO FINANCEIRO NO ESTADO', 'DEVOLUCAO', '1202', '2202', 'Sim', 'Nao', 'Nao', 'Devolucoes', 'Mesmo Estado');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('DEV-OE', 'Entrada', 'DEVOLUCAO DE VENDA FORA DO ESTADO', 'DEVOLUCAO', '2202', '2202', 'Sim', 'Nao', 'Nao', 'Devolucoes', 'Outros Estados');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA)
VALUES ('DEV-EX', 'Entrada', 'DEVOLUCAO DE EXPORTACAO', 'DEVOLUCAO', '3202', '3202', 'Nao', 'Sim', 'Nao', 'Devolucoes', 'Importacao ou Exportacao');

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE x INTEGER;
  DECLARE n INTEGER;
BEGIN
  -- The invoices, written issued as the owner loads them (no postings).
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');
  n = 5301;
  WHILE (n <= 5306) DO
  BEGIN
    INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA)
    VALUES (32, '2026-12-01', :n, '09:00:00', IIF(:n = 5305, 'MG', 'SP'), IIF(:n = 5305, 102, 101), 2, '5102', 'Saida', 'Vendas');
    INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, TOTLIB, TOTGER, CODCLI, SITLIB)
    VALUES (32, '2026-12-01', :n, 1, '2026-12-01', '10:00:00', 380, 380, IIF(:n = 5305, 102, 101), 'Faturado');
    INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, CODPFA, TIPPFA,
                        UFEFAT, NRONFS, TOTFAT, TOTGER, ATUEST, INTFIN)
    VALUES (32, '2026-12-01', :n, 1, 1, '2026-12-02', '11:00:00', 'Nao Concluido', IIF(:n = 5305, 102, 101), 2, '5102', 'Saida',
            IIF(:n = 5305, 'MG', 'SP'), :n + 2000, 380, 380, 'Sim', 'Sim');
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                        CODUND, QTPPE2, VLUPE2, VLQPE2, TOTPE2, IPIPE2, ICMPE2)
    VALUES (32, '2026-12-01', :n, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', 'PC', 100, 2.5, 2.5, 250, 0, 18);
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                        CODUND, QTPPE2, VLUPE2, VLQPE2, TOTPE2, IPIPE2, ICMPE2)
    VALUES (32, '2026-12-01', :n, 1, 1, 2, 2, 'M', '002', '0001', '00001', 'ESMALTE SINTETICO BRANCO 3,6L', 'GL', 3, 43.3333, 43.3333, 130, 0, 18);
    INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, DTEEMI, VALCRE, DTERES, NUMRES, SEQLIB, SEQFAT)
    VALUES (910000 + :n, 32, IIF(:n = 5305, 102, 101), 2, :n + 2000, '2026-12-02', 380, '2026-12-01', :n, 1, 1);
    INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP)
    VALUES (910000 + :n, 1, '00' || (:n + 2000) || '/001', '2027-01-01', 380, 380);
    EXECUTE PROCEDURE FAT_RECALCULA (32, '2026-12-01', :n, 1, 1);
    n = n + 1;
  END
  UPDATE FatPed SET SITFAT = 'Faturado' WHERE CODEMP = 32 AND NUMRES BETWEEN 5301 AND 5306;
  -- The recalculation keeps its mark in the transaction's table as well: both cleared.
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);

  -- The returns, as the forms write them: the header with its tag (the items follow), the
  -- quantities, then the state.
  n = 5301;
  WHILE (n <= 5305) DO
  BEGIN
    INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, NUMNFS, NFSCLI, UFEDEV, CODCLI, CODVEN, CODPFA,
                        TIPPFA, DTEDEV, HREDEV, SERNOT, FLGFSC, FLGSIN, FLGENT, FLGSAI, CODUSU, SITDEV, SEQREG, QTDDEV,
                        QTIDEV, TOTDEV, TOTGER, CODCF1)
    VALUES (32, '2026-12-01', :n, 1, 1, 1, :n + 2000, IIF(:n = 5302, 880 + :n - 5300, NULL), IIF(:n = 5305, 'MG', 'SP'),
            IIF(:n = 5305, 102, 101), 2, IIF(:n = 5305, 'DEV-OE', IIF(:n = 5303, 'DEV-SPF', 'DEV-SP')), 'Entrada', CURRENT_DATE, '08:30:00', '2',
            'Sim', 'Sim', 'X', ' ', 1, 'Nao Concluido', '0112202608300000100' || (:n - 5300), 1, 0, 0, 0, '1202');
    UPDATE FatDv2 SET ULTQTD = IIF(SEQDV2 = 1, 10 * (:n - 5300), 1), QTDRMA = IIF(SEQDV2 = 1 AND :n = 5303, 5, 0)
     WHERE CODEMP = 32 AND NUMRES = :n AND SEQDEV = 1;
    n = n + 1;
  END
  UPDATE FatDev SET OBSMDV = 'PRODUTO COM DEFEITO', SITDEV = 'Concluido' WHERE CODEMP = 32 AND NUMRES = 5302;
  UPDATE FatDev SET OBSMDV = 'ENTREGA EM DUPLICIDADE', SITDEV = 'Devolvido' WHERE CODEMP = 32 AND NUMRES = 5303;
  UPDATE FatDev SET OBSMDV = 'PEDIDO ERRADO', SITDEV = 'Concluido' WHERE CODEMP = 32 AND NUMRES = 5304;
  UPDATE FatDev SET SITDEV = 'Faturando' WHERE CODEMP = 32 AND NUMRES = 5304;
  UPDATE FatDev SET OBSMDV = 'CLIENTE DESISTIU', SITDEV = 'Devolvido' WHERE CODEMP = 32 AND NUMRES = 5305;
  UPDATE FatDev SET OBSCFT = 'DEVOLUCAO LANCADA POR ENGANO', DTCDEV = CURRENT_DATE, HRCDEV = '09:00:00', USUCFT = 1,
                    SITDEV = 'Cancelado' WHERE CODEMP = 32 AND NUMRES = 5305;
  -- One return left in the middle of a change.
  INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, NUMNFS, UFEDEV, CODCLI, CODVEN, CODPFA, TIPPFA,
                      DTEDEV, HREDEV, SERNOT, FLGFSC, FLGSIN, FLGENT, FLGSAI, CODUSU, SITDEV, SEQREG, QTDDEV, CODCF1)
  VALUES (32, '2026-12-01', 5302, 1, 1, 2, 7302, 'SP', 101, 2, 'DEV-SPE', 'Entrada', CURRENT_DATE, '08:45:00', '2', 'Sim',
          'Sim', 'X', ' ', 1, 'Nao Concluido', '0112202608450000100099', 1, '1202');
  UPDATE FatDv2 SET ULTQTD = 2 WHERE CODEMP = 32 AND NUMRES = 5302 AND SEQDEV = 2 AND SEQDV2 = 2;
  UPDATE FatDev SET SITDEV = 'Processo de Alteracao' WHERE CODEMP = 32 AND NUMRES = 5302 AND SEQDEV = 2;
END^
SET TERM ; ^
