-- Brings a database made before the receivable followed a corrected note
-- (db/schema/1000_receber_nota_corrigida.sql) to the present schema: the procedure that moves a
-- receivable instalment with its note or refuses the change, and the triggers of the
-- instalments, of a commercial note's total and of an other-type note's total that call it.
-- Nothing already written changes. Run once, as SYSDBA (or the database's owner), with no desk
-- connected:
--   isql-fb -user SYSDBA -i db/migracao/1000_receber_nota_corrigida.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/1000_receber_nota_corrigida.sql';

-- The rights of the new triggers and procedures (granting a right held already changes nothing);
-- the procedures stay out of the role's reach.
INPUT '../schema/9900_permissoes.sql';
COMMIT;
