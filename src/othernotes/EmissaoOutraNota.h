#pragma once

#include <functional>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class QWidget;

/// The steps and the issue of an other-type note (FatGer) without their windows: what the step
/// forms decide and what they write. The key is ChaveNota's CodEmp, DteRes (DTEGER) and NumRes
/// (NUMGER).
namespace outras::emissao {

// --- step 1: CFOPs and the NF-e checks

/// The CFOPs of the note's items, most frequent first, equal counts by code (at most `quantos`).
QStringList cfopsMaisFrequentes(const ChaveNota &chave, int quantos = 3);
/// CODCF1 and CODCF2 from the ranking. Paper: CF1 the first (empty without items), CF2 the second
/// when it differs. NF-e: a blank first CFOP changes nothing; otherwise CF1 the first, CF2 the
/// second and a third (different from both) after "/". With a single CFOP CF2 is emptied.
void aplicaCfops(const QStringList &ranking, bool nfe, QString &codCf1, QString &codCf2);

/// The first check of the NF-e step 1 that fails: its message and the control (by object name)
/// that takes the focus; an empty message when every check passes. `colunas` holds the header's
/// columns by name (upper case).
struct Falha
{
    QString mensagem;
    QString controle;
};
Falha confereCabecalhoNFe(const QVariantMap &colunas);

/// "!999.999.999\-99;0;" for fewer than 12 characters, "!99.999.999/9999\-99;0;" otherwise,
/// none for an empty document: the mask of the delivery CNPJ/CPF (`soCnpj`: the carrier's).
enum class Mascara { Nenhuma, Cpf, Cnpj };
Mascara mascaraDocumento(const QString &documento, bool soCnpj = false);

// --- step 2: the eight lines

/// The eight lines composed from the items' fiscal texts, the remark `obsGer` and (paper, CFOP
/// 6.403 or 6.411 in `codCf1`/`codCf2`) the ICMS of the own operation. What found no room is put
/// in `sobras` (to be told before the step closes).
QStringList compoeLinhas(const ChaveNota &chave, const QString &obsGer, const QString &codCf1, const QString &codCf2,
                         bool nfe, QStringList *sobras);

// --- step 3: the instalments

/// Empty when the instalments (`lancado`) add up to the note's total (`total`), both in cents;
/// else the step's message.
QString confereParcelas(qint64 total, qint64 lancado);
/// Whether the instalments must add up to the note: a note that posts receivables (INTFIN
/// "Sim"), except the NF-e of the billing pattern "6.125" (manufacturing to order may invoice
/// less than the note).
bool exigeSomaParcelas(bool nfe, const QString &intFin, const QString &codPfa);

// --- the issue

/// The note as the issue reads it, in one statement.
struct Situacao
{
    bool existe = false;
    QString sitGer;
    int nroNfs = 0;
    QString flgNfe;
    bool atuEst = false;
    bool intFin = false;
    int proximo = 1;     ///< GerEmp.QtdNfs + 1
    QString nomeCliente; ///< FinCli.NomCli of the note's client, trimmed
    QVariantMap lida;    ///< the columns the issue writes, as read (they guard the writes)
};
Situacao le(const ChaveNota &chave);

/// The number check: ready, missing (not positive), or out of sequence above or below the next.
enum class Numero { Pronto, Falta, Acima, Abaixo };
Numero classificaNumero(int numero, int proximo);
QString mensagemFalta(int proximo);
QString mensagemForaDeSequencia(int proximo);

/// How the issue marks the note.
enum class Modo {
    Papel,        ///< paper dialog: "Faturado", FLGIMP "Nao" until the print is confirmed
    NFe,          ///< NF-e dialog: "Faturado" for the send list, FLGNFE "Sim", ENVNFE "Nao", FLGIMP "Sim"
    PapelDoNFe,   ///< NF-e dialog, a note kept on paper: printed, never made eligible for sending
};
/// Numbers the note (NRONFS, FLGNFS "*"), sets it "Faturado" and its marks, in one transaction
/// guarded against `lida`: a number another note of the company and series holds is refused by
/// the database, a note issued meanwhile is refused (UpdateConflictError). Throws DbError.
void fatura(const ChaveNota &chave, int numero, Modo modo, const QVariantMap &lida);
/// The print came out right: FLGATU "F", FLGIMP "Sim" on the "Faturado" note.
void marcaImpressa(const ChaveNota &chave);
/// The NF-e numbers of the company's notes with `numero`, the note itself left out.
bool numeroNFeUsadoPorOutra(const ChaveNota &chave, int numero, QString *texto);

/// The paper print of an issued note (`variante` NFe: the NF-e dialog's paper path, with its two
/// more item columns): true when it printed; on false `erro` says why. It is the other-type
/// note print (imprimeOutraNota); tests put a printer of their own here.
using Impressao = std::function<bool(const ChaveNota &chave, VarianteNota variante, QWidget *pai, QString *erro)>;
Impressao &impressaoPapel();
/// Puts the other-type note print back into impressaoPapel().
void restauraImpressaoPapel();

} // namespace outras::emissao
