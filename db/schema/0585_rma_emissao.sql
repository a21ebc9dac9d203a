-- The note of an RMA packing list (CmpNfs): what the database adds to its issue.
--
--  - A note number is the company's: a packing list's note may not take a number that a
--    commercial note of the company holds in the same series (FatNum; paper "NF" or NF-e "NFE"
--    as the company issues) nor one another note family holds (NotaNumero of another table).
--    Two packing lists never share one either: CMPNFS_NUMERO (9850) registers each number in
--    NotaNumero, whose key refuses the second desk ("já utilizado", or "em uso" while the first
--    desk's work is not committed yet).
--  - A packing list concluded with its number moves the company's note counter (GerEmp.QTDNFS)
--    up to that number, as the commercial issue does, when the note is of the company's series
--    (a paper note of a paper company, an NF-e of an NF-e company); it never moves it back.

SET TERM ^ ;

CREATE TRIGGER CMPNFS_NUMERO_EMPRESA FOR CmpNfs ACTIVE BEFORE UPDATE POSITION 5 AS
  DECLARE familia VARCHAR(3);
  DECLARE outras INTEGER;
BEGIN
  IF (COALESCE(NEW.NRONFS, 0) <= 0 OR NEW.NRONFS IS NOT DISTINCT FROM OLD.NRONFS) THEN
    EXIT;
  familia = 'NF';
  IF (EXISTS (SELECT 1 FROM GerEmp WHERE CODEMP = NEW.CODEMP AND TRIM(FLGNFE) = 'Sim')) THEN
    familia = 'NFE';
  -- NotaNumero is made later in the schema (9850): read when the trigger runs.
  EXECUTE STATEMENT ('SELECT COUNT(*) FROM NotaNumero WHERE ORIGEM <> ''CMPNFS'' AND CODEMP = ? AND FAMNFS = ? AND NRONFS = ?')
    (NEW.CODEMP, :familia, NEW.NRONFS) INTO :outras;
  IF (outras > 0 OR EXISTS (SELECT 1 FROM FatNum WHERE CODEMP = NEW.CODEMP AND FAMNFS = :familia AND NRONFS = NEW.NRONFS)) THEN
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || NEW.NRONFS || ' já utilizado em outra nota fiscal da empresa. Informe outro número.##';
END^

CREATE TRIGGER CMPNFS_CONTADOR FOR CmpNfs ACTIVE AFTER UPDATE POSITION 5 AS
  DECLARE antes VARCHAR(255);
BEGIN
  IF (TRIM(NEW.SITNFS) = 'Concluido' AND TRIM(OLD.SITNFS) IS DISTINCT FROM 'Concluido'
      AND COALESCE(NEW.NRONFS, 0) > 0
      AND EXISTS (SELECT 1 FROM GerEmp WHERE CODEMP = NEW.CODEMP
                     AND IIF(TRIM(FLGNFE) = 'Sim', 'NFE', 'NF') = IIF(TRIM(NEW.FLGNFE) = 'Sim', 'NFE', 'NF'))) THEN
  BEGIN
    antes = FAT_CALC_LE();
    EXECUTE PROCEDURE FAT_CALC_POE ('1');
    UPDATE GerEmp SET QTDNFS = NEW.NRONFS WHERE CODEMP = NEW.CODEMP AND COALESCE(QTDNFS, 0) < NEW.NRONFS;
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
  END
END^

SET TERM ; ^
