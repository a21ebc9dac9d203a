-- The accounting hand-over forms delete their own work rows (FatEnv, by their work key).
GRANT DELETE ON FatEnv TO ROLE QUARVEL;
COMMIT;
