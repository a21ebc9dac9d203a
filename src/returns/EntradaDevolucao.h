#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"
#include "platform/db/Decimal.h"

#include "notebase/print/FonteNotaDevolucao.h"

struct TextOutputSettings;

/// The field rules of the entry note as its issue prints it: the reprint's, with the note's
/// number zero-padded to 6 ("000121") in NotaCab and NotaRod, and the discount line (126, 127)
/// blank on a form that continues on the next.
class PreenchimentoEntrada : public PreenchimentoDevolucao
{
public:
    QString numeroNota() override;
    void folha(CamposNota &campos, FonteNota &fonte, int folha, bool ultima) override;
};

/// The entry note of a return ("Nota Fiscal de Entrada"), paper or NF-e, without widgets: who
/// holds the return while its note is made, the number and its checks, the writes of the issue
/// and the remark lines. The forms of the chain (TfmManDno, TfmManDn1, TfmManDn2, TfmManDn3,
/// TfmManIdn) call these and show the result.
namespace EntradaDevolucao {

/// The return as the chain read it: its state, its number, who holds it, and the columns the
/// chain's guarded writes compare with.
struct Lida
{
    bool existe = false;
    ChaveNota chave;
    QString sitDev;
    int nroNfs = 0;
    QVariant conEmi; ///< the connection that holds the return "Faturando" (null: none recorded)
    int usuEmi = 0;
    QString logUsuEmi; ///< that user's login, for the question
    QDateTime dthEmi;
    bool atuEst = false;
    bool intFin = false;
    bool nfe = false; ///< FLGNFE "Sim"
    Decimal totDev;
    QString nomCli;   ///< the client's name, trimmed (empty: not found)
    QVariantMap lida; ///< SITDEV, NRONFS, CONEMI, FLGNFS, FLGNFE, ENVNFE, FLGIMP, FLGATU, FLGNOT as read
};

/// Reads the return by its key (existe false when it is gone).
Lida le(const ChaveNota &chave);

/// This desk's connection (CURRENT_CONNECTION).
qint64 conexaoAtual();

/// Who holds a return for its entry note, as read.
enum class Posse {
    Livre,   ///< "Concluido": F4 takes it
    Minha,   ///< "Faturando" by this desk's connection: taken up again without a write
    Alheia,  ///< "Faturando" by another connection (or none recorded): a desk that died, or one at work
    Recusada ///< any other state: the state table's refusal
};
Posse posse(const Lida &l);

/// F4 of the entry-note lists (paper and NF-e): "Concluido" -> "Faturando" held by this desk, in
/// one write guarded by the state read; a second desk that read "Concluido" too is told
/// ("Registro alterado por outro usuário") and gets nothing. A return held by this desk is taken
/// as it is. Another state is refused by the state table (RefusedValueError).
void toma(const Lida &l, int codUsu);
/// The question before a return held by another desk is taken over.
QString perguntaRetomada(const Lida &l);
/// The refusal without the right to take over.
QString semDireitoRetomada();
/// Takes over a return another desk left "Faturando": only `comDireito`, guarded by the holder
/// read (a desk that took it over meanwhile wins; this one is told).
void retoma(const Lida &l, int codUsu, bool comDireito);
/// The header abandoned: "Faturando" -> "Concluido", guarded by the state and the holder read; the
/// database gives the number and the hold back. A return no longer "Faturando" is left as it is
/// (nothing written).
void abandona(const Lida &l);

/// The number checks, as a table of decisions.
enum class DecisaoNumero {
    Segue,           ///< the next number, or an out-of-sequence one confirmed
    FaltaNumero,     ///< below 1: the next number is proposed
    EmUso,           ///< another note of the company and series holds it
    SemDireito,      ///< out of sequence without the right
    ForaDeSequencia, ///< out of sequence with the right: asked ("SIM" goes on)
};
struct ConferenciaNumero
{
    DecisaoNumero decisao;
    QString mensagem;
};
/// `digitado` against `proximo` (the company's next number), whether the number is in use by
/// another note, and the person's right to issue out of sequence; the NF-e entry note words the
/// out-of-sequence question its own way.
ConferenciaNumero confereNumero(int digitado, int proximo, bool emUso, bool comDireito, bool nfe = false);
/// The company's next free number of the series (paper or NF-e).
int proximoNumero(int codEmp, bool nfe);
/// Another note of the company and series holds `numero` (the return's own number is not counted).
bool numeroEmUso(const ChaveNota &chave, bool nfe, int numero);

/// What would not fit the note, checked before the number is taken: remark lines longer than
/// 80 characters (paper), and, for paper, the items and texts that the layout's form cannot hold.
/// Empty when all fits.
QString confereCabe(const ChaveNota &chave, bool nfe);

/// The NF-e addresses' checks before the transport is saved, in order: a carrier with an address
/// needs its state, state id and city id; the billing and delivery addresses their state and city
/// ids. The column of the first that fails (empty: all pass); `colunas` by upper-case name.
QString confereEnderecosNFe(const QVariantMap &colunas);

/// Writes the number with the sheets mark (FLGNFS "*"; the NF-e also FLGNFE "Sim", ENVNFE
/// "Nao"), guarded by what was read; the database registers the number (a number held is
/// refused) and makes the sheets.
void numera(const Lida &l, int numero, bool nfe);
/// The confirmation's text (lines of 50), speaking of the return's postings.
QString textoConfirmacao(bool atuEst, bool intFin);
/// "Devolvido" (NF-e: FLGNOT, FLGNFE "Sim", ENVNFE "Nao", FLGIMP "Sim"), guarded: the postings.
void confirma(const Lida &l, bool nfe);
/// The print came out right: FLGATU "*", FLGIMP "Sim", guarded.
void marcaImpressa(const Lida &l);

/// The paper entry note through the layout (LINCOL.TXT) to `saida` (PreenchimentoEntrada).
/// Throws on a missing note.
void imprime(const ChaveNota &chave, const TextOutputSettings &saida);

/// The eight remark lines: the IPI classes and texts of the returned items' fiscal texts, then
/// the return's remark (OBSDEV). What does not fit goes to `sobras`.
QStringList compoeObservacoes(const ChaveNota &chave, QStringList *sobras = nullptr);

/// The chain's kind: the return entry note as a note kind ("FD"), its steps and issue per variant.
const TipoNota &tipo(VarianteNota variante);

/// Parameters by the key's column names (":CODEMP" ...).
QVariantMap parametros(const ChaveNota &chave);
}
