-- What the costs report reads of a billed release (PedLib) and of a seller (FinVen):
--
--  - The release keeps its note as billed: number (NRONFS), billing date (DTEFAT), seller
--    (CODVEN), whether it posts receivables (INTFIN) and the profile's kind of operation (MODPFA).
--    When a release becomes "Faturado" the database copies them from its billed invoicing (the
--    last one), where the release does not hold them already.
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

SET TERM ^ ;

CREATE TRIGGER PEDLIB_NOTA FOR PedLib ACTIVE BEFORE UPDATE POSITION 8 AS
  DECLARE nronfs INTEGER;
  DECLARE dtefat DATE;
  DECLARE codven INTEGER;
  DECLARE intfin VARCHAR(3);
  DECLARE modpfa VARCHAR(20);
BEGIN
  IF (TRIM(NEW.SITLIB) IS DISTINCT FROM 'Faturado' OR TRIM(OLD.SITLIB) IS NOT DISTINCT FROM 'Faturado') THEN
    EXIT;
  SELECT FIRST 1 p.NRONFS, p.DTEFAT, p.CODVEN, p.INTFIN, p.MODPFA
    FROM FatPed p
   WHERE p.CODEMP = NEW.CODEMP AND p.DTERES = NEW.DTERES AND p.NUMRES = NEW.NUMRES AND p.SEQLIB = NEW.SEQLIB
     AND TRIM(p.SITFAT) = 'Faturado'
   ORDER BY p.SEQFAT DESC
    INTO :nronfs, :dtefat, :codven, :intfin, :modpfa;
  NEW.NRONFS = COALESCE(NEW.NRONFS, :nronfs);
  NEW.DTEFAT = COALESCE(NEW.DTEFAT, :dtefat);
  NEW.CODVEN = COALESCE(NEW.CODVEN, :codven);
  NEW.INTFIN = COALESCE(NEW.INTFIN, :intfin);
  NEW.MODPFA = COALESCE(NEW.MODPFA, :modpfa);
END^

SET TERM ; ^
