-- The return profile lists the returned items in the order of their return's state, then their
-- key. The state is the header's (FatDev.SITDEV); the items keep a copy of it (SITDV2), so one
-- index of the item table gives the profile's order and its first page reads a page of items
-- instead of sorting every returned item. The database keeps the copy: an item takes its
-- return's state when it is written, and a return's new state goes to its items.
ALTER TABLE FatDv2 ADD SITDV2 VARCHAR(45);

SET TERM ^ ;
-- The items there before this file: their return's state, as the database's own work (the
-- items' own triggers leave rows rewritten by the database as they are).
EXECUTE BLOCK AS
  DECLARE antes VARCHAR(255);
BEGIN
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatDv2 i
     SET i.SITDV2 = (SELECT d.SITDEV FROM FatDev d
                      WHERE d.CODEMP = i.CODEMP AND d.DTERES = i.DTERES AND d.NUMRES = i.NUMRES
                        AND d.SEQLIB = i.SEQLIB AND d.SEQFAT = i.SEQFAT AND d.SEQDEV = i.SEQDEV);
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

-- An item written: its return's state, whatever the statement gave (the copy is the database's).
CREATE TRIGGER FATDV2_SITUACAO FOR FatDv2 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  NEW.SITDV2 = (SELECT d.SITDEV FROM FatDev d
                 WHERE d.CODEMP = NEW.CODEMP AND d.DTERES = NEW.DTERES AND d.NUMRES = NEW.NUMRES
                   AND d.SEQLIB = NEW.SEQLIB AND d.SEQFAT = NEW.SEQFAT AND d.SEQDEV = NEW.SEQDEV);
END^

-- A return's new state: its items', as the database's own work (the items' guards and their
-- recalculations leave the rewrite alone; only the copy changes).
CREATE TRIGGER FATDEV_SITUACAO_ITENS FOR FatDev ACTIVE AFTER UPDATE POSITION 30 AS
  DECLARE antes VARCHAR(255);
BEGIN
  IF (NEW.SITDEV IS NOT DISTINCT FROM OLD.SITDEV) THEN
    EXIT;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatDv2 i SET i.SITDV2 = NEW.SITDEV
   WHERE i.CODEMP = NEW.CODEMP AND i.DTERES = NEW.DTERES AND i.NUMRES = NEW.NUMRES
     AND i.SEQLIB = NEW.SEQLIB AND i.SEQFAT = NEW.SEQFAT AND i.SEQDEV = NEW.SEQDEV;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

-- The number of the other-type note a return's entry NF-e was issued as (null: none). The profile
-- reads it for each row it shows through this function instead of joining the other-type notes:
-- a join (or a subquery in its columns) makes the engine sort every returned item before the
-- first page, where the items' index gives the order.
CREATE FUNCTION DEV_NRO_NOTA_GERADA (CODEMP INTEGER, NUMGER INTEGER) RETURNS INTEGER AS
BEGIN
  RETURN (SELECT g.NRONFS FROM FatGer g WHERE g.NUMGER = :NUMGER AND g.CODEMP = :CODEMP);
END^
SET TERM ; ^

-- The profile's order: the state, then the item's key (the rows after the last one read start
-- the next page in the same walk).
CREATE INDEX IX_FATDV2_PERFIL ON FatDv2 (SITDV2, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2);
