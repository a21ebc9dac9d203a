-- Shared domains of the billing database.
CREATE DOMAIN D_SIMNAO AS VARCHAR(3);
