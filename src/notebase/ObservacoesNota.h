#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "notebase/print/FonteNotaBanco.h"
#include "nfe/MarcadoresNFe.h"
#include "platform/db/Decimal.h"

/// The observation lines of a note (FatPed.OB1FAT to OB8FAT: 80 characters each on paper, 2000
/// in the additional information of an NF-e) as the observation step composes them the first
/// time it is shown: the IPI classes of the items of each fiscal text followed by the text, the
/// header's free observation, and the ICMS of the seller's own operation on a sale under tax
/// substitution. The NF-e's lines may carry markers of the note's totals.
namespace ObservacoesNota {

constexpr int kLinhas = 8;
constexpr int kLargura = 80;
constexpr int kLarguraNFe = 2000;

/// Eight line buffers and the line being filled. A piece goes on the current line when it
/// fits (the line, one blank and the piece within 80 characters), else on the next one that
/// it fits; once past the eighth line nothing more is placed, and what is left is kept aside
/// (sobras) for the person to be told.
class Linhas
{
public:
    explicit Linhas(int largura = kLargura) : m_largura(largura) {}
    /// Places a piece: it starts an empty line, or follows the line's text after `separador`.
    void coloca(const QString &peca, const QString &separador);
    /// Places the words of a text (split at each blank; two blanks in a row give an empty
    /// word, which places one more blank), each after one blank.
    void colocaPalavras(const QString &texto);
    /// One blank after the current line's text (while a line is open).
    void acrescentaBranco();
    /// Writes a text into the first line from `primeira` (1 to 8) that is empty when trimmed;
    /// false when there is none.
    bool naPrimeiraVazia(const QString &texto, int primeira);

    int atual() const { return m_n; } ///< 1 to 8; 9 once every line is closed
    const QStringList &linhas() const { return m_l; }
    /// What found no room, in the order it came (empty when everything fits).
    const QStringList &sobras() const { return m_sobras; }

private:
    int m_largura;
    QStringList m_l = QStringList(kLinhas);
    QStringList m_sobras;
    int m_n = 1;
};

/// A fiscal text of the note's items: its code, the distinct IPI classes of its items in the
/// order read (a blank first class leaves the text out) and the text itself (empty when the
/// code has none).
struct TextoFiscal
{
    QString codigo;
    QStringList classes;
    QString texto;
};

/// The CFOPs of an interstate sale under tax substitution: the note then shows the ICMS of the
/// seller's own operation.
bool operacaoPropria(const QString &codCf1, const QString &codCf2);

/// The eight lines from the texts, the free observation (kept as typed, blanks included) and
/// the own operation's ICMS base and value (nothing added when both are zero).
QStringList compoe(const QList<TextoFiscal> &textos, const QString &obsFat, const Decimal &baseIcm,
                   const Decimal &valorIcm, QStringList *sobras = nullptr);
/// The same in lines of `largura` characters; the own operation's lines are written when
/// `propria` says so, with `baseIcm` and `valorIcm` whatever they are.
QStringList compoe(const QList<TextoFiscal> &textos, const QString &obsFat, bool propria, const Decimal &baseIcm,
                   const Decimal &valorIcm, int largura, QStringList *sobras);

/// Reads the fiscal texts of the invoicing's items (one statement).
QList<TextoFiscal> textosFiscais(const ChaveNota &chave);
/// The same over the items of another kind of note (`tabelaItens`, its key in `onde` over the
/// named parameters `parametros`): the other-type notes read FatGe2.
QList<TextoFiscal> textosFiscais(const QString &tabelaItens, const QString &onde, const QVariantMap &parametros);
/// The ICMS base and value of another kind's items under the CFOPs of the paper's own operation
/// (6.403, 6.411), as icmsOperacaoPropria.
void icmsOperacaoPropria(const QString &tabelaItens, const QString &onde, const QVariantMap &parametros, Decimal &base,
                         Decimal &valor);
/// The NF-e of an other-type note uses no fiscal text at all when the first code read (codes
/// come in order, an empty one first) is empty: the texts as that rule leaves them.
QList<TextoFiscal> semTextosComPrimeiroVazio(const QList<TextoFiscal> &textos);
/// Sums the ICMS base and value of the items under the substitution CFOPs (one statement); the
/// NF-e's own operation also covers 5.403.
void icmsOperacaoPropria(const ChaveNota &chave, Decimal &base, Decimal &valor, bool nfe = false);

/// The CFOPs of an NF-e whose own operation's ICMS is shown: 5.403, 6.403, 6.411.
bool operacaoPropriaNFe(const QString &codCf1, const QString &codCf2);

/// The note's totals that the NF-e's markers name.
using Totais = nfe::TotaisMarcadores;

/// nfe::substituiMarcadores.
QString SubstituiMarcadores(const QString &texto, const Totais &t);

/// The lines that hold "BASE DE CALCULO =" become "BASE DE CALCULO = " and the header's ICMS base
/// (rounded to cents, "0.00": decimal comma, no thousands point); then those that hold
/// "VALOR DO ICMS =" the ICMS value likewise.
void atualizaBaseValor(QStringList &linhas, const Decimal &basIcm, const Decimal &totIcm);

/// The NF-e's lines: composed in lines of 2000 characters, the own operation (5.403, 6.403,
/// 6.411) decided by the items' sums and shown with the header's ICMS totals, each line through
/// the markers.
QStringList compoeNFe(const ChaveNota &chave, const QString &obsFat, const QString &codCf1, const QString &codCf2,
                      const Totais &t, QStringList *sobras = nullptr);

/// Lines longer than `largura` cut to it; the message that tells which were (empty when none).
QString cortaLinhas(QStringList &linhas, int largura);

/// The lines of an invoicing: its texts, the observation and, when the CFOPs ask for it, the
/// own operation's ICMS.
QStringList compoe(const ChaveNota &chave, const QString &obsFat, const QString &codCf1, const QString &codCf2,
                   QStringList *sobras = nullptr);

/// The message that tells what did not fit in the eight lines.
QString mensagemSobras(const QStringList &sobras);
}
