-- Stock inquiry: the item's notes, the client's e-mail the photo goes to, and what the
-- inquiry's pop-ups list: sizes and colours of an item, stock per colour, open purchase
-- orders, order reservations and store-front orders.

ALTER TABLE EstPro ADD OBSPRO BLOB SUB_TYPE TEXT;      -- the item's characteristics (rich text)
ALTER TABLE FinCli ADD EM1CLI VARCHAR(70);             -- the client's first e-mail address
ALTER TABLE EstIte ADD QTDRMA NUMERIC(15,4) DEFAULT 0 NOT NULL; -- in RMA, as the item row keeps it

-- Order header columns the reservations pop-up shows.
ALTER TABLE PedRes ADD DTFRES DATE;                    -- expected invoicing date
ALTER TABLE PedRes ADD SITRES VARCHAR(40);             -- situation of the order

-- Items of an order that reserve stock: SLDRE2 is what is still reserved, FLGRES "Sim" marks
-- the lines that reserve.
CREATE TABLE PedRe2 (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQRE2     INTEGER NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    QTDRE2     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    SLDRE2     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    FLGRES     VARCHAR(3),
    CONSTRAINT PK_PEDRE2 PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQRE2)
);
CREATE INDEX IX_PEDRE2_ITEM ON PedRe2 (CODCLP, CODGRU, CODSUB, CODPRO);

-- Store-front orders (comandas); FLGRES "Sim": the order reserves its items.
CREATE TABLE LojPed (
    CODEMP     INTEGER NOT NULL,
    DTEPED     DATE NOT NULL,
    NUMPED     INTEGER NOT NULL,
    CODVEN     INTEGER DEFAULT 0,
    NOMCLI     VARCHAR(60),
    SITPED     VARCHAR(40),
    FLGRES     VARCHAR(3),
    CONSTRAINT PK_LOJPED PRIMARY KEY (CODEMP, DTEPED, NUMPED)
);
CREATE TABLE LojPe2 (
    CODEMP     INTEGER NOT NULL,
    DTEPED     DATE NOT NULL,
    NUMPED     INTEGER NOT NULL,
    SEQPE2     INTEGER NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    QTPPE2     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    CONSTRAINT PK_LOJPE2 PRIMARY KEY (CODEMP, DTEPED, NUMPED, SEQPE2)
);
CREATE INDEX IX_LOJPE2_ITEM ON LojPe2 (CODCLP, CODGRU, CODSUB, CODPRO);

-- Purchase orders: SITPED "Nao Concluido" while being typed; a line's SLDPE2 is what is still
-- to be received (QTPPE2 bought less QTRPE2 received).
CREATE TABLE CmpPed (
    CODEMP     INTEGER NOT NULL,
    DTEPED     DATE NOT NULL,
    NUMPED     INTEGER NOT NULL,
    HREPED     VARCHAR(8),
    DPEPED     DATE,                     -- delivery date
    CODFOR     INTEGER DEFAULT 0,
    SITPED     VARCHAR(20),
    CONSTRAINT PK_CMPPED PRIMARY KEY (CODEMP, DTEPED, NUMPED)
);
CREATE TABLE CmpPe2 (
    CODEMP     INTEGER NOT NULL,
    DTEPED     DATE NOT NULL,
    NUMPED     INTEGER NOT NULL,
    SEQPE2     INTEGER NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    QTPPE2     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    QTRPE2     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    SLDPE2     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    CONSTRAINT PK_CMPPE2 PRIMARY KEY (CODEMP, DTEPED, NUMPED, SEQPE2)
);
CREATE INDEX IX_CMPPE2_ITEM ON CmpPe2 (CODCLP, CODGRU, CODSUB, CODPRO);

-- Sizes of an item in a company, colours, and the stock of an item per colour. The stock per
-- colour has its own table: EstQte holds one row per company and item.
CREATE TABLE EstTam (
    CODEMP     INTEGER NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    CODTAM     VARCHAR(6) NOT NULL,
    CONSTRAINT PK_ESTTAM PRIMARY KEY (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, CODTAM)
);
CREATE TABLE EstCor (
    CODCOR     VARCHAR(4) NOT NULL,
    NOMCOR     VARCHAR(30),
    CONSTRAINT PK_ESTCOR PRIMARY KEY (CODCOR)
);
CREATE TABLE EstQtc (
    CODEMP     INTEGER NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    CODCOR     VARCHAR(4) NOT NULL,
    QTDQTE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    QTRQTE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    CONSTRAINT PK_ESTQTC PRIMARY KEY (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, CODCOR)
);
