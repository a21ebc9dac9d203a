-- The receivable of an instalment corrected after the issue.
--
-- An NF-e not sent yet may still be corrected by the NF-e data editor, whose save puts the
-- difference of a new note total on the last instalment (FatPe3). The issue posted one receivable
-- instalment (FinCrp) per FatPe3 row, in their order (FAT_LANCA): while that receivable is still
-- as posted (title open, nothing received, no interest or discount, no slip issued, not returned
-- nor cancelled, and still of the value the instalment had), it takes the instalment's new value,
-- its balance with it, and the title's value moves by the same difference. A receivable something
-- already happened to is not rewritten: the instalment's change is refused, so the note never
-- says one value and its receivable another. A note with no receivable (not posted to the
-- receivables) changes nothing here.

SET TERM ^ ;

CREATE TRIGGER FATPE3_RECEBER FOR FatPe3 ACTIVE AFTER UPDATE POSITION 10 AS
  DECLARE id INTEGER;
  DECLARE sitcre VARCHAR(20);
  DECLARE seq INTEGER;
  DECLARE diferenca NUMERIC(15,2);
BEGIN
  IF (NEW.VLPPE3 IS NOT DISTINCT FROM OLD.VLPPE3) THEN
    EXIT;
  SELECT ID_FINCRE, TRIM(SITCRE) FROM FinCre
   WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
     AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT AND ORICRE = 'FP'
    INTO :id, :sitcre;
  IF (id IS NULL) THEN
    EXIT;
  -- Its place among the note's instalments, as the issue numbered the receivable's.
  SELECT COUNT(*) FROM FatPe3
   WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES
     AND SEQLIB = NEW.SEQLIB AND SEQFAT = NEW.SEQFAT
     AND (COALESCE(NROPE3, 0) < COALESCE(NEW.NROPE3, 0)
          OR (COALESCE(NROPE3, 0) = COALESCE(NEW.NROPE3, 0) AND SEQPE3 <= NEW.SEQPE3))
    INTO :seq;
  IF (sitcre IS NOT DISTINCT FROM 'Aberto') THEN
    UPDATE FinCrp SET VLPCRP = NEW.VLPPE3, SLDCRP = NEW.VLPPE3, VLSCRP = NEW.VLPPE3
     WHERE ID_FINCRE = :id AND SEQCRP = :seq
       AND VLPCRP = OLD.VLPPE3 AND SLDCRP = OLD.VLPPE3 AND COALESCE(VLSCRP, SLDCRP) = OLD.VLPPE3
       AND COALESCE(VPPCRP, 0) = 0 AND COALESCE(VJPCRP, 0) = 0 AND COALESCE(VDSCRP, 0) = 0
       AND DULCRP IS NULL AND DTPCRP IS NULL
       AND COALESCE(FLPCRP, ' ') <> '*' AND COALESCE(FLGDEL, ' ') <> '*' AND COALESCE(FLGDEV, ' ') <> '*'
       AND COALESCE(FLGBOL, 'Nao') <> 'Sim' AND COALESCE(TRIM(NOSNUM), '') = '';
  IF (sitcre IS DISTINCT FROM 'Aberto' OR ROW_COUNT = 0) THEN
    EXCEPTION E_MENSAGEM '##A parcela ' || COALESCE(NEW.NROPE3, :seq) || ' desta nota fiscal já tem movimento no contas a receber'
      || ' (recebimento, boleto, devolução ou cancelamento): seu valor não pode mais ser alterado.##';
  diferenca = COALESCE(NEW.VLPPE3, 0) - COALESCE(OLD.VLPPE3, 0);
  UPDATE FinCre SET VALCRE = COALESCE(VALCRE, 0) + :diferenca, TOTCRE = COALESCE(TOTCRE, 0) + :diferenca
   WHERE ID_FINCRE = :id;
END^

SET TERM ; ^
COMMIT;
