-- What the daily billing report reads of a receivable, and its work rows.
--
-- A receivable (FinCre) reaches the order release it was raised by through one of two links:
-- the billing link (EMPFAT, DTEFAT, RESFAT, LIBFAT: company, order date, order number and
-- release of the invoicing that posted it) and the budget link (EMPORC, DTEORC, RESORC,
-- LIBORC). A receivable an invoicing posts (CODEMP, DTERES, NUMRES, SEQLIB) takes its billing
-- link from them when it is written without one, as RESFAT already does.
--
-- Each search of the report copies the receivables of its releases into FatR10 under the form's
-- work key (22 characters, GeraSeqArq), reads them and deletes them again. IDCRE keeps the
-- receivable's own id, so a receivable both links lead to is copied once. The rows are the
-- connection's own (a temporary table kept until the connection ends).

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(40);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT CAST('FINCRE' AS VARCHAR(31)) t, CAST('EMPFAT' AS VARCHAR(31)) c, CAST('INTEGER' AS VARCHAR(40)) d
          FROM RDB$DATABASE
        UNION ALL SELECT 'FINCRE', 'DTEFAT', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FINCRE', 'LIBFAT', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FINCRE', 'EMPORC', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FINCRE', 'DTEORC', 'DATE' FROM RDB$DATABASE
        UNION ALL SELECT 'FINCRE', 'RESORC', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FINCRE', 'LIBORC', 'INTEGER' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    EXECUTE PROCEDURE GER_COLUNA(:tabela, :coluna, :tipo);
END^
SET TERM ; ^
COMMIT;

SET TERM ^ ;
CREATE TRIGGER FINCRE_VINCULO_FATURA FOR FinCre ACTIVE BEFORE INSERT POSITION 20 AS
BEGIN
  IF (NEW.EMPFAT IS NULL AND NEW.DTEFAT IS NULL AND NEW.LIBFAT IS NULL AND NEW.DTERES IS NOT NULL) THEN
  BEGIN
    NEW.EMPFAT = NEW.CODEMP;
    NEW.DTEFAT = NEW.DTERES;
    NEW.LIBFAT = NEW.SEQLIB;
  END
END^
SET TERM ; ^
COMMIT;

UPDATE FinCre SET EMPFAT = CODEMP, DTEFAT = DTERES, LIBFAT = SEQLIB
 WHERE EMPFAT IS NULL AND DTEFAT IS NULL AND LIBFAT IS NULL AND DTERES IS NOT NULL;
COMMIT;

CREATE INDEX IX_FINCRE_VINCULO_FATURA ON FinCre (EMPFAT, DTEFAT, RESFAT, LIBFAT);
CREATE INDEX IX_FINCRE_VINCULO_ORCAMENTO ON FinCre (EMPORC, DTEORC, RESORC, LIBORC);

CREATE GLOBAL TEMPORARY TABLE FatR10 (
    SEQARQ     VARCHAR(22) NOT NULL,
    IDCRE      INTEGER,
    CODEMP     INTEGER,
    DTERES     DATE,
    NUMRES     INTEGER,
    SEQLIB     INTEGER,
    NRONFS     INTEGER,
    NUMCRE     BIGINT,
    DTEFAT     DATE,
    CODCLI     INTEGER,
    APECLI     VARCHAR(20),
    CODVEN     INTEGER,
    APEVEN     VARCHAR(20),
    TOTGER     NUMERIC(15,2)
) ON COMMIT PRESERVE ROWS;
CREATE INDEX IX_FATR10_CHAVE ON FatR10 (SEQARQ, IDCRE);
COMMIT;
