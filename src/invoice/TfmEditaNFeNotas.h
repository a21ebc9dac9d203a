#pragma once

#include <QString>

#include "lists/TfmListaFiltrada.h"

class DataSource;
class DbGrid;
class QPushButton;
class Query;

/// The other-type ("FG") or store-front ("LF") notes of the company, newest first and read a
/// page at a time, to open the NF-e data editor on one of them, for alteration or only for
/// viewing. A list of the list base (printed and exported from its pop-up menu).
class TfmEditaNFeNotas : public TfmListaFiltrada
{
    Q_OBJECT
public:
    TfmEditaNFeNotas(const QString &origem, QWidget *parent = nullptr);

    /// The list of an origin ("FG" or "LF") as a table: its grid's columns and statement.
    static const ListaDeclarada &lista(const QString &origem);
    /// The list's statement of an origin, the company as :CODEMP.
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
