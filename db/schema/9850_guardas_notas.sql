-- Guards of every note family, whoever connects (a holder of the program's role at isql as much
-- as the program). What the program itself writes goes on as before; what only the database's
-- own procedures may do is told apart by their mark (FAT_CALC_LE, 0305), which no user of the
-- role can set.

-- The numbers of the note families other than the commercial invoice (FatPed keeps FatNum): one
-- row per company, family, paper or NF-e series and number, so no two notes of a family share a
-- number however they are written, renumbered or moved between companies. Only read by the role.
CREATE TABLE NotaNumero (
    ORIGEM     VARCHAR(31) NOT NULL,     -- the note's table
    CODEMP     INTEGER NOT NULL,
    FAMNFS     VARCHAR(3) NOT NULL,      -- "NF" paper, "NFE" electronic
    NRONFS     INTEGER NOT NULL,
    IDNOTA     VARCHAR(200) NOT NULL,    -- the note's key, as text
    CONSTRAINT PK_NOTANUMERO PRIMARY KEY (ORIGEM, CODEMP, FAMNFS, NRONFS)
);

SET TERM ^ ;

-- An NF-e not sent yet: issued for the send list, no authorisation stored. Its data may still be
-- corrected through the NF-e data editor; a paper note, or an NF-e once authorised, no more.
CREATE FUNCTION FAT_NFE_PENDENTE (SITFAT VARCHAR(45), FLGNFE VARCHAR(3), ENVNFE VARCHAR(3), PRONFE VARCHAR(15))
RETURNS BOOLEAN
AS
BEGIN
  -- Never NULL (a paper note's FLGNFE may be): callers also test NOT of it.
  RETURN COALESCE(SITFAT = 'Faturado' AND FLGNFE = 'Sim' AND COALESCE(ENVNFE, 'Nao') = 'Nao'
     AND COALESCE(TRIM(PRONFE), '') = '', FALSE);
END^

-- The database's own work is writing (not the NF-e editor's mark).
CREATE FUNCTION FAT_PROPRIO RETURNS BOOLEAN
AS
  DECLARE m VARCHAR(255);
BEGIN
  m = FAT_CALC_LE();
  RETURN m IS NOT NULL AND m <> 'E';
END^

-- The NF-e data editor's save: the values it writes (totals, lines) are kept as written instead
-- of being computed again. 'E' turns off no guard and no posting. NULL ends it.
CREATE PROCEDURE FAT_EDICAO_NFE (V VARCHAR(1))
AS
  DECLARE m VARCHAR(255);
BEGIN
  m = FAT_CALC_LE();
  IF (V IS NOT NULL AND m IS NULL) THEN
    EXECUTE PROCEDURE FAT_CALC_POE ('E');
  ELSE IF (V IS NULL AND m = 'E') THEN
    EXECUTE PROCEDURE FAT_CALC_POE (NULL);
END^

-- A commercial invoicing is created open by the database (FAT_CRIA); a row written already
-- issued would skip the number check and the postings.
CREATE TRIGGER FATPED_INCLUSAO FOR FatPed ACTIVE BEFORE INSERT POSITION 6 AS
BEGIN
  IF (NEW.SITFAT IS DISTINCT FROM 'Nao Concluido' AND NOT FAT_PROPRIO() AND NOT FAT_DONO()) THEN
    EXCEPTION E_MENSAGEM '##Nota Fiscal só pode ser incluída em aberto (Nao Concluido).##';
END^

-- An issued or cancelled commercial note whose details are no longer anyone's to change (an NF-e
-- not sent yet stays correctable by its editor).
CREATE FUNCTION FAT_NOTA_TRAVADA (CODEMP INTEGER, DTERES DATE, NUMRES INTEGER, SEQLIB INTEGER, SEQFAT INTEGER)
RETURNS BOOLEAN
AS
BEGIN
  RETURN EXISTS (SELECT 1 FROM FatPed p
                  WHERE p.CODEMP = :CODEMP AND p.DTERES = :DTERES AND p.NUMRES = :NUMRES
                    AND p.SEQLIB = :SEQLIB AND p.SEQFAT = :SEQFAT
                    AND p.SITFAT IN ('Faturado', 'Cancelado')
                    AND NOT FAT_NFE_PENDENTE(p.SITFAT, p.FLGNFE, p.ENVNFE, p.PRONFE));
END^

-- What an issued note says stays as issued: the issue time, the recipient, the carrier, the tax
-- summary (as typed: the reprint's ICMS correction recomputes it through the database's own
-- work), and the NF-e's key, protocol, XML and cancellation, written once. An NF-e not sent yet
-- (FAT_NFE_PENDENTE) may still be corrected by the NF-e data editor. The send and its follow-up
-- still write what comes after the authorisation: the DANFE printed, the last answer and status
-- query, the XML when none was stored, a cancellation with its protocol, and, for a note issued
-- in DPEC contingency, SEFAZ's final authorisation (protocol and XML) in place of the
-- contingency's, once, as the note leaves the send list.
CREATE TRIGGER FATPED_EMITIDA FOR FatPed ACTIVE BEFORE UPDATE POSITION 6 AS
  DECLARE contingencia BOOLEAN;
BEGIN
  IF (OLD.SITFAT NOT IN ('Faturado', 'Cancelado') OR FAT_PROPRIO()) THEN
    EXIT;
  -- (never NULL: a NULL here would let the checks below pass)
  contingencia = COALESCE(OLD.SITFAT = 'Faturado' AND COALESCE(OLD.ENVNFE, 'Nao') = 'Nao'
                          AND COALESCE(OLD.ENVDPEC, '') = 'S' AND COALESCE(NEW.ENVNFE, '') = 'Sim'
                          AND NEW.SITFAT = 'Faturado' AND NEW.SEQNFE IS NOT DISTINCT FROM OLD.SEQNFE
                          AND COALESCE(TRIM(NEW.PRONFE), '') <> '' AND NEW.ARQNFE IS NOT NULL, FALSE);
  -- The NF-e: key, protocol and XML once written stay; an authorised note does not go back to
  -- the send list; its cancellation carries the cancellation's protocol, which stays.
  IF ((COALESCE(TRIM(OLD.SEQNFE), '') <> '' AND NEW.SEQNFE IS DISTINCT FROM OLD.SEQNFE
       AND COALESCE(TRIM(OLD.PRONFE), '') <> '')
      OR (COALESCE(TRIM(OLD.PRONFE), '') <> '' AND NEW.PRONFE IS DISTINCT FROM OLD.PRONFE AND NOT contingencia)
      OR (OLD.ARQNFE IS NOT NULL AND COALESCE(TRIM(OLD.PRONFE), '') <> '' AND NEW.ARQNFE IS DISTINCT FROM OLD.ARQNFE
          AND NOT contingencia)
      OR (COALESCE(TRIM(OLD.PRCNFE), '') <> '' AND NEW.PRCNFE IS DISTINCT FROM OLD.PRCNFE)
      OR (OLD.ARQNFECANC IS NOT NULL AND NEW.ARQNFECANC IS DISTINCT FROM OLD.ARQNFECANC)
      OR (COALESCE(TRIM(OLD.PRONFE), '') <> '' AND OLD.ENVNFE = 'Sim' AND NEW.ENVNFE IS DISTINCT FROM 'Sim')) THEN
    EXCEPTION E_MENSAGEM '##Dados da NF-e autorizada não podem ser alterados.##';
  IF (NEW.SITFAT = 'Cancelado' AND OLD.SITFAT = 'Faturado' AND COALESCE(TRIM(OLD.PRONFE), '') <> ''
      AND COALESCE(TRIM(NEW.PRCNFE), '') = '') THEN
    EXCEPTION E_MENSAGEM '##NF-e autorizada só pode ser cancelada com o protocolo de cancelamento.##';
  IF (NOT FAT_NOTA_TRAVADA(OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT)) THEN
    EXIT;
  IF (NEW.HREFAT IS DISTINCT FROM OLD.HREFAT OR NEW.CODVEN IS DISTINCT FROM OLD.CODVEN
      OR NEW.CODPFA IS DISTINCT FROM OLD.CODPFA OR NEW.TIPPFA IS DISTINCT FROM OLD.TIPPFA
      OR NEW.NOMENT IS DISTINCT FROM OLD.NOMENT OR NEW.CGECLI IS DISTINCT FROM OLD.CGECLI
      OR NEW.INECLI IS DISTINCT FROM OLD.INECLI OR NEW.TENCLI IS DISTINCT FROM OLD.TENCLI
      OR NEW.ENDCLI IS DISTINCT FROM OLD.ENDCLI OR NEW.NUMCLI IS DISTINCT FROM OLD.NUMCLI
      OR NEW.REFCLI IS DISTINCT FROM OLD.REFCLI OR NEW.BAICLI IS DISTINCT FROM OLD.BAICLI
      OR NEW.CIDCLI IS DISTINCT FROM OLD.CIDCLI OR NEW.UFECLI IS DISTINCT FROM OLD.UFECLI
      OR NEW.CEPCLI IS DISTINCT FROM OLD.CEPCLI OR NEW.CGCCLI IS DISTINCT FROM OLD.CGCCLI
      OR NEW.INSCLI IS DISTINCT FROM OLD.INSCLI OR NEW.TEFCLI IS DISTINCT FROM OLD.TEFCLI
      OR NEW.ENFCLI IS DISTINCT FROM OLD.ENFCLI OR NEW.NRFCLI IS DISTINCT FROM OLD.NRFCLI
      OR NEW.BAFCLI IS DISTINCT FROM OLD.BAFCLI OR NEW.CIFCLI IS DISTINCT FROM OLD.CIFCLI
      OR NEW.UFFCLI IS DISTINCT FROM OLD.UFFCLI OR NEW.CEFCLI IS DISTINCT FROM OLD.CEFCLI
      OR NEW.BASICM IS DISTINCT FROM OLD.BASICM OR NEW.TOTICM IS DISTINCT FROM OLD.TOTICM
      OR NEW.BASSUB IS DISTINCT FROM OLD.BASSUB OR NEW.TOTSUB IS DISTINCT FROM OLD.TOTSUB
      OR NEW.CODCF2 IS DISTINCT FROM OLD.CODCF2 OR NEW.TIPFRT IS DISTINCT FROM OLD.TIPFRT
      OR NEW.NOMTRA IS DISTINCT FROM OLD.NOMTRA OR NEW.CGCTRA IS DISTINCT FROM OLD.CGCTRA) THEN
    EXCEPTION E_MENSAGEM '##Dados fiscais de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- The items of an issued note keep what the note says of them (the reprint still corrects the
-- ICMS rate); an NF-e not sent yet may still be corrected by its editor.
CREATE TRIGGER FATPE2_EMITIDA FOR FatPe2 ACTIVE BEFORE UPDATE POSITION 6 AS
BEGIN
  IF (FAT_PROPRIO() OR NOT FAT_NOTA_TRAVADA(OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT)) THEN
    EXIT;
  IF (NEW.DESPE2 IS DISTINCT FROM OLD.DESPE2 OR NEW.OBSPE2 IS DISTINCT FROM OLD.OBSPE2
      OR NEW.REFPE2 IS DISTINCT FROM OLD.REFPE2 OR NEW.CODUND IS DISTINCT FROM OLD.CODUND
      OR NEW.CODST1 IS DISTINCT FROM OLD.CODST1 OR NEW.CODST2 IS DISTINCT FROM OLD.CODST2
      OR NEW.CODCFO IS DISTINCT FROM OLD.CODCFO OR NEW.CLSIPI IS DISTINCT FROM OLD.CLSIPI
      OR NEW.CODTXF IS DISTINCT FROM OLD.CODTXF OR NEW.CODCLP IS DISTINCT FROM OLD.CODCLP
      OR NEW.CODTAM IS DISTINCT FROM OLD.CODTAM OR NEW.CODCOR IS DISTINCT FROM OLD.CODCOR
      OR NEW.VLUPE2 IS DISTINCT FROM OLD.VLUPE2 OR NEW.IPIPE2 IS DISTINCT FROM OLD.IPIPE2
      OR NEW.CODEIT IS DISTINCT FROM OLD.CODEIT OR NEW.NROPE2 IS DISTINCT FROM OLD.NROPE2
      OR NEW.CEST IS DISTINCT FROM OLD.CEST OR NEW.CSTIPI IS DISTINCT FROM OLD.CSTIPI
      OR NEW.CODEMP IS DISTINCT FROM OLD.CODEMP OR NEW.DTERES IS DISTINCT FROM OLD.DTERES
      OR NEW.NUMRES IS DISTINCT FROM OLD.NUMRES OR NEW.SEQLIB IS DISTINCT FROM OLD.SEQLIB
      OR NEW.SEQFAT IS DISTINCT FROM OLD.SEQFAT OR NEW.SEQPE2 IS DISTINCT FROM OLD.SEQPE2) THEN
    EXCEPTION E_MENSAGEM '##Itens de Nota Fiscal já emitida não podem ser alterados.##';
END^

-- Instalments and the tax summary of an issued note stay as issued (the database's own work
-- still rewrites the summary when the reprint corrects a rate); an NF-e not sent yet may still be
-- corrected by its editor, whose save puts the difference on the last instalment.
CREATE TRIGGER FATPE3_EMITIDA FOR FatPe3 ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 6 AS
BEGIN
  IF (FAT_PROPRIO()) THEN
    EXIT;
  IF ((NOT INSERTING AND FAT_NOTA_TRAVADA(OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT))
      OR (NOT DELETING AND FAT_NOTA_TRAVADA(NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT))) THEN
    EXCEPTION E_MENSAGEM '##Parcelas de Nota Fiscal já emitida não podem ser alteradas.##';
END^

CREATE TRIGGER FATICM_EMITIDA FOR FatIcm ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 6 AS
BEGIN
  IF (FAT_PROPRIO()) THEN
    EXIT;
  IF ((NOT INSERTING AND FAT_NOTA_TRAVADA(OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT))
      OR (NOT DELETING AND FAT_NOTA_TRAVADA(NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT))) THEN
    EXCEPTION E_MENSAGEM '##Resumo de impostos de Nota Fiscal já emitida não pode ser alterado.##';
END^

-- The company's note counter moves only forward, by the issue (FAT_LANCA). Moving it back would
-- refuse every issue; forward, it would skip numbers silently. The owner (a site's migration)
-- still may.
CREATE TRIGGER GEREMP_CONTADOR FOR GerEmp ACTIVE BEFORE UPDATE POSITION 6 AS
BEGIN
  IF (NEW.QTDNFS IS DISTINCT FROM OLD.QTDNFS AND NOT FAT_PROPRIO() AND NOT FAT_DONO()) THEN
    EXCEPTION E_MENSAGEM '##O contador de Notas Fiscais da empresa só avança pela emissão de uma nota.##';
END^

-- Users are written only by an administrator (the database's owner, a user of group 1, users 1
-- and 999); groups and rights also by a group whose right on "Acessos" (FAT0301) lets it change
-- rows. Any user still changes the password hash of its own row, and nothing else of it.
CREATE FUNCTION GER_ADMINISTRADOR (ACESSOS BOOLEAN) RETURNS BOOLEAN
AS
  DECLARE usu INTEGER;
  DECLARE gus INTEGER;
BEGIN
  IF (FAT_DONO()) THEN
    RETURN TRUE;
  SELECT FIRST 1 CODUSU, CODGUS FROM GerUsu WHERE UPPER(TRIM(LOGUSU)) = CURRENT_USER INTO :usu, :gus;
  IF (usu IS NULL) THEN
    RETURN FALSE;
  IF (gus = 1 OR usu IN (1, 999)) THEN
    RETURN TRUE;
  RETURN ACESSOS AND EXISTS (SELECT 1 FROM GerAce a
                  WHERE a.CODGUS = :gus AND TRIM(a.CODTRA) = 'FAT0301'
                    AND TRIM(a.TIPACE) IN ('2-Inserir e Alterar', '4-Alterar', '5-Alterar e Excluir', '8-Livre'));
END^

CREATE TRIGGER GERUSU_DIREITOS FOR GerUsu ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (GER_ADMINISTRADOR(FALSE)) THEN
    EXIT;
  IF (UPDATING AND UPPER(TRIM(OLD.LOGUSU)) = CURRENT_USER
      AND NEW.CODUSU IS NOT DISTINCT FROM OLD.CODUSU AND NEW.LOGUSU IS NOT DISTINCT FROM OLD.LOGUSU
      AND NEW.CODGUS IS NOT DISTINCT FROM OLD.CODGUS AND NEW.CODEMP IS NOT DISTINCT FROM OLD.CODEMP
      AND NEW.FLGGER IS NOT DISTINCT FROM OLD.FLGGER AND NEW.CODSUP IS NOT DISTINCT FROM OLD.CODSUP) THEN
    EXIT;
  EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
END^

CREATE TRIGGER GERACE_DIREITOS FOR GerAce ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (NOT GER_ADMINISTRADOR(TRUE)) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
END^

CREATE TRIGGER GERGUS_DIREITOS FOR GerGUs ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (NOT GER_ADMINISTRADOR(TRUE)) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
END^

CREATE TRIGGER GERTRA_DIREITOS FOR GerTra ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (NOT GER_ADMINISTRADOR(TRUE)) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
END^

-- Every other note family (a table with a company, a note number and a status column) gets the
-- guards of the commercial invoice, made here from the table's own description, so that a family
-- added to the schema before this file has them from the start:
--  * <table>_NUMERO registers its number in NotaNumero (a number another note of the family holds
--    in the company and series is refused, also when it moves to another company or key);
--  * <table>_EMITIDA keeps an issued note (status "Faturado" or "Cancelado"): neither deleted nor
--    renumbered, re-keyed or moved, and only from "Faturado" to "Cancelado".
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE situacao VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE chaveOld VARCHAR(2000);
  DECLARE chaveNew VARCHAR(2000);
  DECLARE mudou VARCHAR(4000);
  DECLARE famOld VARCHAR(200);
  DECLARE famNew VARCHAR(200);
  DECLARE nome VARCHAR(31);
BEGIN
  FOR SELECT TRIM(r.RDB$RELATION_NAME) FROM RDB$RELATIONS r
       WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL AND r.RDB$RELATION_NAME <> 'FATPED'
         AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS f WHERE f.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND f.RDB$FIELD_NAME = 'CODEMP')
         AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS f WHERE f.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND f.RDB$FIELD_NAME = 'NRONFS')
         AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS f WHERE f.RDB$RELATION_NAME = r.RDB$RELATION_NAME
                        AND f.RDB$FIELD_NAME IN ('SITFAT', 'SITGER', 'SITDEV', 'SITNFS'))
         AND EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS c WHERE c.RDB$RELATION_NAME = r.RDB$RELATION_NAME
                        AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY')
        INTO :tabela DO
  BEGIN
    SELECT FIRST 1 TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS f
     WHERE f.RDB$RELATION_NAME = :tabela AND f.RDB$FIELD_NAME IN ('SITFAT', 'SITGER', 'SITDEV', 'SITNFS')
      INTO :situacao;
    chaveOld = '';
    chaveNew = '';
    mudou = 'NEW.CODEMP IS DISTINCT FROM OLD.CODEMP OR NEW.NRONFS IS DISTINCT FROM OLD.NRONFS';
    FOR SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c
          JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME
         WHERE c.RDB$RELATION_NAME = :tabela AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
         ORDER BY s.RDB$FIELD_POSITION INTO :coluna DO
    BEGIN
      chaveOld = chaveOld || IIF(chaveOld = '', '', ' || ''|'' || ') || 'COALESCE(CAST(OLD.' || coluna || ' AS VARCHAR(40)), '''')';
      chaveNew = chaveNew || IIF(chaveNew = '', '', ' || ''|'' || ') || 'COALESCE(CAST(NEW.' || coluna || ' AS VARCHAR(40)), '''')';
      mudou = mudou || ' OR NEW.' || coluna || ' IS DISTINCT FROM OLD.' || coluna;
    END
    IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS f WHERE f.RDB$RELATION_NAME = :tabela AND f.RDB$FIELD_NAME = 'FLGNFE')) THEN
    BEGIN
      famOld = 'IIF(OLD.FLGNFE = ''Sim'', ''NFE'', ''NF'')';
      famNew = 'IIF(NEW.FLGNFE = ''Sim'', ''NFE'', ''NF'')';
      mudou = mudou || ' OR NEW.FLGNFE IS DISTINCT FROM OLD.FLGNFE';
    END
    ELSE
    BEGIN
      famOld = '''NF''';
      famNew = '''NF''';
    END

    nome = LEFT(tabela, 23) || '_NUMERO';
    EXECUTE STATEMENT
      'CREATE TRIGGER ' || nome || ' FOR ' || tabela || ' ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS '
      || 'BEGIN '
      || '  IF (DELETING OR (UPDATING AND (' || mudou || '))) THEN '
      || '    DELETE FROM NotaNumero WHERE ORIGEM = ''' || tabela || ''' AND CODEMP = OLD.CODEMP '
      || '       AND FAMNFS = ' || famOld || ' AND NRONFS = OLD.NRONFS AND IDNOTA = ' || chaveOld || '; '
      || '  IF (NOT DELETING AND COALESCE(NEW.NRONFS, 0) > 0 AND NEW.CODEMP IS NOT NULL '
      || '      AND (INSERTING OR (' || mudou || '))) THEN '
      || '  BEGIN '
      || '    INSERT INTO NotaNumero (ORIGEM, CODEMP, FAMNFS, NRONFS, IDNOTA) '
      || '    VALUES (''' || tabela || ''', NEW.CODEMP, ' || famNew || ', NEW.NRONFS, ' || chaveNew || '); '
      || '    WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO '
      || '      EXCEPTION E_MENSAGEM ''##Número de Nota Fiscal '' || NEW.NRONFS || '' já utilizado em outra nota fiscal da empresa. Informe outro número.##''; '
      || '    WHEN GDSCODE lock_conflict, GDSCODE deadlock DO '
      || '      EXCEPTION E_MENSAGEM ''##Número de Nota Fiscal '' || NEW.NRONFS || '' em uso por outro usuário neste momento. Informe outro número.##''; '
      || '  END '
      || 'END';

    nome = LEFT(tabela, 22) || '_EMITIDA';
    EXECUTE STATEMENT
      'CREATE TRIGGER ' || nome || ' FOR ' || tabela || ' ACTIVE BEFORE UPDATE OR DELETE POSITION 20 AS '
      || 'BEGIN '
      || '  IF (OLD.' || situacao || ' NOT IN (''Faturado'', ''Cancelado'')) THEN EXIT; '
      || '  IF (DELETING) THEN '
      || '    EXCEPTION E_MENSAGEM ''##Nota Fiscal já emitida não pode ser excluída.##''; '
      || '  IF (' || mudou || ') THEN '
      || '    EXCEPTION E_MENSAGEM ''##Nota Fiscal já emitida não pode ser renumerada.##''; '
      || '  IF (NEW.' || situacao || ' IS DISTINCT FROM OLD.' || situacao
      || '      AND NOT (OLD.' || situacao || ' = ''Faturado'' AND NEW.' || situacao || ' = ''Cancelado'')) THEN '
      || '    EXCEPTION E_MENSAGEM ''##Situação de Nota Fiscal já emitida não pode ser alterada.##''; '
      || 'END';
  END
END^

SET TERM ; ^

