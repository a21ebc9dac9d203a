/*
 * Builds and runs the edit form for tax substitution rules: a header row in EstStr with one child
 * row per state in EstUfe, tied by CODSTR and TIPSTR. The base form drives the header through
 * hooks: validaRegistro asks the questions, antesDeGravar acts on the answers inside the header's
 * transaction, and aposGravar reloads the state rows and clears the answers. The state rows have
 * their own navigator and save path, checked by validaEstado. Header and state row are not edited
 * together, and ajustaPainel enforces this by opening and closing boxes at each state change or
 * scroll. The adjusted margin (MVA) is worked out from the state row's fields, shown for
 * comparison, and copied into the row only on request.
 */
#include "fiscalfiles/TfmManStr2.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/AvisoConfirmaLeitura.h"
#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "controls/ThDBNavigator.h"
#include "controls/ThGrid.h"
#include "fiscalfiles/TfmLogST.h"
#include "lookup/TfmAuxIni.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Replicacao.h"

namespace regras {

namespace {
// A value that gives no Decimal counts as zero, so callers can test sign() > 0 for "filled in"
// without a separate null test.
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }
const Decimal kUm = Decimal::fromUnits(1, 0);
const Decimal kCem = Decimal::fromUnits(100, 0);
// The font is set only when the weight really changes, since ajustaPainel calls this for many
// boxes at each scroll and state change.
void emNegrito(QWidget *w, bool sim)
{
    QFont f = w->font();
    if (f.bold() == sim)
        return;
    f.setBold(sim);
    w->setFont(f);
}
/// Enabled in normal weight, or disabled in bold.
void libera(QWidget *w, bool sim)
{
    w->setEnabled(sim);
    emNegrito(w, !sim);
}
/// A number as the MVA boxes show it: decimal comma, no trailing zeros.
QString textoMva(const Decimal &d)
{
    QString t = d.rounded(2).toString();
    // Zeros are trimmed only behind a decimal point; without this test a whole "100" would shrink
    // to "1". So 50.24 gives "50,24", 50.20 gives "50,2" and 50.00 gives "50".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}
} // namespace

// The original margin is scaled by the ratio of what is left after the interstate rate to what is
// left after the internal rate. With IVA 40, interstate 12 and internal 18: 1.40 * 0.88 / 0.82 =
// 1.502439, less 1 and times 100 gives 50.24.
Decimal MvaAjustada(const Decimal &ivaOriginal, const Decimal &icmsInterestadual, const Decimal &icmsInterno)
{
    // A missing rate makes the result zero instead of a margin worked out from part of the data;
    // callers treat zero as "not calculated".
    if (ivaOriginal.sign() <= 0 || icmsInterestadual.sign() <= 0 || icmsInterno.sign() <= 0)
        return Decimal::fromUnits(0, 2);
    const Decimal iva = kUm + ivaOriginal.divided(kCem, 10);
    const Decimal inter = kUm - icmsInterestadual.divided(kCem, 10);
    const Decimal interno = kUm - icmsInterno.divided(kCem, 10);
    // The intermediate steps keep 10 and 12 decimals so that rounding to 2 happens once, on the
    // final percentage.
    const Decimal razao = iva.multiplied(inter, 12).divided(interno, 12);
    return (razao - kUm).multiplied(kCem, 2);
}

// Returns the warning text, or an empty string when the CFOP fits or is blank. Only the first
// digit is looked at; the rest of the code is not checked. A type other than "Entrada" is judged
// by the outgoing digits.
QString AvisoCfopSubstituicao(const QString &tipStr, const QString &cfop, const QString &sigUfe, const QString &ufEmitente)
{
    const QString c = cfop.trimmed();
    if (c.isEmpty())
        return {};
    const bool entrada = tipStr.trimmed() == QLatin1String("Entrada");
    const QString uf = sigUfe.trimmed();
    // Distance of the destination: 0 the issuer's own state, 1 another state, 2 abroad ("EX").
    // "EX" is tested first, so it counts as abroad whatever the issuer state holds.
    const int classe = uf == QLatin1String("EX") ? 2 : (uf == ufEmitente.trimmed() ? 0 : 1);
    // The class is added to the base digit. An outgoing rule from PR to SP has class 1, so '5' + 1
    // expects '6': "6.102" passes and "5.102" brings the warning.
    const QChar esperado = QChar((entrada ? '1' : '5') + classe);
    if (c.at(0) == esperado)
        return {};
    const QString d = entrada ? QStringLiteral("1") : QStringLiteral("5");
    const QString o = entrada ? QStringLiteral("2") : QStringLiteral("6");
    const QString e = entrada ? QStringLiteral("3") : QStringLiteral("7");
    return QStringLiteral("Há inconsistências no código CFOP\rO primeiro Digito do CFOP deve estar entre:\r\r"
                          "%1 - Dentro do Estado\r%2 - Fora do Estado\r%3 - Exterior")
        .arg(d, o, e);
}

// Tells the shared rule form which table, key, sort orders and grid columns to use, and how to
// find products that use a rule. In the usage query a product whose own type column is null is
// taken to match the type asked for, through COALESCE, so it still counts as using the rule.
DeclaracaoRegra DeclaracaoStr()
{
    DeclaracaoRegra d;
    d.tabela = QStringLiteral("EstStr");
    d.chave = QStringLiteral("CODSTR;TIPSTR");
    d.colunaCodigo = QStringLiteral("CODSTR");
    d.colunaTipo = QStringLiteral("TIPSTR");
    d.colunaDescricao = QStringLiteral("NOMSTR");
    d.tipos = {QStringLiteral("Saida"), QStringLiteral("Entrada"), QStringLiteral("Todos")};
    d.statusNuloAtivo = false;
    d.testaDireitoInclusao = false;
    d.ordens = {{QStringLiteral("Código"), QStringLiteral("CODSTR, TIPSTR")},
                {QStringLiteral("Descrição"), QStringLiteral("NOMSTR, CODSTR, TIPSTR")},
                {QStringLiteral("Tipo"), QStringLiteral("TIPSTR, CODSTR")}};
    d.grade = {{QStringLiteral("CODSTR"), QStringLiteral("Código")},
               {QStringLiteral("NOMSTR"), QStringLiteral("Descrição")},
               {QStringLiteral("TIPSTR"), QStringLiteral("Tipo de Operação")}};
    // Products by either direction's column, whatever the rule's type.
    d.uso.consultas = {QStringLiteral("SELECT p.CODCLP || '.' || p.CODGRU || '.' || p.CODSUB || '.' || p.CODPRO FROM EstPro p"
                                      " WHERE (p.CODSTS = :COD AND COALESCE(p.TIPSTS, :TIP) = :TIP)"
                                      " OR (p.CODSTE = :COD AND COALESCE(p.TIPSTE, :TIP) = :TIP) ORDER BY 1")};
    d.uso.texto = QStringLiteral("Esta regra não pode ser inativada por estar em uso. Os produtos estão listados na "
                                 "'Área de transferência'.");
    d.uso.titulo = QStringLiteral("validação da regra de Substituição tributária");
    d.uso.textoExclusao = QStringLiteral("Regra de substituição está em uso e não poderá ser excluida. Verifique no cadastro "
                                         "do produto e tente novamente.");
    d.uso.tituloExclusao = QStringLiteral("Validação de exclusão");
    return d;
}

// The order of construction matters: the state query and its data source come before the boxes
// bound to them, the boxes before the handlers that write to them, and FormCreate runs once all of
// these are in place.
TfmManStr2::TfmManStr2(QWidget *parent) : TfmManRegra(DeclaracaoStr(), parent)
{
    setObjectName(QStringLiteral("fmManStr2"));
    setWindowTitle(QStringLiteral("Regras de substituição tributária - Novo"));
    EdCodStr = caixa("EdCodStr", QStringLiteral("CODSTR"), 10);
    adiciona(QStringLiteral("Código:"), EdCodStr);
    CbTipStr = lista("CbTipStr", QStringLiteral("TIPSTR"), {QStringLiteral("Saida"), QStringLiteral("Entrada")});
    adiciona(QStringLiteral("Operação:"), CbTipStr);
    EdNomStr = caixa("EdNomStr", QStringLiteral("NOMSTR"));
    adiciona(QStringLiteral("Descrição:"), EdNomStr, true);
    EdNcm = caixa("EdNcm", QStringLiteral("NCM"), 8);
    // Accepts up to eight digits and also an empty box, because the NCM is optional:
    // validaRegistro only points out its absence on a new rule.
    EdNcm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), EdNcm));
    adiciona(QStringLiteral("NCM:"), EdNcm);
    EdIvaEnt = caixa("EdIvaEnt", QStringLiteral("IVAENT"));
    adiciona(QStringLiteral("% IVA Original:"), EdIvaEnt);
    EdIcmsEnt = caixa("EdIcmsEnt", QStringLiteral("ICMSENT"));
    adiciona(QStringLiteral("% ICMS Dentro UF:"), EdIcmsEnt);
    btConsultarLog = new QPushButton(QStringLiteral("Consultar Log"), pnEdicao);
    btConsultarLog->setObjectName(QStringLiteral("btConsultarLog"));
    adiciona(QString(), btConsultarLog);
    defineCaixasChave({EdCodStr, CbTipStr});

    // --- the per-state rows of the rule
    QuEstUfe = new Query(this, QStringLiteral("QuEstUfe"));
    QuEstUfe->setSql(QStringLiteral("SELECT EstUfe.*, GerUfe.NOMUFE FROM EstUfe LEFT JOIN GerUfe ON EstUfe.SIGUFE = GerUfe.SIGUFE"
                                    " WHERE EstUfe.CODSTR = :CODSTR AND EstUfe.TIPSTR = :TIPSTR ORDER BY EstUfe.SIGUFE"));
    // Changes to state rows are held by the query and written to EstUfe by the key set below.
    // SELECT also brings NOMUFE from GerUfe, hence the explicit update table.
    QuEstUfe->setCachedUpdates(true);
    QuEstUfe->setUpdateTable(QStringLiteral("EstUfe"));
    // One rule can hold several rows for the same destination, as long as the issuer state or the
    // tax regime differs.
    QuEstUfe->setKeyFields(QStringLiteral("CODSTR;TIPSTR;SIGUFE;UFEMITENTE;CODREGTRIB"));
    // The master link fills :CODSTR and :TIPSTR from the current header row, so the state rows
    // follow the header; registroMudou relies on this and does nothing itself.
    QuEstUfe->setMaster(QuRegras, QStringLiteral("CODSTR;TIPSTR"));
    dsEstUfe = new DataSource(this, QuEstUfe, QStringLiteral("dsEstUfe"));
    auto *gb = new QGroupBox(QStringLiteral("Unidades da Federação"), tsIdentificacao);
    auto *lg = new QVBoxLayout(gb);
    auto *topo = new QHBoxLayout;
    topo->addStretch();
    navEstUfe = new ThDBNavSpeed(gb);
    navEstUfe->setObjectName(QStringLiteral("navEstUfe"));
    navEstUfe->setDataSource(dsEstUfe);
    navEstUfe->UsaAppend = true;
    navEstUfe->SetEnabledButtons({nbAtualizar, nbInclui, nbExclui, nbSalva, nbCancela, nbNavega});
    topo->addWidget(navEstUfe);
    lg->addLayout(topo);
    grEstUfe = new ThGrid(gb);
    grEstUfe->setObjectName(QStringLiteral("grEstUfe"));
    grEstUfe->setDataSource(dsEstUfe);
    grEstUfe->setColumns(colunasPeloTitulo(grEstUfe, {{QStringLiteral("SIGUFE"), QStringLiteral("U.F.")},
                          {QStringLiteral("NOMUFE"), QStringLiteral("Unidade da federação")},
                          {QStringLiteral("ICMSUB"), QStringLiteral("Aliquota interna")},
                          {QStringLiteral("MRGMVA"), QStringLiteral("% MVA")},
                          {QStringLiteral("BASESB"), QStringLiteral("%Base")},
                          {QStringLiteral("IVAENT"), QStringLiteral("IVA Entrada")},
                          {QStringLiteral("CODREGTRIB"), QStringLiteral("Regime Trib.")},
                          {QStringLiteral("CODST1"), QStringLiteral("Orig. Produto")},
                          {QStringLiteral("UFEMITENTE"), QStringLiteral("UFEMITENTE")}}));
    grEstUfe->setReadOnlyRows();
    lg->addWidget(grEstUfe);
    pnEstado = new QWidget(gb);
    pnEstado->setObjectName(QStringLiteral("pnEstado"));
    // The grid layout must be there before the first adicionaEstado call, which casts the panel's
    // layout to it.
    new QGridLayout(pnEstado);
    lg->addWidget(pnEstado);
    static_cast<QVBoxLayout *>(tsIdentificacao->layout())->insertWidget(2, gb, 1);

    EdUfEmitente = caixaEstado("EdUfEmitente", QStringLiteral("UFEMITENTE"));
    EdUfEmitente->setMaxLength(2);
    LbNomUfEmitente = new QLabel(pnEstado);
    LbNomUfEmitente->setObjectName(QStringLiteral("LbNomUfEmitente"));
    adicionaEstado(QStringLiteral("UF da Empresa: "), lado(EdUfEmitente, LbNomUfEmitente));
    EdSigUfe = caixaEstado("EdSigUfe", QStringLiteral("SIGUFE"));
    EdSigUfe->setMaxLength(2);
    LbNomSigUfe = new QLabel(pnEstado);
    LbNomSigUfe->setObjectName(QStringLiteral("LbNomSigUfe"));
    adicionaEstado(QStringLiteral("UF de Destino: "), lado(EdSigUfe, LbNomSigUfe));
    LcRegTrib = new LookupCombo(pnEstado);
    LcRegTrib->setObjectName(QStringLiteral("LcRegTrib"));
    {
        // The query is needed just while the combo is filled, so it lives in its own block.
        Query r;
        r.setSql(QStringLiteral("SELECT NUMREGTRIB, NOMREGTRIB FROM FinRegTrib ORDER BY NOMREGTRIB"));
        r.open();
        LcRegTrib->fillFrom(r, QStringLiteral("NUMREGTRIB"), QStringLiteral("NOMREGTRIB"));
    }
    // The combo shows the regime's name but stores its number, the same value that
    // habilitaMvaManual and EdCodSt2Exit compare with 3.
    bindField(LcRegTrib, dsEstUfe, QStringLiteral("CODREGTRIB"));
    adicionaEstado(QStringLiteral("Regime Tributário : "), LcRegTrib);
    EdIvaOriginal = caixaEstado("EdIvaOriginal", QStringLiteral("IVA_ORGINAL"));
    adicionaEstado(QStringLiteral("% IVA Original:\n(Índice de Valor Adicionado)"), EdIvaOriginal);
    EdIcmDentUf = caixaEstado("EdIcmDentUf", QStringLiteral("ICM_DENT_UF"));
    adicionaEstado(QStringLiteral("% ICMS Dentro UF:"), EdIcmDentUf);
    EdIcmInterest = caixaEstado("EdIcmInterest", QStringLiteral("ICM_INTEREST"));
    adicionaEstado(QStringLiteral("% ICMS Interestadual:"), EdIcmInterest);
    // A plain line edit, not bound to a field: CalculaMVAAjustada writes the result here and
    // nothing reaches the row until btAplicarClick copies it.
    EdMvaCalculado = new QLineEdit(pnEstado);
    EdMvaCalculado->setObjectName(QStringLiteral("EdMvaCalculado"));
    adicionaEstado(QStringLiteral("MVA calculado:"), EdMvaCalculado);
    EdIcmInterSinief = caixaEstado("EdIcmInterSinief", QStringLiteral("ICM_INTER_SINIEF"));
    adicionaEstado(QStringLiteral("% ICMS Interestadual (SINIEF20):"), EdIcmInterSinief);
    EdMvaSiniefCalculado = new QLineEdit(pnEstado);
    EdMvaSiniefCalculado->setObjectName(QStringLiteral("EdMvaSiniefCalculado"));
    adicionaEstado(QStringLiteral("MVA calculado (SINIEF20):"), EdMvaSiniefCalculado);
    ChMvaManual = new QCheckBox(QStringLiteral("Calcular MVA (ou IVA Ajustado) Manualmente"), pnEstado);
    ChMvaManual->setObjectName(QStringLiteral("ChMvaManual"));
    adicionaEstado(QString(), ChMvaManual);
    btCalcular = new QPushButton(QStringLiteral("Calcular"), pnEstado);
    btCalcular->setObjectName(QStringLiteral("btCalcular"));
    adicionaEstado(QString(), btCalcular);
    btAplicar = new QPushButton(QStringLiteral("Aplicar"), pnEstado);
    btAplicar->setObjectName(QStringLiteral("btAplicar"));
    adicionaEstado(QString(), btAplicar);
    EdIcmSub = caixaEstado("EdIcmSub", QStringLiteral("ICMSUB"));
    adicionaEstado(QStringLiteral("% Aliquota Interna do ICMS:"), EdIcmSub);
    EdRedSub = caixaEstado("EdRedSub", QStringLiteral("REDSUB"));
    adicionaEstado(QStringLiteral("% Redução do Valor do Imposto:"), EdRedSub);
    EdBaseSb = caixaEstado("EdBaseSb", QStringLiteral("BASESB"));
    adicionaEstado(QStringLiteral("% Base de Cálculo:"), EdBaseSb);
    EdMrgMva = caixaEstado("EdMrgMva", QStringLiteral("MRGMVA"));
    adicionaEstado(QStringLiteral("% Margem de Valor Agregado - MVA :"), EdMrgMva);
    EdMrgMvaSinief = caixaEstado("EdMrgMvaSinief", QStringLiteral("MRGMVA_SINIEF"));
    adicionaEstado(QStringLiteral("% MVA (SINIEF20) :"), EdMrgMvaSinief);
    EdMrgMvaSn = caixaEstado("EdMrgMvaSn", QStringLiteral("MRGMVA_SN"));
    adicionaEstado(QStringLiteral("% MVA para Destinatário SN :"), EdMrgMvaSn);
    EdMrgMvaSnSinief = caixaEstado("EdMrgMvaSnSinief", QStringLiteral("MRGMVA_SN_SINIEF"));
    adicionaEstado(QStringLiteral("% MVA para Destinatário SN  (SINIEF20) :"), EdMrgMvaSnSinief);
    EdCodCfo = caixaEstado("EdCodCfo", QStringLiteral("CODCFO"));
    EdCodCfo->setMaxLength(5);
    // Digits and dots within five characters leave room for the dotted form, such as "5.102".
    EdCodCfo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdCodCfo));
    adicionaEstado(QStringLiteral("Código Fiscal de Operações - CFOP:"), EdCodCfo);
    EdCodSt2 = caixaEstado("EdCodSt2", QStringLiteral("CODST2"));
    adicionaEstado(QStringLiteral("Situação Tributária do ICMS:"), EdCodSt2);
    EdCodTxf = caixaEstado("EdCodTxf", QStringLiteral("CODTXF"));
    adicionaEstado(QStringLiteral("Texto Fiscal para a Operação:"), EdCodTxf);
    // The calculated margins can be read and copied but not typed over; btAplicarClick takes their
    // text as the result of the calculation.
    for (QLineEdit *e : {EdMvaCalculado, EdMvaSiniefCalculado})
        e->setReadOnly(true);

    QuEstUfe->onNewRecord = [this](Query &q) { novoEstado(q); };
    // A state row cannot be started while the header has unsaved changes: novoEstado copies the
    // rule's code, type and rates from the header, and these must be settled first.
    QuEstUfe->beforeInsert = [this](Query &) {
        if (dsRegras->isEditing())
            ErroNoCampo(QStringLiteral("Existem Informações ainda não confirmadas, favor salvar o registro antes de prosseguir"),
                        EdCodStr);
    };
    // The same rule for changing an existing state row, with the focus sent to the description,
    // since the code box is a key box.
    QuEstUfe->beforeEdit = [this](Query &) {
        if (dsRegras->isEditing())
            ErroNoCampo(QStringLiteral("Existem Informações ainda não confirmadas, favor salvar o registro antes de prosseguir"),
                        EdNomStr);
    };
    // The calculated margins and the right to calculate by hand both depend on the current row, so
    // they are worked out again when the cursor moves.
    QuEstUfe->afterScroll = [this](Query &) {
        CalculaMVAAjustada();
        habilitaMvaManual();
    };
    QuEstUfe->afterOpen = [this](Query &) {
        // Reopening starts with manual calculation off, so the choice made for one set of rows is
        // not carried to the next.
        ChMvaManual->setChecked(false);
        CalculaMVAAjustada();
        habilitaMvaManual();
    };
    // Posting may have changed the rates or the stored margin, so the comparison between
    // calculated and stored MVA is redone.
    QuEstUfe->afterPost = [this](Query &) { CalculaMVAAjustada(); };
    // Which boxes are open depends on the state and position of both queries and on the regime
    // chosen, so each of these signals leads to the same method, which works out the whole picture
    // again.
    connectGuarded(QuRegras, &Query::stateChanged, this, [this] { ajustaPainel(); });
    connectGuarded(QuRegras, &Query::scrolled, this, [this] { ajustaPainel(); });
    connectGuarded(QuEstUfe, &Query::stateChanged, this, [this] { ajustaPainel(); });
    connectGuarded(QuEstUfe, &Query::scrolled, this, [this] { ajustaPainel(); });
    connectGuarded(LcRegTrib, &LookupCombo::valueChanged, this, [this] { ajustaPainel(); });
    // textChanged also fires when the text is set by the program, so the state's name follows the
    // row during scrolling as well as typing.
    connectGuarded(EdUfEmitente, &QLineEdit::textChanged, this,
                   [this](const QString &uf) { LbNomUfEmitente->setText(NomeDoEstado(uf)); });
    connectGuarded(EdSigUfe, &QLineEdit::textChanged, this, [this](const QString &uf) { LbNomSigUfe->setText(NomeDoEstado(uf)); });
    // Leaving the state panel while its row is being typed saves the row.
    m_saidaDoPainel = connectFocusChange(this, [this](QWidget *antes, QWidget *agora) {
        // A null widget means the focus came from or went to nowhere, for example when the window
        // lost activation. Moves within the panel and moves to another window, such as a search
        // dialog, do not count as leaving either.
        if (!antes || !agora || !pnEstado->isAncestorOf(antes) || pnEstado->isAncestorOf(agora) || agora->window() != window())
            return;
        // ajustaPainel sets the flag to "N" while it works: disabling the box that has the focus
        // makes Qt move the focus on, and that must not save the row.
        if (PainelUFLiberado == QLatin1String("S") && dsEstUfe->isEditing())
            saiDoPainel(agora);
    });
    EdCodTxf->installEventFilter(this);
    // Runs before the navigator saves; validaEstado throws to stop the save when something is
    // missing.
    navEstUfe->BeforeSalva = [this](QObject *) { validaEstado(); };
    // Passes on the key of the saved state row, once the navigator reports the save.
    navEstUfe->OnSalva = [this](QObject *) {
        Replicacao::AposGravarEstadoRegra(QuEstUfe->value(QStringLiteral("SIGUFE")).toString(),
                                          QuEstUfe->value(QStringLiteral("CODSTR")).toString(),
                                          QuEstUfe->value(QStringLiteral("TIPSTR")).toString());
    };

    connectGuarded(btConsultarLog, &QPushButton::clicked, this, [this] {
        // The log is asked for by type and code of the current rule, so without a current rule
        // there is nothing to show.
        if (!QuRegras->isActive() || QuRegras->isEmpty())
            return;
        TfmLogST log(this, QuRegras->value(QStringLiteral("TIPSTR")).toString(), QuRegras->value(QStringLiteral("CODSTR")).toString());
        ModalRunner::exec(&log);
    });
    connectGuarded(btCalcular, &QPushButton::clicked, this, &TfmManStr2::btCalcularClick);
    connectGuarded(btAplicar, &QPushButton::clicked, this, &TfmManStr2::btAplicarClick);
    // The switch opens or closes the rates, the results and the two buttons as a group.
    // habilitaMvaManual also relies on this when it unchecks the box.
    connectGuarded(ChMvaManual, &QCheckBox::toggled, this, [this](bool ligado) {
        for (QWidget *w : std::initializer_list<QWidget *>{EdIvaOriginal, EdIcmInterest, EdIcmDentUf, EdIcmInterSinief,
                                                            EdMvaCalculado, EdMvaSiniefCalculado, btCalcular, btAplicar})
            w->setEnabled(ligado);
    });
    connectGuarded(LcRegTrib, &LookupCombo::valueChanged, this, [this] { habilitaMvaManual(); });
    connectGuarded(EdSigUfe, &QLineEdit::editingFinished, this, &TfmManStr2::EdSigUfeExit);
    connectGuarded(EdCodCfo, &QLineEdit::editingFinished, this, &TfmManStr2::EdCodCfoExit);
    connectGuarded(EdCodSt2, &QLineEdit::editingFinished, this, &TfmManStr2::EdCodSt2Exit);
    // textEdited fires for typing only, so scrolling through rows does not write to them. A
    // reduction above zero fixes the calculation base at 100 and closes its box; clearing the
    // reduction opens the box again but leaves the 100 in place.
    connectGuarded(EdRedSub, &QLineEdit::textEdited, this, [this] {
        // Read with the Brazilian decimal comma: "12,5" gives 12.5. Text that is no number gives 0
        // and so counts as no reduction.
        const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(EdRedSub->text().trimmed());
        EdBaseSb->setEnabled(!(v > 0));
        if (v > 0 && dsEstUfe->isEditing())
            QuEstUfe->setValue(QStringLiteral("BASESB"), 100);
    });
    FormCreate();
    ajustaPainel();
    // ChMvaManual starts unchecked, and setChecked(false) on an unchecked box emits no toggled
    // signal, so the group has to be closed here once by hand.
    for (QWidget *w : std::initializer_list<QWidget *>{EdIvaOriginal, EdIcmInterest, EdIcmDentUf, EdIcmInterSinief,
                                                        EdMvaCalculado, EdMvaSiniefCalculado, btCalcular, btAplicar})
        w->setEnabled(false);
}

// Makes a box of the state panel bound to a field of the current EstUfe row. pnEstado and dsEstUfe
// must exist by then. The box is not placed yet; adicionaEstado does that.
ThDBEdit *TfmManStr2::caixaEstado(const char *nome, const QString &campo)
{
    auto *e = new ThDBEdit(pnEstado);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataSource(dsEstUfe);
    e->setDataField(campo);
    return e;
}

// Lays out label and box as a pair, three pairs to a line. With m_colunaEstado at 2 the label goes
// to grid column 4 and the box to column 5; the counter then returns to 0 and the next pair starts
// a new line.
QWidget *TfmManStr2::adicionaEstado(const QString &rotulo, QWidget *caixa)
{
    auto *l = static_cast<QGridLayout *>(pnEstado->layout());
    auto *r = new QLabel(rotulo, pnEstado);
    r->setBuddy(caixa);
    l->addWidget(r, m_linhaEstado, m_colunaEstado * 2);
    l->addWidget(caixa, m_linhaEstado, m_colunaEstado * 2 + 1);
    if (++m_colunaEstado == 3) {
        m_colunaEstado = 0;
        ++m_linhaEstado;
    }
    return caixa;
}

// The boxes go with the window: the focus they give up then is no leaving of the panel.
TfmManStr2::~TfmManStr2() { QObject::disconnect(m_saidaDoPainel); }

// F1 without Ctrl, Alt or Shift in the fiscal text box opens the text search. Other keys and other
// objects go on to the base form.
bool TfmManStr2::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdCodTxf && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            // Qt does not support exceptions passing through its event handling, so a failure in
            // the search is reported here.
            try {
                PesquisaTextoFiscal();
            } catch (...) {
                Application::handleCurrentException();
            }
            // The key counts as handled even when the search was cancelled or failed, so F1 is not
            // passed on as well.
            return true;
        }
    }
    return TfmManRegra::eventFilter(o, e);
}

// Lets the user choose a fiscal text and puts its code in the state row. A cancelled search leaves
// the row as it was.
void TfmManStr2::PesquisaTextoFiscal()
{
    TfmAuxIni f(this);
    f.TipoPesquisa = QStringLiteral("TEXTOFISCAL");
    f.Executa();
    const QString codigo = f.CodTxf.trimmed();
    if (codigo.isEmpty())
        return;
    // The field can be set only on a row in edit. An existing row with an issuer state is opened
    // for editing; otherwise a new row is started, and novoEstado fills its defaults.
    if (!dsEstUfe->isEditing()) {
        if (QuEstUfe->isActive() && !QuEstUfe->isEmpty() && !QuEstUfe->value(QStringLiteral("UFEMITENTE")).toString().trimmed().isEmpty())
            QuEstUfe->edit();
        else
            QuEstUfe->append();
    }
    QuEstUfe->setValue(QStringLiteral("CODTXF"), codigo);
    EdCodTxf->setFocus();
}

// Works out again which boxes, grids and navigators are open, from the states of both queries. It
// keeps no memory of the earlier layout, so it may be called at any time and any number of times.
void TfmManStr2::ajustaPainel()
{
    const QString liberado = PainelUFLiberado;
    PainelUFLiberado = QStringLiteral("N");
    // The earlier value is put back, not a fixed "S": when a signal causes a nested call, the
    // inner one restores "N" and the outer one stays protected until it ends.
    auto volta = qScopeGuard([&] { PainelUFLiberado = liberado; });
    const Query::State cabecalho = QuRegras->state();
    const Query::State estado = QuEstUfe->state();
    const bool cabecalhoEditando = cabecalho == Query::Insert || cabecalho == Query::Edit;
    const bool estadoEditando = estado == Query::Insert || estado == Query::Edit;
    const bool temEstado = QuEstUfe->isActive() && !QuEstUfe->isEmpty();
    const QList<QWidget *> caixasEstado = {EdUfEmitente, EdSigUfe,       LcRegTrib,        EdIcmSub, EdRedSub,
                                           EdBaseSb,     EdMrgMva,       EdMrgMvaSinief,   EdMrgMvaSn,
                                           EdMrgMvaSnSinief, EdCodCfo,   EdCodSt2,         EdCodTxf};
    if (cabecalhoEditando) {
        // The header first: its states wait until it is saved or cancelled.
        navEstUfe->setEnabled(false);
        grEstUfe->setEnabled(false);
        // On a new rule there is no saved header for state rows to belong to, so the whole panel
        // closes. On an existing rule being edited, five of its boxes are closed.
        const QList<QWidget *> fechadas = cabecalho == Query::Insert
                                              ? caixasEstado
                                              : QList<QWidget *>{EdIcmSub, EdMrgMva, EdMrgMvaSinief, EdBaseSb, EdCodTxf};
        for (QWidget *w : fechadas)
            libera(w, false);
        libera(EdNomStr, true);
        EdNcm->setEnabled(true);
        return;
    }
    // A state row being typed: the header waits.
    navRegras->setEnabled(!estadoEditando);
    grRegras->setEnabled(!estadoEditando);
    const bool temCodigo = QuRegras->isActive() && !QuRegras->isEmpty()
                           && !QuRegras->value(QStringLiteral("CODSTR")).toString().trimmed().isEmpty();
    // The description can be typed only when there is a rule with a code and no state row is being
    // edited.
    libera(EdNomStr, temCodigo && !estadoEditando);
    EdNcm->setEnabled(true);
    navEstUfe->setEnabled(true);
    grEstUfe->setEnabled(true);
    // Everything is opened first and then narrowed below; a box closed for the previous row would
    // otherwise stay closed on this one.
    for (QWidget *w : caixasEstado)
        libera(w, true);
    // The destination and the regime name the row: fixed on a stored one.
    const bool temDestino = temEstado && estado != Query::Insert
                            && !QuEstUfe->value(QStringLiteral("SIGUFE")).toString().trimmed().isEmpty();
    libera(EdSigUfe, !temDestino);
    libera(LcRegTrib, !temDestino);
    // The issuer state: typed on a new row only where the database keeps several, and on a row
    // that has none.
    bool emitente = false;
    // m_multiplasUf is read from the database by novoEstado for each new row. While just browsing,
    // the issuer state stays closed.
    if (estado == Query::Insert)
        emitente = m_multiplasUf;
    else if (estado == Query::Edit)
        emitente = QuEstUfe->value(QStringLiteral("UFEMITENTE")).toString().trimmed().isEmpty();
    libera(EdUfEmitente, emitente);
    // A null or zero regime closes the two margins for "Destinatário SN".
    const bool regime = temEstado && QuEstUfe->value(QStringLiteral("CODREGTRIB")).toInt() != 0;
    EdMrgMvaSn->setEnabled(regime);
    EdMrgMvaSnSinief->setEnabled(regime);
    // The same rule that the EdRedSub handler applies during typing, here for a row just reached:
    // a reduction above zero leaves the base closed.
    EdBaseSb->setEnabled(!(temEstado && dec(QuEstUfe->value(QStringLiteral("REDSUB"))).sign() > 0));
}

// Saves the state row when the focus leaves the panel, then brings the focus back for the next
// one. After editing it goes to the following row's rate; after an insert it starts another new
// row. The widget the user was heading for plays no part in this.
void TfmManStr2::saiDoPainel(QWidget *destino)
{
    Q_UNUSED(destino);
    Query &q = *QuEstUfe;
    // Checked before the full validation so that the focus lands directly on the missing
    // destination.
    if (q.value(QStringLiteral("SIGUFE")).toString().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdSigUfe);
    // Blank text in these two codes is stored as null. A field that is already null is left alone,
    // which avoids marking it as changed.
    for (const char *c : {"CODTME", "CODTXF"})
        if (q.value(QString::fromLatin1(c)).toString().trimmed().isEmpty() && !q.value(QString::fromLatin1(c)).isNull())
            q.setValue(QString::fromLatin1(c), QVariant());
    if (q.value(QStringLiteral("CODSTR")).toString().trimmed().isEmpty())
        return;
    // Remembered before saving, because the save itself ends the insert state.
    const bool inserindo = q.state() == Query::Insert;
    // The save goes through the navigator's own button handler instead of a direct post, so that
    // the navigator's hooks, validaEstado among them, belong to this path too.
    navEstUfe->SBSalvaClick(navEstUfe->sbSalva);
    // A row still in edit means that the save did not complete: the cursor stays on it and the
    // focus returns to the rate. On the last row the cursor also stays.
    if (!inserindo || dsEstUfe->isEditing()) {
        // On to the next state's rates.
        if (!dsEstUfe->isEditing() && q.recNo() < q.recordCount() - 1)
            q.next();
        focaNoPainel(EdIcmSub);
        return;
    }
    // Typing states one after the other: a new one at once.
    q.append();
    focaNoPainel(EdSigUfe);
}

/// The focus back on a box of the panel, now and once the key that left it is done with (the
/// window may still move the focus on for that key).
void TfmManStr2::focaNoPainel(QWidget *caixa)
{
    caixa->setFocus(Qt::OtherFocusReason);
    // The box is also the timer's context object, so Qt drops the call if the box is destroyed
    // before it runs. The enabled test is made at that later moment, because ajustaPainel may have
    // closed the box meanwhile.
    QTimer::singleShot(0, caixa, [caixa] {
        if (caixa->isEnabled())
            caixa->setFocus(Qt::OtherFocusReason);
    });
}

// Starting values of a new rule. With both rates at zero, states added to it show no calculated
// MVA until the rates are filled in.
void TfmManStr2::novoRegistro(Query &q)
{
    q.setValue(QStringLiteral("TIPSTR"), QStringLiteral("Saida"));
    q.setValue(QStringLiteral("IVAENT"), 0);
    q.setValue(QStringLiteral("ICMSENT"), 0);
}

// Starting values of a new state row. The key comes from the header, and the header's IVAENT and
// ICMSENT become the row's own IVA_ORGINAL and ICM_DENT_UF, which can then differ from state to
// state.
void TfmManStr2::novoEstado(Query &q)
{
    q.setValue(QStringLiteral("ICMSUB"), 0);
    q.setValue(QStringLiteral("MRGSUB"), 0);
    q.setValue(QStringLiteral("BASESB"), 100);
    q.setValue(QStringLiteral("CODSTR"), QuRegras->value(QStringLiteral("CODSTR")));
    q.setValue(QStringLiteral("TIPSTR"), QuRegras->value(QStringLiteral("TIPSTR")));
    q.setValue(QStringLiteral("IVA_ORGINAL"), QuRegras->value(QStringLiteral("IVAENT")));
    q.setValue(QStringLiteral("ICM_DENT_UF"), QuRegras->value(QStringLiteral("ICMSENT")));
    const QString uf = contexto().ufEmp.trimmed();
    // Without a company state the field stays empty, and validaEstado then asks for it before the
    // row can be saved.
    if (!uf.isEmpty())
        q.setValue(QStringLiteral("UFEMITENTE"), uf);
    // Another issuer state than the company's only where the database keeps several.
    m_multiplasUf = Database::scalar(QStringLiteral("SELECT FIRST 1 COALESCE(MULTIPLAS_UF, 0) FROM EstPar ORDER BY ID_ESTPAR")).toInt() > 0;
    // For outgoing rules the regime is suggested from the type of the company in use; when
    // RegimeDoTipoEmpresa gives 0 the field is left for the user. Incoming rules get no
    // suggestion.
    if (QuRegras->value(QStringLiteral("TIPSTR")).toString().trimmed() == QLatin1String("Saida")) {
        const QString tipEmp = Database::scalar(QStringLiteral("SELECT TIPEMP FROM GerEmp WHERE CODEMP = :EMP"),
                                                {{QStringLiteral("EMP"), contexto().codEmp}})
                                   .toString();
        if (const int regime = RegimeDoTipoEmpresa(tipEmp))
            q.setValue(QStringLiteral("CODREGTRIB"), regime);
    }
    // The box may still be closed from the stored row shown before, and a disabled widget does not
    // take the focus, so it is opened first.
    libera(EdSigUfe, true);
    EdSigUfe->setFocus();
}

// Runs before a state row is saved. The missing fields are gathered into a single message so that
// the user sees them together, and SilentAbort then stops the save without a second message.
void TfmManStr2::validaEstado()
{
    Query &q = *QuEstUfe;
    QString faltam;
    if (q.value(QStringLiteral("CODCFO")).toString().trimmed().isEmpty())
        faltam += QStringLiteral(" -CFOP não informado.\r");
    const QString cst = q.value(QStringLiteral("CODST2")).toString().trimmed();
    if (cst.isEmpty())
        faltam += QStringLiteral(" -Situação tributária do ICMS não informado.\r");
    // Only situations 10 and 70 demand an internal rate above zero; with any other code the rate
    // may stay at zero.
    if ((cst == QLatin1String("10") || cst == QLatin1String("70")) && !(dec(q.value(QStringLiteral("ICMSUB"))).sign() > 0))
        faltam += QStringLiteral(" -Aliquota interna de ICMS não informado.\r");
    if (q.value(QStringLiteral("SIGUFE")).toString().trimmed().isEmpty())
        faltam += QStringLiteral(" -UF de destino não informada.\r");
    if (q.value(QStringLiteral("CODREGTRIB")).isNull())
        faltam += QStringLiteral(" -Regime tributário não informado.\r");
    if (!faltam.isEmpty()) {
        MostraMensagem(QStringLiteral("Os Campos citados abaixo são de preenchimento obrigatório!\r\r\r") + faltam,
                       QStringLiteral("I"));
        throw SilentAbort();
    }
    for (const char *c : {"CODTME", "CODTXF"})
        if (q.value(QString::fromLatin1(c)).toString().trimmed().isEmpty() && !q.value(QString::fromLatin1(c)).isNull())
            q.setValue(QString::fromLatin1(c), QVariant());
    if (q.value(QStringLiteral("UFEMITENTE")).toString().trimmed().isEmpty()) {
        // ajustaPainel normally keeps this box closed, so it is opened here; otherwise the user
        // would be asked for a value that could not be typed.
        EdUfEmitente->setEnabled(true);
        ErroNoCampo(QStringLiteral("Favor Informar a UF do Emitente!"), EdUfEmitente);
    }
    if (!q.value(QStringLiteral("GRUPO_ORIGEM")).isNull())
        q.setValue(QStringLiteral("GRUPO_ORIGEM"), QVariant());
}

// Checks the header before it is saved. Refusals throw SilentAbort; the questions about the state
// rows only set flags, which antesDeGravar carries out and aposGravar clears.
void TfmManStr2::validaRegistro(Query &q)
{
    // A row already posted to the cache but not yet in the database also counts as new, although
    // its query is no longer in the insert state.
    const bool novo = q.state() == Query::Insert || q.updateStatus() == UpdateStatus::Inserted;
    // Cleared at the start, so answers given in an earlier attempt that did not go through are not
    // applied to this one.
    m_aplicaIva = m_aplicaIcms = m_recalcula = false;
    // Each refusal under the rule's own caption: the missing values as warnings, a code taken as
    // a notice.
    const auto aviso = [this](const QString &texto, QWidget *foco,
                              QMessageBox::Icon icone = QMessageBox::Warning) {
        MostraAviso(icone, QStringLiteral("Validação dos dados"), texto, this);
        // A closed box, such as a key box on a stored rule, is not given the focus; the message
        // alone has to do then.
        if (foco->isEnabled())
            foco->setFocus();
        throw SilentAbort();
    };
    if (q.value(QStringLiteral("CODSTR")).toString().trimmed().isEmpty())
        aviso(QStringLiteral("Código da regra de substituição é obrigatório. Verifique e tente novamente."), EdCodStr);
    if (q.value(QStringLiteral("NOMSTR")).toString().trimmed().isEmpty())
        aviso(QStringLiteral("Nome da regra de substituição é obrigatório. Verifique e tente novamente."), EdNomStr);
    if (q.value(QStringLiteral("TIPSTR")).toString().trimmed().isEmpty())
        aviso(QStringLiteral("Tipo de operação da regra de substituição é obrigatório. Verifique e tente novamente."), CbTipStr);
    // A missing NCM is only pointed out: nothing is thrown, and the checks go on after the notice
    // is confirmed.
    if (novo && q.value(QStringLiteral("NCM")).toString().trimmed().isEmpty()) {
        AvisoConfirmaLeitura(QStringLiteral("Não foi informado NCM para esta regra de substituição tributária."),
                             QStringLiteral("Validação dos dados"));
        if (EdNcm->isEnabled())
            EdNcm->setFocus();
    }
    // Code and type together form the key, so the same code may exist once as "Saida" and once as
    // "Entrada".
    if (novo && Database::scalar(QStringLiteral("SELECT COUNT(1) FROM EstStr WHERE CODSTR = :COD AND TIPSTR = :TIP"),
                                 {{QStringLiteral("COD"), q.value(QStringLiteral("CODSTR")).toString().trimmed()},
                                  {QStringLiteral("TIP"), q.value(QStringLiteral("TIPSTR")).toString().trimmed()}})
                        .toInt()
                    > 0)
        aviso(QStringLiteral("Código já cadastrado. Tente novo código."), EdCodStr, QMessageBox::Information);
    // The questions below compare with the stored values and concern existing state rows; a new
    // rule has neither.
    if (novo)
        return;
    // Compared as decimals with null as zero, so going from null to 0, or from "18" to "18.00", is
    // no change and raises no question.
    const bool ivaMudou = dec(q.value(QStringLiteral("IVAENT"))) != dec(q.oldValue(QStringLiteral("IVAENT")));
    const bool icmsMudou = dec(q.value(QStringLiteral("ICMSENT"))) != dec(q.oldValue(QStringLiteral("ICMSENT")));
    if (ivaMudou)
        m_aplicaIva = MostraMensagem(QStringLiteral("Houve alteração do percentual de IVA. Deseja Aplicar em todas as UF(s)?"),
                                     QStringLiteral("O")) == 1;
    if (icmsMudou)
        m_aplicaIcms = MostraMensagem(QStringLiteral("Houve alteração do percentual de ICMS de entrada. Deseja aplicar em todas as "
                                                     "UF(s)?"),
                                      QStringLiteral("O")) == 1;
    // Asked when either rate changed, whatever was answered above, but only if the rule has state
    // rows to recalculate.
    if ((ivaMudou || icmsMudou) && QuEstUfe->isActive() && !QuEstUfe->isEmpty())
        m_recalcula = MostraMensagem(QStringLiteral("Houve alteração do percentual de IVA ou ICMS Entrada. Deseja recalcular todas "
                                                    "as UFs?"),
                                     QStringLiteral("O")) == 1;
}

// Carries out the answers collected by validaRegistro, on all state rows of the rule at once. The
// updates go straight to the table, past the rows held by QuEstUfe.
void TfmManStr2::antesDeGravar(Query &q)
{
    // In the header's transaction: the state rows take the new values, or none of it is written.
    const QVariantMap chave{{QStringLiteral("COD"), q.value(QStringLiteral("CODSTR")).toString().trimmed()},
                            {QStringLiteral("TIP"), q.value(QStringLiteral("TIPSTR")).toString().trimmed()}};
    const QString onde = QStringLiteral(" WHERE ufe.CODSTR = :COD AND ufe.TIPSTR = :TIP");
    if (m_aplicaIva) {
        QVariantMap p = chave;
        p.insert(QStringLiteral("VAL"), dec(q.value(QStringLiteral("IVAENT"))).rounded(2).toDouble());
        Database::exec(QStringLiteral("UPDATE EstUfe ufe SET ufe.IVA_ORGINAL = :VAL") + onde, p);
    }
    if (m_aplicaIcms) {
        QVariantMap p = chave;
        p.insert(QStringLiteral("VAL"), dec(q.value(QStringLiteral("ICMSENT"))).rounded(2).toDouble());
        Database::exec(QStringLiteral("UPDATE EstUfe ufe SET ufe.ICMSENT = :VAL") + onde, p);
    }
    // Must come after the ICMS update: the formula reads each row's ICMSENT and so uses the value
    // just written. Nulls enter it as zero.
    if (m_recalcula)
        Database::exec(QStringLiteral("UPDATE EstUfe ufe SET ufe.MRGSUB = (((1 + (COALESCE(ufe.IVAENT, 0) / 100))"
                                      " * (1 - (COALESCE(ufe.ICMSUB, 0) / 100)) / (1 - (COALESCE(ufe.ICMSENT, 0) / 100))) - 1) * 100")
                           + onde,
                       chave);
}

void TfmManStr2::aposGravar(Query &q)
{
    // The updates were made directly in the table, so the state rows in memory are out of date and
    // have to be read again. Without such updates the cursor stays where it was.
    if (m_aplicaIva || m_aplicaIcms || m_recalcula) {
        QuEstUfe->close();
        QuEstUfe->open();
    }
    m_aplicaIva = m_aplicaIcms = m_recalcula = false;
    Replicacao::AposGravarRegra(q.value(QStringLiteral("CODSTR")).toString(), q.value(QStringLiteral("TIPSTR")).toString());
}

void TfmManStr2::registroMudou()
{
    // The state rows follow the header (the query's master link).
}

// Shows the adjusted MVA of the current row and marks whether the stored margin agrees with it. It
// reads the row's fields, not the boxes, so text typed but not yet passed to the row has no
// effect; btCalcularClick passes it on first. It changes no data.
void TfmManStr2::CalculaMVAAjustada()
{
    const bool temLinha = QuEstUfe->isActive() && !QuEstUfe->isEmpty();
    const Decimal iva = temLinha ? dec(QuEstUfe->value(QStringLiteral("IVA_ORGINAL"))) : Decimal();
    const Decimal inter = temLinha ? dec(QuEstUfe->value(QStringLiteral("ICM_INTEREST"))) : Decimal();
    const Decimal interno = temLinha ? dec(QuEstUfe->value(QStringLiteral("ICM_DENT_UF"))) : Decimal();
    const Decimal sinief = temLinha ? dec(QuEstUfe->value(QStringLiteral("ICM_INTER_SINIEF"))) : Decimal();
    // The SINIEF rate is not part of this test: when only that rate is missing, the first margin
    // is shown normally and the SINIEF one becomes "0".
    const bool calcula = iva.sign() > 0 && inter.sign() > 0 && interno.sign() > 0;
    const Decimal mva = MvaAjustada(iva, inter, interno);
    EdMvaCalculado->setText(calcula ? textoMva(mva) : QStringLiteral("0.00"));
    EdMvaSiniefCalculado->setText(calcula ? textoMva(MvaAjustada(iva, sinief, interno)) : QStringLiteral("0.00"));
    // The stored margin is compared with the result at 2 decimals, and both boxes get a red border
    // when they differ: 50 stored against 50.24 calculated is a difference. With rates missing the
    // result is 0, so a stored 35 is marked as well.
    const bool difere = temLinha && dec(QuEstUfe->value(QStringLiteral("MRGMVA"))) != mva;
    const QString estilo = difere ? QStringLiteral("QLineEdit { border: 1px solid red; }")
                                  : QStringLiteral("QLineEdit { border: 1px solid #6DBCE2; }");
    EdMvaCalculado->setStyleSheet(estilo);
    EdMrgMva->setStyleSheet(estilo);
    // Keeps the outcome of the comparison on the box itself, so it can be read without examining
    // the style sheet.
    EdMvaCalculado->setProperty("mvaDifere", difere);
}

// Demands the three rates that MvaAjustada cannot do without, then shows the result. The margins
// are not written to the row here; btAplicarClick does that.
void TfmManStr2::btCalcularClick()
{
    const auto falta = [this](const char *campo, const QString &texto, QWidget *foco) {
        if (dec(QuEstUfe->value(QString::fromLatin1(campo))).sign() > 0)
            return;
        MostraAviso(QMessageBox::Warning, QStringLiteral("Validação do calculo do MVA"), texto, this);
        foco->setFocus();
        throw SilentAbort();
    };
    if (!QuEstUfe->isActive() || QuEstUfe->isEmpty())
        return;
    // A box normally hands over its text later, so the four rates are pushed into the row now; the
    // checks and the calculation below read the row.
    for (ThDBEdit *e : {EdIcmInterest, EdIcmDentUf, EdIvaOriginal, EdIcmInterSinief})
        if (FieldBinding *b = FieldBinding::of(e))
            b->updateRecord();
    // Checked in this order, stopping at the first one missing. The SINIEF rate is not demanded.
    falta("ICM_INTEREST",
          QStringLiteral("Aliquota interna de ICMS não informada. Este valor é necessário ao cálculo de MVA. Informe o valor e "
                         "tente novamente."),
          EdIcmInterest);
    falta("ICM_DENT_UF",
          QStringLiteral("Aliquota de ICMS de entrada não informada. Este valor é necessário ao cálculo de MVA. Informe o valor e "
                         "tente novamente."),
          EdIcmDentUf);
    falta("IVA_ORGINAL",
          QStringLiteral("Porcentagem de IVA de Entrada não informada. Este valor é necessário ao cálculo de MVA. Informe o valor "
                         "e tente novamente."),
          EdIvaOriginal);
    if (!dsEstUfe->isEditing())
        QuEstUfe->edit();
    CalculaMVAAjustada();
}

// Copies the internal rate and the two calculated margins into the fields of the row. The margins
// are taken as displayed, so rates changed afterwards count only after another calculation. The
// row is left in edit, to be saved or cancelled as usual.
void TfmManStr2::btAplicarClick()
{
    if (!QuEstUfe->isActive() || QuEstUfe->isEmpty())
        return;
    if (!dsEstUfe->isEditing())
        QuEstUfe->edit();
    QuEstUfe->setValue(QStringLiteral("ICMSUB"), QuEstUfe->value(QStringLiteral("ICM_DENT_UF")));
    QuEstUfe->setValue(QStringLiteral("MRGMVA"), EdMvaCalculado->text());
    QuEstUfe->setValue(QStringLiteral("MRGMVA_SINIEF"), EdMvaSiniefCalculado->text());
}

// Manual calculation is allowed only for regime 3 and a destination other than MT. Unchecking the
// box fires its toggled handler, which closes the rates and buttons along with it.
void TfmManStr2::habilitaMvaManual()
{
    const bool temLinha = QuEstUfe->isActive() && !QuEstUfe->isEmpty();
    const bool pode = temLinha && QuEstUfe->value(QStringLiteral("CODREGTRIB")).toInt() == 3
                      && QuEstUfe->value(QStringLiteral("SIGUFE")).toString().trimmed() != QLatin1String("MT");
    ChMvaManual->setEnabled(pode);
    if (!pode)
        ChMvaManual->setChecked(false);
}

// Suggests the interstate rate once a destination has been typed. Nothing happens outside editing,
// so merely passing through the box does not change a stored row.
void TfmManStr2::EdSigUfeExit()
{
    if (!dsEstUfe->isEditing() || EdSigUfe->text().trimmed().isEmpty())
        return;
    // MAX only serves to fetch the value next to the count. It is used when exactly one row
    // exists; with none or several the rate is ambiguous and the field keeps what it had.
    QSqlQuery r = Database::exec(QStringLiteral("SELECT COUNT(*), MAX(PERICM) FROM GerIcm WHERE SIGUFE = :UF"),
                                 {{QStringLiteral("UF"), EdSigUfe->text().trimmed()}});
    if (r.next() && r.value(0).toInt() == 1)
        QuEstUfe->setValue(QStringLiteral("ICM_INTEREST"), r.value(1));
    // The destination decides whether manual calculation is allowed, so the check is repeated for
    // the new state.
    habilitaMvaManual();
}

// Warns about a first digit that does not match the direction and the two states, but keeps the
// code and lets the user go on. The CFOP is taken from the box, the states from the row.
void TfmManStr2::EdCodCfoExit()
{
    if (!dsEstUfe->isEditing())
        return;
    const QString aviso = AvisoCfopSubstituicao(QuRegras->value(QStringLiteral("TIPSTR")).toString(), EdCodCfo->text(),
                                                QuEstUfe->value(QStringLiteral("SIGUFE")).toString(),
                                                QuEstUfe->value(QStringLiteral("UFEMITENTE")).toString());
    if (!aviso.isEmpty())
        MostraMensagem(aviso, QStringLiteral("I"));
}

// Compares the typed code with those that EstSt2 holds for the row's regime. On a mismatch it
// lists the allowed ones and returns the focus, but leaves the text as typed. A blank is let
// through here; validaEstado refuses it on saving.
void TfmManStr2::EdCodSt2Exit()
{
    const QString cod = EdCodSt2->text().trimmed();
    if (!dsEstUfe->isEditing() || cod.isEmpty())
        return;
    const int regime = QuEstUfe->value(QStringLiteral("CODREGTRIB")).toInt();
    // Normal regime: the two-digit situations of a substitution (their names say "tributária",
    // in whatever letter case and with or without its accent) and 90; any other regime: the
    // three-digit ones and 90.
    const auto semAcentos = [](const QString &t) {
        QString r;
        // Decomposition splits "á" into "a" and a separate accent mark, and the marks are skipped:
        // "Tributária" becomes "TRIBUTARIA".
        for (const QChar ch : t.normalized(QString::NormalizationForm_D))
            if (ch.category() != QChar::Mark_NonSpacing)
                r += ch;
        return r.toUpper();
    };
    QSqlQuery r = Database::exec(QStringLiteral("SELECT CODST2, NOMST2 FROM EstSt2 ORDER BY CODST2"));
    QString lista;
    bool achou = false;
    while (r.next()) {
        const QString c = Database::cleaned(r.value(0)).toString().trimmed();
        const QString nome = Database::cleaned(r.value(1)).toString().trimmed();
        // In regime 3 a "10" passes if its name contains the word, while "101" does not; in other
        // regimes "101" passes and "10" does not. "90" fits both.
        const bool cabe = c == QLatin1String("90")
                          || (regime == 3 ? c.size() == 2 && semAcentos(nome).contains(QLatin1String("TRIBUTARIA")) : c.size() == 3);
        if (!cabe)
            continue;
        // The loop runs to the end even after a match, building the list of allowed codes as it
        // goes; the list is used only when no match was found.
        achou = achou || c == cod;
        lista += c + QStringLiteral(" - ") + nome + QLatin1Char('\r');
    }
    if (achou)
        return;
    MostraMensagem(QStringLiteral("Codigo de ST Inválido, o Código da ST deve estar entre:\r\r") + lista, QStringLiteral("I"));
    EdCodSt2->setFocus();
}

} // namespace regras
