-- Access rights per user group and transaction, and the billing parameters.

-- Transactions of each module: menu items (their names) and guarded buttons.
CREATE TABLE GerTra (
    CodTra  VARCHAR(30) NOT NULL,
    TipTra  VARCHAR(3)  NOT NULL,   -- module ("FAT")
    NomTra  VARCHAR(100),
    MenTra  VARCHAR(30),
    AceDef  VARCHAR(21),
    SeqTra  INTEGER,                -- display order
    OutTra  VARCHAR(30),
    TipOut  VARCHAR(3),             -- area tag of the description ("FAT", "CFG", ...)
    CONSTRAINT PK_GERTRA PRIMARY KEY (CodTra, TipTra)
);

-- Kind of right of one group on one transaction: "0-Negado" .. "8-Livre".
-- No foreign key to GerTra: a row may name a code the module does not list.
CREATE TABLE GerAce (
    CodGUs  INTEGER     NOT NULL,
    CodTra  VARCHAR(30) NOT NULL,
    TipTra  VARCHAR(3)  NOT NULL,
    TipAce  VARCHAR(21),
    FlgTrg  VARCHAR(1),
    CONSTRAINT PK_GERACE PRIMARY KEY (CodGUs, CodTra, TipTra)
);

-- Currencies.
CREATE TABLE FinTmo (
    CODTMO  INTEGER NOT NULL,
    NOMTMO  VARCHAR(40),
    CONSTRAINT PK_FINTMO PRIMARY KEY (CODTMO)
);

-- Billing parameters: one row, ID_FATPAR 1.
CREATE TABLE FatPar (
    ID_FATPAR            INTEGER DEFAULT 1 NOT NULL,
    FLGCOT               VARCHAR(3),
    CODTMO               INTEGER,
    TIPTMO               VARCHAR(9),
    DULCOT               DATE,
    VALCOT               DOUBLE PRECISION,
    PERPIS               DOUBLE PRECISION,
    PERCOF               DOUBLE PRECISION,
    QTDLIN               INTEGER,
    QTDNOT               INTEGER,
    CODUSU               INTEGER,
    CONPLC               VARCHAR(20),
    SUBPLC               VARCHAR(20),
    LANFAT               VARCHAR(3),
    IMPCLF               VARCHAR(3),
    LEROBS               VARCHAR(3),
    IMPREF               VARCHAR(3),
    CONSPEDXNOTA         SMALLINT,
    CALC_PIS_ZF          VARCHAR(3),
    CALC_COF_ZF          VARCHAR(3),
    FLG_PLAN_IMPORT      VARCHAR(1),
    FLGDIFAL             VARCHAR(1),
    FLG_DEL_TITULOS      VARCHAR(1),
    EMAIL_CONTABILIDADE  VARCHAR(70),
    ALIQ_CRED_SN         DOUBLE PRECISION,
    SUPRIMIR_ZEROS       SMALLINT,
    QTDROM               INTEGER,
    NFE2                 VARCHAR(3),
    PATHDANFE            VARCHAR(250),
    PATHCANCELAMENTO     VARCHAR(250),
    PATHNFE              VARCHAR(250),
    PATHXML              VARCHAR(250),
    PATHSCHEMAS          VARCHAR(250),
    PATHLOGO             VARCHAR(250),
    AMBIENTE             VARCHAR(1),
    CERTNSERIE           VARCHAR(60),
    CERTSENHA            VARCHAR(60),
    ALTERA_FATURADO      VARCHAR(3),
    N_ALT_FAT            VARCHAR(3),
    CFOP_CONS_SUB        VARCHAR(10),
    ENVIO_SERVICO        VARCHAR(1),
    VAL_DESCONTO         DOUBLE PRECISION,
    ORIG_DIFAL           VARCHAR(10),
    FLG_MINUTA_RESUMIDA  VARCHAR(1),
    CUSTOM_COD_DESC      VARCHAR(10),   -- "1": Ctrl+R gives an other-type NF-e item its own code and texts
    CONSTRAINT PK_FATPAR PRIMARY KEY (ID_FATPAR)
);
