-- What a commercial note keeps of its NF-e once it was sent: the authorisation protocol and its
-- reason, the receipt date and time, the user who sent it, the reply XML as the NF-e program left
-- it (byte for byte), the denial mark, the DANFE print confirmation, and the mark of a note whose
-- authorisation came back but could not be stored (its status is to be queried before anything
-- else is done with it). Each column is added only when missing, so another area may bring it
-- first. The carrier gets its mail address (the copy of the NF-e mail).
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE t VARCHAR(31);
  DECLARE c VARCHAR(31);
  DECLARE d VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'FATPED' t, 'PRONFE' c, 'VARCHAR(15)' d FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'DTEPNF', 'DATE' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'HREPNF', 'VARCHAR(8)' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'DTENFE', 'DATE' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'USUNFE', 'INTEGER' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'ARQNFE', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'NFETH', 'SMALLINT' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'ARQNFECANC', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'NFETHCANC', 'SMALLINT' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'FLGDENEGADA', 'VARCHAR(1)' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'IMPNFE', 'VARCHAR(3)' FROM RDB$DATABASE UNION ALL
        SELECT 'FATPED', 'CONSULTA_NFE', 'VARCHAR(1)' FROM RDB$DATABASE UNION ALL    -- "S": authorised, not stored; query it
        SELECT 'FINTRA', 'EMATRA', 'VARCHAR(100)' FROM RDB$DATABASE             -- the carrier's mail address
      ) INTO :t, :c, :d DO
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t AND RDB$FIELD_NAME = :c)) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || t || ' ADD ' || c || ' ' || d;
END^
SET TERM ; ^
COMMIT;
