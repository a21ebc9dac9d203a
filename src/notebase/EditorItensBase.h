#pragma once

#include <optional>

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "notebase/SaidaFoco.h"
#include "platform/widgets/Application.h"

class QEvent;
class QKeyEvent;
class QObject;
class Query;
class QTableWidget;
class QWidget;

/// The item editor of a note, as every family's entry form has it: a grid of the note's items
/// and the boxes of the one item being typed. The base owns the keys of the grid every family
/// knows (Enter changes the item shown, Delete deletes it, Down on the last item starts a new
/// one, F5 opens the note's totals, F12 goes on) and the item counter; a family gives the
/// actions behind those keys and may take a grid key of its own first.
class EditorItensBase
{
public:
    virtual ~EditorItensBase() = default;
    EditorItensBase(const EditorItensBase &) = delete;
    EditorItensBase &operator=(const EditorItensBase &) = delete;

    /// "0003/0012": the item shown and the note's item count, four digits each.
    static QString contadorItens(int atual, int total);

protected:
    EditorItensBase() = default;

    /// A key pressed on the item grid: the family's own keys first, then the shared ones.
    /// True when the key was used.
    bool teclaNaGrade(QKeyEvent *k);

    /// A grid key of the family's own, seen before the shared ones: true or false when the
    /// family decided (used or not), none to let the shared keys have it.
    virtual std::optional<bool> teclaPropriaDaGrade(QKeyEvent *) { return std::nullopt; }
    /// Enter: the item shown is opened for change.
    virtual void AlteraItem() = 0;
    /// Delete: the item shown is deleted.
    virtual void ExcluiItem() = 0;
    /// Down on the last item: a new item.
    virtual void NovoItem() = 0;
    /// Whether Down starts a new item now (the grid is on the last item).
    virtual bool naUltimaLinha() const = 0;
    /// F5: the note's totals; false when the family has none to open now (the key goes on).
    virtual bool teclaTotais() { return false; }
    /// F12: the note goes on; false when the family leaves the key to the window.
    virtual bool teclaContinua() { return false; }
};

/// An item editor whose boxes are bound to the note's queries: the exit checks of a box run as
/// the focus leaves it, steered by the typed exit (the navigation key pressed in the box, or a
/// click); the editor moves the focus itself under a silence that keeps those checks quiet.
/// The family's window installs the key filter and connects the focus changes through
/// `ligaFoco` once its controls exist, lists them in `m_controles`, and hands its key events
/// to `filtraTecla` and `teclaDaJanela`.
class EditorItensFoco : public EditorItensBase
{
public:
    ~EditorItensFoco() override;

protected:
    explicit EditorItensFoco(QWidget *janela) : m_janela(janela) {}

    /// Connects the application's focus changes to `focoMudou` and the window to the
    /// application's keys (the end of the window's constructor).
    void ligaFoco();
    /// Ends the focus handler (the window closes before it is destroyed).
    void desligaFoco() { m_foco.desliga(); }

    /// The window's event filter: a click that moves the focus off one of its boxes, and a key
    /// pressed in one of the editor's controls (its typed exit recorded, then `TeclaControle`).
    /// True when the key was used.
    bool filtraTecla(QObject *o, QEvent *e);
    /// Keys that reach the window itself (its controls let them through): Esc steps back, F4
    /// the stock inquiry. True when used; the window's moves have the others.
    bool teclaDaJanela(QKeyEvent *e);

    /// Puts the current item into edit, or starts an item when there is none to edit.
    void garanteEdicaoItem();
    /// Deletes the current item, written at once; on a refusal the item stays and `grade`
    /// takes the focus. The database renumbers the lines after the one deleted: the header and
    /// the items are read again, and the grid shows the line that took the deleted one's
    /// number `colunaNro`, else the last line, else a new item.
    void excluiItemAtual(const QString &colunaNro, QWidget *grade);

    // The family's part.
    virtual void focoMudou(QWidget *antes, QWidget *agora) = 0;
    /// A key pressed in one of the controls; true when used.
    virtual bool TeclaControle(QWidget *w, QKeyEvent *k) = 0;
    /// Esc: steps back from the current entry mode, or closes.
    virtual void TeclaEsc() = 0;
    /// F4: the stock inquiry.
    virtual void ConsultaEstoque() = 0;
    /// Whether the controls take keys now (not while the window closes).
    virtual bool controlesAtivos() const { return true; }
    /// Whether F4 on the window opens the stock inquiry now.
    virtual bool estoquePelaJanela() const { return true; }
    /// The note's items.
    virtual Query &itensDaNota() const = 0;
    /// Whether the current item is a blank one that a new item replaces.
    virtual bool itemSemCodigo() const { return false; }
    /// Starts a new item.
    virtual void comecaItem();
    /// Reads the header again (the totals and the item count the database keeps).
    virtual void releCabecalho() = 0;
    /// Reads the items again, keeping the header.
    virtual void reabreItens() = 0;
    /// The note's item count, as the header read last holds it.
    virtual int qtiDaNota() const = 0;

    QWidget *m_janela;
    int m_silencio = 0; ///< the editor moves the focus itself: exit handlers do not run
    QSet<QWidget *> m_controles;
    /// How the focus left the last box. The exit checks skip what a step back (Esc, Up) does
    /// not need.
    SaidaFoco m_saida = SaidaFoco::Nenhuma;

private:
    ConexaoEscopo m_foco;
    bool m_filtro = false;
};

/// An item editor over a windowless item logic: the note's items are read into rows that a
/// grid shows, and the item being typed is a map of columns, read from its boxes and checked by
/// the logic as each box is left.
class EditorItensLinhas : public EditorItensBase
{
protected:
    EditorItensLinhas() = default;

    /// The counter of the item being typed or shown: its number of the note's `qtiNota` items
    /// (one more while a new item is typed).
    QString contadorLinhas(int qtiNota) const;
    /// The row of the grid's line `r`; empty out of the rows.
    QVariantMap linha(int r) const { return r >= 0 && r < m_linhas.size() ? m_linhas.at(r) : QVariantMap(); }
    /// Fills the grid with `m_linhas`, each line by `texto(line, column)` over `colunas`, and
    /// puts the grid on the line of item `nroFoco` (the last line when none). The line chosen,
    /// or -1 without lines.
    template <class Texto> int preencheGrade(QTableWidget *grade, int colunas, int nroFoco, Texto texto);
    /// After an item of the note was stored: the grid on its next line (kept on the last one),
    /// and that line's item in `m_item`.
    void avancaLinha(QTableWidget *grade);

    /// Down on the grid's last line.
    bool naUltimaLinhaDe(const QTableWidget *grade) const;

    QList<QVariantMap> m_linhas;
    QVariantMap m_item;
    /// The item as read, while an item of the note is being changed; empty for a new one.
    QVariantMap m_lido;
    bool m_editando = false;

private:
    static void poeLinhas(QTableWidget *grade, int linhas);
    static void poeCelula(QTableWidget *grade, int r, int c, const QString &texto);
    /// The grid on the line of item `nroFoco`, else on the last; that line, -1 without lines.
    int posiciona(QTableWidget *grade, int nroFoco) const;
};

template <class Texto> int EditorItensLinhas::preencheGrade(QTableWidget *grade, int colunas, int nroFoco, Texto texto)
{
    poeLinhas(grade, int(m_linhas.size()));
    for (int r = 0; r < m_linhas.size(); ++r)
        for (int c = 0; c < colunas; ++c)
            poeCelula(grade, r, c, texto(m_linhas.at(r), c));
    return posiciona(grade, nroFoco);
}
