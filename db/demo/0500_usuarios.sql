-- Password of the demo user: DEMO / demo (the login edit upper-cases it, so the hash is of "DEMO",
-- made with the program's salt).
UPDATE GerUsu SET SenUsu = 'fCEUXWlSsRc', Se2Usu = 'fCEUXWlSsRc' WHERE LogUsu = 'DEMO';
