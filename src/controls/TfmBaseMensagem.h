#pragma once

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

/// What the program's two message dialogs share: the panel in the hint colour, the icon, the
/// read-only message lines, the look of their buttons, and Esc doing nothing.
class TfmBaseMensagem : public QDialog
{
    Q_OBJECT
public:
    /// Fills the memo: one line per piece between line feeds (see LinhasDaMensagem).
    void defineTexto(const QString &texto);
    QStringList linhas() const { return m_linhas; }
    QString icone() const { return m_icone; }

    QFrame *Panel1 = nullptr;
    QLabel *imIcone = nullptr;
    QPlainTextEdit *meTexto = nullptr;

protected:
    /// A window `tamanho` big with the icon and the memo at the given places on the panel.
    TfmBaseMensagem(QWidget *parent, Qt::WindowFlags flags, const QString &nome, QSize tamanho, QRect areaIcone,
                    QRect areaTexto);

    /// A button of the message look (bold Tahoma, maroon text) at `pos` on the panel.
    QPushButton *botaoMensagem(const QString &texto, const QString &nome, QPoint pos);

    void keyPressEvent(QKeyEvent *e) override;
    /// A title change widens the window when the title would not fit its title bar.
    void changeEvent(QEvent *e) override;

    QStringList m_linhas;
    QString m_icone;
    int m_larguraDesenho = 0; ///< the designed width; a long title only widens the window
};
