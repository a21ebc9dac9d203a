#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "lists/ListaDeclarada.h"

class Query;
struct ContextoLogin;

/// The key of one packing list (CmpNfs).
struct ChaveRomaneio
{
    int codEmp = 0;
    QVariant dteNfs; ///< as the database gives it (a date)
    int seqNfs = 0;
};

/// What the filter boxes of the packing-list list hold, and the status chosen.
struct FiltroRomaneios
{
    ValoresFiltro valores;
    /// 0..7 one stored status word (StatusDoFiltro), 8 "Todos".
    int status = 8;
};

/// The statements of the packing-list list (TfmManRom) and its writes. Every typed value is a
/// bound parameter; in the restricted company mode every statement keeps to the companies the
/// mode allows.
namespace ListaRomaneios {

/// The list as a table: its filters, its grid's columns and its statement.
const ListaDeclarada &lista();
/// The radio captions of " Status ", and the stored word of each (empty for "Todos").
const QStringList &CaptionsStatus();
QString StatusDoFiltro(int indice);

/// Items read at a time (the items grid reads the next page as it scrolls to it).
constexpr int kItensPorPagina = 100;
/// Prepares the list and its items (detail of the current row) for paged reading and writes.
void preparaLista(Query &lista, Query &itens);
/// The day's packing lists of every company (of the mode's), by number.
void abreDoDia(Query &lista, const QDate &dia, const ContextoLogin &contexto);
/// The list by the filters; throws FiltroLista::ValorInvalido, DbError.
void seleciona(Query &lista, const FiltroRomaneios &f, const ContextoLogin &contexto);
/// The list narrowed to one packing list, read again from the database.
void abreUm(Query &lista, const ChaveRomaneio &k, const ContextoLogin &contexto);
ChaveRomaneio chaveAtual(const Query &lista);

/// What F6 does with a packing list in that state.
struct AcaoF6
{
    enum Tipo { Nada, Excluir, Cancelar, Recusa } tipo = Nada;
    QString mensagem; ///< the question (Excluir, Cancelar) or the refusal
};
AcaoF6 decideF6(const QString &sitNfs, const QVariant &nroNfs);
/// Whether F7 may close the balance as not met.
bool aceitaSaldoNaoAtendido(const QString &sitNfs);
/// The refusal of the rates panel for the packing list; empty when its rates may change. A
/// packing list whose note was numbered keeps the rates the note was issued with.
QString recusaAliquotas(const QString &sitNfs, const QVariant &nroNfs);

/// F3 on a packing list that waits for its note: "Processo de Alteracao" (guarded by the state
/// read). Nothing for any other state.
void marcaAlteracao(Query &lista);
/// Deletes the current packing list, only while it is still in the state the list read; false
/// when it changed meanwhile (nothing deleted). Throws DbError.
bool exclui(Query &lista);
/// Cancels the current packing list with its remark (required); guarded by the state read.
void cancela(Query &lista, const QString &observacao);
/// Closes the balance as not met, with its remark; guarded by the state read.
void saldoNaoAtendido(Query &lista, const QString &observacao);
/// Writes the ICMS and IPI rates of the current item of `itens` and nothing else; refused
/// (RefusedValueError) on a packing list whose note was numbered.
void gravaAliquotas(Query &itens, const QString &sitNfs, const QVariant &nroNfs, const QVariant &icms, const QVariant &ipi);
/// The header panel: "Documento Conferido ?", state and CFOP of the current packing list. A
/// change of the CFOP of a packing list whose note was numbered is refused (RefusedValueError).
void gravaCabecalho(Query &lista, bool conferido, const QString &uf, const QString &cfop);

/// The supplier's and profile's names shown beside their codes ("" when not found).
QString nomeFornecedor(const QString &codigo);
QString descricaoPerfil(const QString &codigo);
} // namespace ListaRomaneios
