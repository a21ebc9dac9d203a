/*
 * Ties the inherited popup to the ObfNfs and UsfNfs fields.
 */
#include "lookup/TfmPsqFro.h"

TfmPsqFro::TfmPsqFro(QWidget *parent) : TfmPsqCro(QStringLiteral("ObfNfs"), QStringLiteral("UsfNfs"), parent)
{
    setObjectName(QStringLiteral("fmPsqFro"));
}
