/*
 * Copies rows of the main database to a branch database by passing them to stored procedures
 * there. A public member counts its call, checks its gates (a registered branch alias, sometimes a
 * switch in ESTPAR), then reads the source row and hands it to repExecuta, which matches procedure
 * parameters to columns by name. repEmTransacao holds the branch work in one transaction that
 * nested members join, so ReplicaProduto sends a product and the rows it refers to as a unit.
 * ConfiguraFiliais must have registered the connections first; without them most members return at
 * once.
 */
#include "services/Replicacao.h"

#include <functional>

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "controls/Mensagens.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"
#include "services/Globais.h"

namespace Replicacao {
namespace {
// Serves both as the Qt connection name and as the section of the ini file that describes the
// branch.
const QString kRepAlias = QStringLiteral("Quarvel_01");
// Registered and removed along with the first alias, but the copies below all go to the first one.
const QString kRepAlias2 = QStringLiteral("Quarvel_02");
// Counts calls, including those that a gate turns away before any work.
int g_repMembros = 0;
// Counts procedures that ran without error, even if their transaction was rolled back afterwards.
int g_repProcedimentos = 0;
/// Members running inside a branch transaction opened by an outer member.
int g_repProfundidade = 0;

/// The branch procedures and their parameters, in order. A parameter "V"/"VI" + column takes
/// that column of the source row ("VPESLIQ:PSLPRO" names its column where the names differ).
const QHash<QString, QStringList> &repProcedimentos()
{
    // The order of each list is the order of the "?" marks, so it must follow the procedure's own
    // declaration. A parameter name also decides which column is read, through repColuna, so
    // renaming one changes the data sent.
    static const QHash<QString, QStringList> p{
        {QStringLiteral("REPLIC_CATEGORIAS"), {"VICODCAT", "VINOMCAT"}},
        {QStringLiteral("ATUALIZA_REGRAS__ESTPRO"),
         {"VCODPRO", "VICMSAI", "VICMENT", "VIPISAI", "VIPIENT", "VCODSTS", "VCODSTE", "VSAIICM", "VENTICM", "VSAIIPI",
          "VENTIPI", "VCODST1", "VCODST2", "VCLFSAI", "VCLFENT", "VCODCLP", "VCODGRU", "VCODSUB"}},
        {QStringLiteral("REPLICA_ESTPRO"),
         {"VCODSUB", "VCODGRU", "VDSCPRO", "VCODPRO", "VDSRPRO", "VLOCPRO", "VCODTIP", "VCODMRC", "VCODUNE", "VCODUNS",
          "VCODCAT", "VSIMPRO", "VIDEPRO", "VREFPRO", "VNUMPRO", "VQTEPRO", "VQTSPRO", "VCODCOM", "VQTDVOL", "VQTDEMB",
          "VPESCUB", "VPESLIQ:PSLPRO", "VPESBRT:PSBPRO", "VCODCLP"}},
        {QStringLiteral("REPLIC_IPI"),
         {"VICODIPI", "VITIPIPI", "VINOMIPI", "VIREGIPI", "VITRBIPI", "VIPERIPI", "VIREDIPI", "VIRECIPI", "VIBASIPI",
          "VICLSIPI", "VIPERIMP", "VICODTXF", "VIID_ESTNCM"}},
        {QStringLiteral("REPLIC_ICM"),
         {"VICODICM", "VITIPICM", "VINOMICM", "VITRBICM", "VIPERICM", "VIREDICM", "VIRECICM", "VIBASICM", "VIINCREV",
          "VIINCFIN", "VIITECON", "VICODST1", "VICODST2"}},
        {QStringLiteral("REPLIC_ESTSTR"), {"VICODSTR", "VITIPSTR", "VINOMSTR"}},
        {QStringLiteral("REPLIC_ESTTME"), {"VICODTME", "VINOMTME"}},
        {QStringLiteral("REPLIC_TEXTOFISCAL"), {"VICODTXF", "VITIPTXF", "VIDSRTXF", "VIDSCTXF"}},
        {QStringLiteral("REPLIC_FINTCL"), {"VICODTCL", "VINOMTCL"}},
        {QStringLiteral("REPLIC_GERUFE"),
         {"VISIGUFE", "VINOMUFE", "VIDSCUFE", "VINROUFE", "VISUBTRB", "VIDSCCOM", "VIQTDICM", "VISEQICM", "VIFLGTRG",
          "VIQTDPRO", "VISEQPRO"}},
        {QStringLiteral("REPLIC_TIPOEMBALAGEM"), {"VICODEMB", "VINOMEMB"}},
        {QStringLiteral("REPLIC_NCM"), {"VIID_ESTNCM", "VINOMNCM", "VIID_ESTSEC"}},
        {QStringLiteral("REPLIC_ST1"), {"VICODST1", "VINOMST1"}},
        {QStringLiteral("REPLIC_ST2"), {"VICODST2", "VINOMST2"}},
        {QStringLiteral("REPLIC_UNIDADE"), {"VICODUND", "VINOMUND"}},
        {QStringLiteral("REPLIC_MARCA"), {"VICODMRC", "VINOMMRC"}},
        {QStringLiteral("REPLIC_GRUPO"), {"VICODGRU", "VINOMGRU"}},
        {QStringLiteral("REPLIC_SUBGRUPO"), {"VICODGRU", "VICODSUB", "VINOMSUB", "VINROSUB", "VIQTDPON"}},
        {QStringLiteral("REPLIC_TIPOITENS"), {"VICODTIP", "VINOMTIP"}},
        {QStringLiteral("REPLIC_ESTUFE"),
         {"VCODSTR", "VTIPSTR", "VSIGUFE", "VICMSUB", "VMRGSUB", "VBASESB", "VCODCFO", "VREGICM", "VTIPICM", "VREGIPI",
          "VTIPIPI", "VCODTXF", "VCODTME", "VDTEENV", "VCODTCL"}},
        {QStringLiteral("REPLIC_ESTITE"),
         {"CODEMP", "CODCLP", "CODGRU", "CODSUB", "CODPRO", "VB1ITE", "VB2ITE", "VB3ITE", "VB4ITE", "VB5ITE", "VCRITE",
          "MK1ITE", "MK2ITE", "MK3ITE", "MK4ITE", "MK5ITE"}},
        {QStringLiteral("REPLIC_ESTBAR"),
         {"VCODCLP", "VCODGRU", "VCODSUB", "VCODPRO", "VSEQBAR", "VCODBAR", "VNROBAR", "VFLGINT", "VQTDEMB", "VTIPEMB",
          "VCODEMB", "VCUBEMB", "VPESEMB", "VALTEMB", "VLAREMB", "VCOMEMB", "VPESLIQ", "VPESBRT"}},
        {QStringLiteral("REPLIC_ESTEMB"), {"VCODEMB", "VNOMEMB"}},
    };
    return p;
}

/// The column of the source row a parameter takes; empty when the row has none.
QString repColuna(const QString &parametro, const QSqlRecord &linha)
{
    // An explicit column wins and is not checked against the row: "VPESLIQ:PSLPRO" gives "PSLPRO".
    const qsizetype dois = parametro.indexOf(QLatin1Char(':'));
    if (dois >= 0)
        return parametro.mid(dois + 1);
    // The longer prefix is tried first, and only counts when the rest is a real column. "VICODCAT"
    // gives "CODCAT"; "VIPISAI" fails here, as ESTPRO is read for "IPISAI", and is resolved by the
    // single "V" below.
    if (parametro.startsWith(QLatin1String("VI")) && linha.indexOf(parametro.mid(2)) >= 0)
        return parametro.mid(2);
    if (parametro.startsWith(QLatin1Char('V')) && linha.indexOf(parametro.mid(1)) >= 0)
        return parametro.mid(1);
    // Names that are columns as they stand end here: "CODEMP" has no prefix, and "VB1ITE" keeps
    // its V because the price row has no "B1ITE".
    return linha.indexOf(parametro) >= 0 ? parametro : QString();
}

// QSqlDatabase::database opens a registered connection that is still closed, so callers must test
// isOpen afterwards; an unregistered alias gives an invalid handle.
QSqlDatabase repFilial() { return QSqlDatabase::database(kRepAlias); }

/// One source row of the main database handed to a branch procedure.
void repExecuta(const QString &procedimento, const QSqlRecord &linha)
{
    const QStringList parametros = repProcedimentos().value(procedimento);
    QStringList marcas;
    for (qsizetype i = 0; i < parametros.size(); ++i)
        marcas << QStringLiteral("?");
    QSqlDatabase filial = repFilial();
    if (!filial.isOpen())
        throw DbError(filial.lastError());
    QSqlQuery q(filial);
    // For REPLIC_MARCA, with two parameters, this gives "execute procedure REPLIC_MARCA(?,?)".
    // Only the name is placed in the text; the values are bound.
    const QString sql = QStringLiteral("execute procedure %1(%2)").arg(procedimento, marcas.join(QLatin1Char(',')));
    if (!q.prepare(sql))
        throw DbError(q.lastError(), sql);
    for (const QString &p : parametros) {
        const QString coluna = repColuna(p, linha);
        // A parameter without a column still binds a null, so the values stay aligned with the
        // marks.
        q.addBindValue(coluna.isEmpty() ? QVariant() : Database::cleaned(linha.value(coluna)));
    }
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    ++g_repProcedimentos;
}

/// The rows of a statement on the main database (bound parameters).
QList<QSqlRecord> repLinhas(const QString &sql, const QVariantMap &parametros)
{
    QSqlQuery q = Database::exec(sql, parametros);
    // All rows are gathered before returning, so the caller can run other statements for each row
    // without a cursor left open on this one.
    QList<QSqlRecord> r;
    while (q.next())
        r << q.record();
    return r;
}

/// The first row, or an empty record.
QSqlRecord repLinha(const QString &sql, const QVariantMap &parametros)
{
    QSqlQuery q = Database::exec(sql, parametros);
    // An empty record has no fields at all, which is how callers recognise "not found"; a found
    // row whose columns are all null is not empty.
    return q.next() ? q.record() : QSqlRecord();
}

/// The row of the statement, when there is one, handed to the procedure.
void repCopia(const QString &procedimento, const QString &sql, const QVariantMap &parametros)
{
    const QSqlRecord r = repLinha(sql, parametros);
    // A missing source row is no error: nothing is sent and the branch keeps what it had, so
    // deletions do not travel this way.
    if (!r.isEmpty())
        repExecuta(procedimento, r);
}

bool repTem(const QSqlRecord &r, const char *coluna)
{
    // False for a missing row, a missing column, null or blanks. A numeric 0 reads as "0" and
    // therefore counts as filled.
    return !r.isEmpty() && !r.value(QLatin1String(coluna)).toString().trimmed().isEmpty();
}

/// Runs the work in one branch transaction (or in the one an outer member opened): committed
/// when it ends, rolled back and re-raised on an error.
void repEmTransacao(const std::function<void()> &trabalho)
{
    // A nested member neither commits nor catches: its error climbs to the outermost call, which
    // rolls back everything. In ReplicaProduto the depth is already 1 when ReplicaMarcas arrives,
    // so the brand is written in the product's transaction.
    if (g_repProfundidade > 0) {
        trabalho();
        return;
    }
    QSqlDatabase filial = repFilial();
    // Members that skip the alias gate, such as AtualizaRegras, learn here that no branch is
    // configured.
    if (!filial.isValid())
        throw DbError(QStringLiteral("Banco de dados da filial (%1) não configurado.").arg(kRepAlias));
    if (!filial.isOpen() && !filial.open())
        throw DbError(filial.lastError());
    if (!filial.transaction())
        throw DbError(filial.lastError());
    // Raised only once the transaction has begun, so a failed start leaves the depth at 0 and the
    // next call begins its own.
    ++g_repProfundidade;
    try {
        trabalho();
    } catch (...) {
        // The depth must fall on the error path too; otherwise later calls would believe a
        // transaction is open and write without one.
        --g_repProfundidade;
        filial.rollback();
        throw;
    }
    --g_repProfundidade;
    if (!filial.commit()) {
        // The error is copied first because the rollback can replace the connection's last error.
        const QSqlError erro = filial.lastError();
        filial.rollback();
        throw DbError(erro);
    }
}

/// The error's own text in a message box, for the members that end there.
void repMostraErro(const std::function<void()> &trabalho)
{
    // Wrap this around repEmTransacao, not inside it: the rollback is then done before the box
    // opens. Within an outer transaction it would hide the failure and let the outer work commit.
    // Only DbError is caught.
    try {
        trabalho();
    } catch (const DbError &e) {
        MostraMensagem(e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText(), QStringLiteral("E"));
    }
}

// The alias is tested first, so an installation without a branch does not query ESTPAR.
bool repRegrasLiberadas() { return AliasExiste(kRepAlias) && ChaveAtiva(QStringLiteral("REPLICA_REGRAS")); }

QVariantMap repChave(const Produto &p)
{
    // The key names must match the placeholders of kOndeProduto; a statement that uses one needs
    // the other.
    return {{QStringLiteral("clp"), p.CodClp}, {QStringLiteral("gru"), p.CodGru}, {QStringLiteral("sub"), p.CodSub},
            {QStringLiteral("pro"), p.CodPro}};
}

// The leading blank lets it follow the table name directly, and further conditions can be appended
// with "and".
const QString kOndeProduto = QStringLiteral(" where CODCLP = :clp and CODGRU = :gru and CODSUB = :sub and CODPRO = :pro");

// The members' work without their gates and messages: the product replication runs them in
// its own transaction, where any failure undoes the whole product.

void repGerUfe(const QString &sigUfe)
{
    repCopia(QStringLiteral("REPLIC_GERUFE"), QStringLiteral("select * from GERUFE where SIGUFE = :s"),
             {{QStringLiteral("s"), sigUfe}});
}

void repTipoItem(int codTip)
{
    repCopia(QStringLiteral("REPLIC_TIPOITENS"), QStringLiteral("select * from ESTTIP where CODTIP = :c"),
             {{QStringLiteral("c"), codTip}});
}

void repEstEmb(const QString &codEmb)
{
    repCopia(QStringLiteral("REPLIC_ESTEMB"), QStringLiteral("select CODEMB, NOMEMB from ESTEMB where CODEMB = :c"),
             {{QStringLiteral("c"), codEmb}});
}

void repEstBar(const Produto &produto)
{
    const QList<QSqlRecord> barras = repLinhas(
        QStringLiteral("select * from ESTBAR") + kOndeProduto + QStringLiteral(" order by NROBAR, CODBAR"), repChave(produto));
    for (const QSqlRecord &b : barras) {
        // The packaging goes ahead of the bar code that names it. Bar codes sharing a packaging
        // send it again each time.
        if (repTem(b, "CODEMB"))
            repEstEmb(b.value(QStringLiteral("CODEMB")).toString());
        repExecuta(QStringLiteral("REPLIC_ESTBAR"), b);
    }
}

void repIPI(const QSqlRecord &ipi)
{
    if (ipi.isEmpty())
        return;
    // The fiscal text and the NCM are sent before the rule that carries their codes. A code whose
    // row no longer exists is skipped by repCopia, and the rule still goes.
    if (repTem(ipi, "CODTXF"))
        repCopia(QStringLiteral("REPLIC_TEXTOFISCAL"), QStringLiteral("select * from ESTTXF where CODTXF = :x"),
                 {{QStringLiteral("x"), ipi.value(QStringLiteral("CODTXF"))}});
    if (repTem(ipi, "ID_ESTNCM"))
        repCopia(QStringLiteral("REPLIC_NCM"), QStringLiteral("select * from ESTNCM where ID_ESTNCM = :n"),
                 {{QStringLiteral("n"), ipi.value(QStringLiteral("ID_ESTNCM"))}});
    repExecuta(QStringLiteral("REPLIC_IPI"), ipi);
}

void repICM(const QSqlRecord &icm)
{
    if (icm.isEmpty())
        return;
    // The same order as for IPI: the two ST tables first, then the rule that refers to them.
    if (repTem(icm, "CODST1"))
        repCopia(QStringLiteral("REPLIC_ST1"), QStringLiteral("select * from ESTST1 where CODST1 = :s"),
                 {{QStringLiteral("s"), icm.value(QStringLiteral("CODST1"))}});
    if (repTem(icm, "CODST2"))
        repCopia(QStringLiteral("REPLIC_ST2"), QStringLiteral("select * from ESTST2 where CODST2 = :s"),
                 {{QStringLiteral("s"), icm.value(QStringLiteral("CODST2"))}});
    repExecuta(QStringLiteral("REPLIC_ICM"), icm);
}

QSqlRecord repRegraIPI(const QVariant &cod, const QVariant &tip)
{
    // When no rule matches, the empty record passes into repIPI, which then does nothing.
    return repLinha(QStringLiteral("select * from ESTIPI where CODIPI = :c and TIPIPI = :t"),
                    {{QStringLiteral("c"), cod}, {QStringLiteral("t"), tip}});
}

QSqlRecord repRegraICM(const QVariant &cod, const QVariant &tip)
{
    // Several ICMS rows may share a code and kind; ordering by ID_ESTICM makes the choice
    // repeatable, the lowest one being sent.
    return repLinha(QStringLiteral("select first 1 * from ESTICM where CODICM = :c and TIPICM = :t order by ID_ESTICM"),
                    {{QStringLiteral("c"), cod}, {QStringLiteral("t"), tip}});
}

void repSTR(const QVariant &cod, const QVariant &tip)
{
    repCopia(QStringLiteral("REPLIC_ESTSTR"), QStringLiteral("select * from ESTSTR where CODSTR = :c and TIPSTR = :t"),
             {{QStringLiteral("c"), cod}, {QStringLiteral("t"), tip}});
}
} // namespace

void ConfiguraFiliais(const ConnectionProfile &perfil)
{
    // Old registrations go first, so a repeated call picks up changed settings, and an absent ini
    // file leaves no branch registered.
    DesligaFiliais();
    const IniFile ini(ConnectionProfile::fileName());
    if (!ini.exists())
        return;
    for (const QString &alias : {kRepAlias, kRepAlias2}) {
        const QString servidor = ini.readString(alias, QStringLiteral("Servidor")).trimmed();
        // An alias without a server stays unregistered, which makes AliasExiste false and switches
        // its replication off.
        if (servidor.isEmpty())
            continue;
        // The connection is only described here; it is opened at the first transaction, so an
        // unreachable branch does not show up at this point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), alias);
        db.setDatabaseName(servidor);
        db.setUserName(QStringLiteral("SYSDBA"));
        // The first branch takes its password from the profile passed in, the second from its own
        // ini section.
        db.setPassword(alias == kRepAlias ? perfil.senhaAlternativa : ini.readString(alias, QStringLiteral("Senha")));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
}

void DesligaFiliais()
{
    for (const QString &alias : {kRepAlias, kRepAlias2}) {
        if (!QSqlDatabase::contains(alias))
            continue;
        {
            // The false argument keeps Qt from opening a closed connection merely to close it. The
            // inner block destroys this handle before removeDatabase, which requires that no
            // handle to the connection remains.
            QSqlDatabase db = QSqlDatabase::database(alias, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(alias);
    }
}

// Tells whether the alias is registered, not whether the branch can be reached.
bool AliasExiste(const QString &alias) { return QSqlDatabase::contains(alias); }

bool ChaveAtiva(const QString &campo)
{
    static const QStringList chaves{QStringLiteral("REPLICA_REGRAS"), QStringLiteral("REPLICA_PRECOS")};
    // A column name cannot be a bound parameter and is put into the statement text, so only the
    // two listed names get through; any other answers false without a query.
    if (!chaves.contains(campo, Qt::CaseInsensitive))
        return false;
    const QVariant v = Database::scalar(QStringLiteral("select first 1 %1 from ESTPAR").arg(campo.toUpper()));
    // Only the value 1 turns the switch on; null, blank or a missing row leaves it off.
    return v.toString().trimmed() == QLatin1String("1");
}

// With either gate closed it returns silently. Once past them, a DbError reaches the caller after
// the rollback, unlike in the members that show a message.
void ReplicSTR(const QString &codStr, const QString &tipStr)
{
    ++g_repMembros;
    if (!repRegrasLiberadas())
        return;
    repEmTransacao([&] { repSTR(codStr, tipStr); });
}

void ReplicaIPI(const QString &codIpi, const QString &tipIpi)
{
    ++g_repMembros;
    if (!repRegrasLiberadas())
        return;
    // The rule is looked up by code and kind together, since the same code can exist for "Saida"
    // and "Entrada".
    repEmTransacao([&] { repIPI(repRegraIPI(codIpi, tipIpi)); });
}

void ReplicaTextoFiscal(const QString &codTxf)
{
    ++g_repMembros;
    if (!repRegrasLiberadas())
        return;
    repEmTransacao([&] {
        repCopia(QStringLiteral("REPLIC_TEXTOFISCAL"), QStringLiteral("select * from ESTTXF where CODTXF = :x"),
                 {{QStringLiteral("x"), codTxf}});
    });
}

void ReplicaICM(const QString &codIcm, const QString &tipIcm)
{
    ++g_repMembros;
    if (!repRegrasLiberadas())
        return;
    // The source row is read inside the work, so a failed read also rolls the branch back.
    repEmTransacao([&] { repICM(repRegraICM(codIcm, tipIcm)); });
}

// Sends a state's row of a rule after the tables it refers to. All of it shares one transaction,
// and any DbError ends in a message, so callers never see that exception.
void ReplicaUFE(const QString &sigUfe, const QString &codStr, const QString &tipStr)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias) || !ChaveAtiva(QStringLiteral("REPLICA_REGRAS")))
        return;
    try {
        repEmTransacao([&] {
            const QVariantMap chave{{QStringLiteral("c"), codStr}, {QStringLiteral("t"), tipStr}};
            // The linked codes come from the rule's first row in SIGUFE order, while the row sent
            // at the end is the one for sigUfe.
            const QSqlRecord primeira =
                repLinha(QStringLiteral("select * from ESTUFE where CODSTR = :c and TIPSTR = :t order by SIGUFE"), chave);
            if (primeira.isEmpty()) {
                repGerUfe(sigUfe);
            } else {
                const auto copia = [&](const char *coluna, const char *procedimento, const char *sql) {
                    // A blank code skips its table. Each statement passed in must name its
                    // placeholder "x".
                    if (repTem(primeira, coluna))
                        repCopia(QLatin1String(procedimento), QLatin1String(sql),
                                 {{QStringLiteral("x"), primeira.value(QLatin1String(coluna))}});
                };
                copia("CODTXF", "REPLIC_TEXTOFISCAL", "select * from ESTTXF where CODTXF = :x");
                copia("CODTME", "REPLIC_ESTTME", "select * from ESTTME where CODTME = :x");
                copia("CODTCL", "REPLIC_FINTCL", "select * from FINTCL where CODTCL = :x");
                repSTR(codStr, tipStr);
                // The state row names its IPI and ICMS rules by code and kind.
                if (repTem(primeira, "REGIPI") && repTem(primeira, "TIPIPI"))
                    repIPI(repRegraIPI(primeira.value(QStringLiteral("REGIPI")), primeira.value(QStringLiteral("TIPIPI"))));
                if (repTem(primeira, "REGICM") && repTem(primeira, "TIPICM"))
                    repICM(repRegraICM(primeira.value(QStringLiteral("REGICM")), primeira.value(QStringLiteral("TIPICM"))));
            }
            // Sent last, once the tables it refers to are in place; without such a row nothing is
            // sent here.
            repCopia(QStringLiteral("REPLIC_ESTUFE"),
                     QStringLiteral("select * from ESTUFE where CODSTR = :c and TIPSTR = :t and SIGUFE = :s"),
                     {{QStringLiteral("c"), codStr}, {QStringLiteral("t"), tipStr}, {QStringLiteral("s"), sigUfe}});
        });
    } catch (const DbError &) {
        MostraMensagem(QStringLiteral("Regras não replicadas"), QStringLiteral("I"));
    }
}

// Like the other plain table members, it needs only the branch alias, not the REPLICA_REGRAS
// switch. Called from ReplicaProduto it joins that transaction, and its errors undo the product.
void ReplicaCategoria(int codCat)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    repEmTransacao([&] {
        repCopia(QStringLiteral("REPLIC_CATEGORIAS"), QStringLiteral("select * from ESTCAT where CODCAT = :c"),
                 {{QStringLiteral("c"), codCat}});
    });
}

void ReplicaUnidade(const QString &codUnd)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    repEmTransacao([&] {
        repCopia(QStringLiteral("REPLIC_UNIDADE"), QStringLiteral("select * from ESTUND where CODUND = :c"),
                 {{QStringLiteral("c"), codUnd}});
    });
}

void ReplicaMarcas(int codMrc)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    repEmTransacao([&] {
        repCopia(QStringLiteral("REPLIC_MARCA"), QStringLiteral("select * from ESTMRC where CODMRC = :c"),
                 {{QStringLiteral("c"), codMrc}});
    });
}

void ReplicaGrupo(const QString &codGru)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    repEmTransacao([&] {
        repCopia(QStringLiteral("REPLIC_GRUPO"), QStringLiteral("select * from ESTGRU where CODGRU = :c"),
                 {{QStringLiteral("c"), codGru}});
    });
}

void ReplicaSubGrupo(const QString &codGru, const QString &codSub)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    repEmTransacao([&] {
        // A subgroup code is only unique within its group, so both are needed to pick the row.
        repCopia(QStringLiteral("REPLIC_SUBGRUPO"), QStringLiteral("select * from ESTSUB where CODGRU = :g and CODSUB = :s"),
                 {{QStringLiteral("g"), codGru}, {QStringLiteral("s"), codSub}});
    });
}

void ReplicaTipoItem(int codTip)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    // The error is shown here and goes no further, which is why ReplicaProduto calls repTipoItem
    // instead of this member.
    repMostraErro([&] { repEmTransacao([&] { repTipoItem(codTip); }); });
}

// Reads the same ESTEMB row as ReplicaEstEmb but hands it to a different branch procedure, so the
// two are not interchangeable.
void ReplicaTipoEmbalagem(const QString &codEmb)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    repEmTransacao([&] {
        repCopia(QStringLiteral("REPLIC_TIPOEMBALAGEM"), QStringLiteral("select * from ESTEMB where CODEMB = :c"),
                 {{QStringLiteral("c"), codEmb}});
    });
}

void ReplicaEstEmb(const QString &codEmb)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    repEmTransacao([&] { repEstEmb(codEmb); });
}

void ReplicaEstBar(const Produto &produto)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    // All bar codes of the product go in one transaction: a failure on the third also undoes the
    // first two.
    repEmTransacao([&] { repEstBar(produto); });
}

void ReplicaGerUfe(const QString &sigUfe)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    // A failed copy has been rolled back by the time its text is shown, and the caller carries on
    // normally.
    repMostraErro([&] { repEmTransacao([&] { repGerUfe(sigUfe); }); });
}

void ReplicaEstIte(int codEmp, const Produto &produto)
{
    ++g_repMembros;
    // Prices have their own switch, separate from that of the tax rules.
    if (!AliasExiste(kRepAlias) || !ChaveAtiva(QStringLiteral("REPLICA_PRECOS")))
        return;
    QVariantMap chave = repChave(produto);
    // Prices are kept per company, so the product key alone would not identify a row.
    chave.insert(QStringLiteral("emp"), codEmp);
    repMostraErro([&] {
        repEmTransacao([&] {
            repCopia(QStringLiteral("REPLIC_ESTITE"),
                     QStringLiteral("select CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VB1ITE, VB2ITE, VB3ITE, VB4ITE,"
                                    " VB5ITE, VCRITE, MK1ITE, MK2ITE, MK3ITE, MK4ITE, MK5ITE from ESTITE")
                         + kOndeProduto + QStringLiteral(" and CODEMP = :emp"),
                     chave);
        });
    });
}

// Has no gate: with no branch configured, the transaction helper throws, the message appears and
// the answer is false. A product missing from ESTPRO sends nothing and still answers true.
bool AtualizaRegras(const Produto &produto)
{
    ++g_repMembros;
    try {
        repEmTransacao([&] {
            repCopia(QStringLiteral("ATUALIZA_REGRAS__ESTPRO"), QStringLiteral("select * from ESTPRO") + kOndeProduto,
                     repChave(produto));
        });
    } catch (const DbError &) {
        MostraMensagem(QStringLiteral("Regras não replicadas"), QStringLiteral("I"));
        return false;
    }
    return true;
}

bool ReplicaProduto(const Produto &produto)
{
    ++g_repMembros;
    try {
        // This outer transaction makes each member called below a nested one. They still apply
        // their own gates: with REPLICA_REGRAS off, the ICMS, IPI and ST rules are skipped while
        // the other tables and the product itself are sent.
        repEmTransacao([&] {
            const QSqlRecord pro = repLinha(QStringLiteral("select * from ESTPRO") + kOndeProduto, repChave(produto));
            // Leaves only the work function, so the empty transaction commits and the member
            // answers true.
            if (pro.isEmpty())
                return;
            const auto v = [&](const char *coluna) { return pro.value(QLatin1String(coluna)); };
            const auto inteiro = [&](const char *coluna) { return v(coluna).toInt(); };
            const auto texto = [&](const char *coluna) { return v(coluna).toString().trimmed(); };
            // A null or non-numeric code becomes 0, so zero and null both mean that the product
            // has no category.
            if (inteiro("CODCAT") > 0)
                ReplicaCategoria(inteiro("CODCAT"));
            // Both unit columns are handled alike; a product using one unit in both sends it
            // twice.
            for (const char *und : {"CODUNE", "CODUNS"})
                if (!texto(und).isEmpty())
                    ReplicaUnidade(texto(und));
            if (inteiro("CODMRC") > 0)
                ReplicaMarcas(inteiro("CODMRC"));
            if (inteiro("CODTIP") > 0) {
                // The call is counted by hand, as ReplicaTipoItem would, but its message box is
                // bypassed: swallowing the error there would let the product commit without its
                // item type.
                ++g_repMembros;
                repTipoItem(inteiro("CODTIP"));
            }
            ReplicaGrupo(texto("CODGRU"));
            ReplicaSubGrupo(texto("CODGRU"), texto("CODSUB"));
            // "Saida" and "Entrada" are the kinds stored with the rules; together with the
            // product's code they select the row.
            if (!texto("ICMSAI").isEmpty())
                ReplicaICM(texto("ICMSAI"), QStringLiteral("Saida"));
            if (!texto("ICMENT").isEmpty())
                ReplicaICM(texto("ICMENT"), QStringLiteral("Entrada"));
            if (!texto("IPISAI").isEmpty())
                ReplicaIPI(texto("IPISAI"), QStringLiteral("Saida"));
            if (!texto("IPIENT").isEmpty())
                ReplicaIPI(texto("IPIENT"), QStringLiteral("Entrada"));
            if (!texto("CODSTS").isEmpty())
                ReplicSTR(texto("CODSTS"), QStringLiteral("Saida"));
            if (!texto("CODSTE").isEmpty())
                ReplicSTR(texto("CODSTE"), QStringLiteral("Entrada"));
            // The product follows the tables it refers to, and its bar codes come after it. A
            // failure in any of these steps undoes them all.
            repExecuta(QStringLiteral("REPLICA_ESTPRO"), pro);
            ReplicaEstBar(produto);
        });
    } catch (const DbError &) {
        MostraMensagem(QStringLiteral("Produto Não Replicado"), QStringLiteral("I"));
        return false;
    }
    return true;
}

// Tells whether two databases may share tax rules: true when company 1 has the same state in both,
// otherwise only when both have ATU_REGRAS_DBS set to "Sim". With "SP" and "SP" the switch is not
// read; with "SP" and "MG" both must agree.
bool AtuIPI_ICMS_ST(const QString &base1, const QString &base2)
{
    const auto conexao = [](const QString &nome) {
        // An empty name, or the main connection's own name, means the main database.
        return nome.isEmpty() || nome == Database::connectionName() ? Database::dbMain() : QSqlDatabase::database(nome);
    };
    const QSqlDatabase db1 = conexao(base1);
    const QSqlDatabase db2 = conexao(base2);
    const QString sql = QStringLiteral("select GerEmp.SigUfe from GerEmp where CodEmp = 1");
    const QString uf1 = Database::scalar(sql, {}, db1).toString().trimmed();
    const QString uf2 = Database::scalar(sql, {}, db2).toString().trimmed();
    // Two blank states do not count as equal; the decision then falls to the switches.
    if (!uf1.isEmpty() && uf1 == uf2)
        return true;
    const QString chave = QStringLiteral("select first 1 ATU_REGRAS_DBS from EstPar");
    return Database::scalar(chave, {}, db1).toString().trimmed() == QLatin1String("Sim")
           && Database::scalar(chave, {}, db2).toString().trimmed() == QLatin1String("Sim");
}

namespace {
// Points to a flag owned by the caller, which must outlive its use here. Null, the initial value,
// means off.
const bool *s_interruptor = nullptr;
}

void DefineInterruptor(const bool *chave) { s_interruptor = chave; }

// The flag is read afresh on each call, so a change by its owner takes effect without calling
// DefineInterruptor again.
bool Ativa() { return s_interruptor && *s_interruptor; }

void AposGravarRegra(const QString &codStr, const QString &tipStr)
{
    // This flag comes on top of the gates inside ReplicSTR; while it is off the call is not even
    // counted.
    if (Ativa())
        ReplicSTR(codStr, tipStr);
}

void AposGravarEstadoRegra(const QString &sigUfe, const QString &codStr, const QString &tipStr)
{
    // Here a branch failure ends in ReplicaUFE's message, whereas AposGravarRegra lets a DbError
    // through to its caller.
    if (Ativa())
        ReplicaUFE(sigUfe, codStr, tipStr);
}

// Neither counter is ever reset, so to measure one operation compare the values before and after
// it.
int membrosChamados() { return g_repMembros; }

int procedimentosExecutados() { return g_repProcedimentos; }
}
