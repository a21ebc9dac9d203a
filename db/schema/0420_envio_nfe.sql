-- The send list of the commercial NF-e and its completion dialog: what the list shows of a note
-- waiting to be sent (the last answer of the tax authority, the contingency mark, the totals of
-- the interstate ICMS share) and what the dialog completes before the request is written (the
-- NF-e state and city ids of the carrier and of the delivery address, the place of embarkation
-- of an export). Columns another area may add as well are added only when missing.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'FATPED' t, 'ENVDPEC' c, 'VARCHAR(1)' d FROM RDB$DATABASE           -- "S": issued in DPEC contingency
        UNION ALL SELECT 'FATPED', 'USUDPEC', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'JUSTDPEC', 'VARCHAR(255)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'PROTDPEC', 'VARCHAR(30)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'RETNFE', 'VARCHAR(100)' FROM RDB$DATABASE      -- last answer of the tax authority
        UNION ALL SELECT 'FATPED', 'LIBERA_RESP', 'VARCHAR(1)' FROM RDB$DATABASE   -- "S": NF-e data edited without asking
        UNION ALL SELECT 'FATPED', 'TRASDA', 'INTEGER' FROM RDB$DATABASE           -- carrier of the exit
        UNION ALL SELECT 'FATPED', 'ID_TRAUFE', 'INTEGER' FROM RDB$DATABASE        -- NF-e state and city of the carrier
        UNION ALL SELECT 'FATPED', 'ID_TRACIE', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'ID_FINUFE', 'INTEGER' FROM RDB$DATABASE        -- and of the delivery address
        UNION ALL SELECT 'FATPED', 'ID_FINCIE', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'UFEMB', 'VARCHAR(2)' FROM RDB$DATABASE         -- embarkation of an export
        UNION ALL SELECT 'FATPED', 'LOCEMB', 'VARCHAR(60)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'REFTRA', 'VARCHAR(40)' FROM RDB$DATABASE          -- complement of the carrier's address
        UNION ALL SELECT 'FATPED', 'TOT_FCPUFDEST', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'TOT_ICMSUFDEST', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'TOT_ICMSUFREMET', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FINTRA', 'INSTRA', 'VARCHAR(18)' FROM RDB$DATABASE       -- the rest of the carrier's address
        UNION ALL SELECT 'FINTRA', 'REFTRA', 'VARCHAR(40)' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :tabela)
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                        WHERE RDB$RELATION_NAME = :tabela AND RDB$FIELD_NAME = :coluna)) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || tabela || ' ADD ' || coluna || ' ' || tipo;
END^
SET TERM ; ^
COMMIT;

-- The notes waiting to be sent are read a page at a time in the order of their numbers, and
-- counted, through the notes not sent only (the sent ones pile up year after year).
CREATE INDEX IX_FATPED_ENVIO_NFE ON FatPed (NRONFS, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT);
CREATE INDEX IX_FATPED_PENDENTE_NFE ON FatPed (ENVNFE, SITFAT, FLGNFE);
