-- A return still posted on an invoicing keeps it from being cancelled: the customer's return of
-- the note ("Devolvido", FatDev) or a return of its release ("Concluido", FatDep) already gave
-- back part of what the note took (its stock, its receivable), and the cancellation gives back
-- the whole note once more. The return is cancelled first. The cancellation asks the same
-- function before it asks anything of the NF-e program.
SET TERM ^ ;

CREATE OR ALTER FUNCTION FAT_DEVOLUCAO_LANCADA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER)
RETURNS BOOLEAN
AS
BEGIN
  RETURN EXISTS (SELECT 1 FROM FatDev d
                  WHERE d.CODEMP = :PE AND d.DTERES = :PD AND d.NUMRES = :PN AND d.SEQLIB = :PL
                    AND d.SEQFAT = :PF AND TRIM(d.SITDEV) = 'Devolvido')
      OR EXISTS (SELECT 1 FROM FatDep r
                  WHERE r.CODEMP = :PE AND r.DTERES = :PD AND r.NUMRES = :PN AND r.SEQLIB = :PL
                    AND TRIM(r.SITDEP) = 'Concluido');
END^

CREATE OR ALTER TRIGGER FATPED_CANCELA_DEVOLUCAO FOR FatPed ACTIVE BEFORE UPDATE POSITION 8 AS
  DECLARE marca VARCHAR(255);
BEGIN
  -- (the database's own work writes as it must)
  marca = FAT_CALC_LE();
  IF (marca IS NOT NULL AND marca <> 'E') THEN
    EXIT;
  IF (TRIM(NEW.SITFAT) = 'Cancelado' AND TRIM(OLD.SITFAT) = 'Faturado'
      AND FAT_DEVOLUCAO_LANCADA(NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT)) THEN
    EXCEPTION E_MENSAGEM '##Operação não Pode ser Realizada. Nota Fiscal com Devolução Lançada: cancele a devolução antes da nota.##';
END^

SET TERM ; ^
COMMIT;
