-- The NF-e send of RMA notes (CmpNfs, items CmpNf2, recipient the supplier FinFor).
--
--  - The send road's columns of a note, as the other families keep them: the contingency marks
--    (never set for an RMA note, read by the one send), the denial mark and the status-query
--    mark of an authorisation that could not be stored.
--  - An item's share of the note's freight, insurance and other expenses (TOTDES adds to the
--    note's total: CMP_TOTAIS); the request spreads the note's over the items when they do not
--    add up.
--  - The supplier's e-mail and country; the ids of the IPI, PIS and COFINS situations and those
--    of a billing profile, which the completion dialog reads into the note.
--  - A note concluded for NF-e gets the supplier's address as its recipient address when it has
--    none, that address as its delivery place when none was typed, the NF-e state and city ids
--    of both by their names, the NF-e freight mode of its freight ("CIF" 0, "FOB" 1) and the
--    IPI, PIS and COFINS situations of its billing profile when it has none (the completion
--    dialog checks them again before the send).
-- Columns another area may add as well are added only when missing.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
        SELECT CAST('CMPNFS' AS VARCHAR(31)) t, CAST('ENVDPEC' AS VARCHAR(31)) c, CAST('VARCHAR(1)' AS VARCHAR(60)) d FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS', 'USUDPEC', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS', 'JUSTDPEC', 'VARCHAR(255)' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS', 'PROTDPEC', 'VARCHAR(30)' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS', 'FLGDENEGADA', 'VARCHAR(1)' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNFS', 'CONSULTA_NFE', 'VARCHAR(1)' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNF2', 'TOTFRT', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNF2', 'TOTSEG', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'CMPNF2', 'TOTDES', 'NUMERIC(15,2) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FINFOR', 'EMAFOR', 'VARCHAR(100)' FROM RDB$DATABASE
        UNION ALL SELECT 'FINFOR', 'ID_FINPAI', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTSIP', 'ID_ESTSIP', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTPIS', 'ID_ESTPIS', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTCOF', 'ID_ESTCOF', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTPFA', 'ID_ESTSIP', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTPFA', 'ID_ESTPIS', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'ESTPFA', 'ID_ESTCOF', 'INTEGER' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    EXECUTE PROCEDURE GER_COLUNA(:tabela, :coluna, :tipo);
END^
SET TERM ; ^

SET TERM ^ ;
CREATE TRIGGER CMPNFS_NFE_DESTINATARIO FOR CmpNfs ACTIVE BEFORE UPDATE POSITION 8 AS
BEGIN
  IF (NOT (TRIM(NEW.SITNFS) = 'Concluido' AND TRIM(OLD.SITNFS) IS DISTINCT FROM 'Concluido'
           AND TRIM(NEW.FLGNFE) = 'Sim')) THEN
    EXIT;
  IF (COALESCE(TRIM(NEW.ENFFOR), '') = '') THEN
    SELECT TENFOR, ENDFOR, NUMFOR, REFFOR, BAIFOR, CIDFOR, SIGUFE, CEPFOR FROM FinFor WHERE CODFOR = NEW.CODFOR
      INTO NEW.TEFFOR, NEW.ENFFOR, NEW.NRFFOR, NEW.RFFFOR, NEW.BAFFOR, NEW.CIFFOR, NEW.UFFFOR, NEW.CEFFOR;
  IF (COALESCE(TRIM(NEW.ENDFOR), '') = '') THEN
  BEGIN
    NEW.TENFOR = NEW.TEFFOR;
    NEW.ENDFOR = NEW.ENFFOR;
    NEW.NUMFOR = NEW.NRFFOR;
    NEW.REFFOR = NEW.RFFFOR;
    NEW.BAIFOR = NEW.BAFFOR;
    NEW.CIDFOR = NEW.CIFFOR;
    NEW.UFEFOR = NEW.UFFFOR;
    NEW.CEPFOR = NEW.CEFFOR;
  END
  IF (COALESCE(NEW.ID_FINUFF, 0) = 0) THEN
    NEW.ID_FINUFF = (SELECT FIRST 1 ID_FINUFE FROM FinUfe WHERE SIGUFE = UPPER(TRIM(NEW.UFFFOR)));
  IF (COALESCE(NEW.ID_FINCIF, 0) = 0) THEN
    NEW.ID_FINCIF = (SELECT FIRST 1 ID_FINCIE FROM FinCie WHERE ID_FINUFE = NEW.ID_FINUFF
                      AND UPPER(NOMCIE) = UPPER(TRIM(NEW.CIFFOR)));
  IF (COALESCE(NEW.ID_FINUFE, 0) = 0) THEN
    NEW.ID_FINUFE = (SELECT FIRST 1 ID_FINUFE FROM FinUfe WHERE SIGUFE = UPPER(TRIM(NEW.UFEFOR)));
  IF (COALESCE(NEW.ID_FINCIE, 0) = 0) THEN
    NEW.ID_FINCIE = (SELECT FIRST 1 ID_FINCIE FROM FinCie WHERE ID_FINUFE = NEW.ID_FINUFE
                      AND UPPER(NOMCIE) = UPPER(TRIM(NEW.CIDFOR)));
  IF (COALESCE(TRIM(NEW.TIPFRT), '') = '') THEN
    NEW.TIPFRT = IIF(TRIM(NEW.FRTNFS) = 'CIF', '0', IIF(TRIM(NEW.FRTNFS) = 'FOB', '1', NULL));
  -- The tax situations of its billing profile, where the note has none.
  IF (COALESCE(NEW.ID_ESTSIP, 0) = 0) THEN
    NEW.ID_ESTSIP = (SELECT FIRST 1 ID_ESTSIP FROM EstPfa WHERE CODPFA = NEW.CODPFA AND TIPPFA = NEW.TIPPFA);
  IF (COALESCE(TRIM(NEW.NFEPIS), '') = '') THEN
    NEW.NFEPIS = (SELECT FIRST 1 s.SIGNFE FROM EstPfa p JOIN EstPis s ON s.ID_ESTPIS = p.ID_ESTPIS
                   WHERE p.CODPFA = NEW.CODPFA AND p.TIPPFA = NEW.TIPPFA);
  IF (COALESCE(TRIM(NEW.NFECOF), '') = '') THEN
    NEW.NFECOF = (SELECT FIRST 1 s.SIGNFE FROM EstPfa p JOIN EstCof s ON s.ID_ESTCOF = p.ID_ESTCOF
                   WHERE p.CODPFA = NEW.CODPFA AND p.TIPPFA = NEW.TIPPFA);
END^
SET TERM ; ^
