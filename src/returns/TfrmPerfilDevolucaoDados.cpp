/*
 * Describes the returned items report and turns the user's choices into the filter the report
 * engine reads. declaracao() holds the filters, columns, source and order once, for the form and
 * for the functions here. filtroDe copies a FiltroPerfil into a FiltroRelatorio and lets completa
 * finish it, while the form calls completa on a filter of its own. seleciona and grupos both pass
 * through filtroDe, so the rows and the groups answer to the same conditions.
 */
#include "returns/TfrmPerfilDevolucaoDados.h"

#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

namespace {
/// The entry note's number: an NF-e one from the other-type note that holds it or, when the
/// return numbered it itself, the return's; a paper one from the return; none (0) shows empty.
/// The other-type note's number comes through a database function, not a join: the statement
/// stays a join of the items and their returns, which the engine reads in the order of the
/// items' index (a join or a subquery here makes it sort every returned item first).
const char *const PD_ENTRADA = "(case when dev.FlgNfe = 'Sim'"
                               " then coalesce(nullif(DEV_NRO_NOTA_GERADA(dev.CodEmp, dev.NumGer), 0), nullif(dev.NroNfs, 0))"
                               " else nullif(dev.NroNfs, 0) end)";

// The empty text gives false, which keeps completaCodigo from turning a blank box into the code
// "000".
bool pdSoDigitos(const QString &t)
{
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return !t.isEmpty();
}
} // namespace

namespace PerfilDevolucao {

const RelatorioDeclarado &declaracao()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Being const and shared, it must not carry anything that depends on one user or one window.
    static const RelatorioDeclarado r = [] {
        using namespace TabelaLista;
        RelatorioDeclarado rel;
        ListaDeclarada &d = rel.lista;
        // The company and customer filters come ready from their helpers; only the object names
        // are replaced here, with those of the form's fields.
        FiltroDeclarado empresa = FiltroCodigoEmpresa(QStringLiteral("dev.CodEmp"));
        empresa.objeto = QStringLiteral("EdCodEmp");
        empresa.objetoBotao = QStringLiteral("SpeedButton1");
        FiltroDeclarado cliente = FiltroCodigoCliente(QStringLiteral("dev.CodCli"));
        cliente.objeto = QStringLiteral("EdCodCli");
        cliente.objetoNome = QStringLiteral("EdNomCli");
        cliente.objetoBotao = QStringLiteral("bPsqCli");
        // The state is compared on the item (dv2.SitDv2), not on the return. Item codes are
        // compared as text because their leading zeros count: "007" and "7" are different values.
        // The two period filters bound the same column, one with "greater or equal" and the other
        // with "less or equal", so either can be used alone.
        d.filtros = {
            {"SITDEV", "Status da Devolução", C::Opcao, "dv2.SitDv2", F::Igual, F::Texto, {}},
            {"NUMNFS", "NFe de Venda", C::Texto, "dev.NumNfs", F::Igual, F::Inteiro, "edNumNfs"},
            {"NUMRES", "Pedido de Venda   :", C::Texto, "dev.NumRes", F::Igual, F::Inteiro, "edNumRes", P::AoLado},
            {"NRONFS", "NFe de Entrada", C::Texto, QString::fromLatin1(PD_ENTRADA), F::Igual, F::Inteiro, "edNroNfs"},
            {"NFSCLI", "NFe do Cliente", C::Texto, "dev.NfsCli", F::Igual, F::Inteiro, "edNfsCli", P::AoLado},
            empresa,
            cliente,
            {"CODCLP", "Classificação", C::Numero, "dv2.CodClp", F::Igual, F::Texto, "EdCodClp"},
            {"CODGRU", "Grupo", C::Numero, "dv2.CodGru", F::Igual, F::Texto, "EdCodGru"},
            {"CODSUB", "Sub-Grupo", C::Numero, "dv2.CodSub", F::Igual, F::Texto, "EdCodSub"},
            {"CODPRO", "Item", C::Texto, "dv2.CodPro", F::Igual, F::Texto, "EdCodPro"},
            {"DTEDEV1", "Realizadas no Período de", C::DataDigitada, "dev.DteDev", F::MaiorIgual, F::Data, "EdDteDev1"},
            {"DTEDEV2", "Realizadas no Período de", C::DataDigitada, "dev.DteDev", F::MenorIgual, F::Data, "EdDteDev2",
             P::Ate},
        };
        const QString qtd = QStringLiteral("###,###,##0.0000");
        // Each alias in the select text repeats its column's key, differing only in case (Codigo
        // for CODIGO), and the two must be changed together. The item code is shown joined by
        // dots: group 007, subgroup 0012 and item 00045 give 007.0012.00045.
        d.colunas = {
            {"CODIGO", "Item", 14, "(dv2.CodGru || '.' || dv2.CodSub || '.' || dv2.CodPro) as Codigo", {}},
            {"DESCRICAO", "Descrição", 34, "dv2.DesDv2 as Descricao", {}},
            {"COD_CLIENTE", "Cliente", 9, "dev.CodCli as Cod_Cliente", {}},
            {"NUM_PEDIDO", "Ped. Venda", 12, "dev.NumRes as Num_Pedido", {}},
            {"NFE_VENDA", "NFe. Venda", 11, "dev.NumNfs as Nfe_Venda", {}},
            {"NFE_CLIENTE", "NFe. Cli.", 9, "dev.NfsCli as Nfe_Cliente", {}},
            {"NFE_ENTRADA", "NFe. Ent.", 9, QString::fromLatin1(PD_ENTRADA) + QStringLiteral(" as Nfe_Entrada"), {}},
            {"DATA_EMISSAO_DEVOLUCAO", "Dte. Dev.", 10, "dev.DteDev as Data_Emissao_Devolucao", "dd/MM/yyyy"},
            {"QTD_PEDIDO_VENDA", "Qtd. Vend.", 11, "dv2.QtpDv2 as Qtd_Pedido_Venda", qtd},
            {"QTD_DEVOLVIDA", "Qtd. Devol.", 11, "dv2.UltQtd as Qtd_Devolvida", qtd},
            // The return's state as its items keep it: the index of the profile's order.
            {"SITDEV", "Status", 12, "dv2.SitDv2 as SitDev", {}},
        };
        // The first six columns identify the return and are the ones the join uses; SeqDv2 tells
        // its items apart. Without it, two items of one return would share a key.
        d.chave = QStringList{"dv2.CodEmp", "dv2.DteRes", "dv2.NumRes", "dv2.SeqLib", "dv2.SeqFat", "dv2.SeqDev",
                              "dv2.SeqDv2"};
        // Items with no returned quantity are left out. The text already ends in a Where, so
        // further conditions have to be added with "and".
        d.origem = QStringLiteral("\nFrom FatDv2 dv2\n"
                                  "JOIN FatDev dev ON (dev.CodEmp = dv2.CodEmp and dev.DteRes = dv2.DteRes"
                                  " and dev.NumRes = dv2.NumRes and dev.SeqLib = dv2.SeqLib"
                                  " and dev.SeqFat = dv2.SeqFat and dev.SeqDev = dv2.SeqDev)\n"
                                  "Where dv2.UltQtd > 0");
        d.colunasNome = 3;
        rel.janela = QStringLiteral("Perfil de Devolução");
        rel.titulo = QStringLiteral("Devoluções");
        rel.colunaEmpresa = QStringLiteral("dev.CodEmp");
        // These are keys from the column list above, as is the order below; renaming a column
        // means changing them here too.
        rel.somas = QStringList{QStringLiteral("QTD_PEDIDO_VENDA"), QStringLiteral("QTD_DEVOLVIDA")};
        rel.ordem = QStringLiteral("SITDEV");
        rel.pagina.size = QPageSize::A4;
        rel.pagina.orientation = QPageLayout::Landscape;
        rel.pagina.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
        rel.unidade = QStringLiteral("item");
        rel.unidades = QStringLiteral("itens");
        // Its print and its files are the grid as it is: no filter lines, no sum lines.
        rel.filtrosNoCabecalho = false;
        rel.somasNaSaida = false;
        // Esc closes it; F5 prints nothing.
        rel.f5Imprime = false;
        // The same names as the form's own fields for the query, the grid and the two buttons.
        rel.nomeConsulta = QStringLiteral("perfilDevolucao");
        rel.nomeGrade = QStringLiteral("grDevolucao");
        rel.nomeSelecionar = QStringLiteral("bPesquisa");
        rel.nomeImprimir = QStringLiteral("bImprime");
        return rel;
    }();
    return r;
}

const ListaDeclarada &lista() { return declaracao().lista; }

QStringList situacoes()
{
    return {QStringLiteral("Todos"), QStringLiteral("Cancelado"), QStringLiteral("Concluido"),
            QStringLiteral("Devolvido"), QStringLiteral("Nao Concluido")};
}

// Pads a numeric code with zeros to the width of its filter: "12" for CODSUB has width 4 and
// becomes "0012". A text with a letter, one already at full width, or a filter not listed here
// comes back only trimmed.
QString completaCodigo(const QString &filtro, const QString &texto)
{
    const QString t = texto.trimmed();
    const int largura = filtro == QLatin1String("CODGRU")   ? 3
                        : filtro == QLatin1String("CODSUB") ? 4
                        : filtro == QLatin1String("CODPRO") ? 5
                                                            : 0;
    if (largura == 0 || !pdSoDigitos(t) || t.size() >= largura)
        return t;
    return QString(largura - t.size(), QLatin1Char('0')) + t;
}

void completa(FiltroRelatorio &f, const QString &situacao)
{
    f.textos.insert(QStringLiteral("SITDEV"), situacao);
    if (!situacao.isEmpty() && situacao != QLatin1String("Todos"))
        f.opcoes.insert(QStringLiteral("SITDEV"), situacao);
    else
        f.opcoes.remove(QStringLiteral("SITDEV"));
    for (const char *c : {"CODGRU", "CODSUB", "CODPRO"}) {
        const QString nome = QString::fromLatin1(c);
        // Tested first because operator[] would insert an empty value for a filter the user left
        // out.
        if (f.valores.contains(nome))
            f.valores[nome] = completaCodigo(nome, f.valores.value(nome).toString());
    }
}

FiltroRelatorio filtroDe(const FiltroPerfil &p)
{
    FiltroRelatorio f;
    f.valores = p.valores;
    f.grupo = p.grupo;
    f.ordem = p.ordem;
    f.decrescente = p.decrescente;
    // Comes after the values are copied, since it pads the codes inside them.
    completa(f, p.situacao);
    return f;
}

void seleciona(Query &q, const FiltroPerfil &f, const ContextoLogin &contexto)
{
    RelatorioGrade::seleciona(q, declaracao(), filtroDe(f), contexto);
}

// Takes the same declaration and the same completed filter as seleciona, so a padded code or a
// state limits the groups just as it limits the rows.
QList<GrupoPerfil> grupos(const FiltroPerfil &f, const ContextoLogin &contexto)
{
    return RelatorioGrade::grupos(declaracao(), filtroDe(f), contexto);
}

} // namespace PerfilDevolucao
