-- The counters of the NF-e send list (the notes waiting to be sent and their total), kept by
-- the database as notes enter and leave the waiting set (issued "Faturado", electronic, not
-- sent): each note that enters adds a line of +1 and its total, each one that leaves a line of
-- -1 and minus its total, and a change of the total of a waiting note the difference. The
-- counters are the sum of a few lines, whatever the number of notes waiting. Notes only add
-- lines, so two desks issuing or sending at once never wait for each other here; the reading
-- folds the lines into one now and then.
CREATE TABLE FatPed_PendenteNFe (
    QTDPEN     INTEGER NOT NULL,
    TOTPEN     NUMERIC(18,2) NOT NULL
);

INSERT INTO FatPed_PendenteNFe (QTDPEN, TOTPEN)
  SELECT COUNT(*), COALESCE(SUM(TOTGER), 0) FROM FatPed
   WHERE SITFAT = 'Faturado' AND FLGNFE = 'Sim' AND ENVNFE = 'Nao';

SET TERM ^ ;
-- Waiting before (OLD) and after (NEW), 1 or 0: OLD of an insertion and NEW of a deletion are
-- nulls, which wait in neither. The line is the difference, its sign that of the move.
CREATE TRIGGER FATPED_PENDENTE_NFE FOR FatPed ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
  DECLARE antes SMALLINT;
  DECLARE depois SMALLINT;
BEGIN
  antes = IIF(OLD.SITFAT = 'Faturado' AND OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao', 1, 0);
  depois = IIF(NEW.SITFAT = 'Faturado' AND NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao', 1, 0);
  IF (antes <> depois OR (antes = 1 AND COALESCE(OLD.TOTGER, 0) <> COALESCE(NEW.TOTGER, 0))) THEN
    INSERT INTO FatPed_PendenteNFe (QTDPEN, TOTPEN)
      VALUES (:depois - :antes, :depois * COALESCE(NEW.TOTGER, 0) - :antes * COALESCE(OLD.TOTGER, 0));
END^

-- The counters: the notes waiting and their total. With more than a few lines it folds them
-- into one in the caller's transaction, each line summed as it is deleted; a reader folding at
-- the same moment (or a read-only transaction) leaves them as they are, and the sum read first
-- stands.
CREATE PROCEDURE FATPED_PENDENTES_NFE RETURNS (QTDREG INTEGER, TOTREG NUMERIC(18,2)) AS
  DECLARE linhas INTEGER;
  DECLARE qtd INTEGER;
  DECLARE total NUMERIC(18,2);
  DECLARE qtdLinha INTEGER;
  DECLARE totalLinha NUMERIC(18,2);
BEGIN
  SELECT COUNT(*), COALESCE(SUM(QTDPEN), 0), COALESCE(SUM(TOTPEN), 0) FROM FatPed_PendenteNFe
    INTO :linhas, :qtdreg, :totreg;
  IF (linhas > 32) THEN
  BEGIN
    qtd = 0;
    total = 0;
    FOR SELECT QTDPEN, TOTPEN FROM FatPed_PendenteNFe INTO :qtdLinha, :totalLinha AS CURSOR linha DO
    BEGIN
      qtd = qtd + qtdLinha;
      total = total + totalLinha;
      DELETE FROM FatPed_PendenteNFe WHERE CURRENT OF linha;
    END
    INSERT INTO FatPed_PendenteNFe (QTDPEN, TOTPEN) VALUES (:qtd, :total);
    qtdreg = qtd;
    totreg = total;
    WHEN ANY DO
    BEGIN
    END
  END
  SUSPEND;
END^
SET TERM ; ^
