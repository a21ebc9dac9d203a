#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>

#include "nfe/ProgramaNFe.h"
#include "notes/ChaveNota.h"

struct ContextoLogin;
struct TipoNota;

/// The cancellation of an issued note of any family, through the family's cancellation facet:
///  - an authorised NF-e: CANCELA through the NF-e program; the reply is taken only when it is
///    this run's and names the note's key with an accepted event, then the note is "Cancelado"
///    with the protocol and the event's XML;
///  - an NF-e number never sent: INUTIL with the note's own year and series, then "Cancelado";
///  - a paper note: "Cancelado" by its state alone (its number is never voided).
/// The database reverses the postings as the state word changes, once. Nothing is
/// written when the program fails: the note stays as it was.
namespace CancelamentoNota {

enum class Caminho {
    CancelaNFe,   ///< authorised NF-e: the cancellation event
    InutilizaNFe, ///< NF-e number not sent: the number voided
    SoSituacao    ///< paper note (or no number): the state word only
};

/// The note as a cancellation reads it.
struct Nota
{
    ChaveNota chave;
    int numero = 0;
    QString situacao, flgNfe, envNfe, chaveAcesso, protocolo;
    QDate emissao;
    /// Per line of the family's reversal, whether it applies to this note (see colunasEstorno).
    QList<bool> estornos;
    bool nfe() const { return flgNfe.trimmed() == QLatin1String("Sim"); }
    bool enviada() const { return envNfe.trimmed() == QLatin1String("Sim"); }
};

std::optional<Nota> le(const TipoNota &tipo, const ChaveNota &chave);

Caminho caminho(const Nota &n);

/// Why the note cannot be cancelled (not issued, already cancelled, an authorised NF-e without a
/// valid key); empty when it can.
QString recusa(const TipoNota &tipo, const Nota &n);

/// The reason as typed: required, 15 characters at least.
QString recusaMotivo(const QString &motivo);

/// Whether the login may cancel and void: the rights of the command with their third letter
/// "S"; empty rights and the built-in support login ("TECNICA") allow nothing.
bool permitido(const ContextoLogin &contexto);

/// The confirmation question: the note and what its cancellation gives back.
QString pergunta(const TipoNota &tipo, const Nota &n);

/// The reason as the program gets it: the lines, each trimmed, joined by single blanks.
QString motivoDe(const QStringList &linhas);
/// The reason's lines for the family's reason columns: line by line when they fit, else the
/// reason cut in tamanhoMotivo characters.
QStringList linhasMotivo(const TipoNota &tipo, const QStringList &linhas);

struct Resultado
{
    bool feito = false;
    /// Through the NF-e service: the request left, the service's answer will confirm it (the
    /// note is not cancelled yet).
    bool enviado = false;
    QString mensagem;       ///< why not, or what was done (for the person)
    /// The caption of the warning box that tells `mensagem`, where the refusal has one of its
    /// own; empty: an ordinary message.
    QString titulo;
    QStringList linhasErro; ///< the program's error file
};

/// Told the text of each step of a cancellation through the NF-e program as it starts (the
/// wait panel's texts).
using Etapa = std::function<void(const QString &texto)>;

/// Cancels the note (see the namespace) with the reason's typed lines; the login's user is
/// written as the cancelling one. With FatPar.ENVIO_SERVICO "S" an authorised NF-e of a family
/// that names its service kind goes to the NF-e service instead (solicitaServico). `etapa` is
/// told each step: a cancellation "Aguarde. Verificando status do serviço.", the program's run,
/// "Aguarde. Transmitindo arquivo de cancelamento.", then "Aguarde. Atualizando dados da NF."
/// when it answered; a void the same first step, "Aguarde. Preparando arquivo de envio",
/// "Aguarde. Enviando ao SeFaz Inutilização.", the run, "Aguarde. Transmissão concluida." and
/// the update; a paper note only the update.
Resultado cancela(const TipoNota &tipo, const ChaveNota &chave, const QStringList &linhasDoMotivo,
                  const ContextoLogin &contexto, const Etapa &etapa = {});

/// The refusal of a note that is not there: under the service's caption when the family's
/// authorised notes are cancelled through the NF-e service.
Resultado notaNaoEncontrada(const TipoNota &tipo);

/// Whether authorised NF-e are cancelled through the NF-e service (FatPar.ENVIO_SERVICO "S").
bool porServico();
/// "FATURA||FATPED_CANCELA||id||3||": the request of the note's cancellation to the service.
QString mensagemServico(const TipoNota &tipo, const QString &id);
/// The cancellation of an authorised NF-e through the NF-e service: the checks of the program's
/// road, the authorised XML in the reply folder; then the reason and the asking user stored
/// on the note (guarded by its state) and the request sent. The note stays issued and is
/// cancelled when the service's answer confirms it (confirmaServico). A note never sent is not
/// voided through the service.
Resultado solicitaServico(const TipoNota &tipo, const ChaveNota &chave, const QStringList &linhasDoMotivo,
                          const ContextoLogin &contexto);
/// The service's answer under the family's kind: `texto` names the cancellation event's reply
/// in the reply folder (a bare file name). The reply is taken only when it is an accepted
/// cancellation of an authorised note of the family still issued; the note is then "Cancelado"
/// with the protocol and the event's XML, as through the program. Anything else is the
/// service's refusal, shown as it came; the note stays as it was.
Resultado confirmaServico(const TipoNota &tipo, const QString &texto);

/// The service's sender (the send road's, set at start-up; tests put their own).
void defineServico(std::function<void(const QString &mensagem)> envia);

/// The NF-e program's runner of the cancellations (tests put their own; none: the real one).
void defineExecutor(nfe::Executor e);

} // namespace CancelamentoNota
