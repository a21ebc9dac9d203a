#pragma once

// The tax defaults' rule tables as the database keeps them (dbMain): every value bound, every
// column named with its table.

#include <QList>

#include "notebase/PadroesFiscaisItem.h"

namespace fiscal {

class RegrasFiscaisBanco : public FonteRegrasFiscais
{
public:
    ProdutoFiscal produto(const CodigoItem &item) const override;
    PadraoFiscal padrao(const QString &codPfa, const QString &tipPfa) const override;
    RegraIcms regraIcms(const QString &codIcm, const QString &tipIcm, const std::optional<QString> &ufEmitente,
                        std::optional<int> regTrib) const override;
    RegraSubstituicao regraSubstituicao(const QString &codStr, const QString &tipStr, const QString &sigUfe,
                                        const QString &ufEmitente, int regTrib) const override;
    RegraIpi regraIpi(const QString &codIpi, const QString &tipIpi) const override;
    std::optional<CustosItem> itemEmpresa(int codEmp, const CodigoItem &item) const override;
    int linhasEstoque(int codEmp, const CodigoItem &item, const QString &codTam, const QString &codCor) const override;
    QString ufEmpresa(int codEmp) const override;
    QString flgTab() const override;
    std::optional<Decimal> aliquotaUnicaUf(const QString &sigUfe) const override;

    // Every row where a note picks one by its own rule (the RMA items).
    /// A pattern's rows of a code and type, each with its location (LOCPFA), in no set order.
    struct PadraoLocal
    {
        PadraoFiscal padrao;
        QString locPfa;
    };
    QList<PadraoLocal> padroesPorLocal(const QString &codPfa, const QString &tipPfa) const;
    /// The ICMS rules of a code and type, each with its issuer state and whether it is active
    /// (FLGATIVO 1 or unset), in the order of their ids.
    struct RegraIcmsEmitente
    {
        RegraIcms regra;
        QString ufEmitente;
        bool ativa = true;
    };
    QList<RegraIcmsEmitente> regrasIcms(const QString &codIcm, const QString &tipIcm) const;
};

} // namespace fiscal
