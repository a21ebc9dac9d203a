#pragma once

#include "fiscalfiles/TfmManRegra.h"

class LookupCombo;
class PickEdit;
class QCheckBox;
class ThDBEdit;

namespace regras {

/// The declaration of the billing standards (EstPfa).
DeclaracaoRegra DeclaracaoPfa();

/// The operation type a CFOP names by its first digit ("1" to "3" "Entrada", "5" to "7"
/// "Saida"); empty for any other first character.
QString TipoDoCfop(const QString &cfop);
/// The origin/destination a CFOP names ("Mesmo Estado", "Outros Estados", "Importacao ou
/// Exportacao"); empty for any other first character.
QString LocalDoCfop(const QString &cfop);
/// The question to ask when the origin/destination does not fit the CFOP (1: CFOP of the same
/// state, 2: of other states, 3: import or export); 0 when they fit or the CFOP is empty.
int PerguntaOrigemDestino(const QString &locPfa, const QString &cfop);

/// "Padrões de faturamento" (EstPfa): the operation of a note with its CFOP, direction,
/// postings, rules, texts, PIS and COFINS and the charges in the tax bases.
class TfmManPfa_GERAL : public TfmManRegra
{
    Q_OBJECT
public:
    explicit TfmManPfa_GERAL(QWidget *parent = nullptr);

    ThDBEdit *EdCodPfa, *EdDscPfa, *EdDsrPfa, *EdCodCf1, *EdAliqPis, *EdCstPis, *EdAliqCof, *EdCstCof;
    PickEdit *CbTipPfa, *CbModPfa, *CbLocPfa, *CbIntFin, *CbAtuEst, *CbConsum, *CbTrbPis, *CbTrbCof;
    PickEdit *CbFrtIcm, *CbSegIcm, *CbDesIcm, *CbFrtIpi, *CbSegIpi, *CbDesIpi;
    ThDBEdit *EdDscIpi, *EdDscIcm, *EdFrtSub, *EdSegSub, *EdDesSub, *EdDscSub, *EdFrtPis, *EdSegPis, *EdDesPis, *EdDscPis,
        *EdFrtCof, *EdSegCof, *EdDesCof, *EdDscCof;
    LookupCombo *LcCodIpi, *LcTxfIpi, *LcCodIcm, *LcTxfIcm, *LcCstPis, *LcCstCof;
    QCheckBox *ChFretePis, *ChFreteCof;

protected:
    void novoRegistro(Query &q) override;
    void validaRegistro(Query &q) override;
    void registroMudou() override;

private:
    void EdCodCf1Exit();
    void recarregaRegras();
    void habilitaPisCofins();
};

} // namespace regras
