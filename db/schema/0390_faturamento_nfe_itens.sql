-- The tax substitution columns of an invoice item, which the database fills: the paper editor
-- writes them with the item, the NF-e editor neither inserts nor updates them.
ALTER TABLE FatPe2
    ADD TRBSUB VARCHAR(10),              -- substitution taxation code
    ADD ICMSUB NUMERIC(9,4) DEFAULT 0,   -- ICMS rate of the substitution, percent
    ADD MRGSUB NUMERIC(9,4) DEFAULT 0,   -- added value margin, percent
    ADD BASESB NUMERIC(9,4) DEFAULT 0;   -- base reduction, percent
