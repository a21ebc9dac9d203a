-- The dispatch manifest ("Minuta de Despacho") of a sent note: its volume lines (count, unit,
-- content, gross and net weight) and the manifest's observation on the note itself.
--
-- A line belongs to one note of one family: TIPDES "FP" (an invoicing, FatPed), "FG" (an
-- other-type note, FatGer) or "CN" (an RMA note, CmpNfs) is part of the key, so notes of two
-- families with the same company, date and number never share lines. The database numbers the
-- lines from the manifest's own rows: SEQDES (the key) and NRODES (the print order) are the
-- highest of the note's lines plus one when the insert brings none; the notes' own counters are
-- not used. DTERES, NUMRES, SEQLIB and SEQFAT record where the note came from.

CREATE TABLE FatDes (
    CODEMP     INTEGER NOT NULL,
    TIPDES     VARCHAR(2) NOT NULL,
    DTEFAT     DATE NOT NULL,
    NRONFS     INTEGER NOT NULL,
    SEQDES     INTEGER NOT NULL,
    NRODES     INTEGER,
    QTDVOL     INTEGER DEFAULT 0,
    CODUND     VARCHAR(6),
    NOMCON     VARCHAR(40),
    PESDES     NUMERIC(15,4) DEFAULT 0,
    PESLIQDES  NUMERIC(15,4) DEFAULT 0,
    DTERES     DATE,
    NUMRES     INTEGER,
    SEQLIB     INTEGER,
    SEQFAT     INTEGER,
    CONSTRAINT PK_FATDES PRIMARY KEY (CODEMP, TIPDES, DTEFAT, NRONFS, SEQDES),
    CONSTRAINT CK_FATDES_TIPDES CHECK (TIPDES IN ('FP', 'FG', 'CN')),
    CONSTRAINT CK_FATDES_QTDVOL CHECK (QTDVOL IS NULL OR QTDVOL >= 0),
    CONSTRAINT CK_FATDES_PESOS CHECK (COALESCE(PESDES, 0) >= 0 AND COALESCE(PESLIQDES, 0) >= 0)
);

-- The manifest's observation on each family's note row.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
BEGIN
  FOR SELECT t FROM (
        SELECT CAST('FATPED' AS VARCHAR(31)) t FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS' FROM RDB$DATABASE) INTO :tabela DO
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                    WHERE RDB$RELATION_NAME = :tabela AND TRIM(RDB$FIELD_NAME) = 'OBSDES')) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || tabela || ' ADD OBSDES VARCHAR(150)';
END^

CREATE TRIGGER FATDES_NUMERO FOR FatDes ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (COALESCE(NEW.SEQDES, 0) <= 0) THEN
    SELECT COALESCE(MAX(d.SEQDES), 0) + 1 FROM FatDes d
     WHERE d.CODEMP = NEW.CODEMP AND d.TIPDES = NEW.TIPDES AND d.DTEFAT = NEW.DTEFAT AND d.NRONFS = NEW.NRONFS
      INTO NEW.SEQDES;
  IF (COALESCE(NEW.NRODES, 0) <= 0) THEN
    SELECT COALESCE(MAX(d.NRODES), 0) + 1 FROM FatDes d
     WHERE d.CODEMP = NEW.CODEMP AND d.TIPDES = NEW.TIPDES AND d.DTEFAT = NEW.DTEFAT AND d.NRONFS = NEW.NRONFS
      INTO NEW.NRODES;
END^
SET TERM ; ^
COMMIT;
