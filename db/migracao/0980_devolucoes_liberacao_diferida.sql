-- Brings a database made before a return's FLGDIF became its release's mark
-- (db/schema/0980_devolucoes_liberacao_diferida.sql) to the present schema: the triggers that
-- fill it, and every return already written set to its release's mark (a partial return was
-- marked "Sim" before and left out of the returns' reports). Run once, as SYSDBA (or the
-- database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/0980_devolucoes_liberacao_diferida.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error, and a failure before its COMMIT leaves the returns as they were.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0980_devolucoes_liberacao_diferida.sql';

-- The rights of the new triggers and function (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
