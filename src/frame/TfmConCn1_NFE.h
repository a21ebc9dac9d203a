#pragma once

#include <QString>

#include "frame/TfmPadrao.h"

class QLabel;
class QLineEdit;
class QPushButton;

/// "Cancelamento de nota fiscal": the person types the number of the note about to be
/// cancelled; the cancellation goes on only when it is the note's number. The caller gives the
/// number (the RMA cancellation, its current note's NroNfs), shows the dialog and reads
/// Confirmado ("S" when the typed number matched, "N" otherwise, Esc and the close box too).
/// A caller with a caption of its own (the notes' cancellation) gives it as `titulo`.
class TfmConCn1_NFE : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmConCn1_NFE(qint64 numeroNota, QWidget *parent = nullptr, const QString &titulo = {});

    QLineEdit *EdNroNfs = nullptr;
    QPushButton *bCancelar = nullptr;   ///< "ESC-Cancelar"
    QPushButton *bConfirmar = nullptr;  ///< "F12-Confirmar "
    QString Confirmado = QStringLiteral("N");

    void bCancelarClick();
    /// An empty number or another note's is refused on the box (which keeps what was typed).
    void bConfirmarClick();
    int Executa();

    /// Whether a typed number is the note's: compared as numbers (00123 is 123), a number of
    /// any length.
    static bool mesmoNumero(const QString &digitado, qint64 numeroNota);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    qint64 m_numero;
};

/// Asks for the note's number over `pai` (under `titulo` when given); true when the person typed it.
bool ConfirmaNumeroNota(qint64 numeroNota, QWidget *pai, const QString &titulo = {});
