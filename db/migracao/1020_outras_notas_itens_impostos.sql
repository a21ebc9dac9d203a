-- Brings a database made before the items of other-type notes read the substitution rule's
-- "% Base de Cálculo" (EstUfe.BASESB) as the part of the base that is taxed (a rule of the whole
-- base, 100, gave its items no substitution at all) and before an item with no ICMS of its own
-- kept its goods in the substitution base (it held the IPI alone) to the present definitions
-- (db/schema/0599_outras_notas_itens_impostos.sql). Items already stored keep their amounts. Run
-- once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1020_outras_notas_itens_impostos.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0599_outras_notas_itens_impostos.sql';

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
