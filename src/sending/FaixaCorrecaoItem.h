#pragma once

#include <optional>

#include <QFrame>
#include <QString>
#include <QVariantMap>

#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class QLabel;
class QLineEdit;

/// The item correction strip of the other-type send list: Space on the items opens it on the
/// current item with its CFOP, NCM, origin, tax situation and unit; Enter goes from box to box
/// and, from the last, checks and writes the five values of the item and goes on to the next
/// item of the note (the strip closes after the last); Esc closes it without writing.
class FaixaCorrecaoItem : public QFrame
{
    Q_OBJECT
public:
    explicit FaixaCorrecaoItem(const TipoNota &tipo, QWidget *pai);

    /// Whether the kind's send list corrects its items here (the other-type notes' items).
    static bool serve(const TipoNota &tipo);

    /// A check that failed: its message and the box that takes the focus.
    struct Falha
    {
        QString mensagem;
        QString controle;
    };
    /// The NCM: empty, or 8 digits (dots aside) not all equal.
    static bool ncmValido(const QString &ncm);
    /// The checks of the five values (trimmed, by column name), in the order of the boxes.
    static std::optional<Falha> confere(const QVariantMap &valores);

    /// Opens on the item `seq` of the note; false when the note has no such item.
    bool abre(const ChaveNota &nota, int nroItem);
    /// The item shown (its number in the note, from 1), 0 when closed.
    int itemAtual() const { return isVisible() ? m_nro : 0; }

    /// Esc and Enter in the strip's boxes (`o`); true when taken. The list calls it before its
    /// own key preview, which would close the form or move the focus.
    bool trataTecla(QObject *o, int tecla);

    QLabel *pnCodIte = nullptr, *pnQtdIte = nullptr, *pnVlqIte = nullptr, *pnTotIte = nullptr, *pnIcmIte = nullptr,
           *pnIpiIte = nullptr, *pnTotIpi = nullptr;
    QLineEdit *EdCodCfo = nullptr, *EdClsIpi = nullptr, *EdCodSt1 = nullptr, *EdCodSt2 = nullptr, *EdCodUnd = nullptr;

signals:
    /// The strip closed (`gravou`: at least one item was written).
    void fechou(bool gravou);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    /// Checks and writes the item, then the next one or the end (a failed check stops it).
    void grava();
    void fecha();
    QVariantMap valores() const;

    const TipoNota &m_tipo;
    ChaveNota m_nota;
    int m_nro = 0;
    int m_seq = 0;
    bool m_gravou = false;
};
