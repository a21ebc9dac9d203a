-- Brings a database made before the instalments a note's issue posts carried their bank's
-- collection account and slip sequence (the slip issue never offered them: "Emissão de Boleto
-- Bancário" listed nothing for a note issued by its forms) and before the title of a note was
-- numbered as the note (the slip printed the title's id as the note's number, and the slip
-- selection's note numbers did not find it) to the present definitions
-- (db/schema/1140_boletos_notas_emitidas.sql). The instalments still open whose bank has an
-- account for slips and that carry no account and had no slip issued take the account and its
-- next sequence; titles already posted keep their numbers (their duplicatas may be printed).
-- Run once, as SYSDBA (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1140_boletos_notas_emitidas.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/1140_boletos_notas_emitidas.sql';

-- Those with a sequence of their own first: the account's counter starts past them.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE id INTEGER;
  DECLARE seq INTEGER;
  DECLARE ban INTEGER;
  DECLARE agb VARCHAR(10);
  DECLARE cnb VARCHAR(15);
  DECLARE bol INTEGER;
BEGIN
  FOR SELECT p.ID_FINCRE, p.SEQCRP, p.CODBAN, p.SEQBOL FROM FinCrp p
       WHERE p.CODBAN IS NOT NULL AND p.CODAGB IS NULL AND p.CODCNB IS NULL
         AND COALESCE(p.FLGBOL, 'Nao') <> 'Sim' AND COALESCE(p.FLPCRP, ' ') <> '*'
         AND COALESCE(p.FLGDEL, ' ') <> '*' AND COALESCE(p.FLGDEV, ' ') <> '*'
       ORDER BY IIF(p.SEQBOL IS NULL, 1, 0), p.ID_FINCRE, p.SEQCRP
        INTO :id, :seq, :ban, :bol DO
  BEGIN
    agb = NULL;
    cnb = NULL;
    SELECT FIRST 1 c.CODAGB, c.CODCNB FROM FinCnb c
     WHERE c.CODBAN = :ban AND COALESCE(c.FLGINT, 'Nao') = 'Nao'
       AND EXISTS (SELECT 1 FROM CobTco t
                    WHERE t.CODBAN = c.CODBAN AND t.CODAGB = c.CODAGB AND t.CODCNB = c.CODCNB AND t.FLGBOL = 'Sim')
     ORDER BY c.CODAGB, c.CODCNB
      INTO :agb, :cnb;
    IF (agb IS NOT NULL AND bol IS NULL) THEN
      UPDATE FinCnb c
         SET c.ULTBOL = COALESCE(c.ULTBOL, (SELECT MAX(p.SEQBOL) FROM FinCrp p
                                            WHERE p.CODBAN = c.CODBAN AND p.CODAGB = c.CODAGB AND p.CODCNB = c.CODCNB),
                                 0) + 1
       WHERE c.CODBAN = :ban AND c.CODAGB = :agb AND c.CODCNB = :cnb
      RETURNING c.ULTBOL INTO :bol;
    IF (agb IS NOT NULL) THEN
      UPDATE FinCrp SET CODAGB = :agb, CODCNB = :cnb, SEQBOL = :bol
       WHERE ID_FINCRE = :id AND SEQCRP = :seq;
  END
END^
SET TERM ; ^
COMMIT;

-- The rights of the new triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
