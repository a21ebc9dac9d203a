#pragma once

#include <optional>

#include <QFrame>
#include <QString>
#include <QVariantMap>

#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class QLabel;
class QLineEdit;

/// The item correction strip of a send list, as the kind's descriptor declares it
/// (TipoNota::correcaoItens): Space on the items opens it on the current item with its CFOP,
/// NCM, origin, tax situation and unit (and, for a kind that edits them, its description and
/// remark); Enter goes from box to box and, from the last, checks and writes the item in one
/// transaction and goes on to the next item of the note, up to the note's count of items (the
/// strip closes after the last); Esc closes it without writing. F1 in the tax situation and
/// unit boxes opens their lookups; leaving them with a code that is not registered is refused.
class FaixaCorrecaoItem : public QFrame
{
    Q_OBJECT
public:
    explicit FaixaCorrecaoItem(const TipoNota &tipo, QWidget *pai);

    /// Whether the kind's send list corrects its items here.
    static bool serve(const TipoNota &tipo);

    /// A check that failed: its message and the box that takes the focus.
    struct Falha
    {
        QString mensagem;
        QString controle;
    };
    /// The NCM: empty, or 8 digits (dots aside) not all equal.
    static bool ncmValido(const QString &ncm);
    /// The checks of the five values (trimmed, by column name), in the order of the boxes; with
    /// `ncmObrigatorio` a blank NCM is refused too.
    static std::optional<Falha> confere(const QVariantMap &valores, bool ncmObrigatorio = false);
    /// A tax situation (CODST1, CODST2) or unit (CODUND) code, not blank, that is not
    /// registered: its message on its box. A blank code or another column passes.
    static std::optional<Falha> confereCodigo(const QString &coluna, const QString &valor);

    /// Opens on the item of position `nroItem` of the note; false when the note has no such item.
    bool abre(const ChaveNota &nota, int nroItem);
    /// The item shown (its number in the note, from 1), 0 when closed.
    int itemAtual() const { return isVisible() ? m_nro : 0; }
    /// The note whose items are corrected (meaningful while open).
    const ChaveNota &nota() const { return m_nota; }

    /// Esc, Enter and F1 in the strip's boxes (`o`); true when taken. The list calls it before
    /// its own key preview, which would close the form or move the focus.
    bool trataTecla(QObject *o, int tecla);

    QLabel *pnCodIte = nullptr, *pnQtdIte = nullptr, *pnVlqIte = nullptr, *pnTotIte = nullptr, *pnIcmIte = nullptr,
           *pnIpiIte = nullptr, *pnTotIpi = nullptr;
    QLineEdit *EdCodCfo = nullptr, *EdClsIpi = nullptr, *EdCodSt1 = nullptr, *EdCodSt2 = nullptr, *EdCodUnd = nullptr;
    /// The description and remark; null for a kind that does not edit them.
    QLineEdit *Eddespe2 = nullptr, *Edobspe2 = nullptr;

signals:
    /// The strip closed (`gravou`: at least one item was written).
    void fechou(bool gravou);
    /// A box with a lookup (F1) took the focus.
    void entrouCodigo();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    /// Checks and writes the item, then the next one or the end (a failed check stops it).
    void grava();
    void fecha();
    /// The lookup of the box (F1); true when the box has one.
    bool pesquisa(QLineEdit *e);
    QVariantMap valores() const;
    /// The column a code box edits ("CODST1"), empty for the others.
    QString colunaDoCodigo(QObject *o) const;

    const TipoNota &m_tipo;
    ChaveNota m_nota;
    int m_nro = 0;
    int m_seq = 0;
    QVariantMap m_lido; ///< the item's codes and texts as the strip read them
    bool m_gravou = false;
    bool m_fechando = false;
};
