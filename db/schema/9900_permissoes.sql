-- Runs last. Every object of the schema is granted to the program's role QUARVEL, never to
-- PUBLIC: on a shared server every account of the server could otherwise read the password
-- hashes and the certificate password and rewrite the access rights. Each user reaches the
-- database under its own login and names the role when it connects (the connection profile's
-- "Papel", QUARVEL by default); a login gets the role when its GerUsu row is created (below)
-- or from the administrator: GRANT QUARVEL TO USER name.
CREATE ROLE QUARVEL;

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE nome VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :nome DO
    EXECUTE STATEMENT 'GRANT ALL ON "' || nome || '" TO ROLE QUARVEL';
  FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL INTO :nome DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || nome || '" TO ROLE QUARVEL';
  FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL AND RDB$MODULE_NAME IS NULL INTO :nome DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || nome || '" TO ROLE QUARVEL';
  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :nome DO
    EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || nome || '" TO ROLE QUARVEL';
  FOR SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :nome DO
    EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || nome || '" TO ROLE QUARVEL';
END^

-- Creating a user (or renaming its login) grants the login the role, so the new user can
-- connect and work. Granting needs a connection that may grant the role (the database's
-- owner, SYSDBA, or a user given it WITH ADMIN OPTION); any other fails the insert.
CREATE TRIGGER GERUSU_PAPEL FOR GerUsu ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (INSERTING OR NEW.LOGUSU IS DISTINCT FROM OLD.LOGUSU) THEN
    EXECUTE STATEMENT 'GRANT QUARVEL TO USER "' || REPLACE(UPPER(TRIM(NEW.LOGUSU)), '"', '""') || '"';
END^
SET TERM ; ^
