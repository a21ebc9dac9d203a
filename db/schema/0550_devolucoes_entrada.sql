-- The entry note of a return (paper or NF-e), the database's share:
--  * the columns the entry-note steps write (the transport, the NF-e state and city ids of the
--    carrier's, billing and delivery addresses, the sheets mark FLGNFS) and who took the return
--    for its entry note (CONEMI: the connection, USUEMI: the user, DTHEMI: when);
--  * the entry note's number registered with the company's notes (FatNum, family "NF" or "NFE"),
--    so no invoice and no other entry note of the company takes it, from any desk;
--  * the company's counter (GerEmp.QTDNFS) moved on when the return becomes "Devolvido";
--  * the sheets of the note (FatDv2.SEQNFD and NRODV2, FatDv3, FatDv4, FatDev.QTDNFS) made when
--    FLGNFS becomes "*".

SET TERM ^ ;

CREATE PROCEDURE DVE_COLUNA (TABELA VARCHAR(31), COLUNA VARCHAR(31), TIPO VARCHAR(100))
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                   WHERE RDB$RELATION_NAME = UPPER(:TABELA) AND RDB$FIELD_NAME = UPPER(:COLUNA))) THEN
    EXECUTE STATEMENT 'ALTER TABLE ' || TABELA || ' ADD ' || COLUNA || ' ' || TIPO;
END^

SET TERM ; ^

EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'FLGNFS', 'VARCHAR(1)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'CONEMI', 'BIGINT');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'USUEMI', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'DTHEMI', 'TIMESTAMP');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'CODTRA', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'REFTRA', 'VARCHAR(40)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'CEPTRA', 'VARCHAR(8)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ID_TRAUFE', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ID_TRACIE', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ALTVOL', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'TOTBRT', 'NUMERIC(15,4) DEFAULT 0');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'TOTLIQ', 'NUMERIC(15,4) DEFAULT 0');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'TEFCLI', 'VARCHAR(10)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ENFCLI', 'VARCHAR(70)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'NRFCLI', 'VARCHAR(10)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'RFFCLI', 'VARCHAR(40)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'BAFCLI', 'VARCHAR(20)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'CIFCLI', 'VARCHAR(20)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'UFFCLI', 'VARCHAR(2)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'CEFCLI', 'VARCHAR(8)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'INECLI', 'VARCHAR(18)');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ID_FINUFF', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ID_FINCIF', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ID_FINUFE', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDev', 'ID_FINCIE', 'INTEGER');
EXECUTE PROCEDURE DVE_COLUNA('FatDv2', 'CODTXF', 'VARCHAR(10)');

DROP PROCEDURE DVE_COLUNA;

SET TERM ^ ;

-- The sheets of the entry note (DEV_GERA_FOLHAS), declared here for the trigger below: its body
-- is defined once in 0655, with the ICMS by rate of the items' own base and value.
CREATE PROCEDURE DEV_GERA_FOLHAS (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER, PV INTEGER)
AS
BEGIN
END^

-- The entry note's number among the company's notes (FatNum, the invoices' registry): a number
-- another note of the company and series holds is refused, from whatever desk; a number given up
-- (the return abandoned, renumbered) is free again. The row carries the returned invoice's key.
CREATE TRIGGER FATDEV_ENTRADA_NUMERO FOR FatDev ACTIVE AFTER UPDATE POSITION 25 AS
  DECLARE famold VARCHAR(3);
  DECLARE famnew VARCHAR(3);
BEGIN
  IF (NEW.NRONFS IS NOT DISTINCT FROM OLD.NRONFS AND NEW.FLGNFE IS NOT DISTINCT FROM OLD.FLGNFE
      AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP) THEN
    EXIT;
  famold = IIF(OLD.FLGNFE = 'Sim', 'NFE', 'NF');
  famnew = IIF(NEW.FLGNFE = 'Sim', 'NFE', 'NF');
  IF (COALESCE(OLD.NRONFS, 0) > 0) THEN
    DELETE FROM FatNum
     WHERE CODEMP = OLD.CODEMP AND FAMNFS = :famold AND NRONFS = OLD.NRONFS
       AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  IF (COALESCE(NEW.NRONFS, 0) > 0) THEN
  BEGIN
    INSERT INTO FatNum (CODEMP, FAMNFS, NRONFS, DTERES, NUMRES, SEQLIB, SEQFAT)
    VALUES (NEW.CODEMP, :famnew, NEW.NRONFS, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
    DELETE FROM FatRes WHERE CODEMP = NEW.CODEMP AND FAMNFS = :famnew AND NRONFS = NEW.NRONFS;
    WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO
      EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || NEW.NRONFS || ' já utilizado em outra nota fiscal da empresa. Informe outro número.##';
    WHEN GDSCODE lock_conflict, GDSCODE deadlock, GDSCODE update_conflict DO
      EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || NEW.NRONFS || ' em uso por outro usuário neste momento. Informe outro número.##';
  END
END^

-- The sheets when FLGNFS becomes "*"; the company's counter when the note is issued.
CREATE TRIGGER FATDEV_ENTRADA_EMISSAO FOR FatDev ACTIVE AFTER UPDATE POSITION 26 AS
  DECLARE antes VARCHAR(255);
BEGIN
  IF (NEW.FLGNFS = '*' AND OLD.FLGNFS IS DISTINCT FROM '*' AND NEW.SITDEV = 'Faturando') THEN
    EXECUTE PROCEDURE DEV_GERA_FOLHAS (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT, NEW.SEQDEV);
  IF (NEW.SITDEV = 'Devolvido' AND OLD.SITDEV IS DISTINCT FROM 'Devolvido' AND COALESCE(NEW.NRONFS, 0) > 0) THEN
  BEGIN
    antes = FAT_CALC_LE();
    EXECUTE PROCEDURE FAT_CALC_POE ('1');
    UPDATE GerEmp SET QTDNFS = NEW.NRONFS WHERE CODEMP = NEW.CODEMP AND COALESCE(QTDNFS, 0) < NEW.NRONFS;
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
  END
END^

-- A return leaves "Faturando" only for "Concluido" (abandoned) or "Devolvido" (issued), and is
-- issued with its number: "Devolvido" from "Faturando" without a number is refused.
CREATE TRIGGER FATDEV_ENTRADA_GUARDA FOR FatDev ACTIVE BEFORE UPDATE POSITION 26 AS
BEGIN
  IF (DEV_PROPRIO()) THEN
    EXIT;
  IF (OLD.SITDEV = 'Faturando' AND NEW.SITDEV = 'Devolvido' AND COALESCE(NEW.NRONFS, 0) < 1) THEN
    EXCEPTION E_MENSAGEM '##Número da Nota Fiscal não Informado.##';
  -- A return given back ("Concluido") gives its number and its claim back too.
  IF (OLD.SITDEV = 'Faturando' AND NEW.SITDEV = 'Concluido') THEN
  BEGIN
    NEW.NRONFS = 0;
    NEW.FLGNFS = NULL;
    NEW.CONEMI = NULL;
  END
END^

SET TERM ; ^
