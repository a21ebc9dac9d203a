#pragma once

#include <QVariantMap>

#include <QString>

#include "notebase/print/FonteNotaBanco.h"
#include "platform/db/EscritaGuardada.h"

/// The database side of issuing a paper note. The database registers the number (a number
/// used by another note of the company is refused), splits the note into sheets on FlgNfs "*"
/// and posts stock, receivables and the company's note counter on "Faturado".
namespace EmissaoNota {

/// A guarded write of the row of `tabela` (FatPed, or with one more key column FatPe3, FatPe4)
/// of the invoicing `chave`.
EscritaGuardada escrita(const QString &tabela, const ChaveNota &chave);

struct Situacao
{
    bool existe = false;
    QString sitFat; ///< "Nao Concluido", "Faturado", ...
    int nroNfs = 0;
    bool atuEst = false; ///< AtuEst "Sim": stock postings
    bool intFin = false; ///< IntFin "Sim": receivable titles
    bool impressa = false; ///< FlgImp "Sim" (an unset mark reads as "Nao")
    int proximo = 0;       ///< the company's next free note number (proximoLivre)
    QString nomeCliente;   ///< the order's client (nomeCliente)
    QVariant flgNfs;       ///< FlgNfs as read ("*" once split into sheets)
    /// The columns the NF-e issue guards, as read (see marcaParaEnvio).
    QVariantMap lida;
};

/// The invoicing, the company's next number and the client's name, in one read.
Situacao le(const ChaveNota &chave);

/// The first number after the company's counter (`contador`, GerEmp.QtdNfs) that no note of the
/// series (paper, or NF-e when `nfe`) holds in the number registry: after a refusal the issue
/// proposes a free number instead of the one just refused.
int proximoLivre(int codEmp, bool nfe, int contador);

/// The company's next paper note number: GerEmp.QtdNfs + 1.
int proximoNumero(int codEmp);

/// The client's name of the invoicing's order (PedRes.CodCli -> FinCli.NomCli), trimmed;
/// empty when the order or the client is missing.
QString nomeCliente(const ChaveNota &chave);

/// The confirmation shown before the note is set "Faturado": lines of 50 characters.
QString textoConfirmacao(bool atuEst, bool intFin);

/// Splits the open note into its sheets (FlgNfs "*"), before it has a number, so that its
/// print can be checked against the form. A note issued meanwhile is refused as fatura() does.
/// Throws DbError.
void geraFolhas(const ChaveNota &chave);
/// The same, guarding FlgNfs against `lida` (the note as this desk last read it) instead of
/// reading it first.
void geraFolhas(const ChaveNota &chave, const Situacao &lida);

/// Numbers the note, generates its sheets and sets it "Faturado", not yet printed (FlgImp
/// "Nao"), in one transaction: on any error (a number already used, a posting refused) nothing
/// stays written. A note no longer "Nao Concluido" (issued meanwhile by another desk) is
/// refused with "Nota já emitida por outro usuário", a vanished invoicing as not found
/// (UpdateConflictError). Throws DbError.
void fatura(const ChaveNota &chave, int numero);
/// The same, guarding the written columns against the values `lida` (the note's FatPed row as
/// this desk last read it: NRONFS, FLGNFS, SITFAT, FLGIMP) instead of reading them first.
void fatura(const ChaveNota &chave, int numero, const QVariantMap &lida);
/// The NF-e issue: numbers the note and leaves it for the send list in one transaction: number,
/// FlgNfs "*", FlgNfe "Sim", EnvNfe "Nao", then "Faturado" with FlgImp "SIM" (and FlgVerBol 1
/// when the person declined the bank slips). Stock and receivables are posted as for paper; the
/// number is refused by the database when another NF-e of the company holds it. The same
/// refusals as fatura(). Throws DbError.
void marcaParaEnvio(const ChaveNota &chave, int numero, bool boletosRecusados = false);
/// The same, guarding against the values `lida` (NRONFS, FLGNFS, SITFAT, FLGIMP, FLGNFE, ENVNFE,
/// FLGVERBOL of the row as this desk last read it).
void marcaParaEnvio(const ChaveNota &chave, int numero, const QVariantMap &lida, bool boletosRecusados);
/// The columns marcaParaEnvio guards, as read now (UpdateConflictError when the row is gone).
QVariantMap leParaEnvio(const ChaveNota &chave);
/// The send list's condition: "Faturado", FlgNfe "Sim", EnvNfe "Nao".
QString condicaoEnvio();

/// "Nota já emitida por outro usuário".
QString mensagemJaEmitida();

/// The print came out right: FlgAtu "F", FlgImp "Sim", DATA_IMPRESSAO now, on a "Faturado" note
/// (UpdateConflictError otherwise).
void marcaImpressa(const ChaveNota &chave);
/// The same, guarding against the values `lida` (FLGATU, FLGIMP, DATA_IMPRESSAO of the row the
/// print was made from) instead of reading them first.
void marcaImpressa(const ChaveNota &chave, const QVariantMap &lida);

/// Retornar before the note was issued: an open invoicing gives back the number `nroLido` that
/// this desk read (nothing to do for 0). A note issued meanwhile is reported, not touched.
void retiraNumero(const ChaveNota &chave, int nroLido);
}
