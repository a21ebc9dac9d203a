/*
 * Copies fiscal rows one at a time from the main database into a branch database. A copy member
 * counts its call, tests its gates, reads the row through repLinha and hands it to repExecuta,
 * which runs a stored procedure on the Quarvel_01 connection. ConfiguraFiliais must have
 * registered that connection first; without it the copy members return early. ReplicaUFE groups
 * its calls in one branch transaction and swallows errors raised inside it, while the other
 * members let DbError reach their caller. The AposGravar functions act only while Ativa is true.
 */
#include "app/Replicacao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "app/Globais.h"
#include "app/TfmManGDB.h"
#include "app/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"

namespace Replicacao {
namespace {
// The text is both the section name in the profile's file and the Qt connection name, so a change
// here also changes what the file must contain.
const QString kRepAlias = QStringLiteral("Quarvel_01");
const QString kRepAlias2 = QStringLiteral("Quarvel_02");
// Counts calls of the copy members, including those that a gate then stops.
int g_repMembros = 0;
// Counts procedures that ran without error; a later rollback in ReplicaUFE does not take them
// back.
int g_repProcedimentos = 0;

/// One source row of the main database handed to a branch procedure: each parameter
/// "V"/"VI" + column takes the same-named column of the row.
void repExecuta(const QString &procedimento, const QStringList &parametros, const QSqlRecord &linha)
{
    // database() opens the connection if it is still closed. Since it is the same named
    // connection, the call falls inside a transaction that ReplicaUFE has begun.
    QSqlDatabase filial = QSqlDatabase::database(kRepAlias);
    // One marker per parameter: three names give "execute procedure REPLIC_ESTSTR(?,?,?)". Values
    // are bound by position, so the caller's list must follow the procedure's own parameter order.
    QStringList marcas;
    for (int i = 0; i < parametros.size(); ++i)
        marcas << QStringLiteral("?");
    QSqlQuery q(filial);
    q.prepare(QStringLiteral("execute procedure %1(%2)").arg(procedimento, marcas.join(QLatin1Char(','))));
    for (const QString &p : parametros) {
        QString coluna = p;
        // The longer prefix is tried first and is dropped only if the rest names a column of the
        // row. VICODSTR takes CODSTR; VICMSUB finds no CMSUB, so the second test drops just the V
        // and takes ICMSUB.
        if (coluna.startsWith(QLatin1String("VI")) && linha.indexOf(coluna.mid(2)) >= 0)
            coluna = coluna.mid(2);
        else if (coluna.startsWith(QLatin1Char('V')) && linha.indexOf(coluna.mid(1)) >= 0)
            coluna = coluna.mid(1);
        // A parameter without a matching column is bound as null rather than skipped, which keeps
        // the later values in their positions.
        q.addBindValue(linha.indexOf(coluna) >= 0 ? Database::cleaned(linha.value(coluna)) : QVariant());
    }
    Database::countStatement();
    if (!q.exec())
        throw DbError(q.lastError().databaseText());
    ++g_repProcedimentos;
}

/// The first row of a statement on the main database (bound parameters), or an empty record.
QSqlRecord repLinha(const QString &sql, const QVariantMap &parametros)
{
    QSqlQuery q = Database::exec(sql, parametros);
    // A record without fields means that no row was found, and callers test it with isEmpty. A row
    // whose values are all null still has its fields and is not empty.
    return q.next() ? q.record() : QSqlRecord();
}

bool repRegrasLiberadas()
{
    // The connection is tested first, so the switch is not read from the main database when no
    // branch is configured.
    return AliasExiste(kRepAlias) && ChaveAtiva(QStringLiteral("REPLICA_REGRAS"));
}
} // namespace

void ConfiguraFiliais(const ConnectionProfile &perfil)
{
    // Drops what an earlier call registered, so no name is added twice and a server since removed
    // from the file does not stay wired.
    DesligaFiliais();
    const IniFile ini(ConnectionProfile::fileName());
    if (!ini.exists())
        return;
    for (const QString &alias : {kRepAlias, kRepAlias2}) {
        const QString servidor = ini.readString(alias, QStringLiteral("Servidor")).trimmed();
        // A blank server leaves the alias unregistered, which is what AliasExiste later reports as
        // false.
        if (servidor.isEmpty())
            continue;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), alias);
        db.setDatabaseName(servidor);
        db.setUserName(QStringLiteral("SYSDBA"));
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
            // The handle lives in its own block because Qt wants no QSqlDatabase copy left when
            // removeDatabase runs. The false argument keeps a branch that was never used from
            // being opened just to be closed.
            QSqlDatabase db = QSqlDatabase::database(alias, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(alias);
    }
}

bool AliasExiste(const QString &alias)
{
    return QSqlDatabase::contains(alias);
}

bool ChaveAtiva(const QString &campo)
{
    // Without the data module the answer is false, which shuts the rule members. The condition 1=1
    // puts no restriction on the ESTPAR row.
    return fmManGDB && fmManGDB->BuscaSimples(QStringLiteral("ESTPAR"), campo, QStringLiteral(" 1=1 ")) ==
                           QLatin1String("1");
}

void ReplicSTR(const QString &codStr, const QString &tipStr)
{
    ++g_repMembros;
    if (!repRegrasLiberadas())
        return;
    const QSqlRecord r = repLinha(QStringLiteral("select * from ESTSTR where CODSTR = :c and TIPSTR = :t"),
                                  {{QStringLiteral("c"), codStr}, {QStringLiteral("t"), tipStr}});
    // A rule that is no longer in the main database sends nothing, so a deletion there is not
    // carried to the branch.
    if (!r.isEmpty())
        repExecuta(QStringLiteral("REPLIC_ESTSTR"), {"VICODSTR", "VITIPSTR", "VINOMSTR"}, r);
}

void ReplicaIPI(const QString &codIpi, const QString &tipIpi)
{
    ++g_repMembros;
    if (!repRegrasLiberadas())
        return;
    const QSqlRecord r = repLinha(QStringLiteral("select * from ESTIPI where CODIPI = :c and TIPIPI = :t"),
                                  {{QStringLiteral("c"), codIpi}, {QStringLiteral("t"), tipIpi}});
    if (r.isEmpty())
        return;
    // A new column reaches the branch only when its parameter is added here, at the place the
    // procedure expects, and also in the copy of this list inside ReplicaUFE.
    repExecuta(QStringLiteral("REPLIC_IPI"),
               {"VICODIPI", "VITIPIPI", "VINOMIPI", "VIREGIPI", "VITRBIPI", "VIPERIPI", "VIREDIPI", "VIRECIPI",
                "VIBASIPI", "VICLSIPI", "VIPERIMP", "VICODTXF", "VIID_ESTNCM"},
               r);
}

void ReplicaICM(const QString &codIcm, const QString &tipIcm)
{
    ++g_repMembros;
    if (!repRegrasLiberadas())
        return;
    const QSqlRecord r = repLinha(QStringLiteral("select * from ESTICM where CODICM = :c and TIPICM = :t"),
                                  {{QStringLiteral("c"), codIcm}, {QStringLiteral("t"), tipIcm}});
    if (r.isEmpty())
        return;
    // ReplicaUFE repeats this list as well; the two must stay equal in names and order.
    repExecuta(QStringLiteral("REPLIC_ICM"),
               {"VICODICM", "VITIPICM", "VINOMICM", "VITRBICM", "VIPERICM", "VIREDICM", "VIRECICM", "VIBASICM",
                "VIINCREV", "VIINCFIN", "VIITECON", "VICODST1", "VICODST2"},
               r);
}

void ReplicaGerUfe(const QString &sigUfe)
{
    ++g_repMembros;
    // Only the connection is required: unlike the rule members, this one does not look at
    // REPLICA_REGRAS.
    if (!AliasExiste(kRepAlias))
        return;
    const QSqlRecord r = repLinha(QStringLiteral("select * from GERUFE where SIGUFE = :s"), {{QStringLiteral("s"), sigUfe}});
    if (!r.isEmpty())
        repExecuta(QStringLiteral("REPLIC_GERUFE"),
                   {"VISIGUFE", "VINOMUFE", "VIDSCUFE", "VINROUFE", "VISUBTRB", "VIDSCCOM", "VIQTDICM", "VISEQICM",
                    "VIFLGTRG", "VIQTDPRO", "VISEQPRO"},
                   r);
}

void ReplicaUFE(const QString &sigUfe, const QString &codStr, const QString &tipStr)
{
    ++g_repMembros;
    if (!AliasExiste(kRepAlias))
        return;
    QSqlDatabase filial = QSqlDatabase::database(kRepAlias);
    // This stands outside the try block, so a branch that cannot be opened or cannot begin a
    // transaction raises DbError to the caller.
    if (!filial.transaction())
        throw DbError(filial.lastError().databaseText());
    try {
        const QSqlRecord uf =
            repLinha(QStringLiteral("select * from GERUFE where SIGUFE = :s"), {{QStringLiteral("s"), sigUfe}});
        // The switch is read after the transaction has begun, so this exit must roll back before
        // it returns; otherwise the transaction would stay open on the shared connection.
        if (!ChaveAtiva(QStringLiteral("REPLICA_REGRAS"))) {
            filial.rollback();
            return;
        }
        const QVariantMap chave{{QStringLiteral("c"), codStr}, {QStringLiteral("t"), tipStr}};
        const QSqlRecord primeira =
            repLinha(QStringLiteral("select * from ESTUFE where CODSTR = :c and TIPSTR = :t"), chave);
        // With no ESTUFE row for the rule, only the state's GERUFE row is sent. The last query
        // below adds SIGUFE to the same key, so it finds nothing either.
        if (primeira.isEmpty()) {
            if (!uf.isEmpty())
                repExecuta(QStringLiteral("REPLIC_GERUFE"),
                           {"VISIGUFE", "VINOMUFE", "VIDSCUFE", "VINROUFE", "VISUBTRB", "VIDSCCOM", "VIQTDICM",
                            "VISEQICM", "VIFLGTRG", "VIQTDPRO", "VISEQPRO"},
                           uf);
        } else {
            // A null, blank or absent column counts as not filled, so a code made only of spaces
            // starts no lookup.
            const auto tem = [&](const char *coluna) { return !primeira.value(QLatin1String(coluna)).toString().trimmed().isEmpty(); };
            if (tem("CODTXF")) {
                const QSqlRecord txf = repLinha(QStringLiteral("select * from ESTTXF where CODTXF = :x"),
                                                {{QStringLiteral("x"), primeira.value(QStringLiteral("CODTXF"))}});
                if (!txf.isEmpty())
                    repExecuta(QStringLiteral("REPLIC_TEXTOFISCAL"), {"VICODTXF", "VITIPTXF", "VIDSRTXF", "VIDSCTXF"}, txf);
            }
            if (tem("CODTME")) {
                const QSqlRecord tme = repLinha(QStringLiteral("select * from ESTTME where CODTME = :x"),
                                                {{QStringLiteral("x"), primeira.value(QStringLiteral("CODTME"))}});
                if (!tme.isEmpty())
                    repExecuta(QStringLiteral("REPLIC_ESTTME"), {"VICODTME", "VINOMTME"}, tme);
            }
            const QSqlRecord regra =
                repLinha(QStringLiteral("select * from ESTSTR where CODSTR = :c and TIPSTR = :t"), chave);
            if (!regra.isEmpty())
                repExecuta(QStringLiteral("REPLIC_ESTSTR"), {"VICODSTR", "VITIPSTR", "VINOMSTR"}, regra);
            if (tem("REGIPI") && tem("TIPIPI")) {
                const QSqlRecord ipi = repLinha(QStringLiteral("select * from ESTIPI where CODIPI = :c and REGIPI = :r"),
                                                {{QStringLiteral("c"), primeira.value(QStringLiteral("CODIPI"))},
                                                 {QStringLiteral("r"), primeira.value(QStringLiteral("REGIPI"))}});
                if (!ipi.isEmpty())
                    repExecuta(QStringLiteral("REPLIC_IPI"),
                               {"VICODIPI", "VITIPIPI", "VINOMIPI", "VIREGIPI", "VITRBIPI", "VIPERIPI", "VIREDIPI",
                                "VIRECIPI", "VIBASIPI", "VICLSIPI", "VIPERIMP", "VICODTXF", "VIID_ESTNCM"},
                               ipi);
            }
            if (tem("REGICM") && tem("TIPICM")) {
                // REGICM of the state row is matched against CODICM: REGICM 12 with TIPICM E looks
                // for the ESTICM row with CODICM 12 and TIPICM E.
                const QSqlRecord icm = repLinha(QStringLiteral("select * from ESTICM where CODICM = :c and TIPICM = :t"),
                                                {{QStringLiteral("c"), primeira.value(QStringLiteral("REGICM"))},
                                                 {QStringLiteral("t"), primeira.value(QStringLiteral("TIPICM"))}});
                if (!icm.isEmpty())
                    repExecuta(QStringLiteral("REPLIC_ICM"),
                               {"VICODICM", "VITIPICM", "VINOMICM", "VITRBICM", "VIPERICM", "VIREDICM", "VIRECICM",
                                "VIBASICM", "VIINCREV", "VIINCFIN", "VIITECON", "VICODST1", "VICODST2"},
                               icm);
            }
            if (!regra.isEmpty())
                repExecuta(QStringLiteral("REPLIC_ESTSTR"), {"VICODSTR", "VITIPSTR", "VINOMSTR"}, regra);
        }
        // The state row goes out last, after the rows it points to.
        const QSqlRecord estado = repLinha(
            QStringLiteral("select * from ESTUFE where CODSTR = :c and TIPSTR = :t and SIGUFE = :s"),
            {{QStringLiteral("c"), codStr}, {QStringLiteral("t"), tipStr}, {QStringLiteral("s"), sigUfe}});
        if (!estado.isEmpty())
            repExecuta(QStringLiteral("REPLIC_ESTUFE"),
                       {"VCODSTR", "VTIPSTR", "VSIGUFE", "VICMSUB", "VMRGSUB", "VBASESB", "VCODCFO", "VREGICM",
                        "VTIPICM", "VREGIPI", "VTIPIPI", "VCODTXF", "VCODTME", "VDTEENV", "VCODTCL"},
                       estado);
        filial.commit();
    } catch (...) {
        // Undoes every procedure call made since the transaction began. The error ends here, so
        // the caller cannot tell this outcome from a commit.
        filial.rollback();
    }
}

bool Ativa()
{
    // The main form can already be gone, so its pointer is tested before the switch is read.
    return fmManPri && fmManPri->ReplicacaoAtiva;
}

void AposGravarRegra(const QString &codStr, const QString &tipStr)
{
    if (Ativa())
        ReplicSTR(codStr, tipStr);
}

void AposGravarEstadoRegra(const QString &sigUfe, const QString &codStr, const QString &tipStr)
{
    // All three arguments are strings and the state comes first; a swapped order would still
    // compile and look up the wrong key.
    if (Ativa())
        ReplicaUFE(sigUfe, codStr, tipStr);
}

int membrosChamados()
{
    // The total is never set back to zero, so a test has to compare the values before and after
    // its own calls.
    return g_repMembros;
}

int procedimentosExecutados()
{
    return g_repProcedimentos;
}
}
