-- What the management reports of notes, invoiced releases and returns read.
--
-- A release (PedLib) keeps what its invoice said when it was invoiced: date, number, seller,
-- billing pattern and its kind, destination state and the pattern's switches (stock, receivables);
-- the database copies them from the issued invoice as the release becomes "Faturado". FLGDIF
-- ("Sim": deferred) and the dates of a return (DTEDEV) or cancellation (DTEDEL) of the release
-- are kept as written. A released item is taken as separated (PEDLB2.FLGSEP "Sim") unless marked
-- "Nao".
--
-- Cancelled notes keep their cancellation date, time, user and five reason lines (DTECAN, HRECAN,
-- USUCAN, OB1CAN..OB5CAN) in the commercial (FatPed) and other-type (FatGer) notes; a commercial
-- note returned keeps its return date (DTEDEV). Returns record whether they took the whole
-- release back (FLGTOT "Sim") and the sales commission they debit (BASCOM, TOTCOM).
--
-- A column another file already made is kept as it is.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT CAST('PEDLIB' AS VARCHAR(31)) t, CAST('DTEFAT' AS VARCHAR(31)) c, CAST('DATE' AS VARCHAR(60)) d FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'NRONFS', 'INTEGER DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'CODVEN', 'INTEGER DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'CODPFA', 'VARCHAR(10)' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'MODPFA', 'VARCHAR(20)' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'UFELIB', 'VARCHAR(2)' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'INTFIN', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'ATUEST', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'FLGDIF', 'VARCHAR(3) DEFAULT ''Nao''' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'DTEDEV', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB', 'DTEDEL', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLB2', 'FLGSEP', 'VARCHAR(3) DEFAULT ''Sim''' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'DTEDEV', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'DTECAN', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'HRECAN', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'USUCAN', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'OB1CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'OB2CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'OB3CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'OB4CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'OB5CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'DTECAN', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'HRECAN', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'USUCAN', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'OB1CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'OB2CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'OB3CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'OB4CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'OB5CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'FLGTOT', 'VARCHAR(3) DEFAULT ''Nao''' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'BASCOM', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'TOTCOM', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEP', 'FLGTOT', 'VARCHAR(3) DEFAULT ''Nao''' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    EXECUTE PROCEDURE GER_COLUNA(:tabela, :coluna, :tipo);
END^
SET TERM ; ^
COMMIT;

-- The release takes its invoice's data as it becomes "Faturado", its total (TOTGER) the note's
-- as billed (with its IPI, freight and charges), and keeps that total while the note's changes
-- afterwards (the NF-e data editor's freight or discount): the reports read it as "Total
-- Faturado". A release that is not billed keeps its released total.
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

CREATE INDEX IX_FATPED_DTEFAT ON FatPed (DTEFAT);
COMMIT;
