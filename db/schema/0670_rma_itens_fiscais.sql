-- What the database fills in on the RMA packing lists' notes (CmpNfs, items CmpNf2) for the note
-- issue and the NF-e send, which read these columns and no form writes:
--
--  - An item's CFOP (CODCFO), when it has none: the note's CFOP 1 (CODCF1, typed in the note's
--    header step), else the billing profile's CFOP for the destination (EstPfa.CODCF1 inside the
--    company's state, CODCF2 to another state), else the profile's own code (an RMA profile is
--    named by its CFOP, "5.949"). Items that followed the note's CFOP follow it when it changes.
--  - The CFOPs of the note follow the recipient's state as the commercial road's do (0310): the
--    note's own (CODCF1, CODCF2) whenever they or the state change, a new item's and one the
--    database gives; the first digit of an exit is 5 inside the company's state, 6 to another
--    state, 7 abroad ("EX"); of an entry 1, 2 and 3. A CFOP corrected on an existing item is kept
--    as typed (the send's checks name it when it does not fit); a CFOP of no direction, or a
--    note whose state is not known, is left as it is.
--  - An item's NCM class (CLSIPI), when it has none: its IPI rule's (EstIpi by REGIPI, TIPIPI),
--    else the product's outgoing class (EstPro.CLFSAI), else its NCM (EstPro.CODNCM).
--  - Whether an item's IPI is charged (TRBIPI): "Sim" when its rate is above 0, "Nao" otherwise;
--    set on an item that comes without it and again when the rate changes (a mark written in the
--    same statement is kept as written), as the other notes' items (0594).
--  - Freight, insurance and other expenses (TOTFRT, TOTSEG, TOTDES) are never negative; a change
--    of any of them reaches the note's totals (TOTGER, and TOTGE1 unless the same statement
--    writes the note's total, which the person then corrected by hand) in the same write, from
--    whichever step or dialog it was typed in: the paper note reads TOTGE1, the NF-e's total
--    TOTGER (the sum of its parts, as its items carry them).

SET TERM ^ ;

-- `cfop` with its first digit for the destination `ufdest` seen from the issuer's `ufemp`.
CREATE FUNCTION CMP_CFOP_DESTINO (CFOP VARCHAR(15), UFDEST VARCHAR(2), UFEMP VARCHAR(2)) RETURNS VARCHAR(15)
AS
  DECLARE c VARCHAR(15);
  DECLARE d CHAR(1);
  DECLARE saida SMALLINT;
BEGIN
  c = TRIM(COALESCE(CFOP, ''));
  IF (c = '') THEN
    RETURN NULL;
  UFDEST = UPPER(TRIM(COALESCE(UFDEST, '')));
  UFEMP = UPPER(TRIM(COALESCE(UFEMP, '')));
  IF (UFDEST = '' OR (UFEMP = '' AND UFDEST <> 'EX')) THEN
    RETURN c;
  d = SUBSTRING(c FROM 1 FOR 1);
  IF (d IN ('5', '6', '7')) THEN
    saida = 1;
  ELSE IF (d IN ('1', '2', '3')) THEN
    saida = 0;
  ELSE
    RETURN c;
  IF (UFDEST = 'EX') THEN
    d = IIF(saida = 1, '7', '3');
  ELSE IF (UFDEST = UFEMP) THEN
    d = IIF(saida = 1, '5', '1');
  ELSE
    d = IIF(saida = 1, '6', '2');
  RETURN d || SUBSTRING(c FROM 2);
END^

-- The digits of a CFOP after its direction ("5.949" and "6949" both give "949").
CREATE FUNCTION CMP_CFOP_OPERACAO (CFOP VARCHAR(15)) RETURNS VARCHAR(15)
AS
BEGIN
  RETURN SUBSTRING(REPLACE(TRIM(COALESCE(CFOP, '')), '.', '') FROM 2);
END^

CREATE TRIGGER CMPNF2_FISCAL FOR CmpNf2 ACTIVE BEFORE INSERT OR UPDATE POSITION 1 AS
  DECLARE cf1 VARCHAR(15);
  DECLARE codpfa VARCHAR(15);
  DECLARE tippfa VARCHAR(7);
  DECLARE ufdest VARCHAR(2);
  DECLARE ufemp VARCHAR(2);
  DECLARE pcf1 VARCHAR(5);
  DECLARE pcf2 VARCHAR(5);
  DECLARE cls VARCHAR(30);
BEGIN
  SELECT n.CODCF1, n.CODPFA, n.TIPPFA, n.UFENFS, e.SIGUFE
    FROM CmpNfs n LEFT JOIN GerEmp e ON e.CODEMP = n.CODEMP
   WHERE n.CODEMP = NEW.CODEMP AND n.DTENFS = NEW.DTENFS AND n.SEQNFS = NEW.SEQNFS
    INTO :cf1, :codpfa, :tippfa, :ufdest, :ufemp;
  ufdest = COALESCE(NULLIF(TRIM(ufdest), ''), ufemp);

  IF (COALESCE(TRIM(NEW.CODCFO), '') = '') THEN
  BEGIN
    NEW.CODCFO = NULLIF(TRIM(cf1), '');
    IF (NEW.CODCFO IS NULL) THEN
    BEGIN
      SELECT FIRST 1 CODCF1, CODCF2 FROM EstPfa WHERE CODPFA = :codpfa AND TIPPFA = :tippfa INTO :pcf1, :pcf2;
      NEW.CODCFO = IIF(ufdest IS DISTINCT FROM ufemp AND ufdest <> 'EX' AND COALESCE(TRIM(pcf2), '') <> '',
                       TRIM(pcf2), NULLIF(TRIM(pcf1), ''));
      NEW.CODCFO = COALESCE(NEW.CODCFO, NULLIF(TRIM(codpfa), ''));
    END
    NEW.CODCFO = CMP_CFOP_DESTINO(NEW.CODCFO, ufdest, ufemp);
  END
  -- A new item's CFOP follows the destination; one corrected later on an item (the send list's
  -- strip) is kept as typed, as the commercial road keeps a CFOP changed on an item.
  ELSE IF (INSERTING) THEN
    NEW.CODCFO = CMP_CFOP_DESTINO(NEW.CODCFO, ufdest, ufemp);

  IF (COALESCE(TRIM(NEW.CLSIPI), '') = '') THEN
  BEGIN
    cls = NULL;
    SELECT FIRST 1 NULLIF(TRIM(CLSIPI), '') FROM EstIpi
     WHERE CODIPI = NEW.REGIPI AND TIPIPI = COALESCE(NEW.TIPIPI, 'Saida') AND COALESCE(FLGATIVO, 1) <> 0
      INTO :cls;
    IF (cls IS NULL) THEN
      SELECT COALESCE(NULLIF(TRIM(CLFSAI), ''), NULLIF(TRIM(CODNCM), '')) FROM EstPro
       WHERE CODCLP = NEW.CODCLP AND CODGRU = NEW.CODGRU AND CODSUB = NEW.CODSUB AND CODPRO = NEW.CODPRO
        INTO :cls;
    NEW.CLSIPI = cls;
  END

  IF (INSERTING) THEN
  BEGIN
    IF (COALESCE(TRIM(NEW.TRBIPI), '') = '') THEN
      NEW.TRBIPI = IIF(COALESCE(NEW.IPINF2, 0) > 0, 'Sim', 'Nao');
  END
  ELSE IF ((NEW.IPINF2 IS DISTINCT FROM OLD.IPINF2 AND NEW.TRBIPI IS NOT DISTINCT FROM OLD.TRBIPI)
           OR COALESCE(TRIM(NEW.TRBIPI), '') = '') THEN
    NEW.TRBIPI = IIF(COALESCE(NEW.IPINF2, 0) > 0, 'Sim', 'Nao');
END^

CREATE TRIGGER CMPNFS_VALORES FOR CmpNfs ACTIVE BEFORE INSERT OR UPDATE POSITION 3 AS
  DECLARE ufemp VARCHAR(2);
  DECLARE ufdest VARCHAR(2);
  DECLARE delta NUMERIC(15,2);
BEGIN
  IF (COALESCE(NEW.TOTFRT, 0) < 0) THEN
    EXCEPTION E_MENSAGEM '##Valor do Frete não Pode ser Negativo.##';
  IF (COALESCE(NEW.TOTSEG, 0) < 0) THEN
    EXCEPTION E_MENSAGEM '##Valor do Seguro não Pode ser Negativo.##';
  IF (COALESCE(NEW.TOTDES, 0) < 0) THEN
    EXCEPTION E_MENSAGEM '##Outras Despesas Acessórias não Podem ser Negativas.##';

  IF (INSERTING OR NEW.CODCF1 IS DISTINCT FROM OLD.CODCF1 OR NEW.CODCF2 IS DISTINCT FROM OLD.CODCF2
      OR NEW.UFENFS IS DISTINCT FROM OLD.UFENFS) THEN
  BEGIN
    SELECT SIGUFE FROM GerEmp WHERE CODEMP = NEW.CODEMP INTO :ufemp;
    ufdest = COALESCE(NULLIF(TRIM(NEW.UFENFS), ''), ufemp);
    IF (COALESCE(TRIM(NEW.CODCF1), '') <> '') THEN
      NEW.CODCF1 = CMP_CFOP_DESTINO(NEW.CODCF1, ufdest, ufemp);
    IF (COALESCE(TRIM(NEW.CODCF2), '') <> '') THEN
      NEW.CODCF2 = CMP_CFOP_DESTINO(NEW.CODCF2, ufdest, ufemp);
  END

  IF (UPDATING) THEN
  BEGIN
    delta = (COALESCE(NEW.TOTFRT, 0) - COALESCE(OLD.TOTFRT, 0)) + (COALESCE(NEW.TOTSEG, 0) - COALESCE(OLD.TOTSEG, 0))
          + (COALESCE(NEW.TOTDES, 0) - COALESCE(OLD.TOTDES, 0));
    IF (delta <> 0) THEN
    BEGIN
      IF (NEW.TOTGER IS NOT DISTINCT FROM OLD.TOTGER) THEN
        NEW.TOTGER = COALESCE(NEW.TOTGER, 0) + delta;
      IF (NEW.TOTGE1 IS NOT DISTINCT FROM OLD.TOTGE1) THEN
        NEW.TOTGE1 = COALESCE(NEW.TOTGE1, 0) + delta;
    END
  END
END^

-- The items that followed the note's CFOP (or had none) follow its new CFOP; every item's
-- follows a new destination.
CREATE TRIGGER CMPNFS_CFOP_ITENS FOR CmpNfs ACTIVE AFTER UPDATE POSITION 3 AS
BEGIN
  IF (NEW.CODCF1 IS NOT DISTINCT FROM OLD.CODCF1 AND NEW.UFENFS IS NOT DISTINCT FROM OLD.UFENFS) THEN
    EXIT;
  UPDATE CmpNf2 SET CODCFO = IIF(COALESCE(TRIM(CODCFO), '') = ''
                                 OR (NEW.CODCF1 IS DISTINCT FROM OLD.CODCF1
                                     AND CMP_CFOP_OPERACAO(CODCFO) = CMP_CFOP_OPERACAO(COALESCE(NULLIF(TRIM(OLD.CODCF1), ''), OLD.CODPFA))),
                                 NULL, CODCFO)
   WHERE CODEMP = NEW.CODEMP AND DTENFS = NEW.DTENFS AND SEQNFS = NEW.SEQNFS;
END^


-- An item's stock row is made when the item is stored, so that issuing the note only updates
-- it: desks issuing at once then meet on that row as on any other, and the one that waits is
-- told to confirm again, instead of two of them inserting the same missing row.
CREATE TRIGGER CMPNF2_ESTOQUE FOR CmpNf2 ACTIVE AFTER INSERT OR UPDATE POSITION 2 AS
  DECLARE eit INTEGER;
BEGIN
  IF (NEW.CODCLP IN ('8', '9') OR NEW.CODPRO IN ('88888', '99999') OR NEW.CODPRO IS NULL) THEN
    EXIT;
  IF (UPDATING AND NEW.CODCLP IS NOT DISTINCT FROM OLD.CODCLP AND NEW.CODGRU IS NOT DISTINCT FROM OLD.CODGRU
      AND NEW.CODSUB IS NOT DISTINCT FROM OLD.CODSUB AND NEW.CODPRO IS NOT DISTINCT FROM OLD.CODPRO
      AND NEW.CODEIT IS NOT DISTINCT FROM OLD.CODEIT) THEN
    EXIT;
  eit = COALESCE(NEW.CODEIT, NEW.CODEMP);
  IF (NOT EXISTS (SELECT 1 FROM EstQte WHERE CODEMP = :eit AND CODCLP = NEW.CODCLP AND CODGRU = NEW.CODGRU
                     AND CODSUB = NEW.CODSUB AND CODPRO = NEW.CODPRO)) THEN
  BEGIN
    INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTDRMA)
    VALUES (:eit, NEW.CODCLP, NEW.CODGRU, NEW.CODSUB, NEW.CODPRO, 0, 0);
    -- Another desk stored the same product's first item at the same time: its row serves.
    WHEN GDSCODE unique_key_violation DO
    BEGIN
    END
  END
END^

SET TERM ; ^
