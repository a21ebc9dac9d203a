/*
 * Builds the stock window and adds a group of radio buttons to the inherited filter grid. The
 * chosen button travels as a number: its id is its index in the list of valuations, and completing
 * the filter stores that id as a working parameter for the declaration. The company is checked
 * before that, after the base has filled the filter.
 */
#include "reports/TfmCmpR16.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/Mensagens.h"
#include "reports/EstoqueRma.h"

TfmCmpR16::TfmCmpR16(QWidget *parent) : TfmRelatorioItens(EstoqueRma::declaracao(), parent)
{
    setObjectName(QStringLiteral("TfmCmpR16"));
    // The stock of a class not registered is still asked for by its code.
    m_recusaClasse = false;
    // F1 and F2 open nothing in the item codes; their buttons search.
    m_teclasPesquisam = false;
    auto *grupo = new QGroupBox(QStringLiteral(" Valorizar Por "), bSelecionar->parentWidget());
    grupo->setObjectName(QStringLiteral("gbValor"));
    auto *grade = new QGridLayout(grupo);
    rgValor = new QButtonGroup(grupo);
    rgValor->setObjectName(QStringLiteral("rgValor"));
    const QStringList itens = EstoqueRma::valorizacoes();
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens.at(i), grupo);
        b->setObjectName(QStringLiteral("rgValor%1").arg(i));
        rgValor->addButton(b, i);
        // Fills three rows downwards before starting a new column: index 4 lands in row 1, column
        // 1.
        grade->addWidget(b, i % 3, i / 3);
    }
    // The initial valuation must be a valid index of the list above, since button() returns null
    // for an unknown id.
    rgValor->button(EstoqueRma::valorizacaoInicial())->setChecked(true);
    gradeFiltros()->addWidget(grupo, linhaBotoes(), 0, 1, 3);
    Agrupa(QStringLiteral("CODEMP"));
}

void TfmCmpR16::completaFiltro(FiltroRelatorio &f) const
{
    TfmRelatorioItens::completaFiltro(f);
    auto *empresa = caixa<QLineEdit>(QStringLiteral("CODEMP"));
    if (empresa && empresa->text().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado. Empresa."), empresa);
    // checkedId() is -1 when no button is checked; qMax turns that into 0, the first valuation.
    f.parametrosTrabalho.insert(QLatin1String(EstoqueRma::parametroValor()), qMax(0, rgValor->checkedId()));
}

void TfmCmpR16::showEvent(QShowEvent *e)
{
    TfmRelatorioItens::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        if (QWidget *empresa = caixa(QStringLiteral("CODEMP")))
            empresa->setFocus();
    }
}
