-- Runs after 9900. The read-only group (GER_SOMENTE_LEITURA, 9885) writes none of what the
-- windows of the dispatch manifest, the fiscal rules and the bank slips refuse it: the manifest's
-- volume lines, the rule tables, and a slip's codes written back into its instalment (the work
-- rows of a selection stay its own); and a slip's write-back carries the instalment as it stands.
-- The triggers get the rights they use here, as 9900 gives
-- them to the triggers made before it.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE nome VARCHAR(31);
BEGIN
  FOR SELECT t FROM (
        SELECT CAST('FATDES' AS VARCHAR(31)) t FROM RDB$DATABASE
        UNION ALL SELECT 'ESTIPI' FROM RDB$DATABASE UNION ALL SELECT 'ESTICM' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTTXF' FROM RDB$DATABASE UNION ALL SELECT 'ESTPFA' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTSTR' FROM RDB$DATABASE UNION ALL SELECT 'ESTUFE' FROM RDB$DATABASE) x
       WHERE EXISTS (SELECT 1 FROM RDB$RELATIONS r WHERE r.RDB$RELATION_NAME = x.t)
        INTO :tabela DO
  BEGIN
    nome = LEFT(tabela, 23) || '_LEITURA';
    EXECUTE STATEMENT
      'CREATE OR ALTER TRIGGER ' || nome || ' FOR ' || tabela || ' ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 1 AS '
      || 'BEGIN '
      || '  IF (GER_SOMENTE_LEITURA()) THEN EXCEPTION E_MENSAGEM ''##Usuario não Possui Acesso a Opção##''; '
      || 'END';
  END
END^

-- A work row of the slip issue marked issued writes its codes into the receivable (FATBOL_EMITIDO).
CREATE OR ALTER TRIGGER FATBOL_LEITURA FOR FatBol ACTIVE BEFORE UPDATE POSITION 1 AS
BEGIN
  IF (NEW.FLGEMI = 'Sim' AND (OLD.FLGEMI IS DISTINCT FROM 'Sim' OR NEW.CODBAR IS DISTINCT FROM OLD.CODBAR
                             OR NEW.NOSNUM IS DISTINCT FROM OLD.NOSNUM) AND GER_SOMENTE_LEITURA()) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
END^

-- The slip written back is the one of the instalment as it stands: its due date and open balance,
-- copied into the work row by the selection, are still the instalment's (the write-back stores
-- them as the slip's own, DTVBOL and VLPBOL). An instalment changed since the selection is
-- selected again.
CREATE OR ALTER TRIGGER FATBOL_PARCELA FOR FatBol ACTIVE BEFORE UPDATE POSITION 2 AS
BEGIN
  IF (NEW.FLGEMI = 'Sim' AND (OLD.FLGEMI IS DISTINCT FROM 'Sim' OR NEW.CODBAR IS DISTINCT FROM OLD.CODBAR
                             OR NEW.NOSNUM IS DISTINCT FROM OLD.NOSNUM)
      AND EXISTS (SELECT 1 FROM FinCrp p
                   WHERE p.CODEMP = NEW.CODEMP AND p.DTECRE = NEW.DTECRE AND p.NUMCRE = NEW.NUMCRE
                     AND p.SEQCRP = NEW.NUMCRP
                     AND (p.DTVCRP IS DISTINCT FROM NEW.DTVCRP OR p.VLSCRP IS DISTINCT FROM NEW.VLPCRP))) THEN
    EXCEPTION E_MENSAGEM '##Parcela alterada depois da seleção: selecione os boletos novamente.##';
END^

EXECUTE BLOCK AS
  DECLARE nome VARCHAR(31);
BEGIN
  FOR SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS
       WHERE RDB$TRIGGER_NAME IN ('FATDES_LEITURA', 'ESTIPI_LEITURA', 'ESTICM_LEITURA', 'ESTTXF_LEITURA',
                                  'ESTPFA_LEITURA', 'ESTSTR_LEITURA', 'ESTUFE_LEITURA', 'FATBOL_LEITURA')
        INTO :nome DO
  BEGIN
    EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION GER_SOMENTE_LEITURA TO TRIGGER "' || nome || '"';
      EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION E_MENSAGEM TO TRIGGER "' || nome || '"';
  END
  EXECUTE STATEMENT 'GRANT SELECT ON FinCrp TO TRIGGER FATBOL_PARCELA';
  EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION E_MENSAGEM TO TRIGGER FATBOL_PARCELA';
END^
SET TERM ; ^
COMMIT;
