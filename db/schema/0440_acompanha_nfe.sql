-- The follow-up of the commercial NF-e: what the sending stores on a note (key, protocol, receipt,
-- the authorised XML, the cancellation), the print confirmation of its DANFE, and the surrogate
-- id the NF-e service is asked about. Columns another area may add as well are added only when
-- missing.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'FATPED' t, 'ID_FATPED' c, 'INTEGER' d FROM RDB$DATABASE          -- the note as the NF-e service knows it
        UNION ALL SELECT 'FATPED', 'PRONFE', 'VARCHAR(15)' FROM RDB$DATABASE     -- authorisation protocol
        UNION ALL SELECT 'FATPED', 'DTEPNF', 'DATE' FROM RDB$DATABASE            -- and its date and time
        UNION ALL SELECT 'FATPED', 'HREPNF', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'RECNFE', 'VARCHAR(15)' FROM RDB$DATABASE     -- receipt number
        UNION ALL SELECT 'FATPED', 'PRCNFE', 'VARCHAR(15)' FROM RDB$DATABASE     -- cancellation protocol
        UNION ALL SELECT 'FATPED', 'DTCNFE', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'HRCNFE', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'DTECNE', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'HRECNE', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPED', 'IMPNFE', 'VARCHAR(3)' FROM RDB$DATABASE      -- "Sim": a DANFE print was confirmed
        UNION ALL SELECT 'FATPED', 'ARQNFE', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE -- the authorised XML, byte for byte
        UNION ALL SELECT 'FATPED', 'ARQNFECANC', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :tabela)
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                        WHERE RDB$RELATION_NAME = :tabela AND RDB$FIELD_NAME = :coluna)) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || tabela || ' ADD ' || coluna || ' ' || tipo;
  IF (NOT EXISTS (SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_FATPED_ID')) THEN
    EXECUTE STATEMENT 'CREATE SEQUENCE GEN_FATPED_ID';
END^
SET TERM ; ^
COMMIT;

-- Every invoicing gets its id when it is made.
SET TERM ^ ;
CREATE OR ALTER TRIGGER FATPED_ID_FATPED FOR FatPed ACTIVE BEFORE INSERT POSITION 1 AS
BEGIN
  IF (NEW.ID_FATPED IS NULL) THEN
    NEW.ID_FATPED = NEXT VALUE FOR GEN_FATPED_ID;
END^
SET TERM ; ^
COMMIT;

-- The sent notes are read a page at a time in the order of their numbers.
CREATE INDEX IX_FATPED_ENVIADA_NFE ON FatPed (ENVNFE, DTEFAT);
COMMIT;
