#include "sending/ControleNFe.h"

#include "lists/FiltroEmpresa.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

namespace ControleNFe {

namespace {
/// One family's notes issued as NF-e, in the columns of the list.
struct Familia
{
    const char *sigla;
    const char *tipo;   ///< the type's text, 12 characters
    const char *tabela;
    const char *numero; ///< the order, or the note's operation
    const char *cnpj;
    const char *total;
    const char *situacao;
    const char *chave;  ///< the note's key as one text
    const char *juncao; ///< joins the CNPJ needs
    const char *nome = "N.NomEnt"; ///< the recipient's name
};

const Familia kFamilias[] = {
    {"FP", "VENDA       ", "FatPed N", "N.NumRes", "N.CgcCli", "N.TotFat", "N.SitFat",
     "N.CodEmp || '/' || N.DteRes || '/' || N.NumRes || '/' || N.SeqLib || '/' || N.SeqFat", ""},
    {"FG", "OUTRAS NOTAS", "FatGer N", "N.NumGer", "N.CgcCli", "N.TotGer", "N.SitGer",
     "N.CodEmp || '/' || N.DteGer || '/' || N.NumGer", ""},
    // The return keeps no CNPJ of its own: the client's.
    {"FD", "DEVOLUÇÃO   ", "FatDev N", "N.NumRes", "FinCli.CgcCli", "N.TotDev", "N.SitDev",
     "N.CodEmp || '/' || N.DteRes || '/' || N.NumRes || '/' || N.SeqLib || '/' || N.SeqFat || '/' || N.SeqDev",
     " LEFT JOIN FinCli ON (FinCli.CodCli = N.CodCli)"},
    // The RMA note goes to its supplier: CgcFor and NomEnt of the note are the delivery place's,
    // often blank; the recipient's document and name are the supplier's.
    {"CN", "RMA         ", "CmpNfs N", "N.SeqNfs", "Coalesce(FinFor.CgcFor, N.CgcFor)", "N.TotGer", "N.SitNfs",
     "N.CodEmp || '/' || N.DteNfs || '/' || N.SeqNfs", " LEFT JOIN FinFor ON (FinFor.CodFor = N.CodFor)",
     "Coalesce(FinFor.NomFor, N.NomEnt)"},
};

QString uniao()
{
    QStringList selects;
    for (const Familia &f : kFamilias)
        selects << QStringLiteral("Select N.CodEmp, N.NroNfs, Cast('%1' as Char(12)) as VTipo, N.DteNfe, %2 as NumRes,"
                                  " %3 as CgcCli, Cast(%10 as VarChar(70)) as NomEnt, %4 as TotFat, N.FlgNfe, N.SeqNfe,"
                                  " %5 as SitFat, N.RetNfe, Cast('%6' as Char(2)) as Familia,"
                                  " Cast(%7 as VarChar(80)) as Chave From %8%9 Where N.FlgNfe = 'Sim'")
                       .arg(QString::fromUtf8(f.tipo), QString::fromLatin1(f.numero), QString::fromLatin1(f.cnpj),
                            QString::fromLatin1(f.total), QString::fromLatin1(f.situacao),
                            QString::fromLatin1(f.sigla), QString::fromLatin1(f.chave), QString::fromLatin1(f.tabela),
                            QString::fromLatin1(f.juncao))
                       .arg(QString::fromLatin1(f.nome));
    return selects.join(QStringLiteral(" Union All "));
}

ListaDeclarada declara()
{
    using namespace TabelaLista;
    ListaDeclarada l;
    FiltroDeclarado empresa = FiltroCodigoEmpresa(QStringLiteral("C.CodEmp"));
    empresa.rotulo = QStringLiteral("Empresa:");
    FiltroDeclarado tipo;
    tipo.nome = QStringLiteral("VTIPO");
    tipo.rotulo = QStringLiteral("Tipo:");
    tipo.caixa = C::Opcao;
    tipo.coluna = QStringLiteral("C.VTipo");
    tipo.tipo = F::Texto;
    tipo.objeto = QStringLiteral("EdPsqTipo");
    FiltroDeclarado numero;
    numero.nome = QStringLiteral("NRONFS");
    numero.rotulo = QStringLiteral("No. da nota fiscal:");
    numero.caixa = C::Numero;
    numero.coluna = QStringLiteral("C.NroNfs");
    numero.tipo = F::Inteiro;
    numero.objeto = QStringLiteral("EdPsqNroNfs");
    FiltroDeclarado de;
    de.nome = QStringLiteral("DTENFE1");
    de.rotulo = QStringLiteral("Emissão da NF-e de:");
    de.caixa = C::Data;
    de.coluna = QStringLiteral("C.DteNfe");
    de.operador = F::MaiorIgual;
    de.tipo = F::Data;
    de.objeto = QStringLiteral("EdPsqDteNfe1");
    FiltroDeclarado ate = de;
    ate.nome = QStringLiteral("DTENFE2");
    ate.operador = F::MenorIgual;
    ate.objeto = QStringLiteral("EdPsqDteNfe2");
    ate.posicao = P::Ate;
    l.filtros = {empresa, numero, de, ate, tipo};
    l.colunas = {{"NRONFS", "Nº Nota", 7, "C.NroNfs", {}},
                 {"VTIPO", "Tipo", 14, "C.VTipo", {}},
                 {"DTENFE", "Emissão NF-e", 11, "C.DteNfe", QStringLiteral("dd/MM/yyyy")},
                 {"NUMRES", " Pedido", 8, "C.NumRes", {}},
                 {"CGCCLI", "CNPJ/CPF", 15, "C.CgcCli", {}},
                 {"NOMENT", "Cliente", 20, "C.NomEnt", {}},
                 {"TOTFAT", "Valor Total", 15, "C.TotFat", QStringLiteral(",0.00")},
                 {"SITFAT", "Situação", 15, "C.SitFat", {}},
                 {"SEQNFE", "Chave da NF-e", 50, "C.SeqNfe", {}},
                 {"RETNFE", "Último retorno da SEFAZ", 100, "C.RetNfe", {}}};
    l.chave = {QStringLiteral("C.Familia"), QStringLiteral("C.Chave")};
    l.outras = {QStringLiteral("C.CodEmp"), QStringLiteral("C.FlgNfe")};
    l.origem = QStringLiteral(" From (") + uniao() + QStringLiteral(") C");
    return l;
}
} // namespace

const ListaDeclarada &lista()
{
    static const ListaDeclarada l = declara();
    return l;
}

QStringList tipos()
{
    QStringList r{QString()};
    for (const Familia &f : kFamilias)
        r << QString::fromUtf8(f.tipo).trimmed();
    return r;
}

void abre(Query &q, const FiltroLista &f, const ContextoLogin &contexto)
{
    q.setKeyFields(lista().camposChave());
    AbreComEmpresa(q,
                   lista().selecao() + QStringLiteral(" Where 1 = 1") + CondicaoEmpresa(contexto, QStringLiteral("C.CodEmp"))
                       + f.condicao() + QStringLiteral(" Order by C.NroNfs, C.DteNfe, C.Familia, C.Chave"),
                   f.parametros(), contexto);
}

} // namespace ControleNFe
