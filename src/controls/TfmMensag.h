#pragma once

#include "controls/TfmBaseMensagem.h"

/// The message box of MostraMensagem: icon, message lines, and one or two buttons.
/// Esc answers Não to a Sim/Não question and does nothing otherwise; only the buttons (or
/// closing the window) end it. Sim and Não carry Alt letters (Alt+S, Alt+N).
class TfmMensag : public TfmBaseMensagem
{
    Q_OBJECT
public:
    explicit TfmMensag(QWidget *parent = nullptr);

    /// Caption, icon and buttons of a kind ("E", "I", "J", "O", "S"); other kinds keep the layout.
    void configuraTipo(const QString &tipo);

    QPushButton *sbOk;
    QPushButton *sbCancela;

    int Resposta = 0;
    int FocoCancela = 0;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool m_simNao = false;
    void sbOkClick();
    void sbCancelaClick();
};

/// The message cut at each line feed: a line feed at the start gives an empty first line,
/// one at the end adds no line, an empty text gives no line. Carriage returns stay.
QStringList LinhasDaMensagem(const QString &texto);

/// Puts one of the program's three icons ("ERRO", "ATENCAO", "SELECAO") into a label;
/// any other name clears it.
void DefineIconeMensagem(QLabel *label, const QString &nome);
