-- The Sintegra window removes its own preview rows (a new selection, the end of a file, its
-- closing) and its opening's registration.
GRANT DELETE ON FatSin TO ROLE QUARVEL;
GRANT DELETE ON FatGsi TO ROLE QUARVEL;
GRANT DELETE ON FatSinAbe TO ROLE QUARVEL;
