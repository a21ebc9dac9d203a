#include "lookup/TfmAuxPsq.h"

TfmAuxPsq::TfmAuxPsq(QWidget *owner) : TfmAuxPesquisa(Chaves::Forma::Inteligente, owner)
{
    setObjectName(QStringLiteral("fmAuxPsq"));
    setWindowTitle(QStringLiteral("Inteligente"));
}
