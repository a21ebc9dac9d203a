-- Brings a database made before the items' own discounts of a commercial note (typed in the NF-e
-- data editor, "Desconto Item") were the note's too (the note's discount left them out, and the
-- authority refused the NF-e: its vDesc must be the sum of its items') to the present definition
-- (db/schema/1050_comercial_desconto_itens.sql). The NF-e not sent yet whose items carry discounts
-- of their own take their items' sum as the note's part of them; notes sent keep theirs. Run
-- once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1050_comercial_desconto_itens.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/1050_comercial_desconto_itens.sql';

-- The notes not sent: the owner's mark (FAT_CALC, 0305) keeps every trigger from computing
-- again what this writes.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE e INTEGER;
  DECLARE d DATE;
  DECLARE n INTEGER;
  DECLARE l INTEGER;
  DECLARE f INTEGER;
  DECLARE s NUMERIC(15,2);
BEGIN
  EXECUTE PROCEDURE FAT_CALC_POE ('migracao');
  FOR SELECT p.CODEMP, p.DTERES, p.NUMRES, p.SEQLIB, p.SEQFAT,
             (SELECT COALESCE(SUM(i.TOTDESCINC), 0) FROM FatPe2 i
               WHERE i.CODEMP = p.CODEMP AND i.DTERES = p.DTERES AND i.NUMRES = p.NUMRES
                 AND i.SEQLIB = p.SEQLIB AND i.SEQFAT = p.SEQFAT)
        FROM FatPed p
       WHERE p.ENVNFE IS DISTINCT FROM 'Sim' AND p.SITFAT IS DISTINCT FROM 'Cancelado'
        INTO :e, :d, :n, :l, :f, :s DO
    UPDATE FatPed SET TOTDESCINC = :s
     WHERE CODEMP = :e AND DTERES = :d AND NUMRES = :n AND SEQLIB = :l AND SEQFAT = :f
       AND COALESCE(TOTDESCINC, 0) <> :s;
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
END^
SET TERM ; ^
COMMIT;

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
