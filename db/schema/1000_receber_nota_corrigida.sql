-- The receivable of a note corrected after the issue.
--
-- An NF-e not sent yet may still be corrected by the NF-e data editor: a new total of a
-- commercial note (FatPed.TOTGER) goes, when the person agrees, to its last instalment (FatPe3);
-- a new total of an other-type note (FatGer.TOTGE1, written with its twin TOTGER) stays on the
-- note. The issue posted the receivable from those values: one receivable instalment (FinCrp) per
-- instalment of the note, in their order, or one for the whole note when it had none (FAT_LANCA,
-- GER_LANCA). While that receivable is still as posted (title open, nothing received, no interest
-- or discount, no slip issued, not returned nor cancelled, and still of the value the note had),
-- it takes the new value, its balance with it, and the title's value moves by the same
-- difference. A receivable something already happened to is not rewritten: the change is refused,
-- so the note never says one value and its receivable another. A note with no receivable (not
-- posted to the receivables) changes nothing here.
--
-- Which receivable follows what:
--  * a commercial instalment changed: the receivable instalment of its place (FATPE3_RECEBER);
--  * the total of a commercial note with no instalments: its single receivable instalment
--    (FATPED_RECEBER_TOTAL); a note with instalments is left to its instalments' trigger;
--  * the total of an other-type note with no instalments: its single receivable instalment, as
--    the note's postings (FatGerLan) name it (FATGER_RECEBER_TOTAL). An other-type note with
--    instalments keeps them as issued (the editor does not touch them), and so does its
--    receivable.
-- The FatPed and FatGer triggers are compiled at a connection's first write to those tables:
-- they only look at the column and the note's state, and reach the work through a statement text
-- (compiled when it first runs, as FATPED_DEPOIS reaches FAT_LANCA); its rights are granted below.
--
-- The procedures run only inside the database's own work (9900 keeps them from the role): called
-- by hand they would rewrite a receivable the role may only read.

SET TERM ^ ;

-- Instalment SEQ of receivable title ID from ANTIGO to NOVO, or the change refused. PARCELA names
-- the note's instalment in the message; NULL: the note's total moved (a note with no instalments).
CREATE OR ALTER PROCEDURE FIN_RECEBER_CORRIGE (ID INTEGER, SEQ INTEGER, ANTIGO NUMERIC(15,2), NOVO NUMERIC(15,2),
                                                PARCELA INTEGER)
AS
  DECLARE sitcre VARCHAR(20);
  DECLARE diferenca NUMERIC(15,2);
BEGIN
  IF (ID IS NULL OR NOVO IS NOT DISTINCT FROM ANTIGO) THEN
    EXIT;
  -- Of the new value already (a total the database's own work put back where it was, seen by the
  -- write that moved it): nothing disagrees.
  IF (EXISTS (SELECT 1 FROM FinCrp WHERE ID_FINCRE = :ID AND SEQCRP = :SEQ AND VLPCRP = :NOVO)) THEN
    EXIT;
  -- The whole note's one instalment: a title in several (a note whose instalments went after the
  -- issue) cannot follow one total.
  IF (PARCELA IS NULL AND (SELECT COUNT(*) FROM FinCrp WHERE ID_FINCRE = :ID) > 1) THEN
    EXCEPTION E_MENSAGEM '##O título desta nota fiscal tem mais de uma parcela no contas a receber: o total da nota não pode mais ser alterado.##';
  -- A title of nothing is no title: the total of a note that posted one does not go to zero.
  IF (PARCELA IS NULL AND COALESCE(NOVO, 0) <= 0) THEN
    EXCEPTION E_MENSAGEM '##O total da nota fiscal não pode ficar zerado ou negativo: a nota já lançou seu título no contas a receber.##';
  SELECT TRIM(SITCRE) FROM FinCre WHERE ID_FINCRE = :ID INTO :sitcre;
  IF (sitcre IS NOT DISTINCT FROM 'Aberto') THEN
    UPDATE FinCrp SET VLPCRP = :NOVO, SLDCRP = :NOVO, VLSCRP = :NOVO
     WHERE ID_FINCRE = :ID AND SEQCRP = :SEQ
       AND VLPCRP = :ANTIGO AND SLDCRP = :ANTIGO AND COALESCE(VLSCRP, SLDCRP) = :ANTIGO
       AND COALESCE(VPPCRP, 0) = 0 AND COALESCE(VJPCRP, 0) = 0 AND COALESCE(VDSCRP, 0) = 0
       AND DULCRP IS NULL AND DTPCRP IS NULL
       AND COALESCE(FLPCRP, ' ') <> '*' AND COALESCE(FLGDEL, ' ') <> '*' AND COALESCE(FLGDEV, ' ') <> '*'
       AND COALESCE(FLGBOL, 'Nao') <> 'Sim' AND COALESCE(TRIM(NOSNUM), '') = '';
  IF (sitcre IS DISTINCT FROM 'Aberto' OR ROW_COUNT = 0) THEN
  BEGIN
    IF (PARCELA IS NULL) THEN
      EXCEPTION E_MENSAGEM '##O título desta nota fiscal já tem movimento no contas a receber'
        || ' (recebimento, boleto, devolução ou cancelamento): o total da nota não pode mais ser alterado.##';
    EXCEPTION E_MENSAGEM '##A parcela ' || PARCELA || ' desta nota fiscal já tem movimento no contas a receber'
      || ' (recebimento, boleto, devolução ou cancelamento): seu valor não pode mais ser alterado.##';
  END
  diferenca = COALESCE(NOVO, 0) - COALESCE(ANTIGO, 0);
  UPDATE FinCre SET VALCRE = COALESCE(VALCRE, 0) + :diferenca, TOTCRE = COALESCE(TOTCRE, 0) + :diferenca
   WHERE ID_FINCRE = :ID;
END^

-- A commercial note's total moved from ANTIGO: with no instalments, its one receivable instalment
-- follows the total the note has now (the write's own recalculation may have moved it again).
CREATE OR ALTER PROCEDURE FAT_RECEBER_TOTAL (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER,
                                             ANTIGO NUMERIC(15,2))
AS
  DECLARE id INTEGER;
  DECLARE atual NUMERIC(15,2);
BEGIN
  IF (EXISTS (SELECT 1 FROM FatPe3 WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL
                                    AND SEQFAT = :PF)) THEN
    EXIT;
  SELECT ID_FINCRE FROM FinCre
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF AND ORICRE = 'FP'
    INTO :id;
  IF (id IS NULL) THEN
    EXIT;
  SELECT COALESCE(TOTGER, 0) FROM FatPed
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
    INTO :atual;
  EXECUTE PROCEDURE FIN_RECEBER_CORRIGE (:id, 1, COALESCE(:ANTIGO, 0), :atual, NULL);
END^

-- An other-type note's total moved from ANTIGO: with no instalments, its one receivable instalment
-- follows the total the note has now, and the note's record of that posting with it.
CREATE OR ALTER PROCEDURE GER_RECEBER_TOTAL (PE INTEGER, PD DATE, PN INTEGER, ANTIGO NUMERIC(15,2))
AS
  DECLARE id INTEGER;
  DECLARE seqcrp INTEGER;
  DECLARE seqlan INTEGER;
  DECLARE atual NUMERIC(15,2);
BEGIN
  IF (EXISTS (SELECT 1 FROM FatGe3 WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN)) THEN
    EXIT;
  SELECT FIRST 1 ID_FINCRE, SEQCRP, SEQLAN FROM FatGerLan
   WHERE ID_FATGER = :PN AND CODEMP = :PE AND DTEGER = :PD AND TIPLAN = 'RECEBER' AND ESTLAN IS NULL
   ORDER BY SEQLAN
    INTO :id, :seqcrp, :seqlan;
  IF (id IS NULL) THEN
    EXIT;
  SELECT COALESCE(TOTGE1, 0) FROM FatGer WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN INTO :atual;
  EXECUTE PROCEDURE FIN_RECEBER_CORRIGE (:id, :seqcrp, COALESCE(:ANTIGO, 0), :atual, NULL);
  UPDATE FatGerLan SET VALLAN = :atual WHERE ID_FATGER = :PN AND SEQLAN = :seqlan AND VALLAN IS DISTINCT FROM :atual;
END^

CREATE OR ALTER TRIGGER FATPE3_RECEBER FOR FatPe3 ACTIVE AFTER UPDATE POSITION 10 AS
  DECLARE id INTEGER;
  DECLARE seq INTEGER;
BEGIN
  IF (NEW.VLPPE3 IS NOT DISTINCT FROM OLD.VLPPE3) THEN
    EXIT;
  SELECT ID_FINCRE FROM FinCre
   WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
     AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT AND ORICRE = 'FP'
    INTO :id;
  IF (id IS NULL) THEN
    EXIT;
  -- Its place among the note's instalments, as the issue numbered the receivable's.
  SELECT COUNT(*) FROM FatPe3
   WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
     AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT
     AND (COALESCE(NROPE3, 0) < COALESCE(NEW.NROPE3, 0)
          OR (COALESCE(NROPE3, 0) = COALESCE(NEW.NROPE3, 0) AND SEQPE3 <= NEW.SEQPE3))
    INTO :seq;
  EXECUTE PROCEDURE FIN_RECEBER_CORRIGE (:id, :seq, OLD.VLPPE3, NEW.VLPPE3, COALESCE(NEW.NROPE3, :seq));
END^

CREATE OR ALTER TRIGGER FATPED_RECEBER_TOTAL FOR FatPed ACTIVE AFTER UPDATE POSITION 11 AS
BEGIN
  IF (NEW.TOTGER IS NOT DISTINCT FROM OLD.TOTGER OR OLD.SITFAT IS DISTINCT FROM 'Faturado') THEN
    EXIT;
  EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_RECEBER_TOTAL (?, ?, ?, ?, ?, ?)')
    (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT, OLD.TOTGER)
    WITH CALLER PRIVILEGES;
END^

CREATE OR ALTER TRIGGER FATGER_RECEBER_TOTAL FOR FatGer ACTIVE AFTER UPDATE POSITION 11 AS
BEGIN
  IF (NEW.TOTGE1 IS NOT DISTINCT FROM OLD.TOTGE1 OR OLD.SITGER IS DISTINCT FROM 'Faturado') THEN
    EXIT;
  EXECUTE STATEMENT ('EXECUTE PROCEDURE GER_RECEBER_TOTAL (?, ?, ?, ?)')
    (NEW.CODEMP, NEW.DTEGER, NEW.NUMGER, OLD.TOTGE1)
    WITH CALLER PRIVILEGES;
END^

SET TERM ; ^

GRANT EXECUTE ON PROCEDURE FAT_RECEBER_TOTAL TO TRIGGER FATPED_RECEBER_TOTAL;
GRANT EXECUTE ON PROCEDURE GER_RECEBER_TOTAL TO TRIGGER FATGER_RECEBER_TOTAL;
COMMIT;
