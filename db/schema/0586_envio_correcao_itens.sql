-- The send list's correction of a return's items before its entry NF-e goes. The guards keep
-- the items of an issued return as they were (9860); while its NF-e waits to be sent (the send
-- list's own condition) the clerk may still correct the five fiscal codes of an item, and only
-- them, through this procedure, which marks the write as the database's own.

SET TERM ^ ;

CREATE PROCEDURE DEV_CORRIGE_ITEM_NFE (
    CODEMP INTEGER, DTERES DATE, NUMRES INTEGER, SEQLIB INTEGER, SEQFAT INTEGER, SEQDEV INTEGER, SEQDV2 INTEGER,
    CODCFO VARCHAR(30), CLSIPI VARCHAR(30), CODST1 VARCHAR(30), CODST2 VARCHAR(30), CODUND VARCHAR(30))
AS
  DECLARE marca VARCHAR(255);
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM FatDev d
                   WHERE d.CODEMP = :CODEMP AND d.DTERES = :DTERES AND d.NUMRES = :NUMRES AND d.SEQLIB = :SEQLIB
                     AND d.SEQFAT = :SEQFAT AND d.SEQDEV = :SEQDEV AND d.NRONFS > 0 AND d.FLGNOT = 'Sim'
                     AND d.FLGNFE = 'Sim' AND COALESCE(d.ENVNFE, 'Nao') = 'Nao' AND d.SITDEV <> 'Cancelado')) THEN
    EXCEPTION E_MENSAGEM '##Os itens só podem ser corrigidos enquanto a NF-e da devolução aguarda o envio.##';
  IF (NOT EXISTS (SELECT 1 FROM FatDv2 i
                   WHERE i.CODEMP = :CODEMP AND i.DTERES = :DTERES AND i.NUMRES = :NUMRES AND i.SEQLIB = :SEQLIB
                     AND i.SEQFAT = :SEQFAT AND i.SEQDEV = :SEQDEV AND i.SEQDV2 = :SEQDV2)) THEN
    EXCEPTION E_MENSAGEM '##Item da devolução não encontrado.##';
  marca = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE('CORRECAO');
  UPDATE FatDv2 i SET i.CODCFO = :CODCFO, i.CLSIPI = :CLSIPI, i.CODST1 = :CODST1, i.CODST2 = :CODST2,
                      i.CODUND = :CODUND
   WHERE i.CODEMP = :CODEMP AND i.DTERES = :DTERES AND i.NUMRES = :NUMRES AND i.SEQLIB = :SEQLIB
     AND i.SEQFAT = :SEQFAT AND i.SEQDEV = :SEQDEV AND i.SEQDV2 = :SEQDV2;
  EXECUTE PROCEDURE FAT_CALC_POE(:marca);
END^

SET TERM ; ^
