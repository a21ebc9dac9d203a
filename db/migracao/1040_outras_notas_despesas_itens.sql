-- Brings a database made before an other-type note's items' own other expenses (a workbook's
-- column 19, item by item) were the note's too (the note said 0,00 while its items carried them,
-- and the authority refused the NF-e: its vOutro must be the sum of its items') to the present
-- definition (db/schema/0597_outras_notas_despesas_itens.sql). The notes still being entered whose
-- items carry other expenses while the note carries none take their items' sum into their other
-- expenses and totals; issued notes keep theirs (the send shares the note's amount over the
-- items). Run once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1040_outras_notas_despesas_itens.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0597_outras_notas_despesas_itens.sql';

-- The notes being entered: the owner's mark (FAT_CALC, 0305) keeps every trigger from computing
-- again what this writes.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE e INTEGER;
  DECLARE d DATE;
  DECLARE n INTEGER;
  DECLARE s NUMERIC(15,2);
BEGIN
  EXECUTE PROCEDURE FAT_CALC_POE ('migracao');
  FOR SELECT g.CODEMP, g.DTEGER, g.NUMGER,
             (SELECT COALESCE(SUM(i.TOTOUTDESP), 0) FROM FatGe2 i
               WHERE i.CODEMP = g.CODEMP AND i.DTEGER = g.DTEGER AND i.NUMGER = g.NUMGER)
        FROM FatGer g
       WHERE g.SITGER IS DISTINCT FROM 'Faturado' AND g.SITGER IS DISTINCT FROM 'Cancelado'
         AND COALESCE(g.TOTOUTDESP, 0) = 0
        INTO :e, :d, :n, :s DO
    IF (s <> 0) THEN
      UPDATE FatGer SET TOTOUTDESP = :s, TOTGER = COALESCE(TOTGER, 0) + :s, TOTGE1 = COALESCE(TOTGE1, 0) + :s
       WHERE CODEMP = :e AND DTEGER = :d AND NUMGER = :n;
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
END^
SET TERM ; ^
COMMIT;

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
