-- The items' own discounts of a commercial note are the note's too.
--
-- An NF-e not sent yet may still be corrected by the NF-e data editor, which takes a discount of
-- an item ("Desconto Item", FatPe2.TOTDESCINC) beside the note's own (FatPed.TOTDSR, spread over
-- the items by the invoicing). The NF-e sends, item by item and in its total, the two together:
-- the total's part of the items' discounts is FatPed.TOTDESCINC, which nothing else writes on a
-- commercial note. It follows its items here, so the NF-e's discount is the sum of its items'
-- (the note's total, TOTGER, is the editor's, F5 "Total da Nota").

SET TERM ^ ;

CREATE OR ALTER TRIGGER FATPE2_DESCONTO_ITENS FOR FatPe2 ACTIVE AFTER UPDATE POSITION 20 AS
BEGIN
  IF (NEW.TOTDESCINC IS NOT DISTINCT FROM OLD.TOTDESCINC) THEN
    EXIT;
  UPDATE FatPed f
     SET f.TOTDESCINC = (SELECT COALESCE(SUM(i.TOTDESCINC), 0) FROM FatPe2 i
                          WHERE i.CODEMP = f.CODEMP AND i.DTERES = f.DTERES AND i.NUMRES = f.NUMRES
                            AND i.SEQLIB = f.SEQLIB AND i.SEQFAT = f.SEQFAT)
   WHERE f.CODEMP = NEW.CODEMP AND f.DTERES = NEW.DTERES AND f.NUMRES = NEW.NUMRES
     AND f.SEQLIB = NEW.SEQLIB AND f.SEQFAT = NEW.SEQFAT;
END^

SET TERM ; ^
