/*
 * Lists one company's notes of a single kind and opens the NF-e editor on the one chosen. The
 * kind's declaration supplies the columns, key, statement and order, so the code names no table of
 * its own. Control runs in a circle: the current row gives the key, the editor runs modally on it,
 * then the list is read anew and the cursor looks for the same key.
 */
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

// The key columns are qualified with the kind's table (column NUMRES of table X becomes X.NUMRES),
// so that they stay unambiguous if the origin joins tables with columns of the same name.
ListaDeclarada TfmEditaNFeNotas::lista(const TipoNota &tipo)
{
    ListaDeclarada d;
    d.colunas = tipo.gradeEditor.colunas;
    for (const QString &c : tipo.colunasChave)
        d.chave << tipo.tabela + QLatin1Char('.') + c;
    d.outras = tipo.gradeEditor.outras;
    d.origem = tipo.gradeEditor.origem;
    return d;
}

QString TfmEditaNFeNotas::sqlLista(const TipoNota &tipo) { return lista(tipo).selecao() + tipo.gradeEditor.ordem; }

TfmEditaNFeNotas::TfmEditaNFeNotas(const TipoNota &tipo, QWidget *parent)
    : TfmListaFiltrada(parent), m_tipo(tipo)
{
    setObjectName(QStringLiteral("fmEditaNFe") + tipo.sigla);
    setWindowTitle(tipo.tituloEditor);
    const ListaDeclarada declarada = lista(tipo);

    quNotas = new Query(this, QStringLiteral("quNotas"));
    quNotas->setSql(sqlLista(tipo));
    quNotas->setKeyFields(declarada.camposChave());
    dsNotas = new DataSource(this, quNotas, QStringLiteral("dsNotas"));

    auto *lay = new QVBoxLayout(this);
    grNotas = new DbGrid(this);
    grNotas->setObjectName(QStringLiteral("grNotas"));
    grNotas->setDataSource(dsNotas);
    grNotas->setReadOnlyRows();
    grNotas->setSelectionMode(QAbstractItemView::SingleSelection);
    colunasDeclaradas(declarada, grNotas, quNotas);
    // Takes the title from the window, so setWindowTitle has to come before it.
    defineLista(quNotas, grNotas, windowTitle());
    grNotas->setStretchColumn(int(declarada.colunas.size()) - 1);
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

// The company is read from the context on each call. With no notes both buttons go off, as there
// is no row for Edita to take a key from.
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
    // Copied out of the row before the editor opens, because Lista closes and reopens the query
    // and the current row is lost with it.
    const ChaveNota chave = m_tipo.chaveDe([this](const QString &coluna) { return quNotas->value(coluna); });
    {
        TFrmEditNfe editor(this);
        editor.EditaNFe(chave.codEmp, m_tipo, chave.dteRes, modo, chave.numRes, chave.seqLib, chave.seqFat);
    }
    // the note again, where it is now in the list (its row read anew)
    Lista();
    quNotas->locate(m_tipo.camposChave(), m_tipo.valoresChave(chave));
}

bool TfmEditaNFeNotas::eventFilter(QObject *o, QEvent *e)
{
    // Enter in the grid does the same as the alteration button; the key is consumed so that the
    // grid does not act on it as well.
    if (o == grNotas && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Application::guard([this] { Edita(QStringLiteral("ALT")); });
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}
