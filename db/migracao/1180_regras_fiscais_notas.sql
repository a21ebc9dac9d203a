-- Brings a database made before the note items took the ICMS rule's base reduction and the
-- substitution margin the rules window keeps (an ICMS rule's "(%) Redução valor do imposto:" or
-- "(%) Base de cálculo:" reached no item: its ICMS base and value were the whole, under a
-- situation "20" with no reduction; the other-type note's substitution took the legacy margin
-- MRGSUB, not the "% Margem de Valor Agregado - MVA :" typed in the window) to the present
-- definitions (db/schema/0310_faturamento_calculo.sql, db/schema/1180_regras_fiscais_notas.sql);
-- and before a commercial note's item took the IPI situation its IPI rule names ("Situação IPI:";
-- it always took "50" or "99"); and before an other-type item took the fiscal text its IPI rule
-- names (none did, so the note's complementary lines never held one).
-- Notes already issued, and the items already typed, keep what they were given; the items written
-- from now on take the rules as they stand.
-- Run once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1180_regras_fiscais_notas.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0310_faturamento_calculo.sql';
INPUT '../schema/1180_regras_fiscais_notas.sql';
COMMIT;

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
