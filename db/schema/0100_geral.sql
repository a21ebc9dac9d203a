-- General tables: parameters, companies, users and groups, and the tax-code lists of the
-- NF-e editors. Later areas add their own columns with ALTER TABLE.

-- General parameters: one row.
CREATE TABLE GerPar (
    ID_GERPAR  INTEGER DEFAULT 1 NOT NULL,
    TMPLOG     INTEGER DEFAULT 0,        -- idle minutes before the lock screen
    FLGDEL     VARCHAR(3),               -- "*" restricts the client's companies
    SEQIMP     INTEGER DEFAULT 0,        -- in restricted mode, the only company (0 = branches)
    CONSTRAINT PK_GERPAR PRIMARY KEY (ID_GERPAR)
);

-- Companies of the group.
CREATE TABLE GerEmp (
    CODEMP     INTEGER NOT NULL,
    APEEMP     VARCHAR(20),              -- short name
    NOMEMP     VARCHAR(60),
    CGCEMP     VARCHAR(18),              -- CNPJ, digits or formatted
    INSEMP     VARCHAR(20),              -- state registration
    TENEMP     VARCHAR(10),              -- kind of street ("Rua", "Av.")
    ENDEMP     VARCHAR(60),
    NUMEMP     VARCHAR(10),
    BAIEMP     VARCHAR(40),
    CIDEMP     VARCHAR(40),
    SIGUFE     VARCHAR(2),
    CEPEMP     VARCHAR(8),               -- eight digits
    PRTEMP     VARCHAR(4),               -- phone prefix
    FONEMP     VARCHAR(20),
    PRFEMP     VARCHAR(4),               -- fax prefix
    FAXEMP     VARCHAR(20),
    WEBEMP     VARCHAR(60),
    EMAEMP     VARCHAR(70),
    ID_FINPAI  INTEGER DEFAULT 0,        -- country
    CODFIL     INTEGER DEFAULT 0,        -- head company of a branch (above 0 = branch)
    LANEST     VARCHAR(3),               -- "Sim": the branch posts stock to CODFIL
    EXIEST     VARCHAR(3),               -- "Sim": listed in the stock inquiry
    FLGNFE     VARCHAR(3),               -- "Sim": issues NF-e, otherwise paper notes
    TIPEMP     VARCHAR(30),              -- tax regime ("Simples Nacional", ...)
    QTDNFS     INTEGER DEFAULT 0,        -- last paper note number
    CONSTRAINT PK_GEREMP PRIMARY KEY (CODEMP)
);

-- User groups; group 1 has every right.
CREATE TABLE GerGUs (
    CODGUS     INTEGER NOT NULL,
    NOMGUS     VARCHAR(40),
    CONSTRAINT PK_GERGUS PRIMARY KEY (CODGUS)
);

-- Sellers, their representatives and the attendants a user may act as.
CREATE TABLE FinVen (
    CODVEN     INTEGER NOT NULL,
    APEVEN     VARCHAR(20),
    NOMVEN     VARCHAR(60),
    CODCLP     VARCHAR(1),               -- item class the seller works with
    CONSTRAINT PK_FINVEN PRIMARY KEY (CODVEN)
);

CREATE TABLE FinRep (
    CODVEN     INTEGER NOT NULL,
    CODREP     INTEGER NOT NULL,
    APEREP     VARCHAR(20),
    CONSTRAINT PK_FINREP PRIMARY KEY (CODVEN, CODREP)
);

CREATE TABLE FinAtd (
    CODATD     INTEGER NOT NULL,
    APEATD     VARCHAR(20),
    CONSTRAINT PK_FINATD PRIMARY KEY (CODATD)
);

-- Users. LOGUSU is the login name in upper case; SENUSU the password hash.
CREATE TABLE GerUsu (
    CODUSU     INTEGER NOT NULL,
    LOGUSU     VARCHAR(15) NOT NULL,
    NOMUSU     VARCHAR(40),
    SENUSU     VARCHAR(20),
    SE2USU     VARCHAR(20),              -- second copy of the hash
    CODEMP     INTEGER DEFAULT 0,        -- the user's company (0 = none)
    CODGUS     INTEGER DEFAULT 0,
    CODSUP     INTEGER DEFAULT 0,
    FLGGER     VARCHAR(3),               -- "Sim" = manager
    EXINOT     VARCHAR(3),
    EMAUSU     VARCHAR(70),
    PRTUSU     VARCHAR(4),
    FONUSU     VARCHAR(20),
    PRFUSU     VARCHAR(4),
    FAXUSU     VARCHAR(20),
    CODVEN     INTEGER DEFAULT 0,
    CODREP     INTEGER DEFAULT 0,
    CODATD     INTEGER DEFAULT 0,
    CONSTRAINT PK_GERUSU PRIMARY KEY (CODUSU),
    CONSTRAINT UK_GERUSU_LOGUSU UNIQUE (LOGUSU)
);

-- Tax situation codes shown by the NF-e editors.
CREATE TABLE EstCof (                    -- COFINS
    SIGNFE     VARCHAR(2) NOT NULL,
    NOMCOF     VARCHAR(250),
    CONSTRAINT PK_ESTCOF PRIMARY KEY (SIGNFE)
);

CREATE TABLE EstPis (                    -- PIS
    SIGNFE     VARCHAR(2) NOT NULL,
    NOMPIS     VARCHAR(250),
    CONSTRAINT PK_ESTPIS PRIMARY KEY (SIGNFE)
);

CREATE TABLE EstSip (                    -- IPI
    SIGNFE     VARCHAR(2) NOT NULL,
    NOMSIP     VARCHAR(200),
    TIPSIP     VARCHAR(7),               -- "Entrada" or "Saida"
    CONSTRAINT PK_ESTSIP PRIMARY KEY (SIGNFE)
);

CREATE TABLE EstSt2 (                    -- ICMS: CST below 100, CSOSN from 100 up
    CODST2     VARCHAR(3) NOT NULL,
    NOMST2     VARCHAR(90),
    CONSTRAINT PK_ESTST2 PRIMARY KEY (CODST2)
);

-- Units of measure.
CREATE TABLE EstUnd (
    CODUND     VARCHAR(6) NOT NULL,
    NOMUND     VARCHAR(40),
    CONSTRAINT PK_ESTUND PRIMARY KEY (CODUND)
);

-- Items and clients: the key and the tax codes by which a tax rule still in use is found.
CREATE TABLE EstPro (
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    DSCPRO     VARCHAR(70),
    CODSTS     VARCHAR(10),              -- tax substitution rule, outgoing
    CODSTE     VARCHAR(10),              -- tax substitution rule, incoming
    IPISAI     VARCHAR(10),
    IPIENT     VARCHAR(10),
    ICMSAI     VARCHAR(10),
    ICMENT     VARCHAR(10),
    CONSTRAINT PK_ESTPRO PRIMARY KEY (CODCLP, CODGRU, CODSUB, CODPRO)
);

-- The client's name and nickname are searched by what a person types, whatever its case and
-- accents ("merc" finds "Mercearia", "sao" finds "SÃO"): their collation ignores both, so the
-- lists' order, their indexes and STARTING WITH agree.
CREATE TABLE FinCli (
    CODCLI     INTEGER NOT NULL,
    NOMCLI     VARCHAR(60) COLLATE UNICODE_CI_AI,
    APECLI     VARCHAR(20) COLLATE UNICODE_CI_AI,
    CODPFA     VARCHAR(10),              -- billing profile
    CONSTRAINT PK_FINCLI PRIMARY KEY (CODCLI)
);
