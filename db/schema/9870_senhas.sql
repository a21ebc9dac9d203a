-- Secrets no user of the program's role reads: the users' password hashes (GerSen) and the
-- certificate password of the NF-e program (FatCer). The role gets no right on either table (see
-- 9900); it reaches them only through the procedures below, which hold the rights themselves.
--
-- GerUsu keeps its columns SENUSU and SE2USU for what writes users (the administrator, the demo,
-- the suite's loaders): a hash written there is checked, moved into GerSen and the columns are
-- left empty, so reading GerUsu never shows a hash. An empty (NULL) hash in a write leaves the
-- stored one as it was. Only an administrator (GER_ADMINISTRADOR) writes a hash that way; every
-- person changes its own through GER_TROCA_SENHA, which checks the password it replaces.
--
-- FatPar keeps CERTSENHA in the same way for the parameters form: a password typed there goes
-- into FatCer and the column stays empty (an empty one keeps the stored password). The NF-e
-- program reads it through FAT_SENHA_CERTIFICADO, which answers only a user allowed to send NF-e.
--
-- Runs after 9850 (GER_ADMINISTRADOR) and may be applied alone to an existing database
-- (db/migracao).

CREATE TABLE GerSen (
    CODUSU     INTEGER NOT NULL,          -- GerUsu.CODUSU
    SENUSU     VARCHAR(20),               -- the password hash (CriptografaSenha)
    SE2USU     VARCHAR(20),               -- its second copy
    CONSTRAINT PK_GERSEN PRIMARY KEY (CODUSU)
);

CREATE TABLE FatCer (
    ID_FATPAR  INTEGER NOT NULL,          -- FatPar.ID_FATPAR
    CERTSENHA  VARCHAR(60),
    CONSTRAINT PK_FATCER PRIMARY KEY (ID_FATPAR)
);

SET TERM ^ ;

-- A hash is never empty, nor the hash of an empty password (the program's salt); a user without
-- a hash (NULL) cannot log in until one is written.
CREATE OR ALTER TRIGGER GERUSU_SENHA FOR GerUsu ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0 AS
BEGIN
  IF (DELETING) THEN
  BEGIN
    DELETE FROM GerSen WHERE CODUSU = OLD.CODUSU;
    EXIT;
  END
  IF (UPDATING AND NEW.CODUSU IS DISTINCT FROM OLD.CODUSU) THEN
    UPDATE GerSen SET CODUSU = NEW.CODUSU WHERE CODUSU = OLD.CODUSU;
  IF (NEW.SENUSU IS NULL AND NEW.SE2USU IS NULL) THEN
    EXIT;
  IF (TRIM(NEW.SENUSU) = '' OR NEW.SENUSU = '16N99JKlyhs'
      OR TRIM(NEW.SE2USU) = '' OR NEW.SE2USU = '16N99JKlyhs') THEN
    EXCEPTION E_MENSAGEM '##Senha Não Informada.##';
  IF (NOT GER_ADMINISTRADOR(FALSE)) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
  UPDATE OR INSERT INTO GerSen (CODUSU, SENUSU, SE2USU)
    VALUES (NEW.CODUSU, COALESCE(NEW.SENUSU, NEW.SE2USU), COALESCE(NEW.SE2USU, NEW.SENUSU)) MATCHING (CODUSU);
  NEW.SENUSU = NULL;
  NEW.SE2USU = NULL;
END^

-- The login's and the lock screen's check: whether SENHA (the typed password's hash) is the
-- user's. Answers only about the connection's own login (the database's owner, as whom the
-- support login reaches an embedded database, about any), so it is no oracle for another
-- person's password. CODUSU 0: no such user; CODGUS only when the password is right. Called with
-- EXECUTE PROCEDURE, so a refusal comes with the call, not with a later fetch.
CREATE OR ALTER PROCEDURE GER_LOGIN (LOGUSU VARCHAR(15), SENHA VARCHAR(20))
RETURNS (CODUSU INTEGER, CODGUS INTEGER, CONFERE SMALLINT)
AS
  DECLARE hash VARCHAR(20);
  DECLARE grupo INTEGER;
BEGIN
  CODUSU = 0;
  CONFERE = 0;
  IF (UPPER(TRIM(:LOGUSU)) IS DISTINCT FROM CURRENT_USER AND NOT FAT_DONO()) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
  SELECT FIRST 1 u.CODUSU, u.CODGUS, s.SENUSU FROM GerUsu u LEFT JOIN GerSen s ON s.CODUSU = u.CODUSU
   WHERE u.LOGUSU = :LOGUSU INTO :CODUSU, :grupo, :hash;
  IF (hash IS NOT NULL AND hash = :SENHA) THEN
  BEGIN
    CONFERE = 1;
    CODGUS = grupo;
  END
END^

-- Password change: a person changes its own by giving the one it replaces (SENHA_ANTERIOR, its
-- hash); an administrator sets another user's (the old one is then checked only when given).
-- SENHA_NOVA is the new password's hash.
CREATE OR ALTER PROCEDURE GER_TROCA_SENHA (CODUSU INTEGER, SENHA_ANTERIOR VARCHAR(20), SENHA_NOVA VARCHAR(20))
AS
  DECLARE login VARCHAR(15);
  DECLARE hash VARCHAR(20);
  DECLARE achou SMALLINT = 0;
  DECLARE proprio BOOLEAN;
BEGIN
  SELECT u.LOGUSU, s.SENUSU, 1 FROM GerUsu u LEFT JOIN GerSen s ON s.CODUSU = u.CODUSU
   WHERE u.CODUSU = :CODUSU INTO :login, :hash, :achou;
  IF (achou = 0) THEN
    EXCEPTION E_MENSAGEM '##Usuário não encontrado: a senha não foi alterada##';
  proprio = UPPER(TRIM(login)) = CURRENT_USER;
  IF (NOT proprio AND NOT GER_ADMINISTRADOR(FALSE)) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
  IF ((proprio OR SENHA_ANTERIOR IS NOT NULL) AND (hash IS NULL OR hash IS DISTINCT FROM SENHA_ANTERIOR)) THEN
    EXCEPTION E_MENSAGEM '##Senha Anterior Incorreta##';
  IF (SENHA_NOVA IS NULL OR TRIM(SENHA_NOVA) = '' OR SENHA_NOVA = '16N99JKlyhs') THEN
    EXCEPTION E_MENSAGEM '##Senha Não Informada.##';
  UPDATE OR INSERT INTO GerSen (CODUSU, SENUSU, SE2USU) VALUES (:CODUSU, :SENHA_NOVA, :SENHA_NOVA) MATCHING (CODUSU);
END^

-- Whether the connection's user holds more than reading on the transaction CODTRA (a menu item's
-- code): the database's owner, group 1 and users 1 and 999 always; others by their group's row,
-- whose kind is neither "0-Negado" nor "6-Somente Leitura".
CREATE OR ALTER FUNCTION GER_TEM_DIREITO (CODTRA VARCHAR(30)) RETURNS BOOLEAN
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
  RETURN EXISTS (SELECT 1 FROM GerAce a
                  WHERE a.CODGUS = :gus AND TRIM(a.CODTRA) = TRIM(:CODTRA)
                    AND TRIM(a.TIPACE) IN ('1-Inserir', '2-Inserir e Alterar', '3-Inserir e Excluir', '4-Alterar',
                                           '5-Alterar e Excluir', '7-Excluir', '8-Livre'));
END^

CREATE OR ALTER TRIGGER FATPAR_CERTIFICADO FOR FatPar ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (UPDATING AND NEW.ID_FATPAR IS DISTINCT FROM OLD.ID_FATPAR) THEN
    UPDATE FatCer SET ID_FATPAR = NEW.ID_FATPAR WHERE ID_FATPAR = OLD.ID_FATPAR;
  IF (COALESCE(TRIM(NEW.CERTSENHA), '') <> '') THEN
    UPDATE OR INSERT INTO FatCer (ID_FATPAR, CERTSENHA) VALUES (NEW.ID_FATPAR, NEW.CERTSENHA) MATCHING (ID_FATPAR);
  NEW.CERTSENHA = NULL;
END^

-- The certificate password, for a user allowed to send NF-e of some family ("Envio da NF-e à
-- SEFAZ" of the commercial and the other notes, of the entry notes, of the RMA notes) with more
-- than the right to read the send list.
CREATE OR ALTER PROCEDURE FAT_SENHA_CERTIFICADO
RETURNS (CERTSENHA VARCHAR(60))
AS
BEGIN
  IF (NOT (GER_TEM_DIREITO('FATENVIO_NFE') OR GER_TEM_DIREITO('FATOENVIO_NFE') OR GER_TEM_DIREITO('FATDENVIO_NFE')
           OR GER_TEM_DIREITO('FATRMASEFAZ'))) THEN
    EXCEPTION E_MENSAGEM '##Usuario não Possui Acesso a Opção##';
  SELECT FIRST 1 CERTSENHA FROM FatCer ORDER BY ID_FATPAR INTO :CERTSENHA;
END^

SET TERM ; ^
