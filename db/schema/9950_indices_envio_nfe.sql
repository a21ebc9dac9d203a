-- The NF-e send list reads the notes waiting (issued "Faturado", electronic, not sent) a page at
-- a time in number order. This index holds them together and in that order after the three
-- marks, so a page is a walk of the waiting notes alone, not of every note in number order.
CREATE INDEX IX_FATPED_ESPERA_NFE ON FatPed (ENVNFE, SITFAT, FLGNFE, NRONFS, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT);
