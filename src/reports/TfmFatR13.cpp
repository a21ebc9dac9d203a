/*
 * Adds to a banded tax-map report one box that sets a parameter of the search. The constructor
 * creates it for ICMS and returns early otherwise, so CheckBox1 stays null there and
 * completaFiltro() sends 0, as for an unticked box. The destructor clears work rows by the form's
 * key.
 */
#include "reports/TfmFatR13.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

TfmFatR13::TfmFatR13(MapasImpostos::Imposto imposto, QWidget *parent)
    : TfmRelatorioBandas(MapasImpostos::declaracao(imposto), parent)
{
    setObjectName(imposto == MapasImpostos::Imposto::Icms ? QStringLiteral("TfmFatR13") : QStringLiteral("TfmFatR16"));
    if (imposto != MapasImpostos::Imposto::Icms)
        return;
    QGridLayout *g = gradeFiltros();
    CheckBox1 = new QCheckBox(QStringLiteral("Descontar Substituição Tributária"), bSelecionar->parentWidget());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    g->addWidget(CheckBox1, linhaBotoes(), 1, 1, 2);
    // In the tab order before the buttons.
    setTabOrder(CheckBox1, bSelecionar);
}

TfmFatR13::~TfmFatR13()
{
    // Rows a failed search left behind go with the form.
    try {
        // An exception leaving a destructor ends the program, so a failed cleanup is swallowed.
        FiltroRelatorio f;
        f.chaveTrabalho = chaveTrabalho();
        RelatorioGrade::limpaTrabalho(declaracao(), f);
    } catch (...) {
    }
}

void TfmFatR13::completaFiltro(FiltroRelatorio &f) const
{
    f.parametrosTrabalho.insert(QLatin1String(MapasImpostos::parametroDesconto()),
                                CheckBox1 && CheckBox1->isChecked() ? 1 : 0);
}

void TfmFatR13::showEvent(QShowEvent *e)
{
    TfmRelatorioBandas::showEvent(e);
    // Moves the focus on the first showing, not on later ones.
    if (!m_mostrado) {
        m_mostrado = true;
        if (QWidget *empresa = caixa(QStringLiteral("CODEMP")))
            empresa->setFocus();
    }
}
