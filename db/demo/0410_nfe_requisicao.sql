-- The NF-e company's state and city and its clients' country, which the NF-e request names.
UPDATE GerEmp SET ID_FINUFE = 35, ID_FINCIE = 1 WHERE CODEMP = 40;
UPDATE FinCli SET ID_FINPAI = 1058 WHERE CODCLI IN (401, 402, 403);
