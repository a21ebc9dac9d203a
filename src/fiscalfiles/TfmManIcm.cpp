/*
 * Edits the ICMS rules on top of the generic rule window TfmManRegra, which receives its table,
 * columns, listing and usage queries from DeclaracaoIcm. The constructor builds the boxes; the
 * overridden hooks fill in a new record, check a record before it is saved and refresh the
 * dependent controls when the current row changes. Two functions decide which tax situations fit a
 * regime, and both the drop-down and the save check use them, so the two cannot disagree. The
 * reduction box also governs the base box: while the reduction is above zero, the base is locked.
 */
#include "fiscalfiles/TfmManIcm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSqlQuery>

#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "controls/ThGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/SilentAbort.h"
#include "services/ContextoLogin.h"

namespace regras {

// The codes are compared as text after trimming, two-digit and three-digit ones in the same list,
// so the answer does not depend on the regime. An empty text is not in the list and gives false.
bool SituacaoIcmsDeSubstituicao(const QString &situacao)
{
    static const QStringList st = {QStringLiteral("10"),  QStringLiteral("30"),  QStringLiteral("60"), QStringLiteral("70"),
                                   QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("500")};
    return st.contains(situacao.trimmed());
}

// Substitution codes are refused first, whatever the regime; after that only the length of the
// code counts. Under regime 3, "00" passes, "60" fails as substitution and "101" fails for its
// three characters; under regime 1, "101" passes and "500" fails. An empty code or any other
// regime, such as 0 for none chosen, gives false.
bool SituacaoIcmsPermitida(int regime, const QString &situacao)
{
    const QString s = situacao.trimmed();
    if (s.isEmpty() || SituacaoIcmsDeSubstituicao(s))
        return false;
    if (regime == 3)
        return s.size() == 2;
    if (regime == 1 || regime == 2)
        return s.size() == 3;
    return false;
}

DeclaracaoRegra DeclaracaoIcm()
{
    DeclaracaoRegra d;
    d.tabela = QStringLiteral("EstIcm");
    // The row is identified by its own number and not by code and type, because the same code and
    // type can exist once for each issuer state and regime.
    d.chave = QStringLiteral("ID_ESTICM");
    d.colunaCodigo = QStringLiteral("CODICM");
    d.colunaTipo = QStringLiteral("TIPICM");
    d.colunaDescricao = QStringLiteral("NOMICM");
    d.tipos = {QStringLiteral("Saida"), QStringLiteral("Entrada"), QStringLiteral("Todos")};
    d.testaDireitoInclusao = false;
    d.ordens = {{QStringLiteral("Código"), QStringLiteral("CODICM, TIPICM, UFEMITENTE, CODREGTRIB")},
                {QStringLiteral("Descrição"), QStringLiteral("NOMICM, ID_ESTICM")},
                {QStringLiteral("Tipo"), QStringLiteral("TIPICM, CODICM, ID_ESTICM")}};
    d.grade = {{QStringLiteral("CODICM"), QStringLiteral("Código")},
               {QStringLiteral("TIPICM"), QStringLiteral("Tipo")},
               {QStringLiteral("NOMICM"), QStringLiteral("Descrição")},
               {QStringLiteral("CODST2"), QStringLiteral("COD. SIT. TRIB.")},
               {QStringLiteral("PERICM"), QStringLiteral(" ALIQ. ICM")},
               {QStringLiteral("UFEMITENTE"), QStringLiteral("UFEMITENTE")},
               {QStringLiteral("CODREGTRIB"), QStringLiteral("CODREGTRIB")},
               {QStringLiteral("ID_ESTICM"), QStringLiteral("ID_ESTICM")},
               {QStringLiteral("FLGATIVO"), QStringLiteral("FLGATIVO")}};
    d.tituloListagem = QStringLiteral("Regras de ICMS");
    d.pagina.orientation = QPageLayout::Landscape;
    const QString num = QStringLiteral("###,###,##0.00");
    d.listagem = {{QStringLiteral("CODICM"), QStringLiteral("Código"), 18, {}, true},
                  {QStringLiteral("TIPICM"), QStringLiteral("Tipo"), 14},
                  {QStringLiteral("TRBICM"), QStringLiteral("Tributado"), 14},
                  {QStringLiteral("NOMICM"), QStringLiteral("Descrição"), 60},
                  {QStringLiteral("PERICM"), QStringLiteral("% Aliquota"), 18, num, true},
                  {QStringLiteral("REDICM"), QStringLiteral("% Redução"), 18, num, true},
                  {QStringLiteral("RECICM"), QStringLiteral("Rec. do Valor"), 18, num, true},
                  {QStringLiteral("BASICM"), QStringLiteral("% Base Calculo"), 20, num, true},
                  {QStringLiteral("INCREV"), QStringLiteral("Revenda"), 16, num, true},
                  {QStringLiteral("INCFIN"), QStringLiteral("Consumo"), 16, num, true},
                  {QStringLiteral("CODST1"), QStringLiteral("CODST1"), 10},
                  {QStringLiteral("CODST2"), QStringLiteral("Sit Trib."), 14}};
    // Finds what uses a rule, given its code and type. A product with no type stored beside its
    // rule code counts as a match for either type, because COALESCE puts :TIP in the place of the
    // NULL: ICMSAI equal to the code with ICMTSD NULL is listed for "Saida" and for "Entrada"
    // alike. State and regime play no part, so all rows sharing a code and type count as used
    // together.
    d.uso.consultas = {
        QStringLiteral("SELECT p.CODCLP || '.' || p.CODGRU || '.' || p.CODSUB || '.' || p.CODPRO FROM EstPro p"
                       " WHERE (p.ICMSAI = :COD AND COALESCE(p.ICMTSD, :TIP) = :TIP)"
                       " OR (p.ICMENT = :COD AND COALESCE(p.ICMTEN, :TIP) = :TIP) ORDER BY 1"),
        QStringLiteral("SELECT 'Padrão ' || f.CODPFA || ' - ' || f.TIPPFA FROM EstPfa f"
                       " WHERE f.CODICM = :COD AND f.TIPICM = :TIP ORDER BY 1")};
    d.uso.texto = QStringLiteral("Esta regra não pode ser inativada por estar em uso. Os produtos estão listados na "
                                 "'Área de transferência'.");
    d.uso.titulo = QStringLiteral("validação da regra de ICMS");
    d.uso.textoExclusao = QStringLiteral("Esta regra não pode ser excluída por estar em uso. Os produtos e padrões que a "
                                         "utilizam estão listados na 'Área de transferência'.");
    return d;
}

// The base class is given the declaration first, since the helpers used below (caixa, lista,
// codigos, adiciona) come from it. Controls are placed in the order of the adiciona calls.
TfmManIcm::TfmManIcm(QWidget *parent) : TfmManRegra(DeclaracaoIcm(), parent)
{
    setObjectName(QStringLiteral("fmManIcm"));
    setWindowTitle(QStringLiteral("Regras de ICMS"));
    EdCodIcm = caixa("EdCodIcm", QStringLiteral("CODICM"));
    adiciona(QStringLiteral("Código:"), EdCodIcm);
    CbTipIcm = lista("CbTipIcm", QStringLiteral("TIPICM"), {QStringLiteral("Saida"), QStringLiteral("Entrada")});
    adiciona(QStringLiteral("Tipo de operação:"), CbTipIcm);
    EdNomIcm = caixa("EdNomIcm", QStringLiteral("NOMICM"));
    adiciona(QStringLiteral("Descrição:"), EdNomIcm, true);
    EdUfEmitente = caixa("EdUfEmitente", QStringLiteral("UFEMITENTE"), 2);
    // The code of the issuer state and its name beside it.
    LbNomUfEmitente = new QLabel(pnEdicao);
    LbNomUfEmitente->setObjectName(QStringLiteral("LbNomUfEmitente"));
    adiciona(QStringLiteral("UF da Empresa: "), lado(EdUfEmitente, LbNomUfEmitente));

    LcRegTrib = codigos("LcRegTrib", QStringLiteral("CODREGTRIB"),
                        QStringLiteral("SELECT NUMREGTRIB, NOMREGTRIB FROM FinRegTrib ORDER BY NOMREGTRIB"),
                        QStringLiteral("NUMREGTRIB"), QStringLiteral("NOMREGTRIB"));
    adiciona(QStringLiteral("Regime Tributário : "), LcRegTrib);
    EdPerIcm = caixa("EdPerIcm", QStringLiteral("PERICM"));
    adiciona(QStringLiteral("Aliquota de ICMS:"), EdPerIcm);
    EdRedIcm = caixa("EdRedIcm", QStringLiteral("REDICM"));
    adiciona(QStringLiteral("(%) Redução valor do imposto:"), EdRedIcm);
    EdBasIcm = caixa("EdBasIcm", QStringLiteral("BASICM"));
    adiciona(QStringLiteral("(%) Base de cálculo:"), EdBasIcm);
    // Built by hand and without a query, unlike the regime list, because its rows depend on the
    // regime and are filled by CarregaListaCST.
    LcCodSt2 = new LookupCombo(pnEdicao);
    LcCodSt2->setObjectName(QStringLiteral("LcCodSt2"));
    bindField(LcCodSt2, dsRegras, QStringLiteral("CODST2"));
    adiciona(QStringLiteral("Situação tributária de ICMS:"), LcCodSt2, true);
    // Names the boxes for code, type and issuer state as the key boxes. The regime also takes part
    // in the uniqueness check of validaRegistro but is not among them.
    defineCaixasChave({EdCodIcm, CbTipIcm, EdUfEmitente});

    QuMesmoCodigo = new Query(this, QStringLiteral("QuMesmoCodigo"));
    // Lists the active rows that share the code and type of the current one, so the user sees how
    // the rule differs from state to state. A NULL FLGATIVO counts as active, and the left join
    // keeps a row whose state is missing from GerUfe, with its name empty.
    QuMesmoCodigo->setSql(QStringLiteral("SELECT icm.UFEMITENTE, ufe.NOMUFE, icm.CODST2, icm.PERICM, icm.REDICM, icm.BASICM"
                                         " FROM EstIcm icm LEFT JOIN GerUfe ufe ON ufe.SIGUFE = icm.UFEMITENTE"
                                         " WHERE COALESCE(icm.FLGATIVO, 1) = 1 AND icm.CODICM = :CODICM"
                                         " AND icm.TIPICM = :TIPICM ORDER BY icm.UFEMITENTE"));
    QuMesmoCodigo->setTag(99);
    auto *dsMesmo = new DataSource(this, QuMesmoCodigo);
    grMesmoCodigo = new ThGrid(pnEdicao);
    grMesmoCodigo->setObjectName(QStringLiteral("grMesmoCodigo"));
    grMesmoCodigo->setDataSource(dsMesmo);
    grMesmoCodigo->setColumns({{QStringLiteral("UFEMITENTE"), QStringLiteral("UF")},
                               {QStringLiteral("NOMUFE"), QStringLiteral("Descrição")},
                               {QStringLiteral("CODST2"), QStringLiteral("Sit.Trib.")},
                               {QStringLiteral("PERICM"), QStringLiteral("%Aliq.ICMS")},
                               {QStringLiteral("REDICM"), QStringLiteral("%Redução")},
                               {QStringLiteral("BASICM"), QStringLiteral("%Base")}});
    grMesmoCodigo->setReadOnlyRows();
    // Keeps the grid, which is only for information, out of the tab order between the edit boxes.
    grMesmoCodigo->setFocusPolicy(Qt::NoFocus);
    lyEdicao->addWidget(grMesmoCodigo, lyEdicao->rowCount(), 0, 1, 4);

    // textChanged also fires when the text is set by the program, so the state name follows a
    // change of record as well as typing.
    connectGuarded(EdUfEmitente, &QLineEdit::textChanged, this,
                   [this](const QString &uf) { LbNomUfEmitente->setText(NomeDoEstado(uf)); });
    connectGuarded(LcRegTrib, &LookupCombo::valueChanged, this, [this] { CarregaListaCST(); });
    // textEdited fires for typing only. Loading a record therefore does not run EdRedIcmChange,
    // which would put the data source into edit mode and overwrite BASICM; registroMudou sets the
    // lock for a loaded row.
    connectGuarded(EdRedIcm, &QLineEdit::textEdited, this, &TfmManIcm::EdRedIcmChange);
    FormCreate();
    // Fills the list once at the start, also for the case in which no row is loaded.
    CarregaListaCST();
}

// Rebuilds the situation list from EstSt2, keeping only the codes SituacaoIcmsPermitida accepts
// for the regime. With a row loaded, the regime comes from the record; without one it comes from
// the regime box, and an empty box means 0, which leaves the list empty.
void TfmManIcm::CarregaListaCST()
{
    const bool temLinha = QuRegras->isActive() && !QuRegras->isEmpty();
    const int regime = temLinha ? QuRegras->value(QStringLiteral("CODREGTRIB")).toInt()
                                : (LcRegTrib->value().isNull() ? 0 : LcRegTrib->value().toInt());
    // Taken before the list is cleared, so that the record's situation can be selected again
    // afterwards.
    const QVariant atual = temLinha ? QuRegras->value(QStringLiteral("CODST2")) : QVariant();
    // Holds back the combo's signals while it is emptied and refilled; otherwise its listeners
    // would see the passing empty value as if the user had chosen it.
    const QSignalBlocker bloqueio(LcCodSt2);
    LcCodSt2->clear();
    QSqlQuery q = Database::exec(QStringLiteral("SELECT CODST2, NOMST2 FROM EstSt2 ORDER BY CODST2"));
    while (q.next()) {
        const QString cod = Database::cleaned(q.value(0)).toString().trimmed();
        // The row shows code and name together, while the value behind it is the bare trimmed
        // code, the form that the checks compare.
        if (SituacaoIcmsPermitida(regime, cod))
            LcCodSt2->addRow({cod + QStringLiteral("   ") + Database::cleaned(q.value(1)).toString().trimmed()}, cod);
    }
    LcCodSt2->setValue(atual);
}

void TfmManIcm::novoRegistro(Query &q)
{
    // A rule being typed has no other rows of its code yet: those of the rule shown before go.
    QuMesmoCodigo->close();
    // Starting values for a new rule: no rate and no reduction over a full base of 100. INCREV,
    // RECICM, INCFIN, TRBICM and ITECON have no box among those built in the constructor, so they
    // are given their values here.
    q.setValue(QStringLiteral("PERICM"), 0);
    q.setValue(QStringLiteral("REDICM"), 0);
    q.setValue(QStringLiteral("INCREV"), 0);
    q.setValue(QStringLiteral("RECICM"), 100);
    q.setValue(QStringLiteral("INCFIN"), 100);
    q.setValue(QStringLiteral("BASICM"), 100);
    q.setValue(QStringLiteral("TRBICM"), QStringLiteral("Sim"));
    q.setValue(QStringLiteral("ITECON"), QStringLiteral("Nao"));
    q.setValue(QStringLiteral("TIPICM"), QStringLiteral("Saida"));
    const QString tipEmp = Database::scalar(QStringLiteral("SELECT TIPEMP FROM GerEmp WHERE CODEMP = :EMP"),
                                            {{QStringLiteral("EMP"), contexto().codEmp}})
                               .toString();
    // A result of 0 means that no regime follows from the company type; the field is then left
    // unset, and validaRegistro asks the user for it.
    if (const int regime = RegimeDoTipoEmpresa(tipEmp))
        q.setValue(QStringLiteral("CODREGTRIB"), regime);
    // A blank state is stored as NULL and not as an empty text. Either way validaRegistro refuses
    // the record until a state is entered.
    q.setValue(QStringLiteral("UFEMITENTE"), contexto().ufEmp.trimmed().isEmpty() ? QVariant() : QVariant(contexto().ufEmp.trimmed()));
}

// Checks run from the required fields to the situation and end with the database count, which
// needs code, state and regime to be filled in.
void TfmManIcm::validaRegistro(Query &q)
{
    if (q.value(QStringLiteral("CODICM")).toString().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdCodIcm);
    if (q.value(QStringLiteral("UFEMITENTE")).toString().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdUfEmitente);
    if (q.value(QStringLiteral("CODREGTRIB")).isNull())
        ErroNoCampo(QStringLiteral("Regime tributário não informado. Verifique e tente novamente."), LcRegTrib);
    const QString cst = q.value(QStringLiteral("CODST2")).toString().trimmed();
    // Tested ahead of the general check below, which refuses these codes too but with a less
    // specific message. The exception leaves the method before the uniqueness count.
    if (SituacaoIcmsDeSubstituicao(cst)) {
        MostraAviso(QMessageBox::Warning, QStringLiteral("Validação da regra de ICMS"),
                    QStringLiteral("Apenas permitido informar ''Situação Tributária'' de Operação própria. Verifique e "
                                   "tente novamente."),
                    this);
        LcCodSt2->setFocus();
        throw SilentAbort();
    }
    // An empty situation is accepted. A filled one must fit the regime: "101" with regime 3 is
    // refused here, although it would be valid with regime 1.
    if (!cst.isEmpty() && !SituacaoIcmsPermitida(q.value(QStringLiteral("CODREGTRIB")).toInt(), cst))
        ErroNoCampo(QStringLiteral("Somente será aceita Situação Tributária para Operação Própria"), LcCodSt2);
    // One row per code, type, issuer state and regime.
    const QVariant id = q.value(QStringLiteral("ID_ESTICM"));
    // IS DISTINCT FROM is what makes the count work for a new rule. Its ID is still NULL, and a
    // plain <> against NULL would match no row and let every duplicate through. When an existing
    // rule is saved, its own row is left out. Inactive rows count too, since FLGATIVO is not part
    // of the condition.
    const int outras = Database::scalar(
                           QStringLiteral("SELECT COUNT(*) FROM EstIcm WHERE CODICM = :COD AND TIPICM = :TIP"
                                          " AND UFEMITENTE = :UF AND CODREGTRIB = :REG AND ID_ESTICM IS DISTINCT FROM :ID"),
                           {{QStringLiteral("COD"), q.value(QStringLiteral("CODICM")).toString().trimmed()},
                            {QStringLiteral("TIP"), q.value(QStringLiteral("TIPICM")).toString().trimmed()},
                            {QStringLiteral("UF"), q.value(QStringLiteral("UFEMITENTE")).toString().trimmed()},
                            {QStringLiteral("REG"), q.value(QStringLiteral("CODREGTRIB")).toInt()},
                            {QStringLiteral("ID"), id.isNull() ? QVariant(QMetaType::fromType<int>()) : id}})
                           .toInt();
    if (outras > 0)
        ErroNoCampo(QStringLiteral("Código já cadastrado para esta UF e regime. Tente novo código."), EdCodIcm);
}

// Brings everything that depends on the current row into step with it: the situation list, the
// lock on the base box and the grid of rows with the same code.
void TfmManIcm::registroMudou()
{
    CarregaListaCST();
    // Same rule as in EdRedIcmChange, applied to the stored value: a reduction of 10 locks the
    // base box, while 0, NULL or no row at all leaves it open.
    EdBasIcm->setEnabled(!(QuRegras->isActive() && !QuRegras->isEmpty() && QuRegras->value(QStringLiteral("REDICM")).toDouble() > 0));
    // Closed before the test for a row, so that an empty table leaves the grid empty and does not
    // keep the rows of the previous rule.
    QuMesmoCodigo->close();
    if (!QuRegras->isActive() || QuRegras->isEmpty())
        return;
    QuMesmoCodigo->setParam(QStringLiteral("CODICM"), QuRegras->value(QStringLiteral("CODICM")).toString().trimmed());
    QuMesmoCodigo->setParam(QStringLiteral("TIPICM"), QuRegras->value(QStringLiteral("TIPICM")).toString().trimmed());
    QuMesmoCodigo->open();
}

// Reacts to each keystroke in the reduction box. The text is read in the Brazilian format, so
// "33,33" is 33.33; an empty or unreadable text counts as no reduction and unlocks the base.
void TfmManIcm::EdRedIcmChange()
{
    bool ok = false;
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(EdRedIcm->text().trimmed(), &ok);
    if (ok && v > 0) {
        EdBasIcm->setEnabled(false);
        // A reduction goes with a full base, so BASICM is set to 100, but only if the data source
        // agrees to enter edit mode. Removing the reduction later unlocks the box and leaves the
        // 100 in place.
        if (dsRegras->edit())
            QuRegras->setValue(QStringLiteral("BASICM"), 100);
    } else {
        EdBasIcm->setEnabled(true);
    }
}

} // namespace regras
