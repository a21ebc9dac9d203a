-- The global issued-notes report deletes its own work rows (FatR16) after each search.
GRANT DELETE ON FatR16 TO ROLE QUARVEL;
COMMIT;
