// Lookups of transport, foreign trade, production, places and accounts.

#include "lookup/DescricoesComuns.h"

using namespace Pesquisa;

namespace {
/// Importers, ports, agents and dispatchers: one table "Cmp" + ent with name, nickname, state
/// and CNPJ, listed by nickname; the grid shows the formatted CNPJ while "CNPJ" searches the
/// stored one. `codigo` is the column returned as the code.
Descricao Parceiro(const QString &classe, const QString &ent, const QString &titulo, const QString &dicaEnter,
                   const QString &codigo, int larguraCodigo)
{
    // One suffix names the table and its columns: "Imp" gives CmpImp with NomImp, ApeImp and
    // CgcImp. A further table fits this function only if it follows that pattern and also has
    // SigUfe and FlgAti, which the statement names outright. SQL cannot bind identifiers, so they
    // go into the text itself.
    const QString t = QStringLiteral("Cmp") + ent;
    const QString nom = QStringLiteral("Nom") + ent, ape = QStringLiteral("Ape") + ent,
                  cgc = QStringLiteral("Cgc") + ent;
    // The multi-argument arg() fills the markers in one pass, and a repeated marker such as %1
    // gets the same text each time. The raw CNPJ column must stay in the Select beside CgcCpf,
    // because the search names the raw column and the grid names the alias. TfmPsqPor and
    // TfmPsqPo1 read the same table and differ in the code they return, CodPor or Id_CmpPor.
    Descricao d{
        .classe = classe, .entidade = ent, .tabela = t, .titulo = titulo, .dicaEnter = dicaEnter,
        .tamanho = {743, 364},
        .sql = QStringLiteral("Select %1.%2, %1.%3, %1.%4, %1.%5, %1.SigUfe,\n"
                              "       FormatCgcCpf(%1.%5) as CgcCpf\n"
                              "From %1\nWhere %1.FlgAti = 'Sim'\nOrder by %1.%3")
                   .arg(t, nom, ape, codigo, cgc),
        .busca = {{QStringLiteral("Razão Social"), nom}, {QStringLiteral("Fantasia"), ape},
                  {QStringLiteral("CNPJ"), cgc}},
        .buscaPadrao = 1,
        .colunas = {{nom, 50}, {ape, 20}, {QStringLiteral("CgcCpf"), 18}, {QStringLiteral("SigUfe"), 2},
                    {codigo, larguraCodigo}},
        .ocultas = {cgc},
        .resultados = {Txt(ape), Txt(QStringLiteral("SigUfe")), Int(codigo)},
    };
    return d;
}

// Level 1 carries no digit: it gives FinCtb, while level 2 gives FinCt2 and level 6 gives FinCt6.
// Nome() makes the same exception, so the two have to change together.
QString Tabela(int nivel) { return nivel == 1 ? QStringLiteral("FinCtb") : QStringLiteral("FinCt%1").arg(nivel); }
// The key is named after its table, as in Id_FinCtb or Id_FinCt3. A child table holds its parent's
// key under the same name, which lets Conta() write each join from a single column name.
QString Id(int nivel) { return QStringLiteral("Id_") + Tabela(nivel); }
QString Nome(int nivel) { return nivel == 1 ? QStringLiteral("NomCtb") : QStringLiteral("NomCt%1").arg(nivel); }

/// Level n of the accounting chart: its id and each level's parent id, the names from level 1
/// to its own, every level joined to its parent and active, ordered by its own name; one
/// box per level above it.
Descricao Conta(int n, int altura)
{
    // Three lists grow side by side and are joined into one statement further down. The loops that
    // stop at level 2 do nothing for n = 1, which leaves a plain select of Id_FinCtb and NomCtb
    // with just the active filter. n must be at least 1; the definitions below use 1 to 6.
    QStringList selecao, tabelas, condicoes;
    selecao << Tabela(n) + QLatin1Char('.') + Id(n);
    // Each parent key is read from the child's side: for n = 3 this adds FinCt3.Id_FinCt2 and then
    // FinCt2.Id_FinCtb. Together with the level's own key above, each key occurs exactly once, so
    // the results can name it without a table prefix.
    for (int k = n; k >= 2; --k)
        selecao << Tabela(k) + QLatin1Char('.') + Id(k - 1);
    // Names run from the top down, unlike the keys: n = 3 gives NomCtb, NomCt2, NomCt3. The boxes
    // and the name results read these columns, so the names of the upper levels have to be
    // selected too.
    for (int k = 1; k <= n; ++k)
        selecao << Tabela(k) + QLatin1Char('.') + Nome(k);
    // The tables are listed with commas, so nothing in the From clause ties them together. The
    // conditions built next must link every pair of neighbouring levels, or the result becomes a
    // cross product.
    for (int k = n; k >= 1; --k)
        tabelas << Tabela(k);
    // One link per step up, n - 1 in total. For n = 3: FinCt3.Id_FinCt2 = FinCt2.Id_FinCt2 and
    // FinCt2.Id_FinCtb = FinCtb.Id_FinCtb. These act as inner joins, so an account whose parent
    // row is missing does not appear.
    for (int k = n; k >= 2; --k)
        condicoes << QStringLiteral("%1.%2 = %3.%2").arg(Tabela(k), Id(k - 1), Tabela(k - 1));
    // The filter covers each level, so switching off an account at level 2 also hides the accounts
    // beneath it in the lookups of levels 3 to 6. It also keeps the condition list from being
    // empty at n = 1, where a bare Where would be invalid SQL.
    for (int k = n; k >= 1; --k)
        condicoes << QStringLiteral("%1.FlgAti = 'Sim'").arg(Tabela(k));
    QString sql = QStringLiteral("Select ") + selecao.join(QStringLiteral(",\n       ")) + QStringLiteral("\nFrom ")
                  + tabelas.join(QLatin1Char(','));
    sql += QStringLiteral("\nWhere ") + condicoes.join(QStringLiteral("\nand "));
    sql += QStringLiteral("\nOrder by %1.%2").arg(Tabela(n), Nome(n));

    // Designated initialisers must follow the order in which Descricao declares its members.
    // `classe` matches the class name given to PSQ_DEFINE below: n = 1 gives TfmPsqCtb, n = 4
    // gives TfmPsqCt4. The lists that grow with n are appended afterwards.
    Descricao d{
        .classe = n == 1 ? QStringLiteral("TfmPsqCtb") : QStringLiteral("TfmPsqCt%1").arg(n),
        .entidade = n == 1 ? QStringLiteral("Ctb") : QStringLiteral("Ct%1").arg(n),
        .tabela = Tabela(n),
        .titulo = QStringLiteral("Conta contábil - Nivel %1").arg(n),
        .dicaEnter = QStringLiteral("Enter - Confirmar"),
        .tamanho = {653, altura},
        .sql = sql,
        .abreNaCriacao = true,
        .busca = Uma(Nome(n)),
        .colunas = {{Nome(n), 81}, {Id(n), 10}},
    };
    // Names come before keys in the results: n = 2 gives NomCtb, NomCt2, Id_FinCtb, Id_FinCt2.
    // That takes two loops; a single one would interleave them and change the order for anything
    // that reads the results by position.
    for (int k = 1; k <= n; ++k)
        d.resultados << Txt(Nome(k));
    for (int k = 1; k <= n; ++k)
        d.resultados << Int(Id(k));
    // The bound is k < n because the level's own name is already in the grid. Level 1 gets no box,
    // and level 6 gets five, EdNivel1 to EdNivel5.
    for (int k = 1; k < n; ++k) {
        // The lambda is stored in the description and outlives this loop, so it needs its own copy
        // of the column name; a capture by reference would dangle.
        const QString coluna = Nome(k);
        d.caixas << Caixa{QStringLiteral("EdNivel%1").arg(k), QStringLiteral("Nível %1:").arg(k),
                          [coluna](Query &q) { return Valor(q, coluna); }};
    }
    return d;
}
} // namespace

// TipStr is a bound parameter, so it needs a value before the statement is opened; aoCriar sets it
// to Saida. coalesce(flgativo,1) = 1 counts a rule with a null flag as active, while a flag of 0
// drops it. Braces do not shield commas from the preprocessor, so PSQ_DEFINE has to accept a
// variable number of arguments.
PSQ_DEFINE(TfmPsqStr, {
    .classe = QStringLiteral("TfmPsqStr"), .entidade = QStringLiteral("Str"), .tabela = QStringLiteral("EstStr"),
    .titulo = QStringLiteral("Substituição Tributária"), .dicaEnter = QStringLiteral("Enter - Confirmar Regra"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {556, 269},
    .sql = QStringLiteral("Select * From EstStr\nWhere coalesce(flgativo,1) = 1 and TipStr = :TipStr\n"
                          "Order by NomStr"),
    .busca = Uma(QStringLiteral("NomStr")),
    .colunas = {{QStringLiteral("NomStr"), 50}, {QStringLiteral("CodStr"), 25}},
    .ocultas = {QStringLiteral("TipStr")},
    .resultados = {Txt("CodStr"), Txt("NomStr")},
    .pintaFundo = false,
    .aoCriar = [](Dialogo &d) { d.consulta->setParam(QStringLiteral("TipStr"), QStringLiteral("Saida")); },
})

PSQ_DEFINE(TfmPsqTer, {
    .classe = QStringLiteral("TfmPsqTer"), .entidade = QStringLiteral("Ter"), .tabela = QStringLiteral("CmpTer"),
    .titulo = QStringLiteral("Terceirizadas"), .dicaEnter = QStringLiteral("Enter - Confirmar Terceirizada"),
    .tamanho = {743, 364},
    .sql = QStringLiteral("Select CmpTer.NomTer, CmpTer.ApeTer, CmpTer.CodTer, CmpTer.SigUfe, CmpTer.CgcTer,\n"
                          "       FormatCgcCpf(CmpTer.CgcTer) as CgcCpf From CmpTer\n"
                          "Where CmpTer.FlgAti = 'Sim'\nOrder by CmpTer.ApeTer"),
    .busca = {{QStringLiteral("Razão Social"), QStringLiteral("NomTer")},
              {QStringLiteral("Fantasia"), QStringLiteral("ApeTer")},
              {QStringLiteral("CNPJ"), QStringLiteral("CgcTer")}},
    .buscaPadrao = 1,
    .colunas = {{QStringLiteral("NomTer"), 50}, {QStringLiteral("ApeTer"), 20}, {QStringLiteral("CgcCpf"), 18},
                {QStringLiteral("SigUfe"), 2}, {QStringLiteral("CodTer"), 10}},
    .ocultas = {QStringLiteral("CgcTer")},
    .resultados = {Txt("ApeTer"), Txt("SigUfe"), Int("CodTer")},
})

PSQ_DEFINE(TfmPsqMaq, {
    .classe = QStringLiteral("TfmPsqMaq"), .entidade = QStringLiteral("Maq"), .tabela = QStringLiteral("PcpMaq"),
    .titulo = QStringLiteral("Equipamentos"), .dicaEnter = QStringLiteral("Enter - Confirmar Equipamento"),
    .layout = Layout::Compacto, .tamanho = {577, 270},
    .sql = QStringLiteral("Select NomMaq,CodMaq\nFrom PcpMaq\nOrder by NomMaq"),
    .busca = Uma(QStringLiteral("NomMaq")),
    .colunas = {{QStringLiteral("NomMaq"), 63}, {QStringLiteral("CodMaq"), 15}},
    .resultados = {Txt("CodMaq"), Txt("NomMaq")},
})

PSQ_DEFINE(TfmPsqOpt, {
    .classe = QStringLiteral("TfmPsqOpt"), .entidade = QStringLiteral("Ope"), .tabela = QStringLiteral("CmpOpe"),
    .titulo = QStringLiteral("Operadores"), .dicaEnter = QStringLiteral("Enter - Confirmar Operador"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {577, 270},
    .sql = QStringLiteral("Select * From CmpOpe\nOrder by NomOpe"),
    .busca = Uma(QStringLiteral("NomOpe")),
    .colunas = {{QStringLiteral("NomOpe"), 68}, {QStringLiteral("CodOpe"), 10}},
    .resultados = {Int("CodOpe"), Txt("NomOpe")},
})

PSQ_DEFINE(TfmPsqCon, {
    .classe = QStringLiteral("TfmPsqCon"), .entidade = QStringLiteral("Con"), .tabela = QStringLiteral("LojCon"),
    .titulo = QStringLiteral("Consumidores"), .dicaEnter = QStringLiteral("Enter - Confirmar Cliente Consumidor"),
    .dicaSair = QStringLiteral("ESC - Sair"), .tamanho = {620, 363},
    .sql = QStringLiteral("Select LojCon.Id_LojCon, LojCon.NomCon, LojCon.CgcCon, LojCon.SigUfe\nFrom LojCon\n"
                          "Order by LojCon.NomCon"),
    .busca = {{QStringLiteral("Nome/Razão Social"), QStringLiteral("NomCon")},
              {QStringLiteral("CPF/CNPJ"), QStringLiteral("CgcCon")}},
    .colunasRadio = 2,
    .colunas = {{QStringLiteral("NomCon"), 55}, {QStringLiteral("Id_LojCon"), 10}, {QStringLiteral("CgcCon"), 18},
                {QStringLiteral("SigUfe"), 2}},
    .resultados = {Int("Id_LojCon"), Txt("NomCon"), Txt("SigUfe"), Txt("CgcCon")},
})

PSQ_DEFINE(TfmPsqVei, {
    .classe = QStringLiteral("TfmPsqVei"), .entidade = QStringLiteral("Vei"), .tabela = QStringLiteral("ExpVei"),
    .titulo = QStringLiteral("Veículos"), .dicaEnter = QStringLiteral("Enter - Confirmar Veículo"),
    .dicaSair = QStringLiteral("Esc-Sair"), .tamanho = {668, 363},
    .sql = QStringLiteral("Select * From ExpVei\nWhere ExpVei.FlgAti = 'Sim'\nOrder by ExpVei.ModVei"),
    .abreAoMostrar = true,
    .busca = Uma(QStringLiteral("ModVei")),
    .colunas = {{QStringLiteral("ModVei"), 42}, {QStringLiteral("MarVei"), 25}, {QStringLiteral("PlcVei"), 10},
                {QStringLiteral("UfeVei"), 2}, {QStringLiteral("CodVei"), 10}},
    .ocultas = {QStringLiteral("MAXCUB"), QStringLiteral("MAXPES")},
    .resultados = {Txt("ModVei"), Txt("MarVei"), Txt("PlcVei"), Txt("UfeVei"), Int("CodVei")},
})

PSQ_DEFINE(TfmPsqMot, {
    .classe = QStringLiteral("TfmPsqMot"), .entidade = QStringLiteral("Mot"), .tabela = QStringLiteral("ExpCon"),
    .titulo = QStringLiteral("Condutores"), .dicaEnter = QStringLiteral("Enter - Confirmar Condutor"),
    .tamanho = {674, 364},
    .sql = QStringLiteral("Select NomCon,ApeCon,CodCon From ExpCon\nWhere ExpCon.FlgAti = 'Sim'\nOrder by ApeCon"),
    .busca = {{QStringLiteral("Nome/Razão Social"), QStringLiteral("NomCon")},
              {QStringLiteral("Apelido/Fantasia"), QStringLiteral("ApeCon")}},
    .buscaPadrao = 1,
    .colunas = {{QStringLiteral("NomCon"), 60}, {QStringLiteral("ApeCon"), 21}, {QStringLiteral("CodCon"), 10}},
    .resultados = {Txt("NomCon"), Txt("ApeCon"), Int("CodCon")},
})

PSQ_DEFINE(TfmPsqImp, Parceiro(QStringLiteral("TfmPsqImp"), QStringLiteral("Imp"), QStringLiteral("Importadores"),
                               QStringLiteral("Enter - Confirmar Importador"), QStringLiteral("CodImp"), 10))
PSQ_DEFINE(TfmPsqPor, Parceiro(QStringLiteral("TfmPsqPor"), QStringLiteral("Por"), QStringLiteral("Portos"),
                               QStringLiteral("Enter - Confirmar Porto"), QStringLiteral("CodPor"), 10))
PSQ_DEFINE(TfmPsqPo1, Parceiro(QStringLiteral("TfmPsqPo1"), QStringLiteral("Por"), QStringLiteral("Portos"),
                               QStringLiteral("Enter - Confirmar Porto"), QStringLiteral("Id_CmpPor"), 12))
PSQ_DEFINE(TfmPsqAge, Parceiro(QStringLiteral("TfmPsqAge"), QStringLiteral("Age"), QStringLiteral("Agentes"),
                               QStringLiteral("Enter - Confirmar Agente"), QStringLiteral("CodAge"), 10))
PSQ_DEFINE(TfmPsqDes, Parceiro(QStringLiteral("TfmPsqDes"), QStringLiteral("Des"), QStringLiteral("Despachantes"),
                               QStringLiteral("ENTER - Confirmar Despachante"), QStringLiteral("CodDes"), 10))

PSQ_DEFINE(TfmPsqTen, {
    .classe = QStringLiteral("TfmPsqTen"), .entidade = QStringLiteral("Ten"), .tabela = QStringLiteral("CmpTen"),
    .titulo = QStringLiteral("Tipos de Transporte"), .dicaEnter = QStringLiteral("Enter - Confirmar Tipo"),
    .tamanho = {668, 364},
    .sql = QStringLiteral("Select * From CmpTen\nOrder by NomTen"),
    .busca = Uma(QStringLiteral("NomTen")),
    .colunas = {{QStringLiteral("NomTen"), 81}, {QStringLiteral("CodTen"), 10}},
    .ocultas = {QStringLiteral("FlgInt")},
    .resultados = {Txt("NomTen"), Int("CodTen")},
})

PSQ_DEFINE(TfmPsqPlc, {
    .classe = QStringLiteral("TfmPsqPlc"), .entidade = QStringLiteral("Plc"), .tabela = QStringLiteral("FinPlc"),
    .titulo = QStringLiteral("Plano de Contas"), .dicaEnter = QStringLiteral("Enter - Confirmar Plano"),
    .dicaSair = QStringLiteral("Esc-Sair"), .tamanho = {668, 364},
    .sql = QStringLiteral("Select * From FinPlc\nWhere FinPlc.FlgAti = 'Sim'\nOrder by NomPlc"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomPlc")),
    .colunas = {{QStringLiteral("NomPlc"), 81}, {QStringLiteral("ConPlc"), 10}},
    .ocultas = {QStringLiteral("CODCEN"), QStringLiteral("CODAGC")},
    .resultados = {Txt("NomPlc"), Int("ConPlc")},
})

PSQ_DEFINE(TfmPsqSpl, {
    .classe = QStringLiteral("TfmPsqSpl"), .entidade = QStringLiteral("Spl"), .tabela = QStringLiteral("FinSub"),
    .titulo = QStringLiteral("Sub-Contas"), .dicaEnter = QStringLiteral("Enter - Confirmar Sub-Conta"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {626, 287},
    .sql = QStringLiteral("Select FinSub.SubPlc, FinSub.NomSub, FinSub.ConPlc, FinPlc.NomPlc\n"
                          "From FinSub LEFT JOIN FinPlc ON (FinSub.ConPlc = FinPlc.ConPlc)\n"
                          "Where FinSub.FlgAti = 'Sim'\nand FinPlc.FlgAti = 'Sim'\nOrder by FinPlc.NomPlc"),
    .busca = Uma(QStringLiteral("NomSub")),
    .colunas = {{QStringLiteral("NomSub"), 75}, {QStringLiteral("SubPlc"), 10}},
    .ocultas = {QStringLiteral("ConPlc"), QStringLiteral("NomPlc")},
    .resultados = {Txt("NomSub"), Txt("NomPlc"), Int("SubPlc"), Int("ConPlc")},
    .caixas = {{QStringLiteral("EdNomPlc"), QStringLiteral("Conta :"),
                [](Query &q) {
                    // A null or non-numeric value becomes 0 here and takes the blank branch below.
                    // Listed rows do have an account: the Where clause asks for an active FinPlc
                    // row, which makes the LEFT JOIN act as an inner one and drops sub-accounts
                    // whose account is missing.
                    const qint64 conta = q.value(QStringLiteral("ConPlc")).toLongLong();
                    // Zero or less counts as no account and shows a blank instead of a bare "0 -
                    // ". Both returns must yield QString, since the lambda's return type is
                    // deduced from them.
                    if (conta <= 0)
                        return QStringLiteral(" ");
                    // Account 120 named Aluguel shows as " 120 - Aluguel". The code comes from
                    // FinSub and the name from FinPlc, joined on that same code, so the two belong
                    // together.
                    return QStringLiteral(" ") + QString::number(conta) + QStringLiteral(" - ")
                           + Valor(q, QStringLiteral("NomPlc"));
                }}},
})

PSQ_DEFINE(TfmPsqTla, {
    .classe = QStringLiteral("TfmPsqTla"), .entidade = QStringLiteral("Tla"), .tabela = QStringLiteral("FinTla"),
    .titulo = QStringLiteral("Tipos de lançamentos"),
    .dicaEnter = QStringLiteral("ENTER - Confirmar tipo de lançamento"), .layout = Layout::Compacto,
    .tamanho = {577, 270},
    .sql = QStringLiteral("Select FinTla.Id_FinTla, FinTla.NomTla\nFrom FinTla\nWhere FinTla.FlgInt = 'Nao'\n"
                          "Order by FinTla.NomTla"),
    .busca = Uma(QStringLiteral("NomTla")),
    .colunas = {{QStringLiteral("NomTla"), 68}, {QStringLiteral("Id_FinTla"), 12}},
    .resultados = {Int("Id_FinTla"), Txt("NomTla")},
})

PSQ_DEFINE(TfmPsqCie, {
    .classe = QStringLiteral("TfmPsqCie"), .entidade = QStringLiteral("Cie"), .tabela = QStringLiteral("FinCie"),
    .titulo = QStringLiteral("Municipios"), .dicaEnter = QStringLiteral("Enter - Confirmar município"),
    .tamanho = {657, 365},
    .sql = QStringLiteral("Select FinCie.*,\nFinUfe.SigUfe,\nFinUfe.NomUfe\n"
                          "From FinCie LEFT JOIN FinUfe ON (FinCie.Id_FinUfe = FinUfe.Id_FinUfe)\n"
                          "Where FinCie.Id_FinUfe = :Id_FinUfe\nOrder by FinCie.NomCie"),
    .busca = Uma(QStringLiteral("NomCie")),
    .colunas = {{QStringLiteral("NomCie"), 77}, {QStringLiteral("SigUfe"), 4}, {QStringLiteral("Id_FinCie"), 10}},
    .ocultas = {QStringLiteral("Id_FinUfe"), QStringLiteral("SigNfe"), QStringLiteral("NomUfe")},
    .resultados = {Txt("NomCie"), Txt("SigNfe"), Int("Id_FinCie")},
})

PSQ_DEFINE(TfmPsqPai, {
    .classe = QStringLiteral("TfmPsqPai"), .entidade = QStringLiteral("Pai"), .tabela = QStringLiteral("FinPai"),
    .titulo = QStringLiteral("Paises"), .dicaEnter = QStringLiteral("Enter - Confirmar País"),
    .layout = Layout::Compacto, .tamanho = {577, 268},
    .sql = QStringLiteral("Select * From FinPai\nOrder by NomPai"),
    .busca = Uma(QStringLiteral("NomPai")),
    .colunas = {{QStringLiteral("NomPai"), 70}, {QStringLiteral("Id_FinPai"), 10}},
    .resultados = {Int("Id_FinPai"), Txt("NomPai")},
})

PSQ_DEFINE(TfmPsqCtb, Conta(1, 365))
PSQ_DEFINE(TfmPsqCt2, Conta(2, 365))
PSQ_DEFINE(TfmPsqCt3, Conta(3, 365))
PSQ_DEFINE(TfmPsqCt4, Conta(4, 365))
PSQ_DEFINE(TfmPsqCt5, Conta(5, 365))
PSQ_DEFINE(TfmPsqCt6, Conta(6, 391))
