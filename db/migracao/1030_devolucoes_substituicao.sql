-- Brings a database made before a return carried its share of the invoice's ICMS substitution
-- (the return's substitution base and tax stayed 0: its total, the entry note and the reduction of
-- the invoice's instalments left the substitution out, and the credit chosen without it changed
-- nothing; the instalments were reduced by the returned goods' share of the invoice's discount
-- too) to the present definitions (db/schema/0655_devolucoes_substituicao.sql). Returns
-- already written keep their totals; a return still being entered takes its share when its
-- quantities are next changed. Run once, as SYSDBA (or the database's owner), with no desk
-- connected:
--   isql-fb -user SYSDBA -i db/migracao/1030_devolucoes_substituicao.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0655_devolucoes_substituicao.sql';

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
