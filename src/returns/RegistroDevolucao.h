#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include "notes/ChaveNota.h"
#include "platform/db/Decimal.h"

// The return record (FatDev header, FatDv2 items): its states and what each form may do in each,
// its reads and its guarded writes. No widgets: the returns forms call these and show the result.

/// The state word of a return (FatDev.SITDEV).
enum class SituacaoDevolucao { NaoConcluido, ProcessoAlteracao, Concluido, Faturando, Devolvido, Cancelado, Outra };

/// What a form does to a return.
enum class AcaoDevolucao {
    Criar,            ///< return entry: a new header
    EditarDaLista,    ///< returns list F3: the entry opens on the return
    Editar,           ///< return entry: the return opened for change
    ConfirmarComNota, ///< confirmation: an entry note is wanted
    ConfirmarSemNota, ///< confirmation: closed at once, postings made
    ConfirmarNotaGerada, ///< confirmation: the database made the entry note; closed at once
    EmitirEntrada,    ///< entry-note list F4
    AbandonarEntrada, ///< entry-note header left unfinished
    NumerarEntrada,   ///< entry note issued
    Cancelar,         ///< cancellation dialog
    ExcluirDaLista,   ///< returns list F6
    CorrigirNaLista,  ///< the list's ICMS rate panel
    ConferirNaLista,  ///< the list's note-data panel ("Documento Conferido ?", CFOP, date, ...)
};

/// One row of the state table: in state `de`, the action `acao` leads to `para` (the same state
/// when the action changes none), or is refused with `recusa` (empty `recusa` and `silenciosa`:
/// refused without a message).
struct TransicaoDevolucao
{
    AcaoDevolucao acao;
    SituacaoDevolucao de;
    bool permitida;
    SituacaoDevolucao para;
    QString recusa;
    bool silenciosa = false;
};

/// The states and the table of what each form may do in each.
namespace EstadosDevolucao {
QString texto(SituacaoDevolucao s);                 ///< "Nao Concluido", ...
SituacaoDevolucao deTexto(const QString &sitDev);  ///< trimmed word; Outra for any other
/// Every row of the table (every action in every state).
const QVector<TransicaoDevolucao> &tabela();
/// The row for an action in a state.
TransicaoDevolucao decide(AcaoDevolucao acao, SituacaoDevolucao de);
/// The state the action leaves; throws RefusedValueError with the refusal when refused.
SituacaoDevolucao aplica(AcaoDevolucao acao, SituacaoDevolucao de);
/// The words the list's state filter offers: "Todos", "Cancelado", "Concluido", "Devolvido", "Nao Concluido".
QStringList filtroSituacao();
/// A state in which nothing of the return may change any more ("Devolvido", "Cancelado").
bool final(SituacaoDevolucao s);
}

/// An invoice found by its number, as the return entry takes it.
struct NotaVenda
{
    ChaveNota chave; ///< seqDev 0
    int nroNfs = 0;
    QString sitFat;
    QString ufeFat;
    QString apeEmp;
    QString nomCli;
    int codCli = 0;
    int codVen = 0;   ///< the order's seller (PedRes), as the entry shows it
    QString apeVen;
};

/// What a new header takes from the person and the invoice.
struct NovaDevolucao
{
    NotaVenda nota;
    QDate dteDev;
    QString flgFsc = QStringLiteral("Sim");
    int nfsCli = 0; ///< 0: stored empty
    QString codPfa;
    QString serNot = QStringLiteral("2");
    int codUsu = 0;
};

/// The values of an item as the form read them.
struct ItemDevolucao
{
    int seqDv2 = 0;
    Decimal ultQtd;
    Decimal qtdRma;
    Decimal qtdDv2;
    Decimal sldDv2;
    QString codCfo; ///< the item's CFOP in the entry note
};

/// The entry note a return points to (NUMGER), as it stands in the other-type notes.
struct NotaEntradaDevolucao
{
    int numGer = 0;       ///< 0: the return has none
    bool existe = false;  ///< the note is in FatGer
    QString sitGer;
    int nroNfs = 0;
};

namespace RegistroDevolucao {
/// The 22-character insert tag: ddMMyyyyhhmmss, the user code in 3 digits (the last three of a
/// longer one, so the tag keeps its width), a number below 50000 in 5 digits.
QString seqReg(const QDateTime &quando, int codUsu, int aleatorio);
QString novoSeqReg(int codUsu);
/// Replaces the maker of new tags (tests make two headers meet on one tag); empty: the clock's.
void defineGeradorSeqReg(std::function<QString(int codUsu)> gerador);

/// Every invoice of that number, in any company and order (several: the person chooses).
QList<NotaVenda> notasDoNumero(int nroNfs);
/// The invoice of that key read again (none when it is gone).
std::optional<NotaVenda> notaDaChave(const ChaveNota &chave);
/// Why an invoice cannot take a return (empty: it can): its state, or nothing left to return.
QString recusaNota(const NotaVenda &nota);
/// The location of the return profiles that fit a destination: "Importacao ou Exportacao",
/// "Mesmo Estado" or "Outros Estados".
QString localPerfil(const QString &ufeDev, const QString &ufEmpresa);
/// The description of a return profile of that location; empty when it is none.
QString descricaoPerfil(const QString &codPfa, const QString &local);

/// Inserts the header (the invoice looked at again first: a refused or changed invoice is not
/// taken) and answers its key as the database gave it, read back by its own tag. A tag or key
/// taken meanwhile is retried with a new tag. Throws RefusedValueError / DbError.
ChaveNota insere(const NovaDevolucao &d);
/// The header's changeable columns (date, fiscal-document answer, client note, series), written
/// guarded against another desk's change; the return must still be in a state the entry edits.
void alteraCabecalho(const ChaveNota &k, const QString &sitLida, const QVariantMap &antigos, const QVariantMap &novos);

/// The limits the entry checks on an item (empty: accepted).
QString confereQuantidades(const Decimal &ultQtd, const Decimal &qtdRma, const ItemDevolucao &lido);
/// Writes an item's returned and RMA quantities, guarded (the old values must still hold).
void gravaQuantidades(const ChaveNota &k, const ItemDevolucao &lido, const Decimal &ultQtd, const Decimal &qtdRma);
/// The same, with the item's CFOP (the NF-e entry's item line), written in the same statement.
void gravaItem(const ChaveNota &k, const ItemDevolucao &lido, const Decimal &ultQtd, const Decimal &qtdRma,
               const QString &codCfo);
/// Space: what the current item's returned quantity becomes.
Decimal quantidadeEspaco(const Decimal &ultQtd, const Decimal &sldDv2);
/// F6: the take-all mark toggled ("*" <-> " "), guarded.
void alternaSeparaTudo(const ChaveNota &k, const QString &sitLida, const QString &flgDevLido);
/// A change of state by a form: refused by the table, or written guarded by the state read (a
/// return another desk moved meanwhile is reported, not overwritten). `colunas` are written with
/// it (new values; old ones as read in `antigos`).
void mudaSituacao(const ChaveNota &k, AcaoDevolucao acao, const QString &sitLida, const QVariantMap &antigos = {},
                  const QVariantMap &colunas = {});
/// F6 of the list: deletes a return the table lets go, guarded by the state read.
void exclui(const ChaveNota &k, const QString &sitLida);
/// The state as it stands in the database (empty when the return is gone).
QString situacaoAtual(const ChaveNota &k);
/// The key of a row of FatDev/FatDv2 values by column name.
ChaveNota chaveDe(const std::function<QVariant(const QString &)> &valor);
QVariantMap parametros(const ChaveNota &k);
/// "FatDev.CodEmp = :CodEmp and ..." over the six key columns (`tabela` "FatDev", "FatDv2", ...).
QString condicaoChave(const QString &tabela);
/// DEV_FATGER: the entry note of a return as an other-type note; its operation number.
int geraNotaEntrada(int idFatDev, const QString &seqGer);
/// The entry note of a return (by its NUMGER).
NotaEntradaDevolucao notaEntrada(const ChaveNota &k);
}
