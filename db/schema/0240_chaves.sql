-- Tables and columns the keyed searches read besides the registers of the lookups: the
-- profiles used by orders, the ICMS fiscal texts, goods and client types, the CFOP codes and
-- the store-front consumers' own code and CPF/CNPJ.

-- Billing profiles of the sellers' orders (the keyed search of profiles can keep to these).
CREATE TABLE PedPve (
    CODPFA     VARCHAR(10) NOT NULL,
    TIPPFA     VARCHAR(10) NOT NULL,
    CODVEN     INTEGER DEFAULT 0 NOT NULL,
    CONSTRAINT PK_PEDPVE PRIMARY KEY (CODPFA, TIPPFA, CODVEN)
);

-- Legal texts that notes print for an IPI or ICMS treatment.
CREATE TABLE EstTxf (
    CODTXF     VARCHAR(10) NOT NULL,
    TIPTXF     VARCHAR(10),               -- "Icms", "Ipi"
    DSRTXF     VARCHAR(60),               -- short description
    DSCTXF     VARCHAR(500),              -- the text
    CONSTRAINT PK_ESTTXF PRIMARY KEY (CODTXF)
);
CREATE INDEX IX_ESTTXF_DSRTXF ON EstTxf (DSRTXF);

-- Goods types and client types.
CREATE TABLE EstTme (
    CODTME     VARCHAR(5) NOT NULL,
    NOMTME     VARCHAR(60),
    CONSTRAINT PK_ESTTME PRIMARY KEY (CODTME)
);
CREATE INDEX IX_ESTTME_NOMTME ON EstTme (NOMTME);

CREATE TABLE FinTCl (
    CODTCL     VARCHAR(5) NOT NULL,
    NOMTCL     VARCHAR(60),
    CONSTRAINT PK_FINTCL PRIMARY KEY (CODTCL)
);
CREATE INDEX IX_FINTCL_NOMTCL ON FinTCl (NOMTCL);

-- The fiscal operation codes (CFOP) with their names.
CREATE TABLE CFOP (
    CODCFO     VARCHAR(5) NOT NULL,
    NOMCFO     VARCHAR(120),
    CONSTRAINT PK_CFOP PRIMARY KEY (CODCFO)
);
CREATE INDEX IX_CFOP_NOMCFO ON CFOP (NOMCFO);

-- Store-front consumers: their own code and the CPF/CNPJ as the store keeps it.
ALTER TABLE LojCon ADD CODCON INTEGER;
ALTER TABLE LojCon ADD CGCCPF VARCHAR(18);

-- ICMS rules: 1 (or null) marks a rule in use, as for the IPI and substitution rules.
ALTER TABLE EstIcm ADD FLGATIVO SMALLINT;
