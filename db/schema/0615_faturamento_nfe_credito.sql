-- The credit rate of a company under the Simples Nacional that the NF-e's observation lines may
-- name ({{ALIQCREDNFE}}, {{VLRCREDNFE}}): an invoicing keeps the rate of the billing parameters
-- (FatPar) as it was when the invoicing was made.

SET TERM ^ ;
-- A new invoicing takes the credit rate of the billing parameters.
CREATE TRIGGER FATPED_ALIQ_CRED_SN FOR FatPed ACTIVE BEFORE INSERT POSITION 2 AS
BEGIN
  IF (NEW.ALIQ_CRED_SN IS NULL) THEN
    NEW.ALIQ_CRED_SN = COALESCE((SELECT FIRST 1 ALIQ_CRED_SN FROM FatPar ORDER BY ID_FATPAR), 0);
END^
SET TERM ; ^
