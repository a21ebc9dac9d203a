-- The counters of the NF-e send lists (the notes waiting to be sent and their total), kept by
-- the database as notes enter and leave their family's waiting set: each note that enters adds
-- a line of +1 and its total, each one that leaves a line of -1 and minus its total, and a
-- change of the total of a waiting note the difference. The counters of a family are the sum of
-- a few of its lines, whatever the number of notes waiting. Notes only add lines, so two desks
-- issuing or sending at once never wait for each other here; the reading folds the lines into
-- one now and then. The commercial notes ("FP": issued "Faturado", electronic, not sent) are
-- kept here; the other families add their own triggers (0820).
CREATE TABLE NFe_PendenteFamilia (
    FAMILIA    VARCHAR(2) NOT NULL,
    QTDPEN     INTEGER NOT NULL,
    TOTPEN     NUMERIC(18,2) NOT NULL
);
CREATE INDEX IX_NFE_PENDENTEFAMILIA ON NFe_PendenteFamilia (FAMILIA);

INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
  SELECT 'FP', COUNT(*), COALESCE(SUM(TOTGER), 0) FROM FatPed
   WHERE SITFAT = 'Faturado' AND FLGNFE = 'Sim' AND ENVNFE = 'Nao';

-- The commercial notes' lines.
CREATE VIEW FatPed_PendenteNFe (QTDPEN, TOTPEN) AS
  SELECT QTDPEN, TOTPEN FROM NFe_PendenteFamilia WHERE FAMILIA = 'FP';

SET TERM ^ ;
-- The line of a note of `familia` that waited (ANTES 1) or not (0) with the total TOTANTES and
-- waits or not after a change (DEPOIS, TOTDEPOIS): the difference, its sign that of the move;
-- none when neither the mark nor the total of a waiting note changed.
CREATE PROCEDURE NFE_PENDENTE_MUDA (FAMILIA VARCHAR(2), ANTES SMALLINT, DEPOIS SMALLINT,
                                    TOTANTES NUMERIC(18,2), TOTDEPOIS NUMERIC(18,2)) AS
BEGIN
  IF (antes <> depois OR (antes = 1 AND COALESCE(totantes, 0) <> COALESCE(totdepois, 0))) THEN
    INSERT INTO NFe_PendenteFamilia (FAMILIA, QTDPEN, TOTPEN)
      VALUES (:familia, :depois - :antes, :depois * COALESCE(:totdepois, 0) - :antes * COALESCE(:totantes, 0));
END^

-- Waiting before (OLD) and after (NEW), 1 or 0: OLD of an insertion and NEW of a deletion are
-- nulls, which wait in neither.
CREATE TRIGGER FATPED_PENDENTE_NFE FOR FatPed ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
  EXECUTE PROCEDURE NFE_PENDENTE_MUDA ('FP',
    IIF(OLD.SITFAT = 'Faturado' AND OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao', 1, 0),
    IIF(NEW.SITFAT = 'Faturado' AND NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao', 1, 0),
    OLD.TOTGER, NEW.TOTGER);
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

-- The commercial notes' counters.
CREATE PROCEDURE FATPED_PENDENTES_NFE RETURNS (QTDREG INTEGER, TOTREG NUMERIC(18,2)) AS
BEGIN
  SELECT QTDREG, TOTREG FROM NFE_PENDENTES_FAMILIA('FP') INTO :qtdreg, :totreg;
  SUSPEND;
END^
SET TERM ; ^
