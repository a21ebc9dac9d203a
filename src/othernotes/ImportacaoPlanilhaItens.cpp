/*
 * Turns worksheet rows into note items that carry an import declaration, and writes a note's items
 * out as a workbook. importa drives the import: it re-reads the header, switches the shared
 * ItensOutraNota to a remembering rule source and to batch writing, opens a transaction and calls
 * importaLinha row by row. importaLinha converts the cells through small helpers, stores the item
 * through ItensOutraNota and then writes its bases and declaration itself. A refusal travels as an
 * exception up to importa, which rolls back and names the row. exporta stands apart from this path
 * and touches no database.
 */
#include "othernotes/ImportacaoPlanilhaItens.h"

#include <cmath>
#include <iterator>
#include <stdexcept>

#include <QFile>
#include <QSqlQuery>

#include <xlsxwriter.h>

#include "lookup/CodigosItem.h"
#include "othernotes/ItensOutraNota.h"
#include "othernotes/RegrasFiscaisLembradas.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Decimal.h"
#include "platform/files/Planilha.h"

namespace outras {

namespace importacao_detalhe {

/// A refusal of one row (its message without the row).
struct RecusaLinha : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Throwing lets a helper leave the row from any depth; importa catches it, since it knows the row
// number and owns the transaction. The text travels as UTF-8 and importa converts it back.
[[noreturn]] void recusaLinha(const QString &m) { throw RecusaLinha(m.toStdString()); }

// Fixes the sheet's binary double to `casas` decimals, so that what is stored and multiplied later
// is a decimal value. A cell that gives no number refuses the row and is quoted in the message.
Decimal numeroDa(const Planilha &p, int linha, int coluna, int casas)
{
    const std::optional<double> d = p.numero(linha, coluna);
    if (!d)
        recusaLinha(QStringLiteral("a coluna %1 (\"%2\") não é um número.").arg(coluna).arg(p.texto(linha, coluna)));
    return Decimal::fromDouble(*d, casas);
}

QVariant dataDa(const Planilha &p, int linha, int coluna)
{
    const std::optional<QDate> d = p.data(linha, coluna);
    if (!d)
        recusaLinha(QStringLiteral("a coluna %1 (\"%2\") não é uma data.").arg(coluna).arg(p.texto(linha, coluna)));
    // An invalid date inside the optional is no refusal: it becomes a null variant that keeps the
    // date type, so the parameter is bound as SQL NULL.
    return d->isValid() ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

/// A whole number of the sheet (the addition's number and sequence): checked, then bound.
int inteiroDa(const Planilha &p, int linha, int coluna, const QString &nome)
{
    const QString t = p.texto(linha, coluna).trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // The whole trimmed text must be the number: "12" passes, while "12.0", "12a" and a blank cell
    // refuse the row.
    if (t.isEmpty() || !ok)
        recusaLinha(QStringLiteral("%1 (coluna %2) deve ser um número inteiro: \"%3\".").arg(nome).arg(coluna).arg(t));
    return n;
}

QString textoDa(const Planilha &p, int linha, int coluna, int largura, const QString &nome)
{
    const QString t = p.texto(linha, coluna).trimmed();
    // The length is measured after trimming, and a longer text is refused instead of cut. With a
    // width of 2, "50 " passes and "050" does not.
    if (t.size() > largura)
        recusaLinha(QStringLiteral("%1 (coluna %2) tem mais de %3 caracteres: \"%4\".").arg(nome).arg(coluna).arg(largura).arg(t));
    return t;
}

// Bridges two error styles: the checks of ItensOutraNota return an optional error, while the
// import needs an exception to abandon the row.
void confere(const std::optional<ErroCampo> &e)
{
    if (e)
        recusaLinha(e->mensagem);
}

} // namespace importacao_detalhe

using namespace importacao_detalhe;

QString ImportacaoPlanilhaItens::sucesso() { return QStringLiteral("Arquivo importado com exito!"); }

bool ImportacaoPlanilhaItens::exporta(const QList<QVariantMap> &itens, const QString &caminho)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(caminho).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Import");
    lxw_format *titulo = workbook_add_format(wb);
    format_set_bold(titulo);
    format_set_font_size(titulo, 12);
    lxw_format *quatro = workbook_add_format(wb);
    format_set_num_format(quatro, "_( * #,##0.0000_);_( * (#,##0.0000);_( * \"-\"??_);_(@_)");
    static const char *const kTitulos[] = {"GRUPO", "SUBGRUPO", "PRODUTO", "QUANTIDADE", "Valor Unit.",
                                           "IPI",   "ICMS",     "Base PIS", "Base ICMS"};
    // The count must agree with kTitulos and with the column numbers 0 to 8 given to texto and
    // numero below.
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), kTitulos[c], titulo);
    lxw_row_t r = 1;
    for (const QVariantMap &i : itens) {
        // Codes go out as strings so that leading zeros survive: "001" written as a number would
        // show as 1. Both lambdas take r by reference and so follow the row being written.
        auto texto = [&](int c, const char *col) {
            worksheet_write_string(ws, r, lxw_col_t(c), i.value(QLatin1String(col)).toString().trimmed().toUtf8().constData(), nullptr);
        };
        auto numero = [&](int c, const char *col, lxw_format *f) {
            // A column missing from the item yields an invalid variant, which is written as 0.
            worksheet_write_number(ws, r, lxw_col_t(c), i.value(QLatin1String(col)).toDouble(), f);
        };
        texto(0, "CODGRU");
        texto(1, "CODSUB");
        texto(2, "CODPRO");
        numero(3, "QTPGE2", quatro);
        numero(4, "VLUGE2", quatro);
        numero(5, "IPIGE2", nullptr);
        numero(6, "ICMGE2", nullptr);
        numero(7, "BAIPIS", nullptr);
        numero(8, "BASICM", nullptr);
        ++r;
    }
    // libxlsxwriter writes the file on closing, so a path that cannot be written shows up here and
    // not at workbook_new.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Refuses a row by throwing and opens no transaction of its own. It has to run inside importa's,
// because a failure after grava would otherwise leave an item without its declaration.
void ImportacaoPlanilhaItens::importaLinha(const Planilha &p, int linha, int armazenados)
{
    QVariantMap item = m_itens.novoItem(armazenados);
    QString codigo = p.texto(linha, 2).trimmed();
    // The pieces are cut by position and the separators are not looked at: "A001.0002.00003" loses
    // its "A", then positions 0, 4 and 9 give "001", "0002" and "00003". A short code gives short
    // or empty pieces, left to the checks below.
    if (!codigo.isEmpty() && !codigo.at(0).isDigit())
        codigo.remove(0, 1);
    // The checks run in the order of the fields, and each code is put in the item just before its
    // own check, so a check sees the fields up to its own.
    confere(m_itens.saiClasse(item));
    item.insert(QStringLiteral("CODGRU"), codigo.mid(0, 3));
    confere(m_itens.saiGrupo(item));
    item.insert(QStringLiteral("CODSUB"), codigo.mid(4, 4));
    confere(m_itens.saiSubgrupo(item));
    item.insert(QStringLiteral("CODPRO"), codigo.mid(9, 5));
    confere(m_itens.saiProduto(item));
    item.insert(QStringLiteral("QTPGE2"), QVariant::fromValue(numeroDa(p, linha, 3, 4)));
    confere(m_itens.saiQuantidade(item));

    // One numeric cell to carry over: the item's column, the sheet's column and the decimals kept.
    struct Valor
    {
        const char *coluna;
        int origem;
        int casas;
    };
    // Rates and the unit value keep four decimals, amounts two; sheet column 14 feeds three item
    // columns. The table is applied after the product and quantity checks, so the sheet's values
    // replace what those put in the same columns.
    static const Valor kValores[] = {{"VLUGE2", 42, 4},    {"IPIGE2", 8, 4},     {"BASIPI", 7, 2},     {"ICMGE2", 9, 4},
                                     {"BAIPIS", 14, 2},    {"BASPIS", 14, 2},    {"BASCOF", 14, 2},    {"ALIQPIS", 33, 4},
                                     {"ALIQCOF", 34, 4},   {"BASICM", 17, 2},    {"TOTOUTDESP", 19, 2}, {"VLRIMPII", 29, 2},
                                     {"VLRBCII", 28, 2},   {"PERIMPII", 30, 4},  {"VLRDESPATU", 31, 2}, {"VLRIOF", 32, 2}};
    for (const Valor &v : kValores)
        item.insert(QLatin1String(v.coluna), QVariant::fromValue(numeroDa(p, linha, v.origem, v.casas)));
    item.insert(QStringLiteral("CSTIPI"), textoDa(p, linha, 38, 2, QStringLiteral("A situação tributária do IPI")));
    item.insert(QStringLiteral("CSTPIS"), textoDa(p, linha, 39, 2, QStringLiteral("A situação tributária do PIS")));
    item.insert(QStringLiteral("CSTCOF"), textoDa(p, linha, 40, 2, QStringLiteral("A situação tributária da COFINS")));
    item.insert(QStringLiteral("CODST2"), QStringLiteral("00"));

    // The declaration's values are checked before anything of the row is written.
    const int nAdicao = inteiroDa(p, linha, 20, QStringLiteral("O número da adição"));
    const int seqAdicao = inteiroDa(p, linha, 21, QStringLiteral("A sequência da adição"));
    const QString numDi = textoDa(p, linha, 22, 10, QStringLiteral("O número da DI"));
    const QVariant dataDi = dataDa(p, linha, 23);
    const QVariant dataDesemb = dataDa(p, linha, 24);
    const QString uf = textoDa(p, linha, 25, 2, QStringLiteral("A UF de desembaraço"));
    const QString exportador = textoDa(p, linha, 26, 60, QStringLiteral("O código do exportador"));
    const QString local = textoDa(p, linha, 27, 60, QStringLiteral("O local de desembaraço"));

    const ItensOutraNota::Gravacao g = m_itens.grava(item);
    confere(g.erro);
    // A missing or null ID converts to 0 and is refused next; the update and the declaration below
    // both hang on this ID.
    const int idItem = g.item.value(QStringLiteral("ID_FATGE2")).toInt();
    if (idItem < 1)
        recusaLinha(QStringLiteral("o item gravado não foi encontrado."));

    // The row's tax bases are the customs' (they hold what the goods' value does not): the item,
    // whose own computation took them from the goods' value as it was stored, gets them back as
    // the row brings them, the ICMS and the IPI at the row's rates (PIS and COFINS follow their
    // bases in the database); the note's sums follow the item.
    const auto valorDa = [&item](const char *base, const char *taxa) {
        const Decimal b = Decimal::fromVariant(item.value(QLatin1String(base))).value_or(Decimal());
        const Decimal t = Decimal::fromVariant(item.value(QLatin1String(taxa))).value_or(Decimal());
        // The rate is a percentage: a base of 1000.00 at 18 gives 18000 with six decimals, then
        // 180.00 after the division. A missing base or rate counts as zero.
        return QVariant::fromValue(b.multiplied(t, 6).divided(Decimal::fromUnits(100, 0), 2));
    };

    // The row's bases, its declaration and the addition in one statement, prepared once for the
    // sheet.
    static const QString kDeclaracao = QStringLiteral(
        "execute block (P$0 type of column DI.ID_CMPNF2 = ?, P$1 type of column DI.NUMDI = ?,"
        " P$2 type of column DI.DATADI = ?, P$3 type of column DI.LOCALDESEMB = ?, P$4 type of column DI.UFDESEMB = ?,"
        " P$5 type of column DI.DATADESEMB = ?, P$6 type of column DI.CODEXPORT = ?,"
        " P$7 type of column DIDET.NADICAO = ?, P$8 type of column DIDET.NSEQADIC = ?,"
        " P$9 type of column FatGe2.BASICM = ?, P$10 type of column FatGe2.TOTICM = ?,"
        " P$11 type of column FatGe2.BASIPI = ?, P$12 type of column FatGe2.TOTIPI = ?,"
        " P$13 type of column FatGe2.BASPIS = ?, P$14 type of column FatGe2.BASCOF = ?) as\n"
        "declare D$0 type of column DI.ID_DI;\n"
        "begin\n"
        "update FatGe2 set BASICM = :P$9, TOTICM = :P$10, BASIPI = :P$11, TOTIPI = :P$12, BASPIS = :P$13,"
        " BASCOF = :P$14 where ID_FATGE2 = :P$0;\n"
        "insert into DI (ID_CMPNF2, NUMDI, DATADI, LOCALDESEMB, UFDESEMB, DATADESEMB, CODEXPORT, TAB_ORIGEM)"
        " values (:P$0, :P$1, :P$2, :P$3, :P$4, :P$5, :P$6, 'FAT') returning ID_DI into :D$0;\n"
        "insert into DIDET (ID_DI, NADICAO, NSEQADIC, CODFAB, VDESCDI, QTDE) values (:D$0, :P$7, :P$8, :P$6, 0, null);\n"
        "end");
    // The same query object serves row after row, so every parameter has to be bound again before
    // it runs.
    QSqlQuery &q = m_sql.prepared(kDeclaracao);
    // Binding is by position: the fifteen values must stay in the order P$0 to P$14 of the block.
    // The exporter is bound once and used twice, as CODEXPORT and as CODFAB. The bases come from
    // `item`, not from the g.item that grava returned.
    const QVariant valores[] = {idItem,
                                numDi,
                                dataDi,
                                local,
                                uf,
                                dataDesemb,
                                exportador,
                                nAdicao,
                                seqAdicao,
                                item.value(QStringLiteral("BASICM")),
                                valorDa("BASICM", "ICMGE2"),
                                item.value(QStringLiteral("BASIPI")),
                                valorDa("BASIPI", "IPIGE2"),
                                item.value(QStringLiteral("BASPIS")),
                                item.value(QStringLiteral("BASCOF"))};
    for (int i = 0; i < int(std::size(valores)); ++i)
        q.bindValue(i, valores[i]);
    Database::countStatement(kDeclaracao);
    if (!q.exec())
        throw DbError(q.lastError(), kDeclaracao);
}

ImportacaoPlanilhaItens::Resultado ImportacaoPlanilhaItens::importa(const Planilha &planilha)
{
    Resultado r;
    // Row 1 is skipped as the heading. The counter lives outside the try so that the catch can
    // still name the row.
    int linha = 2;
    m_itens.releCabecalho();
    // Inside the import's one transaction each product, its company row and stock row and each
    // rule are read once, however many rows name them (the typed item reads them each time).
    const std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte = m_itens.fonte();
    m_itens.defineFonte(std::make_shared<RegrasFiscaisLembradas>(fonte));
    // The rows are written one after another and the header is read again once, at the end: a
    // row's write reads neither its row nor the header back (the database numbers the items).
    m_itens.defineGravacaoEmLote(true);
    // Restores the original rule source and the normal writing mode when importa is left, by
    // return or by exception; otherwise later typed items would go on with remembered rules. It is
    // built before the transaction and so is undone after it.
    struct DevolveFonte
    {
        ItensOutraNota &itens;
        std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte;
        ~DevolveFonte()
        {
            itens.defineFonte(fonte);
            itens.defineGravacaoEmLote(false);
        }
    } devolve{m_itens, fonte};
    // Taken once from the fresh header, because the header is not re-read between rows. With 5
    // items stored, the first row is passed 5, the second 6.
    const int armazenados = m_itens.cabecalho().qtiGer;
    {
        // Declared outside the try so that the catch can still roll it back.
        TransactionScope t;
        try {
            {
                // Every row runs the same statements: each is prepared once for the whole sheet,
                // and each class, group and subgroup the rows name is checked once.
                Database::StatementCache preparados;
                // Both caches belong to this inner block, so they are gone before the commit, and
                // also before the rollback when a row throws.
                CodigosItem::Lembrados codigos;
                // A blank column 1 ends the import even if filled rows follow. If row 2 is already
                // blank, nothing is imported and the result is still ok with a count of 0.
                for (; !planilha.texto(linha, 1).trimmed().isEmpty(); ++linha) {
                    importaLinha(planilha, linha, armazenados + r.importados);
                    // Counted after importaLinha returns, as is the step to the next row, so a row
                    // that throws leaves `linha` on itself.
                    ++r.importados;
                }
            }
            t.commit();
        } catch (const std::exception &e) {
            t.rollback();
            r.importados = 0;
            QString m = QString::fromStdString(e.what()).trimmed();
            // The message is inserted last, so a percent sign and digit inside it are not taken
            // for a place marker.
            r.erro = QStringLiteral("Linha %1 da planilha: %2\nNenhuma linha foi importada.").arg(linha).arg(m);
        }
    }
    // Needed after success and after a rollback alike, since the header in memory was left
    // untouched while the rows were written.
    m_itens.releCabecalho();
    return r;
}

} // namespace outras
