/*
 * Prepares the send list's queries, counts and totals, reads the billing parameters of a send, and
 * checks that a note's completion form is filled in. The functions keep no state of their own:
 * each works from its arguments and from what it reads in the database. The completion checks see
 * the form only through a `valor` callback keyed by column name, so they depend on no dialog
 * class. Those checks answer with the first failure found, or with nothing when the note passes.
 * City and carrier lookups supply the labels, ids and address fields such a form needs.
 */
#include "sending/EnvioNotasNFe.h"

#include <vector>

#include <QSqlQuery>

#include "lists/FiltroEmpresa.h"
#include "notes/ConferenciaVeiculo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "sending/GradesEnvio.h"
#include "services/ContextoLogin.h"

namespace EnvioNotasNFe {

// Builds the list's SQL in pieces: the kind's selection, the company condition, an optional number
// condition and the kind's order. A blank `nroNfs` leaves the number out. The query is prepared
// here but not opened.
void preparaLista(const TipoNota &tipo, Query &q, const QString &nroNfs, const ContextoLogin &contexto)
{
    q.close();
    const ListaDeclarada lista = GradesEnvio::listaEnvio(tipo);
    const QString empresa = CondicaoEmpresa(contexto, tipo.tabela + QStringLiteral(".CodEmp"));
    const QString n = nroNfs.trimmed();
    if (n.isEmpty()) {
        q.setSql(lista.selecao() + empresa + tipo.gradeEnvio.ordem);
    } else {
        bool ok = false;
        const qint64 v = n.toLongLong(&ok);
        // The number condition begins with " and ", so the kind's selection must already carry a
        // where clause. The order goes last because nothing may follow it. For the value, "1250"
        // binds 1250, while "3000000000" parses as a 64-bit number but exceeds the int limit and
        // binds -1.
        q.setSql(lista.selecao() + empresa + QStringLiteral(" and %1.%2 = :NroNfs").arg(tipo.tabela, tipo.colunaNumero)
                 + tipo.gradeEnvio.ordem);
        // Only digits reach the box; a number too long for a note matches nothing.
        q.setParam(QStringLiteral("NroNfs"), ok && v >= 0 && v <= 2147483647 ? int(v) : -1);
    }
    // Binds what the company condition built above refers to, so the same `contexto` must serve
    // both calls.
    VinculaEmpresa(q, contexto);
    q.setKeyFields(lista.camposChave());
}

// Prepares the list's columns for a single note, found by its key. The grid declaration is the one
// the kind uses for sending, but the condition passed in is just the key, with no company or
// number filter.
void preparaNota(const TipoNota &tipo, Query &q, const ChaveNota &nota)
{
    q.close();
    const ListaDeclarada lista = GradesEnvio::declara(tipo, tipo.tabela, tipo.gradeEnvio,
                                                      QStringLiteral(" Where ") + tipo.condicaoChave(tipo.tabela + QLatin1Char('.')));
    q.setSql(lista.selecao());
    const QVariantMap p = tipo.parametrosChave(nota);
    q.setParams(p);
    q.setKeyFields(lista.camposChave());
}

// Counts the notes waiting to be sent and sums their value. With `nota` the same condition is
// narrowed to that key, so the count tells whether this one note still meets it.
Contagem conta(const TipoNota &tipo, const ContextoLogin &contexto, const ChaveNota *nota)
{
    const QString empresa = CondicaoEmpresa(contexto, tipo.tabela + QStringLiteral(".CodEmp"));
    // The kind's own counter takes no arguments, so it can stand in only when there is neither a
    // company restriction nor a single note to apply.
    if (tipo.contaEnvio && empresa.isEmpty() && !nota)
        return tipo.contaEnvio();
    // A kind without a total column sums nothing and shows zero. For the others, Sum over no rows
    // gives null, which the Coalesce below turns into 0.
    const QString total = tipo.colunaTotal.isEmpty() ? QStringLiteral("0")
                                                     : QStringLiteral("Sum(%1.%2)").arg(tipo.tabela, tipo.colunaTotal);
    QString sql = QStringLiteral("select count(*), Coalesce(%1, 0) from %2 where %3")
                      .arg(total, tipo.tabela, tipo.condicaoEnvio)
                  + empresa;
    QVariantMap p;
    if (nota) {
        sql += QStringLiteral(" and ") + tipo.condicaoChave(tipo.tabela + QLatin1Char('.'));
        p = tipo.parametrosChave(*nota);
    }
    // The kind's condition may or may not refer to this parameter, so it is bound only when the
    // finished text names it.
    if (sql.contains(QLatin1String(":R_SEQIMP")))
        p.insert(QStringLiteral("R_SEQIMP"), contexto.seqImp);
    QSqlQuery q = Database::exec(sql, p);
    Contagem c;
    if (q.next()) {
        c.quantidade = q.value(0).toInt();
        c.total = Decimal::fromVariant(Database::cleaned(q.value(1))).value_or(Decimal());
    }
    return c;
}

QString textoQuantidade(const Contagem &c)
{
    return QString::number(qMax(c.quantidade, 0)) + QStringLiteral(" Nota(s)");
}

// A count of zero or less shows "0,00 " whatever the total holds. The trailing space is part of
// the text in both branches.
QString textoTotal(const Contagem &c)
{
    if (c.quantidade <= 0)
        return QStringLiteral("0,00 ");
    return formatNumber(c.total, QStringLiteral("###,###,##0.00")) + QLatin1Char(' ');
}

// Only "S", after trimming, turns the service on; a null, a blank or a lower-case "s" counts as
// no.
bool envioPorServico()
{
    return Database::cleaned(Database::scalar(QStringLiteral("select first 1 ENVIO_SERVICO from FatPar")))
               .toString()
               .trimmed()
           == QLatin1String("S");
}

// The order of these columns is a contract with parametrosDaLinha, which reads them by position.
// Change both together.
QString colunasParametrosEnvio() { return QStringLiteral("ENVIO_SERVICO, IMPREF, SUPRIMIR_ZEROS, FLGDIFAL"); }

// Reads the columns of colunasParametrosEnvio starting at index `primeira`, so they can sit inside
// a wider select. With `primeira` 2, the service flag is column 2 and the request's three values
// are columns 3 to 5. The query must already stand on a row.
ParametrosEnvio parametrosDaLinha(const QSqlQuery *q, int primeira)
{
    ParametrosEnvio p;
    // A null query means there was no parameter row: the environment is still filled in, and the
    // rest keeps its defaults.
    if (!q) {
        p.pedido.ambiente = nfe::ambienteNFe();
        return p;
    }
    p.servico = Database::cleaned(q->value(primeira)).toString().trimmed() == QLatin1String("S");
    p.pedido = nfe::configuracaoPedido(q->value(primeira + 1), q->value(primeira + 2), q->value(primeira + 3));
    return p;
}

ParametrosEnvio leParametrosEnvio()
{
    QSqlQuery q = Database::exec(QStringLiteral("select first 1 ") + colunasParametrosEnvio() + QStringLiteral(" from FatPar"));
    return parametrosDaLinha(q.next() ? &q : nullptr, 0);
}

// The state's id by its abbreviation, ignoring case and outer spaces: " sp " looks for "SP". A
// blank abbreviation gives 0 without a query, and the ordering makes the lowest id win if there
// are duplicates.
int idEstado(const QString &sigla)
{
    const QString s = sigla.trimmed().toUpper();
    if (s.isEmpty())
        return 0;
    return Database::scalar(QStringLiteral("select first 1 Id_FinUfe from FinUfe where upper(trim(SigUfe)) = :SigUfe"
                                           " order by Id_FinUfe"),
                            {{QStringLiteral("SigUfe"), s}})
        .toInt();
}

// The name is trimmed but not upper-cased, unlike the abbreviation in idEstado. Without a valid
// state the answer is 0, since the name is looked up only within one state.
int idCidade(int idEstado, const QString &nome)
{
    const QString n = nome.trimmed();
    if (idEstado <= 0 || n.isEmpty())
        return 0;
    return Database::scalar(QStringLiteral("select first 1 Id_FinCie from FinCie where Id_FinUfe = :Ufe and NomCie = :Nome"
                                           " order by Id_FinCie"),
                            {{QStringLiteral("Ufe"), idEstado}, {QStringLiteral("Nome"), n}})
        .toInt();
}

QString textoCidade(const QString &nome, const QString &ibge)
{
    return nome.trimmed() + QStringLiteral(" IBGE: ") + ibge.trimmed();
}

// An id that is not found still gives the label, with both parts blank.
QString textoCidade(int idCidade)
{
    QSqlQuery q = Database::exec(QStringLiteral("select NomCie, SigNfe from FinCie where Id_FinCie = :Id"),
                                 {{QStringLiteral("Id"), idCidade}});
    if (!q.next())
        return textoCidade(QString(), QString());
    return textoCidade(Database::cleaned(q.value(0)).toString(), Database::cleaned(q.value(1)).toString());
}

// Reads many city labels in one statement instead of one query per id. Ids not found are absent
// from the result, whereas textoCidade gives them a blank label.
QHash<int, QString> textosCidades(const QList<int> &ids)
{
    QHash<int, QString> textos;
    QStringList marcas;
    QVariantMap p;
    for (int id : ids) {
        // The placeholder number comes from the ids accepted so far, so skipped ones leave no gap:
        // 5, 0, 5, 9 gives :Id0 = 5 and :Id1 = 9.
        const QString nome = QStringLiteral("Id%1").arg(p.size());
        if (id <= 0 || p.values().contains(id))
            continue;
        marcas << QLatin1Char(':') + nome;
        p.insert(nome, id);
    }
    // With no usable id the list would be "in ()", which is not valid SQL.
    if (p.isEmpty())
        return textos;
    QSqlQuery q = Database::exec(QStringLiteral("select Id_FinCie, NomCie, SigNfe from FinCie where Id_FinCie in (%1)")
                                     .arg(marcas.join(QStringLiteral(", "))),
                                 p);
    while (q.next())
        textos.insert(q.value(0).toInt(),
                      textoCidade(Database::cleaned(q.value(1)).toString(), Database::cleaned(q.value(2)).toString()));
    return textos;
}

// The carrier's fields, trimmed and keyed by form column. When the carrier is not found every key
// is still present with an empty text, so a caller copying the map clears the old values.
QVariantMap transportadora(int codTra)
{
    static const char *const kColunas[] = {"NOMTRA", "CGCTRA", "INSTRA", "TENTRA", "ENDTRA", "NUMTRA",
                                           "REFTRA", "BAITRA", "CIDTRA", "SIGUFE", "CEPTRA"};
    QSqlQuery q = Database::exec(QStringLiteral("select NomTra, CgcTra, InsTra, TenTra, EndTra, NumTra, RefTra, BaiTra,"
                                                " CidTra, SigUfe, CepTra from FinTra where CodTra = :CodTra"),
                                 {{QStringLiteral("CodTra"), codTra}});
    const bool achou = q.next();
    QVariantMap r;
    for (int i = 0; i < int(std::size(kColunas)); ++i) {
        // Values are read by position, so `kColunas` must follow the select's order. Index 9, the
        // state, is renamed to UFETRA, the name the completion checks read.
        const QString coluna = i == 9 ? QStringLiteral("UFETRA") : QString::fromLatin1(kColunas[i]);
        r.insert(coluna, achou ? Database::cleaned(q.value(i)).toString().trimmed() : QString());
    }
    return r;
}

QString perguntaSemEntrega() { return QStringLiteral("Deseja realemnte emitir sem endereço de entrega."); }

// Checks in three stages, carrier, billing address, then delivery address, and stops at the first
// failure, returning its message and the control to go to. `semEntrega` is called only when
// everything before it passed and the delivery CEP is blank.
std::optional<Falha> confereCompletude(const std::function<QVariant(const QString &)> &valor,
                                       const std::function<bool()> &semEntrega)
{
    auto vazio = [&](const char *c) { return valor(QLatin1String(c)).toString().trimmed().isEmpty(); };
    auto semId = [&](const char *c) { return valor(QLatin1String(c)).toInt() <= 0; };
    struct Regra
    {
        bool falhou;
        const char *texto;
        const char *controle;
    };
    // The rules' conditions are all evaluated when the list is built; their order decides only
    // which failure is reported.
    auto primeira = [](std::initializer_list<Regra> regras) -> std::optional<Falha> {
        const QString prefixo = QStringLiteral("Campo de preenchimento obrigatório não informado. ");
        for (const Regra &r : regras)
            if (r.falhou)
                return Falha{prefixo + QString::fromUtf8(r.texto), QString::fromLatin1(r.controle)};
        return std::nullopt;
    };

    bool enderecoTransportadora = false;
    for (const char *c : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA"})
        enderecoTransportadora = enderecoTransportadora || !vazio(c);
    // The carrier's address is optional, but one filled field makes state, state id and city id
    // mandatory. With just CIDTRA filled, the answer is "UF Transportadora." on EdUfeTra.
    if (enderecoTransportadora) {
        if (auto f = primeira({{vazio("UFETRA"), "UF Transportadora.", "EdUfeTra"},
                               {semId("ID_TRAUFE"), "Cód. UF Transportadora.", "EdUfeTra"},
                               {semId("ID_TRACIE"), " Municipio Transportadora.", "EdId_TraCie"}}))
            return f;
    }
    if (auto f = primeira({{vazio("BAFCLI"), "Bairro do faturamento.", "EdBafCli"},
                           {vazio("CIFCLI"), "Município do faturamento.", "EdCifCli"},
                           {vazio("NRFCLI"), "Nro do endereço do faturamento.", "EdNrfCli"},
                           {semId("ID_FINUFF"), "Cód. UF do faturamento.", "EdUffCli"},
                           {semId("ID_FINCIF"), "Cód. Município do faturamento.", "EdId_FinCif"}}))
        return f;
    // A filled CEP means there is a delivery address, so its other fields become mandatory and the
    // question is not asked.
    if (!vazio("CEPCLI"))
        return primeira({{vazio("BAICLI"), "Bairro de entrega.", "EdBaiCli"},
                         {vazio("CIDCLI"), "Município de entrega.", "EdCidCli"},
                         {vazio("NUMCLI"), "Nro do endereço de entrega.", "EdNumCli"},
                         {semId("ID_FINUFE"), "Cód. UF de entrega.", "EdId_FinUfe"},
                         {semId("ID_FINCIE"), "Cód. munucipio de entrega.", "EdId_FinCie"}});
    if (!semEntrega())
        return Falha{QStringLiteral("Campo de preenchimento obrigatório não informado. CEP de entrega."),
                     QStringLiteral("EdCepCli")};
    return std::nullopt;
}

// The return note's variant: the delivery address is always required, there is no question, and
// every missing field gives the same message, with only the control telling them apart. The
// freight mode is checked after all the fields.
std::optional<Falha> confereCompletudeDevolucao(const std::function<QVariant(const QString &)> &valor)
{
    auto vazio = [&](const char *c) { return valor(QLatin1String(c)).toString().trimmed().isEmpty(); };
    auto semId = [&](const char *c) { return valor(QLatin1String(c)).toInt() <= 0; };
    std::vector<std::pair<bool, const char *>> regras;
    bool enderecoTransportadora = false;
    for (const char *c : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA"})
        enderecoTransportadora = enderecoTransportadora || !vazio(c);
    if (enderecoTransportadora)
        regras.insert(regras.end(), {{vazio("UFETRA"), "EdUfeTra"},
                                     {semId("ID_TRAUFE"), "EdUfeTra"},
                                     {semId("ID_TRACIE"), "EdId_TraCie"}});
    regras.insert(regras.end(), {{vazio("BAFCLI"), "EdBafCli"},
                                 {vazio("CIFCLI"), "EdCifCli"},
                                 {vazio("NRFCLI"), "EdNrfCli"},
                                 {semId("ID_FINUFF"), "EdUffCli"},
                                 {semId("ID_FINCIF"), "EdId_FinCif"},
                                 {vazio("BAICLI"), "EdBaiCli"},
                                 {vazio("CIDCLI"), "EdCidCli"},
                                 {vazio("NUMCLI"), "EdNumCli"},
                                 {semId("ID_FINUFE"), "EdId_FinUfe"},
                                 {semId("ID_FINCIE"), "EdId_FinCie"}});
    for (const auto &[falhou, controle] : regras)
        if (falhou)
            return Falha{QStringLiteral("Campo de preenchimento obrigatório não informado."),
                         QString::fromLatin1(controle)};
    // The freight mode: one of the NF-e's modes (the table TIPFRT).
    if (const QString recusa = ConferenciaVeiculo::confereFrete(valor(QStringLiteral("TIPFRT")).toString());
        !recusa.isEmpty())
        return Falha{recusa, QStringLiteral("EdTipFrt")};
    return std::nullopt;
}

// State id and city id, in that order; a missing carrier or a null column gives 0, which the
// completion checks treat as not filled.
std::pair<int, int> idsTransportadora(int codTra)
{
    QSqlQuery q = Database::exec(QStringLiteral("select Id_FinUfe, Id_FinCie from FinTra where CodTra = :CodTra"),
                                 {{QStringLiteral("CodTra"), codTra}});
    if (!q.next())
        return {0, 0};
    return {q.value(0).toInt(), q.value(1).toInt()};
}

// Fills the note's tax situations from its billing pattern, found by CODPFA and TIPPFA. Returns a
// message when the pattern lacks one that `situacoes` requires.
std::optional<QString> situacoesPadrao(SituacoesCompletude situacoes,
                                       const std::function<QVariant(const QString &)> &valor,
                                       const std::function<void(const QString &, const QVariant &)> &define)
{
    if (situacoes == SituacoesCompletude::Nenhuma)
        return std::nullopt;
    auto texto = [&](const char *c) { return valor(QLatin1String(c)).toString().trimmed(); };
    // Nothing is read when all three are already there. If even one is missing, the pattern is
    // consulted, and in the full mode PIS and COFINS are both written again from it.
    if (!texto("NFEPIS").isEmpty() && !texto("NFECOF").isEmpty() && valor(QStringLiteral("ID_ESTSIP")).toInt() != 0)
        return std::nullopt;
    QSqlQuery q = Database::exec(QStringLiteral("select Id_EstPis, Id_EstCof, Id_EstSip from EstPfa"
                                                " where CodPfa = :CodPfa and TipPfa = :TipPfa"),
                                 {{QStringLiteral("CodPfa"), texto("CODPFA")}, {QStringLiteral("TipPfa"), texto("TIPPFA")}});
    const bool achou = q.next();
    const int idPis = achou ? q.value(0).toInt() : 0;
    const int idCof = achou ? q.value(1).toInt() : 0;
    const int idSip = achou ? q.value(2).toInt() : 0;
    // The pattern's IPI replaces the note's only when it has one; otherwise the note's own value
    // stays.
    if (idSip > 0)
        define(QStringLiteral("ID_ESTSIP"), idSip);
    // Any mode other than the full one ends here: IPI was filled if possible, and its absence is
    // not refused.
    if (situacoes != SituacoesCompletude::IpiPisCofins)
        return std::nullopt;
    // Read again through `valor`, so `define` must make its value visible there at once. An id the
    // note already had also satisfies this check.
    if (valor(QStringLiteral("ID_ESTSIP")).toInt() <= 0)
        return QStringLiteral("Situação tributaria do IPI não informado no padrão de faturamento utilizado.");
    if (idPis <= 0)
        return QStringLiteral("Situação tributaria do PIS não informado no padrão de faturamento utilizado.");
    define(QStringLiteral("NFEPIS"),
           Database::scalar(QStringLiteral("select SigNfe from EstPis where Id_EstPis = :Id"), {{QStringLiteral("Id"), idPis}})
               .toString()
               .trimmed());
    if (idCof <= 0)
        return QStringLiteral("Situação tributaria do COFINS não informado no padrão de faturamento utilizado.");
    define(QStringLiteral("NFECOF"),
           Database::scalar(QStringLiteral("select SigNfe from EstCof where Id_EstCof = :Id"), {{QStringLiteral("Id"), idCof}})
               .toString()
               .trimmed());
    return std::nullopt;
}

}
