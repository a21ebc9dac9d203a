-- The send lists of the other families (other-type notes "FG", returns "FD", RMA notes "CN"):
-- their counters kept by the database as the commercial notes' are (0425), and the indexes that
-- give each list its order within its waiting set.
--
-- Each note that enters its family's waiting set adds a line of +1 and its total, each one that
-- leaves a line of -1 and minus its total, and a change of the total of a waiting note the
-- difference. The counters are the sum of a few lines of the family, whatever the number of
-- notes waiting; notes only add lines, so two desks issuing or sending at once never wait for
-- each other here, and the reading folds the lines into one now and then.
CREATE TABLE NFe_PendenteFamilia (
    FAMILIA    VARCHAR(2) NOT NULL,
    QTDPEN     INTEGER NOT NULL,
    TOTPEN     NUMERIC(18,2) NOT NULL
);
CREATE INDEX IX_NFE_PENDENTEFAMILIA ON NFe_PendenteFamilia (FAMILIA);

-- The waiting sets as the send lists select them (their conditions over the header tables).
INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
  SELECT 'FG', COUNT(*), COALESCE(SUM(TOTGE1), 0) FROM FatGer
   WHERE SITGER = 'Faturado' AND FLGNFE = 'Sim' AND ENVNFE = 'Nao';
INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
  SELECT 'FD', COUNT(*), COALESCE(SUM(TOTGER), 0) FROM FatDev
   WHERE NRONFS > 0 AND FLGNOT = 'Sim' AND FLGNFE = 'Sim' AND ENVNFE = 'Nao' AND SITDEV <> 'Cancelado';
INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
  SELECT 'CN', COUNT(*), COALESCE(SUM(TOTGER), 0) FROM CmpNfs
   WHERE FLGNFE = 'Sim' AND ENVNFE = 'Nao' AND SITNFS = 'Concluido';

-- The page of each list walks the waiting notes alone, in the list's order (the marks of the
-- waiting set by equality, then the order's columns and the key), instead of sorting them or
-- walking the sent ones before them.
CREATE INDEX IX_FATGER_ESPERA_NFE ON FatGer (ENVNFE, SITGER, FLGNFE, NRONFS, CODEMP, DTEGER, NUMGER);
CREATE INDEX IX_FATDEV_ESPERA_NFE ON FatDev (ENVNFE, FLGNFE, FLGNOT, NRONFS, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV);
CREATE INDEX IX_CMPNFS_ESPERA_NFE ON CmpNfs (ENVNFE, SITNFS, FLGNFE, DTENFS, SEQNFS, CODEMP);

SET TERM ^ ;
-- Waiting before (OLD) and after (NEW), 1 or 0 (a null mark waits in neither, as in the list's
-- condition; OLD of an insertion and NEW of a deletion are nulls): the line is the difference,
-- its sign that of the move.
CREATE TRIGGER FATGER_PENDENTE_NFE FOR FatGer ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
  DECLARE antes SMALLINT;
  DECLARE depois SMALLINT;
BEGIN
  antes = IIF(OLD.SITGER = 'Faturado' AND OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao', 1, 0);
  depois = IIF(NEW.SITGER = 'Faturado' AND NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao', 1, 0);
  IF (antes <> depois OR (antes = 1 AND COALESCE(OLD.TOTGE1, 0) <> COALESCE(NEW.TOTGE1, 0))) THEN
    INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
      VALUES ('FG', :depois - :antes, :depois * COALESCE(NEW.TOTGE1, 0) - :antes * COALESCE(OLD.TOTGE1, 0));
END^

CREATE TRIGGER FATDEV_PENDENTE_NFE FOR FatDev ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
  DECLARE antes SMALLINT;
  DECLARE depois SMALLINT;
BEGIN
  antes = IIF(OLD.NRONFS > 0 AND OLD.FLGNOT = 'Sim' AND OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao'
              AND OLD.SITDEV <> 'Cancelado', 1, 0);
  depois = IIF(NEW.NRONFS > 0 AND NEW.FLGNOT = 'Sim' AND NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao'
               AND NEW.SITDEV <> 'Cancelado', 1, 0);
  IF (antes <> depois OR (antes = 1 AND COALESCE(OLD.TOTGER, 0) <> COALESCE(NEW.TOTGER, 0))) THEN
    INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
      VALUES ('FD', :depois - :antes, :depois * COALESCE(NEW.TOTGER, 0) - :antes * COALESCE(OLD.TOTGER, 0));
END^

CREATE TRIGGER CMPNFS_PENDENTE_NFE FOR CmpNfs ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
  DECLARE antes SMALLINT;
  DECLARE depois SMALLINT;
BEGIN
  antes = IIF(OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao' AND OLD.SITNFS = 'Concluido', 1, 0);
  depois = IIF(NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao' AND NEW.SITNFS = 'Concluido', 1, 0);
  IF (antes <> depois OR (antes = 1 AND COALESCE(OLD.TOTGER, 0) <> COALESCE(NEW.TOTGER, 0))) THEN
    INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
      VALUES ('CN', :depois - :antes, :depois * COALESCE(NEW.TOTGER, 0) - :antes * COALESCE(OLD.TOTGER, 0));
END^

-- The counters of a family: its notes waiting and their total. With more than a few lines it
-- folds them into one in the caller's transaction, each line summed as it is deleted; a reader
-- folding at the same moment (or a read-only transaction) leaves them as they are, and the sum
-- read first stands.
CREATE PROCEDURE NFE_PENDENTES_FAMILIA (FAMILIA VARCHAR(2)) RETURNS (QTDREG INTEGER, TOTREG NUMERIC(18,2)) AS
  DECLARE linhas INTEGER;
  DECLARE qtd INTEGER;
  DECLARE total NUMERIC(18,2);
  DECLARE qtdLinha INTEGER;
  DECLARE totalLinha NUMERIC(18,2);
BEGIN
  SELECT COUNT(*), COALESCE(SUM(QTDPEN), 0), COALESCE(SUM(TOTPEN), 0) FROM NFe_PendenteFamilia
   WHERE FAMILIA = :familia
    INTO :linhas, :qtdreg, :totreg;
  IF (linhas > 32) THEN
  BEGIN
    qtd = 0;
    total = 0;
    FOR SELECT QTDPEN, TOTPEN FROM NFe_PendenteFamilia WHERE FAMILIA = :familia
        INTO :qtdLinha, :totalLinha AS CURSOR linha DO
    BEGIN
      qtd = qtd + qtdLinha;
      total = total + totalLinha;
      DELETE FROM NFe_PendenteFamilia WHERE CURRENT OF linha;
    END
    INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN) VALUES (:familia, :qtd, :total);
    qtdreg = qtd;
    totreg = total;
    WHEN ANY DO
    BEGIN
    END
  END
  SUSPEND;
END^
SET TERM ; ^
