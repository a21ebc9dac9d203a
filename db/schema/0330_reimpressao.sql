-- Reprint of issued notes: the document-checked flag the reprint list lets the user set on an
-- invoicing ("Sim" / "Nao").
ALTER TABLE FatPed ADD FLGSIN VARCHAR(3) DEFAULT 'Nao';
