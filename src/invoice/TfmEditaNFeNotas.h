#pragma once

#include <QString>

#include "lists/TfmListaFiltrada.h"
#include "notes/TipoNota.h"

class DataSource;
class DbGrid;
class QPushButton;
class Query;

/// The notes of the company of a kind that declares its own list for the NF-e data editor
/// (TipoNota::gradeEditor: the other-type and store-front notes), read a page at a time, to open
/// the editor on one of them, for alteration or only for viewing. A list of the list base
/// (printed and exported from its pop-up menu).
class TfmEditaNFeNotas : public TfmListaFiltrada
{
    Q_OBJECT
public:
    /// The kind lives as long as the program (a registered one).
    explicit TfmEditaNFeNotas(const TipoNota &tipo, QWidget *parent = nullptr);

    /// The kind's list as a table: its key, its grid's columns and statement.
    static ListaDeclarada lista(const TipoNota &tipo);
    /// The list's statement of a kind, the company as :CODEMP.
    static QString sqlLista(const TipoNota &tipo);

    const TipoNota &tipo() const { return m_tipo; }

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
    const TipoNota &m_tipo;
};
