-- Brings a database made before a customer-issued note's total (FatDCl.TOTGER, "Total Nota" of
-- "Notas Emitidas pelo Cliente" and the total of its line in the incoming accounting file) took
-- the freight, insurance and other expenses typed from the customer's document (it held the
-- items' goods and IPI alone) to the present definitions (db/schema/0565_notas_cliente.sql): the
-- total is kept at every write of the note's header, and the notes that carry such charges take
-- it again. Run once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1170_notas_cliente_total.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

-- The note's total as printed on the customer's document: its items' goods and IPI, and the
-- freight, insurance, other expenses and substitution tax typed from the document (the header's
-- alone: its items hold none of them), kept at
-- every write of the header (also the one the items' counters make).
SET TERM ^ ;
CREATE OR ALTER TRIGGER FATDCL_TOTAL FOR FatDCl ACTIVE BEFORE UPDATE POSITION 5 AS
BEGIN
  NEW.TOTGER = (SELECT COALESCE(SUM(COALESCE(i.TOTGE2, 0) + COALESCE(i.TOTIPI, 0)), 0) FROM FatDc2 i
                 WHERE i.CODEMP = NEW.CODEMP AND i.DTEGER = NEW.DTEGER AND i.NUMGER = NEW.NUMGER)
             + COALESCE(NEW.TOTFRT, 0) + COALESCE(NEW.TOTSEG, 0) + COALESCE(NEW.TOTDES, 0) + COALESCE(NEW.TOTSU1, 0);
END^
SET TERM ; ^
COMMIT;

-- The notes with such charges take their total again (the trigger above writes it).
UPDATE FatDCl SET TOTGER = TOTGER
 WHERE COALESCE(TOTFRT, 0) <> 0 OR COALESCE(TOTSEG, 0) <> 0 OR COALESCE(TOTDES, 0) <> 0
    OR COALESCE(TOTSU1, 0) <> 0;
COMMIT;

INPUT '../schema/9900_permissoes.sql';
