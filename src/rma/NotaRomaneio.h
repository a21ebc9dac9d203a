#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "notebase/ObservacoesNota.h"
#include "notes/TipoNota.h"
#include "rma/Romaneio.h"

/// The note of a packing list waiting for it ("Aguardando Emissao de Nota Fiscal"): the note
/// kind of the chain (header step TfmManRo3, remark lines TfmManRo4, issue TfmManIro), the
/// waiting list's statement, the remark lines, the NF-e's required boxes and the issue itself.
/// The database splits the note, posts stock, keeps the company's counter and refuses a number
/// another note of the company holds (db/schema/0580_rma.sql, 0585_rma_emissao.sql).
namespace NotaRomaneio {

/// The kind of the packing lists' notes, paper or NF-e (the company's FLGNFE picks it); the
/// NF-e one is the family's registered row (tipoEnvioRma).
const TipoNota &Tipo(VarianteNota variante);
/// The family's identity (tag "CN" and its other tags, tables, key, state) and its chain
/// (header step TfmManRo3, remark lines TfmManRo4, issue TfmManIro), for either variant.
void DeclaraFamilia(TipoNota &tipo, VarianteNota variante);
/// The variant of a company: NF-e when GerEmp.FLGNFE is "Sim".
VarianteNota VarianteDaEmpresa(int codEmp);

ChaveNota ChaveNotaDe(const Romaneio::Chave &k);
Romaneio::Chave ChaveDe(const ChaveNota &k);

/// The waiting list's statement up to its condition (no order): the list adds the operation
/// number or the chosen key as bound parameters, never as text.
QString SqlListaBase();
QString OrdemLista();

/// F3 of the list: the packing list back to the editor ("Nao Concluido"), guarded against
/// another desk's change of its state.
void Retorna(const Romaneio::Chave &k);

/// The fiscal texts of the packing list's items, in the order the remark lines place them.
QList<ObservacoesNota::TextoFiscal> TextosFiscais(const Romaneio::Chave &k);
/// The eight remark lines of 80 characters: the texts' classes and descriptions, then the
/// packing list's remark; what finds no room is dropped (left in `sobras`).
QStringList CompoeObservacoes(const QList<ObservacoesNota::TextoFiscal> &textos, const QString &obsNfs,
                              QStringList *sobras = nullptr);

/// The first box of the header step an NF-e needs that is empty: its message and the column;
/// an empty message when none. `colunas` by column name (upper case).
struct Falta
{
    QString mensagem;
    QString coluna;
};
Falta ConfereNFe(const QVariantMap &colunas);

/// What the issue reads of the packing list, at once.
struct Situacao
{
    bool existe = false;
    QString sitNfs;
    int nroNfs = 0;
    bool atuEst = false;
    bool intFin = false;
    bool nfe = false;  ///< the company issues NF-e
    int proximo = 0;   ///< the company's next number: GerEmp.QTDNFS + 1
    QVariantMap lida;  ///< SITNFS, NRONFS, FLGNFS as read (the issue's guards)
};
Situacao Le(const Romaneio::Chave &k);

/// The refusal of a number: empty when the number may be taken (above 0, held by no other note
/// of the company in the series).
QString ConfereNumero(const Romaneio::Chave &k, int numero, bool nfe);

/// Issues the note: "Concluido", the number and FLGNFS "*" in one guarded write (another desk's
/// change of the state or the number in between is reported, nothing overwritten; a number
/// another note holds is refused by the database). For an NF-e company the database leaves the
/// note for the send (FLGNFE "Sim", ENVNFE "Nao").
void Confirma(const Romaneio::Chave &k, int numero, const QVariantMap &lida);

/// The paper note came out right: FLGATU "F" and FLGIMP "Sim" on a concluded note, guarded
/// against the marks as read before the print (`lida`: FLGATU, FLGIMP).
void MarcaImpressa(const Romaneio::Chave &k, const QVariantMap &lida);
/// FLGATU and FLGIMP as read now.
QVariantMap LeMarcasImpressao(const Romaneio::Chave &k);

} // namespace NotaRomaneio
