-- The Bahia client (105, Mercearia Santa Rita, of order 1004) with its state and city as the NF-e
-- needs them: Bahia and Salvador, its billing address as the order's delivery address.
UPDATE OR INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (29, 'BA', 'BAHIA') MATCHING (ID_FINUFE);
UPDATE OR INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (2927408, 29, 'SALVADOR', '2927408')
  MATCHING (ID_FINCIE);
UPDATE FinCli SET TEFCLI = 'RUA', ENFCLI = 'CHILE', NRFCLI = '12', BAFCLI = 'COMERCIO', CIFCLI = 'SALVADOR',
                  CEFCLI = '40020000', ID_FINUFF = 29, ID_FINCIF = 2927408
 WHERE CODCLI = 105;
