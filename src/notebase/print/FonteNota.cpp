/*
 * Holds rows as column-value maps and answers the per-sheet questions of a note kept in memory.
 * Typed reads of a row all go through valor, which gives an invalid QVariant for a missing column,
 * so missing and null columns end up alike as empty text or zero. The in-memory source filters its
 * lists on SEQNFS and finds items by NROPE2.
 */
#include "notebase/print/FonteNota.h"

#include <algorithm>

#include <QDate>
#include <QDateTime>

RegistroNota::RegistroNota(std::initializer_list<std::pair<QString, QVariant>> valores)
{
    // Pairs are applied in order, so a column given twice, even in different case, keeps the last
    // value.
    for (const auto &[coluna, valor] : valores)
        set(coluna, valor);
}

// Names are upper-cased on writing and on lookup; both sides must do it for the map to match.
void RegistroNota::set(const QString &coluna, const QVariant &valor) { m_valores[coluna.toUpper()] = valor; }

bool RegistroNota::contem(const QString &coluna) const { return m_valores.count(coluna.toUpper()) > 0; }

QVariant RegistroNota::valor(const QString &coluna) const
{
    const auto it = m_valores.find(coluna.toUpper());
    return it == m_valores.end() ? QVariant() : it->second;
}

bool RegistroNota::nulo(const QString &coluna) const
{
    const QVariant v = valor(coluna);
    return !v.isValid() || v.isNull();
}

QString RegistroNota::texto(const QString &coluna) const
{
    const QVariant v = valor(coluna);
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The time part is dropped: 31/12/2024 14:30 becomes 31/12/2024.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

QString RegistroNota::aparado(const QString &coluna) const { return texto(coluna).trimmed(); }

Decimal RegistroNota::decimal(const QString &coluna) const
{
    return Decimal::fromVariant(valor(coluna)).value_or(Decimal());
}

int RegistroNota::inteiro(const QString &coluna) const { return decimal(coluna).toInt(); }

QList<RegistroNota> FonteNotaMemoria::classificacoes(int folha)
{
    QList<RegistroNota> out;
    for (const RegistroNota &r : clf)
        if (r.inteiro(QStringLiteral("SEQNFS")) == folha)
            out.append(r);
    // The stable sort keeps lines with equal SEQCLF in the order they have in clf.
    std::stable_sort(out.begin(), out.end(), [](const RegistroNota &a, const RegistroNota &b) {
        return a.inteiro(QStringLiteral("SEQCLF")) < b.inteiro(QStringLiteral("SEQCLF"));
    });
    return out;
}

int FonteNotaMemoria::qtdItensFolha(int folha)
{
    return int(std::count_if(itens.begin(), itens.end(),
                             [folha](const RegistroNota &r) { return r.inteiro(QStringLiteral("SEQNFS")) == folha; }));
}

std::optional<RegistroNota> FonteNotaMemoria::item(int numero)
{
    for (const RegistroNota &r : itens)
        if (r.inteiro(QStringLiteral("NROPE2")) == numero)
            return r;
    return std::nullopt;
}

int FonteNotaMemoria::primeiroItemFolha(int folha)
{
    int menor = 0;
    for (const RegistroNota &r : itens)
        if (r.inteiro(QStringLiteral("SEQNFS")) == folha) {
            const int n = r.inteiro(QStringLiteral("NROPE2"));
            // Zero stands for "none yet", so the first item found is taken whatever its number;
            // items 7, 5 and 9 give 5.
            if (menor == 0 || n < menor)
                menor = n;
        }
    return menor;
}
