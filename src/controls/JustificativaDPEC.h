#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

/// The justification of a note issued in DPEC contingency: 15 to 255 characters of letters,
/// digits and blanks, with the moment of the issue shown. 1 for "&Prosseguir" with a valid
/// text, 2 for a confirmed "&Cancelar"; the memo's final text is written back in every case.
int JustificativaDPEC(const QString &dataHora, QString &justificativa);

class TfmJustificativaDPEC : public QDialog
{
    Q_OBJECT
public:
    TfmJustificativaDPEC(const QString &dataHora, const QString &justificativa, QWidget *parent = nullptr);

    static constexpr int kMinimo = 15;
    static constexpr int kMaximo = 255;

    QLabel *lbTitulo, *lbDataHora, *lbContador;
    QPlainTextEdit *mmJustificativa;
    QPushButton *btnProsseguir, *btnCancelar;

    QString texto() const;
    /// Letters A to Z and a to z, digits and blanks (accented letters and punctuation are not).
    static bool caracterAceito(QChar c);
    void btnProsseguirClick();
    void btnCancelarClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void textoMudou();
    bool m_filtrando = false;
};
