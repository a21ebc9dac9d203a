-- The follow-up of the sent other-type and return NF-e, and the NF-e control list: what the
-- sending stores on a note (key, protocol, receipt, the last answer, the authorised XML, the
-- cancellation) and the print confirmation of its DANFE, on the other-type notes (FatGer) and the
-- returns (FatDev). Columns another area may add as well are added only when missing.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'FATGER' t, 'RECNFE' c, 'VARCHAR(15)' d FROM RDB$DATABASE     -- receipt number
        UNION ALL SELECT 'FATGER', 'PRCNFE', 'VARCHAR(15)' FROM RDB$DATABASE   -- cancellation protocol
        UNION ALL SELECT 'FATGER', 'DTCNFE', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'HRCNFE', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'DTECNE', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'HRECNE', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'ARQNFECANC', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'SEQNFE', 'VARCHAR(44)' FROM RDB$DATABASE   -- access key
        UNION ALL SELECT 'FATDEV', 'RECNFE', 'VARCHAR(15)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'PRONFE', 'VARCHAR(15)' FROM RDB$DATABASE   -- authorisation protocol
        UNION ALL SELECT 'FATDEV', 'DTEPNF', 'DATE' FROM RDB$DATABASE          -- and its date and time
        UNION ALL SELECT 'FATDEV', 'HREPNF', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'PRCNFE', 'VARCHAR(15)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'DTCNFE', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'HRCNFE', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'RETNFE', 'VARCHAR(255)' FROM RDB$DATABASE  -- last answer of the tax authority
        UNION ALL SELECT 'FATDEV', 'DTECNE', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'HRECNE', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'IMPNFE', 'VARCHAR(3)' FROM RDB$DATABASE    -- "Sim": a DANFE print was confirmed
        UNION ALL SELECT 'FATDEV', 'PROTDPEC', 'VARCHAR(30)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'ARQNFE', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE -- the authorised XML, byte for byte
        UNION ALL SELECT 'FATDEV', 'ARQNFECANC', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :tabela)
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                        WHERE RDB$RELATION_NAME = :tabela AND RDB$FIELD_NAME = :coluna)) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || tabela || ' ADD ' || coluna || ' ' || tipo;
END^
SET TERM ; ^
COMMIT;
