#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "lists/RelatorioGrade.h"

/// The management reports of notes, invoiced releases and returns, each a report declared on the
/// report base, and what each adds to it: its pick lists, its option group, its billing-pattern box,
/// its keys. Every value typed reaches the statement bound; a null flag or total is read through
/// COALESCE; a month is compared with its year.
namespace RelatoriosGerenciais {

enum class Relatorio {
    ResumoSaidas,      ///< "Resumo de Notas de Saidas - Sintetico" (FatPed issued)
    ResumoCanceladas,  ///< "Resumo de Notas Canceladas - Sintetico" (FatPed cancelled)
    OutrasEmitidas,    ///< "Resumo de Outros Tipos de Notas Emitidas (Sintetico)" (FatGer issued)
    OutrasCanceladas,  ///< "Resumo de Outros Tipos de Notas Canceladas (Sintetico)" (FatGer cancelled)
    ItensFaturados,    ///< "Relação de Itens Faturados" (PedLb2 of invoiced releases)
    PedidosFaturados,  ///< "Relação de Pedidos Faturados no Periodo" (PedLib)
    DevolucoesPedidos, ///< "Devoluções de Pedidos Realizadas no Periodo" (FatDev and FatDep)
    DevolucoesAcertos, ///< "Relação de Devoluções por Acertos" (FatCre)
};

/// A pick list of a report: its filter (an option filter of the declaration), its box, its
/// label and items (a blank first item, which filters nothing).
struct ListaOpcoes
{
    QString filtro;
    QString objeto;
    QString rotulo;
    QStringList itens;
    /// The list only names what the header prints (and the billing pattern's kind looked up): it
    /// narrows nothing by itself.
    bool soNoCabecalho = false;
};

/// An option group: its filter, title, items with the value each filters by ("" for all) and the
/// item chosen at start.
struct GrupoOpcoes
{
    QString filtro;
    QString objeto;
    QString titulo;
    QList<QPair<QString, QString>> itens;
    int padrao = 0;
};

/// The billing-pattern box of a report: its filter, the kind of pattern the name is looked up in
/// ("Saida"), or the pick list whose text gives it (the kind's list).
struct CaixaPadrao
{
    QString filtro;
    QString tipoFixo;
    QString listaDoTipo;
    /// The kind (the list's text) narrows the search with the pattern, when both are given.
    bool tipoFiltraComPadrao = false;
};

/// What a report adds to its declaration.
struct Extras
{
    QList<ListaOpcoes> listas;
    QList<GrupoOpcoes> grupos;
    bool temPadrao = false;
    CaixaPadrao padrao;
    /// Esc closes the report (F5 prints nothing then).
    bool escFecha = false;
    /// The box that has the focus when the report opens.
    QString foco;
    /// Both dates of this range must be given ("DTEFAT1", "DTEFAT2"); empty: none required.
    QStringList datasObrigatorias;
    /// The group of the rows at start (a field of the grid's columns).
    QString grupoInicial;
};

/// The declaration of a report. `empresaNFe`: the logged company issues NF-e (the issued notes of
/// the commercial summary are then those sent, otherwise those printed). The reports whose
/// exported files are named by a prefix take the day the form was opened after it.
RelatorioDeclarado declaracao(Relatorio r, bool empresaNFe = false);
Extras extras(Relatorio r);

/// The operation kinds of the pick lists.
QStringList tiposNotaEmitida();       ///< "Vendas" .. "Outros"
QStringList tiposNotaComVales();      ///< "Vales", then tiposNotaEmitida()
QStringList tiposOperacaoPedido();    ///< "Vales", "Vendas", "Remessas", "Transferencias", "Outros"
QStringList tiposOperacaoDevolucao(); ///< "Vales", "Vendas", "Consumo", "Remessas", "Transferencias", "Outros"

/// The name of a billing pattern of a kind (DscPfa); empty for a blank code or kind, or no such
/// pattern.
QString nomePadrao(const QString &tipo, const QString &codigo);

} // namespace RelatoriosGerenciais
