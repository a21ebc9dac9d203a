-- The daily billing report and the per-state map delete their own work rows (FatR10, FatR15) after each search.
GRANT DELETE ON FatR10 TO ROLE QUARVEL;
COMMIT;
GRANT DELETE ON FatR15 TO ROLE QUARVEL;
COMMIT;
