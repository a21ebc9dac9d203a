// Lookups of people and parties: clients, sellers, representatives, attendants, users,
// seller groups, suppliers and carriers.

#include "lookup/DescricoesComuns.h"

using namespace Pesquisa;

namespace {
// Each pair gives a label and the column it searches. TfmPsqCli and TfmPsqPcp share the list, so a
// column named here has to come out of both their selects, as NomCli, ApeCli and CgcCli do; in
// TfmPsqPcp they come from FinCli through the join.
const QList<ItemBusca> kBuscaCliente{{QStringLiteral("Nome/Razão Social"), QStringLiteral("NomCli")},
                                     {QStringLiteral("Apelido/Fantasia"), QStringLiteral("ApeCli")},
                                     {QStringLiteral("CPF/CNPJ"), QStringLiteral("CgcCli")}};
// Shared by the same two lookups: a column added here must be added to both selects. CgcCli stands
// before UffCli here, while both statements deliver UffCli first, so a column is tied to its data
// by name.
const QList<Coluna> kColunasCliente{{QStringLiteral("NomCli"), 55}, {QStringLiteral("ApeCli"), 15},
                                    {QStringLiteral("CodCli"), 10}, {QStringLiteral("CgcCli"), 18},
                                    {QStringLiteral("UffCli"), 2}};
} // namespace

// Lists the clients of FinCli by name, with a statement that takes no parameters and so can open
// before a caller sets anything. CodVen, CodAtd, CodPfa and TipPfa are results but not columns of
// the select: their entries leave the middle member empty, and aoTomarRegistro supplies them for
// the one row taken.
PSQ_DEFINE(TfmPsqCli, {
    .classe = QStringLiteral("TfmPsqCli"), .entidade = QStringLiteral("Cli"), .tabela = QStringLiteral("FinCli"),
    .titulo = QStringLiteral("Clientes"), .dicaEnter = QStringLiteral("Enter - Confirmar Cliente"),
    .tamanho = {744, 363},
    .sql = QStringLiteral("Select NomCli,ApeCli,CodCli,UffCli,CgcCli From FinCli\n"
                          "Order by NomCli"),
    .chave = QStringLiteral("CodCli"),
    .abreNaCriacao = true,
    .busca = kBuscaCliente,
    .colunas = kColunasCliente,
    // The seller, attendant and billing profile: read for the row taken (aoTomarRegistro).
    .resultados = {Int("CodCli"), {QStringLiteral("CodVen"), {}, Tipo::Inteiro}, {QStringLiteral("CodAtd"), {}, Tipo::Inteiro},
                   Txt("NomCli"), Txt("UffCli"), Txt("CgcCli"), {QStringLiteral("CodPfa"), {}, Tipo::Texto},
                   {QStringLiteral("TipPfa"), {}, Tipo::Texto}},
})

void TfmPsqCli::aoTomarRegistro(bool temLinha)
{
    // The same list drives the test for missing columns and the filling below, so a name added
    // here also belongs in the fallback select and, when it is a number, in the test that sets
    // `inteiro`; left out of that test it would be delivered as text.
    static const QStringList kLidasAoTomar{QStringLiteral("CodVen"), QStringLiteral("CodAtd"), QStringLiteral("CodPfa"),
                                           QStringLiteral("TipPfa")};
    // With no row there is no CodCli to look up, so the four results are left as they stand and no
    // statement runs.
    if (!temLinha)
        return;
    // A caller's statement that delivers the columns gives them with the row; otherwise the
    // client's row is read by its code, converted as the list's rows are.
    Query *origem = consulta;
    // Declared outside the loop since `origem` may point to it until the last value is read. It
    // gets its SQL only when a column is missing.
    Query porCodigo;
    // One missing column is enough to change the source for all four, so the values never mix two
    // reads. With a caller's statement that has CodVen but no CodPfa, CodVen too comes from
    // FinCli.
    for (const QString &nome : kLidasAoTomar) {
        const Field *f = consulta->findField(nome);
        if (!f || f->index() < 0) {
            porCodigo.setSql(QStringLiteral("Select CodVen, CodAtd, CodPfa, TipPfa From FinCli Where CodCli = :CodCli"));
            // The code comes from the row the list's statement stands on, so a caller's statement
            // has to deliver CodCli even when it leaves out the other columns.
            porCodigo.setParam(QStringLiteral("CodCli"), consulta->value(QStringLiteral("CodCli")));
            porCodigo.open();
            origem = &porCodigo;
            break;
        }
    }
    // The list's statement has a row here, since temLinha was tested above. The read by code may
    // find none, for instance when a caller's list holds a code that FinCli lacks; the values are
    // then treated as null.
    const bool temValores = origem == consulta || !porCodigo.isEmpty();
    for (const QString &nome : kLidasAoTomar) {
        // A default QVariant is null, so a client that was not found and a column that is null in
        // the database take the same branch below.
        const QVariant bruto = temValores ? origem->value(nome) : QVariant();
        // Must agree with the types in the definition: CodVen and CodAtd are Tipo::Inteiro, CodPfa
        // and TipPfa are Tipo::Texto.
        const bool inteiro = nome == QLatin1String("CodVen") || nome == QLatin1String("CodAtd");
        // Null is replaced before it reaches the results: a null CodVen gives 0 and a null CodPfa
        // an empty text, while a CodVen of 12 gives the 64-bit 12. The four are set for each row
        // taken, so none keeps the value of a client taken before.
        if (bruto.isNull())
            defineResultado(nome, inteiro ? QVariant(qint64(0)) : QVariant(QString()));
        else
            defineResultado(nome, inteiro ? QVariant(bruto.toLongLong()) : QVariant(bruto.toString()));
    }
}

// Lists the clients that PedCli ties to one CodVen and CodRep, so both parameters must be set
// before it opens; a null in either matches no row. The select delivers the nine results itself
// and needs no second read. CodVen is the one in PedCli, not the one in FinCli that TfmPsqCli
// gives. The left join keeps a PedCli row whose client is absent from FinCli: its CodCli is still
// there, with the FinCli columns null.
PSQ_DEFINE(TfmPsqPcp, {
    .classe = QStringLiteral("TfmPsqPcp"), .entidade = QStringLiteral("Cli"), .tabela = QStringLiteral("PedCli"),
    .titulo = QStringLiteral("Clientes"), .dicaEnter = QStringLiteral("Enter - Confirmar Cliente"),
    .tamanho = {744, 363},
    .sql = QStringLiteral("Select PedCli.CodVen, PedCli.CodRep, PedCli.CodCli, FinCli.NomCli, FinCli.ApeCli,\n"
                          "       FinCli.CodAtd, FinCli.UffCli, FinCli.CgcCli, FinCli.CodPfa, FinCli.TipPfa\n"
                          "From PedCli LEFT JOIN FinCli ON (FinCli.CodCli = PedCli.CodCli)\n"
                          "Where PedCli.CodVen = :CodVen\n"
                          "and PedCli.CodRep = :CodRep\n"
                          "Order by FinCli.NomCli"),
    .busca = kBuscaCliente,
    .colunas = kColunasCliente,
    .resultados = {Int("CodCli"), Int("CodVen"), Int("CodAtd"), Int("CodRep"), Txt("NomCli"), Txt("UffCli"),
                   Txt("CgcCli"), Txt("CodPfa"), Txt("TipPfa")},
    .coresDeFocoEmuladas = true,
})

PSQ_DEFINE(TfmPsqVen, {
    .classe = QStringLiteral("TfmPsqVen"), .entidade = QStringLiteral("Ven"), .tabela = QStringLiteral("FinVen"),
    .titulo = QStringLiteral("Vendedores"), .dicaEnter = QStringLiteral("Enter - Confirmar Vendedor"),
    .tamanho = {674, 364},
    .sql = QStringLiteral("Select NomVen,ApeVen,CodVen From FinVen\nOrder by ApeVen"),
    .chave = QStringLiteral("CodVen"),
    .abreNaCriacao = true,
    .busca = {{QStringLiteral("Nome/Razão Social"), QStringLiteral("NomVen")},
              {QStringLiteral("Apelido/Fantasia"), QStringLiteral("ApeVen")}},
    .buscaPadrao = 1,
    .colunas = {{QStringLiteral("NomVen"), 60}, {QStringLiteral("ApeVen"), 21}, {QStringLiteral("CodVen"), 10}},
    .resultados = {Txt("ApeVen"), Int("CodVen")},
})

PSQ_DEFINE(TfmPsqRep, {
    .classe = QStringLiteral("TfmPsqRep"), .entidade = QStringLiteral("Rep"), .tabela = QStringLiteral("FinRep"),
    .titulo = QStringLiteral("Prepostos"), .dicaEnter = QStringLiteral("Enter - Confirmar Preposto"),
    .dicaSair = QStringLiteral("Esc-Sair"), .tamanho = {674, 364},
    .sql = QStringLiteral("Select NomRep,ApeRep,CodRep From FinRep\nWhere FinRep.CodVen = :CodVen\n"
                          "Order by FinRep.NomRep"),
    .busca = {{QStringLiteral("Nome/Razão Social"), QStringLiteral("NomRep")},
              {QStringLiteral("Apelido/Fantasia"), QStringLiteral("ApeRep")}},
    .colunas = {{QStringLiteral("NomRep"), 60}, {QStringLiteral("ApeRep"), 21}, {QStringLiteral("CodRep"), 10}},
    .resultados = {Txt("NomRep"), Int("CodRep")},
})

PSQ_DEFINE(TfmPsqAtd, {
    .classe = QStringLiteral("TfmPsqAtd"), .entidade = QStringLiteral("Atd"), .tabela = QStringLiteral("FinVen"),
    .titulo = QStringLiteral("Atendentes"), .dicaEnter = QStringLiteral("Enter - Confirmar Atendente"),
    .tamanho = {668, 362},
    .sql = QStringLiteral("Select NomVen,CodVen From FinVen\nWhere CodTVe = 2\nOrder by NomVen"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomVen")),
    .colunas = {{QStringLiteral("NomVen"), 81}, {QStringLiteral("CodVen"), 10}},
    .resultados = {Txt("NomAtd", "NomVen"), Int("CodAtd", "CodVen")},
})

PSQ_DEFINE(TfmPsqAt2, {
    .classe = QStringLiteral("TfmPsqAt2"), .entidade = QStringLiteral("Atd"), .tabela = QStringLiteral("FinAtd"),
    .titulo = QStringLiteral("Atendentes"), .dicaEnter = QStringLiteral("Enter - Confirmar Atendente"),
    .tamanho = {674, 362},
    .sql = QStringLiteral("Select NomAtd,ApeAtd,CodAtd From FinAtd\nOrder by NomAtd"),
    .abreNaCriacao = true,
    .busca = {{QStringLiteral("Nome/Razão Social"), QStringLiteral("NomAtd")},
              {QStringLiteral("Apelido/Fantasia"), QStringLiteral("ApeAtd")}},
    .buscaPadrao = 1,
    .colunas = {{QStringLiteral("NomAtd"), 60}, {QStringLiteral("ApeAtd"), 21}, {QStringLiteral("CodAtd"), 10}},
    .resultados = {Txt("ApeAtd"), Int("CodAtd")},
})

PSQ_DEFINE(TfmPsqUsu, {
    .classe = QStringLiteral("TfmPsqUsu"), .entidade = QStringLiteral("Usu"), .tabela = QStringLiteral("GerUsu"),
    .titulo = QStringLiteral("Usuários"), .dicaEnter = QStringLiteral("Enter - Confirmar Usuário"),
    .dicaSair = QStringLiteral("Esc-Sair"), .tamanho = {668, 363},
    .sql = QStringLiteral("Select LogUsu,CodUsu From GerUsu\nOrder by LogUsu"),
    .busca = Uma(QStringLiteral("LogUsu")),
    .colunas = {{QStringLiteral("LogUsu"), 81}, {QStringLiteral("CodUsu"), 10}},
    .resultados = {Txt("LogUsu"), Int("CodUsu")},
})

PSQ_DEFINE(TfmPsqGve, {
    .classe = QStringLiteral("TfmPsqGve"), .entidade = QStringLiteral("Gve"), .tabela = QStringLiteral("FinGve"),
    .titulo = QStringLiteral("Grupo de Vendedores"), .dicaEnter = QStringLiteral("Enter - Confirmar Grupo"),
    .dicaSair = QStringLiteral("Esc-Sair"), .tamanho = {674, 363},
    .sql = QStringLiteral("Select * From FinGve\nOrder by NomGve"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomGve")),
    .colunas = {{QStringLiteral("NomGve"), 81}, {QStringLiteral("CodGve"), 10}},
    .resultados = {Txt("NomGve"), Int("CodGve")},
})

PSQ_DEFINE(TfmPsqFor, {
    .classe = QStringLiteral("TfmPsqFor"), .entidade = QStringLiteral("For"), .tabela = QStringLiteral("FinFor"),
    .titulo = QStringLiteral("Fornecedores"), .dicaEnter = QStringLiteral("Enter - Confirmar Fornecedor"),
    .tamanho = {743, 364},
    .sql = QStringLiteral("Select FinFor.NomFor, FinFor.ApeFor, FinFor.CodFor, FinFor.SigUfe, FinFor.ConPlc,\n"
                          "       FinFor.SubPlc, FinFor.CgcFor, FormatCgcCpf(CgcFor) as CgcCpf\n"
                          "From FinFor\nWhere FinFor.FlgAti = 'Sim'\nOrder by ApeFor"),
    .chave = QStringLiteral("CodFor"),
    .abreNaCriacao = true,
    .busca = {{QStringLiteral("Razão Social"), QStringLiteral("NomFor")},
              {QStringLiteral("Fantasia"), QStringLiteral("ApeFor")},
              {QStringLiteral("CNPJ"), QStringLiteral("CgcFor")}},
    .buscaPadrao = 1,
    .colunas = {{QStringLiteral("NomFor"), 50}, {QStringLiteral("ApeFor"), 20}, {QStringLiteral("CgcCpf"), 18},
                {QStringLiteral("SigUfe"), 2}, {QStringLiteral("CodFor"), 10}},
    .resultados = {Txt("ApeFor"), Txt("SigUfe"), Int("CodFor"), Int("ConPlc"), Int("SubPlc")},
})

PSQ_DEFINE(TfmPsqTra, {
    .classe = QStringLiteral("TfmPsqTra"), .entidade = QStringLiteral("Tra"), .tabela = QStringLiteral("FinTra"),
    .titulo = QStringLiteral("Transportadoras"), .dicaEnter = QStringLiteral("Enter - Confirmar Transportadora"),
    .tamanho = {673, 365},
    .sql = QStringLiteral("Select * From FinTra\nWhere FinTra.FlgAti = 'Sim'\nOrder by NomTra"),
    .chave = QStringLiteral("CodTra"),
    .abreNaCriacao = true,
    .busca = {{QStringLiteral("Razão Social"), QStringLiteral("NomTra")},
              {QStringLiteral("Fantasia"), QStringLiteral("ApeTra")},
              {QStringLiteral("CNPJ"), QStringLiteral("CgcTra")}},
    .radioDepoisDaGrade = true,
    .colunas = {{QStringLiteral("NomTra"), 40}, {QStringLiteral("ApeTra"), 20}, {QStringLiteral("CgcTra"), 18},
                {QStringLiteral("SigUfe"), 2}, {QStringLiteral("CodTra"), 10}},
    .resultados = {Int("CodTra"), Txt("NomTra"), Txt("SigUfe")},
})
