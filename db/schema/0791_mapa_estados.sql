-- What the per-state billing map reads, and its work rows.
--
-- Each search sums the billed, cancelled and returned releases of its period per destination
-- state (the order's UFERES) into FatR15 under the form's work key (22 characters, GeraSeqArq),
-- first a row per source and state (FASE 1), then one row per state adding them up (FASE 2),
-- which the grid reads; then the key's rows are deleted. The rows are the connection's own (a
-- temporary table kept until the connection ends).
--
-- A release's discount (TOTDSR), which the map takes off its released total; made here when no
-- other area made it.
--
-- FatOrc: the releases billed through a budget instead of an invoice, by the release's key;
-- made here when no other area made it.

CREATE GLOBAL TEMPORARY TABLE FatR15 (
    SEQARQ     VARCHAR(22) NOT NULL,
    FASE       SMALLINT DEFAULT 1 NOT NULL,
    UFERES     VARCHAR(2),
    NOMUFE     VARCHAR(40),
    TOTFAT     NUMERIC(15,2),
    TOTICM     NUMERIC(15,2),
    TOTDEV     NUMERIC(15,2),
    TOTDIC     NUMERIC(15,2)
) ON COMMIT PRESERVE ROWS;
CREATE INDEX IX_FATR15_CHAVE ON FatR15 (SEQARQ, FASE);
COMMIT;

EXECUTE PROCEDURE GER_COLUNA('PEDLIB', 'TOTDSR', 'NUMERIC(15,2) DEFAULT 0');
COMMIT;

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FATORC')) THEN
    EXECUTE STATEMENT 'CREATE TABLE FatOrc (CODEMP INTEGER NOT NULL, DTERES DATE NOT NULL, NUMRES INTEGER NOT NULL,'
      || ' SEQLIB INTEGER NOT NULL, SEQORC INTEGER DEFAULT 1 NOT NULL,'
      || ' CONSTRAINT PK_FATORC PRIMARY KEY (CODEMP, DTERES, NUMRES, SEQLIB, SEQORC))';
END^
SET TERM ; ^
COMMIT;

-- The cancellation day of a release, as the map narrows its cancellations.
CREATE INDEX IX_PEDLIB_DTEDEL ON PedLib (DTEDEL);
COMMIT;
