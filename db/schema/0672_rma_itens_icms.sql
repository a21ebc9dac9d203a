-- An RMA item whose ICMS situation carries no ICMS of the issuer's own (charged before by
-- substitution, exempt, not taxed, suspended: 30, 40, 41, 50, 60; the Simples Nacional's
-- situations without it) has no ICMS base nor value, whatever rate it was typed with or its rule
-- gave: its NF-e group carries none, and the note's totals follow the items (CMP_TOTAIS, 0580),
-- so the NF-e's vBC and vICMS stay the sums of its items' (the authority refuses it otherwise).
-- The situation may be corrected on an item after its note was issued (the send list's strip):
-- the item, and with it the note's totals, follow it then too. A situation with ICMS of its own
-- keeps the base and value of the item's rate (CMPNF2_CALCULO, 0580).
-- Defined so that it can be run again on an existing database (db/migracao).

SET TERM ^ ;

CREATE OR ALTER TRIGGER CMPNF2_SITUACAO_ICMS FOR CmpNf2 ACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS
BEGIN
  IF (TRIM(COALESCE(NEW.CODST2, '')) IN ('30', '40', '41', '50', '60', '101', '102', '103', '201', '202', '203', '300',
                                          '400', '500')) THEN
  BEGIN
    NEW.BASICM = 0;
    NEW.TOTICM = 0;
  END
END^

SET TERM ; ^
