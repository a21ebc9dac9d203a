#include "reports/TfmCmpR12.h"

#include <QGridLayout>
#include <QLineEdit>

#include "lists/FiltroEmpresa.h"
#include "reports/RomaneiosPendentes.h"

TfmCmpR12::TfmCmpR12(QWidget *parent) : TfmRelatorioItens(RomaneiosPendentes::declaracao(), parent)
{
    setObjectName(QStringLiteral("TfmCmpR12"));
    ligaCaixas("CODFOR", EdCodFor);
    QGridLayout *g = gradeFiltros();
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    g->getItemPosition(g->indexOf(EdCodFor), &linha, &coluna, &linhas, &colunas);
    EdNomFor = campoTexto(EdCodFor->parentWidget(), "EdNomFor", true);
    EdNomFor->setEnabled(false);
    g->addWidget(EdNomFor, linha, coluna + colunas, 1, 2);
    connectGuarded(EdCodFor, &QLineEdit::editingFinished, this, &TfmCmpR12::EdCodForExit);
    Agrupa(QStringLiteral("APEFOR"));
}

void TfmCmpR12::EdCodForExit()
{
    MostraNomeDoCodigo(EdCodFor, EdNomFor, QStringLiteral("Select ApeFor From FinFor Where CodFor = :Cod"));
}

void TfmCmpR12::completaFiltro(FiltroRelatorio &f) const
{
    TfmRelatorioItens::completaFiltro(f);
    f.nomes.insert(QStringLiteral("CODFOR"), EdNomFor->text().trimmed());
}

void TfmCmpR12::showEvent(QShowEvent *e)
{
    TfmRelatorioItens::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        if (QWidget *empresa = caixa(QStringLiteral("CODEMP")))
            empresa->setFocus();
    }
}
