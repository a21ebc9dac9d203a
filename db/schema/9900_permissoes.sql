-- Runs last. The program's rights belong to the role QUARVEL, never to PUBLIC: on a shared
-- server every account of the server could otherwise read the password hashes and the
-- certificate password and rewrite the access rights. Each user reaches the database under its
-- own login and names the role when it connects (the connection profile's "Papel", QUARVEL by
-- default); a login gets the role when its GerUsu row is created (below) or from the
-- administrator: GRANT QUARVEL TO USER name.
--
-- The role gets what the program does and no more: it reads, inserts and changes rows, deletes
-- rows only of the tables listed below (the ones the program deletes from), and has no rights on
-- the schema itself (only the database's owner changes it). The registry of note numbers
-- (FatNum, NotaNumero, NFeNumero), the receivables (FinCre, FinCrp) and the postings of a return or an
-- other-type note (FatDevLan, FatGerLan)
-- are only read, the sequences and the issue's procedures are not the role's: the database's own triggers and procedures keep them. Those triggers and
-- procedures get every right on the tables, so what they do for a user of the role does not
-- depend on the role's narrower rights.
--
-- The file may be run again on an existing database (db/migracao): the role is made when missing,
-- and granting a right held already changes nothing.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUARVEL')) THEN
    EXECUTE STATEMENT 'CREATE ROLE QUARVEL';
END^

EXECUTE BLOCK AS
  DECLARE nome VARCHAR(63);
  DECLARE modulo VARCHAR(63);
  DECLARE tipo VARCHAR(10);
  DECLARE objeto SMALLINT;
BEGIN
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :nome DO
  BEGIN
    -- The database's own: the marks of its work (FatCalc), of the postings made (FatLan) and of the
    -- numbers proposed to the desks (FatRes).
    -- The secrets (9870): the password hashes and the certificate password, read only through
    -- the procedures that check who asks.
    IF (nome IN ('FATCALC', 'FATLAN', 'FATRES', 'GERSEN', 'FATCER')) THEN
      nome = nome;
    -- Only read: what the database's own triggers and procedures write (the number registries,
    -- the receivables the issue posts, the postings of a return made "Devolvido" or "Cancelado", of an other-type note issued or cancelled).
    ELSE IF (nome IN ('FATNUM', 'NOTANUMERO', 'NFENUMERO', 'FINCRE', 'FINCRP', 'FATDEVLAN', 'FATGERLAN')) THEN
      EXECUTE STATEMENT 'GRANT SELECT ON "' || nome || '" TO ROLE QUARVEL';
    -- Only read as well: the stock postings of a release return made "Concluido" or "Cancelado".
    ELSE IF (nome = 'FATDEPLAN') THEN
      EXECUTE STATEMENT 'GRANT SELECT ON "' || nome || '" TO ROLE QUARVEL';
    ELSE
      EXECUTE STATEMENT 'GRANT SELECT, INSERT, UPDATE, REFERENCES ON "' || nome || '" TO ROLE QUARVEL';
    -- The tables whose rows the program deletes: the header of an invoicing abandoned in the
    -- note editor (an issued note's header is refused by FATPED_EXCLUSAO), an item of the note
    -- editor, instalments and bank slips of a note, the duplicata print's work rows.
    IF (nome IN ('FATPED', 'FATPE2', 'FATPE3', 'FATPE4', 'FATDUP', 'FATDUPABE', 'FATPED_LOTE', 'FATPED_MED')) THEN
      EXECUTE STATEMENT 'GRANT DELETE ON "' || nome || '" TO ROLE QUARVEL';
    -- An other-type note not issued yet is deleted from its browser (its rows go along by the
    -- database's own keys and triggers); its instalments are rewritten by its third step.
    IF (nome IN ('FATGER', 'FATGE3')) THEN
      EXECUTE STATEMENT 'GRANT DELETE ON "' || nome || '" TO ROLE QUARVEL';
    -- The import declarations of an item and their additions are removed in their dialog.
    IF (nome IN ('DI', 'DIDET')) THEN
      EXECUTE STATEMENT 'GRANT DELETE ON "' || nome || '" TO ROLE QUARVEL';
    -- A customer-issued note being entered is deleted from its list, an item from its entry (the
    -- database refuses both once the note is confirmed).
    IF (nome IN ('FATDCL', 'FATDC2')) THEN
      EXECUTE STATEMENT 'GRANT DELETE ON "' || nome || '" TO ROLE QUARVEL';
    -- A return of an order release never confirmed is deleted from its list, its items with it
    -- (the database refuses a confirmed one).
    IF (nome IN ('FATDEP', 'FATDE2')) THEN
      EXECUTE STATEMENT 'GRANT DELETE ON "' || nome || '" TO ROLE QUARVEL';
  END
  -- Each trigger, procedure and function gets every right on the tables, procedures and
  -- exceptions it names.
  FOR SELECT DISTINCT TRIM(d.RDB$DEPENDED_ON_NAME), d.RDB$DEPENDED_ON_TYPE, TRIM(d.RDB$DEPENDENT_NAME),
             DECODE(d.RDB$DEPENDENT_TYPE, 2, 'TRIGGER', 5, 'PROCEDURE', 15, 'FUNCTION')
        FROM RDB$DEPENDENCIES d
       WHERE d.RDB$DEPENDENT_TYPE IN (2, 5, 15) AND d.RDB$DEPENDED_ON_TYPE IN (0, 5, 7, 14, 15)
         AND d.RDB$PACKAGE_NAME IS NULL
         AND NOT d.RDB$DEPENDED_ON_NAME STARTING WITH 'RDB$' AND NOT d.RDB$DEPENDED_ON_NAME STARTING WITH 'MON$'
         AND NOT d.RDB$DEPENDENT_NAME STARTING WITH 'RDB$'
        INTO :nome, :objeto, :modulo, :tipo DO
    IF (objeto = 0) THEN
      EXECUTE STATEMENT 'GRANT ALL ON "' || nome || '" TO ' || tipo || ' "' || modulo || '"';
    ELSE IF (objeto = 5) THEN
      EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || nome || '" TO ' || tipo || ' "' || modulo || '"';
    ELSE IF (objeto = 15) THEN
      EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || nome || '" TO ' || tipo || ' "' || modulo || '"';
    ELSE IF (objeto = 14) THEN
      EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || nome || '" TO ' || tipo || ' "' || modulo || '"';
    ELSE
      EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || nome || '" TO ' || tipo || ' "' || modulo || '"';
  -- The procedures that issue, post, reverse and number run only inside the database's own work
  -- (the triggers that call them hold the right): called by hand they would post a note twice,
  -- give back what an issued note posted, rewrite a receivable or burn a number with no note.
  -- GER_COLUNA is the schema's own tool (0010).
  FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
        AND RDB$PROCEDURE_NAME NOT IN ('FAT_CRIA', 'FAT_LANCA', 'FAT_REGISTRA_NUMERO', 'FAT_RECALCULA',
                                       'FAT_GERA_FOLHAS', 'FAT_RESUMO_PARCELAS', 'FAT_CALC_POE',
                                       'DEV_LANCA', 'DEV_ESTORNA', 'GER_RESUMO_PARCELAS', 'GER_GERA_FOLHAS',
                                       'GER_LANCA', 'GER_ESTORNA', 'NFE_REGISTRA', 'NFE_LIBERA', 'FAT_ESTORNA',
                                       'FIN_RECEBER_CORRIGE', 'FAT_RECEBER_TOTAL', 'GER_RECEBER_TOTAL',
                                       'GER_COLUNA') INTO :nome DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || nome || '" TO ROLE QUARVEL';
  FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL AND RDB$MODULE_NAME IS NULL INTO :nome DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || nome || '" TO ROLE QUARVEL';
  -- Sequences are the database's: the triggers that number rows hold their use (above); the role
  -- could otherwise rewind them (GEN_ID with a negative step).
  FOR SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :nome DO
    EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || nome || '" TO ROLE QUARVEL';
END^

-- Creating a user (or renaming its login) grants the login the role, so the new user can
-- connect and work; deleting a user (or renaming it) takes the role from the old login, which
-- can then no longer reach the program's tables. Granting and revoking need a connection that
-- may grant the role (the database's owner, SYSDBA, or a user given it WITH ADMIN OPTION); any
-- other fails the change.
CREATE OR ALTER TRIGGER GERUSU_PAPEL FOR GerUsu ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS
BEGIN
  IF (DELETING OR (UPDATING AND NEW.LOGUSU IS DISTINCT FROM OLD.LOGUSU)) THEN
    EXECUTE STATEMENT 'REVOKE QUARVEL FROM USER "' || REPLACE(UPPER(TRIM(OLD.LOGUSU)), '"', '""') || '"';
  IF (INSERTING OR (UPDATING AND NEW.LOGUSU IS DISTINCT FROM OLD.LOGUSU)) THEN
    EXECUTE STATEMENT 'GRANT QUARVEL TO USER "' || REPLACE(UPPER(TRIM(NEW.LOGUSU)), '"', '""') || '"';
END^
SET TERM ; ^
