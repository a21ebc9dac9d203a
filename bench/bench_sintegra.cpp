// The Sintegra file of a month of commercial invoices (10,000 by default, "--linhas=N"; two
// items each, at two rates), for a quarter, half and the whole month: the whole file as
// Sintegra::gera writes it (every record, the width checks, the encoding) against a bare
// QSqlQuery streaming the same rows of the same two statements over the note tables. Linear in
// the notes when the three periods' times grow as their notes do.

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "fiscalfiles/ArquivoSintegra.h"
#include "platform/db/Database.h"
#include "BenchKit.h"

namespace {

int g_notas = 10000;

QString fixture()
{
    return QStringLiteral(R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CGCEMP, INSEMP, CIDEMP, SIGUFE, CODFIL) VALUES (1, 'EMPRESA', 'EMPRESA DE TESTE LTDA', '12345678000195', '110042490114', 'SAO PAULO', 'SP', 0);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'VENDEDOR', 'Vendedor');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI, CODVEN) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA', 'SP', 7);
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, LOCPFA, CODCF1, CODCF2) VALUES ('VEN', 'Saida', 'VENDA', 'Vendas', 'Mesmo Estado', '5.102', '6.102');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS) VALUES ('1', '001', '0001', '00001', 'PARAFUSO', 'PC');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS) VALUES ('1', '001', '0001', '00002', 'ARRUELA', 'PC');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VB1ITE) VALUES (1, '1', '001', '0001', '00001', 100, 2);
SET TERM ^ ;
-- The notes are written as issued, with the values the database would have computed: the
-- invoicing's triggers (numbering, totals, postings) are set aside while the month is made, as
-- only what the file reads matters here.
EXECUTE BLOCK AS
  DECLARE n VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS
       WHERE RDB$RELATION_NAME IN ('FATPED', 'FATPE2') AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'ALTER TRIGGER "' || n || '" INACTIVE';
END^
SET TERM ; ^
COMMIT;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE d DATE;
BEGIN
  WHILE (i <= %1) DO
  BEGIN
    d = DATEADD(MOD(:i, 28) DAY TO DATE '2026-02-01');
    INSERT INTO FatPed (CODPFA, TIPPFA, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, CODCLI, CODVEN, UFEFAT, NRONFS, DTEFAT, FLGIMP, FLGNFE, CGCCLI, INSCLI)
    VALUES ('VEN', 'Saida', 1, :d, :i, 1, 1, 'Faturado', 101, 7, 'SP', :i, :d, 'Sim', 'Nao', '98765432000198', '123456789');
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2, CODUND, CODCFO, CODST1, CODST2,
                        QTPPE2, VLUPE2, VLQPE2, ICMPE2, IPIPE2, TOTPE2, TOTGE2, BASICM, TOTICM, TOTIPI)
    VALUES (1, :d, :i, 1, 1, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO', 'PC', '5.102', '0', '00', 10, 2.5, 2.5, 18, 0, 25, 25, 25, 4.5, 0);
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2, CODUND, CODCFO, CODST1, CODST2,
                        QTPPE2, VLUPE2, VLQPE2, ICMPE2, IPIPE2, TOTPE2, TOTGE2, BASICM, TOTICM, TOTIPI)
    VALUES (1, :d, :i, 1, 1, 2, 2, '1', '001', '0001', '00002', 'ARRUELA', 'PC', '5.102', '0', '00', 3, 1.5, 1.5, 12, 0, 4.5, 4.5, 4.5, 0.54, 0);
    i = i + 1;
  END
END^
SET TERM ; ^
)").arg(g_notas);
}

QVariantMap parametros(int dias)
{
    return {{QStringLiteral("EMP"), 1}, {QStringLiteral("INI"), QDate(2026, 2, 1)},
            {QStringLiteral("FIM"), QDate(2026, 2, 1).addDays(dias - 1)}};
}

/// The rows of the file's two statements read bare: every column of every row.
void BM_LeituraCrua(benchmark::State &state)
{
    const QStringList sql = Sintegra::consultasDasNotas();
    QList<int> colunas;
    for (const QString &s : sql)
        colunas << BenchKit::columnCount(s);
    for (auto _ : state) {
        int linhas = 0;
        for (int k = 0; k < sql.size(); ++k) {
            QSqlQuery q = Database::exec(sql.at(k), parametros(int(state.range(0))));
            linhas += BenchKit::readRows(q, colunas.at(k));
        }
        state.counters["linhas"] = linhas;
    }
}

/// The whole file.
void BM_Arquivo(benchmark::State &state)
{
    const Sintegra::Pedido p{1, QDate(2026, 2, 1), QDate(2026, 2, 1).addDays(int(state.range(0)) - 1)};
    for (auto _ : state) {
        Sintegra::Resultado r;
        const QByteArray b = Sintegra::gera(p, r);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.erro));
        benchmark::DoNotOptimize(b.data());
        state.counters["registros54"] = double(r.registros54);
    }
}

BENCHMARK(BM_LeituraCrua)->Arg(7)->Arg(14)->Arg(28)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Arquivo)->Arg(7)->Arg(14)->Arg(28)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    g_notas = BenchKit::linhas(argc, argv, 10000);
    static const QByteArray f = fixture().toUtf8();
    return BenchKit::main(argc, argv, f.constData());
}
