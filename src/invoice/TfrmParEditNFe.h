#pragma once

#include <QList>

#include "frame/TfmPadrao.h"
#include "nfe/CalculoNFe.h"

class QCheckBox;
class QPushButton;

/// "Editar Nota Fiscal ": what F5 of the NF-e data editor recalculates. Opens with every box
/// unticked; "&Calcular" hands the ticks over to the editor's choice.
class TfrmParEditNFe : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfrmParEditNFe(nfe::OpcoesCalculo &escolha, QWidget *parent = nullptr);

    QCheckBox *caixa(const QString &nome) const;
    QPushButton *bOk = nullptr;
    QPushButton *SpeedButton1 = nullptr; ///< "&Inverte"
    QPushButton *SpeedButton2 = nullptr; ///< "I&nvert"

    void bOkClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

private:
    nfe::OpcoesCalculo &m_escolha;
    QList<QCheckBox *> m_cabecalho; ///< in tab order
    QList<QCheckBox *> m_itens;
};
