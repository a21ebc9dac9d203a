-- What the costs report reads of a billed release (PedLib) and of a seller (FinVen):
--
--  - The release keeps its note as billed: number (NRONFS), billing date (DTEFAT), seller
--    (CODVEN), whether it posts receivables (INTFIN) and the profile's kind of operation (MODPFA).
--    When a release becomes "Faturado" the database copies them from its billed invoicing (the
--    last one; PEDLIB_DADOS_FATURA, 0760, with the other columns the reports read).
--  - Its cost figures as the suite computes them: IPI in the items' prices (TOTIPC), cost
--    (TOTCST) and margin (TOTREN); the report prints them as they are.
--  - When it was returned (DTEDEV) or cancelled (DTEDEL), and the mark of a release kept apart
--    from the restricted company mode (FLGDIF "Sim"; null is no mark).
--  - A seller's group (CODGVE, FinGve).

ALTER TABLE PedLib ADD NRONFS INTEGER;
ALTER TABLE PedLib ADD DTEFAT DATE;
ALTER TABLE PedLib ADD CODVEN INTEGER;
ALTER TABLE PedLib ADD INTFIN VARCHAR(3);
ALTER TABLE PedLib ADD MODPFA VARCHAR(20);
ALTER TABLE PedLib ADD TOTIPC NUMERIC(15,2) DEFAULT 0;
ALTER TABLE PedLib ADD TOTCST NUMERIC(15,2) DEFAULT 0;
ALTER TABLE PedLib ADD TOTREN NUMERIC(15,2) DEFAULT 0;
ALTER TABLE PedLib ADD DTEDEV DATE;
ALTER TABLE PedLib ADD DTEDEL DATE;
ALTER TABLE PedLib ADD FLGDIF VARCHAR(3);

ALTER TABLE FinVen ADD CODGVE INTEGER;

CREATE INDEX IX_PEDLIB_DTEFAT ON PedLib (DTEFAT);
