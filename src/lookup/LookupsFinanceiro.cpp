// Banks, branches, collection accounts and payment conditions.

#include "lookup/DescricoesComuns.h"
#include "services/ContextoLogin.h"

using namespace Pesquisa;

namespace {
// Asks the dialog's context on each call and keeps nothing, so the three creation hooks below each
// read the mode when they run.
bool ModoRestrito(Dialogo &d)
{
    return d.contextoComModo().modoRestrito();
}

/// Restricted mode: only banks with a collection account that is not internal.
void RestringeBancos(Dialogo &d)
{
    // Outside restricted mode this hook opens nothing, and the SQL in the TfmPsqBan definition is
    // left as declared.
    if (!ModoRestrito(d))
        return;
    // Exists rather than a join keeps one row per bank: a bank with three matching accounts is
    // still listed once.
    d.AbreCom(QStringLiteral(" Select * From FinBan Where Exists(Select * From FinCnb Where FinCnb.CodBan = "
                             "FinBan.CodBan and FinCnb.FlgInt = 'Nao' ) Order by FinBan.NomBan"));
}

// Unlike RestringeBancos, this opens its own SQL in both modes. The text repeats the one in the
// TfmPsqAgb definition, so a column added there for a result or a box has to be added here too, or
// the rows opened here will lack it.
void MontaAgencias(Dialogo &d)
{
    const bool restrito = ModoRestrito(d);
    // The LEFT JOIN keeps a branch whose bank is not registered; its NomBan is then null.
    QString sql = QStringLiteral(" Select FinAgb.CodBan,        FinAgb.CodAgb,        FinAgb.NomAgb,        "
                                 "FinBan.NomBan From FinAgb LEFT JOIN FinBan ON (FinAgb.CodBan = FinBan.CodBan)");
    // Inside the subquery the bare CodBan and CodAgb belong to FinCnb, the innermost table, while
    // the FinAgb prefix reaches the outer row. Both parts are compared, so branch 1 of one bank is
    // not let in by an account at branch 1 of another.
    if (restrito)
        sql += QStringLiteral(" Where Exists(Select * From FinCnb Where CodBan = FinAgb.CodBan and CodAgb = "
                              "Finagb.CodAgb and FlgInt = 'Nao' )");
    // Added last because the optional Where has to come before it; the leading space keeps it
    // apart from the text it follows.
    sql += QStringLiteral(" Order by FinAgb.NomAgb");
    d.AbreCom(sql);
}

// Follows the same plan as MontaAgencias: the SQL is rebuilt here and opened in either mode, so it
// must keep supplying the columns that the results and the two boxes of TfmPsqCnb read.
void MontaContas(Dialogo &d)
{
    const bool restrito = ModoRestrito(d);
    // The bank is joined through the branch, not through the account. An account with no matching
    // FinAgb row therefore comes back with both NomAgb and NomBan null, even when its own CodBan
    // is filled.
    QString sql = QStringLiteral(
        " Select FinCnb.CodBan,        FinCnb.CodAgb,        FinCnb.CodCnb,        FinCnb.NomCnb,        "
        "FinBan.NomBan,        FinAgb.NomAgb From FinCnb LEFT JOIN FinAgb ON (FinCnb.CodBan = FinAgb.CodBan       "
        "                       AND  FinCnb.CodAgb = FinAgb.CodAgb)             LEFT JOIN FinBan ON (FinAgb.CodBan "
        "= FinBan.CodBan)");
    if (restrito)
        sql += QStringLiteral(" Where FinCnb.FlgInt = 'Sim'");
    sql += QStringLiteral(" Order by FinCnb.NomCnb");
    d.AbreCom(sql);
}

// Gives "0123 - Centro" for code "0123" and name "Centro". Trimming serves only the blank test;
// the code is shown with whatever padding it was read with.
QString Agencia(Query &q)
{
    const QString codigo = Valor(q, QStringLiteral("CodAgb")).trimmed();
    // Without a code the box gets a single space instead of a dangling " - ".
    if (codigo.isEmpty())
        return QStringLiteral(" ");
    return Valor(q, QStringLiteral("CodAgb")) + QStringLiteral(" - ") + Valor(q, QStringLiteral("NomAgb"));
}

// Shared by the boxes of TfmPsqAgb and TfmPsqCnb, so both queries have to select CodBan and
// NomBan.
QString Banco(Query &q) { return CodigoNome(q, QStringLiteral("CodBan"), QStringLiteral("NomBan")); }
} // namespace

// Designated initializers must follow the order in which the fields are declared, so a new entry
// cannot go just anywhere in the list. Names in .busca, .colunas and .resultados have to exist in
// the select list, and for branches and accounts in the SQL of the creation hook as well. Bank
// codes are returned as integers, branch and account codes as text. TfmPsqCnd has no creation
// hook, so restricted mode does not change its query.
PSQ_DEFINE(TfmPsqBan, {
    .classe = QStringLiteral("TfmPsqBan"), .entidade = QStringLiteral("Ban"), .tabela = QStringLiteral("FinBan"),
    .titulo = QStringLiteral("Bancos"), .dicaEnter = QStringLiteral("Enter - Confirmar Banco"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {577, 270},
    .sql = QStringLiteral("Select * From FinBan\nOrder by NomBan"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomBan")),
    .colunas = {{QStringLiteral("NomBan"), 68}, {QStringLiteral("CodBan"), 10}},
    .resultados = {Int("CodBan"), Txt("NomBan")},
    .aoCriar = RestringeBancos,
})

PSQ_DEFINE(TfmPsqAgb, {
    .classe = QStringLiteral("TfmPsqAgb"), .entidade = QStringLiteral("Agb"), .tabela = QStringLiteral("FinAgb"),
    .titulo = QStringLiteral("Agências Bancarias"), .dicaEnter = QStringLiteral("Enter - Confirmar Agência"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {627, 297},
    .sql = QStringLiteral("Select FinAgb.CodBan, FinAgb.CodAgb, FinAgb.NomAgb, FinBan.NomBan\n"
                          "From FinAgb LEFT JOIN FinBan ON (FinAgb.CodBan = FinBan.CodBan)\n"
                          "Order by FinAgb.NomAgb"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomAgb")),
    .colunas = {{QStringLiteral("NomAgb"), 80}, {QStringLiteral("CodAgb"), 5}},
    .resultados = {Int("CodBan"), Txt("CodAgb"), Txt("NomAgb"), Txt("NomBan")},
    .caixas = {{QStringLiteral("EdNomBan"), QStringLiteral("Banco :"), Banco}},
    .aoCriar = MontaAgencias,
})

PSQ_DEFINE(TfmPsqCnb, {
    .classe = QStringLiteral("TfmPsqCnb"), .entidade = QStringLiteral("Cnb"), .tabela = QStringLiteral("FinCnb"),
    .titulo = QStringLiteral("Contas Bancarias"), .dicaEnter = QStringLiteral("Enter - Confirmar Conta"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {626, 321},
    .sql = QStringLiteral("Select FinCnb.CodBan, FinCnb.CodAgb, FinCnb.CodCnb, FinCnb.NomCnb, FinBan.NomBan,\n"
                          "       FinAgb.NomAgb\n"
                          "From FinCnb LEFT JOIN FinAgb ON (FinCnb.CodBan = FinAgb.CodBan\n"
                          "                             AND FinCnb.CodAgb = FinAgb.CodAgb)\n"
                          "            LEFT JOIN FinBan ON (FinAgb.CodBan = FinBan.CodBan)\n"
                          "Order by FinCnb.NomCnb"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomCnb")),
    .colunas = {{QStringLiteral("NomCnb"), 75}, {QStringLiteral("CodCnb"), 10}},
    .resultados = {Int("CodBan"), Txt("CodCnb"), Txt("CodAgb"), Txt("NomBan"), Txt("NomAgb"), Txt("NomCnb")},
    .caixas = {{QStringLiteral("EdNomBan"), QStringLiteral("Banco :"), Banco},
               {QStringLiteral("EdNomAgb"), QStringLiteral("Agência :"), Agencia}},
    .aoCriar = MontaContas,
})

PSQ_DEFINE(TfmPsqCnd, {
    .classe = QStringLiteral("TfmPsqCnd"), .entidade = QStringLiteral("Emp"), .tabela = QStringLiteral("PedCnd"),
    .titulo = QStringLiteral("Condições de pagamento"),
    .dicaEnter = QStringLiteral("ENTER - Confirmar Condição de pagamento"),
    .legenda = QStringLiteral("Condições de Pagamentos"), .tamanho = {603, 304},
    .sql = QStringLiteral("Select PedCnd.Id_PedCnd,\nPedCnd.NomCnd,\nPedCnd.TaxCnd,\nPedCnd.DscCnd\nFrom PedCnd\n"
                          "Order By PedCnd.NomCnd"),
    .busca = Uma(QStringLiteral("NomCnd")),
    .colunas = {{QStringLiteral("NomCnd"), 42, QStringLiteral("Descrição")},
                {QStringLiteral("Id_PedCnd"), 10, QStringLiteral("Codigo")},
                {QStringLiteral("TaxCnd"), 15, QStringLiteral("% Encargos"), QStringLiteral("###,###,##0.00")},
                {QStringLiteral("DscCnd"), 15, QStringLiteral("% Descontos"), QStringLiteral("###,###,##0.00")}},
    .resultados = {Int("Id_PedCnd"), Txt("NomCnd")},
    .pintaFundo = false,
    .dicas = false,
})
