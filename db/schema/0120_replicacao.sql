-- Parameters of the stock side of the suite that the billing client reads: the switches that
-- allow copying fiscal rules and prices into a branch database, and whether rules may be
-- copied between databases of companies in different states. One row, when the suite has it.
CREATE TABLE EstPar (
    ID_ESTPAR       INTEGER DEFAULT 1 NOT NULL,
    REPLICA_REGRAS  VARCHAR(1),              -- "1": the rule members replicate
    REPLICA_PRECOS  VARCHAR(1),              -- "1": the price member replicates
    ATU_REGRAS_DBS  VARCHAR(3),              -- "Sim": rules go across states too
    CONSTRAINT PK_ESTPAR PRIMARY KEY (ID_ESTPAR)
);
