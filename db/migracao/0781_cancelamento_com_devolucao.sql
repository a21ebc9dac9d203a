-- Brings a database made before a note with a return still posted on it could no longer be
-- cancelled (db/schema/0781_cancelamento_com_devolucao.sql: the function the cancellation asks
-- and the trigger that refuses the cancellation whoever writes it). Nothing already written
-- changes. Run once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/0781_cancelamento_com_devolucao.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing. The program of this version asks the
-- function before each cancellation of a commercial note: run it before the desks take it.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0781_cancelamento_com_devolucao.sql';

-- The rights of the function and the trigger (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
