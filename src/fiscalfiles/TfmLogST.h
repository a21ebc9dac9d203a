#pragma once

#include "frame/TfmPadrao.h"

class DataSource;
class Query;
class ThGrid;

namespace regras {

/// "Relação de Modificações ocorridas nas regras de Substituição Tributária": the change log of
/// one substitution rule (LOG_ESTSTR, LOG_ESTUFE), which the database writes.
class TfmLogST : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmLogST(QWidget *owner, const QString &tipStr, const QString &codStr);

    ThGrid *grPrincipal;
    ThGrid *grEstados;
    Query *QuLogStr;
    Query *QuLogUfe;
};

} // namespace regras
