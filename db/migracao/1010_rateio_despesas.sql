-- Brings a database made before the shares of the freight, insurance and other expenses never
-- went below zero (a small amount over items whose shares rounded up left the last item with a
-- negative share, which the NF-e's schema refuses) to the present definitions: the invoicing's
-- calculation (db/schema/0310_faturamento_calculo.sql) and the other-type notes' expenses typed
-- before the send (db/schema/0595_outras_notas_envio.sql). Nothing already written changes. Run
-- once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1010_rateio_despesas.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0310_faturamento_calculo.sql';
INPUT '../schema/0595_outras_notas_envio.sql';

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
