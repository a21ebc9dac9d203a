-- Brings a database made before the secrets left the role's reach (db/schema/9870_senhas.sql)
-- and before confirmed returns were guarded (db/schema/9860_guardas_devolucoes.sql) to the
-- present schema. Run once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/9870_senhas_e_devolucoes.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error; the data it moves is one transaction up to its COMMIT, so a failure there
-- leaves every hash where it was.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/9860_guardas_devolucoes.sql';
INPUT '../schema/9870_senhas.sql';

SET AUTODDL OFF;

-- The hashes and the certificate password move out of the tables the role reads. The triggers
-- of 9870 keep a NULL written to GerUsu.SENUSU / FatPar.CERTSENHA from touching what moved.
INSERT INTO GerSen (CODUSU, SENUSU, SE2USU)
  SELECT CODUSU, SENUSU, COALESCE(SE2USU, SENUSU) FROM GerUsu WHERE SENUSU IS NOT NULL OR SE2USU IS NOT NULL;
UPDATE GerUsu SET SENUSU = NULL, SE2USU = NULL WHERE SENUSU IS NOT NULL OR SE2USU IS NOT NULL;
INSERT INTO FatCer (ID_FATPAR, CERTSENHA)
  SELECT ID_FATPAR, CERTSENHA FROM FatPar WHERE COALESCE(TRIM(CERTSENHA), '') <> '';
UPDATE FatPar SET CERTSENHA = NULL WHERE CERTSENHA IS NOT NULL;
COMMIT;

-- The rights again: the new procedures for the role, every trigger and procedure its tables,
-- nothing of GerSen and FatCer for the role. Then take the role from the first-connection
-- account by hand (REVOKE QUARVEL FROM USER ACESSO;), see the README.
SET AUTODDL ON;
INPUT '../schema/9900_permissoes.sql';
COMMIT;
