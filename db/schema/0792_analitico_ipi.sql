-- What the IPI analytic notes report reads of the items of each kind of note.
--
-- The report sums, per note, the items whose product code begins with "9" and whose IPI mark
-- (TRBIPI) is 'Sim', into the work table FatR16 of the global issued-notes report, under its own
-- work key. Columns a table of items may still lack are added where missing: the store-front
-- items' IPI mark; the purchase entry items' totals (items, item with taxes, ICMS, IPI) and IPI
-- mark.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(40);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT CAST('LOJFA2' AS VARCHAR(31)) t, CAST('TRBIPI' AS VARCHAR(31)) c, CAST('VARCHAR(3)' AS VARCHAR(40)) d
          FROM RDB$DATABASE
        UNION ALL SELECT 'LOJFA2', 'TOTPE2', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'LOJFA2', 'TOTGE2', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'LOJFA2', 'TOTICM', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'LOJFA2', 'TOTIPI', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'LOJFA2', 'TOTPIS', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'LOJFA2', 'TOTCOF', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPEN2', 'TOTEN2', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPEN2', 'TOTGE2', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPEN2', 'TOTICM', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPEN2', 'TOTIPI', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPEN2', 'TRBIPI', 'VARCHAR(3)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'NFSCLI', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'FLGIMP', 'VARCHAR(3)' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    EXECUTE PROCEDURE GER_COLUNA(:tabela, :coluna, :tipo);
END^
SET TERM ; ^
COMMIT;
