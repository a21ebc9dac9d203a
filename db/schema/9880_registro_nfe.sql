-- One NF-e number registry per company, model and series, whatever the family that issues the
-- note: the authority numbers an issuer's NF-e by model (55) and series (1), so a commercial
-- note, an other-type note, a return's entry note, an RMA packing list's note and a store note
-- never share a number. Each family keeps its own registry as before (FatNum for the commercial
-- notes and the returns' entry notes, NotaNumero for the others, 9850); every NF-e number they
-- register also takes its row here, whose key refuses the second note ("já utilizado", or "em
-- uso" while the first desk's work is not committed yet). A number given up (a note renumbered,
-- abandoned, moved to paper) leaves both.
--
-- The number proposals read this registry too (FAT_PROPOE_NUMERO below), so a desk refused a
-- number is offered the next one no note of any family holds.
--
-- Runs after 9850 (NotaNumero) and before 9900 (the rights); may be applied alone to an existing
-- database (db/migracao), whose notes it registers at once (a number two families already share
-- stops the script: the site settles it first).

CREATE TABLE NFeNumero (
    CODEMP     INTEGER NOT NULL,
    MODELO     VARCHAR(2) DEFAULT '55' NOT NULL,
    SERIE      INTEGER DEFAULT 1 NOT NULL,
    NRONFS     INTEGER NOT NULL,
    ORIGEM     VARCHAR(31) NOT NULL,      -- FATNUM (commercial notes, returns' entry notes) or the note's table
    IDNOTA     VARCHAR(200) NOT NULL,     -- the note's key in its own registry, as text
    CONSTRAINT PK_NFENUMERO PRIMARY KEY (CODEMP, MODELO, SERIE, NRONFS)
);

SET TERM ^ ;

CREATE PROCEDURE NFE_REGISTRA (CODEMP INTEGER, NRONFS INTEGER, ORIGEM VARCHAR(31), IDNOTA VARCHAR(200))
AS
BEGIN
  INSERT INTO NFeNumero (CODEMP, MODELO, SERIE, NRONFS, ORIGEM, IDNOTA)
  VALUES (:CODEMP, '55', 1, :NRONFS, :ORIGEM, :IDNOTA);
  -- The number proposed to this desk is taken now.
  DELETE FROM FatRes WHERE CODEMP = :CODEMP AND FAMNFS = 'NFE' AND NRONFS = :NRONFS;
  WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || :NRONFS || ' já utilizado em outra nota fiscal da empresa. Informe outro número.##';
  WHEN GDSCODE lock_conflict, GDSCODE deadlock, GDSCODE update_conflict DO
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || :NRONFS || ' em uso por outro usuário neste momento. Informe outro número.##';
END^

CREATE PROCEDURE NFE_LIBERA (CODEMP INTEGER, NRONFS INTEGER, ORIGEM VARCHAR(31), IDNOTA VARCHAR(200))
AS
BEGIN
  DELETE FROM NFeNumero
   WHERE CODEMP = :CODEMP AND MODELO = '55' AND SERIE = 1 AND NRONFS = :NRONFS
     AND ORIGEM = :ORIGEM AND IDNOTA = :IDNOTA;
END^

-- The commercial notes and the returns' entry notes (FatNum has no updates: 9800).
CREATE TRIGGER FATNUM_NFE FOR FatNum ACTIVE AFTER INSERT OR DELETE POSITION 10 AS
BEGIN
  IF (DELETING AND OLD.FAMNFS = 'NFE') THEN
    EXECUTE PROCEDURE NFE_LIBERA (OLD.CODEMP, OLD.NRONFS, 'FATNUM',
      OLD.DTERES || '|' || OLD.NUMRES || '|' || OLD.SEQLIB || '|' || OLD.SEQFAT);
  IF (INSERTING AND NEW.FAMNFS = 'NFE') THEN
    EXECUTE PROCEDURE NFE_REGISTRA (NEW.CODEMP, NEW.NRONFS, 'FATNUM',
      NEW.DTERES || '|' || NEW.NUMRES || '|' || NEW.SEQLIB || '|' || NEW.SEQFAT);
END^

-- The other families. A return's entry note is in FatNum already; a customer-issued note carries
-- the customer's number, never an NF-e of the company.
CREATE TRIGGER NOTANUMERO_NFE FOR NotaNumero ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  IF (NOT INSERTING AND OLD.FAMNFS = 'NFE' AND OLD.ORIGEM NOT IN ('FATDEV', 'FATDCL')) THEN
    EXECUTE PROCEDURE NFE_LIBERA (OLD.CODEMP, OLD.NRONFS, OLD.ORIGEM, OLD.IDNOTA);
  IF (NOT DELETING AND NEW.FAMNFS = 'NFE' AND NEW.ORIGEM NOT IN ('FATDEV', 'FATDCL')) THEN
    EXECUTE PROCEDURE NFE_REGISTRA (NEW.CODEMP, NEW.NRONFS, NEW.ORIGEM, NEW.IDNOTA);
END^

-- Whether an NF-e number of the company is free: no note of any family holds it.
CREATE FUNCTION NFE_NUMERO_LIVRE (CODEMP INTEGER, NRONFS INTEGER) RETURNS BOOLEAN
AS
BEGIN
  RETURN NOT EXISTS (SELECT 1 FROM NFeNumero n
                      WHERE n.CODEMP = :CODEMP AND n.MODELO = '55' AND n.SERIE = 1 AND n.NRONFS = :NRONFS);
END^

-- The number the issue step of any family offers a desk (0320 made it for the commercial notes):
-- its own proposal still free; else a number proposed to a desk that gave up more than a minute
-- ago and never registered (lowest first); else the first number after the company's counter that
-- no note holds (an NF-e: of any family) nor another desk was just offered. The proposal is kept
-- in a transaction of its own, at once, so other desks see it.
CREATE OR ALTER PROCEDURE FAT_PROPOE_NUMERO (PE INTEGER, FAMILIA VARCHAR(3)) RETURNS (NUMERO INTEGER)
AS
  DECLARE n INTEGER;
  DECLARE limite TIMESTAMP;
  DECLARE voltas INTEGER = 0;
  DECLARE feito BOOLEAN = FALSE;
BEGIN
  limite = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP);
  SELECT MIN(r.NRONFS) FROM FatRes r
   WHERE r.CODEMP = :PE AND r.FAMNFS = :FAMILIA AND r.CONEXAO = CURRENT_CONNECTION
     AND NOT EXISTS (SELECT 1 FROM FatNum m WHERE m.CODEMP = r.CODEMP AND m.FAMNFS = r.FAMNFS AND m.NRONFS = r.NRONFS)
     AND (r.FAMNFS <> 'NFE' OR NFE_NUMERO_LIVRE(r.CODEMP, r.NRONFS))
    INTO :NUMERO;
  IF (NUMERO IS NOT NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SELECT MIN(r.NRONFS) - 1 FROM FatRes r
   WHERE r.CODEMP = :PE AND r.FAMNFS = :FAMILIA AND r.QUANDO < :limite
     AND NOT EXISTS (SELECT 1 FROM FatNum m WHERE m.CODEMP = r.CODEMP AND m.FAMNFS = r.FAMNFS AND m.NRONFS = r.NRONFS)
     AND (r.FAMNFS <> 'NFE' OR NFE_NUMERO_LIVRE(r.CODEMP, r.NRONFS))
    INTO :n;
  IF (n IS NULL) THEN
    SELECT COALESCE(QTDNFS, 0) FROM GerEmp WHERE CODEMP = :PE INTO :n;
  n = COALESCE(n, 0);
  WHILE (NOT feito AND voltas < 500) DO
  BEGIN
    n = n + 1;
    voltas = voltas + 1;
    IF (NOT EXISTS (SELECT 1 FROM FatNum m WHERE m.CODEMP = :PE AND m.FAMNFS = :FAMILIA AND m.NRONFS = :n)
        AND (FAMILIA <> 'NFE' OR NFE_NUMERO_LIVRE(:PE, :n))
        AND NOT EXISTS (SELECT 1 FROM FatRes r WHERE r.CODEMP = :PE AND r.FAMNFS = :FAMILIA AND r.NRONFS = :n
                          AND r.QUANDO >= :limite AND r.CONEXAO IS DISTINCT FROM CURRENT_CONNECTION)) THEN
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
      BEGIN
        UPDATE FatRes SET CONEXAO = CURRENT_CONNECTION, QUANDO = CURRENT_TIMESTAMP
         WHERE CODEMP = :PE AND FAMNFS = :FAMILIA AND NRONFS = :n
           AND (QUANDO < :limite OR CONEXAO = CURRENT_CONNECTION);
        IF (ROW_COUNT = 0) THEN
          INSERT INTO FatRes (CODEMP, FAMNFS, NRONFS, CONEXAO, QUANDO)
          VALUES (:PE, :FAMILIA, :n, CURRENT_CONNECTION, CURRENT_TIMESTAMP);
      END
      feito = TRUE;
      WHEN ANY DO
        feito = FALSE; -- another desk was offered it at this very moment: the next one
    END
  END
  NUMERO = n;
  SUSPEND;
END^

-- An existing database: the NF-e numbers its families hold already.
EXECUTE BLOCK AS
  DECLARE e INTEGER;
  DECLARE n INTEGER;
  DECLARE o VARCHAR(31);
  DECLARE i VARCHAR(200);
BEGIN
  FOR SELECT CODEMP, NRONFS, DTERES || '|' || NUMRES || '|' || SEQLIB || '|' || SEQFAT FROM FatNum
       WHERE FAMNFS = 'NFE' INTO :e, :n, :i DO
    EXECUTE PROCEDURE NFE_REGISTRA (:e, :n, 'FATNUM', :i);
  FOR SELECT CODEMP, NRONFS, ORIGEM, IDNOTA FROM NotaNumero
       WHERE FAMNFS = 'NFE' AND ORIGEM NOT IN ('FATDEV', 'FATDCL') INTO :e, :n, :o, :i DO
    EXECUTE PROCEDURE NFE_REGISTRA (:e, :n, :o, :i);
END^

SET TERM ; ^
