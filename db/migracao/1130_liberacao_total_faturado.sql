-- Brings a database made before a billed release kept its note's total (PedLib.TOTGER stayed the
-- released total, without the note's IPI, freight and charges, so "Relação de Pedidos Faturados
-- no Periodo" and "Custos" showed as "Total Faturado" less than the note was billed for) to the
-- present definitions (db/schema/0760_relatorios_gerenciais.sql): the release takes its note's
-- total as it becomes "Faturado" and follows the note's later corrections; the releases billed
-- already ("Faturado") take the total of their billed note. Run once, as SYSDBA (or the database's
-- owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1130_liberacao_total_faturado.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

SET TERM ^ ;
CREATE OR ALTER TRIGGER PEDLIB_DADOS_FATURA FOR PedLib ACTIVE BEFORE UPDATE POSITION 20 AS
BEGIN
  IF (NEW.SITLIB IS NOT DISTINCT FROM OLD.SITLIB OR TRIM(NEW.SITLIB) <> 'Faturado') THEN
    EXIT;
  SELECT FIRST 1 p.DTEFAT, p.NRONFS, p.CODVEN, p.CODPFA, p.MODPFA, p.UFEFAT, p.INTFIN, p.ATUEST,
                 COALESCE(p.TOTGER, NEW.TOTGER)
    FROM FatPed p
   WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES
     AND p.SEQLIB = NEW.SEQLIB AND TRIM(p.SITFAT) = 'Faturado'
   ORDER BY p.SEQFAT DESC
    INTO NEW.DTEFAT, NEW.NRONFS, NEW.CODVEN, NEW.CODPFA, NEW.MODPFA, NEW.UFELIB, NEW.INTFIN, NEW.ATUEST,
         NEW.TOTGER;
END^

CREATE OR ALTER TRIGGER FATPED_TOTAL_LIBERACAO FOR FatPed ACTIVE AFTER UPDATE POSITION 30 AS
BEGIN
  IF (NEW.TOTGER IS NOT DISTINCT FROM OLD.TOTGER OR TRIM(NEW.SITFAT) <> 'Faturado') THEN
    EXIT;
  -- A statement of its own, prepared only when a billed note's total changes: written inline,
  -- every statement that updates a note would compile the releases' triggers with it.
  EXECUTE STATEMENT ('UPDATE PedLib l SET l.TOTGER = :T'
                     || ' WHERE l.CODEMP = :E AND l.DTERES = :D AND l.NUMRES = :N AND l.SEQLIB = :L'
                     || ' AND TRIM(l.SITLIB) = ''Faturado'' AND l.TOTGER IS DISTINCT FROM :T'
                     || ' AND NOT EXISTS (SELECT 1 FROM FatPed p WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES'
                     || ' AND p.NUMRES = l.NUMRES AND p.SEQLIB = l.SEQLIB AND p.SEQFAT > :F'
                     || ' AND TRIM(p.SITFAT) = ''Faturado'')')
    (T := NEW.TOTGER, E := NEW.CODEMP, D := NEW.DTERES, N := NEW.NUMRES, L := NEW.SEQLIB, F := NEW.SEQFAT)
    WITH CALLER PRIVILEGES;
END^
SET TERM ; ^
COMMIT;
-- The rights of what the trigger above runs through a statement text.
GRANT SELECT, UPDATE ON PedLib TO TRIGGER FATPED_TOTAL_LIBERACAO;
GRANT SELECT ON FatPed TO TRIGGER FATPED_TOTAL_LIBERACAO;
COMMIT;

-- The releases billed already: the total of their last billed note.
UPDATE PedLib l
   SET l.TOTGER = (SELECT FIRST 1 p.TOTGER FROM FatPed p
                    WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                      AND p.SEQLIB = l.SEQLIB AND TRIM(p.SITFAT) = 'Faturado'
                    ORDER BY p.SEQFAT DESC)
 WHERE TRIM(l.SITLIB) = 'Faturado'
   AND EXISTS (SELECT 1 FROM FatPed p
                WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                  AND p.SEQLIB = l.SEQLIB AND TRIM(p.SITFAT) = 'Faturado' AND p.TOTGER IS NOT NULL)
   AND l.TOTGER IS DISTINCT FROM (SELECT FIRST 1 p.TOTGER FROM FatPed p
                                   WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                                     AND p.SEQLIB = l.SEQLIB AND TRIM(p.SITFAT) = 'Faturado'
                                   ORDER BY p.SEQFAT DESC);
COMMIT;

INPUT '../schema/9900_permissoes.sql';
