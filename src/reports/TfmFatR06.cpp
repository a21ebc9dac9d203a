/*
 * Extends the banded cost report with a seller-group lookup. The constructor rebuilds the code's
 * grid cell to hold the box and a button, and puts a name box beside it. Typing a code or picking
 * one in the dialog both end with the name box filled, and completing the filter copies that name
 * under the same key as the code's filter.
 */
#include "reports/TfmFatR06.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "lists/FiltroEmpresa.h"
#include "lookup/Lookups.h"
#include "reports/Custos.h"

TfmFatR06::TfmFatR06(QWidget *parent) : TfmRelatorioBandas(Custos::declaracao(), parent)
{
    setObjectName(QStringLiteral("TfmFatR06"));
    // The seller group: its button and name beside the code, on the code's row.
    ligaCaixas("CODGVE", EdPsqCodGve);
    QGridLayout *g = gradeFiltros();
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    // The position is read before the box leaves the layout, because afterwards the grid no longer
    // knows its cell. The new container then takes that same row and column.
    g->getItemPosition(g->indexOf(EdPsqCodGve), &linha, &coluna, &linhas, &colunas);
    auto *celula = new QWidget(EdPsqCodGve->parentWidget());
    auto *h = new QHBoxLayout(celula);
    h->setContentsMargins(0, 0, 0, 0);
    g->removeWidget(EdPsqCodGve);
    EdPsqCodGve->setParent(celula);
    h->addWidget(EdPsqCodGve);
    bPsqGve = new QPushButton(QStringLiteral("..."), celula);
    bPsqGve->setObjectName(QStringLiteral("bPsqGve"));
    bPsqGve->setToolTip(QStringLiteral("Pesquisar Grupos de Vendedores Existentes"));
    // Without keyboard focus, the button is skipped by Tab and clicking it does not take the focus
    // from the code box.
    bPsqGve->setFocusPolicy(Qt::NoFocus);
    h->addWidget(bPsqGve);
    g->addWidget(celula, linha, coluna);
    EdPsqNomGve = campoTexto(celula->parentWidget(), "EdPsqNomGve", true);
    g->addWidget(EdPsqNomGve, linha, coluna + 1, 1, 2);
    connectGuarded(EdPsqCodGve, &QLineEdit::editingFinished, this, &TfmFatR06::EdPsqCodGveExit);
    connectGuarded(bPsqGve, &QPushButton::clicked, this, &TfmFatR06::bPsqGveClick);
}

void TfmFatR06::EdPsqCodGveExit()
{
    MostraNomeDoCodigo(EdPsqCodGve, EdPsqNomGve, QStringLiteral("Select NomGve From FinGve Where CodGve = :Cod"));
}

void TfmFatR06::bPsqGveClick()
{
    TfmPsqGve d(this);
    d.Executa();
    // A code of zero or less leaves both boxes as they were; the focus returns to the code in
    // either case.
    if (d.CodGve() > 0) {
        EdPsqCodGve->setText(QString::number(d.CodGve()));
        EdPsqNomGve->setText(d.NomGve());
    }
    EdPsqCodGve->setFocus();
}

void TfmFatR06::completaFiltro(FiltroRelatorio &f) const
{
    f.nomes.insert(QStringLiteral("CODGVE"), EdPsqNomGve->text().trimmed());
}

void TfmFatR06::showEvent(QShowEvent *e)
{
    TfmRelatorioBandas::showEvent(e);
    // The flag keeps later showings from moving the user's focus.
    if (!m_mostrado) {
        m_mostrado = true;
        if (QComboBox *tipo = lista(QStringLiteral("MODPFA")))
            tipo->setFocus();
    }
}
