-- The tax maps delete their own work rows (FatR13) after each search.
GRANT DELETE ON FatR13 TO ROLE QUARVEL;
COMMIT;
