#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "lists/ListaDeclarada.h"
#include "nfe/ProgramaNFe.h"
#include "rma/Romaneio.h"

class Query;
struct ContextoLogin;

/// The packing lists whose note was issued, as the DANFE reprint (TfmManLr2) and the note
/// cancellation (TfmManLr3, TfmManCnf) see them: their lists (the packing-list list's filters and
/// columns), the DANFE through the NF-e program, the print confirmation, the cancellation of a
/// sent note through the correction-letter program and the cancellation of one not sent (the
/// number voided through the NF-e program when there is an NF-e number to void).
namespace NotasEmitidas {

enum class Variante {
    Reimpressao, ///< sent NF-e with a number, not cancelled
    Cancelamento ///< neither "Cancelado" nor "Nao Concluido"
};

/// The list of the variant: the packing-list list's filters (without its status) and columns,
/// its fixed condition the variant's.
const ListaDeclarada &lista(Variante v);

/// " Impressão Confirmada ? " of the reprint: 0 "Sim", 1 "Nao", 2 "Todos".
/// " Exibido por ": 0 "Fornecedor", 1 "Dt. Emissão", 2 "No. Nota Fiscal".
struct Filtro
{
    ValoresFiltro valores;
    int impressao = 2;
    int ordem = 2;
};

/// The list and the items of its current row (detail) made ready for reading.
void preparaLista(Query &lista, Query &itens);
/// The day's rows (DTENFS), by note number.
void abreDoDia(Variante v, Query &lista, const QDate &dia, const ContextoLogin &contexto);
/// The rows by the filters; throws FiltroLista::ValorInvalido, DbError.
void seleciona(Variante v, Query &lista, const Filtro &f, const ContextoLogin &contexto);
/// The list narrowed to one packing list, read again (nothing when it left the variant's rows).
void abreUm(Variante v, Query &lista, const Romaneio::Chave &k, const ContextoLogin &contexto);
Romaneio::Chave chaveAtual(const Query &lista);

/// The note of a packing list as it stands in the database.
struct Nota
{
    Romaneio::Chave chave;
    int id = 0;
    int nroNfs = 0; ///< 0 when not numbered
    QString seqNfe, sitNfs, flgNfe, envNfe, impNfe, flgImp, flgAtu, obcNfs;
    QDate dteCan;
    QString hreCan, prcNfe, hrcNfe;
    QVariant usuCan, nfethCanc, dtcNfe;
    bool enviada() const { return envNfe == QLatin1String("Sim"); }
    /// A number the tax authority knows: an NF-e company's note with a number above 0.
    bool numeroNFe() const { return flgNfe == QLatin1String("Sim") && nroNfs > 0; }
};
std::optional<Nota> le(const Romaneio::Chave &k);

/// The runner of the external programs of both forms (tests put their own in its place; an
/// empty one restores ExecutaPrograma).
void defineExecutor(nfe::Executor e);
nfe::Executor executor();

// ---- reprint

/// Whether the reprint takes the note: sent, numbered, not cancelled; the refusal otherwise.
QString recusaReimpressao(const Nota &n);
/// The DANFE request ("DANFE" + n + ".txt": the authorised XML's path) and the program's run.
nfe::ResultadoNFe pedeDanfe(const Nota &n);
/// Whether the print is to be confirmed: IMPNFE "Nao" (an empty one is never asked).
bool perguntaImpressao(const Nota &n);
/// The print confirmed: FLGATU "F", IMPNFE and FLGIMP "Sim", written once (guarded by the marks
/// read; a print confirmed meanwhile at another desk is taken as done). True when written.
bool confirmaImpressao(const Nota &n);

// ---- cancellation of a sent note (correction-letter program)

/// The one correction-letter program of the follow-up (nfe::programaCartaCorrecao) with its
/// arguments (nfe::argumentosCartaCorrecao: the profile, the access key, "CM", the user's code)
/// and the cancellation's "CN", "PP". Empty when the shared arguments are refused (a key that is
/// not 44 digits with its check digit, a profile that is not one plain word).
QStringList argumentosCancelamento(const QString &primeiroArgumento, const QString &chaveAcesso, int codUsu);

/// What came of a cancellation through the program.
struct Desfecho
{
    bool cancelada = false;
    QString mensagem; ///< for the person when not cancelled (empty when cancelled)
};
/// Runs the program on the sent note and reads the note back: cancelled or not, and why not.
Desfecho cancelaEnviada(const Nota &n, const QString &primeiroArgumento, int codUsu);

// ---- cancellation of a note not sent (TfmManCnf)

/// The reason's refusal: required, at least 15 characters after trimming; empty when it passes.
QString recusaMotivo(const QString &motivo);
/// What the cancellation dialog does with the note.
enum class Caminho {
    SoCancela, ///< no NF-e number (paper note, none yet): the packing list is cancelled here
    Inutiliza, ///< an NF-e number never sent: the number is voided through the NF-e program
    Cancela    ///< a sent NF-e (met only when the row was read before its send)
};
Caminho caminho(const Nota &n);

/// The company's NF-e state and city (GerEmp.Id_FinUfe, Id_FinCie), which a number sent to the
/// NF-e program needs: the refusal when either is missing, empty when they are there or the note
/// goes to no program (Caminho::SoCancela).
QString recusaEmpresaNFe(const Nota &n);

/// The result of the dialog's run.
struct Resultado
{
    bool feito = false;
    QString mensagem;          ///< the failure for a message (nothing written)
    QStringList linhasErro;    ///< the NF-e program's error file, for the error panel
};
/// Cancels as `caminho` says, guarded by the state read (`n`): nothing is written unless the
/// program's answer came (nor the program run for a company without its NF-e state and city); the row is written in one guarded write with the reason, today, now
/// and the user. Throws UpdateConflictError when another desk changed the row meanwhile.
Resultado cancelaNaoEnviada(const Nota &n, const QString &motivo, int codUsu);

} // namespace NotasEmitidas
