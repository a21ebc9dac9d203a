-- The slip issue removes its own work rows (a new selection, the end of an issue, the close of
-- its window).
GRANT DELETE ON FatBol TO ROLE QUARVEL;
