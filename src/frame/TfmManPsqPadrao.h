#pragma once

#include <QDialog>
#include <QVariant>

class DataSource;
class DbGrid;
class QTimer;
class QFrame;
class QLabel;
class QLineEdit;
class Query;

/// Milliseconds a lookup waits after the last change of its search box before it searches
/// (the person has paused typing); 0 or less searches at every change.
int PausaPesquisaMs();
void DefinePausaPesquisaMs(int ms);

/// The general code-and-description lookup: the caller gives a base SELECT that ends in a
/// WHERE clause, an ORDER BY, and the code and description columns; the user narrows the list
/// by typing part of the code or of the description (the box changed last filters, as a bound
/// "contains" pattern, ignoring case) and the list is read again once the person pauses
/// typing (PausaPesquisaMs); closing runs a search still pending first. Enter, Esc or a double click close it; the caller takes
/// the current row whenever the list is not empty.
class TfmManPsqPadrao : public QDialog
{
    Q_OBJECT
public:
    explicit TfmManPsqPadrao(QWidget *owner = nullptr);

    QString SqlBase;        ///< SELECT ... WHERE ...; conditions are appended with " and "
    QString SqlOrdem;       ///< " ORDER BY ...", appended last
    QString CampoCodigo;    ///< column searched by edtCodigo; empty disables the box
    QString CampoDescricao; ///< column searched by edtDescricao; empty disables the box

    void DefineTitulos(const QString &titulo, const QString &rotuloCodigo, const QString &rotuloDescricao);
    /// Runs SqlBase + SqlOrdem.
    void AbreConsulta();
    /// The code column of the current row; null when the list is empty.
    QVariant Escolha() const;

    QFrame *Panel3;
    QLabel *lblTitulo;
    QLabel *lblPesq;
    QLineEdit *edtCodigo;
    DbGrid *DBGrid1;
    QLineEdit *edtDescricao;
    QLabel *lblObjeto;
    Query *SQLQuery;
    DataSource *dsSQL;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void filtra(const QString &coluna, const QString &texto);
    void agenda(const QString &coluna, const QString &texto);
    void fecha();
    /// Pages when the caller gives a code column and a plain ORDER BY (SqlOrdem).
    void paginas();

    QTimer *m_pausa = nullptr;
    QString m_colunaPendente;
    QString m_textoPendente;
};

/// The caller's protocol in one call: sets the statement, opens it, puts the search text into
/// the description box, shows the form and returns the code of the chosen row (null: none).
QVariant PesquisaPadrao(QWidget *owner, const QString &sqlBase, const QString &sqlOrdem, const QString &campoCodigo,
                        const QString &campoDescricao, const QString &textoBusca, const QString &titulo,
                        const QString &rotuloCodigo, const QString &rotuloDescricao);
