-- The freight, insurance and other expenses of an other-type NF-e completed right before its
-- send (the transport and embarkation dialog writes them on the note while it waits for the
-- send: "Faturado", FLGNFE "Sim", ENVNFE "Nao").
--
-- The NF-e carries these amounts twice: in the note's totals and shared out over its items, and
-- the two must agree. So a change of the note's TOTFRT, TOTSEG or TOTOUTDESP in that state
--  * moves the note's totals TOTGE1 and TOTGER by the same difference (unless the statement
--    writes them itself), and
--  * shares each amount out over the items in proportion to their values (TOTITE), the last
--    item taking what the rounding leaves, so the items add up to the note to the cent; the
--    items' own rules then recompute their tax bases from it, as when the amounts are typed on
--    the item.
-- Negative amounts are refused, and so is any change once the issue posted the note's receivable
-- (its instalments were laid down with the total as issued). Notes in any other state are left
-- as the entry and the issue keep them.

SET TERM ^ ;

CREATE OR ALTER TRIGGER FATGER_DESPESAS_TOTAIS FOR FatGer ACTIVE BEFORE UPDATE POSITION 20 AS
  DECLARE d NUMERIC(15,2);
BEGIN
  IF (OLD.SITGER IS DISTINCT FROM 'Faturado' OR NEW.SITGER IS DISTINCT FROM 'Faturado'
      OR COALESCE(NEW.FLGNFE, '') <> 'Sim' OR COALESCE(NEW.ENVNFE, 'Nao') <> 'Nao') THEN
    EXIT;
  IF (NEW.TOTFRT IS NOT DISTINCT FROM OLD.TOTFRT AND NEW.TOTSEG IS NOT DISTINCT FROM OLD.TOTSEG
      AND NEW.TOTOUTDESP IS NOT DISTINCT FROM OLD.TOTOUTDESP) THEN
    EXIT;
  IF (COALESCE(NEW.TOTFRT, 0) < 0 OR COALESCE(NEW.TOTSEG, 0) < 0 OR COALESCE(NEW.TOTOUTDESP, 0) < 0) THEN
    EXCEPTION E_MENSAGEM '##Valor informado inválido.##';
  -- The receivable was posted at the issue with the note's total: it would no longer match.
  IF (EXISTS (SELECT 1 FROM FatGerLan l
               WHERE l.CODEMP = NEW.CODEMP AND l.DTEGER = NEW.DTEGER AND l.ID_FATGER = NEW.NUMGER
                 AND l.TIPLAN = 'RECEBER' AND l.ESTLAN IS NULL)) THEN
    EXCEPTION E_MENSAGEM '##O frete, o seguro e as outras despesas não podem mudar: a nota já lançou suas duplicatas no contas a receber.##';
  d = (COALESCE(NEW.TOTFRT, 0) - COALESCE(OLD.TOTFRT, 0)) + (COALESCE(NEW.TOTSEG, 0) - COALESCE(OLD.TOTSEG, 0))
    + (COALESCE(NEW.TOTOUTDESP, 0) - COALESCE(OLD.TOTOUTDESP, 0));
  IF (d = 0) THEN
    EXIT;
  IF (NEW.TOTGE1 IS NOT DISTINCT FROM OLD.TOTGE1) THEN
    NEW.TOTGE1 = COALESCE(NEW.TOTGE1, 0) + d;
  IF (NEW.TOTGER IS NOT DISTINCT FROM OLD.TOTGER) THEN
    NEW.TOTGER = COALESCE(NEW.TOTGER, 0) + d;
END^

CREATE OR ALTER PROCEDURE FATGER_RATEIA_DESPESAS (PE INTEGER, PD DATE, PN INTEGER,
    FRT NUMERIC(15,2), SEG NUMERIC(15,2), OUT_ NUMERIC(15,2))
AS
  DECLARE base NUMERIC(15,2);
  DECLARE n INTEGER;
  DECLARE i INTEGER;
  DECLARE seq INTEGER;
  DECLARE v NUMERIC(15,2);
  DECLARE af NUMERIC(15,2);
  DECLARE asg NUMERIC(15,2);
  DECLARE ao NUMERIC(15,2);
  DECLARE f NUMERIC(15,2);
  DECLARE s NUMERIC(15,2);
  DECLARE o NUMERIC(15,2);
BEGIN
  SELECT COALESCE(SUM(COALESCE(TOTITE, 0)), 0), COUNT(*) FROM FatGe2
   WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN
    INTO :base, :n;
  IF (n = 0) THEN
    EXIT;
  i = 0;
  af = 0;
  asg = 0;
  ao = 0;
  FOR SELECT SEQGE2, COALESCE(TOTITE, 0) FROM FatGe2
       WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN
       ORDER BY NROGE2, SEQGE2
      INTO :seq, :v DO
  BEGIN
    i = i + 1;
    IF (i = n) THEN
    BEGIN
      f = FRT - af;
      s = SEG - asg;
      o = OUT_ - ao;
    END
    ELSE IF (base <> 0) THEN
    BEGIN
      -- A share rounded up takes no more than is left: the cents that many small shares gain
      -- by rounding would otherwise be taken back from the last item, below zero.
      f = MINVALUE(ROUND(FRT * v / base, 2), MAXVALUE(FRT - af, 0));
      s = MINVALUE(ROUND(SEG * v / base, 2), MAXVALUE(SEG - asg, 0));
      o = MINVALUE(ROUND(OUT_ * v / base, 2), MAXVALUE(OUT_ - ao, 0));
    END
    ELSE
    BEGIN
      f = 0;
      s = 0;
      o = 0;
    END
    af = af + f;
    asg = asg + s;
    ao = ao + o;
    UPDATE FatGe2 SET TOTFRT = :f, TOTSEG = :s, TOTOUTDESP = :o
     WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN AND SEQGE2 = :seq;
  END
END^

CREATE OR ALTER TRIGGER FATGER_DESPESAS_ITENS FOR FatGer ACTIVE AFTER UPDATE POSITION 20 AS
BEGIN
  IF (OLD.SITGER IS DISTINCT FROM 'Faturado' OR NEW.SITGER IS DISTINCT FROM 'Faturado'
      OR COALESCE(NEW.FLGNFE, '') <> 'Sim' OR COALESCE(NEW.ENVNFE, 'Nao') <> 'Nao') THEN
    EXIT;
  IF (NEW.TOTFRT IS NOT DISTINCT FROM OLD.TOTFRT AND NEW.TOTSEG IS NOT DISTINCT FROM OLD.TOTSEG
      AND NEW.TOTOUTDESP IS NOT DISTINCT FROM OLD.TOTOUTDESP) THEN
    EXIT;
  EXECUTE PROCEDURE FATGER_RATEIA_DESPESAS (NEW.CODEMP, NEW.DTEGER, NEW.NUMGER,
      COALESCE(NEW.TOTFRT, 0), COALESCE(NEW.TOTSEG, 0), COALESCE(NEW.TOTOUTDESP, 0));
END^

SET TERM ; ^
COMMIT;
