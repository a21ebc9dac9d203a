#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QObject;
class Query;

/// The names of an item's classification (class, group, sub-group, category, type and brand) as
/// the item screens show them beside the item: each read through a statement kept prepared, and
/// only when its code differs from the item shown before.
class NomesClassificacao
{
public:
    /// The statements are made as children of `dono`.
    explicit NomesClassificacao(QObject *dono);

    using Valor = std::function<QVariant(const QString &coluna)>;
    using Escreve = std::function<void(const QString &caixa, const QString &texto)>;

    /// Reads the codes of the item through `valor` (CodClp, CodGru, CodSub, CodCat, CodTip,
    /// CodMrc) and writes, through `escreve`, the names that changed to EdNomClp, EdNomGru,
    /// EdNomSub, EdNomCat, EdNomTip and EdNomMrc, each after a blank; a category, type or brand
    /// below 1 shows the blank alone, also on the first item.
    void mostra(const Valor &valor, const Escreve &escreve);

    /// Forgets the codes shown: the next item reads every name again (the screen was cleared).
    void esquece();

    const QString &classe() const { return m_nomClp; }
    const QString &grupo() const { return m_nomGru; }
    const QString &subGrupo() const { return m_nomSub; }

    /// The first column of the first row `q` answers with `valores` bound to its parameters in
    /// their order; empty when it answers none. The statement is closed again.
    static QString primeiroValor(Query *q, const QVariantList &valores);

private:
    QString m_clp, m_gru, m_subGru, m_sub;
    QString m_nomClp, m_nomGru, m_nomSub;
    qint64 m_cat = 0, m_tip = 0, m_mrc = 0;
    Query *m_quClp, *m_quGru, *m_quSub, *m_quCat, *m_quTip, *m_quMrc;
};
