-- Brings a database made before a romaneio item kept its balance still to come back (CmpNf2.SLDNF2
-- stayed 0 on the items the packing-list editor wrote, so "Relação de Romaneios Pendentes" never
-- listed a packing list sent to a supplier) to the present definitions
-- (db/schema/0802_estoque_rma.sql): a new item takes what was sent less what was received and what
-- was closed as not met, and takes it again when those quantities change; the items of the
-- romaneios still open (neither "Recebido", "Cancelado", "Saldo Nao Atendido" nor "Nao Concluido")
-- that hold no balance and had nothing received take what they sent. Run once, as SYSDBA (or the
-- database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1131_romaneio_saldo.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

-- A romaneio item's balance still to come back (SLDNF2): what was sent less what was received and
-- what was closed as not met, never below 0. A new item takes it unless one is written with it;
-- a change of those quantities that writes no balance of its own takes it again.
SET TERM ^ ;
CREATE OR ALTER TRIGGER CMPNF2_SALDO FOR CmpNf2 ACTIVE BEFORE INSERT OR UPDATE POSITION 25 AS
BEGIN
  IF (INSERTING) THEN
  BEGIN
    IF (COALESCE(NEW.SLDNF2, 0) <> 0) THEN
      EXIT;
  END
  ELSE IF (NEW.SLDNF2 IS DISTINCT FROM OLD.SLDNF2
           OR (NEW.QTPNF2 IS NOT DISTINCT FROM OLD.QTPNF2 AND NEW.QTDNF2 IS NOT DISTINCT FROM OLD.QTDNF2
               AND NEW.QTNNF2 IS NOT DISTINCT FROM OLD.QTNNF2)) THEN
    EXIT;
  NEW.SLDNF2 = MAXVALUE(COALESCE(NEW.QTPNF2, 0) - COALESCE(NEW.QTDNF2, 0) - COALESCE(NEW.QTNNF2, 0), 0);
END^
SET TERM ; ^
COMMIT;

UPDATE CmpNf2 i
   SET i.SLDNF2 = MAXVALUE(COALESCE(i.QTPNF2, 0) - COALESCE(i.QTNNF2, 0), 0)
 WHERE COALESCE(i.SLDNF2, 0) = 0 AND COALESCE(i.QTDNF2, 0) = 0
   AND COALESCE(i.QTPNF2, 0) - COALESCE(i.QTNNF2, 0) > 0
   AND EXISTS (SELECT 1 FROM CmpNfs n
                WHERE n.CODEMP = i.CODEMP AND n.DTENFS = i.DTENFS AND n.SEQNFS = i.SEQNFS
                  AND TRIM(n.SITNFS) NOT IN ('Recebido', 'Cancelado', 'Saldo Nao Atendido', 'Nao Concluido'));
COMMIT;

INPUT '../schema/9900_permissoes.sql';
