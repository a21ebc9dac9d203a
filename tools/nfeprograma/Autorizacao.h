#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Assinatura.h"
#include "NotaNFe.h"
#include "nfe/LeitorPedido.h"

namespace standin {

/// The authorised NF-e a valid request makes: the nfeProc under the key and protocol, signed,
/// with the authority's validation rules applied to the NF-e it carries.
struct NFeAutorizada
{
    QStringList falhasSchema;  ///< what no NF-e the schema accepts can hold, or the signature's failure
    QStringList falhasRegras;  ///< the authority's rules the NF-e breaks, as its log lines
    QByteArray xml;            ///< the signed nfeProc; empty on any failure

    bool ok() const { return falhasSchema.isEmpty() && falhasRegras.isEmpty(); }
};

NFeAutorizada autoriza(const nfe::PedidoLido &pedido, nfe::FamiliaPedido familia, const QString &chave,
                       int tipoEmissao, const Protocolo &protocolo, bool simplesNacional,
                       const Certificado &certificado);

} // namespace standin
