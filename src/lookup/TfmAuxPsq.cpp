/*
 * Sets up the "contains" form and turns F1 or F2 into a whole search: create, prepare, run, read,
 * free.
 */
#include "lookup/TfmAuxPsq.h"

#include <memory>

#include "lookup/TfmAuxIni.h"

TfmAuxPsq::TfmAuxPsq(QWidget *owner) : TfmAuxPesquisa(Chaves::Forma::Inteligente, owner)
{
    setObjectName(QStringLiteral("fmAuxPsq"));
    setWindowTitle(QStringLiteral("Inteligente"));
}

TfmAuxPesquisa *CriaPesquisaPorTecla(int tecla, QWidget *owner)
{
    if (tecla == Qt::Key_F1)
        return new TfmAuxIni(owner);
    if (tecla == Qt::Key_F2)
        return new TfmAuxPsq(owner);
    return nullptr;
}

bool PesquisaPorTecla(int tecla, QWidget *owner, const QString &chave,
                      const std::function<void(CamposAuxPesquisa &)> &prepara,
                      const std::function<void(const CamposAuxPesquisa &)> &le)
{
    std::unique_ptr<TfmAuxPesquisa> fm(CriaPesquisaPorTecla(tecla, owner));
    if (!fm)
        return false;
    fm->TipoPesquisa = chave;
    if (prepara)
        prepara(*fm);
    fm->Executa();
    // Called after Esc as well, so `le` must test the key's field before it takes a result as
    // chosen.
    if (le)
        le(*fm);
    return true;
}
