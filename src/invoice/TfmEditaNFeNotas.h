#pragma once

#include <QString>

#include "frame/TfmPadrao.h"

class DataSource;
class DbGrid;
class QPushButton;
class Query;

/// The other-type ("FG") or store-front ("LF") notes of the company, newest first and read a
/// page at a time, to open the NF-e data editor on one of them, for alteration or only for
/// viewing.
class TfmEditaNFeNotas : public TfmPadrao
{
    Q_OBJECT
public:
    TfmEditaNFeNotas(const QString &origem, QWidget *parent = nullptr);

    /// Rows read at a time.
    static constexpr int kPagina = 100;

    /// The list's statement of an origin ("FG" or "LF"), the company as :CODEMP.
    static QString sqlLista(const QString &origem);

    Query *quNotas = nullptr;
    DataSource *dsNotas = nullptr;
    DbGrid *grNotas = nullptr;
    QPushButton *bAlterar = nullptr;
    QPushButton *bVisualizar = nullptr;

    void Lista();
    /// Opens the editor on the current note.
    void Edita(const QString &modo);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString m_origem;
};
