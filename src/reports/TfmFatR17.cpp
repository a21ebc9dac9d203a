/*
 * Runs the TfmFatR15 form on another declaration, then replaces its objectName.
 */
#include "reports/TfmFatR17.h"

#include "reports/AnaliticoIpi.h"

TfmFatR17::TfmFatR17(QWidget *parent) : TfmFatR15(AnaliticoIpi::declaracao(), parent)
{
    setObjectName(QStringLiteral("TfmFatR17"));
}
