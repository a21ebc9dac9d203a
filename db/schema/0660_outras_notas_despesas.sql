-- The freight, insurance and expenses of an other-type note being entered ("Nao Concluido"),
-- changed after its items: by the totals of the entry form (F5) or by the first step.
--
-- The items keep the header's sums and totals as they go (0510); the charges enter the totals
-- only there, so a charge changed later left TOTGER and TOTGE1 with the old one. Here a change
-- of TOTFRT, TOTSEG, TOTDES, TOTOUTDESP or the discount TOTDESCINC moves TOTGER, and TOTGE1
-- unless the same statement writes it (a total fixed by hand stays as typed), by the
-- difference. Negative charges are refused. The database's own work (FAT_CALC_LE) and notes in
-- any other state are left alone (0595 keeps an issued NF-e waiting for its send).

SET TERM ^ ;

CREATE TRIGGER FATGER_DESPESAS_ENTRADA FOR FatGer ACTIVE BEFORE UPDATE POSITION 21 AS
  DECLARE d NUMERIC(15,2);
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  IF (OLD.SITGER IS DISTINCT FROM 'Nao Concluido' OR NEW.SITGER IS DISTINCT FROM 'Nao Concluido') THEN
    EXIT;
  IF (NEW.TOTFRT IS NOT DISTINCT FROM OLD.TOTFRT AND NEW.TOTSEG IS NOT DISTINCT FROM OLD.TOTSEG
      AND NEW.TOTDES IS NOT DISTINCT FROM OLD.TOTDES AND NEW.TOTOUTDESP IS NOT DISTINCT FROM OLD.TOTOUTDESP
      AND NEW.TOTDESCINC IS NOT DISTINCT FROM OLD.TOTDESCINC) THEN
    EXIT;
  IF (COALESCE(NEW.TOTFRT, 0) < 0 OR COALESCE(NEW.TOTSEG, 0) < 0 OR COALESCE(NEW.TOTDES, 0) < 0
      OR COALESCE(NEW.TOTOUTDESP, 0) < 0 OR COALESCE(NEW.TOTDESCINC, 0) < 0) THEN
    EXCEPTION E_MENSAGEM '##O frete, o seguro, as despesas e o desconto da nota não podem ser negativos.##';
  d = (COALESCE(NEW.TOTFRT, 0) - COALESCE(OLD.TOTFRT, 0)) + (COALESCE(NEW.TOTSEG, 0) - COALESCE(OLD.TOTSEG, 0))
    + (COALESCE(NEW.TOTDES, 0) - COALESCE(OLD.TOTDES, 0)) + (COALESCE(NEW.TOTOUTDESP, 0) - COALESCE(OLD.TOTOUTDESP, 0))
    - (COALESCE(NEW.TOTDESCINC, 0) - COALESCE(OLD.TOTDESCINC, 0));
  IF (d = 0) THEN
    EXIT;
  IF (NEW.TOTGER IS NOT DISTINCT FROM OLD.TOTGER) THEN
    NEW.TOTGER = COALESCE(NEW.TOTGER, 0) + d;
  IF (NEW.TOTGE1 IS NOT DISTINCT FROM OLD.TOTGE1) THEN
    NEW.TOTGE1 = COALESCE(NEW.TOTGE1, 0) + d;
END^

SET TERM ; ^
COMMIT;
