-- Stock: the item columns the item lookups and the stock inquiry read, an item's row per
-- company (prices, costs), its stock per company, its barcodes, the subgroups production
-- leaves out, and the reserved quantity of an item in a company (RESERVAS).

-- Item data shown by the item lookups and the stock inquiry.
ALTER TABLE EstPro ADD FLBPRO VARCHAR(1) DEFAULT ' ';  -- a single blank: listed by the item searches
ALTER TABLE EstPro ADD REFPRO VARCHAR(30);             -- internal reference
ALTER TABLE EstPro ADD NUMPRO VARCHAR(30);             -- manufacturer's part number
ALTER TABLE EstPro ADD CODANT VARCHAR(20);             -- old code
ALTER TABLE EstPro ADD SIMPRO VARCHAR(20);             -- similarity code (items that replace each other)
ALTER TABLE EstPro ADD CBAPRO VARCHAR(20);             -- the item's own barcode
ALTER TABLE EstPro ADD CODST1 VARCHAR(1);              -- product origin (EstSt1)
ALTER TABLE EstPro ADD CODST2 VARCHAR(3);              -- tax situation
ALTER TABLE EstPro ADD CODUNS VARCHAR(6);              -- unit of sale (EstUnd)
ALTER TABLE EstPro ADD CODUNE VARCHAR(6);              -- unit of purchase
ALTER TABLE EstPro ADD QTSPRO NUMERIC(15,4) DEFAULT 1; -- units of sale per unit
ALTER TABLE EstPro ADD QTEPRO NUMERIC(15,4) DEFAULT 1; -- units of purchase per unit
ALTER TABLE EstPro ADD CLFSAI VARCHAR(10);             -- fiscal classification, outgoing
ALTER TABLE EstPro ADD CLFENT VARCHAR(10);             -- fiscal classification, incoming
ALTER TABLE EstPro ADD CODNCM VARCHAR(10);             -- NCM, shown instead of CLFSAI when filled
ALTER TABLE EstPro ADD SAIIPI NUMERIC(9,2) DEFAULT 0;  -- IPI rate, outgoing
ALTER TABLE EstPro ADD ENTIPI NUMERIC(9,2) DEFAULT 0;
ALTER TABLE EstPro ADD SAIICM NUMERIC(9,2) DEFAULT 0;  -- ICMS rate, outgoing
ALTER TABLE EstPro ADD ENTICM NUMERIC(9,2) DEFAULT 0;
ALTER TABLE EstPro ADD QTDEMB NUMERIC(15,4) DEFAULT 0; -- units per package
ALTER TABLE EstPro ADD QTDVOL NUMERIC(15,4) DEFAULT 0; -- volumes
ALTER TABLE EstPro ADD FLGPRO VARCHAR(3);              -- "Sim": on promotion
ALTER TABLE EstPro ADD LOCPRO VARCHAR(20);             -- place in the warehouse
ALTER TABLE EstPro ADD WEBPRO VARCHAR(100);            -- manufacturer's web site
ALTER TABLE EstPro ADD IMGPRO BLOB SUB_TYPE 0;         -- photo, JPEG
ALTER TABLE EstPro ADD IDEPRO VARCHAR(20);             -- integration id

-- The item searches read the start of these columns (STARTING WITH, or LIKE with a fixed start).
CREATE INDEX IX_ESTPRO_DSCPRO ON EstPro (DSCPRO);
CREATE INDEX IX_ESTPRO_REFPRO ON EstPro (REFPRO);
CREATE INDEX IX_ESTPRO_NUMPRO ON EstPro (NUMPRO);
CREATE INDEX IX_ESTPRO_CODANT ON EstPro (CODANT);
CREATE INDEX IX_ESTPRO_CODPRO ON EstPro (CODPRO);
CREATE INDEX IX_ESTPRO_CBAPRO ON EstPro (CBAPRO);

-- An item's row per company: stock figures of the row itself, prices, discounts, costs.
CREATE TABLE EstIte (
    CODEMP     INTEGER NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    QTDITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- stock as the item row keeps it
    QTRITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- reserved, as the item row keeps it
    QTMITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- minimum
    QMAITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- maximum
    QTAITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- acquired, not yet received
    VB1ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- price of table 1 .. 5
    VB2ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    VB3ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    VB4ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    VB5ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    VP1ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- promotional price of table 1 .. 5
    VP2ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    VP3ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    VP4ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    VP5ITE     NUMERIC(15,4) DEFAULT 0 NOT NULL,
    DS1ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,  -- discount of price 1 .. 5, percent
    DS2ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    DS3ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    DS4ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    DS5ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    DP1ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,  -- discount of promotional price 1 .. 5, percent
    DP2ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    DP3ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    DP4ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    DP5ITE     NUMERIC(9,2) DEFAULT 0 NOT NULL,
    VCRITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- reference price
    VPFITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- cost of the last purchase
    VMEITE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- weighted average cost
    QTDCMP     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- quantity of the last purchase
    DULCMP     DATE,                             -- date of the last purchase
    CONSTRAINT PK_ESTITE PRIMARY KEY (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO)
);
CREATE INDEX IX_ESTITE_ITEM ON EstIte (CODCLP, CODGRU, CODSUB, CODPRO);

-- Stock per company and item; stock postings move QTDQTE, reservations QTRQTE.
CREATE TABLE EstQte (
    CODEMP     INTEGER NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    QTDQTE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- current stock
    QTRQTE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- reserved by open reservations
    QTMQTE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- minimum
    QTAQTE     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- acquired, not yet received
    QTDRMA     NUMERIC(15,4) DEFAULT 0 NOT NULL, -- in RMA
    CONSTRAINT PK_ESTQTE PRIMARY KEY (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO)
);
CREATE INDEX IX_ESTQTE_ITEM ON EstQte (CODCLP, CODGRU, CODSUB, CODPRO);

-- Barcodes of an item; FLGINT "Sim" marks the ones handed to integrations.
CREATE TABLE EstBar (
    CODBAR     VARCHAR(20) NOT NULL,
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    NROBAR     INTEGER DEFAULT 1 NOT NULL,      -- order among the item's barcodes
    FLGINT     VARCHAR(3),
    CONSTRAINT PK_ESTBAR PRIMARY KEY (CODBAR)
);
CREATE INDEX IX_ESTBAR_ITEM ON EstBar (CODCLP, CODGRU, CODSUB, CODPRO, NROBAR);

-- Subgroups that production leaves out of the subgroup search.
CREATE TABLE PcpTm2 (
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CONSTRAINT PK_PCPTM2 PRIMARY KEY (CODGRU, CODSUB)
);

SET TERM ^ ;
-- The quantity reserved of an item in a company: EstQte.QTRQTE; one row always, 0 when the
-- item has no stock row there.
CREATE PROCEDURE RESERVAS (CODEMP INTEGER, CODCLP VARCHAR(1), CODGRU VARCHAR(3), CODSUB VARCHAR(4),
                           CODPRO VARCHAR(5))
RETURNS (QTD_RESERVADA NUMERIC(15,4))
AS
BEGIN
  QTD_RESERVADA = 0;
  SELECT QTRQTE FROM EstQte
   WHERE CODEMP = :CODEMP AND CODCLP = :CODCLP AND CODGRU = :CODGRU AND CODSUB = :CODSUB AND CODPRO = :CODPRO
    INTO :QTD_RESERVADA;
  QTD_RESERVADA = COALESCE(QTD_RESERVADA, 0);
  SUSPEND;
END^
SET TERM ; ^
GRANT SELECT ON EstQte TO PROCEDURE RESERVAS;
