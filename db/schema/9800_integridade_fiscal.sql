-- Fiscal integrity kept by the database itself, whoever connects and whatever program they use.
--
-- Issued notes ("Faturado" or "Cancelado"):
--  * keep their number, family and key: the registered number (FatNum) of an issued note can
--    neither be deleted nor changed, so no second note can take it;
--  * move only from "Faturado" to "Cancelado" (the cancellation and the voiding of a number
--    write "Cancelado" with their own columns: DteCan, HreCan, UsuCan, Ob1Can..Ob5Can, the
--    NF-e cancellation columns);
--  * keep their fiscal columns: date, client, postings flags, the totals that do not follow the
--    items' ICMS (the number of sheets follows the items, which stay as issued). What may still change after the issue: the print marks (FlgAtu,
--    FlgImp, DATA_IMPRESSAO), the reprint's corrections (CodCf1, UfeFat, FlgSin and the items'
--    ICMS rate, whose ICMS totals the database keeps), the NF-e sending columns, the dispatch
--    and delivery columns and the cancellation columns;
--  * keep their items: none added or removed, and no item's product, quantity or price changed.
-- Except an NF-e not authorised yet ("Faturado", FlgNfe "Sim", EnvNfe "Nao", no protocol
-- PRONFE): its nature, totals, freight, insurance, other expenses, IPI and its items' quantity
-- and price may still be corrected (the NF-e data editor), until it is sent. A paper note never.

SET TERM ^ ;

CREATE TRIGGER FATNUM_PROTEGE FOR FatNum ACTIVE BEFORE UPDATE OR DELETE POSITION 0 AS
BEGIN
  IF (UPDATING) THEN
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal registrado não pode ser alterado.##';
  -- The number goes only when its note no longer carries it (an open invoicing renumbered or
  -- abandoned).
  IF (EXISTS (SELECT 1 FROM FatPed p
               WHERE p.CODEMP = OLD.CODEMP AND p.DTERES = OLD.DTERES AND p.NUMRES = OLD.NUMRES
                 AND p.SEQLIB = OLD.SEQLIB AND p.SEQFAT = OLD.SEQFAT AND p.NRONFS = OLD.NRONFS
                 AND TRIM(IIF(p.FLGNFE = 'Sim', 'NFE', 'NF')) = OLD.FAMNFS
                 AND p.SITFAT IN ('Faturado', 'Cancelado'))) THEN
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || OLD.NRONFS || ' pertence a uma nota fiscal emitida e não pode ser excluído.##';
END^

CREATE TRIGGER FATPED_FISCAL FOR FatPed ACTIVE BEFORE UPDATE POSITION 5 AS
  DECLARE nfependente SMALLINT;
BEGIN
  IF (OLD.SITFAT NOT IN ('Faturado', 'Cancelado')) THEN
    EXIT;
  IF (NEW.NRONFS IS DISTINCT FROM OLD.NRONFS OR NEW.FLGNFE IS DISTINCT FROM OLD.FLGNFE
      OR NEW.CODEMP IS DISTINCT FROM OLD.CODEMP OR NEW.DTERES IS DISTINCT FROM OLD.DTERES
      OR NEW.NUMRES IS DISTINCT FROM OLD.NUMRES OR NEW.SEQLIB IS DISTINCT FROM OLD.SEQLIB
      OR NEW.SEQFAT IS DISTINCT FROM OLD.SEQFAT) THEN
    EXCEPTION E_MENSAGEM '##Nota Fiscal já emitida não pode ser renumerada.##';
  IF (NEW.SITFAT IS DISTINCT FROM OLD.SITFAT
      AND NOT (OLD.SITFAT = 'Faturado' AND NEW.SITFAT = 'Cancelado')) THEN
    EXCEPTION E_MENSAGEM '##Situação de Nota Fiscal já emitida não pode ser alterada.##';
  IF (NEW.DTEFAT IS DISTINCT FROM OLD.DTEFAT OR NEW.CODCLI IS DISTINCT FROM OLD.CODCLI
      OR NEW.FLGNFS IS DISTINCT FROM OLD.FLGNFS
      OR NEW.ATUEST IS DISTINCT FROM OLD.ATUEST OR NEW.INTFIN IS DISTINCT FROM OLD.INTFIN) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
  nfependente = IIF(OLD.SITFAT = 'Faturado' AND NEW.SITFAT = 'Faturado' AND OLD.FLGNFE = 'Sim'
                    AND OLD.ENVNFE = 'Nao' AND NEW.ENVNFE = 'Nao'
                    AND COALESCE(TRIM(OLD.PRONFE), '') = '' AND COALESCE(TRIM(NEW.PRONFE), '') = '', 1, 0);
  IF (nfependente = 0 AND (
         NEW.DESNAT IS DISTINCT FROM OLD.DESNAT OR NEW.DSCNOT IS DISTINCT FROM OLD.DSCNOT
      OR NEW.TOTFAT IS DISTINCT FROM OLD.TOTFAT OR NEW.BASIPI IS DISTINCT FROM OLD.BASIPI
      OR NEW.TOTIPI IS DISTINCT FROM OLD.TOTIPI OR NEW.TOTFRT IS DISTINCT FROM OLD.TOTFRT
      OR NEW.TOTSEG IS DISTINCT FROM OLD.TOTSEG OR NEW.TOTDES IS DISTINCT FROM OLD.TOTDES
      OR NEW.TOTOUTDESP IS DISTINCT FROM OLD.TOTOUTDESP
      OR NEW.TOTGER IS DISTINCT FROM OLD.TOTGER OR NEW.TOTDUP IS DISTINCT FROM OLD.TOTDUP)) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- An invoicing abandoned in the editor goes whole; an issued note's header never does.
CREATE TRIGGER FATPED_EXCLUSAO FOR FatPed ACTIVE BEFORE DELETE POSITION 5 AS
BEGIN
  IF (OLD.SITFAT IN ('Faturado', 'Cancelado')) THEN
    EXCEPTION E_MENSAGEM '##Nota Fiscal já emitida não pode ser excluída.##';
END^

CREATE TRIGGER FATPE2_FISCAL FOR FatPe2 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 5 AS
  DECLARE emitida INTEGER;
BEGIN
  IF (UPDATING) THEN
    IF (NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB
        AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO AND NEW.QTPPE2 IS NOT DISTINCT FROM OLD.QTPPE2
        AND NEW.VLQPE2 IS NOT DISTINCT FROM OLD.VLQPE2) THEN
      EXIT;
  IF (DELETING) THEN
    SELECT COUNT(*) FROM FatPed p
     WHERE p.CODEMP = OLD.CODEMP AND p.DTERES = OLD.DTERES AND p.NUMRES = OLD.NUMRES
       AND p.SEQLIB = OLD.SEQLIB AND p.SEQFAT = OLD.SEQFAT AND p.SITFAT IN ('Faturado', 'Cancelado')
      INTO :emitida;
  ELSE
    -- An NF-e not authorised yet keeps its items, whose quantity and price may be corrected.
    SELECT COUNT(*) FROM FatPed p
     WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES
       AND p.SEQLIB = NEW.SEQLIB AND p.SEQFAT = NEW.SEQFAT AND p.SITFAT IN ('Faturado', 'Cancelado')
       AND NOT (UPDATING AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP
                AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB
                AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO
                AND p.SITFAT = 'Faturado' AND p.FLGNFE = 'Sim' AND p.ENVNFE = 'Nao'
                AND COALESCE(TRIM(p.PRONFE), '') = '')
      INTO :emitida;
  IF (emitida > 0) THEN
    EXCEPTION E_MENSAGEM '##Itens de Nota Fiscal já emitida não podem ser alterados.##';
END^

SET TERM ; ^
