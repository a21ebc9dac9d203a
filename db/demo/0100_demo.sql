-- Demo company, user group and user, and the tax-code lists.

INSERT INTO GerPar (ID_GERPAR, TMPLOG, FLGDEL, SEQIMP) VALUES (1, 30, NULL, 0);

-- A company that prints paper notes.
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CGCEMP, INSEMP, TENEMP, ENDEMP, NUMEMP, BAIEMP, CIDEMP,
                    SIGUFE, CEPEMP, PRTEMP, FONEMP, PRFEMP, FAXEMP, WEBEMP, EMAEMP, ID_FINPAI,
                    CODFIL, LANEST, EXIEST, FLGNFE, TIPEMP, QTDNFS)
VALUES (1, 'DEMO', 'Quarvel Demonstração Ltda', '11222333000181', '110042490114', 'Rua',
        'das Indústrias', '100', 'Centro', 'São Paulo', 'SP', '01001000', '11', '3333-4444',
        '11', '3333-4445', 'www.quarvel.com.br', 'faturamento@quarvel.com.br', 1058,
        0, 'Nao', 'Sim', 'Nao', 'Lucro Presumido', 0);

INSERT INTO GerGUs (CODGUS, NOMGUS) VALUES (1, 'Administradores');
INSERT INTO GerGUs (CODGUS, NOMGUS) VALUES (2, 'Faturamento');

INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN, CODCLP) VALUES (1, 'VENDEDOR DEMO', 'Vendedor de Demonstração', 'A');

-- The demo user (login DEMO) of the group "Faturamento"; its password hash is written by the
-- users' demo script.
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS, CODSUP, FLGGER, EXINOT, EMAUSU,
                    PRTUSU, FONUSU, PRFUSU, FAXUSU, CODVEN, CODREP, CODATD)
VALUES (10, 'DEMO', 'Usuário de Demonstração', 1, 2, 0, 'Sim', 'Nao', 'demo@quarvel.com.br',
        '11', '3333-4446', NULL, NULL, 0, 0, 0);

-- ICMS: CST (below 100) and CSOSN of the Simples Nacional (from 100 up).
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('00', 'Tributada integralmente');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('10', 'Tributada e com cobrança do ICMS por substituição tributária');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('20', 'Com redução de base de cálculo');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('30', 'Isenta ou não tributada e com cobrança do ICMS por ST');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('40', 'Isenta');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('41', 'Não tributada');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('50', 'Suspensão');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('51', 'Diferimento');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('60', 'ICMS cobrado anteriormente por substituição tributária');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('70', 'Com redução de base de cálculo e cobrança do ICMS por ST');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('90', 'Outras');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('101', 'Tributada pelo Simples Nacional com permissão de crédito');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('102', 'Tributada pelo Simples Nacional sem permissão de crédito');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('103', 'Isenção do ICMS no Simples Nacional para faixa de receita bruta');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('201', 'Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por ST');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('202', 'Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por ST');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('203', 'Isenção do ICMS no Simples Nacional e com cobrança do ICMS por ST');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('300', 'Imune');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('400', 'Não tributada pelo Simples Nacional');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('500', 'ICMS cobrado anteriormente por ST ou por antecipação');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('900', 'Outros');

-- IPI.
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('00', 'Entrada com recuperação de crédito', 'Entrada');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('01', 'Entrada tributada com alíquota zero', 'Entrada');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('02', 'Entrada isenta', 'Entrada');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('03', 'Entrada não-tributada', 'Entrada');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('04', 'Entrada imune', 'Entrada');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('05', 'Entrada com suspensão', 'Entrada');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('49', 'Outras entradas', 'Entrada');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('50', 'Saída tributada', 'Saida');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('51', 'Saída tributada com alíquota zero', 'Saida');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('52', 'Saída isenta', 'Saida');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('53', 'Saída não-tributada', 'Saida');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('54', 'Saída imune', 'Saida');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('55', 'Saída com suspensão', 'Saida');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('99', 'Outras saídas', 'Saida');

-- PIS and COFINS share the situation codes.
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('01', 'Operação tributável com alíquota básica');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('02', 'Operação tributável com alíquota diferenciada');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('03', 'Operação tributável com alíquota por unidade de medida de produto');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('04', 'Operação tributável monofásica - revenda a alíquota zero');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('05', 'Operação tributável por substituição tributária');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('06', 'Operação tributável a alíquota zero');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('07', 'Operação isenta da contribuição');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('08', 'Operação sem incidência da contribuição');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('09', 'Operação com suspensão da contribuição');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('49', 'Outras operações de saída');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('50', 'Operação com direito a crédito - vinculada exclusivamente a receita tributada no mercado interno');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('70', 'Operação de aquisição sem direito a crédito');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('98', 'Outras operações de entrada');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('99', 'Outras operações');

INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('01', 'Operação tributável com alíquota básica');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('02', 'Operação tributável com alíquota diferenciada');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('03', 'Operação tributável com alíquota por unidade de medida de produto');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('04', 'Operação tributável monofásica - revenda a alíquota zero');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('05', 'Operação tributável por substituição tributária');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('06', 'Operação tributável a alíquota zero');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('07', 'Operação isenta da contribuição');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('08', 'Operação sem incidência da contribuição');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('09', 'Operação com suspensão da contribuição');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('49', 'Outras operações de saída');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('50', 'Operação com direito a crédito - vinculada exclusivamente a receita tributada no mercado interno');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('70', 'Operação de aquisição sem direito a crédito');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('98', 'Outras operações de entrada');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('99', 'Outras operações');

INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('CX', 'Caixa');
INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('KG', 'Quilograma');
INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('LT', 'Litro');
INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('MT', 'Metro');
INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('PC', 'Peça');
INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('UN', 'Unidade');
