-- Brings a database made before the entry note that a return of an NF-e company makes (an
-- other-type NF-e of "Outros Tipos de Nota", DEV_FATGER) carried its day and the invoice it returns
-- (the note had no issue date, leaving its header said "Conteúdo Inválido", and its NF-e was
-- refused: a return, purpose 4, without the document it returns) to the present definitions
-- (db/schema/0655_devolucoes_substituicao.sql). The entry notes not issued yet take the day they
-- were made as their issue date where they have none, and refer to their invoice's NF-e by its key
-- where they refer to nothing; issued notes stay as they are. Run once, as SYSDBA (or the
-- database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1060_devolucoes_nota_entrada_referencia.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0655_devolucoes_substituicao.sql';

-- The entry notes of returns not issued yet: the owner's mark (FAT_CALC, 0305) keeps every
-- trigger from computing again what this writes.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  EXECUTE PROCEDURE FAT_CALC_POE ('migracao');
  UPDATE FatGer g SET g.DTEFAT = g.DTEGER
   WHERE g.ID_FATDEV IS NOT NULL AND g.DTEFAT IS NULL AND g.SITGER = 'Nao Concluido';
  INSERT INTO FATGER_REF (CODEMP, DTEGER, ID_FATGER, NFE_REF, CODUF, CNPJ, MODELO, SERIE, NRONFS)
  SELECT g.CODEMP, g.DTEGER, g.NUMGER, TRIM(f.SEQNFE), CAST(SUBSTRING(TRIM(f.SEQNFE) FROM 1 FOR 2) AS INTEGER),
         SUBSTRING(TRIM(f.SEQNFE) FROM 7 FOR 14), CAST(SUBSTRING(TRIM(f.SEQNFE) FROM 21 FOR 2) AS INTEGER),
         CAST(SUBSTRING(TRIM(f.SEQNFE) FROM 23 FOR 3) AS INTEGER), CAST(SUBSTRING(TRIM(f.SEQNFE) FROM 26 FOR 9) AS INTEGER)
    FROM FatGer g
    JOIN FatDev d ON d.ID_FATDEV = g.ID_FATDEV
    JOIN FatPed f ON f.CODEMP = d.CODEMP AND f.DTERES = d.DTERES AND f.NUMRES = d.NUMRES AND f.SEQLIB = d.SEQLIB
                 AND f.SEQFAT = d.SEQFAT
   WHERE g.SITGER = 'Nao Concluido'
     AND TRIM(COALESCE(f.SEQNFE, '')) SIMILAR TO '[0-9]{44}'
     AND NOT EXISTS (SELECT 1 FROM FATGER_REF r WHERE r.CODEMP = g.CODEMP AND r.DTEGER = g.DTEGER
                                                 AND r.ID_FATGER = g.NUMGER);
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
END^
SET TERM ; ^
COMMIT;

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
