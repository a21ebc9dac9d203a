/*
 * Answers tax rule questions from memory. Each method turns its arguments into a key, looks in a
 * map of its own and asks m_fonte only when the key is missing; flgTab, which has no arguments,
 * keeps a single optional instead. The const methods write the mutable maps and the counter, so
 * one object must not be shared between threads without a lock.
 */
#include "othernotes/RegrasFiscaisLembradas.h"

#include <QStringList>

namespace outras {

namespace {

/// The parts of a question as one key (a separator no code holds).
QString rlChave(const QStringList &partes) { return partes.join(QChar(0x1f)); }

// The separator keeps neighbouring codes apart: 1 and 10 would otherwise join to the same 110 as
// 11 and 0.
QString rlChaveItem(const fiscal::CodigoItem &c) { return rlChave(QStringList{c.codClp, c.codGru, c.codSub, c.codPro}); }

/// The answer kept under `k`, asked of the source the first time.
template <typename Mapa, typename Chave, typename Pergunta>
auto rlLembra(Mapa &mapa, const Chave &k, int &leituras, Pergunta pergunta)
{
    auto it = mapa.constFind(k);
    if (it == mapa.constEnd()) {
        ++leituras;
        // The question is asked before the insert, so a source that throws leaves no entry and the
        // next call asks again, although the failed attempt was counted.
        it = mapa.insert(k, pergunta());
    }
    // Returned as a copy, so a later insert that rehashes the map cannot disturb what the caller
    // holds.
    return it.value();
}

} // namespace

fiscal::ProdutoFiscal RegrasFiscaisLembradas::produto(const fiscal::CodigoItem &item) const
{
    return rlLembra(m_produtos, rlChaveItem(item), m_leituras, [&] { return m_fonte->produto(item); });
}

fiscal::PadraoFiscal RegrasFiscaisLembradas::padrao(const QString &codPfa, const QString &tipPfa) const
{
    return rlLembra(m_padroes, rlChave(QStringList{codPfa, tipPfa}), m_leituras, [&] { return m_fonte->padrao(codPfa, tipPfa); });
}

fiscal::RegraIcms RegrasFiscaisLembradas::regraIcms(const QString &codIcm, const QString &tipIcm,
                                                    const std::optional<QString> &ufEmitente, std::optional<int> regTrib) const
{
    // The equals sign tells a missing state from an empty one: no value gives an empty part, an
    // empty string gives "=", and SP gives "=SP".
    const QString k = rlChave(QStringList{codIcm, tipIcm, ufEmitente ? QLatin1Char('=') + *ufEmitente : QString(),
                             regTrib ? QString::number(*regTrib) : QString()});
    return rlLembra(m_icms, k, m_leituras, [&] { return m_fonte->regraIcms(codIcm, tipIcm, ufEmitente, regTrib); });
}

fiscal::RegraSubstituicao RegrasFiscaisLembradas::regraSubstituicao(const QString &codStr, const QString &tipStr,
                                                                    const QString &sigUfe, const QString &ufEmitente,
                                                                    int regTrib) const
{
    const QString k = rlChave(QStringList{codStr, tipStr, sigUfe, ufEmitente, QString::number(regTrib)});
    return rlLembra(m_substituicoes, k, m_leituras,
                  [&] { return m_fonte->regraSubstituicao(codStr, tipStr, sigUfe, ufEmitente, regTrib); });
}

fiscal::RegraIpi RegrasFiscaisLembradas::regraIpi(const QString &codIpi, const QString &tipIpi) const
{
    return rlLembra(m_ipi, rlChave(QStringList{codIpi, tipIpi}), m_leituras, [&] { return m_fonte->regraIpi(codIpi, tipIpi); });
}

std::optional<fiscal::CustosItem> RegrasFiscaisLembradas::itemEmpresa(int codEmp, const fiscal::CodigoItem &item) const
{
    // An empty optional is kept like any other answer, so an item without a result is not asked
    // for twice.
    return rlLembra(m_custos, rlChave(QStringList{QString::number(codEmp), rlChaveItem(item)}), m_leituras,
                  [&] { return m_fonte->itemEmpresa(codEmp, item); });
}

int RegrasFiscaisLembradas::linhasEstoque(int codEmp, const fiscal::CodigoItem &item, const QString &codTam,
                                          const QString &codCor) const
{
    return rlLembra(m_estoque, rlChave(QStringList{QString::number(codEmp), rlChaveItem(item), codTam, codCor}), m_leituras,
                  [&] { return m_fonte->linhasEstoque(codEmp, item, codTam, codCor); });
}

QString RegrasFiscaisLembradas::ufEmpresa(int codEmp) const
{
    return rlLembra(m_ufs, codEmp, m_leituras, [&] { return m_fonte->ufEmpresa(codEmp); });
}

QString RegrasFiscaisLembradas::flgTab() const
{
    // The optional tells "not asked yet" from an answer that is an empty string.
    if (!m_flgTab) {
        ++m_leituras;
        m_flgTab = m_fonte->flgTab();
    }
    return *m_flgTab;
}

std::optional<Decimal> RegrasFiscaisLembradas::aliquotaUnicaUf(const QString &sigUfe) const
{
    return rlLembra(m_aliquotas, sigUfe, m_leituras, [&] { return m_fonte->aliquotaUnicaUf(sigUfe); });
}

} // namespace outras
