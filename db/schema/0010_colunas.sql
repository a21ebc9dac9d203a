-- A column that more than one area of the schema reads is made by whichever area comes first:
-- GER_COLUNA adds it to an existing table only when the table lacks it, and keeps one made
-- already as it is. Table, column and type are the schema files' own words, never a person's.
SET TERM ^ ;
CREATE PROCEDURE GER_COLUNA (TABELA VARCHAR(31), COLUNA VARCHAR(31), TIPO VARCHAR(100))
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = UPPER(TRIM(:TABELA)))
      AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                      WHERE RDB$RELATION_NAME = UPPER(TRIM(:TABELA))
                        AND TRIM(RDB$FIELD_NAME) = UPPER(TRIM(:COLUNA)))) THEN
    EXECUTE STATEMENT 'ALTER TABLE ' || TABELA || ' ADD ' || COLUNA || ' ' || TIPO;
END^
SET TERM ; ^
COMMIT;
