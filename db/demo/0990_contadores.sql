-- Each company's note counter follows the notes the demo issued (of every family that carries a
-- number), so the next number the issue offers is free.
UPDATE GerEmp e
   SET QTDNFS = (SELECT MAX(n) FROM (
                   SELECT COALESCE(e.QTDNFS, 0) n FROM RDB$DATABASE
                   UNION ALL SELECT MAX(p.NRONFS) FROM FatPed p
                    WHERE p.CODEMP = e.CODEMP AND p.SITFAT IN ('Faturado', 'Cancelado')
                   UNION ALL SELECT MAX(g.NRONFS) FROM FatGer g
                    WHERE g.CODEMP = e.CODEMP AND g.SITGER IN ('Faturado', 'Cancelado')));
