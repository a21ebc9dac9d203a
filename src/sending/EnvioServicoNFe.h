#pragma once

#include <QString>

#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class TelaEnvio;

/// The NF-e of a kind through the NF-e service (FatPar.ENVIO_SERVICO "S"): short text messages
/// on the service socket instead of request files and the NF-e program, tagged by the kind
/// (TipoNota::servicoEnvio: "FATPED_ENVIO", ...). The service does the work and answers; its
/// "..._ENVIO" answer refreshes the open send list.
namespace EnvioServicoNFe {

/// "FATURA||kind||id||mode||", with nothing before or after it.
QString mensagemEnvio(const QString &tipo, const QString &id, int modo);
/// "ORDAVIA||kind||id||": the DANFE print request of a note.
QString mensagemImpressao(const QString &tipo, const QString &id);

/// Sends a message on the service socket and returns at once. Without a connection the
/// message waits, after those before it, while the socket connects, and leaves when it is
/// connected. A connection refused or dropped, or one that is not made (or a write that does
/// not finish) within esperaMs(), is reported to the person with every request that had not
/// left; nothing is dropped in silence.
void envia(const QString &mensagem);
/// Requests of the service socket that have not left yet.
int pendentes();
/// Milliseconds the connection and the write may take (Config.ini [SERVNFE] ESPERA, default 5000).
int esperaMs();

/// The send of the note of a kind and key through the service: mode 3 sends, 4 issues in DPEC
/// contingency (after the justification, stored on the note with FLGATU "F" in one bound write
/// guarded by the note still waiting; an other-type note is then completed in its transport
/// and embarkation dialog, and nothing is sent when that is left; any other kind's list is read
/// again after the request), 43 sends the DPEC to SEFAZ; any other mode is refused with a
/// message. The request names the note by the kind's own id, the same in every mode.
void EnviarNFeVendaServico(const TipoNota &tipo, const ChaveNota &chave, int modo, TelaEnvio &tela);
/// The DANFE of a DPEC note through the service.
void ImprimirDPECServico(const TipoNota &tipo, const ChaveNota &chave);
/// The DANFE print request of a note of the kind ("ORDAVIA||FATPED_IMPRIME||id||").
QString mensagemImpressao(const TipoNota &tipo, const ChaveNota &chave);

} // namespace EnvioServicoNFe
