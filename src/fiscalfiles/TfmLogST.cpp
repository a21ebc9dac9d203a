/*
 * Shows the logged changes of one substitution rule in two read-only grids, the rule's own data
 * above and its rows per state below. The constructor does all the work: it prepares both queries,
 * binds them to the same rule code and type, builds a grid over each and opens them last. The
 * window keeps no other state, and both queries have the form as their parent. What is shown is
 * what the log tables held at the moment of opening.
 */
#include "fiscalfiles/TfmLogST.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controls/ThGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace regras {

namespace {
// SQL fragment put into both queries in place of %1, so the two grids word the operations alike.
// It names the column through the alias l, which each query must therefore give to its log table.
// There is no ELSE: a code other than the three gives NULL and an empty cell.
const char *const kOperacao = "CASE l.OPELOG WHEN 'UPD' THEN 'ALTEROU' WHEN 'INS' THEN 'INSERIU' WHEN 'DEL' THEN 'APAGOU' END";
}

TfmLogST::TfmLogST(QWidget *owner, const QString &tipStr, const QString &codStr) : TfmShowPadrao(owner)
{
    setObjectName(QStringLiteral("fmLogST"));
    setWindowTitle(QStringLiteral("Relação de Modificações ocorridas nas regras de Substituição Tributária"));
    resize(900, 520);
    QuLogStr = new Query(this, QStringLiteral("QuLogStr"));
    // The translated operation takes the name OPELOG here, so the grid column of that name shows
    // the word and not the stored code. The user's login comes from a subquery and not from a
    // join, so a log row whose user no longer exists still appears, with the login empty.
    QuLogStr->setSql(QStringLiteral("SELECT l.DTELOG, %1 OPELOG, l.SEQLOG, l.HRELOG, l.CODSTR, l.TIPSTR, l.NOMSTR,"
                                    " (SELECT u.LOGUSU FROM GerUsu u WHERE u.CODUSU = l.USULOG) LOGUSU"
                                    " FROM LOG_ESTSTR l WHERE l.CODSTR = :CODSTR AND l.TIPSTR = :TIPSTR ORDER BY l.SEQLOG")
                         .arg(QString::fromLatin1(kOperacao)));
    QuLogUfe = new Query(this, QStringLiteral("QuLogUfe"));
    // Since l.* already brings the raw OPELOG, the translated text needs a name of its own,
    // OPERACAO, and the grid uses that one. Sorting by state before sequence keeps the history of
    // each state together: all changes of one state in order, then those of the next.
    QuLogUfe->setSql(QStringLiteral("SELECT %1 OPERACAO, (SELECT u.LOGUSU FROM GerUsu u WHERE u.CODUSU = l.USULOG) USUARIO,"
                                    " (SELECT r.NOMREGTRIB FROM FinRegTrib r WHERE r.NUMREGTRIB = l.CODREGTRIB) REGIME, l.*"
                                    " FROM LOG_ESTUFE l WHERE l.CODSTR = :CODSTR AND l.TIPSTR = :TIPSTR"
                                    " ORDER BY l.SIGUFE, l.SEQLOG")
                         .arg(QString::fromLatin1(kOperacao)));
    // Both statements use the same two parameter names, so one loop binds them. The values have to
    // be set before the queries are opened at the end of the constructor.
    for (Query *q : {QuLogStr, QuLogUfe}) {
        q->setParam(QStringLiteral("CODSTR"), codStr.trimmed());
        q->setParam(QStringLiteral("TIPSTR"), tipStr.trimmed());
    }
    const QString pct = QStringLiteral("#,##0.00%");
    // These names are columns that l.* delivers, so they have to match LOG_ESTUFE exactly; the
    // select list does not mention them.
    for (const char *c : {"ICMSUB", "BASESB", "MRGMVA", "MRGMVA_SINIEF", "IVA_ORIGNAL"})
        QuLogUfe->field(QString::fromLatin1(c)).setDisplayFormat(pct);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Log das Informações Principais"), this));
    grPrincipal = new ThGrid(this);
    grPrincipal->setObjectName(QStringLiteral("grPrincipal"));
    grPrincipal->setDataSource(new DataSource(this, QuLogStr));
    grPrincipal->setColumns({{QStringLiteral("CODSTR"), QStringLiteral("Código")},
                             {QStringLiteral("NOMSTR"), QStringLiteral("Descrição da Regra")},
                             {QStringLiteral("TIPSTR"), QStringLiteral("Tipo da Regra")},
                             {QStringLiteral("DTELOG"), QStringLiteral("Data")},
                             {QStringLiteral("HRELOG"), QStringLiteral("Hora")},
                             {QStringLiteral("OPELOG"), QStringLiteral("Operação")},
                             {QStringLiteral("LOGUSU"), QStringLiteral("Usuário Logado")}});
    grPrincipal->setReadOnlyRows();
    l->addWidget(grPrincipal, 1);
    l->addWidget(new QLabel(QStringLiteral("Unidades da Federação com Protocolo"), this));
    grEstados = new ThGrid(this);
    grEstados->setObjectName(QStringLiteral("grEstados"));
    grEstados->setDataSource(new DataSource(this, QuLogUfe));
    grEstados->setColumns({{QStringLiteral("CODSTR"), QStringLiteral("Código")},
                           {QStringLiteral("TIPSTR"), QStringLiteral("Tipo")},
                           {QStringLiteral("DTELOG"), QStringLiteral("Data")},
                           {QStringLiteral("HRELOG"), QStringLiteral("Hora")},
                           {QStringLiteral("OPERACAO"), QStringLiteral("Operação")},
                           {QStringLiteral("USUARIO"), QStringLiteral("Usuário logado")},
                           {QStringLiteral("SIGUFE"), QStringLiteral("UF(D)")},
                           {QStringLiteral("ICMSUB"), QStringLiteral("Aliq. Interna")},
                           {QStringLiteral("BASESB"), QStringLiteral("Base (%)")},
                           {QStringLiteral("CODCFO"), QStringLiteral("CFOP")},
                           {QStringLiteral("CODTXF"), QStringLiteral("Texto Fiscal")},
                           {QStringLiteral("UFEMITENTE"), QStringLiteral("UF(E)")},
                           {QStringLiteral("REGIME"), QStringLiteral("Regime Tributario")},
                           {QStringLiteral("MRGMVA"), QStringLiteral("MVA(%)")},
                           {QStringLiteral("MRGMVA_SINIEF"), QStringLiteral("SINIEF20 (%)")},
                           {QStringLiteral("IVA_ORIGNAL"), QStringLiteral("IVA Original")}});
    grEstados->setReadOnlyRows();
    // The stretch of 2 against 1 above gives the state grid twice the share of the spare height.
    l->addWidget(grEstados, 2);
    FormCreate();
    // Opened only now, when the grids, their columns and the display formats are in place.
    QuLogStr->open();
    QuLogUfe->open();
}

} // namespace regras
