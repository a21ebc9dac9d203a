#pragma once

#include <QString>

/// The statements of the order pop-ups: client notes (TfmObsCli), packing-list notes (TfmPsqCro),
/// an order's releases (TfmPsqLib) and a state's ICMS rates (TfmPsqIcm).
namespace PopupsPedidoSql {
/// The client's notes and the order's (parameters CodCli and NUMRES).
QString ObservacoesDoCliente();
/// A packing list's note and its user (the columns the caller names; parameters CodEmp, DteNfs,
/// SeqNfs).
QString ObservacaoDoRomaneio(const QString &colunaObs, const QString &colunaUsu);
/// A user (parameter CodUsu).
QString Usuario();
/// The invoiced releases of an order (parameters CodEmp, DteRes, NumRes).
QString LiberacoesFaturadas();
/// The items of a release (parameters CodEmp, DteRes, NumRes, SeqLib).
QString ItensDaLiberacao();
/// The ICMS rates of a state (parameter SigUfe).
QString AliquotasIcm();
}
