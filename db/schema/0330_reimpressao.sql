-- Reprint of issued notes: the document-checked flag the reprint list lets the user set on an
-- invoicing ("Sim" / "Nao").
ALTER TABLE FatPed ADD FLGSIN VARCHAR(3) DEFAULT 'Nao';

-- The reprint list by note number shows the newest notes first, a page at a time: each page is
-- read along this index (the note number, then the key, all descending), so the first page of a
-- list without filters costs the same whatever the number of notes issued.
CREATE DESCENDING INDEX IX_FATPED_LISTA_NOTA ON FatPed (NRONFS, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT);
