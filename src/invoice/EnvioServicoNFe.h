#pragma once

#include <QString>

class TfmManLn7_NFE;

/// The commercial NF-e through the NF-e service (FatPar.ENVIO_SERVICO "S"): short text messages
/// on the service socket instead of request files and the NF-e program. The service does the
/// work and answers; its "FATPED_ENVIO" answer refreshes the open send list.
namespace EnvioServicoNFe {

/// "FATURA||kind||id||mode||", with nothing before or after it.
QString mensagemEnvio(const QString &tipo, const QString &id, int modo);
/// "ORDAVIA||kind||id||": the DANFE print request of a note.
QString mensagemImpressao(const QString &tipo, const QString &id);

/// Sends a message on the service socket, connecting first when it is not connected. A socket
/// that cannot connect, or that refuses the bytes, is reported to the person (the request is
/// not sent); true when every byte left.
bool envia(const QString &mensagem);
/// Milliseconds the connection and the write may take (Config.ini [SERVNFE] ESPERA, default 5000).
int esperaMs();

/// The send list's command through the service: mode 3 sends, 4 issues in DPEC contingency
/// (after the justification, stored on the note through a bound statement), 43 sends the DPEC
/// to SEFAZ; any other mode is refused with a message.
void EnviarNFeVendaServico(TfmManLn7_NFE &lista, int modo);
/// The DANFE of a DPEC note through the service.
void ImprimirDPECServico(TfmManLn7_NFE &lista);

} // namespace EnvioServicoNFe
