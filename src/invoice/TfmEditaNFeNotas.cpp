#include "invoice/TfmEditaNFeNotas.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include "invoice/TFrmEditNfe.h"
#include "platform/db/Database.h"
#include "platform/widgets/Application.h"

namespace {
enum Coluna { cNota, cData, cNumero, cNome, cColunas };
}

TfmEditaNFeNotas::TfmEditaNFeNotas(const QString &origem, QWidget *parent) : TfmPadrao(parent), m_origem(origem)
{
    const bool fg = origem == QLatin1String("FG");
    setObjectName(fg ? QStringLiteral("fmEditaNFeFG") : QStringLiteral("fmEditaNFeLF"));
    setWindowTitle(fg ? QStringLiteral("Dados da NF-e - Outros Tipos de Notas Fiscais")
                      : QStringLiteral("Dados da NF-e - Notas de Loja"));
    auto *lay = new QVBoxLayout(this);
    grNotas = new QTableWidget(0, cColunas, this);
    grNotas->setObjectName(QStringLiteral("grNotas"));
    grNotas->setHorizontalHeaderLabels({QStringLiteral("Nº da Nota"), QStringLiteral("Data"),
                                        fg ? QStringLiteral("Nº Interno") : QStringLiteral("Id. Loja"),
                                        QStringLiteral("Nome/Razão Social")});
    grNotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grNotas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grNotas->setSelectionMode(QAbstractItemView::SingleSelection);
    grNotas->verticalHeader()->hide();
    grNotas->horizontalHeader()->setStretchLastSection(true);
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
    const QString sql = m_origem == QLatin1String("FG")
                            ? QStringLiteral("SELECT FIRST %1 NRONFS, DTEGER, NUMGER, NOMENT FROM FatGer "
                                             "WHERE CODEMP = :CODEMP ORDER BY DTEGER DESC, NUMGER DESC")
                            : QStringLiteral("SELECT FIRST %1 NRONFS, DTEPED, ID_LOJFAT, NOMCLI FROM LojFat "
                                             "WHERE CODEMP = :CODEMP ORDER BY ID_LOJFAT DESC");
    QSqlQuery q = Database::exec(sql.arg(kLimite), {{QStringLiteral("CODEMP"), contexto().codEmp}});
    grNotas->setRowCount(0);
    while (q.next()) {
        const int r = grNotas->rowCount();
        grNotas->insertRow(r);
        grNotas->setItem(r, cNota, new QTableWidgetItem(q.value(0).toString()));
        auto *data = new QTableWidgetItem(q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        data->setData(Qt::UserRole, q.value(1).toDate());
        grNotas->setItem(r, cData, data);
        grNotas->setItem(r, cNumero, new QTableWidgetItem(q.value(2).toString()));
        grNotas->setItem(r, cNome, new QTableWidgetItem(Database::cleaned(q.value(3)).toString()));
    }
    grNotas->resizeColumnsToContents();
    if (grNotas->rowCount())
        grNotas->setCurrentCell(0, 0);
    bAlterar->setEnabled(grNotas->rowCount() > 0);
    bVisualizar->setEnabled(grNotas->rowCount() > 0);
}

void TfmEditaNFeNotas::Edita(const QString &modo)
{
    const int r = grNotas->currentRow();
    if (r < 0)
        return;
    const QDate data = grNotas->item(r, cData)->data(Qt::UserRole).toDate();
    const int numero = grNotas->item(r, cNumero)->text().toInt();
    {
        TFrmEditNfe editor(this);
        editor.EditaNFe(contexto().codEmp, m_origem, data, modo, numero);
    }
    Lista();
    grNotas->setCurrentCell(qMin(r, grNotas->rowCount() - 1), 0);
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
    return TfmPadrao::eventFilter(o, e);
}
