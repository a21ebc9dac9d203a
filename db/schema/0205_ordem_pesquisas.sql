-- The orders the paged lookups follow, with the key that makes each row's place unique: the
-- first page reads the index alone, a page read after a row starts its walk at that row.
-- The descending twins serve the pages read upwards (the rows above a row found far down the
-- list are read nearest first), which an ascending index cannot walk.
CREATE DESCENDING INDEX IX_FINCLI_NOMCLI_CODCLI_D ON FinCli (NOMCLI, CODCLI);
CREATE INDEX IX_FINVEN_APEVEN_CODVEN ON FinVen (APEVEN, CODVEN);
CREATE DESCENDING INDEX IX_FINVEN_APEVEN_CODVEN_D ON FinVen (APEVEN, CODVEN);
CREATE INDEX IX_FINFOR_APEFOR_CODFOR ON FinFor (APEFOR, CODFOR);
CREATE DESCENDING INDEX IX_FINFOR_APEFOR_CODFOR_D ON FinFor (APEFOR, CODFOR);
CREATE INDEX IX_FINTRA_NOMTRA_CODTRA ON FinTra (NOMTRA, CODTRA);
CREATE DESCENDING INDEX IX_FINTRA_NOMTRA_CODTRA_D ON FinTra (NOMTRA, CODTRA);
-- The item lookup by description: its pages go by description and the item's key, which the
-- description's own index cannot give without sorting every matching item.
CREATE INDEX IX_ESTPRO_DSCPRO_CHAVE ON EstPro (DSCPRO, CODCLP, CODGRU, CODSUB, CODPRO);
CREATE DESCENDING INDEX IX_ESTPRO_DSCPRO_CHAVE_D ON EstPro (DSCPRO, CODCLP, CODGRU, CODSUB, CODPRO);
