/*
 * Lays down as SQL text a small set of company, stock and tax rows on which one note can take
 * items, and reads that note's header back. kFixture has to be run first; then kNota names the
 * note and nota() fetches values from it. The key 7, 2026-12-14, 50 is written in all three, so a
 * change to one needs the other two.
 */
#pragma once

// The other-type note of the item tests: company 7's note 50 of 2026-12-14, "Nao Concluido", with
// two products and the rules that give them taxes (ICMS 18 %, IPI 5 %, PIS/COFINS).

#include <QDate>
#include <QString>
#include <QVariant>

#include "othernotes/ItensOutraNota.h"
#include "platform/db/Database.h"

namespace {

const outras::ChaveOutraNota kNota{7, QDate(2026, 12, 14), 50};

// The rows depend on one another by code: product 00007 names IPI05 and ICM18 with 'Saida', and
// those rows carry the 5 % and 18 %. Product 00008 names no tax code. The note starts with QTIGER
// and SEQITE at 0 and TOTFRT at 10.
const char *const kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (7, 'SETE', 'Sete Ltda', 'SP');
INSERT INTO EstPar (ID_ESTPAR, FLGTAB) VALUES (1, 'Custo Ponderado');
INSERT INTO EstClp (CODCLP) VALUES ('A');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('001', 'FIXACAO');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0012', 'PARAFUSOS');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, CODNCM, IPISAI, IPITSD, ICMSAI, ICMTSD)
  VALUES ('A', '001', '0012', '00007', 'PARAFUSO SEXTAVADO', 'UN', '0', '00', '73181500', 'IPI05', 'Saida', 'ICM18', 'Saida');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS) VALUES ('A', '001', '0012', '00008', 'ARRUELA', 'UN');
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, PERICM, CODST1, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES (1, 'ICM18', 'Saida', 18, '0', '00', 'SP', 3);
INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI, ALIQ_PIS, ALIQ_COF, CSTIPI, CSTPIS, CSTCOF)
  VALUES ('IPI05', 'Saida', 5, 1.65, 7.6, '50', '01', '01');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, TRBPIS, TRBCOF) VALUES ('P1', 'Saida', 'OUTRAS', 'Outras', 'Sim', 'Sim');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('PC', 'Saida', 'COMPLEMENTO', 'Complemento');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VCPITE, VPFITE) VALUES (7, 'A', '001', '0012', '00007', 2.5, 2);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VCPITE, VPFITE) VALUES (7, 'A', '001', '0012', '00008', 0.1, 0.1);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, 'A', '001', '0012', '00007');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, 'A', '001', '0012', '00008');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODPFA, UFEGER, MODPFA, REGTRBEMP, CODCF1, QTIGER, SEQITE,
                    TOTFRT, TOTSEG)
  VALUES (7, '2026-12-14', 50, 'Nao Concluido', 'Saida', 'P1', 'SP', 'Outras', 3, '5.949', 0, 0, 10, 0);
)";

// `sql` must stop before its WHERE, as the condition is added here, and must read a table with
// these three key columns.
QVariant nota(const QString &sql)
{
    return Database::scalar(sql + QStringLiteral(" WHERE CODEMP = 7 AND DTEGER = '2026-12-14' AND NUMGER = 50"));
}

} // namespace
