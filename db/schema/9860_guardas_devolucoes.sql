-- A return confirmed ("Devolvido") is an issued note, as "Faturado" is for the commercial
-- invoice: its entry note's number, its key, its status and what it says of the goods, the
-- customer and the totals stay as confirmed, whoever connects. What still changes: the entry
-- note's number, its sheets and its paper or NF-e series, once, when a return confirmed without
-- an entry note gets one; the reprint's note-data panel (FLGSIN, UFEDEV, CODCF1, DTEDEV) and print
-- marks (FLGIMP, FLGATU); the NF-e sending columns; and the cancellation ("Devolvido" to
-- "Cancelado"). The database's own work (FAT_PROPRIO: its procedures, or the owner's scripts) may
-- still rewrite the fiscal columns and remove a confirmed return; a user of the role never. The
-- guard made for every family in 9850 keeps a cancelled return.
--
-- Runs after 9850 and may be applied alone to an existing database (db/migracao).

SET TERM ^ ;

CREATE OR ALTER TRIGGER FATDEV_DEVOLVIDA FOR FatDev ACTIVE BEFORE UPDATE OR DELETE POSITION 21 AS
BEGIN
  IF (OLD.SITDEV IS DISTINCT FROM 'Devolvido' AND (DELETING OR OLD.SITDEV IS DISTINCT FROM 'Cancelado')) THEN
    EXIT;
  IF (DELETING AND NOT FAT_PROPRIO()) THEN
    EXCEPTION E_MENSAGEM '##Nota Fiscal já emitida não pode ser excluída.##';
  IF (DELETING) THEN
    EXIT;
  IF (OLD.SITDEV = 'Devolvido') THEN
  BEGIN
    IF (NEW.CODEMP IS DISTINCT FROM OLD.CODEMP OR NEW.DTERES IS DISTINCT FROM OLD.DTERES
        OR NEW.NUMRES IS DISTINCT FROM OLD.NUMRES OR NEW.SEQLIB IS DISTINCT FROM OLD.SEQLIB
        OR NEW.SEQFAT IS DISTINCT FROM OLD.SEQFAT OR NEW.SEQDEV IS DISTINCT FROM OLD.SEQDEV
        OR (COALESCE(OLD.NRONFS, 0) > 0 AND (NEW.NRONFS IS DISTINCT FROM OLD.NRONFS
                                             OR NEW.FLGNFE IS DISTINCT FROM OLD.FLGNFE))) THEN
      EXCEPTION E_MENSAGEM '##Nota Fiscal já emitida não pode ser renumerada.##';
    IF (NEW.SITDEV IS DISTINCT FROM OLD.SITDEV AND NEW.SITDEV IS DISTINCT FROM 'Cancelado') THEN
      EXCEPTION E_MENSAGEM '##Situação de Nota Fiscal já emitida não pode ser alterada.##';
  END
  IF (FAT_PROPRIO()) THEN
    EXIT;
  IF (NEW.CODCLI IS DISTINCT FROM OLD.CODCLI OR NEW.CODVEN IS DISTINCT FROM OLD.CODVEN
      OR NEW.CODPFA IS DISTINCT FROM OLD.CODPFA OR NEW.NUMNFS IS DISTINCT FROM OLD.NUMNFS
      OR NEW.NFSCLI IS DISTINCT FROM OLD.NFSCLI OR NEW.HREDEV IS DISTINCT FROM OLD.HREDEV
      OR (COALESCE(OLD.NRONFS, 0) > 0 AND NEW.QTDNFS IS DISTINCT FROM OLD.QTDNFS)
      OR NEW.CODCF2 IS DISTINCT FROM OLD.CODCF2 OR NEW.NOMENT IS DISTINCT FROM OLD.NOMENT
      -- The nature and the delivery address of an entry NF-e not sent yet are completed before
      -- its send; once sent they stay.
      OR ((NEW.DESNAT IS DISTINCT FROM OLD.DESNAT OR NEW.CGECLI IS DISTINCT FROM OLD.CGECLI
           OR NEW.TENCLI IS DISTINCT FROM OLD.TENCLI OR NEW.ENDCLI IS DISTINCT FROM OLD.ENDCLI
           OR NEW.NUMCLI IS DISTINCT FROM OLD.NUMCLI OR NEW.REFCLI IS DISTINCT FROM OLD.REFCLI
           OR NEW.BAICLI IS DISTINCT FROM OLD.BAICLI OR NEW.CIDCLI IS DISTINCT FROM OLD.CIDCLI
           OR NEW.UFECLI IS DISTINCT FROM OLD.UFECLI OR NEW.CEPCLI IS DISTINCT FROM OLD.CEPCLI)
          AND NOT (OLD.FLGNFE IS NOT DISTINCT FROM 'Sim' AND OLD.ENVNFE IS NOT DISTINCT FROM 'Nao'))
      OR NEW.BASICM IS DISTINCT FROM OLD.BASICM OR NEW.TOTICM IS DISTINCT FROM OLD.TOTICM
      OR NEW.BASSUB IS DISTINCT FROM OLD.BASSUB OR NEW.TOTSUB IS DISTINCT FROM OLD.TOTSUB
      OR NEW.TOTDEV IS DISTINCT FROM OLD.TOTDEV OR NEW.TOTFRT IS DISTINCT FROM OLD.TOTFRT
      OR NEW.TOTSEG IS DISTINCT FROM OLD.TOTSEG OR NEW.TOTDES IS DISTINCT FROM OLD.TOTDES
      OR NEW.TOTIPI IS DISTINCT FROM OLD.TOTIPI OR NEW.TOTGER IS DISTINCT FROM OLD.TOTGER
      OR NEW.TOTDSR IS DISTINCT FROM OLD.TOTDSR OR NEW.TOTISS IS DISTINCT FROM OLD.TOTISS
      OR NEW.TOTDSE IS DISTINCT FROM OLD.TOTDSE) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- The items of a confirmed (or cancelled) return: none added or removed, none moved to another
-- return, and no item's product, quantity, price, taxes or total changed. The database's owner
-- still loads the items of a return written confirmed (a site's migration, the demo).
CREATE OR ALTER TRIGGER FATDV2_DEVOLVIDA FOR FatDv2 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 21 AS
BEGIN
  IF (FAT_PROPRIO() OR (INSERTING AND FAT_DONO())) THEN
    EXIT;
  IF (UPDATING) THEN
    IF (NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP AND NEW.DTERES IS NOT DISTINCT FROM OLD.DTERES
        AND NEW.NUMRES IS NOT DISTINCT FROM OLD.NUMRES AND NEW.SEQLIB IS NOT DISTINCT FROM OLD.SEQLIB
        AND NEW.SEQFAT IS NOT DISTINCT FROM OLD.SEQFAT AND NEW.SEQDEV IS NOT DISTINCT FROM OLD.SEQDEV
        AND NEW.SEQDV2 IS NOT DISTINCT FROM OLD.SEQDV2
        AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU
        AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO
        AND NEW.ULTQTD IS NOT DISTINCT FROM OLD.ULTQTD AND NEW.VLQDV2 IS NOT DISTINCT FROM OLD.VLQDV2
        AND NEW.TOTDV2 IS NOT DISTINCT FROM OLD.TOTDV2 AND NEW.ICMDV2 IS NOT DISTINCT FROM OLD.ICMDV2
        AND NEW.IPIDV2 IS NOT DISTINCT FROM OLD.IPIDV2 AND NEW.TOTIPI IS NOT DISTINCT FROM OLD.TOTIPI
        AND NEW.CLSIPI IS NOT DISTINCT FROM OLD.CLSIPI AND NEW.CODUND IS NOT DISTINCT FROM OLD.CODUND) THEN
      EXIT;
  IF ((NOT INSERTING AND EXISTS (SELECT 1 FROM FatDev d
                                  WHERE d.CODEMP = OLD.CODEMP AND d.DTERES = OLD.DTERES AND d.NUMRES = OLD.NUMRES
                                    AND d.SEQLIB = OLD.SEQLIB AND d.SEQFAT = OLD.SEQFAT AND d.SEQDEV = OLD.SEQDEV
                                    AND d.SITDEV IN ('Devolvido', 'Cancelado')))
      OR (NOT DELETING AND EXISTS (SELECT 1 FROM FatDev d
                                  WHERE d.CODEMP = NEW.CODEMP AND d.DTERES = NEW.DTERES AND d.NUMRES = NEW.NUMRES
                                    AND d.SEQLIB = NEW.SEQLIB AND d.SEQFAT = NEW.SEQFAT AND d.SEQDEV = NEW.SEQDEV
                                    AND d.SITDEV IN ('Devolvido', 'Cancelado')))) THEN
    EXCEPTION E_MENSAGEM '##Itens de Nota Fiscal já emitida não podem ser alterados.##';
END^

SET TERM ; ^

-- The returns list deletes a return not confirmed yet (its items go with it through the foreign
-- key); a confirmed one is kept by the guards above and the one of 9850, a return being invoiced
-- by FATDEV_EXCLUSAO (0540). The role is made here when 9900 has not made it yet.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUARVEL')) THEN
    EXECUTE STATEMENT 'CREATE ROLE QUARVEL';
  EXECUTE STATEMENT 'GRANT DELETE ON FatDev TO ROLE QUARVEL';
END^
SET TERM ; ^
