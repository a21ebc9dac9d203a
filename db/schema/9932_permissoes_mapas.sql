-- The tax maps, the returned-items reports and the RMA stock report delete their own work rows
-- (FatR13, CmpR15, EstR02) after each search.
GRANT DELETE ON FatR13 TO ROLE QUARVEL;
GRANT DELETE ON CmpR15 TO ROLE QUARVEL;
GRANT DELETE ON EstR02 TO ROLE QUARVEL;
COMMIT;
