-- Cancellation of issued notes, the same for every family.
--
-- Every family keeps one set of cancellation columns: the date, time and user (DTECAN, HRECAN,
-- USUCAN), five reason lines (OB1CAN..OB5CAN) and, for an NF-e, whether the tax authority took
-- the cancellation or the voiding (NFETHCANC 1) with its protocol, date, time and XML (PRCNFE,
-- DTCNFE, HRCNFE, ARQNFECANC). A column another file already made is kept as it is.
--
-- A commercial note that becomes "Cancelado" gives back what its issue posted (FAT_LANCA): the
-- stock it took out and the receivable it opened, once (FatLan.ESTLAN records the reversal).
-- The other families' reversals are their own files' (other-type notes GER_ESTORNA, returns and
-- RMA notes their posting records).

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT CAST('FATPED' AS VARCHAR(31)) t, CAST('NFETHCANC' AS VARCHAR(31)) c, CAST('SMALLINT' AS VARCHAR(60)) d FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'NFETHCANC', 'SMALLINT' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'DTECAN', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'HRECAN', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'USUCAN', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'OB1CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'OB2CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'OB3CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'OB4CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'OB5CAN', 'VARCHAR(80)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'NFETHCANC', 'SMALLINT' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'PRCNFE', 'VARCHAR(15)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'DTCNFE', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'HRCNFE', 'VARCHAR(8)' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'ARQNFECANC', 'BLOB SUB_TYPE 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FATLAN', 'ESTLAN', 'TIMESTAMP' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    EXECUTE PROCEDURE GER_COLUNA(:tabela, :coluna, :tipo);
END^
SET TERM ; ^
COMMIT;

SET TERM ^ ;

-- What FAT_LANCA posted for a commercial note, given back once: the stock of its items (when the
-- note moved stock) and its receivable with every instalment still open.
CREATE PROCEDURE FAT_ESTORNA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER)
AS
  DECLARE antes VARCHAR(255);
  DECLARE atuest VARCHAR(3);
  DECLARE codeit INTEGER;
  DECLARE clp VARCHAR(1);
  DECLARE gru VARCHAR(3);
  DECLARE sub VARCHAR(4);
  DECLARE pro VARCHAR(5);
  DECLARE qtd NUMERIC(15,4);
  DECLARE id INTEGER;
BEGIN
  -- Only a note whose issue was posted, and only once.
  IF (NOT EXISTS (SELECT 1 FROM FatLan WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL
                                         AND SEQFAT = :PF AND ESTLAN IS NULL)) THEN
    EXIT;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatLan SET ESTLAN = CURRENT_TIMESTAMP
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;
  SELECT ATUEST FROM FatPed
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
    INTO :atuest;
  IF (atuest = 'Sim') THEN
    FOR SELECT COALESCE(NULLIF(CODEIT, 0), CODEMP), CODCLP, CODGRU, CODSUB, CODPRO, SUM(QTPPE2)
          FROM FatPe2
         WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
           AND CODCLP <> 'S'
         GROUP BY 1, 2, 3, 4, 5
          INTO :codeit, :clp, :gru, :sub, :pro, :qtd DO
      EXECUTE PROCEDURE EST_POSTA (:codeit, :clp, :gru, :sub, :pro, :qtd);
  FOR SELECT ID_FINCRE FROM FinCre
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         AND ORICRE = 'FP' AND SITCRE IS DISTINCT FROM 'Cancelado'
        INTO :id DO
  BEGIN
    UPDATE FinCrp SET FLGDEL = '*', SLDCRP = 0, VLSCRP = 0 WHERE ID_FINCRE = :id;
    UPDATE FinCre SET SITCRE = 'Cancelado' WHERE ID_FINCRE = :id;
  END
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  WHEN ANY DO
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXCEPTION;
  END
END^

-- An issued note cancelled gives back what its issue posted. The reversal runs through a statement
-- text, compiled when a note is cancelled and not with every update of a note (its right is
-- granted below).
CREATE TRIGGER FATPED_CANCELAMENTO FOR FatPed ACTIVE AFTER UPDATE POSITION 30 AS
BEGIN
  IF (TRIM(NEW.SITFAT) = 'Cancelado' AND TRIM(OLD.SITFAT) = 'Faturado') THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_ESTORNA (?, ?, ?, ?, ?)')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT)
      WITH CALLER PRIVILEGES;
END^

SET TERM ; ^
COMMIT;

GRANT EXECUTE ON PROCEDURE FAT_ESTORNA TO TRIGGER FATPED_CANCELAMENTO;
