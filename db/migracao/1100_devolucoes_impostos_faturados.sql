-- Brings a database made before a returned item took its share of the IPI and of the ICMS base its
-- invoice item was charged (the item computed them on the goods at their full price, while the
-- invoice took them on the goods less their discount: the return credited the customer IPI and
-- ICMS he had never paid, in its totals, its credit and both entry notes) to the present
-- definitions (db/schema/0655_devolucoes_substituicao.sql; the paper entry note's ICMS by rate then
-- sums its items' own base and value). The returns not confirmed yet (neither
-- "Devolvido" nor "Cancelado", their NF-e not sent) take the new figures on their items and totals,
-- as the items' triggers compute them; confirmed returns, their postings and their notes keep
-- theirs. Run once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1100_devolucoes_impostos_faturados.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0655_devolucoes_substituicao.sql';

-- The items are written again without the owner's mark, so their triggers compute their shares;
-- the header's totals follow as the database's own work.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE e INTEGER;
  DECLARE d DATE;
  DECLARE n INTEGER;
  DECLARE l INTEGER;
  DECLARE f INTEGER;
  DECLARE v INTEGER;
BEGIN
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
  FOR SELECT CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV FROM FatDev
       WHERE SITDEV IS DISTINCT FROM 'Devolvido' AND SITDEV IS DISTINCT FROM 'Cancelado'
         AND COALESCE(ENVNFE, 'Nao') <> 'Sim'
        INTO :e, :d, :n, :l, :f, :v DO
  BEGIN
    UPDATE FatDv2 SET ULTQTD = ULTQTD
     WHERE CODEMP = :e AND DTERES = :d AND NUMRES = :n AND SEQLIB = :l AND SEQFAT = :f AND SEQDEV = :v
       AND SEQPE2 IS NOT NULL;
    IF (ROW_COUNT > 0) THEN
      EXECUTE PROCEDURE DEV_TOTALIZA (:e, :d, :n, :l, :f, :v);
  END
END^
SET TERM ; ^
COMMIT;

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
