/*
 * Turns a parsed request into a signed NF-e in three stages: build the document, sign it, then
 * check the rules. A schema or signature failure ends the work at once, while broken rules are
 * collected together, and the XML is handed out only when there are none.
 */
#include "Autorizacao.h"

#include "nfe/RegrasSefaz.h"

namespace standin {

NFeAutorizada autoriza(const nfe::PedidoLido &pedido, nfe::FamiliaPedido familia, const QString &chave,
                       int tipoEmissao, const Protocolo &protocolo, bool simplesNacional,
                       const Certificado &certificado)
{
    NFeAutorizada r;
    const QByteArray semAssinatura =
        montaNfeProc(pedido, chave, tipoEmissao, protocolo, simplesNacional, &r.falhasSchema);
    if (!r.falhasSchema.isEmpty())
        return r;
    QString erroAssinatura;
    const QByteArray assinado =
        assina(semAssinatura, QStringLiteral("NFe") + chave, certificado, &erroAssinatura, true);
    // Listed among the schema failures, so that `ok()` is false although no rule was checked.
    if (assinado.isEmpty()) {
        r.falhasSchema << QStringLiteral("Assinatura: ") + erroAssinatura;
        return r;
    }
    nfe::ContextoRegras regras;
    regras.simplesNacional = simplesNacional;
    for (const nfe::FalhaRegra &f : nfe::verificaRegras(nfe::nfeDoPedido(pedido, familia), regras))
        r.falhasRegras << f.linhaLog();
    if (r.falhasRegras.isEmpty())
        r.xml = assinado;
    return r;
}

} // namespace standin
