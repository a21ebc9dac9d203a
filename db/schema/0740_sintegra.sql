-- The Sintegra file: the contact the company names for the file's address record (record 11).
ALTER TABLE GerEmp ADD CONTATO VARCHAR(40);
