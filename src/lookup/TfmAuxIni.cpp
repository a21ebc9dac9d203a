/*
 * Opens the base search form in its initials mode, with ComSimPro set to "N".
 */
#include "lookup/TfmAuxIni.h"

TfmAuxIni::TfmAuxIni(QWidget *owner) : TfmAuxPesquisa(Chaves::Forma::Iniciais, owner)
{
    setObjectName(QStringLiteral("fmAuxIni"));
    setWindowTitle(QStringLiteral("Iniciais"));
    FormCreate();
}

void TfmAuxIni::FormCreate() { ComSimPro = QStringLiteral("N"); }
