#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "nfe/LeitorPedido.h"

// The NF-e program stand-in's two documents of a note: the check of a request file before it
// authorises, and the NF-e 4.00 `nfeProc` it writes from the request's records.

namespace standin {

/// What the stand-in knows of the run that reads the request.
struct ContextoPedido
{
    int numero = 0;          ///< n of the command line
    QString chaveConfig;     ///< Config.ini [PASSNFE] CHAVE, written by the client
    bool contingencia = false; ///< DPEC: the request must carry QV1201
    /// The family whose records the request holds (its field lists and record order).
    nfe::FamiliaPedido familia = nfe::FamiliaPedido::Comercial;
};

/// Reads the request with the project's record reader and checks what the program relies on.
/// The faults as lines naming record, line and field; empty when the request is sound.
QStringList validaPedido(const nfe::PedidoLido &pedido, const ContextoPedido &contexto);

/// The key of the current national layout for the client's provisional key: the first 34
/// digits, the emission type, the last eight digits of the provisional numeric code and the
/// check digit. `outra`: yet another valid key (the code's digits changed).
QString chaveDefinitiva(const QString &chaveProvisoria, int tipoEmissao, bool outra = false);

/// The authorisation block of the reply.
struct Protocolo
{
    QString numero;    ///< 15 digits
    QString dhRecbto;  ///< yyyy-mm-ddThh:mm:ss-03:00 (or a broken value, for tests)
    int cStat = 100;
    QString xMotivo = QStringLiteral("Autorizado o uso da NF-e");
};

/// The whole `nfeProc` (UTF-8), not signed yet: the NF-e of the records under `chave`, each
/// tax group the one its situation code calls for (`simplesNacional`: CRT 1 and the CSOSN
/// groups), and its `protNFe`. `erros` receives, naming record, line and field, every value
/// from which no NF-e the schema accepts can be built; the document is then not to be used.
QByteArray montaNfeProc(const nfe::PedidoLido &pedido, const QString &chave, int tipoEmissao, const Protocolo &protocolo,
                        bool simplesNacional, QStringList *erros);

/// The record text fields carry the request's escapes ("&amp;"): their plain text.
QString semEscapes(const QString &texto);

} // namespace standin
