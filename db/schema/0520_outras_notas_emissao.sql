-- The issue of an other-type note (FatGer): what the database does after the three steps and the
-- issue dialog save the header.
--
--  * instalments (FatGe3): the header's QTPGER (count), STPGER (last instalment number), LANGER
--    (sum of the instalments, each in cents) and SLDGER (TOTGE1 - LANGER) follow every insert,
--    change and delete; deleting an instalment moves the ones after it up, so SEQGE3 and NROGE3
--    stay 1..QTPGER (a new instalment takes QTPGER + 1 and STPGER + 1);
--  * sheets: when the note is numbered (FLGNFS "*"), renumbered, or issued numbered, its items are
--    split over FatPar.QTDLIN lines a sheet (FatGe2.SEQNFG; all on one when not set), each sheet's
--    IPI classes listed in FatGe4, the ICMS summary by rate in FatGe5, the service items in
--    FatGse, and the number of sheets in QTDNFS;
--  * "Faturado": the stock of the items taken out (ATUEST "Sim"; text lines "8", free items "9"
--    and services "S" hold no stock; a missing stock row is created), one receivable title with an
--    instalment per FatGe3 row, or one for the whole note when it has none (INTFIN "Sim"), and the
--    company's note counter (GerEmp.QTDNFS, never moved back). Each stock and receivable posting
--    is recorded in FatGerLan;
--  * "Cancelado" after "Faturado": every recorded posting not reversed yet is undone (the stock
--    back, the instalment cancelled) and stamped (ESTLAN), once.
--
-- Work of the database itself runs under the FatCalc mark (0305): the triggers below then leave
-- the rows as written (the owner's loads, the demo).

-- Items: the sheet each prints on and their fiscal text (the second step composes from it);
-- header: the carrier's code and the NF-e's state ids of the carrier, billing and delivery
-- addresses, which the first step writes and the NF-e send reads. Added only when missing, so
-- the areas' files can be merged in any order.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tabela VARCHAR(31);
  DECLARE coluna VARCHAR(31);
  DECLARE tipo VARCHAR(60);
BEGIN
  FOR SELECT t, c, d FROM (
              SELECT 'FATGE2' t, 'SEQNFG' c, 'INTEGER DEFAULT 1' d FROM RDB$DATABASE
    UNION ALL SELECT 'FATGE2', 'CODTXF', 'VARCHAR(10)' FROM RDB$DATABASE
    UNION ALL SELECT 'FATGER', 'CODTRA', 'INTEGER DEFAULT 0' FROM RDB$DATABASE
    UNION ALL SELECT 'FATGER', 'ID_TRAUFE', 'INTEGER' FROM RDB$DATABASE
    UNION ALL SELECT 'FATGER', 'ID_FINUFF', 'INTEGER' FROM RDB$DATABASE
    UNION ALL SELECT 'FATGER', 'ID_FINUFE', 'INTEGER' FROM RDB$DATABASE
      ) INTO :tabela, :coluna, :tipo DO
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                     WHERE RDB$RELATION_NAME = TRIM(:tabela) AND TRIM(RDB$FIELD_NAME) = TRIM(:coluna))) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || TRIM(tabela) || ' ADD ' || TRIM(coluna) || ' ' || TRIM(tipo);
END^
SET TERM ; ^
COMMIT;

-- The postings of an other-type note: one row per stock or receivable posting made when the note
-- became "Faturado"; ESTLAN is set when a cancellation reversed it.
CREATE TABLE FatGerLan (
    ID_FATGER  INTEGER NOT NULL,                 -- FatGer.NUMGER of the note
    SEQLAN     INTEGER NOT NULL,
    CODEMP     INTEGER NOT NULL,
    DTEGER     DATE NOT NULL,
    TIPLAN     VARCHAR(10) NOT NULL,             -- "ESTOQUE", "RECEBER"
    CODEIT     INTEGER,                          -- stock: the company whose stock moved
    CODCLP     VARCHAR(1),
    CODGRU     VARCHAR(3),
    CODSUB     VARCHAR(4),
    CODPRO     VARCHAR(5),
    QTDLAN     NUMERIC(15,4) DEFAULT 0,          -- stock: quantity taken out (an entry note: negative)
    ID_FINCRE  INTEGER,                          -- receivable: the title and instalment posted
    SEQCRP     INTEGER,
    VALLAN     NUMERIC(15,2) DEFAULT 0,          -- receivable: the instalment's amount
    DTHLAN     TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    ESTLAN     TIMESTAMP,                        -- reversed on
    CONSTRAINT PK_FATGERLAN PRIMARY KEY (ID_FATGER, SEQLAN)
);
CREATE INDEX IX_FATGERLAN_NOTA ON FatGerLan (CODEMP, DTEGER, ID_FATGER);

SET TERM ^ ;
-- The database's own work is writing (FAT_PROPRIO of 9850, which comes later in the schema).
CREATE FUNCTION GER_PROPRIO RETURNS BOOLEAN
AS
  DECLARE m VARCHAR(255);
BEGIN
  m = FAT_CALC_LE();
  RETURN m IS NOT NULL AND m <> 'E';
END^

-- The header's instalment summary, from its instalments.
CREATE PROCEDURE GER_RESUMO_PARCELAS (PE INTEGER, PD DATE, PN INTEGER)
AS
  DECLARE qtd INTEGER;
  DECLARE ult INTEGER;
  DECLARE soma NUMERIC(15,2);
  DECLARE antes VARCHAR(255);
BEGIN
  SELECT COUNT(*), COALESCE(MAX(NROGE3), 0), COALESCE(SUM(ROUND(COALESCE(VLPGE3, 0), 2)), 0)
    FROM FatGe3 WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN
    INTO :qtd, :ult, :soma;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatGer SET QTPGER = :qtd, STPGER = :ult, LANGER = :soma, SLDGER = COALESCE(TOTGE1, 0) - :soma
   WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

CREATE TRIGGER FATGE3_RESUMO FOR FatGe3 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 5 AS
  DECLARE antes VARCHAR(255);
  DECLARE s INTEGER;
  DECLARE n INTEGER;
BEGIN
  IF (GER_PROPRIO()) THEN
    EXIT;
  IF (DELETING) THEN
  BEGIN
    -- (a note being deleted takes its instalments along: nothing to renumber)
    IF (NOT EXISTS (SELECT 1 FROM FatGer WHERE CODEMP = OLD.CODEMP AND DTEGER = OLD.DTEGER AND NUMGER = OLD.NUMGER)) THEN
      EXIT;
    antes = FAT_CALC_LE();
    EXECUTE PROCEDURE FAT_CALC_POE ('1');
    -- One row at a time, in order, so that no key meets a key not moved yet.
    FOR SELECT SEQGE3 FROM FatGe3
         WHERE CODEMP = OLD.CODEMP AND DTEGER = OLD.DTEGER AND NUMGER = OLD.NUMGER AND SEQGE3 > OLD.SEQGE3
         ORDER BY SEQGE3 INTO :s DO
      UPDATE FatGe3 SET SEQGE3 = :s - 1
       WHERE CODEMP = OLD.CODEMP AND DTEGER = OLD.DTEGER AND NUMGER = OLD.NUMGER AND SEQGE3 = :s;
    UPDATE FatGe3 SET NROGE3 = NROGE3 - 1
     WHERE CODEMP = OLD.CODEMP AND DTEGER = OLD.DTEGER AND NUMGER = OLD.NUMGER AND NROGE3 > OLD.NROGE3;
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXECUTE PROCEDURE GER_RESUMO_PARCELAS (OLD.CODEMP, OLD.DTEGER, OLD.NUMGER);
    EXIT;
  END
  EXECUTE PROCEDURE GER_RESUMO_PARCELAS (NEW.CODEMP, NEW.DTEGER, NEW.NUMGER);
  IF (UPDATING AND (NEW.CODEMP IS DISTINCT FROM OLD.CODEMP OR NEW.DTEGER IS DISTINCT FROM OLD.DTEGER
                    OR NEW.NUMGER IS DISTINCT FROM OLD.NUMGER)) THEN
    EXECUTE PROCEDURE GER_RESUMO_PARCELAS (OLD.CODEMP, OLD.DTEGER, OLD.NUMGER);
END^

-- What is left to lay down follows the note's total.
CREATE TRIGGER FATGER_SALDO FOR FatGer ACTIVE BEFORE UPDATE POSITION 7 AS
BEGIN
  IF (NEW.TOTGE1 IS DISTINCT FROM OLD.TOTGE1 OR NEW.LANGER IS DISTINCT FROM OLD.LANGER) THEN
    NEW.SLDGER = COALESCE(NEW.TOTGE1, 0) - COALESCE(NEW.LANGER, 0);
END^

-- Sheets of a paper note (see above).
CREATE PROCEDURE GER_GERA_FOLHAS (PE INTEGER, PD DATE, PN INTEGER)
AS
  DECLARE qtdlin INTEGER;
  DECLARE seq INTEGER;
  DECLARE nro INTEGER;
  DECLARE cls VARCHAR(15);
  DECLARE folha INTEGER;
  DECLARE folhas INTEGER = 1;
  DECLARE antes VARCHAR(255);
BEGIN
  SELECT QTDLIN FROM FAT_PARAMETROS INTO :qtdlin;
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  DELETE FROM FatGe4 WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN;
  DELETE FROM FatGe5 WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN;
  DELETE FROM FatGse WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN;
  FOR SELECT SEQGE2, COALESCE(NROGE2, SEQGE2), NULLIF(TRIM(CLSIPI), '') FROM FatGe2
       WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN
       ORDER BY NROGE2, SEQGE2
        INTO :seq, :nro, :cls DO
  BEGIN
    folha = IIF(COALESCE(qtdlin, 0) > 0, (nro - 1) / qtdlin + 1, 1);
    IF (folha > folhas) THEN folhas = folha;
    IF (cls IS NOT NULL AND NOT EXISTS (SELECT 1 FROM FatGe4 WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN
                                          AND SEQNFG = :folha AND CLSIPI = :cls)) THEN
      INSERT INTO FatGe4 (CODEMP, DTEGER, NUMGER, SEQNFG, SEQGE4, CLSIPI)
      SELECT :PE, :PD, :PN, :folha, COALESCE(MAX(SEQGE4), 0) + 1, :cls FROM FatGe4
       WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN AND SEQNFG = :folha;
    UPDATE FatGe2 SET SEQNFG = :folha WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN AND SEQGE2 = :seq;
  END
  INSERT INTO FatGe5 (CODEMP, DTEGER, NUMGER, PERICM, BASICM, TOTICM)
  SELECT :PE, :PD, :PN, ICMGE2, SUM(COALESCE(BASICM, 0)), SUM(COALESCE(TOTICM, 0)) FROM FatGe2
   WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN AND ICMGE2 > 0
   GROUP BY ICMGE2;
  seq = 0;
  FOR SELECT SEQGE2 FROM FatGe2
       WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN AND CODCLP = 'S'
       ORDER BY NROGE2, SEQGE2 INTO :nro DO
  BEGIN
    seq = seq + 1;
    INSERT INTO FatGse (CODEMP, DTEGER, NUMGER, SEQGSE, CODGRU, CODSUB, CODPRO, DESSER, CODUND, QTPSER, VLUSER, TOTSER)
    SELECT CODEMP, DTEGER, NUMGER, :seq, CODGRU, CODSUB, CODPRO, DESGE2, CODUND, QTPGE2, VLUGE2, LIQGE2
      FROM FatGe2 WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN AND SEQGE2 = :nro;
  END
  UPDATE FatGer SET QTDNFS = :folhas WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  WHEN ANY DO
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXCEPTION;
  END
END^

-- "Faturado": the postings (see above), each recorded; once per note.
CREATE PROCEDURE GER_LANCA (PE INTEGER, PD DATE, PN INTEGER)
AS
  DECLARE atuest VARCHAR(3);
  DECLARE intfin VARCHAR(3);
  DECLARE tippfa VARCHAR(7);
  DECLARE idfatdev INTEGER;
  DECLARE nronfs INTEGER;
  DECLARE codcli INTEGER;
  DECLARE codven INTEGER;
  DECLARE dtefat DATE;
  DECLARE total NUMERIC(15,2);
  DECLARE seq INTEGER = 0;
  DECLARE codeit INTEGER;
  DECLARE clp VARCHAR(1);
  DECLARE gru VARCHAR(3);
  DECLARE sub VARCHAR(4);
  DECLARE pro VARCHAR(5);
  DECLARE qtd NUMERIC(15,4);
  DECLARE id INTEGER;
  DECLARE n INTEGER = 0;
  DECLARE dtv DATE;
  DECLARE vlp NUMERIC(15,2);
  DECLARE ban INTEGER;
  DECLARE antes VARCHAR(255);
BEGIN
  IF (EXISTS (SELECT 1 FROM FatGerLan WHERE ID_FATGER = :PN)) THEN
    EXIT;
  SELECT TRIM(ATUEST), TRIM(INTFIN), TRIM(TIPPFA), COALESCE(NRONFS, 0), CODCLI, COALESCE(CODVEN, 0),
         COALESCE(DTEFAT, CURRENT_DATE), COALESCE(TOTGE1, 0), ID_FATDEV
    FROM FatGer WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN
    INTO :atuest, :intfin, :tippfa, :nronfs, :codcli, :codven, :dtefat, :total, :idfatdev;
  -- The entry note of a return keeps the return's flags, but the return itself moved the stock
  -- and the receivables when it became "Devolvido" (FatDevLan): nothing is posted twice.
  IF (idfatdev IS NOT NULL) THEN
  BEGIN
    atuest = 'Nao';
    intfin = 'Nao';
  END
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  IF (atuest = 'Sim') THEN
    FOR SELECT COALESCE(NULLIF(CODEIT, 0), CODEMP), CODCLP, CODGRU, CODSUB, CODPRO, SUM(QTPGE2)
          FROM FatGe2
         WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN AND CODCLP NOT IN ('S', '8', '9')
         GROUP BY 1, 2, 3, 4, 5
        HAVING SUM(QTPGE2) <> 0
          INTO :codeit, :clp, :gru, :sub, :pro, :qtd DO
    BEGIN
      -- A note of type "Entrada" brings its goods in: the same posting with the sign turned.
      IF (tippfa = 'Entrada') THEN
        qtd = -qtd;
      EXECUTE PROCEDURE EST_POSTA (:codeit, :clp, :gru, :sub, :pro, -:qtd);
      seq = seq + 1;
      INSERT INTO FatGerLan (ID_FATGER, SEQLAN, CODEMP, DTEGER, TIPLAN, CODEIT, CODCLP, CODGRU, CODSUB, CODPRO, QTDLAN)
      VALUES (:PN, :seq, :PE, :PD, 'ESTOQUE', :codeit, :clp, :gru, :sub, :pro, :qtd);
    END
  IF (intfin = 'Sim' AND total > 0) THEN
  BEGIN
    id = GEN_ID(GEN_FINCRE, 1);
    -- The receivable carries its note as its origin (date and operation number; no release, so
    -- never the key of a commercial invoice's receivable): each note has its own.
    INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, DTEEMI, VALCRE, SITCRE, ORICRE,
                        DTERES, NUMRES, SEQLIB, SEQFAT)
    VALUES (:id, :PE, :codcli, :codven, :nronfs, :dtefat, :total, 'Aberto', 'FG', :PD, :PN, 0, 0);
    FOR SELECT DTVGE3, ROUND(COALESCE(VLPGE3, 0), 2), CODBAN FROM FatGe3
         WHERE CODEMP = :PE AND DTEGER = :PD AND NUMGER = :PN
         ORDER BY NROGE3, SEQGE3
          INTO :dtv, :vlp, :ban DO
    BEGIN
      n = n + 1;
      INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, VLSCRP, CODBAN, CODEMP, CODCLI, CODVEN, NROCRP)
      VALUES (:id, :n, IntStrZeros(:nronfs, 6) || '/' || IntStrZeros(:n, 3), :dtv, :vlp, :vlp, :vlp, :ban, :PE,
              :codcli, :codven, :n);
      seq = seq + 1;
      INSERT INTO FatGerLan (ID_FATGER, SEQLAN, CODEMP, DTEGER, TIPLAN, ID_FINCRE, SEQCRP, VALLAN)
      VALUES (:PN, :seq, :PE, :PD, 'RECEBER', :id, :n, :vlp);
    END
    IF (n = 0) THEN
    BEGIN
      INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, VLSCRP, CODBAN, CODEMP, CODCLI, CODVEN, NROCRP)
      VALUES (:id, 1, IntStrZeros(:nronfs, 6) || '/001', :dtefat, :total, :total, :total, NULL, :PE, :codcli, :codven, 1);
      seq = seq + 1;
      INSERT INTO FatGerLan (ID_FATGER, SEQLAN, CODEMP, DTEGER, TIPLAN, ID_FINCRE, SEQCRP, VALLAN)
      VALUES (:PN, :seq, :PE, :PD, 'RECEBER', :id, 1, :total);
    END
  END
  UPDATE GerEmp SET QTDNFS = :nronfs WHERE CODEMP = :PE AND COALESCE(QTDNFS, 0) < :nronfs;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  WHEN ANY DO
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXCEPTION;
  END
END^

-- "Cancelado": every recorded posting of the note not reversed yet is undone, once.
CREATE PROCEDURE GER_ESTORNA (PE INTEGER, PD DATE, PN INTEGER)
AS
  DECLARE seq INTEGER;
  DECLARE tip VARCHAR(10);
  DECLARE codeit INTEGER;
  DECLARE clp VARCHAR(1);
  DECLARE gru VARCHAR(3);
  DECLARE sub VARCHAR(4);
  DECLARE pro VARCHAR(5);
  DECLARE qtd NUMERIC(15,4);
  DECLARE id INTEGER;
  DECLARE seqcrp INTEGER;
  DECLARE antes VARCHAR(255);
BEGIN
  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  FOR SELECT SEQLAN, TIPLAN, CODEIT, CODCLP, CODGRU, CODSUB, CODPRO, QTDLAN, ID_FINCRE, SEQCRP
        FROM FatGerLan
       WHERE ID_FATGER = :PN AND CODEMP = :PE AND ESTLAN IS NULL
       ORDER BY SEQLAN
        INTO :seq, :tip, :codeit, :clp, :gru, :sub, :pro, :qtd, :id, :seqcrp DO
  BEGIN
    IF (tip = 'ESTOQUE') THEN
      EXECUTE PROCEDURE EST_POSTA (:codeit, :clp, :gru, :sub, :pro, :qtd);
    ELSE
    BEGIN
      UPDATE FinCrp SET FLGDEL = '*', SLDCRP = 0, VLSCRP = 0 WHERE ID_FINCRE = :id AND SEQCRP = :seqcrp;
      UPDATE FinCre SET SITCRE = 'Cancelado' WHERE ID_FINCRE = :id
         AND NOT EXISTS (SELECT 1 FROM FinCrp p WHERE p.ID_FINCRE = :id AND COALESCE(p.FLGDEL, ' ') <> '*');
    END
    UPDATE FatGerLan SET ESTLAN = CURRENT_TIMESTAMP WHERE ID_FATGER = :PN AND SEQLAN = :seq;
  END
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  WHEN ANY DO
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXCEPTION;
  END
END^

-- The header's status and number saves of the issue.
CREATE TRIGGER FATGER_EMISSAO FOR FatGer ACTIVE AFTER UPDATE POSITION 7 AS
BEGIN
  IF (GER_PROPRIO()) THEN
    EXIT;
  IF (NEW.FLGNFS = '*' AND (OLD.FLGNFS IS DISTINCT FROM '*' OR NEW.NRONFS IS DISTINCT FROM OLD.NRONFS
                            OR (NEW.SITGER = 'Faturado' AND OLD.SITGER IS DISTINCT FROM 'Faturado'))) THEN
    EXECUTE PROCEDURE GER_GERA_FOLHAS (NEW.CODEMP, NEW.DTEGER, NEW.NUMGER);
  IF (NEW.SITGER = 'Faturado' AND OLD.SITGER IS DISTINCT FROM 'Faturado') THEN
    EXECUTE PROCEDURE GER_LANCA (NEW.CODEMP, NEW.DTEGER, NEW.NUMGER);
  ELSE IF (NEW.SITGER = 'Cancelado' AND OLD.SITGER = 'Faturado') THEN
    EXECUTE PROCEDURE GER_ESTORNA (NEW.CODEMP, NEW.DTEGER, NEW.NUMGER);
END^
SET TERM ; ^
COMMIT;
