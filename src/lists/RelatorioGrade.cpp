/*
 * Turns a declared report and one search into SQL, and the rows that come back into grid totals,
 * exported files and printed pages. Most paths that read data pass through condicao, which builds
 * one " and ..." text with its bound values, so the rows, the groups, the totals and the column
 * pick lists are all narrowed by the same filters. A report with a work table needs
 * preencheTrabalho to run before reading and limpaTrabalho afterwards; condicao then selects only
 * by the work key and the grid's column filters. Exports and prints start from the view and its
 * model instead of building a new statement, and they rely on the order set by ordenacao, which
 * puts the group's field first.
 */
#include "lists/RelatorioGrade.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include "lists/FiltroEmpresa.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/report/GridReport.h"
#include "platform/widgets/QueryModel.h"
#include "services/ContextoLogin.h"

// ---------------------------------------------------------------- the declaration

const ColunaDeclarada *RelatorioDeclarado::coluna(const QString &campo) const
{
    // Field names match without regard to case. The pointer refers to an element inside
    // lista.colunas, so it holds only while the declaration lives and that list is not changed.
    for (const ColunaDeclarada &c : lista.colunas)
        if (c.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString RelatorioDeclarado::expressao(const QString &campo) const
{
    // Anchored at the end, so just the final alias goes: "cast(n.Dat as date) as DIA" becomes
    // "cast(n.Dat as date)". An inner "as date)" stays because the closing parenthesis is no word
    // character.
    static const QRegularExpression como(QStringLiteral("\\s+as\\s+\\w+\\s*$"), QRegularExpression::CaseInsensitiveOption);
    if (const ColunaDeclarada *c = coluna(campo))
        return QString(c->expressao).remove(como);
    // A field the statement selects beside the grid's columns.
    for (const QString &e : lista.outras)
        if (CampoDaExpressao(e).compare(campo, Qt::CaseInsensitive) == 0)
            return QString(e).remove(como);
    // Callers take the empty text as "unknown field": a column filter is skipped, and
    // valoresDaColuna and grupos return an empty list without running a statement.
    return {};
}

QString RelatorioDeclarado::tituloDe(const QString &campo) const
{
    if (const ColunaDeclarada *c = coluna(campo))
        return c->titulo;
    // The lookup upper-cases the field, so the keys of titulosSomas must be declared in upper case
    // to be found. An unknown field comes back as it was given.
    return titulosSomas.value(campo.toUpper(), campo);
}

QString RelatorioDeclarado::formatoDe(const QString &campo) const
{
    const ColunaDeclarada *c = coluna(campo);
    // A sum that is no grid column, or whose column declares no format, is shown with two
    // decimals.
    return c && !c->formato.isEmpty() ? c->formato : QStringLiteral("###,###,##0.00");
}

QString RelatorioDeclarado::unidadesNoTitulo() const
{
    return unidades.isEmpty() ? unidades : unidades.left(1).toUpper() + unidades.mid(1);
}

namespace {

QString rgValorDeGrupo(const QVariant &bruto)
{
    // A date with a time keeps just its day: 05/03/2026 14:30 gives "05/03/2026". Text loses the
    // blanks around it.
    const QVariant v = Database::cleaned(bruto);
    if (v.userType() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

Decimal rgDecimal(const QVariant &v)
{
    // SQL answers null for a sum over no rows, and that becomes a default Decimal, as does a value
    // that cannot be converted. Callers can therefore add and format the result without testing
    // it.
    if (v.isNull())
        return Decimal();
    if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float)
        return Decimal::fromDouble(v.toDouble(), 4);
    return Decimal::fromVariant(v).value_or(Decimal());
}

/// "Select <exprs>" + count and sums + origin + condition, with its values as a map.
QSqlQuery rgAgrega(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto,
                   const QString &grupo)
{
    // condicao hands its values over as a list of pairs; Database::exec takes them as a map, so a
    // name that appeared twice would keep just its last value.
    QList<QPair<QString, QVariant>> parametros;
    const QString cond = RelatorioGrade::condicao(r, f, contexto, parametros);
    QVariantMap p;
    for (const auto &[nome, valor] : parametros)
        p.insert(nome, valor);
    // The company condition may mention :R_SEQIMP, which condicao does not put among its
    // parameters. It is bound here, and just when the text really contains it.
    if (cond.contains(QLatin1String(":R_SEQIMP")))
        p.insert(QStringLiteral("R_SEQIMP"), contexto.seqImp);
    QStringList lista;
    if (!grupo.isEmpty())
        lista << grupo;
    // The order of the columns is a contract with rgGrupoDaLinha: group if there is one, count,
    // then the sums in the order of r.somas. With a group and two sums the group is column 0, the
    // count 1 and the sums 2 and 3; without a group the count is column 0.
    lista << QStringLiteral("count(*)");
    for (const QString &s : r.somas)
        lista << QStringLiteral("sum(%1)").arg(r.expressao(s));
    // The condition begins with " and", so the declared origin must already end inside a WHERE
    // clause.
    QString sql = QStringLiteral("Select ") + lista.join(QStringLiteral(", ")) + r.lista.origem + cond;
    // Grouping and sorting go by position, so the group's expression has to stay the first one
    // selected.
    if (!grupo.isEmpty())
        sql += QStringLiteral(" Group by 1 Order by 1");
    return Database::exec(sql, p);
}

GrupoRelatorio rgGrupoDaLinha(const RelatorioDeclarado &r, const QSqlQuery &q, int primeira)
{
    // `primeira` is the column of the count, and the sums follow it directly: 1 when the group's
    // value comes first, 0 for the totals.
    GrupoRelatorio g;
    g.linhas = q.value(primeira).toLongLong();
    for (int i = 0; i < r.somas.size(); ++i)
        g.somas << rgDecimal(q.value(primeira + 1 + i));
    return g;
}

/// The label of a filter as the header prints it: "No. da Nota Fiscal :" gives "No. da Nota Fiscal".
QString rgRotulo(const QString &rotulo)
{
    QString t = rotulo.trimmed();
    // Repeats until no colon is left, trimming each time, so "Cliente : :" also ends as "Cliente".
    while (t.endsWith(u':'))
        t = t.chopped(1).trimmed();
    return t;
}

QString rgTextoDoFiltro(const FiltroRelatorio &f, const FiltroDeclarado &d)
{
    // The text the option box showed wins over its value, even when that text is empty; the value
    // is printed just when no text was recorded for the filter.
    if (d.caixa == CaixaFiltro::Opcao)
        return f.textos.contains(d.nome) ? f.textos.value(d.nome) : f.opcoes.value(d.nome).toString();
    const QVariant v = f.valores.value(d.nome);
    if (v.userType() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const QString t = v.toString().trimmed();
    if (d.caixa == CaixaFiltro::DataDigitada) {
        // A mask without a digit is no date.
        for (QChar c : t)
            if (c.isDigit())
                return t;
        return {};
    }
    return t;
}

/// A column filter's value as the grid shows it: a date dd/mm/yyyy, a number in the column's format.
QString rgTextoDoValor(const RelatorioDeclarado &r, const QString &campo, const QVariant &valor)
{
    if (valor.isNull())
        return QStringLiteral("(vazio)");
    const ColunaDeclarada *c = r.coluna(campo);
    const int tipo = valor.userType();
    if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime)
        return rgValorDeGrupo(valor);
    // A format with a slash is a date pattern and would not suit a number, so such a column falls
    // through to the plain text. Text values never take the numeric format either.
    if (c && !c->formato.isEmpty() && !c->formato.contains(u'/') &&
        (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong ||
         tipo == Decimal::metaTypeId()))
        return formatNumber(rgDecimal(valor), c->formato);
    return valor.toString().trimmed();
}

/// The grid's column filters as conditions, their values bound as :G_1, :G_2... ; `fora` left out.
QString rgCondicaoDasColunas(const RelatorioDeclarado &r, const FiltroRelatorio &f, const QString &fora,
                             QList<QPair<QString, QVariant>> &parametros)
{
    QString cond;
    int n = 0;
    for (const auto &[campo, valor] : f.colunas) {
        const QString expr = r.expressao(campo);
        if (expr.isEmpty() || campo.compare(fora, Qt::CaseInsensitive) == 0)
            continue;
        // In SQL a comparison with null is never true, so a blank cell needs "is null" and binds
        // nothing.
        if (valor.isNull()) {
            cond += QStringLiteral(" and %1 is null").arg(expr);
            continue;
        }
        // The counter advances for bound values alone: the filters A = 1, B blank, C = 5 give
        // :G_1, "is null" and :G_2. The pairs are appended, so what the caller already holds in
        // `parametros` is kept.
        const QString nome = QStringLiteral("G_%1").arg(++n);
        cond += QStringLiteral(" and %1 = :%2").arg(expr, nome);
        // An exact decimal goes as its text; the engine reads it in the column's type.
        parametros << qMakePair(nome, valor.userType() == Decimal::metaTypeId()
                                          ? QVariant(rgDecimal(valor).toString())
                                          : valor);
    }
    return cond;
}

} // namespace

namespace RelatorioGrade {

QString condicao(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto,
                 QList<QPair<QString, QVariant>> &parametros)
{
    QString cond;
    // Both branches replace whatever `parametros` held; later conditions append to it. A
    // work-table report ignores the box filters here because preencheTrabalho already applied them
    // while inserting, and their columns belong to the sources, not to the work table.
    if (r.trabalho.ativa()) {
        // The filters narrowed the sources; the work table holds the search's rows by its key.
        parametros = {{QStringLiteral("R_CHVTRB"), f.chaveTrabalho}};
        cond = QStringLiteral(" and %1 = :R_CHVTRB").arg(r.trabalho.colunaChave);
    } else {
        FiltroLista fl = r.lista.filtroLista();
        // Option filters come from the form's own choices instead of the boxes, and a blank one
        // adds no condition. They must be defined before fl is asked for its parameters and its
        // condition.
        for (auto it = f.opcoes.constBegin(); it != f.opcoes.constEnd(); ++it)
            if (!it.value().toString().trimmed().isEmpty())
                fl.define(it.key(), it.value());
        r.lista.define(fl, f.valores);
        parametros = fl.parametros();
        cond = (r.colunaEmpresa.isEmpty() ? QString() : CondicaoEmpresa(contexto, r.colunaEmpresa)) + fl.condicao();
        // These values go in after fl's parameters were assigned to the list; appended earlier,
        // they would be lost in that assignment.
        if (contexto.modoRestrito() && !r.condicaoModoRestrito.isEmpty()) {
            cond += r.condicaoModoRestrito;
            for (auto it = r.valoresModoRestrito.constBegin(); it != r.valoresModoRestrito.constEnd(); ++it)
                parametros << qMakePair(it.key(), it.value());
        }
    }
    // The grid's column filters apply in both branches, since their expressions come from the
    // list's own statement, whichever table it reads.
    return cond + rgCondicaoDasColunas(r, f, {}, parametros);
}

void preencheTrabalho(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto)
{
    // Rows left under the same key would be read and summed along with the new ones, so they go
    // first.
    limpaTrabalho(r, f);
    for (const FonteTrabalho &fonte : r.trabalho.fontes) {
        // The report's filters with this source's columns; those it does not take left out.
        ListaDeclarada lista = r.lista;
        // Rebuilds the filter list for this source. With colunas {"CODCLI": "p.CodCli", "CODVEN":
        // ""}, CODCLI compares p.CodCli, CODVEN is dropped, and a filter that is absent from the
        // map keeps the column the report declared.
        lista.filtros.clear();
        for (FiltroDeclarado d : r.lista.filtros) {
            const auto it = fonte.colunas.constFind(d.nome);
            if (it != fonte.colunas.constEnd()) {
                if (it->isEmpty())
                    continue;
                d.coluna = *it;
            }
            lista.filtros << d;
        }
        FiltroLista fl = lista.filtroLista();
        // An option is defined just when its filter survived the selection above; one this source
        // does not take must not reach fl.
        for (auto it = f.opcoes.constBegin(); it != f.opcoes.constEnd(); ++it)
            if (lista.filtro(it.key()) && !it.value().toString().trimmed().isEmpty())
                fl.define(it.key(), it.value());
        lista.define(fl, f.valores);
        QVariantMap p;
        for (const auto &[nome, valor] : fl.parametros())
            p.insert(nome, valor);
        p.insert(QStringLiteral("R_CHVTRB"), f.chaveTrabalho);
        // The form's further values are bound just where the INSERT mentions their name, as one
        // source may use a value that another does not have.
        for (auto it = f.parametrosTrabalho.constBegin(); it != f.parametrosTrabalho.constEnd(); ++it)
            if (fonte.insercao.contains(u':' + it.key()))
                p.insert(it.key(), it.value());
        QString cond = fonte.colunaEmpresa.isEmpty() ? QString() : CondicaoEmpresa(contexto, fonte.colunaEmpresa);
        // Tested before the filters' text is added, because this parameter belongs to the company
        // condition.
        if (cond.contains(QLatin1String(":R_SEQIMP")))
            p.insert(QStringLiteral("R_SEQIMP"), contexto.seqImp);
        cond += fl.condicao();
        if (contexto.modoRestrito() && !fonte.condicaoModoRestrito.isEmpty()) {
            cond += fonte.condicaoModoRestrito;
            for (auto it = r.valoresModoRestrito.constBegin(); it != r.valoresModoRestrito.constEnd(); ++it)
                p.insert(it.key(), it.value());
        }
        // The order is fixed: the INSERT ends in its WHERE, the conditions extend it, and `fim`
        // closes it with what must follow them, such as a Group by.
        Database::exec(fonte.insercao + cond + fonte.fim, p);
    }
}

void limpaTrabalho(const RelatorioDeclarado &r, const FiltroRelatorio &f)
{
    // Does nothing for a report without a work table, so it can be called for any declaration.
    if (!r.trabalho.ativa())
        return;
    // The key's column as the table names it (the list's statement may qualify it).
    const QString coluna = r.trabalho.colunaChave.section(u'.', -1);
    Database::exec(QStringLiteral("Delete From %1 Where %2 = :Chave").arg(r.trabalho.tabela, coluna),
                   {{QStringLiteral("Chave"), f.chaveTrabalho}});
}

QVariantList valoresDaColuna(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto,
                             const QString &campo, int limite)
{
    QVariantList out;
    const QString expr = r.expressao(campo);
    if (expr.isEmpty())
        return out;
    // The column's own filter is taken out of a copy, so its list still offers the other values.
    // With Região = SUL and Status = Aberto, the values of Região are those of the Aberto rows in
    // every region, while the other filters still narrow them.
    FiltroRelatorio semEla = f;
    semEla.colunas.removeIf([&](const QPair<QString, QVariant> &c) { return c.first.compare(campo, Qt::CaseInsensitive) == 0; });
    QList<QPair<QString, QVariant>> parametros;
    const QString cond = condicao(r, semEla, contexto, parametros);
    QVariantMap p;
    for (const auto &[nome, valor] : parametros)
        p.insert(nome, valor);
    if (cond.contains(QLatin1String(":R_SEQIMP")))
        p.insert(QStringLiteral("R_SEQIMP"), contexto.seqImp);
    // The limit cuts after the sort, so a long list keeps its lowest values. A limit of zero or
    // less is raised to one.
    QSqlQuery q = Database::exec(QStringLiteral("Select First %1 Distinct %2").arg(qMax(1, limite)).arg(expr) +
                                     r.lista.origem + cond + QStringLiteral(" Order by 1"),
                                 p);
    while (q.next()) {
        const QVariant v = Database::cleaned(q.value(0));
        out << (v.userType() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
    }
    return out;
}

QString textoFiltrosDaGrade(const RelatorioDeclarado &r, const FiltroRelatorio &f)
{
    QStringList partes;
    for (const auto &[campo, valor] : f.colunas)
        partes << QStringLiteral("%1 = %2").arg(r.tituloDe(campo), rgTextoDoValor(r, campo, valor));
    return partes.join(QStringLiteral("; "));
}

QString ordenacao(const RelatorioDeclarado &r, const FiltroRelatorio &f)
{
    // The group's field must lead because the grouped export starts a new group wherever the value
    // changes from one row to the next. Group REGIAO with VALOR descending gives "REGIAO;VALOR
    // DESC". A sort equal to the group's field is not repeated, so `decrescente` then has no
    // effect and the groups run ascending.
    QStringList campos;
    if (!f.grupo.isEmpty())
        campos << f.grupo;
    const QString ordem = f.ordem.isEmpty() ? r.ordem : f.ordem;
    if (!ordem.isEmpty() && ordem != f.grupo)
        campos << (f.decrescente ? ordem + QStringLiteral(" DESC") : ordem);
    return campos.join(u';');
}

void seleciona(Query &q, const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto)
{
    QList<QPair<QString, QVariant>> parametros;
    // Built before q is touched: if a value does not read and condicao throws, the query stays
    // open on the previous search.
    const QString cond = condicao(r, f, contexto, parametros);
    q.close();
    q.setKeyFields(r.lista.camposChave());
    q.setSortFields(ordenacao(r, f));
    AbreComEmpresa(q, r.lista.selecao() + cond, parametros, contexto);
}

QList<GrupoRelatorio> grupos(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto)
{
    QList<GrupoRelatorio> out;
    const QString expr = r.expressao(f.grupo);
    if (expr.isEmpty())
        return out;
    QSqlQuery q = rgAgrega(r, f, contexto, expr);
    while (q.next()) {
        // Column 0 holds the group's value, so the count starts at column 1.
        GrupoRelatorio g = rgGrupoDaLinha(r, q, 1);
        g.valor = rgValorDeGrupo(q.value(0));
        out << g;
    }
    return out;
}

GrupoRelatorio totais(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto)
{
    QSqlQuery q = rgAgrega(r, f, contexto, {});
    // Without a Group by the statement answers one row even when nothing matches, with a count of
    // 0 and null sums that rgDecimal turns into default values.
    return q.next() ? rgGrupoDaLinha(r, q, 0) : GrupoRelatorio();
}

QString textoTotais(const RelatorioDeclarado &r, const GrupoRelatorio &g)
{
    QStringList partes{QStringLiteral("%1: %2").arg(r.unidadesNoTitulo()).arg(g.linhas)};
    // Bounded by both lists, because a default GrupoRelatorio carries no sums; just the count is
    // then shown.
    for (int i = 0; i < r.somas.size() && i < g.somas.size(); ++i)
        partes << QStringLiteral("%1: %2").arg(r.tituloDe(r.somas.at(i)), formatNumber(g.somas.at(i), r.formatoDe(r.somas.at(i))));
    return partes.join(QStringLiteral("   "));
}

QStringList linhasDoCabecalho(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto)
{
    QStringList l{contexto.apeEmp, contexto.nomEmp, contexto.endEmp, contexto.cidUfCepEmp, QStringLiteral(" ")};
    const QVector<FiltroDeclarado> &fs = r.lista.filtros;
    for (int i = 0; i < fs.size(); ++i) {
        const FiltroDeclarado &d = fs.at(i);
        // The upper end of a range is printed on the line of the filter before it, so it gets none
        // of its own.
        if (d.posicao == PosicaoFiltro::Ate)
            continue;
        const QString texto = rgTextoDoFiltro(f, d);
        const QString rotulo = rgRotulo(r.rotulosNoCabecalho.contains(d.nome) ? r.rotulosNoCabecalho.value(d.nome) : d.rotulo);
        // A pair is recognised by position: the upper end must be declared right after its lower
        // end. Captioned "Emitidas", the dates 01/03/2026 and 31/03/2026 give "Emitidas :
        // 01/03/2026 a 31/03/2026".
        if (i + 1 < fs.size() && fs.at(i + 1).posicao == PosicaoFiltro::Ate) {
            l << QStringLiteral("%1 : %2 a %3").arg(rotulo, texto, rgTextoDoFiltro(f, fs.at(i + 1)));
            continue;
        }
        // A code with the name its form shows beside it (a lookup box, or a box the form names).
        if (d.caixa == CaixaFiltro::Codigo || f.nomes.contains(d.nome))
            l << QStringLiteral("%1 : %2 - %3").arg(rotulo, texto, f.nomes.value(d.nome));
        else
            l << QStringLiteral("%1 : %2").arg(rotulo, texto);
    }
    if (!f.colunas.isEmpty())
        l << QStringLiteral("Filtros da grade : %1").arg(textoFiltrosDaGrade(r, f));
    l << QStringLiteral(" ");
    return l;
}

/// The grouped rows: each cell shows the grid's text and answers, as its edit value, the
/// column's value with its type (number, date), so a workbook gets numbers and dates, not text.
class ModeloAgrupado : public QStandardItemModel
{
public:
    // A role of its own, because QStandardItem keeps the display and the edit value in one place:
    // storing the number as EditRole would replace the formatted text.
    static constexpr int ValorRole = Qt::UserRole + 1;
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::EditRole) {
            const QVariant v = QStandardItemModel::data(index, ValorRole);
            if (v.isValid())
                return v;
        }
        return QStandardItemModel::data(index, role);
    }
};

// Copies the view's rows into a new model in one pass, opening a group when its text changes and
// adding the sums up on the way. It counts on rows already sorted by the group; unsorted, the same
// value would open several groups. Group lines and sums need the view's model to be a QueryModel;
// with another model just the plain rows come out.
QStandardItemModel *modeloAgrupado(const RelatorioDeclarado &r, const QTableView &view, const QString &grupo,
                                   QObject *dono)
{
    const QAbstractItemModel *m = view.model();
    const QList<int> colunas = GridExport::visibleColumns(view);
    auto *out = new ModeloAgrupado(0, int(colunas.size()), dono);
    for (int i = 0; i < colunas.size(); ++i)
        out->setHeaderData(i, Qt::Horizontal, m->headerData(colunas.at(i), Qt::Horizontal));
    auto *qm = qobject_cast<const QueryModel *>(m);
    int colunaGrupo = -1;
    if (qm && !grupo.isEmpty())
        colunaGrupo = qm->columnOf(grupo);
    // Where each sum goes: its position among the exported columns (-1: a hidden column).
    const bool comSomas = r.somasNaSaida && !r.somas.isEmpty() && qm;
    // Both lists run parallel to r.somas. With the visible columns 0, 2 and 5, a sum in column 5
    // has position 2. A summed column that is hidden has position -1 but a valid field index, so
    // it is added up without being printed.
    QVector<int> posicaoSoma;
    QVector<int> indiceSoma;
    if (comSomas)
        for (const QString &s : r.somas) {
            const int c = qm->columnOf(s);
            posicaoSoma << int(colunas.indexOf(c));
            const Field *f = c >= 0 ? qm->fieldAt(c) : nullptr;
            indiceSoma << (f ? f->index() : -1);
        }
    // Every row, not only the pages read so far.
    auto *mm = const_cast<QAbstractItemModel *>(m);
    while (mm->canFetchMore(QModelIndex()))
        mm->fetchMore(QModelIndex());
    // Read after the fetching loop, since the count grows with each page.
    const int linhas = m->rowCount();

    QVector<Decimal> doGrupo(r.somas.size()), geral(r.somas.size());
    // Builds a full-width row with the label in the first cell. Each sum is stored twice: as
    // formatted text for display and as a Decimal under ValorRole for the workbook. appendRow
    // hands the items over to the model.
    auto linhaDeSomas = [&](const QString &rotulo, const QVector<Decimal> &somas) {
        QList<QStandardItem *> l;
        for (int i = 0; i < colunas.size(); ++i)
            l << new QStandardItem;
        if (!colunas.isEmpty())
            l[0]->setText(rotulo);
        for (int k = 0; k < posicaoSoma.size(); ++k) {
            const int pos = posicaoSoma.at(k);
            if (pos < 0)
                continue;
            l[pos]->setText(formatNumber(somas.at(k), r.formatoDe(r.somas.at(k))));
            l[pos]->setData(QVariant::fromValue(somas.at(k)), ModeloAgrupado::ValorRole);
            l[pos]->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        }
        out->appendRow(l);
    };

    QString atual;
    bool primeiro = true;
    for (int row = 0; row < linhas; ++row) {
        if (colunaGrupo >= 0) {
            const QString valor = m->index(row, colunaGrupo).data().toString();
            // `primeiro` tells "no group yet" from a first group whose text is empty, which would
            // otherwise equal the empty `atual` and get no header. On a change the finished
            // group's total is written before its sums are cleared.
            if (primeiro || valor != atual) {
                if (!primeiro && comSomas)
                    linhaDeSomas(QStringLiteral("Total de %1").arg(atual.isEmpty() ? QStringLiteral("(vazio)") : atual),
                                 doGrupo);
                doGrupo.fill(Decimal());
                int n = 0;
                // The header stands above its rows, so they are counted ahead. For SUL, SUL,
                // NORTE, row 0 counts 2, and row 2 first writes "Total de SUL" and then a header
                // counting 1, with the singular unit.
                for (int k = row; k < linhas && m->index(k, colunaGrupo).data().toString() == valor; ++k)
                    ++n;
                QList<QStandardItem *> cab;
                cab << new QStandardItem(QStringLiteral("%1: %2 (%3 %4)")
                                             .arg(r.tituloDe(grupo), valor.isEmpty() ? QStringLiteral("(vazio)") : valor)
                                             .arg(n)
                                             .arg(n == 1 ? r.unidade : r.unidades));
                for (int i = 1; i < colunas.size(); ++i)
                    cab << new QStandardItem;
                out->appendRow(cab);
                atual = valor;
                primeiro = false;
            }
        }
        QList<QStandardItem *> linha;
        for (int c : colunas) {
            auto *item = new QStandardItem(m->index(row, c).data().toString());
            item->setData(m->index(row, c).data(Qt::TextAlignmentRole), Qt::TextAlignmentRole);
            const Field *f = qm ? qm->fieldAt(c) : nullptr;
            // The typed value comes from the query when the column maps to one of its fields;
            // otherwise the model's edit value serves.
            const QVariant valor = f && f->index() >= 0 && qm->query() ? qm->query()->valueAt(row, f->index())
                                                                        : m->index(row, c).data(Qt::EditRole);
            // A blank cell stays blank (an invalid value falls back to the text).
            item->setData(valor.isNull() ? QVariant(QString()) : valor, ModeloAgrupado::ValorRole);
            linha << item;
        }
        out->appendRow(linha);
        // Adds the query's values instead of the formatted texts, so display rounding does not
        // enter the totals. comSomas already implies that qm is not null.
        if (comSomas)
            for (int k = 0; k < indiceSoma.size(); ++k) {
                if (indiceSoma.at(k) < 0)
                    continue;
                const Decimal v = rgDecimal(qm->query()->valueAt(row, indiceSoma.at(k)));
                doGrupo[k] += v;
                geral[k] += v;
            }
    }
    // The last group has no later change to close it, so its total is written here. `primeiro` is
    // still true when there are no rows or no group column, and then just "Total Geral" is
    // written, with zeros if nothing was read.
    if (comSomas) {
        if (!primeiro)
            linhaDeSomas(QStringLiteral("Total de %1").arg(atual.isEmpty() ? QStringLiteral("(vazio)") : atual), doGrupo);
        linhaDeSomas(QStringLiteral("Total Geral"), geral);
    }
    return out;
}

bool exporta(const RelatorioDeclarado &r, GridExport::Format formato, const QTableView &view, const QString &grupo,
             const QString &arquivo, QString *erro)
{
    // With neither a group nor sums the view is written directly, once all its pages have been
    // fetched; otherwise the rows go through modeloAgrupado, which fetches them itself.
    const bool comSomas = r.somasNaSaida && !r.somas.isEmpty();
    if (grupo.isEmpty() && !comSomas) {
        auto *mm = const_cast<QAbstractItemModel *>(view.model());
        while (mm->canFetchMore(QModelIndex()))
            mm->fetchMore(QModelIndex());
        return GridExport::write(formato, view, arquivo, r.janela, erro);
    }
    // Owns the temporary model and deletes it on return, after the file has been written.
    QObject dono;
    QStandardItemModel *m = modeloAgrupado(r, view, grupo, &dono);
    return GridExport::write(formato, *m, arquivo, r.janela, {}, erro);
}

QString nomeProposto(const RelatorioDeclarado &r, GridExport::Format formato, const QDate &abertura)
{
    QString nome = r.nomeArquivo.isEmpty() ? r.janela : r.nomeArquivo;
    // An invalid opening date falls back to today. The upper case is applied before the extension
    // is added, so "FatR04" on 12/08/2024 gives "FATR0412082024.xml" for XML and
    // "FatR0412082024.xlsx" for a workbook.
    if (r.nomeComData) {
        nome += (abertura.isValid() ? abertura : QDate::currentDate()).toString(QStringLiteral("ddMMyyyy"));
        if (formato == GridExport::Format::Xml && !r.xmlComoEscrito)
            nome = nome.toUpper();
    }
    switch (formato) {
    case GridExport::Format::Html:
        return nome + QStringLiteral(".htm");
    case GridExport::Format::Xml:
        return nome + QStringLiteral(".xml");
    // Leaves the switch for the common return below, which adds ".xlsx".
    case GridExport::Format::Xlsx:
        break;
    }
    return nome + QStringLiteral(".xlsx");
}

Report relatorio(const RelatorioDeclarado &r, const QTableView &view, const QString &grupo, const QStringList &cabecalho,
                 const QString &empresa)
{
    Report rep = GridReport(view, r.tituloImpresso(), r.pagina, r.filtrosNoCabecalho ? cabecalho : QStringList());
    if (ReportBand *rodape = rep.band(BandKind::PageFooter); rodape && r.filtrosNoCabecalho && !empresa.isEmpty()) {
        const double w = r.pagina.sizeMm().width() - r.pagina.margins.left() - r.pagina.margins.right();
        ReportItem &e = rodape->add(ReportItem::Label, {0, 1, w / 2, 6}, empresa);
        e.fontSize = 8;
    }
    // Before any search the grid has no rows: the page with its header, nothing under it.
    if (rep.dataset && !rep.dataset->isActive())
        rep.dataset = nullptr;
    // Without rows there is nothing to group or sum, so the bands below are not added.
    if (!rep.dataset)
        return rep;
    // Where each column's value is printed: the detail band's items, by field.
    QHash<QString, QRectF> lugar;
    // Recording the printed rectangles lets each sum stand exactly under its column. The keys are
    // upper-cased here and in the lookup, so the case of a declared field does not matter.
    for (const ReportBand &b : rep.bands())
        if (b.kind == BandKind::Detail)
            for (const ReportItem &it : b.items)
                if (it.kind == ReportItem::FieldText)
                    lugar.insert(it.field.toUpper(), it.rect);
    const double largura = r.pagina.sizeMm().width() - r.pagina.margins.left() - r.pagina.margins.right();
    // `g` is the index of the group whose rows are summed, -1 for every row. A summed field that
    // is not printed in the detail band has no place and is left out.
    auto somas = [&](ReportBand &banda, int g, double y) {
        for (const QString &s : r.somas) {
            const auto it = lugar.constFind(s.toUpper());
            if (it == lugar.constEnd())
                continue;
            ReportItem &soma = banda.add(ReportItem::Sum, {it->x(), y, it->width(), 5}, s);
            soma.group = g;
            soma.fontSize = 8;
            soma.bold = true;
            soma.format = r.formatoDe(s);
            soma.align = Qt::AlignRight | Qt::AlignVCenter;
        }
    };
    // Just a field the grid declares as a column can group the print; any other leaves the rows
    // ungrouped.
    if (!grupo.isEmpty() && r.coluna(grupo)) {
        rep.dataset->fetchAll();
        // The footer's count and sums refer to group 0, which counts on this being the first entry
        // in rep.groups.
        rep.groups.push_back({grupo});
        ReportBand &cab = rep.addBand(BandKind::GroupHeader, 6, 0);
        ReportItem &t = cab.add(ReportItem::Label, {0, 0.5, 30, 5}, r.tituloDe(grupo) + QStringLiteral(":"));
        t.bold = true;
        t.fontSize = 8;
        ReportItem &v = cab.add(ReportItem::FieldText, {30, 0.5, largura / 2, 5}, grupo);
        v.bold = true;
        v.fontSize = 8;
        ReportBand &rod = rep.addBand(BandKind::GroupFooter, 6, 0);
        ReportItem &rt = rod.add(ReportItem::Label, {0, 0.5, 30, 5}, r.unidadesNoTitulo() + QStringLiteral(":"));
        rt.fontSize = 8;
        ReportItem &n = rod.add(ReportItem::Count, {30, 0.5, 30, 5});
        n.group = 0;
        n.fontSize = 8;
        if (r.somasNaSaida)
            somas(rod, 0, 0.5);
    }
    // The sums of every row beside the count of the rows at the end.
    if (ReportBand *fim = rep.band(BandKind::Summary); fim && r.somasNaSaida && !r.somas.isEmpty())
        somas(*fim, -1, 2);
    return rep;
}

} // namespace RelatorioGrade
