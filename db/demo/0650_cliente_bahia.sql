-- The Bahia client (105, Mercearia Santa Rita, of order 1004) with the NF-e state and city its
-- billing address needs: Bahia and Salvador (the street stays as the client has it, blank; the
-- order carries its delivery address).
UPDATE OR INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (29, 'BA', 'BAHIA') MATCHING (ID_FINUFE);
UPDATE OR INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (2927408, 29, 'SALVADOR', '2927408')
  MATCHING (ID_FINCIE);
UPDATE FinCli SET ID_FINUFF = 29, ID_FINCIF = 2927408 WHERE CODCLI = 105;
