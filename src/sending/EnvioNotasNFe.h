#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "nfe/PedidoBanco.h"
#include "notes/TipoNota.h"
#include "platform/db/Decimal.h"

class QSqlQuery;

class Query;
struct ContextoLogin;

/// The statements of the NF-e send list of a kind and of its completion dialog, kept apart from
/// their windows so that they are tested without one. Every value typed or chosen reaches SQL as
/// a bound parameter.
namespace EnvioNotasNFe {

/// The send list's statement: every note of the kind waiting (`nroNfs` blank) or the one of that
/// number (digits only; a number too long for a note matches nothing), within the restricted
/// company mode of `contexto` (bound). Sets text, parameters and key fields; the list only reads.
void preparaLista(const TipoNota &tipo, Query &q, const QString &nroNfs, const ContextoLogin &contexto);
/// The send list narrowed to one note, whatever its state (while its items are corrected).
void preparaNota(const TipoNota &tipo, Query &q, const ChaveNota &nota);

/// The header's counters: the notes waiting to be sent and their total.
using Contagem = ContagemEnvio;
/// The kind's counters over its send condition within the restricted company mode of
/// `contexto`, or of the one note `nota` when given (as the database keeps them for a kind that
/// keeps them, outside the mode and without a note).
Contagem conta(const TipoNota &tipo, const ContextoLogin &contexto, const ChaveNota *nota = nullptr);
/// "0 Nota(s)", "3 Nota(s)".
QString textoQuantidade(const Contagem &c);
/// "0,00 ", "1.234,50 ".
QString textoTotal(const Contagem &c);

/// Whether notes go through the NF-e service instead of the NF-e program (FatPar.ENVIO_SERVICO "S").
bool envioPorServico();

/// What a send takes from the billing parameters, read once for the whole send: the way it goes
/// (envioPorServico) and the request's parameters (nfe::leConfiguracaoPedido).
struct ParametrosEnvio
{
    bool servico = false;
    nfe::ConfiguracaoPedido pedido;
};
ParametrosEnvio leParametrosEnvio();
/// The columns of FatPar leParametrosEnvio reads, for a caller that reads them beside its own.
QString colunasParametrosEnvio();
/// The parameters from a row holding those columns from `primeira` on; no row (`q` null) gives
/// the defaults.
ParametrosEnvio parametrosDaLinha(const QSqlQuery *q, int primeira);

// --- the completion dialog's look-ups

/// FinUfe.Id_FinUfe of the state abbreviation (any letter case, blanks at the ends ignored); 0
/// when none.
int idEstado(const QString &sigla);
/// FinCie.Id_FinCie of the city of that name in the state; 0 when none.
int idCidade(int idEstado, const QString &nome);
/// The city panel's text: name, " IBGE: ", the IBGE code (" IBGE: " alone for an unknown id).
QString textoCidade(int idCidade);
QString textoCidade(const QString &nome, const QString &ibge);
/// The panels' texts of several cities in one reading, by id (ids of no city left out).
QHash<int, QString> textosCidades(const QList<int> &ids);
/// The carrier's name, documents and address as the note keeps them (NOMTRA, CGCTRA, INSTRA,
/// TENTRA, ENDTRA, NUMTRA, REFTRA, BAITRA, CIDTRA, UFETRA, CEPTRA), trimmed; every value empty
/// for a code without a carrier.
QVariantMap transportadora(int codTra);

/// A check of F12 that failed: its message and the edit that takes the focus.
struct Falha
{
    QString mensagem;
    QString controle;
};
/// The checks of F12 over the note's values (columns by name, texts already trimmed), in their
/// order: the carrier's state and city when any part of its address is filled, the billing
/// address, then the delivery address when it has a postal code. Without one `semEntrega` asks
/// whether the note goes without a delivery address (false: the postal code is required). The
/// first failure, or nothing.
std::optional<Falha> confereCompletude(const std::function<QVariant(const QString &)> &valor,
                                       const std::function<bool()> &semEntrega);
/// The question of a note without a delivery address.
QString perguntaSemEntrega();

/// The checks of F12 of the return model (return and RMA notes), in their order: the carrier's
/// state and city when any part of its address is filled, the billing address, then the
/// delivery address always; every failure with the one text "Campo de preenchimento
/// obrigatório não informado.". The first failure, or nothing.
std::optional<Falha> confereCompletudeDevolucao(const std::function<QVariant(const QString &)> &valor);

/// The carrier's NF-e state and city ids (FinTra.ID_FINUFE, ID_FINCIE); 0 where it has none.
std::pair<int, int> idsTransportadora(int codTra);

/// F12's reading of the note's billing standard (EstPfa by CODPFA and TIPPFA), unless the note
/// already holds NFEPIS, NFECOF and ID_ESTSIP: the IPI situation's id goes to ID_ESTSIP when the
/// standard has one; with `IpiPisCofins` the IPI, PIS and COFINS situations are then required in
/// this order and NFEPIS and NFECOF take their codes. The message that stops the send, or nothing.
std::optional<QString> situacoesPadrao(SituacoesCompletude situacoes,
                                       const std::function<QVariant(const QString &)> &valor,
                                       const std::function<void(const QString &, const QVariant &)> &define);

}
