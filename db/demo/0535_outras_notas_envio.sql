-- The other-type note 4151 of the NF-e company waiting in "Envio da NF-e à SEFAZ" of the other
-- notes: its item, the billing and delivery address of its client in Rio de Janeiro with the
-- NF-e state and city codes, and the nature of its operation, so that it can be completed and sent through the
-- NF-e program as it comes.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE x VARCHAR(10);
  DECLARE g INTEGER;
BEGIN
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');
  SELECT NUMGER FROM FatGer WHERE CODEMP = 40 AND NRONFS = 4151 INTO :g;
  UPDATE FatGer SET DESNAT = 'OUTRAS SAIDAS', INSCLI = '86123456', TEFCLI = 'AV', ENFCLI = 'BRASIL', NRFCLI = '8000',
                    BAFCLI = 'PENHA', CIFCLI = 'RIO DE JANEIRO', UFFCLI = 'RJ', CEFCLI = '21030001', ID_FINUFF = 33,
                    ID_FINCIF = 6, TENCLI = 'AV', ENDCLI = 'BRASIL', NUMCLI = '8000', BAICLI = 'PENHA',
                    CIDCLI = 'RIO DE JANEIRO', UFECLI = 'RJ', CEPCLI = '21030001', ID_FINUFE = 33, ID_FINCIE = 6,
                    QTIGER = 1, ALTVOL = 1, ESPGER = 'CAIXA', INFBRT = 2.5, INFLIQ = 2.2,
                    BASIC1 = 90.00, TOTIC1 = 10.80, OB1GER = 'REMESSA DE AMOSTRA'
   WHERE CODEMP = 40 AND NUMGER = :g;
  INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, CLSIPI,
                      CODST1, CODST2, CODUND, QTPGE2, VLUGE2, ICMGE2, TOTGE2, TOTITE, BASICM, TOTICM, CSTIPI, CSTPIS,
                      CSTCOF, CODDESONERACAO)
  VALUES (40, '2026-12-11', :g, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', '6949', '73181500', '0',
          '00', 'PC', 50, 1.8, 12, 90.00, 90.00, 90.00, 10.80, '53', '49', '49', 0);
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', NULL);
END^
SET TERM ; ^
COMMIT;
