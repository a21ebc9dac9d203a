#include "returns/TfrmPerfilDevolucaoDados.h"

#include <QHeaderView>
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

namespace {
/// The entry note's number: an NF-e one from the other-type note that holds it, or from the
/// return when its entry-note chain numbered it there; a paper one from the return; none (0)
/// shows empty.
const char *const PD_ENTRADA =
    "(case when dev.FlgNfe = 'Sim' then coalesce(nullif(ger.NroNfs, 0), nullif(dev.NroNfs, 0))"
    " else nullif(dev.NroNfs, 0) end)";

/// The expression a column's field is selected as.
QString pdExpressao(const QString &campo)
{
    for (const ColunaDeclarada &c : PerfilDevolucao::lista().colunas)
        if (c.campo == campo) {
            static const QRegularExpression como(QStringLiteral("\\s+as\\s+\\w+\\s*$"), QRegularExpression::CaseInsensitiveOption);
            return QString(c.expressao).remove(como);
        }
    return {};
}

bool pdSoDigitos(const QString &t)
{
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return !t.isEmpty();
}
} // namespace

namespace PerfilDevolucao {

const ListaDeclarada &lista()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        FiltroDeclarado empresa = FiltroCodigoEmpresa(QStringLiteral("dev.CodEmp"));
        empresa.objeto = QStringLiteral("EdCodEmp");
        empresa.objetoBotao = QStringLiteral("SpeedButton1");
        FiltroDeclarado cliente = FiltroCodigoCliente(QStringLiteral("dev.CodCli"));
        cliente.objeto = QStringLiteral("EdCodCli");
        cliente.objetoNome = QStringLiteral("EdNomCli");
        cliente.objetoBotao = QStringLiteral("bPsqCli");
        d.filtros = {
            {"SITDEV", "Status da Devolução", C::Opcao, "dev.SitDev", F::Igual, F::Texto, {}},
            {"NUMNFS", "NFe de Venda", C::Texto, "dev.NumNfs", F::Igual, F::Inteiro, "edNumNfs"},
            {"NUMRES", "Pedido de Venda   :", C::Texto, "dev.NumRes", F::Igual, F::Inteiro, "edNumRes", P::AoLado},
            {"NRONFS", "NFe de Entrada", C::Texto, QString::fromLatin1(PD_ENTRADA), F::Igual, F::Inteiro, "edNroNfs"},
            {"NFSCLI", "NFe do Cliente", C::Texto, "dev.NfsCli", F::Igual, F::Inteiro, "edNfsCli", P::AoLado},
            empresa,
            cliente,
            {"CODCLP", "Classificação", C::Numero, "dv2.CodClp", F::Igual, F::Texto, "EdCodClp"},
            {"CODGRU", "Grupo", C::Numero, "dv2.CodGru", F::Igual, F::Texto, "EdCodGru"},
            {"CODSUB", "Sub-Grupo", C::Numero, "dv2.CodSub", F::Igual, F::Texto, "EdCodSub"},
            {"CODPRO", "Item", C::Texto, "dv2.CodPro", F::Igual, F::Texto, "EdCodPro"},
            {"DTEDEV1", "Realizadas no Período de", C::DataDigitada, "dev.DteDev", F::MaiorIgual, F::Data, "EdDteDev1"},
            {"DTEDEV2", "Realizadas no Período de", C::DataDigitada, "dev.DteDev", F::MenorIgual, F::Data, "EdDteDev2",
             P::Ate},
        };
        const QString qtd = QStringLiteral("###,###,##0.0000");
        d.colunas = {
            {"CODIGO", "Item", 14, "(dv2.CodGru || '.' || dv2.CodSub || '.' || dv2.CodPro) as Codigo", {}},
            {"DESCRICAO", "Descrição", 34, "dv2.DesDv2 as Descricao", {}},
            {"COD_CLIENTE", "Cliente", 9, "dev.CodCli as Cod_Cliente", {}},
            {"NUM_PEDIDO", "Ped. Venda", 12, "dev.NumRes as Num_Pedido", {}},
            {"NFE_VENDA", "NFe. Venda", 11, "dev.NumNfs as Nfe_Venda", {}},
            {"NFE_CLIENTE", "NFe. Cli.", 9, "dev.NfsCli as Nfe_Cliente", {}},
            {"NFE_ENTRADA", "NFe. Ent.", 9, QString::fromLatin1(PD_ENTRADA) + QStringLiteral(" as Nfe_Entrada"), {}},
            {"DATA_EMISSAO_DEVOLUCAO", "Dte. Dev.", 10, "dev.DteDev as Data_Emissao_Devolucao", "dd/MM/yyyy"},
            {"QTD_PEDIDO_VENDA", "Qtd. Vend.", 11, "dv2.QtpDv2 as Qtd_Pedido_Venda", qtd},
            {"QTD_DEVOLVIDA", "Qtd. Devol.", 11, "dv2.UltQtd as Qtd_Devolvida", qtd},
            {"SITDEV", "Status", 12, "dev.SitDev", {}},
        };
        d.chave = QStringList{"dv2.CodEmp", "dv2.DteRes", "dv2.NumRes", "dv2.SeqLib", "dv2.SeqFat", "dv2.SeqDev",
                              "dv2.SeqDv2"};
        d.origem = QStringLiteral("\nFrom FatDv2 dv2\n"
                                  "JOIN FatDev dev ON (dev.CodEmp = dv2.CodEmp and dev.DteRes = dv2.DteRes"
                                  " and dev.NumRes = dv2.NumRes and dev.SeqLib = dv2.SeqLib"
                                  " and dev.SeqFat = dv2.SeqFat and dev.SeqDev = dv2.SeqDev)\n"
                                  "LEFT JOIN FatGer ger ON (ger.CodEmp = dev.CodEmp and ger.NumGer = dev.NumGer)\n"
                                  "Where dv2.UltQtd > 0");
        d.colunasNome = 3;
        return d;
    }();
    return l;
}

QStringList situacoes()
{
    return {QStringLiteral("Todos"), QStringLiteral("Cancelado"), QStringLiteral("Concluido"),
            QStringLiteral("Devolvido"), QStringLiteral("Nao Concluido")};
}

QString completaCodigo(const QString &filtro, const QString &texto)
{
    const QString t = texto.trimmed();
    const int largura = filtro == QLatin1String("CODGRU")   ? 3
                        : filtro == QLatin1String("CODSUB") ? 4
                        : filtro == QLatin1String("CODPRO") ? 5
                                                            : 0;
    if (largura == 0 || !pdSoDigitos(t) || t.size() >= largura)
        return t;
    return QString(largura - t.size(), QLatin1Char('0')) + t;
}

QString condicao(const FiltroPerfil &f, const ContextoLogin &contexto, QList<QPair<QString, QVariant>> &parametros)
{
    FiltroLista fl = lista().filtroLista();
    if (!f.situacao.isEmpty() && f.situacao != QLatin1String("Todos"))
        fl.define(QStringLiteral("SITDEV"), f.situacao);
    ValoresFiltro valores = f.valores;
    for (const char *c : {"CODGRU", "CODSUB", "CODPRO"}) {
        const QString nome = QString::fromLatin1(c);
        if (valores.contains(nome))
            valores[nome] = completaCodigo(nome, valores.value(nome).toString());
    }
    lista().define(fl, valores);
    parametros = fl.parametros();
    return CondicaoEmpresa(contexto, QStringLiteral("dev.CodEmp")) + fl.condicao();
}

QString ordenacao(const FiltroPerfil &f)
{
    QStringList campos;
    if (!f.grupo.isEmpty())
        campos << f.grupo;
    const QString ordem = f.ordem.isEmpty() ? QStringLiteral("SITDEV") : f.ordem;
    if (ordem != f.grupo)
        campos << (f.decrescente ? ordem + QStringLiteral(" DESC") : ordem);
    return campos.join(u';');
}

void seleciona(Query &q, const FiltroPerfil &f, const ContextoLogin &contexto)
{
    QList<QPair<QString, QVariant>> parametros;
    const QString cond = condicao(f, contexto, parametros);
    q.close();
    q.setKeyFields(lista().camposChave());
    q.setSortFields(ordenacao(f));
    AbreComEmpresa(q, lista().selecao() + cond, parametros, contexto);
}

QList<GrupoPerfil> grupos(const FiltroPerfil &f, const ContextoLogin &contexto)
{
    QList<GrupoPerfil> out;
    const QString expr = pdExpressao(f.grupo);
    if (expr.isEmpty())
        return out;
    QList<QPair<QString, QVariant>> parametros;
    const QString cond = condicao(f, contexto, parametros);
    QVariantMap p;
    for (const auto &[nome, valor] : parametros)
        p.insert(nome, valor);
    if (cond.contains(QLatin1String(":R_SEQIMP")))
        p.insert(QStringLiteral("R_SEQIMP"), contexto.seqImp);
    // The column's expression comes from the declared list, never from typed text.
    QSqlQuery q = Database::exec(QStringLiteral("Select %1, count(*), sum(dv2.QtpDv2), sum(dv2.UltQtd)").arg(expr)
                                     + lista().origem + cond + QStringLiteral(" Group by 1 Order by 1"),
                                 p);
    while (q.next()) {
        GrupoPerfil g;
        const QVariant v = Database::cleaned(q.value(0));
        g.valor = v.userType() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString().trimmed();
        g.itens = q.value(1).toInt();
        g.vendido = Decimal::fromVariant(q.value(2)).value_or(Decimal());
        g.devolvido = Decimal::fromVariant(q.value(3)).value_or(Decimal());
        out << g;
    }
    return out;
}

QString tituloDe(const QString &campo)
{
    for (const ColunaDeclarada &c : lista().colunas)
        if (c.campo == campo)
            return c.titulo;
    return campo;
}

/// The grouped rows: each cell shows the grid's text and answers, as its edit value, the
/// column's value with its type (number, date), so a workbook gets numbers and dates, not text.
class ModeloAgrupado : public QStandardItemModel
{
public:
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

QStandardItemModel *modeloAgrupado(const QTableView &view, const QString &grupo, QObject *dono)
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
    // Every row, not only the pages read so far.
    auto *mm = const_cast<QAbstractItemModel *>(m);
    while (mm->canFetchMore(QModelIndex()))
        mm->fetchMore(QModelIndex());
    const int linhas = m->rowCount();
    QString atual;
    bool primeiro = true;
    for (int r = 0; r < linhas; ++r) {
        if (colunaGrupo >= 0) {
            const QString valor = m->index(r, colunaGrupo).data().toString();
            if (primeiro || valor != atual) {
                int n = 0;
                for (int k = r; k < linhas && m->index(k, colunaGrupo).data().toString() == valor; ++k)
                    ++n;
                QList<QStandardItem *> cab;
                cab << new QStandardItem(QStringLiteral("%1: %2 (%3 %4)")
                                             .arg(tituloDe(grupo), valor.isEmpty() ? QStringLiteral("(vazio)") : valor)
                                             .arg(n)
                                             .arg(n == 1 ? QStringLiteral("item") : QStringLiteral("itens")));
                for (int i = 1; i < colunas.size(); ++i)
                    cab << new QStandardItem;
                out->appendRow(cab);
                atual = valor;
                primeiro = false;
            }
        }
        QList<QStandardItem *> linha;
        for (int c : colunas) {
            auto *item = new QStandardItem(m->index(r, c).data().toString());
            item->setData(m->index(r, c).data(Qt::TextAlignmentRole), Qt::TextAlignmentRole);
            const Field *f = qm ? qm->fieldAt(c) : nullptr;
            const QVariant valor = f && f->index() >= 0 && qm->query() ? qm->query()->valueAt(r, f->index())
                                                                        : m->index(r, c).data(Qt::EditRole);
            // A blank cell stays blank (an invalid value falls back to the text).
            item->setData(valor.isNull() ? QVariant(QString()) : valor, ModeloAgrupado::ValorRole);
            linha << item;
        }
        out->appendRow(linha);
    }
    return out;
}

bool exporta(GridExport::Format formato, const QTableView &view, const QString &grupo, const QString &arquivo,
             QString *erro)
{
    const QString titulo = QStringLiteral("Perfil de Devolução");
    if (grupo.isEmpty()) {
        auto *mm = const_cast<QAbstractItemModel *>(view.model());
        while (mm->canFetchMore(QModelIndex()))
            mm->fetchMore(QModelIndex());
        return GridExport::write(formato, view, arquivo, titulo, erro);
    }
    QObject dono;
    QStandardItemModel *m = modeloAgrupado(view, grupo, &dono);
    return GridExport::write(formato, *m, arquivo, titulo, {}, erro);
}

QString nomeProposto(GridExport::Format formato)
{
    switch (formato) {
    case GridExport::Format::Html:
        return QStringLiteral("Perfil de Devolução.htm");
    case GridExport::Format::Xml:
        return QStringLiteral("Perfil de Devolução.xml");
    case GridExport::Format::Xlsx:
        break;
    }
    return QStringLiteral("Perfil de Devolução.xlsx");
}

Report relatorio(const QTableView &view, const QString &grupo)
{
    PageSetup pagina;
    pagina.size = QPageSize::A4;
    pagina.orientation = QPageLayout::Landscape;
    pagina.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    Report r = GridReport(view, QStringLiteral("Devoluções"), pagina);
    if (!grupo.isEmpty() && r.dataset) {
        r.dataset->fetchAll();
        r.groups.push_back({grupo});
        const double largura = pagina.sizeMm().width() - pagina.margins.left() - pagina.margins.right();
        ReportBand &cab = r.addBand(BandKind::GroupHeader, 6, 0);
        ReportItem &t = cab.add(ReportItem::Label, {0, 0.5, 30, 5}, tituloDe(grupo) + QStringLiteral(":"));
        t.bold = true;
        t.fontSize = 8;
        ReportItem &v = cab.add(ReportItem::FieldText, {30, 0.5, largura / 2, 5}, grupo);
        v.bold = true;
        v.fontSize = 8;
        ReportBand &rod = r.addBand(BandKind::GroupFooter, 6, 0);
        ReportItem &rt = rod.add(ReportItem::Label, {0, 0.5, 30, 5}, QStringLiteral("Itens:"));
        rt.fontSize = 8;
        ReportItem &n = rod.add(ReportItem::Count, {30, 0.5, 30, 5});
        n.group = 0;
        n.fontSize = 8;
    }
    return r;
}

} // namespace PerfilDevolucao
