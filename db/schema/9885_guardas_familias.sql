-- The guards of the commercial invoice (9800, 9850) for every other note family, whoever
-- connects: a holder of the program's role at isql is refused what the program never does.
--
--  * States: each family's status moves only along its own state table (other-type notes, RMA
--    packing lists, returns, release returns, the releases of an order); a state that posts
--    (a return "Devolvido", a release return "Concluido") needs the note it returns to be issued.
--  * Issued notes: their fiscal columns, items and instalments stay as issued (an NF-e not sent
--    yet stays correctable, as the commercial one); an issued RMA note is neither deleted nor
--    renumbered; the NF-e columns (key, protocol, XML, cancellation) are written once, and an
--    authorised note never goes back to the send list.
--  * Marks and flags: the NF-e data editor's mark ('E', FAT_EDICAO_NFE) is honoured only on a
--    note being entered or waiting for its send, and issues nothing; the posting flags of a return or a release return follow its
--    billing profile and no longer change once posted.
--  * Groups: a user whose group only reads writes no fiscal document; the certificate password
--    is written only by a group allowed to change the parameters (FAT0303); a user changes
--    neither its own seller, representative nor attendant.
--
-- Runs after 9860 and before 9900 (the rights of the role and of these triggers).

SET TERM ^ ;

-- A user of the role whose group holds no right beyond reading on any command ("0-Negado" or
-- "6-Somente Leitura" everywhere; a right on a submenu of the menu (src/frame/Comandos.cpp)
-- opens that menu only). The database's owner, group 1 and users 1 and 999 never.
CREATE FUNCTION GER_SOMENTE_LEITURA RETURNS BOOLEAN
AS
  DECLARE usu INTEGER;
  DECLARE gus INTEGER;
BEGIN
  IF (FAT_DONO()) THEN
    RETURN FALSE;
  SELECT FIRST 1 CODUSU, CODGUS FROM GerUsu WHERE UPPER(TRIM(LOGUSU)) = CURRENT_USER INTO :usu, :gus;
  IF (usu IS NULL) THEN
    RETURN FALSE;
  IF (gus = 1 OR usu IN (1, 999)) THEN
    RETURN FALSE;
  -- A group with no rights of its own is not told apart here (the commands' defaults, AceDef,
  -- decide for it in the client).
  IF (NOT EXISTS (SELECT 1 FROM GerAce a WHERE a.CODGUS = :gus)) THEN
    RETURN FALSE;
  RETURN NOT EXISTS (SELECT 1 FROM GerAce a
                      WHERE a.CODGUS = :gus
                        AND TRIM(a.TIPACE) IN ('1-Inserir', '2-Inserir e Alterar', '3-Inserir e Excluir', '4-Alterar',
                                               '5-Alterar e Excluir', '7-Excluir', '8-Livre')
                        AND TRIM(a.CODTRA) NOT IN ('FAT01', 'Regras1', 'FAT02', 'FAT0201', 'FAT0202', 'FAT0203',
                                                   'FAT020301', 'FAT020302', 'FAT020306', 'FAT020308', 'FAT0204',
                                                   'FAT020401', 'FAT0205', 'FAT020505', 'FAT03', 'FAT0306'))
     AND NOT EXISTS (SELECT 1 FROM GerTra t
                      WHERE TRIM(t.ACEDEF) IN ('1-Inserir', '2-Inserir e Alterar', '3-Inserir e Excluir', '4-Alterar',
                                               '5-Alterar e Excluir', '7-Excluir', '8-Livre')
                        AND NOT EXISTS (SELECT 1 FROM GerAce a WHERE a.CODGUS = :gus AND TRIM(a.CODTRA) = TRIM(t.CODTRA)));
END^

-- The NF-e data editor's mark is set: what it writes must be a note waiting for its send.
CREATE FUNCTION FAT_EDICAO_ATIVA RETURNS BOOLEAN
AS
BEGIN
  RETURN FAT_CALC_LE() IS NOT DISTINCT FROM 'E';
END^

-- An NF-e waiting for its send: issued (SITUACAO is the family's issued word), no protocol.
CREATE FUNCTION NFE_AGUARDA_ENVIO (SITUACAO VARCHAR(45), EMITIDA VARCHAR(45), FLGNFE VARCHAR(3),
                                   ENVNFE VARCHAR(3), PRONFE VARCHAR(15))
RETURNS BOOLEAN
AS
BEGIN
  RETURN COALESCE(TRIM(SITUACAO) = EMITIDA AND TRIM(FLGNFE) = 'Sim' AND COALESCE(TRIM(ENVNFE), 'Nao') = 'Nao'
                  AND COALESCE(TRIM(PRONFE), '') = '', FALSE);
END^

-- ---------------------------------------------------------------------------------------------
-- The read-only group writes no fiscal document, and the editor's mark touches only a note
-- waiting for its send. Made for each family's header and items from a short table.
-- ---------------------------------------------------------------------------------------------
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE nome VARCHAR(31);
BEGIN
  FOR SELECT t FROM (
        SELECT 'FATPED' t FROM RDB$DATABASE UNION ALL SELECT 'FATPE2' FROM RDB$DATABASE
        UNION ALL SELECT 'FATPE3' FROM RDB$DATABASE UNION ALL SELECT 'FATGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FATGE2' FROM RDB$DATABASE UNION ALL SELECT 'FATGE3' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV' FROM RDB$DATABASE UNION ALL SELECT 'FATDV2' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS' FROM RDB$DATABASE UNION ALL SELECT 'CMPNF2' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDCL' FROM RDB$DATABASE UNION ALL SELECT 'FATDC2' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEP' FROM RDB$DATABASE UNION ALL SELECT 'FATDE2' FROM RDB$DATABASE
        UNION ALL SELECT 'PEDLIB' FROM RDB$DATABASE UNION ALL SELECT 'LOJFAT' FROM RDB$DATABASE) x
       WHERE EXISTS (SELECT 1 FROM RDB$RELATIONS r WHERE r.RDB$RELATION_NAME = x.t)
        INTO :tabela DO
  BEGIN
    nome = LEFT(tabela, 23) || '_LEITURA';
    EXECUTE STATEMENT
      'CREATE TRIGGER ' || nome || ' FOR ' || tabela || ' ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 1 AS '
      || 'BEGIN '
      || '  IF (GER_SOMENTE_LEITURA()) THEN EXCEPTION E_MENSAGEM ''##Usuario não Possui Acesso a Opção##''; '
      || 'END';
  END
END^

-- The editor's mark: on a note being entered or an NF-e waiting for its send, never on a note
-- issued otherwise (paper, sent, cancelled); and no note is issued while the mark is set (the
-- issue computes and posts what the note says, never what the mark kept).
CREATE FUNCTION NOTA_EDITAVEL (ABERTA BOOLEAN, SITUACAO VARCHAR(45), EMITIDA VARCHAR(45), FLGNFE VARCHAR(3),
                               ENVNFE VARCHAR(3), PRONFE VARCHAR(15))
RETURNS BOOLEAN
AS
BEGIN
  RETURN COALESCE(ABERTA, FALSE) OR NFE_AGUARDA_ENVIO(SITUACAO, EMITIDA, FLGNFE, ENVNFE, PRONFE);
END^

-- Made for each family from a short table: the header (BEFORE UPDATE OR DELETE), whose status
-- stays, and its items (BEFORE INSERT OR UPDATE OR DELETE), none added or removed, the note they
-- belong to (by the header's key columns) editable. ABERTA is what the trimmed status of a note
-- still being entered reads; EMITIDA the family's issued word.
EXECUTE BLOCK AS
  DECLARE cabecalho VARCHAR(31);
  DECLARE itens VARCHAR(31);
  DECLARE chave VARCHAR(100);
  DECLARE situacao VARCHAR(31);
  DECLARE aberta VARCHAR(200);
  DECLARE emitida VARCHAR(45);
  DECLARE resto VARCHAR(100);
  DECLARE campo VARCHAR(31);
  DECLARE juncao VARCHAR(1000);
  DECLARE recusa VARCHAR(200) = ' EXCEPTION E_MENSAGEM ''##Edição da NF-e não emite nem altera nota fiscal já emitida e enviada.##''; ';
BEGIN
  -- (The union pads the shorter literals with blanks: trimmed.)
  FOR SELECT TRIM(c), TRIM(i), TRIM(k), TRIM(s), TRIM(a), TRIM(e) FROM (
        SELECT 'FATPED' c, 'FATPE2' i, 'CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT' k, 'SITFAT' s,
               '= ''Nao Concluido''' a, 'Faturado' e FROM RDB$DATABASE
        UNION ALL SELECT 'FATGER', 'FATGE2', 'CODEMP;DTEGER;NUMGER', 'SITGER',
               '= ''Nao Concluido''', 'Faturado' FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'FATDV2', 'CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV', 'SITDEV',
               'NOT IN (''Devolvido'', ''Cancelado'')', 'Devolvido' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS', 'CMPNF2', 'CODEMP;DTENFS;SEQNFS', 'SITNFS',
               'IN (''Nao Concluido'', ''Processo de Alteracao'', ''Aguardando Emissao de Nota Fiscal'')', 'Concluido'
          FROM RDB$DATABASE) x
        INTO :cabecalho, :itens, :chave, :situacao, :aberta, :emitida DO
  BEGIN
    EXECUTE STATEMENT
      'CREATE TRIGGER ' || cabecalho || '_EDICAO FOR ' || cabecalho || ' ACTIVE BEFORE UPDATE OR DELETE POSITION 2 AS '
      || 'BEGIN '
      || '  IF (NOT FAT_EDICAO_ATIVA()) THEN EXIT; '
      || '  IF (DELETING OR NOT NOTA_EDITAVEL(TRIM(OLD.' || situacao || ') ' || aberta || ', OLD.' || situacao || ', '''
      ||        emitida || ''', OLD.FLGNFE, OLD.ENVNFE, OLD.PRONFE) '
      || '      OR (NEW.' || situacao || ' IS DISTINCT FROM OLD.' || situacao || ')) THEN'
      || recusa
      || 'END';
    juncao = '';
    resto = chave || ';';
    WHILE (resto <> '') DO
    BEGIN
      campo = LEFT(resto, POSITION(';' IN resto) - 1);
      resto = SUBSTRING(resto FROM POSITION(';' IN resto) + 1);
      juncao = juncao || ' AND h.' || campo || ' = OLD.' || campo;
    END
    EXECUTE STATEMENT
      'CREATE TRIGGER ' || itens || '_EDICAO FOR ' || itens || ' ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 2 AS '
      || 'BEGIN '
      || '  IF (FAT_EDICAO_ATIVA() AND (INSERTING OR DELETING OR NOT EXISTS ( '
      || '        SELECT 1 FROM ' || cabecalho || ' h WHERE ' || SUBSTRING(juncao FROM 6)
      || '           AND NOTA_EDITAVEL(TRIM(h.' || situacao || ') ' || aberta || ', h.' || situacao || ', '''
      ||                 emitida || ''', h.FLGNFE, h.ENVNFE, h.PRONFE)))) THEN'
      || recusa
      || 'END';
  END
END^

-- ---------------------------------------------------------------------------------------------
-- The NF-e columns of every family but the commercial one (FATPED_EMITIDA, 9850): key, protocol
-- and XML once written with a protocol stay; the cancellation's protocol and XML stay; an
-- authorised note does not go back to the send list; an authorised note is cancelled only with
-- the cancellation's protocol. The database's own work is not checked.
-- ---------------------------------------------------------------------------------------------
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE situacao VARCHAR(31);
  DECLARE nome VARCHAR(31);
BEGIN
  FOR SELECT t, s FROM (
        SELECT 'FATGER' t, 'SITGER' s FROM RDB$DATABASE
        UNION ALL SELECT 'FATDEV', 'SITDEV' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS', 'SITNFS' FROM RDB$DATABASE) x
        INTO :tabela, :situacao DO
  BEGIN
    nome = LEFT(tabela, 27) || '_NFE';
    EXECUTE STATEMENT
      'CREATE TRIGGER ' || nome || ' FOR ' || tabela || ' ACTIVE BEFORE UPDATE POSITION 22 AS '
      || '  DECLARE contingencia BOOLEAN; '
      || 'BEGIN '
      || '  IF (FAT_PROPRIO()) THEN EXIT; '
      -- A note issued in DPEC contingency takes SEFAZ's final authorisation (protocol and XML) in
      -- place of the contingency's, once, as it leaves the send list (as FATPED_EMITIDA, 9850).
      || '  contingencia = COALESCE(COALESCE(TRIM(OLD.ENVNFE), ''Nao'') = ''Nao'' AND COALESCE(TRIM(OLD.ENVDPEC), '''') = ''S'' '
      || '      AND COALESCE(TRIM(NEW.ENVNFE), '''') = ''Sim'' AND NEW.SEQNFE IS NOT DISTINCT FROM OLD.SEQNFE '
      || '      AND COALESCE(TRIM(NEW.PRONFE), '''') <> '''' AND NEW.ARQNFE IS NOT NULL, FALSE); '
      || '  IF ((COALESCE(TRIM(OLD.PRONFE), '''') <> '''' AND NEW.SEQNFE IS DISTINCT FROM OLD.SEQNFE) '
      || '      OR (COALESCE(TRIM(OLD.PRONFE), '''') <> '''' AND NEW.PRONFE IS DISTINCT FROM OLD.PRONFE AND NOT contingencia) '
      || '      OR (COALESCE(TRIM(OLD.PRONFE), '''') <> '''' AND OLD.ARQNFE IS NOT NULL AND NEW.ARQNFE IS DISTINCT FROM OLD.ARQNFE AND NOT contingencia) '
      || '      OR (COALESCE(TRIM(OLD.PRCNFE), '''') <> '''' AND NEW.PRCNFE IS DISTINCT FROM OLD.PRCNFE) '
      || '      OR (OLD.ARQNFECANC IS NOT NULL AND NEW.ARQNFECANC IS DISTINCT FROM OLD.ARQNFECANC) '
      || '      OR (COALESCE(TRIM(OLD.PRONFE), '''') <> '''' AND TRIM(OLD.ENVNFE) = ''Sim'' AND COALESCE(TRIM(NEW.ENVNFE), '''') <> ''Sim'') '
      || '      OR (COALESCE(TRIM(OLD.PRONFE), '''') <> '''' AND NEW.FLGNFE IS DISTINCT FROM OLD.FLGNFE)) THEN '
      || '    EXCEPTION E_MENSAGEM ''##Dados da NF-e autorizada não podem ser alterados.##''; '
      || '  IF (TRIM(NEW.' || situacao || ') = ''Cancelado'' AND TRIM(OLD.' || situacao || ') IS DISTINCT FROM ''Cancelado'' '
      || '      AND COALESCE(TRIM(OLD.PRONFE), '''') <> '''' AND COALESCE(TRIM(NEW.PRCNFE), '''') = '''') THEN '
      || '    EXCEPTION E_MENSAGEM ''##NF-e autorizada só pode ser cancelada com o protocolo de cancelamento.##''; '
      || 'END';
  END
END^

-- A store note: its key stays once sent, and a sent note stays off the send list.
CREATE TRIGGER LOJFAT_NFE FOR LojFat ACTIVE BEFORE UPDATE POSITION 22 AS
BEGIN
  IF (FAT_PROPRIO()) THEN
    EXIT;
  IF (TRIM(OLD.ENVNFE) = 'Sim' AND (NEW.SEQNFE IS DISTINCT FROM OLD.SEQNFE
                                     OR COALESCE(TRIM(NEW.ENVNFE), '') <> 'Sim'
                                     OR NEW.FLGNFE IS DISTINCT FROM OLD.FLGNFE
                                     OR NEW.TOTGER IS DISTINCT FROM OLD.TOTGER
                                     OR NEW.CODCLI IS DISTINCT FROM OLD.CODCLI
                                     OR NEW.DTEFAT IS DISTINCT FROM OLD.DTEFAT)) THEN
    EXCEPTION E_MENSAGEM '##Dados da NF-e autorizada não podem ser alterados.##';
END^

-- ---------------------------------------------------------------------------------------------
-- Commercial invoice: an open invoicing that holds a number is issued, never cancelled straight
-- away (the cancellation of an issued note goes through "Faturado").
-- ---------------------------------------------------------------------------------------------
CREATE TRIGGER FATPED_ESTADOS FOR FatPed ACTIVE BEFORE UPDATE POSITION 7 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO() OR NEW.SITFAT IS NOT DISTINCT FROM OLD.SITFAT) THEN
    EXIT;
  IF (TRIM(NEW.SITFAT) = 'Cancelado' AND TRIM(OLD.SITFAT) <> 'Faturado' AND COALESCE(OLD.NRONFS, 0) > 0) THEN
    EXCEPTION E_MENSAGEM '##Situação da Nota Fiscal não pode passar de ' || TRIM(OLD.SITFAT) || ' para Cancelado.##';
END^

-- The releases of an order: invoiced once. "Faturando" makes the open invoicing (FAT_CRIA) only
-- from "Concluido" and only when the release has no open or issued note; an invoiced release
-- ("Faturado") stays so; a release being invoiced goes back to "Concluido" only when its open
-- invoicing is gone (the database does it as the invoicing is abandoned).
CREATE TRIGGER PEDLIB_ESTADOS FOR PedLib ACTIVE BEFORE UPDATE POSITION 7 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO() OR NEW.SITLIB IS NOT DISTINCT FROM OLD.SITLIB) THEN
    EXIT;
  IF (TRIM(OLD.SITLIB) = 'Faturado'
      OR (TRIM(NEW.SITLIB) = 'Faturado'
          AND (TRIM(OLD.SITLIB) <> 'Faturando'
               OR NOT EXISTS (SELECT 1 FROM FatPed p
                               WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES
                                 AND p.SEQLIB = NEW.SEQLIB AND TRIM(p.SITFAT) = 'Faturado')))
      OR (TRIM(NEW.SITLIB) = 'Faturando'
          AND (TRIM(OLD.SITLIB) <> 'Concluido'
               OR EXISTS (SELECT 1 FROM FatPed p
                           WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES
                             AND p.SEQLIB = NEW.SEQLIB AND TRIM(p.SITFAT) IN ('Nao Concluido', 'Faturado'))))
      OR (TRIM(OLD.SITLIB) = 'Faturando' AND TRIM(NEW.SITLIB) = 'Concluido'
          AND EXISTS (SELECT 1 FROM FatPed p
                       WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES
                         AND p.SEQLIB = NEW.SEQLIB AND TRIM(p.SITFAT) IN ('Nao Concluido', 'Faturado')))) THEN
    EXCEPTION E_MENSAGEM '##Situação da Liberação não pode passar de ' || TRIM(OLD.SITLIB) || ' para ' || TRIM(NEW.SITLIB) || '.##';
END^

-- ---------------------------------------------------------------------------------------------
-- Other-type notes (FatGer): "Nao Concluido" -> "Faturado" (with its number) -> "Cancelado".
-- ---------------------------------------------------------------------------------------------
CREATE TRIGGER FATGER_ESTADOS FOR FatGer ACTIVE BEFORE INSERT OR UPDATE POSITION 7 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  IF (INSERTING) THEN
  BEGIN
    IF (COALESCE(TRIM(NEW.SITGER), 'Nao Concluido') <> 'Nao Concluido') THEN
      EXCEPTION E_MENSAGEM '##Nota Fiscal só pode ser incluída em aberto (Nao Concluido).##';
    EXIT;
  END
  IF (NEW.SITGER IS DISTINCT FROM OLD.SITGER
      AND NOT ((TRIM(OLD.SITGER) = 'Nao Concluido' AND TRIM(NEW.SITGER) = 'Faturado' AND COALESCE(NEW.NRONFS, 0) > 0)
               OR (TRIM(OLD.SITGER) = 'Faturado' AND TRIM(NEW.SITGER) = 'Cancelado'))) THEN
    EXCEPTION E_MENSAGEM '##Situação da Nota Fiscal não pode passar de ' || COALESCE(TRIM(OLD.SITGER), '') || ' para ' || COALESCE(TRIM(NEW.SITGER), '') || '.##';
  IF (TRIM(OLD.SITGER) NOT IN ('Faturado', 'Cancelado')) THEN
    EXIT;
  -- What an issued note says; an NF-e waiting for its send keeps its charges and totals open
  -- to the send's completion and the NF-e data editor. (The ICMS summary follows an item's ICMS
  -- rate, which the list still corrects.)
  IF (NEW.CODCLI IS DISTINCT FROM OLD.CODCLI OR NEW.DTEFAT IS DISTINCT FROM OLD.DTEFAT
      OR NEW.DTEGER IS DISTINCT FROM OLD.DTEGER OR NEW.CODEMP IS DISTINCT FROM OLD.CODEMP
      OR NEW.ATUEST IS DISTINCT FROM OLD.ATUEST OR NEW.INTFIN IS DISTINCT FROM OLD.INTFIN
      OR NEW.TIPPFA IS DISTINCT FROM OLD.TIPPFA OR NEW.CODPFA IS DISTINCT FROM OLD.CODPFA
      OR NEW.ID_FATDEV IS DISTINCT FROM OLD.ID_FATDEV
      OR (NOT NFE_AGUARDA_ENVIO(OLD.SITGER, 'Faturado', OLD.FLGNFE, OLD.ENVNFE, OLD.PRONFE)
          AND (NEW.TOTGER IS DISTINCT FROM OLD.TOTGER OR NEW.TOTGE1 IS DISTINCT FROM OLD.TOTGE1
               OR NEW.TOTITE IS DISTINCT FROM OLD.TOTITE OR NEW.TOTIPI IS DISTINCT FROM OLD.TOTIPI
               OR NEW.TOTFRT IS DISTINCT FROM OLD.TOTFRT OR NEW.TOTSEG IS DISTINCT FROM OLD.TOTSEG
               OR NEW.TOTDES IS DISTINCT FROM OLD.TOTDES OR NEW.TOTOUTDESP IS DISTINCT FROM OLD.TOTOUTDESP))) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- Its items: none added or removed once issued; product, quantity and price stay (an NF-e
-- waiting for its send: quantity and price through the NF-e data editor).
CREATE TRIGGER FATGE2_EMITIDA FOR FatGe2 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 21 AS
  DECLARE sit VARCHAR(45);
  DECLARE pendente BOOLEAN;
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  IF (UPDATING AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP AND NEW.DTEGER IS NOT DISTINCT FROM OLD.DTEGER
      AND NEW.NUMGER IS NOT DISTINCT FROM OLD.NUMGER AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP
      AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB
      AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO AND NEW.QTPGE2 IS NOT DISTINCT FROM OLD.QTPGE2
      AND NEW.VLUGE2 IS NOT DISTINCT FROM OLD.VLUGE2 AND NEW.IPIGE2 IS NOT DISTINCT FROM OLD.IPIGE2) THEN
    EXIT;
  IF (NOT INSERTING) THEN
  BEGIN
    SELECT TRIM(g.SITGER), NFE_AGUARDA_ENVIO(g.SITGER, 'Faturado', g.FLGNFE, g.ENVNFE, g.PRONFE) FROM FatGer g
     WHERE g.CODEMP = OLD.CODEMP AND g.DTEGER = OLD.DTEGER AND g.NUMGER = OLD.NUMGER INTO :sit, :pendente;
    IF (sit IN ('Faturado', 'Cancelado')
        AND NOT (UPDATING AND pendente AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP
                 AND NEW.DTEGER IS NOT DISTINCT FROM OLD.DTEGER AND NEW.NUMGER IS NOT DISTINCT FROM OLD.NUMGER
                 AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU
                 AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO)) THEN
      EXCEPTION E_MENSAGEM '##Itens de Nota Fiscal já emitida não podem ser alterados.##';
  END
  IF (NOT DELETING AND EXISTS (SELECT 1 FROM FatGer g
                                WHERE g.CODEMP = NEW.CODEMP AND g.DTEGER = NEW.DTEGER AND g.NUMGER = NEW.NUMGER
                                  AND TRIM(g.SITGER) IN ('Faturado', 'Cancelado')
                                  AND NOT (UPDATING AND NFE_AGUARDA_ENVIO(g.SITGER, 'Faturado', g.FLGNFE, g.ENVNFE, g.PRONFE)))) THEN
    EXCEPTION E_MENSAGEM '##Itens de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- Its instalments: as issued (the database's own work still writes them).
CREATE TRIGGER FATGE3_EMITIDA FOR FatGe3 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 21 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  IF ((NOT INSERTING AND EXISTS (SELECT 1 FROM FatGer g
                                  WHERE g.CODEMP = OLD.CODEMP AND g.DTEGER = OLD.DTEGER AND g.NUMGER = OLD.NUMGER
                                    AND TRIM(g.SITGER) IN ('Faturado', 'Cancelado')))
      OR (NOT DELETING AND EXISTS (SELECT 1 FROM FatGer g
                                  WHERE g.CODEMP = NEW.CODEMP AND g.DTEGER = NEW.DTEGER AND g.NUMGER = NEW.NUMGER
                                    AND TRIM(g.SITGER) IN ('Faturado', 'Cancelado')))) THEN
    EXCEPTION E_MENSAGEM '##Parcelas de Nota Fiscal já emitida não podem ser alteradas.##';
END^

-- ---------------------------------------------------------------------------------------------
-- RMA packing lists (CmpNfs): their own state table (the generic guard of 9850 took "Faturado"
-- as final, which refused the unmet balance and the receipts of an invoiced packing list).
-- "Recebido Parcialmente" and "Recebido" come from the receiving side, from a packing list whose
-- note is issued. A packing list whose note is numbered is an issued note: neither deleted nor
-- renumbered, and its items stay.
-- ---------------------------------------------------------------------------------------------
CREATE FUNCTION CMP_TRANSICAO (DE VARCHAR(45), PARA VARCHAR(45), NRONFS INTEGER) RETURNS BOOLEAN
AS
BEGIN
  DE = TRIM(DE);
  PARA = TRIM(PARA);
  IF (DE IS NOT DISTINCT FROM PARA) THEN
    RETURN TRUE;
  IF (DE IN ('Nao Concluido', 'Processo de Alteracao') AND PARA = 'Aguardando Emissao de Nota Fiscal') THEN
    RETURN COALESCE(NRONFS, 0) = 0;
  -- Confirmed without a note (no number), or the note issued from "Aguardando...".
  IF (DE IN ('Nao Concluido', 'Processo de Alteracao') AND PARA = 'Concluido') THEN
    RETURN COALESCE(NRONFS, 0) = 0;
  IF (DE = 'Aguardando Emissao de Nota Fiscal' AND PARA IN ('Processo de Alteracao', 'Nao Concluido', 'Concluido')) THEN
    RETURN TRUE;
  IF (DE = 'Concluido' AND PARA = 'Faturado') THEN
    RETURN TRUE;
  IF (DE IN ('Processo de Alteracao', 'Aguardando Emissao de Nota Fiscal', 'Concluido', 'Faturado', 'Recebido Parcialmente')
      AND PARA = 'Saldo Nao Atendido') THEN
    RETURN TRUE;
  IF (DE IN ('Concluido', 'Faturado', 'Recebido Parcialmente') AND PARA IN ('Recebido Parcialmente', 'Recebido')) THEN
    RETURN TRUE;
  IF (DE NOT IN ('Nao Concluido', 'Cancelado') AND PARA = 'Cancelado') THEN
    RETURN TRUE;
  RETURN FALSE;
END^

CREATE FUNCTION CMP_EMITIDA (SITNFS VARCHAR(45), NRONFS INTEGER) RETURNS BOOLEAN
AS
BEGIN
  RETURN COALESCE(TRIM(SITNFS) IN ('Concluido', 'Faturado', 'Recebido Parcialmente', 'Recebido', 'Saldo Nao Atendido', 'Cancelado')
                  AND COALESCE(NRONFS, 0) > 0, FALSE);
END^

-- (9850 made CMPNFS_EMITIDA from the description of every family; this one follows the RMA's
-- own states.)
CREATE OR ALTER TRIGGER CMPNFS_EMITIDA FOR CmpNfs ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
  IF (INSERTING) THEN
  BEGIN
    IF (NOT FAT_PROPRIO() AND NOT FAT_DONO() AND COALESCE(TRIM(NEW.SITNFS), 'Nao Concluido') <> 'Nao Concluido') THEN
      EXCEPTION E_MENSAGEM '##Romaneio só pode ser incluído em aberto (Nao Concluido).##';
    EXIT;
  END
  IF (DELETING) THEN
  BEGIN
    IF (CMP_EMITIDA(OLD.SITNFS, OLD.NRONFS)) THEN
      EXCEPTION E_MENSAGEM '##Nota Fiscal já emitida não pode ser excluída.##';
    IF (NOT FAT_PROPRIO() AND TRIM(OLD.SITNFS) NOT IN ('Nao Concluido', 'Processo de Alteracao', 'Aguardando Emissao de Nota Fiscal')) THEN
      EXCEPTION E_MENSAGEM '##Romaneio ' || TRIM(OLD.SITNFS) || ' não pode ser excluído.##';
    EXIT;
  END
  IF (CMP_EMITIDA(OLD.SITNFS, OLD.NRONFS)
      AND (NEW.NRONFS IS DISTINCT FROM OLD.NRONFS OR NEW.FLGNFE IS DISTINCT FROM OLD.FLGNFE
           OR NEW.CODEMP IS DISTINCT FROM OLD.CODEMP OR NEW.DTENFS IS DISTINCT FROM OLD.DTENFS
           OR NEW.SEQNFS IS DISTINCT FROM OLD.SEQNFS)) THEN
    EXCEPTION E_MENSAGEM '##Nota Fiscal já emitida não pode ser renumerada.##';
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  IF (NOT CMP_TRANSICAO(OLD.SITNFS, NEW.SITNFS, NEW.NRONFS)) THEN
    EXCEPTION E_MENSAGEM '##Situação do Romaneio não pode passar de ' || TRIM(OLD.SITNFS) || ' para ' || TRIM(NEW.SITNFS) || '.##';
  -- The note issued from "Aguardando...": with its number and at least one item.
  IF (TRIM(OLD.SITNFS) = 'Aguardando Emissao de Nota Fiscal' AND TRIM(NEW.SITNFS) = 'Concluido'
      AND (COALESCE(NEW.NRONFS, 0) <= 0
           OR NOT EXISTS (SELECT 1 FROM CmpNf2 i WHERE i.CODEMP = NEW.CODEMP AND i.DTENFS = NEW.DTENFS AND i.SEQNFS = NEW.SEQNFS))) THEN
    EXCEPTION E_MENSAGEM '##Romaneio sem itens ou sem número de Nota Fiscal não pode ser concluído.##';
  -- The posting flags and what the issued note says.
  IF (CMP_EMITIDA(OLD.SITNFS, OLD.NRONFS)
      AND (NEW.ATUEST IS DISTINCT FROM OLD.ATUEST OR NEW.INTFIN IS DISTINCT FROM OLD.INTFIN
           OR NEW.CODFOR IS DISTINCT FROM OLD.CODFOR OR NEW.DTEFAT IS DISTINCT FROM OLD.DTEFAT
           OR (NOT NFE_AGUARDA_ENVIO(OLD.SITNFS, 'Concluido', OLD.FLGNFE, OLD.ENVNFE, OLD.PRONFE)
               AND (NEW.TOTGER IS DISTINCT FROM OLD.TOTGER OR NEW.TOTGE1 IS DISTINCT FROM OLD.TOTGE1)))) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
  IF (TRIM(OLD.SITNFS) NOT IN ('Nao Concluido', 'Processo de Alteracao')
      AND (NEW.ATUEST IS DISTINCT FROM OLD.ATUEST)) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- The items of a packing list whose note is issued.
CREATE TRIGGER CMPNF2_EMITIDA FOR CmpNf2 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 21 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  IF (UPDATING AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP AND NEW.DTENFS IS NOT DISTINCT FROM OLD.DTENFS
      AND NEW.SEQNFS IS NOT DISTINCT FROM OLD.SEQNFS AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP
      AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB
      AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO AND NEW.QTPNF2 IS NOT DISTINCT FROM OLD.QTPNF2) THEN
    EXIT;
  -- An NF-e waiting for its send: quantities through the NF-e data editor.
  IF (UPDATING AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP AND NEW.DTENFS IS NOT DISTINCT FROM OLD.DTENFS
      AND NEW.SEQNFS IS NOT DISTINCT FROM OLD.SEQNFS AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP
      AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB
      AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO
      AND EXISTS (SELECT 1 FROM CmpNfs n WHERE n.CODEMP = OLD.CODEMP AND n.DTENFS = OLD.DTENFS AND n.SEQNFS = OLD.SEQNFS
                     AND NFE_AGUARDA_ENVIO(n.SITNFS, 'Concluido', n.FLGNFE, n.ENVNFE, n.PRONFE))) THEN
    EXIT;
  IF ((NOT INSERTING AND EXISTS (SELECT 1 FROM CmpNfs n WHERE n.CODEMP = OLD.CODEMP AND n.DTENFS = OLD.DTENFS
                                    AND n.SEQNFS = OLD.SEQNFS
                                    AND (CMP_EMITIDA(n.SITNFS, n.NRONFS) OR TRIM(n.SITNFS) IN ('Concluido', 'Faturado'))))
      OR (NOT DELETING AND EXISTS (SELECT 1 FROM CmpNfs n WHERE n.CODEMP = NEW.CODEMP AND n.DTENFS = NEW.DTENFS
                                    AND n.SEQNFS = NEW.SEQNFS
                                    AND (CMP_EMITIDA(n.SITNFS, n.NRONFS) OR TRIM(n.SITNFS) IN ('Concluido', 'Faturado'))))) THEN
    EXCEPTION E_MENSAGEM '##Itens de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- ---------------------------------------------------------------------------------------------
-- Returns (FatDev): of an issued invoice only; their posting flags follow the billing profile
-- and stay once posted; the status follows the returns' state table.
-- ---------------------------------------------------------------------------------------------
CREATE FUNCTION DEV_TRANSICAO (DE VARCHAR(45), PARA VARCHAR(45)) RETURNS BOOLEAN
AS
BEGIN
  DE = TRIM(DE);
  PARA = TRIM(PARA);
  IF (DE IS NOT DISTINCT FROM PARA) THEN
    RETURN TRUE;
  -- ("Em Aberto": an open return of the first returns' road, 0340, as "Nao Concluido".)
  RETURN (DE = 'Concluido' AND PARA IN ('Processo de Alteracao', 'Faturando'))
      OR (DE IN ('Nao Concluido', 'Em Aberto', 'Processo de Alteracao') AND PARA IN ('Devolvido', 'Concluido'))
      OR (DE = 'Faturando' AND PARA IN ('Concluido', 'Devolvido'))
      OR (DE = 'Devolvido' AND PARA = 'Cancelado');
END^

CREATE TRIGGER FATDEV_ESTADOS FOR FatDev ACTIVE BEFORE INSERT OR UPDATE POSITION 22 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  -- The invoicing returned must be issued (an invoice from before the program, with no invoicing
  -- here, is taken as issued).
  IF (INSERTING OR (TRIM(NEW.SITDEV) = 'Devolvido' AND TRIM(OLD.SITDEV) IS DISTINCT FROM 'Devolvido')) THEN
    IF (EXISTS (SELECT 1 FROM FatPed p
                 WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES
                   AND p.SEQLIB = NEW.SEQLIB AND p.SEQFAT = NEW.SEQFAT AND TRIM(p.SITFAT) IS DISTINCT FROM 'Faturado')) THEN
      EXCEPTION E_MENSAGEM '##Devolução só pode ser feita de Nota Fiscal emitida.##';
  IF (INSERTING) THEN
  BEGIN
    IF (COALESCE(TRIM(NEW.SITDEV), 'Nao Concluido') NOT IN ('Nao Concluido', 'Em Aberto')) THEN
      EXCEPTION E_MENSAGEM '##Devolução só pode ser incluída em aberto (Nao Concluido).##';
    EXIT;
  END
  IF (NOT DEV_TRANSICAO(OLD.SITDEV, NEW.SITDEV)) THEN
    EXCEPTION E_MENSAGEM '##Situação da Devolução não pode passar de ' || COALESCE(TRIM(OLD.SITDEV), '') || ' para ' || COALESCE(TRIM(NEW.SITDEV), '') || '.##';
  -- The posting flags are the billing profile's (FATDEV_PERFIL), never typed; once posted they
  -- stay as posted.
  IF (TRIM(OLD.SITDEV) IN ('Devolvido', 'Cancelado')) THEN
  BEGIN
    IF (NEW.ATUEST IS DISTINCT FROM OLD.ATUEST OR NEW.INTFIN IS DISTINCT FROM OLD.INTFIN) THEN
      EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
  END
  ELSE IF (NEW.CODPFA IS NOT NULL) THEN
    SELECT p.ATUEST, p.INTFIN FROM EstPfa p
     WHERE p.CODPFA = NEW.CODPFA AND p.TIPPFA = COALESCE(NEW.TIPPFA, 'Entrada')
      INTO NEW.ATUEST, NEW.INTFIN;
  ELSE
  BEGIN
    NEW.ATUEST = OLD.ATUEST;
    NEW.INTFIN = OLD.INTFIN;
  END
END^

-- ---------------------------------------------------------------------------------------------
-- Release returns (FatDep): of an invoiced release only; their stock flags are the profile's,
-- set by the database when the return is made (FATDEP_CHAVE), never changed by hand.
-- ---------------------------------------------------------------------------------------------
CREATE TRIGGER FATDEP_GUARDA FOR FatDep ACTIVE BEFORE INSERT OR UPDATE POSITION 22 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  IF ((INSERTING OR (TRIM(NEW.SITDEP) = 'Concluido' AND TRIM(OLD.SITDEP) IS DISTINCT FROM 'Concluido'))
      AND NOT EXISTS (SELECT 1 FROM PedLib l
                       WHERE l.CODEMP = NEW.CODEMP AND l.DTERES = NEW.DTERES AND l.NUMRES = NEW.NUMRES
                         AND l.SEQLIB = NEW.SEQLIB AND TRIM(l.SITLIB) = 'Faturado')) THEN
    EXCEPTION E_MENSAGEM '##Devolução só pode ser feita de Liberação já faturada.##';
  IF (UPDATING AND (NEW.ATUEST IS DISTINCT FROM OLD.ATUEST OR NEW.INTFIN IS DISTINCT FROM OLD.INTFIN
                    OR NEW.LANEST IS DISTINCT FROM OLD.LANEST)) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- ---------------------------------------------------------------------------------------------
-- Customer-issued notes (FatDCl): once confirmed, the customer's note stays as recorded (the
-- note-data corrections of the list, "Documento Conferido ?", CFOP and dates, still change), and
-- so do its items (an item's ICMS rate still is corrected).
-- ---------------------------------------------------------------------------------------------
CREATE TRIGGER FATDCL_CONFIRMADA FOR FatDCl ACTIVE BEFORE UPDATE POSITION 22 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO() OR TRIM(OLD.SITGER) NOT IN ('Faturado', 'Cancelado')) THEN
    EXIT;
  IF (NEW.NRONFS IS DISTINCT FROM OLD.NRONFS OR NEW.CODCLI IS DISTINCT FROM OLD.CODCLI
      OR NEW.CODPFA IS DISTINCT FROM OLD.CODPFA OR NEW.TIPPFA IS DISTINCT FROM OLD.TIPPFA
      OR NEW.ATUEST IS DISTINCT FROM OLD.ATUEST OR NEW.INTFIN IS DISTINCT FROM OLD.INTFIN
      OR NEW.TOTGE1 IS DISTINCT FROM OLD.TOTGE1 OR NEW.TOTIT1 IS DISTINCT FROM OLD.TOTIT1
      OR NEW.TOTIP1 IS DISTINCT FROM OLD.TOTIP1 OR NEW.TOTIC1 IS DISTINCT FROM OLD.TOTIC1
      OR NEW.TOTSU1 IS DISTINCT FROM OLD.TOTSU1 OR NEW.TOTFRT IS DISTINCT FROM OLD.TOTFRT
      OR NEW.TOTSEG IS DISTINCT FROM OLD.TOTSEG OR NEW.TOTDES IS DISTINCT FROM OLD.TOTDES) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
END^

CREATE TRIGGER FATDC2_CONFIRMADA FOR FatDc2 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 22 AS
BEGIN
  IF (FAT_PROPRIO() OR FAT_DONO()) THEN
    EXIT;
  IF (UPDATING AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP AND NEW.DTEGER IS NOT DISTINCT FROM OLD.DTEGER
      AND NEW.NUMGER IS NOT DISTINCT FROM OLD.NUMGER AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP
      AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB
      AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO AND NEW.QTPGE2 IS NOT DISTINCT FROM OLD.QTPGE2
      AND NEW.VLUGE2 IS NOT DISTINCT FROM OLD.VLUGE2) THEN
    EXIT;
  IF ((NOT INSERTING AND EXISTS (SELECT 1 FROM FatDCl g WHERE g.CODEMP = OLD.CODEMP AND g.DTEGER = OLD.DTEGER
                                    AND g.NUMGER = OLD.NUMGER AND TRIM(g.SITGER) IN ('Faturado', 'Cancelado')))
      OR (NOT DELETING AND EXISTS (SELECT 1 FROM FatDCl g WHERE g.CODEMP = NEW.CODEMP AND g.DTEGER = NEW.DTEGER
                                    AND g.NUMGER = NEW.NUMGER AND TRIM(g.SITGER) IN ('Faturado', 'Cancelado')))) THEN
    EXCEPTION E_MENSAGEM '##Itens de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- ---------------------------------------------------------------------------------------------
-- Groups.
-- ---------------------------------------------------------------------------------------------
-- The certificate password (FatPar.CERTSENHA, kept in FatCer; 9870): written only by a group
-- allowed to change the parameters ("Parâmetros", FAT0303).
CREATE OR ALTER TRIGGER FATPAR_CERTIFICADO FOR FatPar ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (UPDATING AND NEW.ID_FATPAR IS DISTINCT FROM OLD.ID_FATPAR) THEN
    UPDATE FatCer SET ID_FATPAR = NEW.ID_FATPAR WHERE ID_FATPAR = OLD.ID_FATPAR;
  IF (COALESCE(TRIM(NEW.CERTSENHA), '') <> '') THEN
  BEGIN
    IF (NOT GER_TEM_DIREITO('FAT0303')) THEN
      EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
    UPDATE OR INSERT INTO FatCer (ID_FATPAR, CERTSENHA) VALUES (NEW.ID_FATPAR, NEW.CERTSENHA) MATCHING (ID_FATPAR);
  END
  NEW.CERTSENHA = NULL;
END^

-- A person changes neither its own seller, representative nor attendant (which decide the
-- clients it sees); an administrator does (GERUSU_DIREITOS, 9850).
CREATE TRIGGER GERUSU_VENDEDOR FOR GerUsu ACTIVE BEFORE UPDATE POSITION 6 AS
BEGIN
  IF (GER_ADMINISTRADOR(FALSE)) THEN
    EXIT;
  IF (NEW.CODVEN IS DISTINCT FROM OLD.CODVEN OR NEW.CODREP IS DISTINCT FROM OLD.CODREP
      OR NEW.CODATD IS DISTINCT FROM OLD.CODATD) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
END^

SET TERM ; ^
