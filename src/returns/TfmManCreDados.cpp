/*
 * Holds the rules and the SQL behind the credits by settlement and the remarks on orders, which
 * share one structure under different table and column names. TextosDe supplies those names, and
 * lista turns them into the declaration of filters, columns and joins from which seleciona and the
 * report build their statements. An editor starts from novo or le, and grava passes the entry
 * through confere before it inserts or updates; exclui likewise asks recusaExclusao first. Rights
 * arrive as a string with one letter per operation. Refusals by confere and recusaExclusao come
 * back as values, while grava and exclui throw them.
 */
#include "returns/TfmManCreDados.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariantMap>

#include "lists/FiltroEmpresa.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

namespace {
// One picture for the credit in the grid and on the printed report, so that both show the value
// alike.
const QString AC_VALOR = QStringLiteral("###,###,##0.00");

// Each position of the string is one right, granted by the letter S: 0 to insert, 1 to alter, 2 to
// delete. "SNS" may insert and delete but not alter. A string too short for the position denies
// it, so an empty one grants nothing.
bool acDireito(const QString &direitos, int letra)
{
    return direitos.size() > letra && direitos.at(letra) == QLatin1Char('S');
}

// A null column ends up as an empty text, so callers need no null test of their own.
QVariant acTexto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }

// The names must match the placeholders :CodEmp, :DteRes, :NumRes and :Seq of the statements that
// use this map. Seq is always included, even for the order lookup in confere and the insert in
// grava, whose SQL does not mention it.
QVariantMap acChave(const ChaveAcerto &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("Seq"), k.seq}};
}

/// A number that is 0 is stored empty, as the forms never show a 0 code.
QVariant acInteiro(int v) { return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); }

/// The columns one write sets, by name, from what the editor holds.
QList<QPair<QString, QVariant>> acColunas(VarianteAcerto v, const LancamentoAcerto &l)
{
    // For one variant the columns come out in the same order whatever the entry holds. The update
    // in grava relies on this to pair old and new values by position, so a column must not be
    // added only when it has a value. The key, the entry date and hour and the user who made the
    // entry are absent, which keeps an update from touching them.
    const TextosAcerto &t = TextosDe(v);
    QList<QPair<QString, QVariant>> c;
    if (t.comCliente) {
        c << qMakePair(QStringLiteral("CODCLI"), acInteiro(l.codCli)) << qMakePair(QStringLiteral("CODVEN"), acInteiro(l.codVen));
        c << qMakePair(QStringLiteral("TOTCRE"), QVariant::fromValue(l.totCre));
    }
    c << qMakePair(QStringLiteral("NUMNFS"), acInteiro(l.numNfs)) << qMakePair(t.obs, QVariant(l.obs.toUpper()))
      << qMakePair(t.sit, QVariant(l.sit));
    return c;
}
} // namespace

// Each set is built once, on first use, and lives until the program ends, so the returned
// reference may be kept. Table and column names from here are put straight into SQL text, where a
// placeholder cannot stand for an identifier; they must remain fixed names and not take user
// input.
const TextosAcerto &TextosDe(VarianteAcerto v)
{
    static const TextosAcerto credito = [] {
        TextosAcerto t;
        t.tabela = QStringLiteral("FatCre");
        t.seq = QStringLiteral("SEQCRE");
        t.data = QStringLiteral("DTECRE");
        t.hora = QStringLiteral("HRECRE");
        t.obs = QStringLiteral("OBSCRE");
        t.sit = QStringLiteral("SITCRE");
        t.objetoLista = QStringLiteral("fmManCre");
        t.objetoEditor = QStringLiteral("fmManCr1");
        t.objetoGrade = QStringLiteral("grCre");
        t.tituloLista = QStringLiteral("Devoluções por Acertos");
        t.tituloEditor = QStringLiteral("Devoluções por Acertos");
        t.tituloGrade = QStringLiteral("Devoluções Selecionadas");
        t.perguntaNovo = QStringLiteral("Confirma Lançamento de Crédito para o Cliente ?");
        t.perguntaAltera = QStringLiteral("Confirma Alterações no Lançamento de Crédito ?");
        t.perguntaExclui = QStringLiteral("Confirma a Exclusão da Devolução ?");
        t.emAndamento = QStringLiteral("Existem Operações em Andamento. Por Favor Feche o Formulario.");
        t.finalNaoExclui = QStringLiteral("Crédito Diferido não Pode ser Excluído.");
        return t;
    }();
    static const TextosAcerto observacao = [] {
        TextosAcerto t;
        t.tabela = QStringLiteral("FatObs");
        t.seq = QStringLiteral("SEQOBS");
        t.data = QStringLiteral("DTEOBS");
        t.hora = QStringLiteral("HREOBS");
        t.obs = QStringLiteral("OBSOBS");
        t.sit = QStringLiteral("SITOBS");
        t.objetoLista = QStringLiteral("fmManObs");
        t.objetoEditor = QStringLiteral("fmManOb1");
        t.objetoGrade = QStringLiteral("grObs");
        t.tituloLista = QStringLiteral("Informações Adicionais (Observações)");
        t.tituloEditor = QStringLiteral("Informações Adicionais (Observações)");
        t.tituloGrade = QStringLiteral("Observações Selecionadas");
        t.perguntaNovo = QStringLiteral("Confirma Lançamento da Observação para o Pedido ?");
        t.perguntaAltera = QStringLiteral("Confirma Alterações na Observação ?");
        t.perguntaExclui = QStringLiteral("Confirma a Exclusão da Observação ?");
        t.emAndamento = QStringLiteral("Existem Observações em Andamento. Por Favor Feche o Formulario.");
        t.finalNaoExclui = QStringLiteral("Observação Diferida não Pode ser Excluída.");
        // A remark has no client, seller or value of its own and no printed form. The credit does
        // not set these two switches and keeps their defaults.
        t.comCliente = false;
        t.imprime = false;
        return t;
    }();
    return v == VarianteAcerto::Credito ? credito : observacao;
}

namespace AcertosDados {

// Both declarations are built on the first call and then shared, so callers get a constant
// reference. A search must put its values in the FiltroLista obtained from the declaration, as
// seleciona does, and not in the declaration itself.
const ListaDeclarada &lista(VarianteAcerto v)
{
    auto monta = [](VarianteAcerto v) {
        using namespace TabelaLista;
        const TextosAcerto &t = TextosDe(v);
        const QString T = t.tabela;
        // Qualifies a column with the variant's table. This is needed because names such as
        // CodEmp, DteRes and NumRes also exist in the joined PedRes and would be ambiguous alone.
        auto col = [&T](const QString &c) { return T + QLatin1Char('.') + c; };
        ListaDeclarada d;
        // The credit keeps its own client and seller; a remark narrows by the order's.
        const QString cli = t.comCliente ? col("CodCli") : QStringLiteral("PedRes.CodCli");
        const QString ven = t.comCliente ? col("CodVen") : QStringLiteral("PedRes.CodVen");
        // The keys in the first place are what the form and seleciona use to supply values. SIT
        // names no box, because seleciona sets it from the status buttons. DTE1 and DTE2 test the
        // same column with both ends included, so the same day in both boxes lists that day.
        d.filtros = {
            {"SIT", "Situação", C::Opcao, col(t.sit), F::Igual, F::Texto, {}},
            {"NUMRES", "Número do Pedido", C::Numero, col("NumRes"), F::Igual, F::Inteiro, "EdPsqNumRes"},
            FiltroCodigoEmpresa(col("CodEmp")),
            FiltroCodigoCliente(cli),
            FiltroCodigoVendedor(ven),
            {"DTE1", "Realizada Em", C::DataDigitada, col(t.data), F::MaiorIgual, F::Data, "EdPsqDteCr1"},
            {"DTE2", "Realizada Em", C::DataDigitada, col(t.data), F::MenorIgual, F::Data, "EdPsqDteCr2", P::Ate},
        };
        // Client and seller get a fixed alias because they come from the entry's own table for a
        // credit and from PedRes for a remark. The grid can then read CODCLI and CODVEN in either
        // variant.
        d.colunas = {
            {"NUMRES", "Pedido", 8, col("NumRes"), {}},
            {t.data, "Emissão", 10, col(t.data), QStringLiteral("dd/MM/yyyy")},
            {t.hora, "Hora", 8, col(t.hora), {}},
            {"CODCLI", "Cliente", 7, cli + QStringLiteral(" as CodCli"), {}},
            {"CODVEN", "Vend", 6, ven + QStringLiteral(" as CodVen"), {}},
            {"LOGUSU", "Responsavel", 12, QStringLiteral("GerUsu.LogUsu"), {}},
        };
        if (t.comCliente)
            d.colunas.append({"TOTCRE", "Credito Disponibilizado", 14, col("TotCre"), AC_VALOR});
        d.colunas.append({t.sit, "Situação", 10, col(t.sit), {}});
        // These four columns identify an entry. One order may have several entries, told apart by
        // the sequence, so the order's own three columns are not enough.
        d.chave = QStringList{col("CodEmp"), col("DteRes"), col("NumRes"), col(t.seq)};
        // Read with each row but not shown as grid columns: the form's labels and the report take
        // them by name, so the aliases must stay. GerUsu is already joined for the user who made
        // the entry; the login of the last user to change it therefore needs a lookup of its own.
        d.outras = QStringList{
            QStringLiteral("TextoOcor(IntStrZeros(%1,3),'-',GerEmp.ApeEmp,'','','','') as ApeEmp").arg(col("CodEmp")),
            QStringLiteral("TextoOcor(IntStrZeros(%1,7),'-',FinCli.NomCli,'','','','') as NomCli").arg(cli),
            QStringLiteral("TextoOcor(IntStrZeros(%1,7),'-',FinVen.ApeVen,'','','','') as ApeVen").arg(ven),
            col(t.obs), col("NumNfs"), col("DteAtu"), col("HreAtu"), col("UsuAtu"),
            QStringLiteral("(Select u.LogUsu From GerUsu u Where u.CodUsu = %1) as LogAtu").arg(col("UsuAtu"))};
        // A remark shows only when its order exists (the database refuses one without it).
        d.origem = QStringLiteral("\nFrom %1 %2 PedRes ON (%1.CodEmp = PedRes.CodEmp and %1.DteRes = PedRes.DteRes"
                                  " and %1.NumRes = PedRes.NumRes)\n"
                                  "LEFT JOIN FinCli ON (%3 = FinCli.CodCli)\n"
                                  "LEFT JOIN FinVen ON (%4 = FinVen.CodVen)\n"
                                  "LEFT JOIN GerUsu ON (%1.CodUsu = GerUsu.CodUsu)\n"
                                  "LEFT JOIN GerEmp ON (%1.CodEmp = GerEmp.CodEmp)\n"
                                  "Where 1 = 1")
                        .arg(T, t.comCliente ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"), cli, ven);
        d.faixaComA = true;
        return d;
    };
    static const ListaDeclarada credito = monta(VarianteAcerto::Credito);
    static const ListaDeclarada observacao = monta(VarianteAcerto::Observacao);
    return v == VarianteAcerto::Credito ? credito : observacao;
}

// The whole key follows the chosen column, so rows that tie on it still come in a fixed order.
// Credits by date give " Order by
// FatCre.DTECRE,FatCre.CodEmp,FatCre.DteRes,FatCre.NumRes,FatCre.SEQCRE".
QString ordem(VarianteAcerto v, FiltroAcertos::Ordem o)
{
    const TextosAcerto &t = TextosDe(v);
    const QString chave = QStringLiteral("%1.CodEmp,%1.DteRes,%1.NumRes,%1.%2").arg(t.tabela, t.seq);
    switch (o) {
    case FiltroAcertos::PorCliente:
        return QStringLiteral(" Order by PedRes.CodCli,") + chave;
    case FiltroAcertos::PorVendedor:
        return QStringLiteral(" Order by PedRes.CodVen,") + chave;
    case FiltroAcertos::PorData:
        return QStringLiteral(" Order by %1.%2,").arg(t.tabela, t.data) + chave;
    case FiltroAcertos::PorPedido:
        break;
    }
    return QStringLiteral(" Order by %1.NumRes,").arg(t.tabela) + chave;
}

// Builds the statement in a fixed sequence: the declared select, the company condition, the
// conditions of the filled filters, and the order last, as SQL demands. A box value that cannot be
// used raises FiltroLista::ValorInvalido, which the form catches.
void seleciona(Query &q, VarianteAcerto v, const FiltroAcertos &f, const ContextoLogin &contexto)
{
    const ListaDeclarada &d = lista(v);
    FiltroLista fl = d.filtroLista();
    if (f.situacao != FiltroAcertos::Todos)
        fl.define(QStringLiteral("SIT"),
                  f.situacao == FiltroAcertos::Diferido ? QStringLiteral("Diferido") : QStringLiteral("Indeferido"));
    d.define(fl, f.valores);
    AbreComEmpresa(q,
                   d.selecao() + CondicaoEmpresa(contexto, TextosDe(v).tabela + QStringLiteral(".CodEmp")) + fl.condicao()
                       + ordem(v, f.ordem),
                   fl.parametros(), contexto);
}

// Gives the starting values of a new entry and writes nothing. The company is the one of the
// login, or 0 when the login has none, which confere will refuse until one is filled in.
LancamentoAcerto novo(const ContextoLogin &contexto)
{
    LancamentoAcerto l;
    l.chave.codEmp = contexto.codEmp > 0 ? contexto.codEmp : 0;
    l.codUsu = contexto.codUsu;
    l.data = QDate::currentDate();
    l.hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    return l;
}

// Reads one entry by its full key. It returns false and leaves l as it was when there is no such
// row, so a caller may keep its old values.
bool le(VarianteAcerto v, const ChaveAcerto &chave, LancamentoAcerto &l)
{
    const TextosAcerto &t = TextosDe(v);
    const QString cliVen = t.comCliente ? QStringLiteral("CodCli, CodVen, TotCre, ") : QString();
    QSqlQuery q = Database::exec(QStringLiteral("Select %1NumNfs, %2, %3, %4, %5, CodUsu, DteAtu, HreAtu, UsuAtu From %6 Where CodEmp = :CodEmp"
                                                " and DteRes = :DteRes and NumRes = :NumRes and %7 = :Seq")
                                     .arg(cliVen, t.obs, t.sit, t.data, t.hora, t.tabela, t.seq),
                                 acChave(chave));
    if (!q.next())
        return false;
    // Starting from an empty entry keeps a remark from inheriting the client, seller or value of
    // whatever l held before.
    l = LancamentoAcerto();
    l.chave = chave;
    // The values are read by position, so these lines must follow the order of the Select above.
    // The index moves because a credit has three columns in front: NumNfs is value 3 for a credit
    // and value 0 for a remark.
    int i = 0;
    if (t.comCliente) {
        l.codCli = q.value(i++).toInt();
        l.codVen = q.value(i++).toInt();
        l.totCre = Decimal::fromVariant(q.value(i++)).value_or(Decimal());
    }
    l.numNfs = q.value(i++).toInt();
    l.obs = acTexto(q.value(i++)).toString();
    l.sit = acTexto(q.value(i++)).toString();
    l.data = q.value(i++).toDate();
    l.hora = acTexto(q.value(i++)).toString();
    l.codUsu = q.value(i++).toInt();
    l.dteAtu = q.value(i++).toDate();
    l.hreAtu = acTexto(q.value(i++)).toString();
    l.usuAtu = q.value(i++).toInt();
    return true;
}

// Returns the first refusal found, with the name of the box it concerns, or an empty one when the
// entry may be written. Rights come first, then the fields in turn, so the order lookup in the
// database runs only with a complete order key.
RecusaAcerto confere(VarianteAcerto v, const LancamentoAcerto &l, bool novo, const QString &direitos)
{
    const TextosAcerto &t = TextosDe(v);
    const QString obrigatorio = QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");
    if (novo && !acDireito(direitos, 0))
        return {QStringLiteral("Usuario não Possui Direito de Inclusão."), {}};
    if (!novo && !acDireito(direitos, 1))
        return {QStringLiteral("Usuario não Possui Direito de Alteração."), {}};
    // Entering something already decided counts as an alteration too. With rights "SN" a new
    // "Indeferido" entry passes, while a new "Diferido" one is refused at EdSit.
    if (novo && l.sit != QLatin1String("Indeferido") && !acDireito(direitos, 1))
        return {QStringLiteral("Usuario não Possui Direito de Alteração."), QStringLiteral("EdSit")};
    // An entry already stored ends here: the order key and the required fields below are tested
    // for new entries only.
    if (!novo) {
        if (t.comCliente && l.totCre.isNegative())
            return {QStringLiteral("Crédito Disponibilizado não Pode ser Negativo."), QStringLiteral("EdTotCre")};
        return {};
    }
    if (l.chave.codEmp <= 0)
        return {obrigatorio, QStringLiteral("EdCodEmp")};
    if (l.chave.numRes <= 0)
        return {obrigatorio, QStringLiteral("EdNumRes")};
    if (!l.chave.dteRes.isValid())
        return {QStringLiteral("Campo de Preenchimento Obrigatório não Informado."), QStringLiteral("EdDteRes")};
    // The Select yields a constant, so a valid result means that the order exists and an invalid
    // one that no row matched.
    if (!Database::scalar(QStringLiteral("Select 1 From PedRes Where CodEmp = :CodEmp and DteRes = :DteRes"
                                         " and NumRes = :NumRes"),
                          acChave(l.chave))
             .isValid())
        return {QStringLiteral("Pedido Informado não Encontrado."), QStringLiteral("EdNumRes")};
    if (t.comCliente) {
        if (l.codCli <= 0)
            return {obrigatorio, QStringLiteral("EdCodCli")};
        if (l.codVen <= 0)
            return {obrigatorio, QStringLiteral("EdCodVen")};
        if (l.numNfs <= 0)
            return {obrigatorio, QStringLiteral("EdNumNfs")};
        if (l.totCre.isZero())
            return {obrigatorio, QStringLiteral("EdTotCre")};
        if (l.totCre.isNegative())
            return {QStringLiteral("Crédito Disponibilizado não Pode ser Negativo."), QStringLiteral("EdTotCre")};
    }
    if (l.obs.trimmed().isEmpty())
        return {obrigatorio, QStringLiteral("EdObs")};
    return {};
}

// Without lido the entry is inserted, and with it only an update against those earlier values is
// made. The checks of confere run here again, so a caller that skipped them cannot get past the
// rights. Returns the key under which the entry is stored.
ChaveAcerto grava(VarianteAcerto v, const LancamentoAcerto &l, const LancamentoAcerto *lido, const QString &direitos)
{
    const TextosAcerto &t = TextosDe(v);
    if (const RecusaAcerto r = confere(v, l, lido == nullptr, direitos); r.recusado())
        throw RefusedValueError(r.mensagem);
    if (!lido) {
        QVariantMap p = acChave(l.chave);
        // The sequence is left out because the database assigns it. A remark thus inserts CODEMP,
        // DTERES, NUMRES, DTEOBS, HREOBS and CODUSU, followed by NUMNFS, OBSOBS and SITOBS from
        // acColunas.
        QStringList colunas{QStringLiteral("CODEMP"), QStringLiteral("DTERES"), QStringLiteral("NUMRES"), t.data, t.hora,
                            QStringLiteral("CODUSU")};
        QStringList valores{QStringLiteral(":CodEmp"), QStringLiteral(":DteRes"), QStringLiteral(":NumRes"),
                            QStringLiteral(":Data"), QStringLiteral(":Hora"), QStringLiteral(":CodUsu")};
        p.insert(QStringLiteral("Data"), l.data);
        p.insert(QStringLiteral("Hora"), l.hora);
        p.insert(QStringLiteral("CodUsu"), acInteiro(l.codUsu));
        // Each column name doubles as its placeholder, which keeps the three lists in step: a
        // column added to acColunas reaches the insert with no change here.
        for (const auto &[coluna, valor] : acColunas(v, l)) {
            colunas << coluna;
            valores << QLatin1Char(':') + coluna;
            p.insert(coluna, valor);
        }
        TransactionScope tr;
        QSqlQuery q = Database::exec(QStringLiteral("Insert into %1 (%2) values (%3) returning %4")
                                         .arg(t.tabela, colunas.join(QStringLiteral(", ")),
                                              valores.join(QStringLiteral(", ")), t.seq),
                                     p);
        ChaveAcerto k = l.chave;
        // The sequence comes back through the returning clause, and the caller needs it to find
        // the new row in the list.
        if (q.next())
            k.seq = q.value(0).toInt();
        tr.commit();
        return k;
    }
    // A change of state is an alteration as any other: the right to alter was checked above.
    EscritaGuardada escrita(t.tabela);
    escrita.chave(QStringLiteral("CODEMP"), l.chave.codEmp)
        .chave(QStringLiteral("DTERES"), l.chave.dteRes)
        .chave(QStringLiteral("NUMRES"), l.chave.numRes)
        .chave(t.seq, l.chave.seq);
    // Old and new values are matched by index. A credit raised from 100 to 150 hands over TOTCRE
    // with 100 as the value read and 150 as the value to write.
    const auto antes = acColunas(v, *lido);
    const auto depois = acColunas(v, l);
    for (int i = 0; i < depois.size(); ++i)
        escrita.altera(depois.at(i).first, antes.at(i).second, depois.at(i).second);
    TransactionScope tr;
    if (!escrita.atualiza()) {
        LancamentoAcerto agora;
        if (!le(v, l.chave, agora))
            throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    }
    tr.commit();
    return l.chave;
}

// An empty text means that the deletion may go ahead. The form asks before showing its question
// and exclui asks again before deleting, so the rule lives in one place.
QString recusaExclusao(VarianteAcerto v, const QString &sitLida, const QString &direitos)
{
    if (!acDireito(direitos, 2))
        return QStringLiteral("Usuario não Possui Direito de Exclusão.");
    // A "Diferido" credit is kept; a remark goes in any status.
    if (v == VarianteAcerto::Credito && sitLida.trimmed() == QLatin1String("Diferido"))
        return TextosDe(v).finalNaoExclui;
    return {};
}

// The status goes to exige beside the key because the refusal was judged on the status as listed,
// which another user may have changed since.
void exclui(VarianteAcerto v, const ChaveAcerto &chave, const QString &sitLida, const QString &direitos)
{
    if (const QString r = recusaExclusao(v, sitLida, direitos); !r.isEmpty())
        throw RefusedValueError(r);
    const TextosAcerto &t = TextosDe(v);
    EscritaGuardada(t.tabela)
        .chave(QStringLiteral("CODEMP"), chave.codEmp)
        .chave(QStringLiteral("DTERES"), chave.dteRes)
        .chave(QStringLiteral("NUMRES"), chave.numRes)
        .chave(t.seq, chave.seq)
        .exige(t.sit, sitLida.trimmed())
        .exclui();
}

// Gives the short name of a company, or an empty text when it does not exist or the login may not
// see it. In restricted mode with seqImp 3, asking for company 5 requires the code to be 5 and 3
// at once, so no row comes back. Without a seqImp, restricted mode accepts companies with CodFil
// above 0.
QString nomeEmpresa(const ContextoLogin &contexto, int codEmp)
{
    if (codEmp <= 0)
        return {};
    QString sql = QStringLiteral("Select GerEmp.ApeEmp From GerEmp Where GerEmp.CodEmp = :Cod");
    QVariantMap p{{QStringLiteral("Cod"), codEmp}};
    if (contexto.modoRestrito()) {
        if (contexto.seqImp > 0) {
            sql += QStringLiteral(" and GerEmp.CodEmp = :SeqImp");
            p.insert(QStringLiteral("SeqImp"), contexto.seqImp);
        } else {
            sql += QStringLiteral(" and GerEmp.CodFil > 0");
        }
    }
    return acTexto(Database::scalar(sql, p)).toString();
}

// Fetches the client's name together with the seller recorded for that client. On false both
// outputs keep what they held, so callers must test the result before using them; a client without
// a seller gives codVen 0.
bool cliente(int codCli, QString &nome, int &codVen)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select NomCli, CodVen From FinCli Where CodCli = :Cod"),
                                 {{QStringLiteral("Cod"), codCli}});
    if (codCli <= 0 || !q.next())
        return false;
    nome = acTexto(q.value(0)).toString();
    codVen = q.value(1).toInt();
    return true;
}

// A code not above 0 and an unknown seller both give an empty text, and the first does so without
// a query.
QString vendedor(int codVen)
{
    if (codVen <= 0)
        return {};
    return acTexto(Database::scalar(QStringLiteral("Select ApeVen From FinVen Where CodVen = :Cod"),
                                    {{QStringLiteral("Cod"), codVen}}))
        .toString();
}

QString login(int codUsu)
{
    if (codUsu <= 0)
        return {};
    return acTexto(Database::scalar(QStringLiteral("Select LogUsu From GerUsu Where CodUsu = :Cod"),
                                    {{QStringLiteral("Cod"), codUsu}}))
        .toString();
}

// Reuses the credit list's select so that the report finds the same aliases, such as ApeEmp and
// NomCli. The key can be added as plain "and" terms because the declared origin ends in "Where 1 =
// 1".
QString sqlRelatorio()
{
    return lista(VarianteAcerto::Credito).selecao()
           + QStringLiteral(" and FatCre.CodEmp = :CodEmp and FatCre.DteRes = :DteRes and FatCre.NumRes = :NumRes"
                            " and FatCre.SeqCre = :Seq");
}

// Closes the query first, so one that is already open can be used again for another credit.
// Returns false when the credit no longer exists, and the caller then has nothing to print.
bool abreRelatorio(Query &q, const ChaveAcerto &chave)
{
    q.close();
    q.setSql(sqlRelatorio());
    const QVariantMap p = acChave(chave);
    q.setParams(p);
    q.open();
    return !q.isEmpty();
}

// Describes the page without reading data: field items hold column names that are looked up in q
// later, so q must stay open and alive until the report is built.
Report relatorioCredito(Query *q)
{
    Report r;
    r.title = QStringLiteral("Credito por Acerto");
    r.dataset = q;
    r.page.size = QPageSize::A4;
    r.page.orientation = QPageLayout::Portrait;
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // One band holds the whole credit and is followed by a new page, so each row of the dataset
    // gets its own sheet. The lowest line starts at 93.7 and is 5 high, ending at 98.7, within the
    // 108.5 of the band.
    ReportBand &b = r.addBand(BandKind::Detail, 108.5);
    b.newPageAfter = true;
    // Both helpers take the top before the left, the reverse of the rectangle passed to add. The
    // returned reference lets a single item change its size or format.
    auto rotulo = [&b](double topo, double esquerda, double largura, const QString &texto) -> ReportItem & {
        ReportItem &i = b.add(ReportItem::Label, {esquerda, topo, largura, 5}, texto);
        i.fontSize = 9;
        return i;
    };
    auto campo = [&b](double topo, double esquerda, double largura, const QString &nome, bool negrito = false,
                      bool direita = false) -> ReportItem & {
        ReportItem &i = b.add(ReportItem::FieldText, {esquerda, topo, largura, 5}, nome);
        i.fontSize = 9;
        i.bold = negrito;
        if (direita)
            i.align = Qt::AlignRight | Qt::AlignVCenter;
        return i;
    };
    ReportItem &titulo = rotulo(1.9, 0, 80, QStringLiteral("Credito por Acerto  "));
    titulo.fontSize = 10;
    titulo.bold = true;
    rotulo(1.9, 102.1, 22, QStringLiteral("Emitido Em    :   ")).fontSize = 8;
    ReportItem &agora = b.add(ReportItem::Computed, {124.4, 1.9, 31, 5});
    agora.fontSize = 8;
    // Computed when the report asks for it, so the time printed is that of the output and not of
    // this description.
    agora.compute = [](const ReportTotals &) {
        return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    rotulo(1.9, 155.6, 17, QStringLiteral("Página No.   ")).fontSize = 8;
    ReportItem &pagina = b.add(ReportItem::PageNumber, {172.5, 1.9, 20, 5}, QStringLiteral("%1"));
    pagina.fontSize = 8;
    rotulo(19.3, 0, 39, QStringLiteral("Empresa   "));
    campo(19.3, 39.7, 100, QStringLiteral("APEEMP"), true);
    rotulo(25.1, 0, 39, QStringLiteral("Nro. do Pedido   "));
    campo(25.1, 39.7, 25, QStringLiteral("NUMRES"), false, true);
    rotulo(25.1, 141.0, 19, QStringLiteral("Emitido Em   "));
    campo(25.1, 160.6, 25, QStringLiteral("DTERES")).format = QStringLiteral("dd/MM/yyyy");
    rotulo(31.2, 0, 39, QStringLiteral("Cliente    "));
    campo(31.2, 39.7, 140, QStringLiteral("NOMCLI"), true);
    rotulo(37.6, 0, 39, QStringLiteral("Vendedor   "));
    campo(37.6, 39.7, 140, QStringLiteral("APEVEN"), true);
    rotulo(43.9, 0, 39, QStringLiteral("Nota Fiscal Emitida No.   "));
    campo(43.9, 39.7, 25, QStringLiteral("NUMNFS"), false, true);
    rotulo(50.3, 0, 39, QStringLiteral("Observações   "));
    // The remark may run over several lines, so it gets a box 40 high aligned to the top. It ends
    // at 90.3, just above the credit line at 93.7; a taller box would overlap it.
    ReportItem &obs = b.add(ReportItem::FieldText, {39.7, 50.3, 142.9, 40.0}, QStringLiteral("OBSCRE"));
    obs.fontSize = 9;
    obs.multiLine = true;
    obs.align = Qt::AlignLeft | Qt::AlignTop;
    rotulo(93.7, 0, 39, QStringLiteral("Crédito Disponibilizado  "));
    campo(93.7, 39.7, 35, QStringLiteral("TOTCRE"), true, true).format = AC_VALOR;
    return r;
}

} // namespace AcertosDados
