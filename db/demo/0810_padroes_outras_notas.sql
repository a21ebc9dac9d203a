-- The demo's other-type patterns and ICMS rates as the entry reads them.
--   The OT patterns of 0455 said "Geral" where the pattern's place is one of the three the
--   other-type entry and its F1 list look them up by ("Mesmo Estado", "Outros Estados",
--   "Importacao ou Exportacao"): no typed OT code was ever found. The demo's companies and
--   clients are in Sao Paulo, so the patterns are of the same state.
--   Sao Paulo has its own internal rate in GerIcm (18%), so the state is offered where a list of
--   states with rates is (the import declaration's clearance state).

UPDATE EstPfa SET LOCPFA = 'Mesmo Estado'
 WHERE CODPFA IN ('OT5949', 'OT5152', 'OT6202', 'OT1949') AND LOCPFA = 'Geral';

UPDATE OR INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('SP', 18) MATCHING (SIGUFE, PERICM);
