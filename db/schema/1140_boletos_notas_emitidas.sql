-- The bank slips of the instalments a note's issue posts.
--
-- The instalments step of a note names only the bank each instalment is charged through (FatPe3,
-- FatGe3 CODBAN); the issue posts them into FinCrp with that bank (FAT_LANCA, GER_LANCA). The slip
-- issue reads the instalment's collection account (CODAGB, CODCNB) and the sequence its slip's
-- number is built from (SEQBOL): an instalment posted with a bank and no account takes here the
-- bank's collection account that issues slips (a bank's account, FLGINT "Nao", with a portfolio
-- for slips, CobTco FLGBOL "Sim"; the first by agency and account when the bank has several) and
-- the account's next sequence, counted in FinCnb.ULTBOL (the last sequence given; when unset,
-- the highest one the account's instalments carry). A bank without such an account leaves the
-- instalment as it was: no slip is offered for it. An instalment that names its account keeps it.
--
-- The title a note's issue posts is the note's document: its number (NUMCRE, printed on the slip
-- as the note's, and what the slip selection's note numbers filter) is the note's number, not the
-- title's id. The titles of a commercial note's issue are the ones FAT_LANCA posts after marking
-- the invoicing's postings (FatLan), those of an other-type note the ones of origin "FG"
-- (GER_LANCA). A title written with its own number keeps it; any other takes the id
-- (FINCRE_DOCUMENTO, 0340).

EXECUTE PROCEDURE GER_COLUNA('FINCNB', 'ULTBOL', 'INTEGER');
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER FINCRE_NUMERO_NOTA FOR FinCre ACTIVE BEFORE INSERT POSITION 5 AS
BEGIN
  IF (NEW.NUMCRE IS NOT NULL OR COALESCE(NEW.NRONFS, 0) < 1) THEN
    EXIT;
  IF (NEW.ORICRE = 'FG'
      OR (NEW.ORICRE = 'FP'
          AND EXISTS (SELECT 1 FROM FatLan l
                       WHERE l.CODEMP = NEW.CODEMP AND l.DTERES = NEW.DTERES AND l.NUMRES = NEW.NUMRES
                         AND l.SEQLIB = NEW.SEQLIB AND l.SEQFAT = NEW.SEQFAT))) THEN
    NEW.NUMCRE = NEW.NRONFS;
END^

CREATE OR ALTER TRIGGER FINCRP_CONTA_BOLETO FOR FinCrp ACTIVE BEFORE INSERT POSITION 20 AS
  DECLARE agb VARCHAR(10);
  DECLARE cnb VARCHAR(15);
  DECLARE seq INTEGER;
BEGIN
  IF (NEW.CODBAN IS NULL OR NEW.CODAGB IS NOT NULL OR NEW.CODCNB IS NOT NULL) THEN
    EXIT;
  SELECT FIRST 1 c.CODAGB, c.CODCNB FROM FinCnb c
   WHERE c.CODBAN = NEW.CODBAN AND COALESCE(c.FLGINT, 'Nao') = 'Nao'
     AND EXISTS (SELECT 1 FROM CobTco t
                  WHERE t.CODBAN = c.CODBAN AND t.CODAGB = c.CODAGB AND t.CODCNB = c.CODCNB AND t.FLGBOL = 'Sim')
   ORDER BY c.CODAGB, c.CODCNB
    INTO :agb, :cnb;
  IF (agb IS NULL) THEN
    EXIT;
  NEW.CODAGB = agb;
  NEW.CODCNB = cnb;
  IF (NEW.SEQBOL IS NULL) THEN
  BEGIN
    UPDATE FinCnb c
       SET c.ULTBOL = COALESCE(c.ULTBOL, (SELECT MAX(p.SEQBOL) FROM FinCrp p
                                          WHERE p.CODBAN = c.CODBAN AND p.CODAGB = c.CODAGB AND p.CODCNB = c.CODCNB),
                               0) + 1
     WHERE c.CODBAN = NEW.CODBAN AND c.CODAGB = :agb AND c.CODCNB = :cnb
    RETURNING c.ULTBOL INTO :seq;
    NEW.SEQBOL = seq;
  END
END^

SET TERM ; ^
COMMIT;
