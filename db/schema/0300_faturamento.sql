-- Orders, their releases and the commercial invoicings made from them: the tables. The rules
-- (taxes, totals, instalment summaries, sheets, numbering and postings) follow in 0310 and 0320.
-- Amounts are NUMERIC(15,2), quantities and unit prices NUMERIC(15,4), rates in percent
-- NUMERIC(9,4).

-- Columns that other areas may add as well: each is added only when missing, so the areas'
-- files can be merged in any order.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT 'ESTPRO' t, 'SAIICM' c, 'NUMERIC(9,4) DEFAULT 0' d FROM RDB$DATABASE  -- ICMS rate without a rule
        UNION ALL SELECT 'ESTPRO', 'SAIIPI', 'NUMERIC(9,4) DEFAULT 0' FROM RDB$DATABASE -- IPI rate without a rule
        UNION ALL SELECT 'ESTPRO', 'CLFSAI', 'VARCHAR(10)' FROM RDB$DATABASE            -- NCM without a rule
        UNION ALL SELECT 'ESTPRO', 'CODUNS', 'VARCHAR(3)' FROM RDB$DATABASE             -- sales unit
        UNION ALL SELECT 'ESTPRO', 'CODST1', 'VARCHAR(1)' FROM RDB$DATABASE             -- origin
        UNION ALL SELECT 'ESTPRO', 'CODST2', 'VARCHAR(3)' FROM RDB$DATABASE             -- ICMS situation
        UNION ALL SELECT 'ESTPRO', 'REFPRO', 'VARCHAR(30)' FROM RDB$DATABASE            -- reference
        UNION ALL SELECT 'ESTPRO', 'FLBPRO', 'VARCHAR(1) DEFAULT '' ''' FROM RDB$DATABASE -- blank: active
        UNION ALL SELECT 'ESTPRO', 'PSBPRO', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE -- gross weight of a unit
        UNION ALL SELECT 'ESTPRO', 'PSLPRO', 'NUMERIC(15,4) DEFAULT 0' FROM RDB$DATABASE -- net weight of a unit
      ) INTO :tabela, :coluna, :tipo DO
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                    WHERE RDB$RELATION_NAME = :tabela AND RDB$FIELD_NAME = :coluna)) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || tabela || ' ADD ' || coluna || ' ' || tipo;

  -- ICMS rates by destination state (the rate choice of the invoice editor reads it).
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GERICM')) THEN
    EXECUTE STATEMENT 'CREATE TABLE GerIcm (SIGUFE VARCHAR(2) NOT NULL, PERICM NUMERIC(9,4) NOT NULL, '
                   || 'CONSTRAINT PK_GERICM PRIMARY KEY (SIGUFE, PERICM))';
END^

-- The billing parameters the invoicing rules use. FatPar is created later in the schema
-- (0600); 0610 gives this procedure its body that reads it.
CREATE PROCEDURE FAT_PARAMETROS
RETURNS (PERPIS NUMERIC(9,4), PERCOF NUMERIC(9,4), PERISS NUMERIC(9,4), QTDLIN INTEGER)
AS
BEGIN
  PERPIS = 0; PERCOF = 0; PERISS = 0; QTDLIN = 0;
  SUSPEND;
END^
SET TERM ; ^

-- Sales orders (header).
CREATE TABLE PedRes (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    HRERES     VARCHAR(8),
    UFERES     VARCHAR(2),               -- destination state
    CODCLI     INTEGER NOT NULL,
    CODVEN     INTEGER DEFAULT 0,
    CODTRA     INTEGER DEFAULT 0,        -- carrier (0: none)
    CODPFA     VARCHAR(10),              -- billing profile (EstPfa)
    TIPPFA     VARCHAR(10),
    MODPFA     VARCHAR(20),
    FRTRES     VARCHAR(3) DEFAULT 'CIF', -- freight: "CIF" issuer pays, "FOB" receiver pays
    NOMENT     VARCHAR(70),              -- delivery: receiver when not the client
    CGECLI     VARCHAR(18),
    INECLI     VARCHAR(18),
    TENCLI     VARCHAR(10),
    ENDCLI     VARCHAR(70),
    NUMCLI     VARCHAR(10),
    REFCLI     VARCHAR(40),
    BAICLI     VARCHAR(20),
    CIDCLI     VARCHAR(20),
    UFECLI     VARCHAR(2),
    CEPCLI     VARCHAR(8),
    QTPRES     INTEGER DEFAULT 0,        -- number of instalments
    OBSRES     VARCHAR(240),
    CONSTRAINT PK_PEDRES PRIMARY KEY (CODEMP, DTERES, NUMRES)
);
CREATE INDEX IX_PEDRES_NUMRES ON PedRes (NUMRES);

-- Payment terms of an order.
CREATE TABLE PedRe3 (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    NRORE3     INTEGER NOT NULL,
    PRARE3     INTEGER DEFAULT 0,        -- term in days
    CONSTRAINT PK_PEDRE3 PRIMARY KEY (CODEMP, DTERES, NUMRES, NRORE3)
);

-- Releases of an order for invoicing. SITLIB: "Nao Concluido" (being released), "Concluido"
-- (ready), "Faturando" (an invoicing is open), "Faturado".
CREATE TABLE PedLib (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    DTELIB     DATE,
    HRELIB     VARCHAR(8),
    TOTLIB     NUMERIC(15,2) DEFAULT 0,  -- items
    TOTIPI     NUMERIC(15,2) DEFAULT 0,
    TOTICM     NUMERIC(15,2) DEFAULT 0,
    TOTGER     NUMERIC(15,2) DEFAULT 0,
    QTSLIB     INTEGER DEFAULT 0,        -- number of items
    CODCLI     INTEGER,
    PEDTIP     INTEGER DEFAULT 0,
    SITLIB     VARCHAR(45) DEFAULT 'Nao Concluido',
    CONSTRAINT PK_PEDLIB PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB),
    CONSTRAINT FK_PEDLIB_PEDRES FOREIGN KEY (CODEMP, DTERES, NUMRES) REFERENCES PedRes (CODEMP, DTERES, NUMRES)
);
CREATE INDEX IX_PEDLIB_SITLIB ON PedLib (SITLIB, NUMRES);

-- Released items.
CREATE TABLE PedLb2 (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQLB2     INTEGER NOT NULL,
    CODEIT     INTEGER,                  -- company whose stock serves the item (null: the order's)
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    CODTAM     VARCHAR(10) DEFAULT 'UN',
    CODCOR     VARCHAR(10) DEFAULT 'UN',
    DESLB2     VARCHAR(70),
    OBSLB2     VARCHAR(100),
    ULTQTS     NUMERIC(15,4) DEFAULT 0,  -- quantity released
    QTDLB2     NUMERIC(15,4) DEFAULT 0,  -- quantity returned
    VLULB2     NUMERIC(15,4) DEFAULT 0,  -- gross unit price
    DSCLB2     NUMERIC(9,4) DEFAULT 0,   -- discount, percent
    DSPLB2     NUMERIC(9,4) DEFAULT 0,   -- further discount, percent
    PACLB2     NUMERIC(9,4) DEFAULT 0,   -- addition, percent
    VLQLB2     NUMERIC(15,4) DEFAULT 0,  -- net unit price
    TOTLB2     NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_PEDLB2 PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2),
    CONSTRAINT FK_PEDLB2_PEDLIB FOREIGN KEY (CODEMP, DTERES, NUMRES, SEQLIB)
        REFERENCES PedLib (CODEMP, DTERES, NUMRES, SEQLIB) ON DELETE CASCADE
);

-- Invoicings of a release (header). SITFAT: "Nao Concluido", "Faturado", "Cancelado".
-- The totals, taxes, counters and summaries are kept by the database (0310, 0320).
CREATE TABLE FatPed (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    DTEFAT     DATE,
    HREFAT     VARCHAR(8),
    SITFAT     VARCHAR(20) DEFAULT 'Nao Concluido',
    CODUSU     INTEGER DEFAULT 0,
    CODCLI     INTEGER,
    CODVEN     INTEGER DEFAULT 0,
    CODTRA     INTEGER DEFAULT 0,
    CODPFA     VARCHAR(10),
    TIPPFA     VARCHAR(10),
    MODPFA     VARCHAR(20),
    ATUEST     VARCHAR(3) DEFAULT 'Nao', -- "Sim": issuing posts stock
    INTFIN     VARCHAR(3) DEFAULT 'Nao', -- "Sim": issuing posts receivable titles
    UFEFAT     VARCHAR(2),               -- destination state
    FLGSAI     VARCHAR(1),
    FLGENT     VARCHAR(1),
    DESNAT     VARCHAR(100),
    CODCF1     VARCHAR(15),
    CODCF2     VARCHAR(15),
    INSSUB     VARCHAR(18),
    NOMNFE     VARCHAR(70),              -- the recipient's name and CNPJ/CPF as the NF-e sends
    CGCCLI     VARCHAR(18) CHARACTER SET ASCII, -- them: the client's, taken at invoicing
    FRTFAT     VARCHAR(3),
    TIPFRT     VARCHAR(1),               -- "1" issuer, "2" receiver
    DTCTMO     DATE,
    VALTMO     NUMERIC(15,4) DEFAULT 0,
    DSCNOT     NUMERIC(9,4) DEFAULT 0,   -- discount on the whole note, percent
    DESREG     VARCHAR(60),              -- discount text printed on the note
    TOTFRT     NUMERIC(15,2) DEFAULT 0,  -- freight, insurance and other expenses: typed,
    TOTSEG     NUMERIC(15,2) DEFAULT 0,  -- spread over the items
    TOTDES     NUMERIC(15,2) DEFAULT 0,
    TOTOUTDESP NUMERIC(15,2) DEFAULT 0,  -- other accessory expenses as the NF-e road types them
    TOTFAT     NUMERIC(15,2) DEFAULT 0,  -- products
    TOTDSR     NUMERIC(15,2) DEFAULT 0,  -- discount
    BASIPI     NUMERIC(15,2) DEFAULT 0,
    TOTIPI     NUMERIC(15,2) DEFAULT 0,
    BASICM     NUMERIC(15,2) DEFAULT 0,
    TOTICM     NUMERIC(15,2) DEFAULT 0,
    BASSUB     NUMERIC(15,2) DEFAULT 0,
    TOTSUB     NUMERIC(15,2) DEFAULT 0,
    TOTPIS     NUMERIC(15,2) DEFAULT 0,
    TOTCOF     NUMERIC(15,2) DEFAULT 0,
    TOTSER     NUMERIC(15,2) DEFAULT 0,  -- services
    TOTISS     NUMERIC(15,2) DEFAULT 0,
    TOTGER     NUMERIC(15,2) DEFAULT 0,  -- the note
    TOTBRT     NUMERIC(15,4) DEFAULT 0,  -- weights and volumes worked out from the items
    TOTLIQ     NUMERIC(15,4) DEFAULT 0,
    TOTVOL     INTEGER DEFAULT 0,
    INFBRT     NUMERIC(15,4) DEFAULT 0,  -- weights and volumes typed for the note
    INFLIQ     NUMERIC(15,4) DEFAULT 0,
    ALTVOL     INTEGER DEFAULT 0,
    ESPFAT     VARCHAR(15),
    MARFAT     VARCHAR(15),
    NROFAT     VARCHAR(15),
    QTIFAT     INTEGER DEFAULT 0,        -- items (highest NROPE2)
    SEQITE     INTEGER DEFAULT 0,        -- highest SEQPE2
    NOMTRA     VARCHAR(70),
    CGCTRA     VARCHAR(18),
    INSTRA     VARCHAR(18),
    TENTRA     VARCHAR(10),
    ENDTRA     VARCHAR(40),
    NUMTRA     VARCHAR(10),
    BAITRA     VARCHAR(40),
    CIDTRA     VARCHAR(40),
    UFETRA     VARCHAR(40),
    CEPTRA     VARCHAR(8),
    PLCTRA     VARCHAR(7),
    UFEPLC     VARCHAR(2),
    NOMENT     VARCHAR(70),
    CGECLI     VARCHAR(18),
    INECLI     VARCHAR(18),
    TENCLI     VARCHAR(10),
    ENDCLI     VARCHAR(70),
    NUMCLI     VARCHAR(10),
    REFCLI     VARCHAR(40),
    BAICLI     VARCHAR(20),
    CIDCLI     VARCHAR(20),
    UFECLI     VARCHAR(2),
    CEPCLI     VARCHAR(8),
    TXFIPI     VARCHAR(250),             -- fiscal texts printed on the note
    TXFICM     VARCHAR(250),
    OBSFAT     VARCHAR(420),
    -- Observation lines (80 characters on paper, up to 2000 for the NF-e): in Windows-1252, one
    -- byte a character, so that eight long lines fit the engine's limit for a whole row.
    OB1FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    OB2FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    OB3FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    OB4FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    OB5FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    OB6FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    OB7FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    OB8FAT     VARCHAR(1000) CHARACTER SET WIN1252,
    LANNOT     NUMERIC(15,2) DEFAULT 0,  -- instalments entered (FatPe3)
    SLDNOT     NUMERIC(15,2) DEFAULT 0,  -- TOTGER - LANNOT
    QTPNOT     INTEGER DEFAULT 0,        -- instalment rows
    STPNOT     INTEGER DEFAULT 0,        -- highest SEQPE3
    TOTDUP     NUMERIC(15,2) DEFAULT 0,  -- amount to be covered by bank slips
    LANDUP     NUMERIC(15,2) DEFAULT 0,  -- bank slips entered (FatPe4)
    SLDDUP     NUMERIC(15,2) DEFAULT 0,  -- TOTDUP - LANDUP
    QTPDUP     INTEGER DEFAULT 0,
    STPDUP     INTEGER DEFAULT 0,
    NRONFS     INTEGER DEFAULT 0,        -- note number
    FLGNFS     VARCHAR(1),               -- "*": the note is being generated (sheets made)
    QTDNFS     INTEGER DEFAULT 0,        -- sheets of the paper note
    FLGIMP     VARCHAR(3),
    FLGATU     VARCHAR(1),
    DATA_IMPRESSAO TIMESTAMP,
    FLGNFE     VARCHAR(3) DEFAULT 'Nao', -- "Sim": electronic note (its own number family)
    ENVNFE     VARCHAR(3),
    CONSTRAINT PK_FATPED PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
);
CREATE INDEX IX_FATPED_SITFAT ON FatPed (SITFAT);
CREATE INDEX IX_FATPED_NRONFS ON FatPed (CODEMP, NRONFS);

-- Items of an invoicing. The database fills the CFOP, the tax codes and rates it is not given,
-- the shares of discount, freight, insurance and expenses, the bases and the taxes (0310).
CREATE TABLE FatPe2 (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    SEQPE2     INTEGER NOT NULL,
    NROPE2     INTEGER,                  -- line number 1..n
    CODEIT     INTEGER,                  -- company whose stock the item uses
    CODCLP     VARCHAR(1) NOT NULL,
    CODGRU     VARCHAR(3) NOT NULL,
    CODSUB     VARCHAR(4) NOT NULL,
    CODPRO     VARCHAR(5) NOT NULL,
    CODTAM     VARCHAR(10) DEFAULT 'UN',
    CODCOR     VARCHAR(10) DEFAULT 'UN',
    DESPE2     VARCHAR(70),
    OBSPE2     VARCHAR(100),
    REFPE2     VARCHAR(30),
    CODUND     VARCHAR(3),
    CODST1     VARCHAR(1),
    CODST2     VARCHAR(3),
    CODCFO     VARCHAR(5),
    CLSIPI     VARCHAR(10),
    CODTXF     VARCHAR(10),              -- fiscal text (EstTxf) of the item's IPI rule
    QTPPE2     NUMERIC(15,4) DEFAULT 0,
    VLUPE2     NUMERIC(15,4) DEFAULT 0,
    VLQPE2     NUMERIC(15,4) DEFAULT 0,
    IPIPE2     NUMERIC(9,4),             -- rates: null asks the rules
    ICMPE2     NUMERIC(9,4),
    TOTPE2     NUMERIC(15,2) DEFAULT 0,  -- quantity x net price
    DSRPE2     NUMERIC(9,4) DEFAULT 0,   -- discount rate of the note
    VDRPE2     NUMERIC(15,2) DEFAULT 0,  -- discount share
    VFRPE2     NUMERIC(15,2) DEFAULT 0,  -- freight share
    VSEPE2     NUMERIC(15,2) DEFAULT 0,  -- insurance share
    VDAPE2     NUMERIC(15,2) DEFAULT 0,  -- other expenses share
    TOTFRT     NUMERIC(15,2) DEFAULT 0,  -- the same three shares as the NF-e sends them (the NF-e
    TOTSEG     NUMERIC(15,2) DEFAULT 0,  -- data editor may correct them)
    TOTOUTDESP NUMERIC(15,2) DEFAULT 0,
    LIQPE2     NUMERIC(15,2) DEFAULT 0,  -- TOTPE2 - VDRPE2
    BASIPI     NUMERIC(15,2) DEFAULT 0,
    TOTIPI     NUMERIC(15,2) DEFAULT 0,
    BASICM     NUMERIC(15,2) DEFAULT 0,
    TOTICM     NUMERIC(15,2) DEFAULT 0,
    BASSUB     NUMERIC(15,2) DEFAULT 0,
    TOTSUB     NUMERIC(15,2) DEFAULT 0,
    TOTPIS     NUMERIC(15,2) DEFAULT 0,
    TOTCOF     NUMERIC(15,2) DEFAULT 0,
    TOTDSR     NUMERIC(15,2) DEFAULT 0,
    TOTGE2     NUMERIC(15,2) DEFAULT 0,  -- the item's share of the note
    TOTBRT     NUMERIC(15,4) DEFAULT 0,
    TOTLIQ     NUMERIC(15,4) DEFAULT 0,
    REGIPI     VARCHAR(10),              -- IPI rule (EstIpi) and its kind
    TIPIPI     VARCHAR(10),
    TRBIPI     VARCHAR(3),               -- "Sim": IPI charged
    REGICM     VARCHAR(10),              -- ICMS rule (EstIcm) and its kind
    TIPICM     VARCHAR(10),
    TRBICM     VARCHAR(3),               -- "Sim": ICMS charged
    REDICM     NUMERIC(15,2) DEFAULT 0,  -- the ICMS rule's base reduction, percent
    NRONFS     INTEGER DEFAULT 0,
    SEQNFS     INTEGER DEFAULT 0,        -- sheet that prints the item
    SEQCLF     INTEGER DEFAULT 0,        -- the item's line in its sheet's classification table
    FLASEQ     VARCHAR(1),
    FLGLIB     VARCHAR(1),
    FLGREQ     VARCHAR(3),
    FLGDUP     VARCHAR(3),
    CONSTRAINT PK_FATPE2 PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2),
    CONSTRAINT FK_FATPE2_FATPED FOREIGN KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
        REFERENCES FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT) ON DELETE CASCADE
);

-- Instalments and bank slips of an invoicing.
CREATE TABLE FatPe3 (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    SEQPE3     INTEGER NOT NULL,
    NROPE3     INTEGER,
    PRAPE3     INTEGER DEFAULT 0,
    DTVPE3     DATE,
    VLPPE3     NUMERIC(15,2) DEFAULT 0,
    CODBAN     INTEGER DEFAULT 888,
    FLGINT     VARCHAR(1),
    CONSTRAINT PK_FATPE3 PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3),
    CONSTRAINT FK_FATPE3_FATPED FOREIGN KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
        REFERENCES FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT) ON DELETE CASCADE
);

CREATE TABLE FatPe4 (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    SEQPE4     INTEGER NOT NULL,
    NROPE4     INTEGER,
    PRAPE4     INTEGER DEFAULT 0,
    DTVPE4     DATE,
    VLPPE4     NUMERIC(15,2) DEFAULT 0,
    CODBAN     INTEGER DEFAULT 888,
    FLGINT     VARCHAR(1),
    CONSTRAINT PK_FATPE4 PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE4),
    CONSTRAINT FK_FATPE4_FATPED FOREIGN KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
        REFERENCES FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT) ON DELETE CASCADE
);

-- Summary rows of a generated note: IPI classifications per sheet, ICMS by rate, services.
CREATE TABLE FatClf (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    SEQNFS     INTEGER NOT NULL,
    SEQCLF     INTEGER NOT NULL,
    CLSIPI     VARCHAR(10),
    CONSTRAINT PK_FATCLF PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQNFS, SEQCLF),
    CONSTRAINT FK_FATCLF_FATPED FOREIGN KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
        REFERENCES FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT) ON DELETE CASCADE
);

CREATE TABLE FatIcm (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    PERICM     NUMERIC(9,4) NOT NULL,
    BASICM     NUMERIC(15,2) DEFAULT 0,
    TOTICM     NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_FATICM PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PERICM),
    CONSTRAINT FK_FATICM_FATPED FOREIGN KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
        REFERENCES FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT) ON DELETE CASCADE
);

CREATE TABLE FatSer (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    SEQSER     INTEGER NOT NULL,
    CODGRU     VARCHAR(3),
    CODSUB     VARCHAR(4),
    CODPRO     VARCHAR(5),
    DESSER     VARCHAR(70),
    CODUND     VARCHAR(3),
    QTPSER     NUMERIC(15,4) DEFAULT 0,
    VLUSER     NUMERIC(15,4) DEFAULT 0,
    TOTSER     NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_FATSER PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQSER),
    CONSTRAINT FK_FATSER_FATPED FOREIGN KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
        REFERENCES FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT) ON DELETE CASCADE
);

-- Note numbers in use, one row per company, family ("NF" paper, "NFE" electronic) and number.
-- Its key is what keeps two notes from taking one number, even from two desks at once.
CREATE TABLE FatNum (
    CODEMP     INTEGER NOT NULL,
    FAMNFS     VARCHAR(3) NOT NULL,
    NRONFS     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    CONSTRAINT PK_FATNUM PRIMARY KEY (CODEMP, FAMNFS, NRONFS)
);

-- Receivable titles posted by an issued invoicing (one per note) and their instalments.
CREATE GENERATOR GEN_FINCRE;
CREATE TABLE FinCre (
    ID_FINCRE  INTEGER NOT NULL,
    CODEMP     INTEGER NOT NULL,
    CODCLI     INTEGER,
    CODVEN     INTEGER,
    NRONFS     INTEGER,
    DTEEMI     DATE,
    VALCRE     NUMERIC(15,2) DEFAULT 0,
    SITCRE     VARCHAR(20) DEFAULT 'Aberto',
    ORICRE     VARCHAR(2) DEFAULT 'FP',  -- origin: "FP" commercial invoice
    DTERES     DATE,
    NUMRES     INTEGER,
    SEQLIB     INTEGER,
    SEQFAT     INTEGER,
    CONSTRAINT PK_FINCRE PRIMARY KEY (ID_FINCRE),
    CONSTRAINT UK_FINCRE_ORIGEM UNIQUE (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
);
CREATE INDEX IX_FINCRE_CODCLI ON FinCre (CODCLI);

CREATE TABLE FinCrp (
    ID_FINCRE  INTEGER NOT NULL,
    SEQCRP     INTEGER NOT NULL,
    NUMCRP     VARCHAR(12),              -- "001234/002": note number / instalment
    DTVCRP     DATE,
    VLPCRP     NUMERIC(15,2) DEFAULT 0,
    SLDCRP     NUMERIC(15,2) DEFAULT 0,  -- still to be received
    CODBAN     INTEGER,
    DTPCRP     DATE,                     -- paid on
    CONSTRAINT PK_FINCRP PRIMARY KEY (ID_FINCRE, SEQCRP),
    CONSTRAINT FK_FINCRP_FINCRE FOREIGN KEY (ID_FINCRE) REFERENCES FinCre (ID_FINCRE) ON DELETE CASCADE
);
CREATE INDEX IX_FINCRP_DTVCRP ON FinCrp (DTVCRP);
