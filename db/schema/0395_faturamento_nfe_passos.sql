-- What the steps of the NF-e invoice after its editor keep beyond the paper ones: the state and
-- city codes of the carrier's and the delivery address, the carrier of the shipment and its
-- address reference, the payment marks of the instalments step (notice, account, slips checked),
-- the credit rate of a company under the Simples Nacional (copied from the billing parameters
-- when the invoicing is made), and observation lines of up to 2000 characters (the additional
-- information of the NF-e; a paper note prints 80 of them).
-- Columns are added only when missing, so that another area that needs one of them may add it too.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(40);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'FATPED' t, 'ID_TRAUFE' c, 'INTEGER' d FROM RDB$DATABASE     -- carrier's state (FinUfe)
        UNION ALL SELECT 'FATPED', 'ID_TRACIE', 'INTEGER' FROM RDB$DATABASE  -- carrier's city (FinCie)
        UNION ALL SELECT 'FATPED', 'ID_FINUFE', 'INTEGER' FROM RDB$DATABASE  -- delivery state
        UNION ALL SELECT 'FATPED', 'ID_FINCIE', 'INTEGER' FROM RDB$DATABASE  -- delivery city
        UNION ALL SELECT 'FATPED', 'TRASDA', 'INTEGER' FROM RDB$DATABASE     -- carrier of the shipment
        UNION ALL SELECT 'FATPED', 'REFTRA', 'VARCHAR(40)' FROM RDB$DATABASE -- carrier's address reference
        UNION ALL SELECT 'FATPED', 'FLGAVI', 'VARCHAR(3)' FROM RDB$DATABASE  -- payment notice ("Sim"/"Nao")
        UNION ALL SELECT 'FATPED', 'FLGCON', 'VARCHAR(3)' FROM RDB$DATABASE  -- payment on account ("Sim"/"Nao")
        UNION ALL SELECT 'FATPED', 'FLGVERBOL', 'SMALLINT' FROM RDB$DATABASE -- 1: the slips were declined
        UNION ALL SELECT 'FATPED', 'ALIQ_CRED_SN', 'NUMERIC(9,4)' FROM RDB$DATABASE -- credit rate, percent
        UNION ALL SELECT 'FINTRA', 'REFTRA', 'VARCHAR(40)' FROM RDB$DATABASE
        UNION ALL SELECT 'FINTRA', 'INSTRA', 'VARCHAR(18)' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :tabela)
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                        WHERE RDB$RELATION_NAME = :tabela AND TRIM(RDB$FIELD_NAME) = :coluna)) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || tabela || ' ADD ' || coluna || ' ' || tipo;
END^
SET TERM ; ^
COMMIT;

-- The lines are in Windows-1252 from the table's making (one byte a character): eight lines of
-- 2000 characters in UTF8 would pass the engine's limit for a whole row. A character that code
-- page lacks is refused by the engine when the line is saved, never stored changed.
ALTER TABLE FatPed ALTER OB1FAT TYPE VARCHAR(2000);
ALTER TABLE FatPed ALTER OB2FAT TYPE VARCHAR(2000);
ALTER TABLE FatPed ALTER OB3FAT TYPE VARCHAR(2000);
ALTER TABLE FatPed ALTER OB4FAT TYPE VARCHAR(2000);
ALTER TABLE FatPed ALTER OB5FAT TYPE VARCHAR(2000);
ALTER TABLE FatPed ALTER OB6FAT TYPE VARCHAR(2000);
ALTER TABLE FatPed ALTER OB7FAT TYPE VARCHAR(2000);
ALTER TABLE FatPed ALTER OB8FAT TYPE VARCHAR(2000);
COMMIT;
