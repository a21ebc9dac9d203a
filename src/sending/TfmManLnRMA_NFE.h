#pragma once

#include "sending/TfmManLn7_NFE.h"

/// The send list of the RMA notes ("Notas fiscais (RMA) - Envio da NF-e à SEFAZ "): the send list
/// of a kind over the RMA notes' row of the send road (CmpNfs with the supplier), which only sends:
/// the RMA notes have no NF-e data editor, service status or contingency commands.
class TfmManLnRMA_NFE : public TfmManLn7_NFE
{
    Q_OBJECT
public:
    TfmManLnRMA_NFE(const TipoNota &tipo, QWidget *parent);
};
