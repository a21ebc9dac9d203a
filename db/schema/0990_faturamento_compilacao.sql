-- What the engine compiles as the invoicing begins, and keeps for the connection's life.
--
-- Firebird compiles a statement together with every trigger of the tables it writes and every
-- procedure those call, through the whole chain, whether a branch will ever run or not, and one
-- copy of a trigger for each action it fires on; the compiled requests stay in the connection's
-- memory until it ends. The F4 of the invoicing list (the release to "Faturando") reaches through
-- FAT_CRIA and FAT_RECALCULA every trigger of FatPed and FatPe2, and from them the issue's
-- postings, the number registry, the sheets of a paper note, the cancellation's reversal and the
-- deletion of an abandoned invoicing with all its rows: 3.3 MB of the engine's memory, 1.3 MB of
-- it for work that the F4 and the editor never run.
--
-- Here the work of those rarer moments is compiled when it first runs instead:
--  * what runs once per note, at its generation, issue or cancellation (FAT_GERA_FOLHAS,
--    FAT_LANCA, FAT_REGISTRA_NUMERO and the registry's deletion, FAT_ESTORNA), and the deletion
--    of the open invoicing when its release goes back to "Nao Concluido", go through EXECUTE
--    STATEMENT: the same transaction, the values bound, the rights of the trigger or procedure
--    that calls (granted at the end: the grants of 9900 follow the dependencies the engine
--    records, and a statement in a text records none), its errors raised as they are;
--  * the triggers that did one thing on an insert, another on an update and another on a
--    delete (FATPED_ANTES, FATPED_DEPOIS, FATPE2_TOTAIS) are one trigger per action, each with
--    its own part, at the same position, so that an update no longer compiles the deletion of
--    the note's rows, nor an insert the update's work. No other trigger of their tables fires on
--    the same action at the same position, so the triggers fire in the same order.
-- What each one computes, checks, writes and refuses, and its messages, are those of 0310, 0320
-- and 0780, where they were first made.

SET TERM ^ ;

-- Shares, bases, taxes and totals of one invoicing (the rules at the top of 0310); the sheets of
-- a generated paper note made again (FAT_GERA_FOLHAS) as its items change.
CREATE OR ALTER PROCEDURE FAT_RECALCULA (PE INTEGER, PD DATE, PN INTEGER, PL INTEGER, PF INTEGER)
AS
  DECLARE dsc NUMERIC(9,4);
  DECLARE frt NUMERIC(15,2);
  DECLARE seg NUMERIC(15,2);
  DECLARE des NUMERIC(15,2);
  DECLARE restofrt NUMERIC(15,2);
  DECLARE restoseg NUMERIC(15,2);
  DECLARE restodes NUMERIC(15,2);
  DECLARE consumidor VARCHAR(3);
  DECLARE flgnfs VARCHAR(1);
  DECLARE perpis NUMERIC(9,4);
  DECLARE percof NUMERIC(9,4);
  DECLARE periss NUMERIC(9,4);
  DECLARE totprod NUMERIC(15,2);
  DECLARE n INTEGER;
  DECLARE i INTEGER = 0;
  DECLARE seq INTEGER;
  DECLARE clp VARCHAR(1);
  DECLARE tot NUMERIC(15,2);
  DECLARE ipi NUMERIC(9,4);
  DECLARE icm NUMERIC(9,4);
  DECLARE vdr NUMERIC(15,2);
  DECLARE vfr NUMERIC(15,2);
  DECLARE vse NUMERIC(15,2);
  DECLARE vda NUMERIC(15,2);
  DECLARE liq NUMERIC(15,2);
  DECLARE basipi NUMERIC(15,2);
  DECLARE totipi NUMERIC(15,2);
  DECLARE basicm NUMERIC(15,2);
  DECLARE toticm NUMERIC(15,2);
  DECLARE totser NUMERIC(15,2);
  DECLARE t_dsr NUMERIC(15,2);
  DECLARE t_basipi NUMERIC(15,2);
  DECLARE t_ipi NUMERIC(15,2);
  DECLARE t_basicm NUMERIC(15,2);
  DECLARE t_icm NUMERIC(15,2);
  DECLARE t_bassub NUMERIC(15,2);
  DECLARE t_sub NUMERIC(15,2);
  DECLARE t_pis NUMERIC(15,2);
  DECLARE t_cof NUMERIC(15,2);
  DECLARE t_brt NUMERIC(15,4);
  DECLARE t_liq NUMERIC(15,4);
  DECLARE t_qti INTEGER;
  DECLARE t_seqite INTEGER;
  DECLARE antes VARCHAR(255);
  DECLARE x INTEGER;
BEGIN
  SELECT COALESCE(f.DSCNOT, 0), COALESCE(f.TOTFRT, 0), COALESCE(f.TOTSEG, 0),
         COALESCE(f.TOTDES, 0) + COALESCE(f.TOTOUTDESP, 0),
         COALESCE(p.CONSUM, 'Nao'), f.FLGNFS
    FROM FatPed f LEFT JOIN EstPfa p ON p.CODPFA = f.CODPFA AND p.TIPPFA = f.TIPPFA
   WHERE f.CODEMP = :PE AND f.DTERES = :PD AND f.NUMRES = :PN AND f.SEQLIB = :PL AND f.SEQFAT = :PF
    INTO :dsc, :frt, :seg, :des, :consumidor, :flgnfs;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT PERPIS, PERCOF, PERISS FROM FAT_PARAMETROS INTO :perpis, :percof, :periss;

  antes = FAT_CALC_LE();
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  BEGIN
    SELECT COALESCE(SUM(TOTPE2), 0), COUNT(*) FROM FatPe2
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
      INTO :totprod, :n;
    restofrt = frt; restoseg = seg; restodes = des;
    FOR SELECT SEQPE2, CODCLP, COALESCE(TOTPE2, 0), COALESCE(IPIPE2, 0), COALESCE(ICMPE2, 0)
          FROM FatPe2
         WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         ORDER BY NROPE2, SEQPE2
          INTO :seq, :clp, :tot, :ipi, :icm DO
    BEGIN
      i = i + 1;
      IF (i = n) THEN
      BEGIN
        vfr = restofrt; vse = restoseg; vda = restodes;
      END
      ELSE IF (totprod <> 0) THEN
      BEGIN
        vfr = ROUND(frt * tot / totprod, 2);
        vse = ROUND(seg * tot / totprod, 2);
        vda = ROUND(des * tot / totprod, 2);
      END
      ELSE
      BEGIN
        vfr = 0; vse = 0; vda = 0;
      END
      restofrt = restofrt - vfr; restoseg = restoseg - vse; restodes = restodes - vda;

      IF (clp = 'S') THEN
      BEGIN
        ipi = 0; icm = 0;
      END
      vdr = ROUND(tot * dsc / 100, 2);
      liq = tot - vdr;
      basipi = 0; totipi = 0; basicm = 0; toticm = 0;
      IF (ipi > 0) THEN
      BEGIN
        basipi = liq + vfr + vse + vda;
        totipi = ROUND(basipi * ipi / 100, 2);
      END
      IF (icm > 0) THEN
      BEGIN
        basicm = liq + vfr + vse + vda;
        IF (consumidor = 'Sim') THEN
          basicm = basicm + totipi;
        toticm = ROUND(basicm * icm / 100, 2);
      END
      UPDATE FatPe2 SET DSRPE2 = :dsc, VDRPE2 = :vdr, TOTDSR = :vdr, VFRPE2 = :vfr, VSEPE2 = :vse,
                        VDAPE2 = :vda, TOTFRT = :vfr, TOTSEG = :vse, TOTOUTDESP = :vda,
                        LIQPE2 = :liq, BASIPI = :basipi, TOTIPI = :totipi,
                        BASICM = :basicm, TOTICM = :toticm,
                        TRBIPI = IIF(:ipi > 0, 'Sim', 'Nao'), TRBICM = IIF(:icm > 0, 'Sim', 'Nao'),
                        TOTPIS = ROUND(:liq * :perpis / 100, 2), TOTCOF = ROUND(:liq * :percof / 100, 2),
                        TOTGE2 = :liq + :vfr + :vse + :vda + :totipi
       WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
         AND SEQPE2 = :seq;
    END

    SELECT COALESCE(SUM(VDRPE2), 0), COALESCE(SUM(BASIPI), 0), COALESCE(SUM(TOTIPI), 0),
           COALESCE(SUM(BASICM), 0), COALESCE(SUM(TOTICM), 0), COALESCE(SUM(BASSUB), 0), COALESCE(SUM(TOTSUB), 0),
           COALESCE(SUM(TOTPIS), 0), COALESCE(SUM(TOTCOF), 0), COALESCE(SUM(TOTBRT), 0), COALESCE(SUM(TOTLIQ), 0),
           COALESCE(MAX(NROPE2), 0), COALESCE(MAX(SEQPE2), 0),
           COALESCE(SUM(IIF(CODCLP = 'S', LIQPE2, 0)), 0)
      FROM FatPe2
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF
      INTO :t_dsr, :t_basipi, :t_ipi, :t_basicm, :t_icm, :t_bassub, :t_sub, :t_pis, :t_cof, :t_brt, :t_liq,
           :t_qti, :t_seqite, :totser;
    UPDATE FatPed SET TOTFAT = :totprod, TOTDSR = :t_dsr, BASIPI = :t_basipi, TOTIPI = :t_ipi,
                      BASICM = :t_basicm, TOTICM = :t_icm, BASSUB = :t_bassub, TOTSUB = :t_sub,
                      TOTPIS = :t_pis, TOTCOF = :t_cof, TOTBRT = :t_brt, TOTLIQ = :t_liq,
                      QTIFAT = :t_qti, SEQITE = :t_seqite,
                      TOTVOL = :n,       -- one volume per item line: a starting figure the user corrects
                      TOTSER = :totser, TOTISS = ROUND(:totser * :periss / 100, 2),
                      TOTGER = :totprod - :t_dsr + COALESCE(TOTFRT, 0) + COALESCE(TOTSEG, 0) + COALESCE(TOTDES, 0)
                               + COALESCE(TOTOUTDESP, 0)
                               + :t_ipi + :t_sub
     WHERE CODEMP = :PE AND DTERES = :PD AND NUMRES = :PN AND SEQLIB = :PL AND SEQFAT = :PF;

    EXECUTE PROCEDURE FAT_RESUMO_PARCELAS (:PE, :PD, :PN, :PL, :PF);
    IF (flgnfs = '*') THEN
      EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_GERA_FOLHAS (?, ?, ?, ?, ?)') (:PE, :PD, :PN, :PL, :PF)
        WITH CALLER PRIVILEGES;
    WHEN ANY DO
    BEGIN
      EXECUTE PROCEDURE FAT_CALC_POE (antes);
      EXCEPTION;
    END
  END
  EXECUTE PROCEDURE FAT_CALC_POE (antes);
END^

-- After an item is written: the invoicing computed again.
CREATE OR ALTER TRIGGER FATPE2_TOTAIS FOR FatPe2 ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  EXECUTE PROCEDURE FAT_RECALCULA (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT);
END^

-- After an item is deleted: the lines after it numbered again, then the invoicing computed again.
CREATE OR ALTER TRIGGER FATPE2_TOTAIS_EXCLUSAO FOR FatPe2 ACTIVE AFTER DELETE POSITION 0 AS
BEGIN
  IF (FAT_CALC_LE() IS NOT NULL) THEN
    EXIT;
  EXECUTE PROCEDURE FAT_CALC_POE ('1');
  UPDATE FatPe2 SET NROPE2 = NROPE2 - 1
   WHERE CODEMP = OLD.CODEMP AND DTERES = OLD.DTERES AND NUMRES = OLD.NUMRES
     AND SEQLIB = OLD.SEQLIB AND SEQFAT = OLD.SEQFAT AND NROPE2 > OLD.NROPE2;
  EXECUTE PROCEDURE FAT_CALC_POE (NULL);
  EXECUTE PROCEDURE FAT_RECALCULA (OLD.CODEMP, OLD.DTERES, OLD.NUMRES, OLD.SEQLIB, OLD.SEQFAT);
END^

-- Release status changes: to "Faturando" creates the invoicing; back to "Nao Concluido"
-- removes the open one (its items and summaries go with it).
CREATE OR ALTER TRIGGER PEDLIB_FATURAMENTO FOR PedLib ACTIVE AFTER UPDATE POSITION 0 AS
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

-- Before an update: an issue needs the note's number.
CREATE OR ALTER TRIGGER FATPED_ANTES FOR FatPed ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  IF (NEW.SITFAT = 'Faturado' AND OLD.SITFAT IS DISTINCT FROM 'Faturado' AND COALESCE(NEW.NRONFS, 0) < 1) THEN
    EXCEPTION E_MENSAGEM '##Número da Nota Fiscal não Informado.##';
END^

-- Before a deletion: an issued note stays; an open one takes its rows along.
CREATE OR ALTER TRIGGER FATPED_ANTES_EXCLUSAO FOR FatPed ACTIVE BEFORE DELETE POSITION 0 AS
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
CREATE OR ALTER TRIGGER FATPED_DEPOIS_INCLUSAO FOR FatPed ACTIVE AFTER INSERT POSITION 0 AS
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
CREATE OR ALTER TRIGGER FATPED_DEPOIS FOR FatPed ACTIVE AFTER UPDATE POSITION 0 AS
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
CREATE OR ALTER TRIGGER FATPED_DEPOIS_EXCLUSAO FOR FatPed ACTIVE AFTER DELETE POSITION 0 AS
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

-- An issued note cancelled gives back what its issue posted.
CREATE OR ALTER TRIGGER FATPED_CANCELAMENTO FOR FatPed ACTIVE AFTER UPDATE POSITION 30 AS
BEGIN
  IF (TRIM(NEW.SITFAT) = 'Cancelado' AND TRIM(OLD.SITFAT) = 'Faturado') THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE FAT_ESTORNA (?, ?, ?, ?, ?)')
      (NEW.CODEMP, NEW.DTERES, NEW.NUMRES, NEW.SEQLIB, NEW.SEQFAT)
      WITH CALLER PRIVILEGES;
END^

SET TERM ; ^
COMMIT;

-- The rights of what the triggers above run through a statement text.
GRANT SELECT, DELETE ON FatPed TO TRIGGER PEDLIB_FATURAMENTO;
GRANT EXECUTE ON PROCEDURE FAT_REGISTRA_NUMERO TO TRIGGER FATPED_DEPOIS_INCLUSAO;
GRANT EXECUTE ON PROCEDURE FAT_REGISTRA_NUMERO TO TRIGGER FATPED_DEPOIS;
GRANT EXECUTE ON PROCEDURE FAT_LANCA TO TRIGGER FATPED_DEPOIS;
GRANT EXECUTE ON PROCEDURE FAT_ESTORNA TO TRIGGER FATPED_CANCELAMENTO;
GRANT SELECT, DELETE ON FatNum TO TRIGGER FATPED_DEPOIS;
GRANT EXECUTE ON PROCEDURE FAT_GERA_FOLHAS TO TRIGGER FATPED_DEPOIS;
GRANT EXECUTE ON PROCEDURE FAT_GERA_FOLHAS TO PROCEDURE FAT_RECALCULA;
COMMIT;
