#pragma once

// The rule tables read once per question: a FonteRegrasFiscais that keeps every answer of the
// source it wraps, for work that asks the same questions many times over a short while (a
// workbook of items of a few products, inside one transaction). It must not outlive that work:
// a product or rule changed meanwhile by another desk would not be seen.

#include <memory>

#include <QHash>
#include <QString>

#include "notebase/PadroesFiscaisItem.h"

namespace outras {

class RegrasFiscaisLembradas : public fiscal::FonteRegrasFiscais
{
public:
    explicit RegrasFiscaisLembradas(std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte) : m_fonte(std::move(fonte)) {}

    fiscal::ProdutoFiscal produto(const fiscal::CodigoItem &item) const override;
    fiscal::PadraoFiscal padrao(const QString &codPfa, const QString &tipPfa) const override;
    fiscal::RegraIcms regraIcms(const QString &codIcm, const QString &tipIcm, const std::optional<QString> &ufEmitente,
                                std::optional<int> regTrib) const override;
    fiscal::RegraSubstituicao regraSubstituicao(const QString &codStr, const QString &tipStr, const QString &sigUfe,
                                                const QString &ufEmitente, int regTrib) const override;
    fiscal::RegraIpi regraIpi(const QString &codIpi, const QString &tipIpi) const override;
    std::optional<fiscal::CustosItem> itemEmpresa(int codEmp, const fiscal::CodigoItem &item) const override;
    int linhasEstoque(int codEmp, const fiscal::CodigoItem &item, const QString &codTam, const QString &codCor) const override;
    QString ufEmpresa(int codEmp) const override;
    QString flgTab() const override;
    std::optional<Decimal> aliquotaUnicaUf(const QString &sigUfe) const override;

    /// How many questions reached the wrapped source.
    int leituras() const { return m_leituras; }

private:
    std::shared_ptr<const fiscal::FonteRegrasFiscais> m_fonte;
    mutable int m_leituras = 0;
    mutable QHash<QString, fiscal::ProdutoFiscal> m_produtos;
    mutable QHash<QString, fiscal::PadraoFiscal> m_padroes;
    mutable QHash<QString, fiscal::RegraIcms> m_icms;
    mutable QHash<QString, fiscal::RegraSubstituicao> m_substituicoes;
    mutable QHash<QString, fiscal::RegraIpi> m_ipi;
    mutable QHash<QString, std::optional<fiscal::CustosItem>> m_custos;
    mutable QHash<QString, int> m_estoque;
    mutable QHash<int, QString> m_ufs;
    mutable std::optional<QString> m_flgTab;
    mutable QHash<QString, std::optional<Decimal>> m_aliquotas;
};

} // namespace outras
