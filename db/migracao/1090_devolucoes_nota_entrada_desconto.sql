-- Brings a database made before the entry note that a return of an NF-e company makes (an
-- other-type NF-e of "Outros Tipos de Nota", DEV_FATGER) carried the goods' share of the invoice's
-- discount and the IPI situation of its items (the note credited the customer the goods at their
-- full price, more than the invoice had charged for them, while the return's own NF-e and its
-- credit go net of that share; and an item with IPI went without its IPI situation, so the NF-e
-- was refused), and before a returned item kept the base its IPI is taken on (both NF-e of a
-- return said an IPI base of 0,00 beside the IPI), to the present definitions
-- (db/schema/0655_devolucoes_substituicao.sql). The entry notes not issued yet take the share as
-- their discount, off their totals, where their discount is still only the one typed on the
-- return; the items with IPI of the returns and entry notes whose NF-e is not sent yet take their
-- IPI base, and those of the entry notes the return's IPI situation (else 49), where they have
-- none. Issued notes keep their totals (their receivable was posted with them). Run once, as
-- SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1090_devolucoes_nota_entrada_desconto.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0655_devolucoes_substituicao.sql';

-- The entry notes of returns: the owner's mark (FAT_CALC, 0305) keeps every trigger from
-- computing again what this writes.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE e INTEGER;
  DECLARE d DATE;
  DECLARE n INTEGER;
  DECLARE s NUMERIC(15,2);
BEGIN
  EXECUTE PROCEDURE FAT_CALC_POE ('migracao');
  FOR SELECT g.CODEMP, g.DTEGER, g.NUMGER,
             (SELECT COALESCE(SUM(COALESCE(i.TOTDSR, 0)), 0) FROM FatDv2 i
               WHERE i.CODEMP = v.CODEMP AND i.DTERES = v.DTERES AND i.NUMRES = v.NUMRES AND i.SEQLIB = v.SEQLIB
                 AND i.SEQFAT = v.SEQFAT AND i.SEQDEV = v.SEQDEV AND i.ULTQTD > 0)
        FROM FatGer g
        JOIN FatDev v ON v.ID_FATDEV = g.ID_FATDEV
       WHERE g.SITGER = 'Nao Concluido'
         AND COALESCE(g.TOTDESCINC, 0) = COALESCE(v.TOTDESCINC, 0)
        INTO :e, :d, :n, :s DO
    IF (s > 0) THEN
      UPDATE FatGer SET TOTDESCINC = COALESCE(TOTDESCINC, 0) + :s, TOTGER = COALESCE(TOTGER, 0) - :s,
                        TOTGE1 = COALESCE(TOTGE1, 0) - :s
       WHERE CODEMP = :e AND DTEGER = :d AND NUMGER = :n;
  UPDATE FatGe2 i
     SET i.CSTIPI = (SELECT COALESCE(NULLIF(TRIM((SELECT FIRST 1 x.SIGNFE FROM EstSip x
                                                    WHERE x.ID_ESTSIP = v.ID_ESTSIP)), ''), '49')
                       FROM FatGer g JOIN FatDev v ON v.ID_FATDEV = g.ID_FATDEV
                      WHERE g.CODEMP = i.CODEMP AND g.DTEGER = i.DTEGER AND g.NUMGER = i.NUMGER)
   WHERE COALESCE(i.TOTIPI, 0) > 0 AND TRIM(COALESCE(i.CSTIPI, '')) = ''
     AND EXISTS (SELECT 1 FROM FatGer g
                  WHERE g.CODEMP = i.CODEMP AND g.DTEGER = i.DTEGER AND g.NUMGER = i.NUMGER
                    AND g.ID_FATDEV IS NOT NULL AND g.SITGER IS DISTINCT FROM 'Cancelado'
                    AND COALESCE(g.ENVNFE, 'Nao') <> 'Sim');
  UPDATE FatGe2 i SET i.BASIPI = i.TOTITE
   WHERE COALESCE(i.IPIGE2, 0) > 0 AND COALESCE(i.TOTIPI, 0) > 0 AND COALESCE(i.BASIPI, 0) = 0
     AND EXISTS (SELECT 1 FROM FatGer g
                  WHERE g.CODEMP = i.CODEMP AND g.DTEGER = i.DTEGER AND g.NUMGER = i.NUMGER
                    AND g.ID_FATDEV IS NOT NULL AND g.SITGER IS DISTINCT FROM 'Cancelado'
                    AND COALESCE(g.ENVNFE, 'Nao') <> 'Sim');
  UPDATE FatDv2 i SET i.BASIPI = i.TOTDV2
   WHERE COALESCE(i.IPIDV2, 0) > 0 AND COALESCE(i.BASIPI, 0) = 0 AND i.SEQPE2 IS NOT NULL
     AND EXISTS (SELECT 1 FROM FatDev d
                  WHERE d.CODEMP = i.CODEMP AND d.DTERES = i.DTERES AND d.NUMRES = i.NUMRES AND d.SEQLIB = i.SEQLIB
                    AND d.SEQFAT = i.SEQFAT AND d.SEQDEV = i.SEQDEV AND d.SITDEV IS DISTINCT FROM 'Cancelado'
                    AND COALESCE(d.ENVNFE, 'Nao') <> 'Sim');
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
END^
SET TERM ; ^
COMMIT;

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
