-- The invoicing's life: created when a release goes to "Faturando", removed when it goes back
-- or is abandoned, split into sheets when the note is generated (FLGNFS "*"), posted when it
-- becomes "Faturado", and its number kept unique per company and family. Also the text
-- functions the lists use.

-- The notes whose issue postings were made (FAT_LANCA posts each note once).
CREATE TABLE FatLan (
    CODEMP     INTEGER NOT NULL,
    DTERES     DATE NOT NULL,
    NUMRES     INTEGER NOT NULL,
    SEQLIB     INTEGER NOT NULL,
    SEQFAT     INTEGER NOT NULL,
    CONSTRAINT PK_FATLAN PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT)
);

-- Numbers the issue step proposed to a desk (its connection), so that desks issuing at the same
-- moment are offered different numbers. A proposal is advisory: it goes when its number is
-- registered; one left for more than a minute (the desk gave up) is offered again, first, so no
-- number is skipped.
CREATE TABLE FatRes (
    CODEMP     INTEGER NOT NULL,
    FAMNFS     VARCHAR(3) NOT NULL,
    NRONFS     INTEGER NOT NULL,
    CONEXAO    BIGINT,
    QUANDO     TIMESTAMP,
    CONSTRAINT PK_FATRES PRIMARY KEY (CODEMP, FAMNFS, NRONFS)
);

SET TERM ^ ;

-- Texts joined, each without the blanks that pad it; a null counts as empty.
CREATE FUNCTION TextoOcor (T1 VARCHAR(250), T2 VARCHAR(250), T3 VARCHAR(250), T4 VARCHAR(250),
                           T5 VARCHAR(250), T6 VARCHAR(250), T7 VARCHAR(250)) RETURNS VARCHAR(1750)
AS
BEGIN
  RETURN TRIM(TRAILING FROM COALESCE(T1, '')) || TRIM(TRAILING FROM COALESCE(T2, ''))
      || TRIM(TRAILING FROM COALESCE(T3, '')) || TRIM(TRAILING FROM COALESCE(T4, ''))
      || TRIM(TRAILING FROM COALESCE(T5, '')) || TRIM(TRAILING FROM COALESCE(T6, ''))
      || TRIM(TRAILING FROM COALESCE(T7, ''));
END^

-- A whole number left-padded with zeros to a width ("0000123"); a longer number is kept
-- whole, a negative one keeps its sign in front, null gives an empty text.
CREATE FUNCTION IntStrZeros (N BIGINT, LARGURA INTEGER) RETURNS VARCHAR(40)
AS
  DECLARE t VARCHAR(40);
BEGIN
  IF (N IS NULL) THEN
    RETURN '';
  t = TRIM(CAST(ABS(N) AS VARCHAR(40)));
  IF (CHAR_LENGTH(t) < LARGURA) THEN
    t = LPAD(t, LARGURA, '0');
  IF (N < 0) THEN
    t = '-' || t;
  RETURN t;
END^

-- Sheets of a paper note: FatPar.QTDLIN item lines a sheet (all on one when it is not set).
-- Each item gets its sheet (SEQNFS) and its line in that sheet's table of IPI classes (SEQCLF,
-- FatClf, classes in the order the items first show them); FatIcm sums bases and taxes by
-- ICMS rate; FatSer lists the service items (class "S").
CREATE PROCEDURE FAT_GERA_FOLHAS (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER)
AS
  DECLARE qtdlin INTEGER;
  DECLARE nronfs INTEGER;
  DECLARE seq INTEGER;
  DECLARE nro INTEGER;
  DECLARE cls VARCHAR(10);
  DECLARE folha INTEGER;
  DECLARE clf INTEGER;
  DECLARE folhas INTEGER = 1;
  DECLARE antes VARCHAR(255);
  DECLARE x INTEGER;
BEGIN
  SELECT COALESCE(NRONFS, 0) FROM FatPed
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
    INTO :nronfs;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT QTDLIN FROM FAT_PARAMETROS INTO :qtdlin;

  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  DELETE FROM FatClf WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;
  DELETE FROM FatIcm WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;
  DELETE FROM FatSer WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;

  FOR SELECT SEQPE2, NROPE2, NULLIF(TRIM(CLSIPI), '') FROM FatPe2
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
       ORDER BY NROPE2, SEQPE2
        INTO :seq, :nro, :cls DO
  BEGIN
    folha = IIF(qtdlin > 0, (nro - 1) / qtdlin + 1, 1);
    IF (folha > folhas) THEN folhas = folha;
    clf = 0;
    IF (cls IS NOT NULL) THEN
    BEGIN
      SELECT SEQCLF FROM FatClf
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         AND SEQNFS = :folha AND CLSIPI = :cls
        INTO :clf;
      IF (clf IS NULL OR clf = 0) THEN
      BEGIN
        SELECT COALESCE(MAX(SEQCLF), 0) + 1 FROM FatClf
         WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
           AND SEQNFS = :folha INTO :clf;
        INSERT INTO FatClf (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQNFS, SEQCLF, CLSIPI)
        VALUES (:PE, :PD, :PN, :PL, :PF, :folha, :clf, :cls);
      END
    END
    UPDATE FatPe2 SET SEQNFS = :folha, SEQCLF = :clf, NRONFS = :nronfs
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
       AND SEQPE2 = :seq;
  END

  INSERT INTO FatIcm (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PERICM, BASICM, TOTICM)
  SELECT :PE, :PD, :PN, :PL, :PF, ICMPE2, SUM(BASICM), SUM(TOTICM) FROM FatPe2
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
     AND ICMPE2 > 0
   GROUP BY ICMPE2;

  seq = 0;
  FOR SELECT NROPE2 FROM FatPe2
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         AND CODCLP = 'S'
       ORDER BY NROPE2 INTO :nro DO
  BEGIN
    seq = seq + 1;
    INSERT INTO FatSer (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQSER, CODGRU, CODSUB, CODPRO,
                        DESSER, CODUND, QTPSER, VLUSER, TOTSER)
    SELECT CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, :seq, CODGRU, CODSUB, CODPRO,
           DESPE2, CODUND, QTPPE2, VLQPE2, LIQPE2
      FROM FatPe2
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
       AND NROPE2 = :nro;
  END

  UPDATE FatPed SET QTDNFS = :folhas
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  WHEN ANY DO
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXCEPTION;
  END
END^

-- The invoicing of a release that went to "Faturando": header from the order (PedRes, its
-- observation too), the client (FinCli), the billing profile (EstPfa, and the fiscal texts it
-- names) and the carrier (FinTra); items from the
-- released lines with a quantity (PedLb2); then taxes and totals. Nothing when the release
-- already has an open invoicing.
CREATE PROCEDURE FAT_CRIA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER)
AS
  DECLARE seqfat INTEGER;
  DECLARE codcli INTEGER;
  DECLARE codven INTEGER;
  DECLARE codtra INTEGER;
  DECLARE codpfa VARCHAR(10);
  DECLARE tippfa VARCHAR(10);
  DECLARE ufdest VARCHAR(2);
  DECLARE ufemp VARCHAR(2);
  DECLARE cf1 VARCHAR(5);
  DECLARE cf2 VARCHAR(5);
  DECLARE i INTEGER = 0;
  DECLARE antes VARCHAR(255);
  DECLARE x INTEGER;
BEGIN
  IF (EXISTS (SELECT 1 FROM FatPed WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL
                                     AND SITFAT = 'Nao Concluido')) THEN
    EXIT;
  SELECT r.CODCLI, COALESCE(NULLIF(r.CODVEN, 0), c.CODVEN, 0), COALESCE(r.CODTRA, 0),
         COALESCE(NULLIF(TRIM(r.CODPFA), ''), c.CODPFA), COALESCE(NULLIF(TRIM(r.TIPPFA), ''), c.TIPPFA, 'Saida'),
         COALESCE(NULLIF(TRIM(r.UFERES), ''), c.UFFCLI)
    FROM PedRes r LEFT JOIN FinCli c ON c.CODCLI = r.CODCLI
   WHERE r.CODEMP = :PE AND r.DTERES = :PD AND r.NUMRES = :PN
    INTO :codcli, :codven, :codtra, :codpfa, :tippfa, :ufdest;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_MENSAGEM '##Pedido ' || :PN || ' não encontrado para o faturamento.##';
  SELECT SIGUFE FROM GerEmp WHERE CODEMP = :PE INTO :ufemp;
  SELECT CODCF1, CODCF2 FROM EstPfa WHERE CODPFA = :codpfa AND TIPPFA = :tippfa INTO :cf1, :cf2;
  SELECT COALESCE(MAX(SEQFAT), 0) + 1 FROM FatPed
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL INTO :seqfat;

  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, NRONFS, CODUSU,
                      CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, ATUEST, INTFIN, UFEFAT, FLGSAI, FLGENT,
                      DESNAT, CODCF1, FRTFAT, TIPFRT,
                      NOMTRA, CGCTRA, UFETRA,
                      NOMENT, CGECLI, INECLI, TENCLI, ENDCLI, NUMCLI, REFCLI, BAICLI, CIDCLI, UFECLI, CEPCLI,
                      FLGNFE, OBSFAT, TXFIPI, TXFICM, NOMNFE, CGCCLI)
  SELECT :PE, :PD, :PN, :PL, :seqfat, CURRENT_DATE, SUBSTRING(CAST(CURRENT_TIME AS VARCHAR(20)) FROM 1 FOR 8),
         'Nao Concluido', 0,
         COALESCE((SELECT FIRST 1 u.CODUSU FROM GerUsu u WHERE u.LOGUSU = CURRENT_USER), 0),
         :codcli, :codven, :codtra, :codpfa, :tippfa, r.MODPFA,
         COALESCE(p.ATUEST, 'Nao'), COALESCE(p.INTFIN, 'Nao'), :ufdest,
         IIF(:tippfa = 'Entrada', ' ', 'X'), IIF(:tippfa = 'Entrada', 'X', ' '),
         p.DSCPFA,
         CASE WHEN :ufdest = 'EX' THEN '7' || SUBSTRING(TRIM(:cf1) FROM 2)
              WHEN :ufdest IS DISTINCT FROM :ufemp THEN :cf2 ELSE :cf1 END,
         COALESCE(r.FRTRES, 'CIF'), IIF(COALESCE(r.FRTRES, 'CIF') = 'FOB', '2', '1'),
         t.NOMTRA, t.CGCTRA, t.SIGUFE,
         r.NOMENT, r.CGECLI, r.INECLI, r.TENCLI, r.ENDCLI, r.NUMCLI, r.REFCLI, r.BAICLI, r.CIDCLI,
         r.UFECLI, r.CEPCLI,
         IIF(e.FLGNFE = 'Sim', 'Sim', 'Nao'),
         r.OBSRES,
         (SELECT x.DSCTXF FROM EstTxf x WHERE x.CODTXF = p.TXFIPI),
         (SELECT x.DSCTXF FROM EstTxf x WHERE x.CODTXF = p.TXFICM),
         (SELECT c.NOMCLI FROM FinCli c WHERE c.CODCLI = r.CODCLI),
         (SELECT c.CGCCLI FROM FinCli c WHERE c.CODCLI = r.CODCLI)
    FROM PedRes r
    LEFT JOIN EstPfa p ON p.CODPFA = :codpfa AND p.TIPPFA = :tippfa
    LEFT JOIN FinTra t ON t.CODTRA = :codtra
    LEFT JOIN GerEmp e ON e.CODEMP = r.CODEMP
   WHERE r.CODEMP = :PE AND r.DTERES = :PD AND r.NUMRES = :PN;

  INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODEIT,
                      CODCLP, CODGRU, CODSUB, CODPRO, CODTAM, CODCOR, DESPE2, OBSPE2,
                      QTPPE2, VLUPE2, VLQPE2, IPIPE2, ICMPE2,
                      FLASEQ, FLGLIB, FLGREQ, FLGDUP)
  SELECT CODEMP, DTERES, NUMRES, SEQLIB, :seqfat, SEQLB2, SEQLB2, NULLIF(CODEIT, 0),
         CODCLP, CODGRU, CODSUB, CODPRO, COALESCE(CODTAM, 'UN'), COALESCE(CODCOR, 'UN'), DESLB2, OBSLB2,
         ULTQTS, VLULB2, IIF(COALESCE(VLQLB2, 0) = 0, VLULB2, VLQLB2), NULL, NULL,
         ' ', ' ', 'Nao', 'Nao'
    FROM PedLb2
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND ULTQTS > 0;
  -- Lines numbered 1..n whatever gaps the release's own numbering has.
  FOR SELECT SEQPE2 FROM FatPe2
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :seqfat
       ORDER BY SEQPE2 INTO :x DO
  BEGIN
    i = i + 1;
    UPDATE FatPe2 SET SEQPE2 = :i, NROPE2 = :i
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :seqfat
       AND SEQPE2 = :x;
  END
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  EXECUTE PROCEDURE FAT_RECALCULA (:PE, :PD, :PN, :PL, :seqfat);
  WHEN ANY DO
  BEGIN
    EXECUTE PROCEDURE FAT_CALC_POE (antes);
    EXCEPTION;
  END
END^

-- A stock posting of the notes' issue and cancellation: QTD added to the item's stock row in the
-- company CODEIT (a negative one takes it out), the row made when missing.
CREATE PROCEDURE EST_POSTA (CODEIT INTEGER, CLP VARCHAR(1), GRU VARCHAR(3), SUB VARCHAR(4), PRO VARCHAR(5),
                            QTD NUMERIC(15,4))
AS
BEGIN
  UPDATE EstQte SET QTDQTE = QTDQTE + :qtd
   WHERE CODEMP = :codeit AND CODCLP = :clp AND CODGRU = :gru AND CODSUB = :sub AND CODPRO = :pro;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE)
    VALUES (:codeit, :clp, :gru, :sub, :pro, :qtd);
END^

-- The same with the RMA stock: of QTD moved, RMA goes to (or, negative, out of) the item's RMA
-- stock (QTDRMA) and the rest to its ordinary stock (QTDQTE); the row made when missing. The
-- returns, the release returns and the RMA packing lists post and reverse through it.
CREATE PROCEDURE EST_POSTA_RMA (CODEIT INTEGER, CLP VARCHAR(1), GRU VARCHAR(3), SUB VARCHAR(4), PRO VARCHAR(5),
                                QTD NUMERIC(15,4), RMA NUMERIC(15,4))
AS
BEGIN
  UPDATE EstQte SET QTDQTE = QTDQTE + :qtd - :rma, QTDRMA = QTDRMA + :rma
   WHERE CODEMP = :codeit AND CODCLP = :clp AND CODGRU = :gru AND CODSUB = :sub AND CODPRO = :pro;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTDRMA)
    VALUES (:codeit, :clp, :gru, :sub, :pro, :qtd - :rma, :rma);
END^

-- Issue postings of an invoicing that became "Faturado": stock out (AtuEst "Sim"; services do
-- not move stock; a missing stock row is created), one receivable title with an instalment per
-- FatPe3 row, or one for the whole note when it has none (IntFin "Sim"), the company's note
-- counter (never moved back by a number below it), and the release marked "Faturado".
CREATE PROCEDURE FAT_LANCA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER)
AS
  DECLARE antes VARCHAR(255);
  DECLARE atuest VARCHAR(3);
  DECLARE intfin VARCHAR(3);
  DECLARE nronfs INTEGER;
  DECLARE codcli INTEGER;
  DECLARE codven INTEGER;
  DECLARE dtefat DATE;
  DECLARE totger NUMERIC(15,2);
  DECLARE codeit INTEGER;
  DECLARE clp VARCHAR(1);
  DECLARE gru VARCHAR(3);
  DECLARE sub VARCHAR(4);
  DECLARE pro VARCHAR(5);
  DECLARE qtd NUMERIC(15,4);
  DECLARE id INTEGER;
  DECLARE nro INTEGER;
  DECLARE dtv DATE;
  DECLARE vlp NUMERIC(15,2);
  DECLARE ban INTEGER;
  DECLARE n INTEGER = 0;
BEGIN
  -- Once per note: a second call posts nothing again.
  IF (EXISTS (SELECT 1 FROM FatLan WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL
                                     AND SEQFAT = :PF)) THEN
    EXIT;
  INSERT INTO FatLan (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT) VALUES (:PE, :PD, :PN, :PL, :PF);
  SELECT ATUEST, INTFIN, COALESCE(NRONFS, 0), CODCLI, CODVEN, COALESCE(DTEFAT, CURRENT_DATE), COALESCE(TOTGER, 0)
    FROM FatPed
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
    INTO :atuest, :intfin, :nronfs, :codcli, :codven, :dtefat, :totger;

  IF (atuest = 'Sim') THEN
    FOR SELECT COALESCE(NULLIF(CODEIT, 0), CODEMP), CODCLP, CODGRU, CODSUB, CODPRO, SUM(QTPPE2)
          FROM FatPe2
         WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
           AND CODCLP <> 'S'
         GROUP BY 1, 2, 3, 4, 5
          INTO :codeit, :clp, :gru, :sub, :pro, :qtd DO
      EXECUTE PROCEDURE EST_POSTA (:codeit, :clp, :gru, :sub, :pro, -:qtd);

  IF (intfin = 'Sim' AND totger > 0
      AND NOT EXISTS (SELECT 1 FROM FinCre WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN
                                             AND SEQLIB = :PL AND SEQFAT = :PF)) THEN
  BEGIN
    id = GEN_ID(GEN_FINCRE, 1);
    INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, DTEEMI, VALCRE, SITCRE, ORICRE,
                        DTERES, NUMRES, SEQLIB, SEQFAT)
    VALUES (:id, :PE, :codcli, :codven, :nronfs, :dtefat, :totger, 'Aberto', 'FP', :PD, :PN, :PL, :PF);
    FOR SELECT NROPE3, DTVPE3, VLPPE3, CODBAN FROM FatPe3
         WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         ORDER BY NROPE3, SEQPE3
          INTO :nro, :dtv, :vlp, :ban DO
    BEGIN
      n = n + 1;
      INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN)
      VALUES (:id, :n, IntStrZeros(:nronfs, 6) || '/' || IntStrZeros(:n, 3), :dtv, :vlp, :vlp, :ban);
    END
    IF (n = 0) THEN
      INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN)
      VALUES (:id, 1, IntStrZeros(:nronfs, 6) || '/001', :dtefat, :totger, :totger, NULL);
  END

  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE GerEmp SET QTDNFS = :nronfs WHERE CODEMP = :PE AND COALESCE(QTDNFS, 0) < :nronfs;
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
  UPDATE PedLib SET SITLIB = 'Faturado'
   WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SITLIB = 'Faturando';
END^

-- Release status changes: to "Faturando" creates the invoicing; back to "Nao Concluido"
-- removes the open one (its items and summaries go with it). The removal runs through a statement
-- text, compiled when it first runs: compiled with this trigger it would bring along the deletion
-- of every row of a note, for each F4 that opens an invoicing (its rights are granted below).
CREATE TRIGGER PEDLIB_FATURAMENTO FOR PedLib ACTIVE AFTER UPDATE POSITION 0 AS
BEGIN
  IF (NEW.SITLIB IS NOT DISTINCT FROM OLD.SITLIB) THEN
    EXIT;
  IF (NEW.SITLIB = 'Faturando' AND OLD.SITLIB = 'Concluido') THEN
    EXECUTE PROCEDURE FAT_CRIA (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB);
  ELSE IF (NEW.SITLIB = 'Nao Concluido') THEN
    EXECUTE STATEMENT ('DELETE FROM FatPed WHERE CODEMP = ? AND DTERES = ? AND NUMRES = ? AND SEQLIB = ?'
                       || ' AND SITFAT = ''Nao Concluido''')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB)
      WITH CALLER PRIVILEGES;
END^

-- Note numbers: the number of a note is registered in FatNum under its company and family; a
-- number taken by another note is refused ("já utilizado"); one another desk is taking in a
-- transaction not committed yet is "em uso" (it may come free again). Only for the note that
-- carries the number: no number is registered without its note.
CREATE PROCEDURE FAT_REGISTRA_NUMERO (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER,
                                      FAMILIA VARCHAR(3), NUMERO INTEGER)
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM FatPed WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL
                                        AND SEQFAT = :PF AND NRONFS = :NUMERO)) THEN
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || :NUMERO || ' não pertence a esta nota fiscal.##';
  INSERT INTO FatNum (CODEMP, FAMNFS, NRONFS, DTERES, NUMRES, SEQLIB, SEQFAT)
  VALUES (:PE, :FAMILIA, :NUMERO, :PD, :PN, :PL, :PF);
  DELETE FROM FatRes WHERE CODEMP = :PE AND FAMNFS = :FAMILIA AND NRONFS = :NUMERO;
  WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || :NUMERO || ' já utilizado em outra nota fiscal da empresa. Informe outro número.##';
  WHEN GDSCODE lock_conflict, GDSCODE deadlock, GDSCODE update_conflict DO
    EXCEPTION E_MENSAGEM '##Número de Nota Fiscal ' || :NUMERO || ' em uso por outro usuário neste momento. Informe outro número.##';
END^

-- The number the issue step offers a desk: its own proposal still free; else a number proposed
-- to a desk that gave up more than a minute ago and never registered (lowest first); else the
-- first number after the company's counter that no note holds nor another desk was just offered.
-- The proposal is kept in a transaction of its own, at once, so other desks see it.
CREATE PROCEDURE FAT_PROPOE_NUMERO (PE INTEGER, FAMILIA VARCHAR(3)) RETURNS (NUMERO INTEGER)
AS
  DECLARE n INTEGER;
  DECLARE limite TIMESTAMP;
  DECLARE voltas INTEGER = 0;
  DECLARE feito BOOLEAN = FALSE;
BEGIN
  limite = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP);
  SELECT MIN(r.NRONFS) FROM FatRes r
   WHERE r.CODEMP = :PE AND r.FAMNFS = :FAMILIA AND r.CONEXAO = CURRENT_CONNECTION
     AND NOT EXISTS (SELECT 1 FROM FatNum m WHERE m.CODEMP = r.CODEMP AND m.FAMNFS = r.FAMNFS AND m.NRONFS = r.NRONFS)
    INTO :NUMERO;
  IF (NUMERO IS NOT NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SELECT MIN(r.NRONFS) - 1 FROM FatRes r
   WHERE r.CODEMP = :PE AND r.FAMNFS = :FAMILIA AND r.QUANDO < :limite
     AND NOT EXISTS (SELECT 1 FROM FatNum m WHERE m.CODEMP = r.CODEMP AND m.FAMNFS = r.FAMNFS AND m.NRONFS = r.NRONFS)
    INTO :n;
  IF (n IS NULL) THEN
    SELECT COALESCE(QTDNFS, 0) FROM GerEmp WHERE CODEMP = :PE INTO :n;
  n = COALESCE(n, 0);
  WHILE (NOT feito AND voltas < 500) DO
  BEGIN
    n = n + 1;
    voltas = voltas + 1;
    IF (NOT EXISTS (SELECT 1 FROM FatNum m WHERE m.CODEMP = :PE AND m.FAMNFS = :FAMILIA AND m.NRONFS = :n)
        AND NOT EXISTS (SELECT 1 FROM FatRes r WHERE r.CODEMP = :PE AND r.FAMNFS = :FAMILIA AND r.NRONFS = :n
                          AND r.QUANDO >= :limite AND r.CONEXAO IS DISTINCT FROM CURRENT_CONNECTION)) THEN
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
      BEGIN
        UPDATE FatRes SET CONEXAO = CURRENT_CONNECTION, QUANDO = CURRENT_TIMESTAMP
         WHERE CODEMP = :PE AND FAMNFS = :FAMILIA AND NRONFS = :n
           AND (QUANDO < :limite OR CONEXAO = CURRENT_CONNECTION);
        IF (ROW_COUNT = 0) THEN
          INSERT INTO FatRes (CODEMP, FAMNFS, NRONFS, CONEXAO, QUANDO)
          VALUES (:PE, :FAMILIA, :n, CURRENT_CONNECTION, CURRENT_TIMESTAMP);
      END
      feito = TRUE;
      WHEN ANY DO
        feito = FALSE; -- another desk was offered it at this very moment: the next one
    END
  END
  NUMERO = n;
  SUSPEND;
END^

-- The invoicing's own triggers, one for each action (the engine compiles a trigger once for every
-- action it fires on, whole, and keeps it for the connection's life: an update of a note no
-- longer compiles the deletion of its rows). What runs once in a note's life, at its generation,
-- issue or cancellation (the number registry, the postings, the sheets), is called through a
-- statement text in the same transaction, the values bound, with the rights of the trigger that
-- calls (granted below: the grants of 9900 follow the dependencies the engine records, and a
-- statement text records none); its errors are raised as they are. No other trigger of FatPed
-- fires on the same action at the same position, so they fire in the same order as ever.

-- Before an update: an issue needs the note's number.
CREATE TRIGGER FATPED_ANTES FOR FatPed ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  IF (NEW.SITFAT = 'Faturado' AND OLD.SITFAT IS DISTINCT FROM 'Faturado' AND COALESCE(NEW.NRONFS, 0) < 1) THEN
    EXCEPTION E_MENSAGEM '##Número da Nota Fiscal não Informado.##';
END^

-- Before a deletion: an issued note stays; an open one takes its rows along.
CREATE TRIGGER FATPED_ANTES_EXCLUSAO FOR FatPed ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  IF (OLD.SITFAT IN ('Faturado', 'Cancelado')) THEN
    EXCEPTION E_MENSAGEM '##Nota Fiscal já emitida não pode ser excluída.##';
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  DELETE FROM FatPe2 WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
                       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  DELETE FROM FatPe3 WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
                       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  DELETE FROM FatPe4 WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
                       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  DELETE FROM FatClf WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
                       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  DELETE FROM FatIcm WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
                       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  DELETE FROM FatSer WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
                       AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
END^

-- A new invoicing that carries a number registers it under its company and family.
CREATE TRIGGER FATPED_DEPOIS_INCLUSAO FOR FatPed ACTIVE AFTER INSERT POSITION 0 AS
BEGIN
  IF (COALESCE(NEW.NRONFS, 0) > 0) THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_REGISTRA_NUMERO (?, ?, ?, ?, ?, ?, ?)')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT, TRIM(IIF(NEW.FLGNFE = 'Sim', 'NFE', 'NF')),
       NEW.NRONFS)
      WITH CALLER PRIVILEGES;
END^

-- After an update: the number registry follows the note's number and family; the issue computes
-- the totals once more and posts; typed amounts are spread over the items; a generated paper
-- note gets its sheets.
CREATE TRIGGER FATPED_DEPOIS FOR FatPed ACTIVE AFTER UPDATE POSITION 0 AS
  DECLARE famold VARCHAR(3);
  DECLARE famnew VARCHAR(3);
  DECLARE movida BOOLEAN = FALSE;
  DECLARE marca VARCHAR(255);
BEGIN
  famold = TRIM(IIF(OLD.FLGNFE = 'Sim', 'NFE', 'NF'));
  famnew = TRIM(IIF(NEW.FLGNFE = 'Sim', 'NFE', 'NF'));
  -- Any change of the note's company, key, number or family moves its registration (a note moved
  -- to another company takes its number there, where another note may hold it already).
  movida = (NEW.NRONFS IS DISTINCT FROM OLD.NRONFS OR famnew <> famold
            OR NEW.CODEMP IS DISTINCT FROM OLD.CODEMP OR NEW.DTERES IS DISTINCT FROM OLD.DTERES
            OR NEW.NUMRES IS DISTINCT FROM OLD.NUMRES OR NEW.SEQLIB IS DISTINCT FROM OLD.SEQLIB
            OR NEW.SEQFAT IS DISTINCT FROM OLD.SEQFAT);
  IF (movida) THEN
    EXECUTE STATEMENT ('DELETE FROM FatNum WHERE CODEMP = ? AND FAMNFS = ? AND NRONFS = ? AND DTERES = ?'
                       || ' AND NUMRES = ? AND SEQLIB = ? AND SEQFAT = ?')
      (OLD.CODEMP, :famold, OLD.NRONFS, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT)
      WITH CALLER PRIVILEGES;
  IF (COALESCE(NEW.NRONFS, 0) > 0 AND movida) THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_REGISTRA_NUMERO (?, ?, ?, ?, ?, ?, ?)')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT, :famnew, NEW.NRONFS)
      WITH CALLER PRIVILEGES;
  -- A note that becomes "Faturado" holds its registered number, whatever happened before.
  IF (NEW.SITFAT = 'Faturado' AND OLD.SITFAT IS DISTINCT FROM 'Faturado'
      AND NOT EXISTS (SELECT 1 FROM FatNum n
                       WHERE n.CODEMP = NEW.CODEMP AND n.FAMNFS = :famnew AND n.NRONFS = NEW.NRONFS
                         AND n.DTERES = NEW.DTERES AND n.NUMRES = NEW.NUMRES AND n.SEQLIB = NEW.SEQLIB
                         AND n.SEQFAT = NEW.SEQFAT)) THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_REGISTRA_NUMERO (?, ?, ?, ?, ?, ?, ?)')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT, :famnew, NEW.NRONFS)
      WITH CALLER PRIVILEGES;

  marca = FAT_CALC_LE();
  -- The issue: the totals are computed from the items once more and the postings made, unless
  -- the database's own work (or the owner's load) is writing the note. The NF-e editor's mark
  -- ('E') turns neither off.
  IF (NEW.SITFAT = 'Faturado' AND OLD.SITFAT IS DISTINCT FROM 'Faturado'
      AND (marca IS NULL OR marca = 'E')) THEN
  BEGIN
    EXECUTE PROCEDURE FAT_RECALCULA (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
    EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_LANCA (?, ?, ?, ?, ?)')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT)
      WITH CALLER PRIVILEGES;
    EXIT;
  END
  IF (marca IS NOT NULL) THEN
    EXIT;

  -- Typed amounts that are spread over the items, or computed columns written from outside.
  IF (NEW.DSCNOT IS DISTINCT FROM OLD.DSCNOT OR NEW.TOTFRT IS DISTINCT FROM OLD.TOTFRT
      OR NEW.TOTSEG IS DISTINCT FROM OLD.TOTSEG OR NEW.TOTDES IS DISTINCT FROM OLD.TOTDES
      OR NEW.TOTOUTDESP IS DISTINCT FROM OLD.TOTOUTDESP
      OR NEW.TOTGER IS DISTINCT FROM OLD.TOTGER OR NEW.TOTFAT IS DISTINCT FROM OLD.TOTFAT) THEN
    EXECUTE PROCEDURE FAT_RECALCULA (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
  ELSE IF (NEW.FLGNFS = '*' AND (OLD.FLGNFS IS DISTINCT FROM '*' OR NEW.NRONFS IS DISTINCT FROM OLD.NRONFS
                                 OR (NEW.SITFAT = 'Faturado' AND OLD.SITFAT IS DISTINCT FROM 'Faturado'))) THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_GERA_FOLHAS (?, ?, ?, ?, ?)')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT)
      WITH CALLER PRIVILEGES;
END^

-- After a deletion: the number goes from the registry, and an abandoned invoicing gives its
-- release back, ready to be invoiced again.
CREATE TRIGGER FATPED_DEPOIS_EXCLUSAO FOR FatPed ACTIVE AFTER DELETE POSITION 0 AS
BEGIN
  DELETE FROM FatNum
   WHERE CODEMP = OLD.CODEMP AND FAMNFS = TRIM(IIF(OLD.FLGNFE = 'Sim', 'NFE', 'NF')) AND NRONFS = OLD.NRONFS
     AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT;
  IF (OLD.SITFAT = 'Nao Concluido'
      AND NOT EXISTS (SELECT 1 FROM FatPed WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES
                        AND NUMRES = OLD.NUMRES AND SEQLIB = OLD.SEQLIB AND SITFAT = 'Nao Concluido')) THEN
    UPDATE PedLib SET SITLIB = 'Concluido'
     WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES AND SEQLIB = OLD.SEQLIB
       AND SITLIB = 'Faturando';
END^

SET TERM ; ^

-- The rights of what the triggers and procedures above run through a statement text.
GRANT EXECUTE ON PROCEDURE FAT_GERA_FOLHAS TO PROCEDURE FAT_RECALCULA;
GRANT SELECT, DELETE ON FatPed TO TRIGGER PEDLIB_FATURAMENTO;
GRANT EXECUTE ON PROCEDURE FAT_REGISTRA_NUMERO TO TRIGGER FATPED_DEPOIS_INCLUSAO;
GRANT EXECUTE ON PROCEDURE FAT_REGISTRA_NUMERO TO TRIGGER FATPED_DEPOIS;
GRANT SELECT, DELETE ON FatNum TO TRIGGER FATPED_DEPOIS;
GRANT EXECUTE ON PROCEDURE FAT_LANCA TO TRIGGER FATPED_DEPOIS;
GRANT EXECUTE ON PROCEDURE FAT_GERA_FOLHAS TO TRIGGER FATPED_DEPOIS;
