#include "invoice/TfmEditaNFeNotas.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "invoice/TFrmEditNfe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"

namespace {
bool outraNota(const QString &origem) { return origem == QLatin1String("FG"); }
/// The columns of the note's date and of its number of the origin's table.
QString colunaData(const QString &origem) { return outraNota(origem) ? QStringLiteral("DTEGER") : QStringLiteral("DTEPED"); }
QString colunaNumero(const QString &origem)
{
    return outraNota(origem) ? QStringLiteral("NUMGER") : QStringLiteral("ID_LOJFAT");
}
}

const ListaDeclarada &TfmEditaNFeNotas::lista(const QString &origem)
{
    static const ListaDeclarada outras = [] {
        ListaDeclarada d;
        d.colunas = {{"NRONFS", "Nº da Nota", 10, "FatGer.NroNfs", {}},
                     {"DTEGER", "Data", 10, "FatGer.DteGer", "dd/MM/yyyy"},
                     {"NUMGER", "Nº Interno", 10, "FatGer.NumGer", {}},
                     {"NOMENT", "Nome/Razão Social", 50, "FatGer.NomEnt", {}}};
        d.chave = QStringList{"FatGer.CodEmp", "FatGer.DteGer", "FatGer.NumGer"};
        d.origem = QStringLiteral(" From FatGer Where FatGer.CodEmp = :CODEMP");
        return d;
    }();
    static const ListaDeclarada loja = [] {
        ListaDeclarada d;
        d.colunas = {{"NRONFS", "Nº da Nota", 10, "LojFat.NroNfs", {}},
                     {"DTEPED", "Data", 10, "LojFat.DtePed", "dd/MM/yyyy"},
                     {"ID_LOJFAT", "Id. Loja", 10, "LojFat.ID_LojFat", {}},
                     {"NOMCLI", "Nome/Razão Social", 50, "LojFat.NomCli", {}}};
        d.chave = QStringList{"LojFat.ID_LojFat"};
        d.origem = QStringLiteral(" From LojFat Where LojFat.CodEmp = :CODEMP");
        return d;
    }();
    return outraNota(origem) ? outras : loja;
}

QString TfmEditaNFeNotas::sqlLista(const QString &origem)
{
    return lista(origem).selecao()
        + (outraNota(origem) ? QStringLiteral(" Order by FatGer.DteGer desc, FatGer.NumGer desc")
                             : QStringLiteral(" Order by LojFat.ID_LojFat desc"));
}

TfmEditaNFeNotas::TfmEditaNFeNotas(const QString &origem, QWidget *parent)
    : TfmListaFiltrada(parent), m_origem(origem)
{
    const bool fg = outraNota(origem);
    setObjectName(fg ? QStringLiteral("fmEditaNFeFG") : QStringLiteral("fmEditaNFeLF"));
    setWindowTitle(fg ? QStringLiteral("Dados da NF-e - Outros Tipos de Notas Fiscais")
                      : QStringLiteral("Dados da NF-e - Notas de Loja"));

    quNotas = new Query(this, QStringLiteral("quNotas"));
    quNotas->setSql(sqlLista(origem));
    quNotas->setKeyFields(lista(origem).camposChave());
    dsNotas = new DataSource(this, quNotas, QStringLiteral("dsNotas"));

    auto *lay = new QVBoxLayout(this);
    grNotas = new DbGrid(this);
    grNotas->setObjectName(QStringLiteral("grNotas"));
    grNotas->setDataSource(dsNotas);
    grNotas->setReadOnlyRows();
    grNotas->setSelectionMode(QAbstractItemView::SingleSelection);
    colunasDeclaradas(lista(origem), grNotas, quNotas);
    defineLista(quNotas, grNotas, windowTitle());
    grNotas->setStretchColumn(3);
    grNotas->installEventFilter(this);
    lay->addWidget(grNotas);
    auto *botoes = new QHBoxLayout;
    bAlterar = new QPushButton(QStringLiteral("Alterar nota fiscal"), this);
    bAlterar->setObjectName(QStringLiteral("bAlterar"));
    bVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    bVisualizar->setObjectName(QStringLiteral("bVisualizar"));
    botoes->addStretch();
    botoes->addWidget(bVisualizar);
    botoes->addWidget(bAlterar);
    lay->addLayout(botoes);
    connectGuarded(bAlterar, &QPushButton::clicked, this, [this] { Edita(QStringLiteral("ALT")); });
    connectGuarded(bVisualizar, &QPushButton::clicked, this, [this] { Edita(QStringLiteral("VISU")); });
    resize(760, 420);
    FormCreate();
    Lista();
}

void TfmEditaNFeNotas::Lista()
{
    quNotas->close();
    quNotas->setParam(QStringLiteral("CODEMP"), contexto().codEmp);
    quNotas->open();
    bAlterar->setEnabled(!quNotas->isEmpty());
    bVisualizar->setEnabled(!quNotas->isEmpty());
}

void TfmEditaNFeNotas::Edita(const QString &modo)
{
    if (!quNotas->isActive() || quNotas->isEmpty() || quNotas->recNo() < 0)
        return;
    const QDate data = quNotas->value(colunaData(m_origem)).toDate();
    const int numero = quNotas->value(colunaNumero(m_origem)).toInt();
    {
        TFrmEditNfe editor(this);
        editor.EditaNFe(contexto().codEmp, m_origem, data, modo, numero);
    }
    // the note again, where it is now in the list (its row read anew)
    Lista();
    if (outraNota(m_origem))
        quNotas->locate(QStringLiteral("DTEGER;NUMGER"), QVariantList{data, numero});
    else
        quNotas->locate(QStringLiteral("ID_LOJFAT"), numero);
}

bool TfmEditaNFeNotas::eventFilter(QObject *o, QEvent *e)
{
    if (o == grNotas && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Application::guard([this] { Edita(QStringLiteral("ALT")); });
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}
