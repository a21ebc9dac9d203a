-- The billing address of an other-type note, taken from its client when the note is made.
--
-- The entry form stores the header with the client's code and state only; the first step and
-- the completion dialog of an NF-e then ask for the billing address, which the NF-e cannot go
-- without. As the commercial invoicing reads the client's billing address when it opens, a new
-- other-type note takes it from FinCli here, column by column where the insert brings none
-- (a value the insert brings is kept). The person may still correct it in the first step.

SET TERM ^ ;

CREATE TRIGGER FATGER_ENDERECO_CLIENTE FOR FatGer ACTIVE BEFORE INSERT POSITION 22 AS
BEGIN
  IF (COALESCE(NEW.CODCLI, 0) <= 0 OR FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  SELECT COALESCE(NULLIF(TRIM(NEW.TEFCLI), ''), c.TEFCLI), COALESCE(NULLIF(TRIM(NEW.ENFCLI), ''), c.ENFCLI),
         COALESCE(NULLIF(TRIM(NEW.NRFCLI), ''), c.NRFCLI), COALESCE(NULLIF(TRIM(NEW.RFFCLI), ''), c.RFFCLI),
         COALESCE(NULLIF(TRIM(NEW.BAFCLI), ''), c.BAFCLI), COALESCE(NULLIF(TRIM(NEW.CIFCLI), ''), c.CIFCLI),
         COALESCE(NULLIF(TRIM(NEW.UFFCLI), ''), c.UFFCLI), COALESCE(NULLIF(TRIM(NEW.CEFCLI), ''), c.CEFCLI),
         COALESCE(NULLIF(NEW.ID_FINUFF, 0), c.ID_FINUFF), COALESCE(NULLIF(NEW.ID_FINCIF, 0), c.ID_FINCIF)
    FROM FinCli c WHERE c.CODCLI = NEW.CODCLI
    INTO NEW.TEFCLI, NEW.ENFCLI, NEW.NRFCLI, NEW.RFFCLI, NEW.BAFCLI, NEW.CIFCLI, NEW.UFFCLI, NEW.CEFCLI,
         NEW.ID_FINUFF, NEW.ID_FINCIF;
END^

SET TERM ; ^
COMMIT;
