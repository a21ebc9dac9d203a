#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "nfe/DadosNFe.h"
#include "services/TfmManGDB.h"

// Loading a note's NF-e data, one statement for the header and one for the items, keyed by the
// whole key of the note (for "FP" the invoicing too) as bound parameters.

namespace nfe {

/// The header SELECT of an origin (the key as the parameters :CODEMP, :NUMRES, :DATA, :SEQLIB,
/// :SEQFAT, as the origin needs them), with the twin columns `gemeas` under nomeGemea().
QString sqlCabecalho(Origem origem, const QList<ColunaGemeaNFe> &gemeas = {});
/// The items SELECT of an origin, in line order.
QString sqlItens(Origem origem, const QList<ColunaGemeaNFe> &gemeas = {});

/// The NF-e data of the note of `origem` with that key ("FP": the invoicing `seqFat` of the
/// release; "FG": CodEmp, DteGer, NumGer; "LF": ID_LOJFAT in `numRes`); none when the note is not there. Items are normalised (an empty relief
/// reason reads "0"). With the note's kind `tipo`, the columns the kind writes with a field's own
/// (TipoNota::gemeasCabecalhoNFe, gemeasItemNFe) are loaded too and kept in the data, so a
/// save writes them; without, only the fields' own columns are. Throws DbError.
std::optional<DadosNFe> carregaNFe(Origem origem, const ChaveNota &chave, const TipoNota *tipo = nullptr);

/// One entry of a drop-down list: its key and what it shows.
struct ItemLista
{
    QString chave;
    QString texto;
};

/// The lists behind the editor's drop-down boxes.
struct ListasNFe
{
    QList<ItemLista> frete;            ///< "Frete por conta": TIPFRT (ID, "DESCFRT")
    QList<ItemLista> consumidorFinal;  ///< INDIC_CF (ID, TIPO)
    QList<ItemLista> presenca;         ///< INDIC_PRESENCA (ID, SITUACAO)
    QList<ItemLista> desoneracao;      ///< DESONERACAO (ID, "ID - MOTIVO")
    QStringList origens;               ///< "Origem": every EstSt1.CODST1, sorted
    bool simplesNacional = false;      ///< the company's regime: the CST ICMS list of codes from 100 up
    ListaCodigos icms;                 ///< "CST ICMS": EstSt2 of the regime (CODST2, NOMST2)
    ListaCodigos ipi;                  ///< "CST IPI": EstSip (SIGNFE, NOMSIP)
    ListaCodigos pis;                  ///< "CST PIS": EstPis (SIGNFE, NOMPIS)
    ListaCodigos cofins;               ///< "CST Cofins": EstCof (SIGNFE, NOMCOF)
};

/// The lists, with the ICMS situations of the tax regime of company `codEmp` (the logged-in
/// user's company, not the note's). Throws DbError.
ListasNFe carregaListas(int codEmp);

} // namespace nfe
