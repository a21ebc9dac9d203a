// The NF-e data of a 500-item note (an other-type note, FatGer/FatGe2): load it, recalculate it
// (item taxes, header sums, freight spread over the items) and save it, beside bare prepared
// statements reading the same rows, doing the same arithmetic in doubles and writing the same
// columns with the same guards. Each repetition makes its own note, outside the timing.

#include <benchmark/benchmark.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "BenchKit.h"
#include "TestDatabase.h"
#include "nfe/CalculoNFe.h"
#include "nfe/CarregaNFe.h"
#include "nfe/GravaNFe.h"
#include "notes/TipoNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"

namespace {
// The client points to the country through ID_FINPAI, the path the bare header query joins. No
// product is added here; that query's left join on EstPro returns the items with or without one.
const char *kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP) VALUES (77, 'BENCH NFE');
INSERT INTO FinPai (ID_FINPAI, NOMPAI) VALUES (1058, 'BRASIL');
INSERT INTO FinCli (CODCLI, NOMCLI, ID_FINPAI) VALUES (701, 'CLIENTE', 1058);
)";

constexpr int kItens = 500;
// The same day is written as a literal in criaNota's script, so the two must change together or
// the notes are not found.
const QDate kData(2026, 12, 11);

/// A new note of 500 items whose taxes are still to be worked out; its number.
int criaNota()
{
    // The number goes on across calls and across both benchmarks, so a note already recalculated
    // is never measured again.
    static int numero = 0;
    ++numero;
    // Quantity and amounts grow with the item: item 2 is worth 2 * 1.37 = 2.74, item 500 is worth
    // 685.00, and the 500 together 171592.50. The insurance of 10 and the other expenses of 5 come
    // back as the constant 15 in BM_Bare's grand total.
    Database::runScript(QStringLiteral(R"(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, CODCLI, NOMENT, TOTFRT, TOTSEG, TOTOUTDESP)
  VALUES (77, '2026-12-11', %1, 701, 'CLIENTE', 123.45, 10, 5);
  WHILE (i <= %2) DO
  BEGIN
    INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, CODCFO, CLSIPI,
                        CODST1, CODST2, CSTIPI, CSTPIS, CSTCOF, CODUND, QTPGE2, VLUGE2, TOTITE, BASICM, ICMGE2,
                        IPIGE2, BASIPI, MRGSUB, ICMSUB, ALIQPIS, ALIQCOF, BASPIS, BASCOF)
    VALUES (77, '2026-12-11', %1, :i, :i, '9', '999', '9999', '99999', '5102', '73181500', '0', '00', '53', '01',
            '01', 'UN', :i, 1.37, :i * 1.37, :i * 1.37, 18, 5, :i * 1.37, 40, 18, 1.65, 7.6, :i * 1.37, :i * 1.37);
    i = i + 1;
  END
END^
SET TERM ; ^
)")
                            .arg(numero)
                            .arg(kItens));
    return numero;
}

// Turns on the recalculations that BM_Bare repeats by hand; with one of them off, the two
// benchmarks would no longer compare the same work.
nfe::OpcoesCalculo opcoes()
{
    nfe::OpcoesCalculo o;
    o.cbBcIcmStITE = o.cbValIcm = o.cbValsub = o.cbValIpi = o.cbValPis = o.cbValCof = o.cbFrete = true;
    o.cbBcIcm = o.cbBcIcmSt = o.cbTotIcm = o.cbTotIcmSub = o.cbTotIpi = o.cbTotPis = o.cbTotCof = o.cbTotPro =
        o.cbTotNot = true;
    return o;
}

void BM_DadosNFe(benchmark::State &state)
{
    // the other-type family registers its kind, the data editor's row among its facets
    if (!TiposNota::daEdicaoNFe(QStringLiteral("FG")))
        registraOutrasNotas();
    const nfe::OpcoesCalculo o = opcoes();
    for (auto _ : state) {
        state.PauseTiming();
        const int numero = criaNota();
        state.ResumeTiming();
        // The lookup of the note kind is timed along with the load. An empty result or a different
        // item count ends the benchmark, so a partial note is never reported as a fast one.
        std::optional<nfe::DadosNFe> d = TiposNota::daEdicaoNFe(QStringLiteral("FG"))->leDados({77, kData, numero});
        if (!d || d->itens.size() != kItens) {
            state.SkipWithError("note not loaded");
            return;
        }
        // The calculation works in place on the loaded data, and the save then takes that same
        // object; 11 is also the value BM_Bare binds to LIBERA_CODUSU.
        nfe::calcula(*d, o);
        nfe::gravaNFe(*d, 11);
    }
}

// Rounds to two decimals, halves away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double arredonda(double v) { return std::round(v * 100) / 100; }

/// The same by hand: one transaction, the header and the items read with prepared statements,
/// the same formulas in doubles, the release mark, one prepared guarded update per item and the
/// header's update.
void BM_Bare(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const int numero = criaNota();
        state.ResumeTiming();
        // One transaction covers the reads, the editor mark and the updates; the early returns
        // below leave without reaching the commit.
        TransactionScope t;
        const QSqlDatabase db = Database::dbMain();
        QSqlQuery h(db);
        h.setForwardOnly(true);
        h.prepare("select g.*, c.NOMCLI, p.NOMPAI from FatGer g left join FinCli c on c.CODCLI = g.CODCLI"
                  " left join FinPai p on p.ID_FINPAI = c.ID_FINPAI where g.CODEMP = ? and g.DTEGER = ? and g.NUMGER = ?");
        h.addBindValue(77);
        h.addBindValue(kData);
        h.addBindValue(numero);
        if (!h.exec() || !h.next()) {
            state.SkipWithError(qPrintable("header not read: " + h.lastError().text()));
            return;
        }
        // The driver describes the columns by asking the catalogue: once per statement.
        const QSqlRecord rc = h.record();
        // Touches each column, so the cost of fetching the whole row is measured and cannot be
        // optimized away.
        for (int c = 0; c < rc.count(); ++c)
            benchmark::DoNotOptimize(h.value(c));
        const double frete = h.value(rc.indexOf("TOTFRT")).toDouble();
        // Kept as QVariant so that a null stays null when it is bound again as a guard of the
        // release mark.
        const QVariant resp = h.value(rc.indexOf("LIBERA_RESP")), usu = h.value(rc.indexOf("LIBERA_CODUSU")),
                       hora = h.value(rc.indexOf("LIBERA_DTEHRE"));
        // The header's totals as read: the guard of their update (the database summed them as the
        // items were written, so they are not zero).
        const char *totais[] = {"BASIC1", "BASSU1", "TOTIC1", "TOTSU1", "TOTIP1", "TOTPIS", "TOTCOF", "TOTIT1", "TOTGER"};
        QVariantList totaisLidos;
        for (const char *t : totais)
            totaisLidos << h.value(rc.indexOf(t));
        // The cursor is released here, so whatever is needed from the header must have been copied
        // before this line.
        h.finish();

        struct Linha
        {
            // The values are filled by position further down, so the order of these members must
            // follow that list. The arrays antes and depois share one column order: BASSUB,
            // TOTICM, TOTSUB, TOTIPI, TOTPIS, TOTCOF, TOTFRT.
            int seq;
            double liq, ipi, mva, aliqIcm, basIcm, aliqSub, aliqIpi, basIpi, perPis, basPis, perCof, basCof;
            double antes[7];
            double depois[7];
        };
        std::vector<Linha> linhas;
        QSqlQuery i(db);
        i.setForwardOnly(true);
        i.prepare("select i.*, p.DSCPRO from FatGe2 i left join EstPro p on p.CODCLP = i.CODCLP and p.CODGRU = i.CODGRU"
                  " and p.CODSUB = i.CODSUB and p.CODPRO = i.CODPRO"
                  " where i.CODEMP = ? and i.DTEGER = ? and i.NUMGER = ? order by i.NROGE2");
        i.addBindValue(77);
        i.addBindValue(kData);
        i.addBindValue(numero);
        if (!i.exec()) {
            state.SkipWithError(qPrintable("items not read: " + i.lastError().text()));
            return;
        }
        const QSqlRecord ri = i.record();
        const int colunasItem = ri.count();
        // Looks a column up by name in the row the query stands on, so it is valid only inside the
        // loop over next().
        const auto col = [&ri, &i](const char *nome) { return i.value(ri.indexOf(nome)); };
        while (i.next()) {
            for (int c = 0; c < colunasItem; ++c)
                benchmark::DoNotOptimize(i.value(c));
            Linha l{col("SEQGE2").toInt(), col("TOTITE").toDouble(), col("TOTIPI").toDouble(),
                    col("MRGSUB").toDouble(), col("ICMGE2").toDouble(), col("BASICM").toDouble(),
                    col("ICMSUB").toDouble(), col("IPIGE2").toDouble(), col("BASIPI").toDouble(),
                    col("ALIQPIS").toDouble(), col("BASPIS").toDouble(), col("ALIQCOF").toDouble(),
                    col("BASCOF").toDouble(), {}, {}};
            const char *cols[] = {"BASSUB", "TOTICM", "TOTSUB", "TOTIPI", "TOTPIS", "TOTCOF", "TOTFRT"};
            for (int c = 0; c < 7; ++c)
                l.antes[c] = col(cols[c]).toDouble();
            linhas.push_back(l);
        }
        i.finish();
        double soma[8] = {};
        double mercadorias = 0;
        // Two passes, because the substitution base uses the IPI that is worked out only later in
        // the same pass. For item 2 with TOTIPI read as 0, the first pass gives 2.74 * 1.4 = 3.84
        // and an IPI of 0.14; the second gives 2.88 * 1.4 = 4.03.
        for (int passo = 0; passo < 2; ++passo)
            for (Linha &l : linhas) {
                const double bassub = arredonda((l.liq + l.ipi) * (l.mva / 100 + 1));
                const double icm = arredonda(l.aliqIcm * l.basIcm / 100);
                // The item's own ICMS is taken off after rounding, and a negative result becomes
                // zero. For item 2, 18% of 4.03 is 0.73, less 0.49 leaves 0.24.
                const double sub = std::max(0.0, arredonda(l.aliqSub * bassub / 100) - icm);
                l.ipi = arredonda(l.aliqIpi * l.basIpi / 100);
                // The last place is the freight, left at zero until the goods total is known.
                const double depois[7] = {bassub, icm, sub, l.ipi, arredonda(l.perPis * l.basPis / 100),
                                          arredonda(l.perCof * l.basCof / 100), 0};
                std::copy(depois, depois + 7, l.depois);
            }
        for (const Linha &l : linhas) {
            mercadorias += l.liq;
            // Places 0 to 5 add up the columns of depois without the freight; place 6 holds the
            // goods and place 7 the ICMS base.
            for (int c = 0; c < 6; ++c)
                soma[c] += l.depois[c];
            soma[6] += l.liq;
            soma[7] += l.basIcm;
        }
        double rateado = 0;
        for (size_t n = 0; n < linhas.size(); ++n) {
            Linha &l = linhas[n];
            // Each item takes freight in proportion to its value, rounded: item 250 gets 342.50 *
            // 123.45 / 171592.50 = 0.25. The last item takes what is left, so the shares add up to
            // the header's freight despite the rounding.
            l.depois[6] = n + 1 == linhas.size() ? frete - rateado : arredonda(l.liq * frete / mercadorias);
            rateado += l.depois[6];
        }

        // The editor's mark, as the data editor's save sets it: the database keeps the values written
        // (its own recalculation of the items and the sums of the header stay off).
        QSqlQuery marca(db);
        // The mark has to be set before the first update below. The statement stays prepared and
        // is run again at the end to clear it.
        if (!marca.prepare("execute procedure FAT_EDICAO_NFE(?)")) {
            state.SkipWithError(qPrintable("editor mark: " + marca.lastError().text()));
            return;
        }
        marca.addBindValue(QStringLiteral("E"));
        if (!marca.exec()) {
            state.SkipWithError(qPrintable("editor mark: " + marca.lastError().text()));
            return;
        }
        QSqlQuery m(db);
        // "is not distinct from" treats two nulls as equal, where "=" would match no row. A header
        // changed since it was read gives zero affected rows and ends the benchmark.
        if (!m.prepare("update FatGer set LIBERA_RESP = ?, LIBERA_CODUSU = ?, LIBERA_DTEHRE = CURRENT_TIMESTAMP"
                  " where CODEMP = ? and DTEGER = ? and NUMGER = ? and LIBERA_RESP is not distinct from ?"
                  " and LIBERA_CODUSU is not distinct from ? and LIBERA_DTEHRE is not distinct from ?")) {
            state.SkipWithError(qPrintable(m.lastError().text()));
            return;
        }
        // Bound in the order of the question marks: two new values, three of the key, three
        // guards. The timestamp has no mark, as the server supplies it.
        for (const QVariant &v : {QVariant("S"), QVariant(11), QVariant(77), QVariant(kData), QVariant(numero), resp, usu,
                                  hora})
            m.addBindValue(v);
        if (!m.exec() || m.numRowsAffected() != 1) {
            state.SkipWithError(qPrintable("release mark: " + m.lastError().text()));
            return;
        }
        QSqlQuery u(db);
        // Prepared once and run for each item, so parsing the statement is paid a single time per
        // note.
        if (!u.prepare("update FatGe2 set BASSUB = ?, TOTICM = ?, TOTSUB = ?, TOTIPI = ?, TOTPIS = ?, TOTCOF = ?, TOTFRT = ?"
                  " where CODEMP = ? and DTEGER = ? and NUMGER = ? and SEQGE2 = ? and BASSUB is not distinct from ?"
                  " and TOTICM is not distinct from ? and TOTSUB is not distinct from ? and TOTIPI is not distinct from ?"
                  " and TOTPIS is not distinct from ? and TOTCOF is not distinct from ? and TOTFRT is not distinct from ?")) {
            state.SkipWithError(qPrintable(u.lastError().text()));
            return;
        }
        for (const Linha &l : linhas) {
            // Eighteen values per run: seven new, four of the key and seven as read. Running the
            // statement starts the binding position over for the next item.
            for (double v : l.depois)
                u.addBindValue(v);
            u.addBindValue(77);
            u.addBindValue(kData);
            u.addBindValue(numero);
            u.addBindValue(l.seq);
            for (double v : l.antes)
                u.addBindValue(v);
            if (!u.exec() || u.numRowsAffected() != 1) {
                state.SkipWithError(qPrintable("item " + QString::number(l.seq) + ": " + u.lastError().text()));
                return;
            }
        }
        QSqlQuery c(db);
        if (!c.prepare("update FatGer set BASIC1 = ?, BASSU1 = ?, TOTIC1 = ?, TOTSU1 = ?, TOTIP1 = ?, TOTPIS = ?, TOTCOF = ?,"
                  " TOTIT1 = ?, TOTGER = ? where CODEMP = ? and DTEGER = ? and NUMGER = ? and BASIC1 is not distinct from ?"
                  " and BASSU1 is not distinct from ? and TOTIC1 is not distinct from ? and TOTSU1 is not distinct from ?"
                  " and TOTIP1 is not distinct from ? and TOTPIS is not distinct from ? and TOTCOF is not distinct from ?"
                  " and TOTIT1 is not distinct from ? and TOTGER is not distinct from ?")) {
            state.SkipWithError(qPrintable(c.lastError().text()));
            return;
        }
        // The order follows the set list, which differs from that of soma: the ICMS base in place
        // 7 comes first. The grand total is substitution tax, IPI, goods, freight and the 15 of
        // insurance and other expenses.
        for (double v : {soma[7], soma[0], soma[1], soma[2], soma[3], soma[4], soma[5], soma[6],
                         soma[2] + soma[3] + soma[6] + frete + 15})
            c.addBindValue(v);
        c.addBindValue(77);
        c.addBindValue(kData);
        c.addBindValue(numero);
        // Bound in the order of the array totais, which must stay the same as the order of the
        // guards in the statement.
        for (const QVariant &v : std::as_const(totaisLidos))
            c.addBindValue(v);
        if (!c.exec() || c.numRowsAffected() != 1) {
            state.SkipWithError(qPrintable("header: " + c.lastError().text()));
            return;
        }
        // A null of string type clears the mark, after the last guarded update and before the
        // commit.
        marca.addBindValue(QVariant(QMetaType::fromType<QString>()));
        if (!marca.exec()) {
            state.SkipWithError(qPrintable("editor mark: " + marca.lastError().text()));
            return;
        }
        t.commit();
    }
}

// The count is fixed because each iteration adds another 500-item note to the database; both
// benchmarks so work through the same number of notes.
BENCHMARK(BM_DadosNFe)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
