#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "lists/ListaDeclarada.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class Query;

/// A returns selection: what the filter boxes hold by filter name, the state chosen and the order.
struct FiltroDevolucoes
{
    ValoresFiltro valores;
    QString situacao = QStringLiteral("Todos"); ///< one of EstadosDevolucao::filtroSituacao()
    enum Ordem { PorCliente, PorVendedor, PorData, PorPedido, PorNota } ordem = PorNota;
    /// The paper list: only the returns of the companies that issue paper notes.
    bool soPapel = false;
};

/// The statements of the returns list (TfmManEno) and the writes of its two panels.
namespace ListaDevolucoes {
/// The list as a table: its filters, grid columns and statement (every return, whatever its state).
/// The NF-e list selects the same and labels its filters and columns in its own words.
const ListaDeclarada &lista(VarianteNota variante = VarianteNota::Papel);
QString sqlBase();
/// The list at start: the day's returns (of the paper companies only, `soPapel`).
QString sqlDoDia(bool soPapel = false);
/// The condition that keeps the returns of the NF-e companies (GerEmp.FLGNFE "Sim") out.
QString condicaoSoPapel();
/// The returns of one key (the list narrowed to a new return).
QString sqlDaChave();
/// The returned items of the current return (ULTQTD above 0).
QString sqlItens();
void preparaLista(Query &lista, Query &itens);
/// Runs the list with every typed value bound. Throws FiltroLista::ValorInvalido, DbError.
void seleciona(Query &q, const FiltroDevolucoes &f);

/// The note data of the note-data panel.
struct DadosNota
{
    bool conferido = true;
    QString cfop;
    QString documentoFiscal = QStringLiteral("Sim");
    QDate emissao;
    QString serie;
    int nfsCli = 0;
};
/// Empty when the panel's data may be written; else why not.
QString confereDadosNota(const DadosNota &d);
/// Writes the panel's columns of the list's current return, guarded by the values read; refused
/// in a state the panels do not correct (RefusedValueError). The row is read again.
void GravaDadosNota(Query &lista, const DadosNota &d);
/// Writes the ICMS rate of the current item, guarded; refused like the note data. Re-reads it.
void GravaAliquota(Query &lista, Query &itens, const QVariant &icmDv2);
}
