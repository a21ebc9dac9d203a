-- Rights of the fiscal rule windows (after 9900): the role deletes the rule rows the windows
-- delete (the database still refuses a row in use), and only reads the substitution rules'
-- change log, which the database's own triggers write.
GRANT DELETE ON ESTIPI TO ROLE QUARVEL;
GRANT DELETE ON ESTICM TO ROLE QUARVEL;
GRANT DELETE ON ESTTXF TO ROLE QUARVEL;
GRANT DELETE ON ESTPFA TO ROLE QUARVEL;
GRANT DELETE ON ESTSTR TO ROLE QUARVEL;
GRANT DELETE ON ESTUFE TO ROLE QUARVEL;
REVOKE INSERT, UPDATE ON LOG_ESTSTR FROM ROLE QUARVEL;
REVOKE INSERT, UPDATE ON LOG_ESTUFE FROM ROLE QUARVEL;
COMMIT;
