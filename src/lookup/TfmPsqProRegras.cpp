/*
 * Decides, without touching any widget, which of the five price and promotional rows an item
 * lookup shows, who sees costs and what margin a price gives. The row rules take the table number
 * from TabelaPreco, where 0 stands for unrecognised text, and return a new array. Index 0 is row 1
 * throughout.
 */
#include "lookup/TfmPsqProRegras.h"

namespace RegrasItens {

int TabelaPreco(const QString &tabPreco)
{
    const QString t = tabPreco.trimmed();
    // Both halves must carry the same two-digit number: "03 Tabela 03" gives 3, "03 Tabela 04"
    // gives 0.
    for (int n = 1; n <= 5; ++n)
        if (t == QStringLiteral("%1 Tabela %1").arg(n, 2, 10, QLatin1Char('0')))
            return n;
    return 0;
}

Linhas PrecosAoMostrar(const QString &exibePrecos, const QString &tabPreco)
{
    Linhas r{true, true, true, true, true};
    const int n = TabelaPreco(tabPreco);
    if (exibePrecos.toUpper() == QStringLiteral("NAO")) {
        // Table 3 leaves only row 3; tables 0 and 1 keep all five rows.
        if (n >= 2)
            for (int i = 0; i < 5; ++i)
                r[size_t(i)] = i + 1 == n;
    } else if (n >= 2 && n <= 4) {
        // Index n is row n + 1, so table 3 keeps rows 1 to 3 and hides 4 and 5.
        for (int i = n; i < 5; ++i)
            r[size_t(i)] = false;
    }
    return r;
}

Linhas PromocionaisPro(const Linhas &antes, const QString &flgPro, const QString &tabPreco)
{
    Linhas r = antes;
    if (flgPro != QStringLiteral("Sim")) {
        r.fill(false);
        return r;
    }
    bool algumaOculta = false;
    for (bool v : antes)
        algumaOculta = algumaOculta || !v;
    if (algumaOculta) {
        const int n = TabelaPreco(tabPreco);
        const int ate = n >= 1 && n <= 4 ? n : 5;
        for (int i = 0; i < ate; ++i)
            r[size_t(i)] = true;
    }
    return r;
}

Linhas PromocionaisCAn(const Linhas &antes, const QString &flgPro, const QString &tabPreco)
{
    Linhas r = antes;
    if (flgPro != QStringLiteral("Sim")) {
        if (antes[0])
            r.fill(false);
        return r;
    }
    if (!antes[0]) {
        const int n = TabelaPreco(tabPreco);
        for (int i = 0; i < 5; ++i)
            r[size_t(i)] = n < 2 || i + 1 >= n;
    }
    return r;
}

bool VeCustos(int codUsu, const QString &flgGer)
{
    return codUsu == 1 || codUsu == 999 || flgGer == QStringLiteral("Sim");
}

Decimal Margem(const Decimal &preco, const Decimal &custo)
{
    // Also keeps a zero cost out of the division below.
    if (preco <= Decimal(0) || custo <= Decimal(0))
        return Decimal::fromUnits(0, 2);
    return ((preco - custo) * Decimal(100)).divided(custo, 2);
}

} // namespace RegrasItens
