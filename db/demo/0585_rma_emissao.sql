-- The packing list of the demo that waits for its note (DEMO-RMA-3, company 1, paper) carries
-- its CFOP, nature and remark, so "Emissão de nota fiscal" (FAT020502) takes it through the
-- wizard to the paper issue and its print.
UPDATE CmpNfs SET CODCF1 = '6949', DESNAT = 'RETORNO DE MERCADORIA AO FORNECEDOR', FLGSAI = 'X',
                  OBSNFS = 'DEVOLUCAO DE PECAS COM DEFEITO CONFORME RMA 3'
 WHERE SEQOPE = 'DEMO-RMA-3';
