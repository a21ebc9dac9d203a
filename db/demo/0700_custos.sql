-- The costs report ("Custos") on the demo: the seller groups, and the billed releases of every
-- company holding their note (number, date, seller, receivables, kind of operation, as the
-- database copies them when a release is billed; a release the demo billed without an invoice
-- row takes them from its order and profile, its date from the release, and has no number) and
-- cost figures of the suite's kind: the items' IPI (none), a cost of 62 % of the items and the
-- margin over that cost.

UPDATE FinVen SET CODGVE = 1 WHERE CODVEN IN (1, 2);
UPDATE FinVen SET CODGVE = 2 WHERE CODVEN IN (3, 4);

UPDATE PedLib l
   SET NRONFS = (SELECT FIRST 1 p.NRONFS FROM FatPed p
                  WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                    AND p.SEQLIB = l.SEQLIB AND p.SITFAT = 'Faturado' ORDER BY p.SEQFAT DESC),
       DTEFAT = COALESCE((SELECT FIRST 1 p.DTEFAT FROM FatPed p
                           WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                             AND p.SEQLIB = l.SEQLIB AND p.SITFAT = 'Faturado' ORDER BY p.SEQFAT DESC),
                         l.DTELIB),
       CODVEN = COALESCE((SELECT FIRST 1 p.CODVEN FROM FatPed p
                           WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                             AND p.SEQLIB = l.SEQLIB AND p.SITFAT = 'Faturado' ORDER BY p.SEQFAT DESC),
                         (SELECT r.CODVEN FROM PedRes r
                           WHERE r.CODEMP = l.CODEMP AND r.DTERES = l.DTERES AND r.NUMRES = l.NUMRES)),
       INTFIN = COALESCE((SELECT FIRST 1 p.INTFIN FROM FatPed p
                           WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                             AND p.SEQLIB = l.SEQLIB AND p.SITFAT = 'Faturado' ORDER BY p.SEQFAT DESC),
                         (SELECT f.INTFIN FROM PedRes r JOIN EstPfa f ON f.CODPFA = r.CODPFA
                           WHERE r.CODEMP = l.CODEMP AND r.DTERES = l.DTERES AND r.NUMRES = l.NUMRES)),
       MODPFA = COALESCE((SELECT FIRST 1 COALESCE(p.MODPFA, f.MODPFA) FROM FatPed p LEFT JOIN EstPfa f ON f.CODPFA = p.CODPFA
                           WHERE p.CODEMP = l.CODEMP AND p.DTERES = l.DTERES AND p.NUMRES = l.NUMRES
                             AND p.SEQLIB = l.SEQLIB AND p.SITFAT = 'Faturado' ORDER BY p.SEQFAT DESC),
                         (SELECT COALESCE(r.MODPFA, f.MODPFA) FROM PedRes r LEFT JOIN EstPfa f ON f.CODPFA = r.CODPFA
                           WHERE r.CODEMP = l.CODEMP AND r.DTERES = l.DTERES AND r.NUMRES = l.NUMRES)),
       TOTIPC = 0,
       TOTCST = ROUND(COALESCE(l.TOTLIB, 0) * 0.62, 2),
       TOTREN = IIF(COALESCE(l.TOTLIB, 0) > 0, ROUND((1 - 0.62) * 100 / 0.62, 2), 0)
 WHERE l.SITLIB = 'Faturado';
