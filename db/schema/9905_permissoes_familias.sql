-- Runs after 9900. The RMA stock movements (CmpNf6) are the database's record of what a packing
-- list took from stock and what its cancellation put back (CMPNFS_POSTAGENS, 0580): the postings
-- read them to post once, so a row written by hand would decide what the database posts. The role
-- only reads them, as it reads the postings of the other families (FatGerLan, FatDevLan,
-- FatDepLan).
--
-- May be run again on an existing database (db/migracao): revoking a right not held changes
-- nothing.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CMPNF6')) THEN
    EXECUTE STATEMENT 'REVOKE INSERT, UPDATE, DELETE ON CmpNf6 FROM ROLE QUARVEL';
END^
SET TERM ; ^
