-- What the RMA stock report reads of the stock items, and its work rows; what the pending
-- romaneios report reads of a romaneio.
--
-- Each search copies the stock items that hold a quantity in RMA, with the value of the column
-- the user chose, into EstR02 under the form's work key (22 characters, GeraSeqArq), reads them
-- with their names and deletes its rows again. The rows are the connection's own (a temporary
-- table kept until the connection ends).

CREATE GLOBAL TEMPORARY TABLE EstR02 (
    SEQARQ     VARCHAR(22) NOT NULL,
    CODEMP     INTEGER,
    CODCLP     VARCHAR(1),
    CODGRU     VARCHAR(3),
    CODSUB     VARCHAR(4),
    CODPRO     VARCHAR(5),
    VALOR      NUMERIC(15,4) DEFAULT 0 NOT NULL,
    QTDRMA     NUMERIC(15,4) DEFAULT 0 NOT NULL
) ON COMMIT PRESERVE ROWS;

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(40);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'ESTITE' t, 'QTDRMA' c, 'NUMERIC(15,4) DEFAULT 0' d FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'CSTITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'VPFITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'VCHITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTITE', 'VCRITE', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE
        -- the pending romaneios report: who issued the romaneio
        UNION ALL SELECT 'CMPNFS', 'CODUSU', 'INTEGER' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    EXECUTE PROCEDURE GER_COLUNA(:tabela, :coluna, :tipo);
END^
SET TERM ; ^
COMMIT;
