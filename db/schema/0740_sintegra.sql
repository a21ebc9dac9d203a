-- The Sintegra file: the contact the company names for the file's address record (record 11).
ALTER TABLE GerEmp ADD CONTATO VARCHAR(40);

-- The Sintegra window's preview. Each opening of the window registers its key (SEQARQ, made by
-- GeraSeqArq: the moment of the opening, the user and a random part) in FatSinAbe with the
-- attachment that made it. FatSin holds what a selection collected from the note tables, one
-- row per note, CFOP and ICMS rate; FatGsi the same rows condensed, which the grid shows.
-- FATSIN_LIMPA removes the rows of openings that ended (their key unregistered, or their
-- attachment gone), never those of an opening still alive on another desk.
CREATE TABLE FatSinAbe (
    SEQARQ     VARCHAR(22) NOT NULL,
    CODUSU     INTEGER,
    CONEXAO    BIGINT,
    USUBCO     VARCHAR(63),
    DTEABE     TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    CONSTRAINT PK_FATSINABE PRIMARY KEY (SEQARQ)
);

CREATE TABLE FatSin (
    SEQARQ     VARCHAR(22) NOT NULL,
    TIPOPE     VARCHAR(30),
    FLGCAN     VARCHAR(3),
    SERNOT     VARCHAR(3),
    TRBICM     VARCHAR(10),
    TIPNOT     VARCHAR(10),
    DTEFAT     DATE,
    UFEFAT     VARCHAR(2),
    CODCFO     VARCHAR(15),
    CODDES     INTEGER,
    NOMDES     VARCHAR(70),
    CGCDES     VARCHAR(18),
    INSDES     VARCHAR(18),
    NRONFS     INTEGER,
    MODNOT     VARCHAR(2),
    PERICM     NUMERIC(9,2),
    TOTNOT     NUMERIC(15,2),
    TOTISE     NUMERIC(15,2),
    BASICM     NUMERIC(15,2),
    TOTICM     NUMERIC(15,2)
);
CREATE INDEX IX_FATSIN_SEQARQ ON FatSin (SEQARQ);

CREATE SEQUENCE GEN_FATGSI;
CREATE TABLE FatGsi (
    ID_FATGSI  INTEGER NOT NULL,
    SEQARQ     VARCHAR(22) NOT NULL,
    NRONFS     INTEGER,
    SERNOT     VARCHAR(3),
    TRBICM     VARCHAR(10),
    TIPNOT     VARCHAR(10),
    CODCFO     VARCHAR(15),
    DTEFAT     DATE,
    UFEFAT     VARCHAR(2),
    CODDES     INTEGER,
    NOMDES     VARCHAR(70),
    CGCDES     VARCHAR(18),
    INSDES     VARCHAR(18),
    FLGCAN     VARCHAR(3),
    TIPOPE     VARCHAR(30),
    MODNOT     VARCHAR(2),
    PERICM     NUMERIC(9,2),
    TOTNOT     NUMERIC(15,2),
    TOTISE     NUMERIC(15,2),
    BASICM     NUMERIC(15,2),
    TOTICM     NUMERIC(15,2),
    TOTOUT     NUMERIC(15,2) DEFAULT 0,
    TOTIPI     NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_FATGSI PRIMARY KEY (ID_FATGSI)
);
CREATE INDEX IX_FATGSI_SEQARQ ON FatGsi (SEQARQ, DTEFAT, NRONFS);

SET TERM ^ ;

CREATE TRIGGER FATGSI_ID FOR FatGsi BEFORE INSERT AS
BEGIN
  IF (NEW.ID_FATGSI IS NULL) THEN
    NEW.ID_FATGSI = NEXT VALUE FOR GEN_FATGSI;
END^

CREATE PROCEDURE FATSIN_LIMPA AS
BEGIN
  DELETE FROM FatSinAbe a
   WHERE a.USUBCO = CURRENT_USER AND a.CONEXAO IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM MON$ATTACHMENTS m WHERE m.MON$ATTACHMENT_ID = a.CONEXAO);
  DELETE FROM FatSin s WHERE NOT EXISTS (SELECT 1 FROM FatSinAbe a WHERE a.SEQARQ = s.SEQARQ);
  DELETE FROM FatGsi g WHERE NOT EXISTS (SELECT 1 FROM FatSinAbe a WHERE a.SEQARQ = g.SEQARQ);
END^

SET TERM ; ^
