-- Addresses of the demo clients, as the paper note prints them.
UPDATE FinCli SET TEFCLI = 'AV', ENFCLI = 'DAS NACOES', NRFCLI = '2500', BAFCLI = 'VILA NOVA', CEFCLI = '04578000',
                  CIFCLI = 'SAO PAULO', PT1CLI = '11', FO1CLI = '5555-1234', INSCLI = '110042490118',
                  TECCLI = 'R', ENCCLI = 'DO COMERCIO', NRCCLI = '45', BACCLI = 'CENTRO', CICCLI = 'SAO PAULO',
                  UFCCLI = 'SP', CECCLI = '01010000'
 WHERE CODCLI = 101;
UPDATE FinCli SET TEFCLI = 'R', ENFCLI = 'DOS INCONFIDENTES', NRFCLI = '88', BAFCLI = 'FUNCIONARIOS', CEFCLI = '30140120',
                  CIFCLI = 'BELO HORIZONTE', PT1CLI = '31', FO1CLI = '3222-8899', INSCLI = '0623079040081'
 WHERE CODCLI = 102;

-- The collecting bank that new instalments and bank slips start with.
UPDATE OR INSERT INTO FinBan (CODBAN, NOMBAN) VALUES (888, 'CARTEIRA') MATCHING (CODBAN);
