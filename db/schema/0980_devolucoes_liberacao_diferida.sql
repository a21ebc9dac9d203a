-- A return's FLGDIF is its release's mark "kept apart from the restricted company mode"
-- (PedLib.FLGDIF, 0700): "Sim" when the release of the returned invoice (the return's CODEMP,
-- DTERES, NUMRES, SEQLIB) is marked "Sim", "Nao" otherwise (no mark, any other word, no release
-- row). The reports of returns leave such returns out as they leave the release out
-- ("FlgDif = 'Nao'"), and the returns list and entry show them with the red lamp. Whether a
-- return took the whole invoice back is read from its items (FatDv2), never from this column.
--
-- The database fills it on every insert and change of a return, whoever writes (a value typed by
-- hand, or written by an older procedure, gives way to the release's), and follows a release
-- whose mark changes. Rows already there take their release's mark here.
--
-- May be applied alone to an existing database (db/migracao), then 9900_permissoes.sql again.

SET TERM ^ ;

-- The release's mark, as a return holds it.
CREATE OR ALTER FUNCTION DEV_LIBERACAO_DIFERIDA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER)
RETURNS VARCHAR(3)
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM PedLib l
               WHERE l.CODEMP = :PE AND l.DTERES = :PD AND l.NUMRES = :PN AND l.SEQLIB = :PL
                 AND TRIM(l.FLGDIF) = 'Sim')) THEN
    RETURN 'Sim';
  RETURN 'Nao';
END^

-- Last of the return's BEFORE triggers: what any other trigger or the statement wrote gives way.
CREATE OR ALTER TRIGGER FATDEV_DIFERIDA FOR FatDev ACTIVE BEFORE INSERT OR UPDATE POSITION 30 AS
BEGIN
  NEW.FLGDIF = DEV_LIBERACAO_DIFERIDA(NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB);
END^

-- A release marked or unmarked: its returns follow, as the database's own work (no guard or
-- posting of the returns runs for it).
CREATE OR ALTER TRIGGER PEDLIB_DIFERIDA FOR PedLib ACTIVE AFTER UPDATE POSITION 30 AS
  DECLARE antes VARCHAR(255);
BEGIN
  IF (NEW.FLGDIF IS NOT DISTINCT FROM OLD.FLGDIF AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP
      AND NEW.DTERES IS NOT DISTINCT FROM OLD.DTERES AND NEW.NUMRES IS NOT DISTINCT FROM OLD.NUMRES
      AND NEW.SEQLIB IS NOT DISTINCT FROM OLD.SEQLIB) THEN
    EXIT;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  -- Run as a statement of its own, prepared only when a mark changes: written inline, every
  -- statement that updates a release (the invoice issue among them) would compile the returns'
  -- triggers with it and keep them for the connection's life (about 1.5 MB).
  EXECUTE STATEMENT ('UPDATE FatDev d SET d.FLGDIF = NULL'
                     || ' WHERE (d.CODEMP = :P1 AND d.DTERES = :P2 AND d.NUMRES = :P3 AND d.SEQLIB = :P4)'
                     || ' OR (d.CODEMP = :P5 AND d.DTERES = :P6 AND d.NUMRES = :P7 AND d.SEQLIB = :P8)')
    (P1 := NEW.CODEMP, P2 := NEW.DTERES, P3 := NEW.NUMRES, P4 := NEW.SEQLIB,
     P5 := OLD.CODEMP, P6 := OLD.DTERES, P7 := OLD.NUMRES, P8 := OLD.SEQLIB)
    WITH CALLER PRIVILEGES;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

-- The returns already written take their release's mark (a partial return was marked "Sim"
-- before, and an older return may hold no mark at all).
EXECUTE BLOCK AS
  DECLARE antes VARCHAR(255);
BEGIN
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatDev d SET d.FLGDIF = NULL
   WHERE d.FLGDIF IS DISTINCT FROM DEV_LIBERACAO_DIFERIDA(d.CODEMP, d.DTERES, d.NUMRES, d.SEQLIB);
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

SET TERM ; ^
COMMIT;
