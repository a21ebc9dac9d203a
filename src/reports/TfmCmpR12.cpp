#include "reports/TfmCmpR12.h"

#include <QLineEdit>
#include <QPushButton>

#include "reports/RomaneiosPendentes.h"

TfmCmpR12::TfmCmpR12(QWidget *parent) : TfmRelatorioItens(RomaneiosPendentes::declaracao(), parent)
{
    setObjectName(QStringLiteral("TfmCmpR12"));
    // F1 and F2 open nothing in the item codes; their buttons search.
    m_teclasPesquisam = false;
    // The supplier's code, its button and its short name are the frame's (a declared code filter).
    QPushButton *botao = nullptr;
    codigoDoFiltro(QStringLiteral("CODFOR"), EdCodFor, EdNomFor, botao);
    Agrupa(QStringLiteral("APEFOR"));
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
