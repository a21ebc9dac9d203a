-- The NF-e company's state and city and its clients' country, which the NF-e request names.
UPDATE GerEmp SET ID_FINUFE = 35, ID_FINCIE = 1 WHERE CODEMP = 40;
UPDATE FinCli SET ID_FINPAI = 1058 WHERE CODCLI IN (401, 402, 403);
-- The NF-e clients name their billing city by its IBGE code (FinCli.ID_FINCIF 3550308 and
-- 3304557): cities of those ids, so the request finds their names and codes.
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (3550308, 35, 'SAO PAULO', '3550308');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (3304557, 33, 'RIO DE JANEIRO', '3304557');
