// The NF-e request of a 500-item note (a lot on every tenth item, a medicine lot on every
// twentieth, three instalments), from the database to the file: the note's reader, the record
// writer and the file, against reading the same rows with bare prepared statements. Each run
// makes its own invoicing.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "BenchKit.h"
#include "nfe/EscritorPedido.h"
#include "nfe/PedidoBanco.h"
#include "platform/db/Database.h"
#include "services/NFeUtil.h"

namespace {

// Fills %2 in the script of novaNota(), so the item loop runs i from 1 to 500. Items 10, 20, 30
// and so on get a lot, 50 rows in all. Items 20, 40, 60 and so on get a medicine lot as well, 25
// rows.
constexpr int kItens = 500;

/// A new invoicing of company 40 with its 500 items; its key.
ChaveNota novaNota()
{
    // Shared by the benchmarks of one process and raised before use: the first note is 9001, the
    // next 9002. Each call therefore inserts under a key of its own and never meets the rows of an
    // earlier one.
    static int numRes = 9000;
    ++numRes;
    const QString n = QString::number(numRes);
    // Each arg() fills the lowest marker still left: the note number goes to %1, kItens to %2 and
    // the NF-e key to %3, so the order of the calls matters. The products rotate with MOD(i, 3):
    // item 1 is 'M', '002', '00001'; item 2 is '1', '004', '00001'; item 3 is 'A', '001', '00001';
    // item 5 is '1', '004', '00002'. SET TERM lets the semicolons inside the block pass without
    // ending the statement.
    Database::runScript(QStringLiteral(R"sql(
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA, QTPRES)
VALUES (40, '2026-12-12', %1, '09:00:00', 'SP', 401, 2, '5102', 'Saida', 'Venda', 3);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, CODCLI, PEDTIP, SITLIB)
VALUES (40, '2026-12-12', %1, 1, '2026-12-13', '10:00:00', 401, 0, 'Concluido');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, CODCLI, INTFIN, DESNAT, CODCF1, NRONFS, SEQNFE,
                    ID_FRETE, INDIC_CF, INDIC_PRESENCA, TRBPIS, TRBCOF, TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI,
                    CEFCLI, ID_FINUFF, ID_FINCIF, TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, OBSFAT)
VALUES (40, '2026-12-12', %1, 1, 1, '2026-12-13', 401, 'Sim', 'VENDA DE MERCADORIA', '5102', %1, '%3', 2, 0, 1, '01', '01', 'RUA', 'DOS PINHEIROS', '1500',
        'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, 'RUA', 'DOS PINHEIROS', '1500', 'PINHEIROS',
        'SAO PAULO', 'SP', '05422001', 'Nota de quinhentos itens');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE clp VARCHAR(1);
  DECLARE gru VARCHAR(3);
  DECLARE pro VARCHAR(5);
  DECLARE x INTEGER;
BEGIN
  -- The totals once at the end, not after every item.
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');
  WHILE (i <= %2) DO
  BEGIN
    clp = DECODE(MOD(:i, 3), 0, 'A', 1, 'M', '1');
    gru = DECODE(MOD(:i, 3), 0, '001', 1, '002', '004');
    pro = DECODE(MOD(:i, 3), 2, '0000' || (1 + MOD(:i, 2)), '00001');
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                        OBSPE2, QTPPE2, VLUPE2, VLQPE2, TOTPE2)
    VALUES (40, '2026-12-12', %1, 1, 1, :i, :i, :clp, :gru, '0001', :pro, 'ITEM ' || :i || ' & CIA',
            'Observação do item ' || :i, :i, 1.5, 1.5, 1.5 * :i);
    IF (MOD(:i, 10) = 0) THEN
      INSERT INTO FATPED_LOTE (NLOTE, QLOTE, VPMC, DFAB, DVAL, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2,
                               TIPO_TABELA, CODCLP, CODGRU, CODSUB, CODPRO)
      VALUES ('L' || :i, :i, 0, '2026-01-10', '2031-01-10', 40, '2026-12-12', %1, 1, 1, :i, 'FATPED', :clp, :gru,
              '0001', :pro);
    IF (MOD(:i, 20) = 0) THEN
      INSERT INTO FATPED_MED (NLOTE, QLOTE, VPMC, DFAB, DVAL, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2,
                              TIPO_TABELA, CODCLP, CODGRU, CODSUB, CODPRO)
      VALUES ('M' || :i, 1, 12.5, '2026-01-10', '2028-01-10', 40, '2026-12-12', %1, 1, 1, :i, 'FATPED', :clp, :gru,
              '0001', :pro);
    i = i + 1;
  END
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', NULL);
  EXECUTE PROCEDURE FAT_RECALCULA (40, '2026-12-12', %1, 1, 1);
END^
SET TERM ; ^
INSERT INTO FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, DTVPE3, VLPPE3)
VALUES (40, '2026-12-12', %1, 1, 1, 1, 1, 30, '2027-01-12', 100);
INSERT INTO FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, DTVPE3, VLPPE3)
VALUES (40, '2026-12-12', %1, 1, 1, 2, 2, 60, '2027-02-11', 100);
INSERT INTO FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, DTVPE3, VLPPE3)
VALUES (40, '2026-12-12', %1, 1, 1, 3, 3, 90, '2027-03-13', 100);
)sql").arg(n).arg(kItens).arg(GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, QDate(2026, 12, 13), 1, numRes)));
    // Must match the company, date, SEQLIB 1 and SEQFAT 1 written as literals in the script, or
    // the readers look for another note.
    return {40, QDate(2026, 12, 12), numRes, 1, 1};
}

// The values follow the order of the five placeholders in the condition of BM_MesmasLinhasBare,
// which binds them by position.
QVariantList chaveBare(const ChaveNota &c) { return {c.codEmp, c.dteRes, c.numRes, c.seqLib, c.seqFat}; }

// Each pass reads the note and the configuration again, builds the records and writes the same
// file over. The note is made before the loop, so its inserts are not timed.
void BM_PedidoDoBancoAoArquivo(benchmark::State &state)
{
    const ChaveNota chave = novaNota();
    // The directory and the file in it are removed when this object goes out of scope, after the
    // last pass.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("INTPOS.TMP"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<nfe::NotaPedido> n = nfe::leNotaPedido(chave);
        const nfe::ResultadoPedido r = nfe::montaPedidoComercial(*n, nfe::leConfiguracaoPedido());
        // The file is written only when the records were built without errors; gravaPedido()
        // answers with a text, and an empty one means success.
        if (!r.ok() || !nfe::gravaPedido(caminho, r).isEmpty()) {
            // SkipWithError() only marks the run as failed, so the return is what leaves the loop.
            state.SkipWithError(qPrintable(r.erros.join(u'\n')));
            return;
        }
        // Each pass overwrites the size, so the counter below shows that of the last request, not
        // a sum.
        bytes = r.conteudo.size();
    }
    state.counters["bytes"] = double(bytes);
}

/// The parts apart: the reader alone (0), the records alone from the values read (1).
void BM_PedidoPartes(benchmark::State &state)
{
    const ChaveNota chave = novaNota();
    // Read once outside the loop, so that part 1 times the building of the records with no reading
    // of the note in it.
    const nfe::NotaPedido nota = *nfe::leNotaPedido(chave);
    const nfe::ConfiguracaoPedido config = nfe::leConfiguracaoPedido();
    for (auto _ : state) {
        // The argument is fixed for a whole run, so a run times one branch only.
        if (state.range(0) == 0) {
            const std::optional<nfe::NotaPedido> n = nfe::leNotaPedido(chave);
            benchmark::DoNotOptimize(n);
        } else {
            const nfe::ResultadoPedido r = nfe::montaPedidoComercial(nota, config);
            benchmark::DoNotOptimize(r);
        }
    }
}

/// The same rows: header with its company, client and places, items with their products,
/// lots, medicine lots, instalments and the parameters, each statement prepared once.
void BM_MesmasLinhasBare(benchmark::State &state)
{
    const ChaveNota chave = novaNota();
    // Every statement below has to give its main table the alias x, since this condition is
    // appended to each of them. An ORDER BY must come after it.
    const QString onde = QStringLiteral(" where x.CODEMP = ? and x.DTERES = ? and x.NUMRES = ? and x.SEQLIB = ? and x.SEQFAT = ?");
    struct Consulta
    {
        QString sql;
        // The most columns to read from each row; the real count takes its place when it is
        // smaller.
        int colunas;
    };
    const QVector<Consulta> consultas = {
        {QStringLiteral("select x.*, e.*, ce.NOMCIE, ce.SIGNFE, pe.NOMPAI, c.*, pc.NOMPAI, cf.NOMCIE, cf.SIGNFE, ci.NOMCIE,"
                        " ci.SIGNFE, ct.NOMCIE from FatPed x left join GerEmp e on e.CODEMP = x.CODEMP"
                        " left join FinCie ce on ce.ID_FINCIE = e.ID_FINCIE left join FinPai pe on pe.ID_FINPAI = e.ID_FINPAI"
                        " left join FinCli c on c.CODCLI = x.CODCLI left join FinPai pc on pc.ID_FINPAI = c.ID_FINPAI"
                        " left join FinCie cf on cf.ID_FINCIE = x.ID_FINCIF left join FinCie ci on ci.ID_FINCIE = x.ID_FINCIE"
                        " left join FinCie ct on ct.ID_FINCIE = x.ID_TRACIE") + onde, 130},
        {QStringLiteral("select x.*, r.CBAPRO, r.CBAEMB, r.CODANP, r.DESCANP, r.CODIF, r.FCI from FatPe2 x"
                        " left join EstPro r on r.CODCLP = x.CODCLP and r.CODGRU = x.CODGRU and r.CODSUB = x.CODSUB"
                        " and r.CODPRO = x.CODPRO") + onde + QStringLiteral(" order by x.NROPE2"), 70},
        {QStringLiteral("select CODCLP, CODGRU, CODSUB, CODPRO, NLOTE, QLOTE, DFAB, DVAL, VPMC from FATPED_LOTE x") + onde, 9},
        {QStringLiteral("select CODCLP, CODGRU, CODSUB, CODPRO, NLOTE, QLOTE, DFAB, DVAL, VPMC from FATPED_MED x") + onde, 9},
        {QStringLiteral("select NROPE3, PRAPE3, DTVPE3, VLPPE3 from FatPe3 x") + onde + QStringLiteral(" order by x.NROPE3"), 4},
    };
    QVector<QSqlQuery> qs;
    for (const Consulta &c : consultas) {
        QSqlQuery q(Database::dbMain());
        q.prepare(c.sql);
        // The key stays bound to the prepared statement, so the timed loop only has to execute it
        // again.
        const QVariantList v = chaveBare(chave);
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v.at(i));
        qs.append(q);
    }
    // The columns of each statement, counted once (the driver's record asks the catalogue).
    QVector<int> colunas;
    for (int i = 0; i < qs.size(); ++i) {
        // The statement has to run before record() can describe its columns. This also puts one
        // execution of each statement before the timing starts.
        qs[i].exec();
        // A limit of 130 on a statement that returns 90 columns gives 90, so no column past the
        // end is asked for; the instalments stay at 4.
        colunas.append(std::min(consultas.at(i).colunas, int(qs[i].record().count())));
    }
    // The parameters do not depend on the note, so this statement has no key to bind and stays out
    // of the list.
    QSqlQuery par(Database::dbMain());
    par.prepare(QStringLiteral("select first 1 IMPREF, SUPRIMIR_ZEROS, FLGDIFAL from FatPar"));
    for (auto _ : state) {
        int linhas = 0;
        for (int i = 0; i < qs.size(); ++i) {
            qs[i].exec();
            linhas += BenchKit::readRows(qs[i], colunas.at(i));
        }
        par.exec();
        linhas += BenchKit::readRows(par, 3);
        // The note itself has 1 header, 500 items, 50 lots, 25 medicine lots and 3 instalments,
        // 579 rows before the parameters. The sum is not checked, only kept from being optimized
        // away.
        benchmark::DoNotOptimize(linhas);
    }
}

} // namespace

// The number of passes is fixed at 20 for all three, instead of being chosen by the library from
// the time taken.
BENCHMARK(BM_MesmasLinhasBare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PedidoPartes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PedidoDoBancoAoArquivo)->Unit(benchmark::kMillisecond)->Iterations(20);

// The fixture is empty because each benchmark inserts its own note through novaNota().
int main(int argc, char **argv) { return BenchKit::main(argc, argv, "", true); }
