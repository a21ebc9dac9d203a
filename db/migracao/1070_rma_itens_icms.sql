-- Brings a database made before an RMA item's ICMS base and value followed its ICMS situation
-- (an item made exempt, not taxed or suspended in the send list's strip kept the ICMS of its
-- rate in the note's totals while its NF-e group carried none, and the authority refused the
-- NF-e: its vBC and vICMS must be the sums of its items') to the present definition
-- (db/schema/0672_rma_itens_icms.sql). The items of such a situation whose packing list is still
-- being entered, waits for its note or waits for its NF-e's send lose their ICMS base and value,
-- and their notes' totals follow; notes already sent or printed keep theirs. Run once, as SYSDBA
-- (or the database's owner), with no desk connected:
--   isql-fb -user SYSDBA -i db/migracao/1070_rma_itens_icms.sql host:/path/base.fdb
-- (the password from ISC_PASSWORD; the files it reads are named from this file's folder). It stops
-- at the first error. Running it again changes nothing.
SET BAIL ON;
SET AUTODDL ON;

INPUT '../schema/0672_rma_itens_icms.sql';

-- Writing an item again lets the trigger clear its ICMS; its header's totals follow (0580).
UPDATE CmpNf2 i SET i.BASICM = 0, i.TOTICM = 0
 WHERE TRIM(COALESCE(i.CODST2, '')) IN ('30', '40', '41', '50', '60', '101', '102', '103', '201', '202', '203', '300',
                                        '400', '500')
   AND (COALESCE(i.BASICM, 0) <> 0 OR COALESCE(i.TOTICM, 0) <> 0)
   AND EXISTS (SELECT 1 FROM CmpNfs n
                WHERE n.CODEMP = i.CODEMP AND n.DTENFS = i.DTENFS AND n.SEQNFS = i.SEQNFS
                  AND (TRIM(n.SITNFS) IN ('Nao Concluido', 'Processo de Alteracao', 'Aguardando Emissao de Nota Fiscal')
                       OR NFE_AGUARDA_ENVIO(n.SITNFS, 'Concluido', n.FLGNFE, n.ENVNFE, n.PRONFE)));
COMMIT;

-- The rights of the procedures and triggers (granting a right held already changes nothing).
INPUT '../schema/9900_permissoes.sql';
COMMIT;
