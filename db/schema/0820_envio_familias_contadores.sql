-- The send lists of the other families (other-type notes "FG", returns "FD", RMA notes "CN"):
-- their counters kept by the database as the commercial notes' are (0425: the lines of
-- NFe_PendenteFamilia by family, NFE_PENDENTE_MUDA, NFE_PENDENTES_FAMILIA), and the indexes that
-- give each list its order within its waiting set.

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
-- condition; OLD of an insertion and NEW of a deletion are nulls).
CREATE TRIGGER FATGER_PENDENTE_NFE FOR FatGer ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
  EXECUTE PROCEDURE NFE_PENDENTE_MUDA ('FG',
    IIF(OLD.SITGER = 'Faturado' AND OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao', 1, 0),
    IIF(NEW.SITGER = 'Faturado' AND NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao', 1, 0),
    OLD.TOTGE1, NEW.TOTGE1);
END^

CREATE TRIGGER FATDEV_PENDENTE_NFE FOR FatDev ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
  EXECUTE PROCEDURE NFE_PENDENTE_MUDA ('FD',
    IIF(OLD.NRONFS > 0 AND OLD.FLGNOT = 'Sim' AND OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao'
        AND OLD.SITDEV <> 'Cancelado', 1, 0),
    IIF(NEW.NRONFS > 0 AND NEW.FLGNOT = 'Sim' AND NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao'
        AND NEW.SITDEV <> 'Cancelado', 1, 0),
    OLD.TOTGER, NEW.TOTGER);
END^

CREATE TRIGGER CMPNFS_PENDENTE_NFE FOR CmpNfs ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
  EXECUTE PROCEDURE NFE_PENDENTE_MUDA ('CN',
    IIF(OLD.FLGNFE = 'Sim' AND OLD.ENVNFE = 'Nao' AND OLD.SITNFS = 'Concluido', 1, 0),
    IIF(NEW.FLGNFE = 'Sim' AND NEW.ENVNFE = 'Nao' AND NEW.SITNFS = 'Concluido', 1, 0),
    OLD.TOTGER, NEW.TOTGER);
END^
SET TERM ; ^
