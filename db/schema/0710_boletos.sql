-- Bank slips (boletos) of the receivable instalments.
--
-- An instalment (FinCrp) gains the collection account it is charged through (CODAGB, CODCNB of
-- its bank CODBAN), the sequence its slip's number is built from (SEQBOL), and what the last
-- issue wrote: the bank's number of the slip (NOSNUM), the barcode (BARBOL), the typeable line
-- (DIGBOL) and FLGBOL "Sim". The collection account (FinCnb) gains the agreement at the bank
-- (NROCON, NROCTR), the instructions printed on the slip (protest days QTDPRO, daily interest
-- rate VALJUR, fine rate PERMULTA, messages MENSG1-3, instruction codes IN1CNB/IN2CNB) and, for
-- Sicredi, the post and beneficiary code at the cooperative (POSSIC, BENSIC). CobTco names the
-- portfolio (carteira) of an account; the one with FLGBOL "Sim" is the one slips are issued in.
--
-- FatBol is the work table of one opening of the slip issue: its rows carry the opening's key
-- SEQARQ. The database fills each row's account, portfolio and agreement when it is inserted,
-- and, when the issue marks a row issued (FLGEMI "Sim"), writes its codes back into the
-- instalment; the client never writes the receivables.

ALTER TABLE FinCrp ADD CODAGB VARCHAR(10);
ALTER TABLE FinCrp ADD CODCNB VARCHAR(15);
ALTER TABLE FinCrp ADD SEQBOL INTEGER;
ALTER TABLE FinCrp ADD NOSNUM VARCHAR(20);
ALTER TABLE FinCrp ADD BARBOL VARCHAR(45);
ALTER TABLE FinCrp ADD DIGBOL VARCHAR(60);
ALTER TABLE FinCrp ADD DTVBOL DATE;
ALTER TABLE FinCrp ADD VLPBOL NUMERIC(15,2);
ALTER TABLE FinCrp ADD FLGBOL VARCHAR(3) DEFAULT 'Nao';

ALTER TABLE FinCnb ADD NROCON VARCHAR(20);
ALTER TABLE FinCnb ADD NROCTR INTEGER;
ALTER TABLE FinCnb ADD QTDPRO INTEGER DEFAULT 0;
ALTER TABLE FinCnb ADD VALJUR NUMERIC(9,4) DEFAULT 0;
ALTER TABLE FinCnb ADD PERMULTA NUMERIC(9,4) DEFAULT 0;
ALTER TABLE FinCnb ADD MENSG1 VARCHAR(100);
ALTER TABLE FinCnb ADD MENSG2 VARCHAR(100);
ALTER TABLE FinCnb ADD MENSG3 VARCHAR(100);
ALTER TABLE FinCnb ADD IN1CNB VARCHAR(4);
ALTER TABLE FinCnb ADD IN2CNB VARCHAR(4);
ALTER TABLE FinCnb ADD POSSIC VARCHAR(2);
ALTER TABLE FinCnb ADD BENSIC VARCHAR(5);

CREATE TABLE CobTco (
    CODBAN     INTEGER NOT NULL,
    CODAGB     VARCHAR(10) NOT NULL,
    CODCNB     VARCHAR(15) NOT NULL,
    CODTCO     VARCHAR(4) NOT NULL,
    NOMTCO     VARCHAR(60),
    FLGBOL     VARCHAR(3) DEFAULT 'Nao',
    CONSTRAINT PK_COBTCO PRIMARY KEY (CODBAN, CODAGB, CODCNB, CODTCO)
);

CREATE TABLE FatBol (
    SEQARQ     CHAR(22) NOT NULL,
    CODEMP     INTEGER NOT NULL,
    DTECRE     DATE NOT NULL,
    NUMCRE     INTEGER NOT NULL,
    NUMCRP     INTEGER NOT NULL,         -- FinCrp.SEQCRP
    QTPCRE     INTEGER,
    CODCLI     INTEGER,
    CODBAN     INTEGER,
    DTVCRP     DATE,
    VLPCRP     NUMERIC(15,2),
    NOSNUM     VARCHAR(20),
    CODBAR     VARCHAR(45),
    LINDIG     VARCHAR(60),
    SEQBOL     INTEGER,
    DTVBOL     DATE,
    VLPBOL     NUMERIC(15,2),
    PERMULTA   NUMERIC(9,4),
    CODTCO     VARCHAR(4),
    CODAGB     VARCHAR(15),
    CODCNB     VARCHAR(14),
    NROCON     VARCHAR(20),
    NROCTR     INTEGER,
    POSSIC     VARCHAR(2),
    BENSIC     VARCHAR(5),
    FLGENC     VARCHAR(3) DEFAULT 'Nao',
    FLGIMP     VARCHAR(3) DEFAULT 'Sim',
    FLGEMI     VARCHAR(3) DEFAULT 'Nao',
    FLGALT     VARCHAR(3) DEFAULT 'Nao',
    CONSTRAINT PK_FATBOL PRIMARY KEY (SEQARQ, CODEMP, DTECRE, NUMCRE, NUMCRP)
);

SET TERM ^ ;

-- A new work row takes its instalment's collection account, the account's portfolio for slips
-- and its agreement. FLGENC "Sim" (shown, counted and issued) when the account is found.
CREATE TRIGGER FATBOL_CONTA FOR FatBol ACTIVE BEFORE INSERT POSITION 10 AS
  DECLARE agb VARCHAR(10);
  DECLARE cnb VARCHAR(15);
BEGIN
  SELECT FIRST 1 CODAGB, CODCNB FROM FinCrp
   WHERE CODEMP = NEW.CODEMP AND DTECRE = NEW.DTECRE AND NUMCRE = NEW.NUMCRE AND SEQCRP = NEW.NUMCRP
    INTO :agb, :cnb;
  NEW.CODAGB = agb;
  NEW.CODCNB = cnb;
  NEW.CODTCO = (SELECT FIRST 1 CODTCO FROM CobTco
                 WHERE CODBAN = NEW.CODBAN AND CODAGB = :agb AND CODCNB = :cnb AND FLGBOL = 'Sim'
                 ORDER BY CODTCO);
  SELECT NROCON, NROCTR, POSSIC, BENSIC, 'Sim' FROM FinCnb
   WHERE CODBAN = NEW.CODBAN AND CODAGB = :agb AND CODCNB = :cnb
    INTO NEW.NROCON, NEW.NROCTR, NEW.POSSIC, NEW.BENSIC, NEW.FLGENC;
  NEW.FLGENC = COALESCE(NEW.FLGENC, 'Nao');
  NEW.FLGIMP = COALESCE(NEW.FLGIMP, 'Sim');
  NEW.FLGEMI = 'Nao';
  NEW.FLGALT = 'Nao';
END^

-- A row the issue marks issued writes its codes back into the instalment.
CREATE TRIGGER FATBOL_EMITIDO FOR FatBol ACTIVE AFTER UPDATE POSITION 10 AS
BEGIN
  IF (NEW.FLGEMI = 'Sim' AND (OLD.FLGEMI IS DISTINCT FROM 'Sim' OR NEW.CODBAR IS DISTINCT FROM OLD.CODBAR
                             OR NEW.NOSNUM IS DISTINCT FROM OLD.NOSNUM)) THEN
    UPDATE FinCrp SET NOSNUM = NEW.NOSNUM, BARBOL = NEW.CODBAR, DIGBOL = NEW.LINDIG, DTVBOL = NEW.DTVCRP,
                      VLPBOL = NEW.VLPCRP, FLGBOL = 'Sim'
     WHERE CODEMP = NEW.CODEMP AND DTECRE = NEW.DTECRE AND NUMCRE = NEW.NUMCRE AND SEQCRP = NEW.NUMCRP;
END^

SET TERM ; ^
