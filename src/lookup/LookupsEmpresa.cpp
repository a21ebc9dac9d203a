// The company lookup and the restricted company mode it applies.

#include "lookup/DescricoesComuns.h"
#include "services/ContextoLogin.h"

using namespace Pesquisa;

namespace {
/// In restricted mode the list holds only the single company of the mode, or else the
/// branch companies. The company comes from the parameters and is bound, not spliced.
void RestringeEmpresas(Dialogo &d)
{
    const ContextoLogin &ctx = d.contextoComModo();
    if (!ctx.modoRestrito())
        return;
    Query &q = *d.consulta;
    q.close();
    if (ctx.seqImp > 0) {
        q.setSql(QStringLiteral(" Select NomEmp,ApeEmp,CodEmp From GerEmp\n Where GerEmp.CodEmp = :SeqImp\n"
                                " Order by GerEmp.NomEmp"));
        q.setParam(QStringLiteral("SeqImp"), ctx.seqImp);
    } else {
        q.setSql(QStringLiteral(" Select NomEmp,ApeEmp,CodEmp From GerEmp\n Where GerEmp.CodFil > 0\n"
                                " Order by GerEmp.NomEmp"));
    }
    q.open();
}
} // namespace

PSQ_DEFINE(TfmPsqEmp, {
    .classe = QStringLiteral("TfmPsqEmp"), .entidade = QStringLiteral("Emp"), .tabela = QStringLiteral("GerEmp"),
    .titulo = QStringLiteral("Empresas"), .dicaEnter = QStringLiteral("Enter - Confirmar Empresa"),
    .tamanho = {738, 364},
    .sql = QStringLiteral("Select CodEmp,\nApeEmp,\nNomEmp\nFrom GerEmp\nOrder by NomEmp"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("ApeEmp")),
    .colunas = {{QStringLiteral("ApeEmp"), 35}, {QStringLiteral("NomEmp"), 55}, {QStringLiteral("CodEmp"), 10}},
    .resultados = {Txt("ApeEmp"), Txt("NomEmp"), Int("CodEmp")},
    .aoCriar = RestringeEmpresas,
})
