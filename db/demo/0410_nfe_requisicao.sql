-- The NF-e company's state and city and its clients' country, which the NF-e request names.
UPDATE GerEmp SET ID_FINUFE = 35, ID_FINCIE = 1 WHERE CODEMP = 40;
UPDATE FinCli SET ID_FINPAI = 1058 WHERE CODCLI IN (401, 402, 403);
UPDATE FinCli SET ID_FINPAI = 639, INDIC_ESTRANGEIRO = '30712345678', INDIC_IE = '9' WHERE CODCLI = 404;
