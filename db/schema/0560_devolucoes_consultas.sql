-- Credits granted to a customer against a sales order by settlement ("Devoluções por Acertos",
-- FatCre), the remarks kept on an order ("Informações Adicionais ( Observações )", FatObs), and
-- what the return profile query reads of the returns.
--
-- A credit or a remark belongs to an existing order (PedRes): one for an order that does not
-- exist is refused with a message. The database numbers both within their order (SEQCRE, SEQOBS)
-- when they are inserted without a number. A credit is never negative. Both are born
-- "Indeferido" and may be switched to "Diferido" and back; a "Diferido" one (the decision taken)
-- is kept: it is not deleted.

CREATE TABLE FatCre (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQCRE     INTEGER NOT NULL,
    CODCLI     INTEGER,
    CODVEN     INTEGER,
    NUMNFS     INTEGER,                          -- the invoice issued for the order
    DTECRE     DATE,                             -- entered on
    HRECRE     VARCHAR(8),
    TOTCRE     NUMERIC(15,2) DEFAULT 0,          -- credit made available
    OBSCRE     VARCHAR(500),
    CODUSU     INTEGER,
    SITCRE     VARCHAR(45) DEFAULT 'Indeferido', -- "Indeferido", "Diferido"
    MEDCOM     NUMERIC(15,4) DEFAULT 0,
    BASCOM     NUMERIC(15,2) DEFAULT 0,
    TOTCOM     NUMERIC(15,2) DEFAULT 0,
    DTEATU     DATE,
    HREATU     VARCHAR(8),
    USUATU     INTEGER,
    CONSTRAINT PK_FATCRE PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQCRE)
);
CREATE INDEX IX_FATCRE_DTECRE ON FatCre (DTECRE);

CREATE TABLE FatObs (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQOBS     INTEGER NOT NULL,
    NUMNFS     INTEGER,
    DTEOBS     DATE,
    HREOBS     VARCHAR(8),
    OBSOBS     VARCHAR(500),
    CODUSU     INTEGER,
    SITOBS     VARCHAR(20) DEFAULT 'Indeferido', -- "Indeferido", "Diferido"
    DTEATU     DATE,
    HREATU     VARCHAR(8),
    USUATU     INTEGER,
    CONSTRAINT PK_FATOBS PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQOBS)
);
CREATE INDEX IX_FATOBS_DTEOBS ON FatObs (DTEOBS);

SET TERM ^ ;

CREATE TRIGGER FATCRE_CONFERE FOR FatCre ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PedRes p WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES
                                          AND p.NUMRES = NEW.NUMRES)) THEN
    EXCEPTION E_MENSAGEM '##Pedido Informado não Encontrado.##';
  IF (COALESCE(NEW.TOTCRE, 0) < 0) THEN
    EXCEPTION E_MENSAGEM '##Crédito Disponibilizado não Pode ser Negativo.##';
  IF (NEW.SITCRE IS DISTINCT FROM 'Indeferido' AND NEW.SITCRE IS DISTINCT FROM 'Diferido') THEN
    EXCEPTION E_MENSAGEM '##Situação Informada Inválida.##';
  IF (INSERTING AND COALESCE(NEW.SEQCRE, 0) = 0) THEN
    SELECT COALESCE(MAX(SEQCRE), 0) + 1 FROM FatCre
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES INTO NEW.SEQCRE;
END^

CREATE TRIGGER FATCRE_DIFERIDO FOR FatCre ACTIVE BEFORE DELETE POSITION 10 AS
BEGIN
  IF (OLD.SITCRE = 'Diferido') THEN
    EXCEPTION E_MENSAGEM '##Crédito Diferido não Pode ser Excluído.##';
END^

CREATE TRIGGER FATOBS_CONFERE FOR FatObs ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PedRes p WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES
                                          AND p.NUMRES = NEW.NUMRES)) THEN
    EXCEPTION E_MENSAGEM '##Pedido Informado não Encontrado.##';
  IF (NEW.SITOBS IS DISTINCT FROM 'Indeferido' AND NEW.SITOBS IS DISTINCT FROM 'Diferido') THEN
    EXCEPTION E_MENSAGEM '##Situação Informada Inválida.##';
  IF (INSERTING AND COALESCE(NEW.SEQOBS, 0) = 0) THEN
    SELECT COALESCE(MAX(SEQOBS), 0) + 1 FROM FatObs
     WHERE CODEMP = NEW.CODEMP AND DTERES = NEW.DTERES AND NUMRES = NEW.NUMRES INTO NEW.SEQOBS;
END^

-- A remark is deleted in any status ("Diferido" too): no guard on its delete.

-- The return profile reads the sold quantity of a returned item (FatDv2.QTPDV2) and the
-- operation number of the other-type note that holds an NF-e entry note (FatDev.NUMGER, the
-- FatGer.NUMGER of the same company). Added only when missing, so the return record's own
-- files may bring them first.
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                   WHERE RDB$RELATION_NAME = 'FATDV2' AND RDB$FIELD_NAME = 'QTPDV2')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FatDv2 ADD QTPDV2 NUMERIC(15,4) DEFAULT 0';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                   WHERE RDB$RELATION_NAME = 'FATDEV' AND RDB$FIELD_NAME = 'NUMGER')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FatDev ADD NUMGER INTEGER';
END^

SET TERM ; ^

-- The profile's filters on the items: the class, group, subgroup and item of a return item.
CREATE INDEX IX_FATDV2_PRODUTO ON FatDv2 (CODGRU, CODSUB, CODPRO);

-- The program deletes credits and remarks: the role gets that right on both (its other rights
-- come with every table in 9900_permissoes.sql, which also makes the role when missing).
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUARVEL')) THEN
    EXECUTE STATEMENT 'CREATE ROLE QUARVEL';
END^
SET TERM ; ^
GRANT DELETE ON FatCre TO ROLE QUARVEL;
GRANT DELETE ON FatObs TO ROLE QUARVEL;

-- The profile's customer filter starts from the customer's returns.
CREATE INDEX IX_FATDEV_PERFIL_CLIENTE ON FatDev (CODCLI);
