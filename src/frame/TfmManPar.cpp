/*
 * Builds the form that edits the one parameter row of FatPar, and the SQL that writes this row
 * back. A single column list feeds both the update and the insert statement. The controls are
 * bound to the query's fields through dsFatPar, so typing changes the row in memory, and the
 * database sees it when bSalvarClick applies the cached updates. EditaParametros puts the row back
 * into edit after the form is shown and after each save attempt, while FatParDataChange keeps the
 * currency controls in step with FLGCOT. The constructor must create and bind the controls before
 * it opens FatPar, because opening the query already calls back into them.
 */
#include "frame/TfmManPar.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/PickEdit.h"
#include "services/Globais.h"

// Each name here serves both as column and as parameter name in the two statements of
// PreparaFatPar, so a column added here is written by both. ID_FATPAR stays out: it is the key,
// which the insert names separately and the update uses to find the row.
const QStringList &ColunasGravadasFatPar()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QStringList colunas{
        QStringLiteral("FLGCOT"),          QStringLiteral("CODTMO"),       QStringLiteral("TIPTMO"),
        QStringLiteral("DULCOT"),          QStringLiteral("VALCOT"),       QStringLiteral("PERPIS"),
        QStringLiteral("PERCOF"),          QStringLiteral("QTDLIN"),       QStringLiteral("QTDNOT"),
        QStringLiteral("CODUSU"),          QStringLiteral("CONPLC"),       QStringLiteral("SUBPLC"),
        QStringLiteral("LANFAT"),          QStringLiteral("IMPCLF"),       QStringLiteral("LEROBS"),
        QStringLiteral("IMPREF"),          QStringLiteral("CONSPEDXNOTA"), QStringLiteral("CALC_PIS_ZF"),
        QStringLiteral("CALC_COF_ZF"),     QStringLiteral("FLG_PLAN_IMPORT"), QStringLiteral("FLGDIFAL"),
        QStringLiteral("FLG_DEL_TITULOS"), QStringLiteral("EMAIL_CONTABILIDADE"),
        QStringLiteral("ALIQ_CRED_SN"),    QStringLiteral("SUPRIMIR_ZEROS"),
    };
    return colunas;
}

void PreparaFatPar(Query &quFatPar)
{
    const QStringList &colunas = ColunasGravadasFatPar();
    QStringList atribuicoes;
    QStringList parametros;
    for (const QString &c : colunas) {
        // For FLGCOT this adds "FLGCOT = :FLGCOT" to the update's assignments, and the next line
        // adds ":FLGCOT" to the insert's values.
        atribuicoes << c + QStringLiteral(" = :") + c;
        parametros << QStringLiteral(":") + c;
    }
    quFatPar.setSql(QStringLiteral("Select * From FatPar"));
    // Edits are held back until applyUpdates, which is what lets bFecharClick drop them with
    // cancelUpdates.
    quFatPar.setCachedUpdates(true);
    quFatPar.setModifySql(QStringLiteral("update FatPar set\n") + atribuicoes.join(QStringLiteral(",\n"))
                          + QStringLiteral("\nwhere ID_FATPAR = :OLD_ID_FATPAR"));
    // Column names and parameters come from the same list in the same order, so the nth column
    // gets the nth value. ID_FATPAR leads both halves; moving it in one of them would shift every
    // value by one column.
    quFatPar.setInsertSql(QStringLiteral("insert into FatPar (ID_FATPAR, ") + colunas.join(QStringLiteral(", "))
                          + QStringLiteral(")\nvalues (:ID_FATPAR, ") + parametros.join(QStringLiteral(", "))
                          + QStringLiteral(")"));
    // The table is meant to hold one row, so a new one gets the fixed key 1 rather than a
    // generated number.
    quFatPar.onNewRecord = [](Query &q) { q.setValue(QStringLiteral("ID_FATPAR"), 1); };
}

namespace {

// The parent passed in owns the widget, so nobody deletes it by hand. The object name makes it
// reachable through findChild.
template <typename W>
W *cria(QWidget *pai, const char *nome)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QCheckBox *caixa(QWidget *pai, const char *nome, const QString &texto)
{
    auto *c = cria<QCheckBox>(pai, nome);
    c->setText(texto);
    return c;
}

PickEdit *lista(QWidget *pai, const char *nome, const QStringList &itens)
{
    auto *p = cria<PickEdit>(pai, nome);
    p->addItems(itens);
    return p;
}

// These texts are data as well as captions: they are the choices offered for columns such as
// IMPREF and LEROBS. Adding the accent to "Nao" would change what is offered for those columns.
const QStringList kSimNao{QStringLiteral("Sim"), QStringLiteral("Nao")};

} // namespace

TfmManPar::TfmManPar(QWidget *parent) : TfmPadrao(parent)
{
    setObjectName(QStringLiteral("fmManPar"));
    setWindowTitle(QStringLiteral("Parametros"));
    // Closing the form also destroys it, so a pointer kept to it elsewhere must not be used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    EscFecha = true; // Esc leaves the form, as in the other forms of the menu

    FatPar = new Query(this, QStringLiteral("FatPar"));
    PreparaFatPar(*FatPar);
    FatPar->setTag(99); // put into edit on show
    FinTmo = new Query(this, QStringLiteral("FinTmo"));
    FinTmo->setSql(QStringLiteral("Select * From FinTmo"));
    GerUsu = new Query(this, QStringLiteral("GerUsu"));
    GerUsu->setSql(QStringLiteral("Select CodUsu,LogUsu From GerUsu"));
    dsFatPar = new DataSource(this, FatPar, QStringLiteral("dsFatPar"));

    FatPar->field(QStringLiteral("VALCOT")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    FatPar->field(QStringLiteral("ALIQ_CRED_SN")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    FatPar->field(QStringLiteral("PERPIS")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    FatPar->field(QStringLiteral("PERCOF")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    FatPar->field(QStringLiteral("QTDLIN")).setDisplayFormat(QStringLiteral("###0"));
    FatPar->field(QStringLiteral("QTDNOT")).setDisplayFormat(QStringLiteral("###0"));
    FatPar->field(QStringLiteral("DULCOT")).setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Three events can change whether conversion is on: the user changes FLGCOT, the row is
    // loaded, or edits are cancelled. Each one recomputes the state of the currency controls.
    FatPar->field(QStringLiteral("FLGCOT")).onChange = [this](Field &) { FatParDataChange(); };
    FatPar->afterOpen = [this](Query &) { FatParDataChange(); };
    FatPar->afterCancel = [this](Query &) { FatParDataChange(); };

    auto *layout = new QVBoxLayout(this);

    // Moedas
    auto *gbMoedas = new QGroupBox(QStringLiteral("Moedas"), this);
    auto *fMoedas = new QFormLayout(gbMoedas);
    // The caption is left empty because the question stands in the label of the form row.
    cbFlgCot = caixa(gbMoedas, "cbFlgCot", QString());
    fMoedas->addRow(QStringLiteral("Utiliza Conversão de Moedas ? :"), cbFlgCot);
    EdCodTmo = cria<QLineEdit>(gbMoedas, "EdCodTmo");
    EdCodTmo->setValidator(new QIntValidator(0, 999999, EdCodTmo));
    EdCodTmo->setMaximumWidth(60);
    cbNomTmo = cria<LookupCombo>(gbMoedas, "cbNomTmo");
    auto *linhaTmo = new QHBoxLayout;
    linhaTmo->addWidget(EdCodTmo);
    linhaTmo->addWidget(cbNomTmo, 1);
    fMoedas->addRow(QStringLiteral("Tipo de Moeda Utilizado :"), linhaTmo);
    cbTipTmo = lista(gbMoedas, "cbTipTmo",
                     {QStringLiteral("Comercial"), QStringLiteral("Paralelo"), QStringLiteral("Turismo"),
                      QStringLiteral("Cabo")});
    fMoedas->addRow(QStringLiteral("Tipo de Cotação :"), cbTipTmo);
    EdDulCot = cria<DateEdit>(gbMoedas, "EdDulCot");
    // FatParDataChange does not touch this control, so it stays disabled even while conversion is
    // on. The same holds for EdCodUsu and cbLogUsu below.
    EdDulCot->setEnabled(false);
    fMoedas->addRow(QStringLiteral("Data da Última Cotação :"), EdDulCot);
    EdValCot = cria<CurrencyEdit>(gbMoedas, "EdValCot");
    EdValCot->setDecimals(4);
    fMoedas->addRow(QStringLiteral("Valor da Última Cotação :"), EdValCot);
    EdCodUsu = cria<QLineEdit>(gbMoedas, "EdCodUsu");
    EdCodUsu->setEnabled(false);
    EdCodUsu->setMaximumWidth(60);
    cbLogUsu = cria<LookupCombo>(gbMoedas, "cbLogUsu");
    cbLogUsu->setEnabled(false);
    auto *linhaUsu = new QHBoxLayout;
    linhaUsu->addWidget(EdCodUsu);
    linhaUsu->addWidget(cbLogUsu, 1);
    fMoedas->addRow(QStringLiteral("Usuário que Realizou a Última Atualização :"), linhaUsu);
    layout->addWidget(gbMoedas);

    // Notas Fiscais
    auto *gbNotas = new QGroupBox(QStringLiteral("Notas Fiscais"), this);
    auto *fNotas = new QFormLayout(gbNotas);
    EdQtdLin = cria<QLineEdit>(gbNotas, "EdQtdLin");
    EdQtdLin->setValidator(new QIntValidator(0, 9999, EdQtdLin));
    fNotas->addRow(QStringLiteral("Qtd. Linhas de Impressão de Itens :"), EdQtdLin);
    EdQtdNot = cria<QLineEdit>(gbNotas, "EdQtdNot");
    EdQtdNot->setValidator(new QIntValidator(0, 9999, EdQtdNot));
    fNotas->addRow(QStringLiteral("Qtd. Linhas de Impressão da Nota :"), EdQtdNot);
    cbImpRef = lista(gbNotas, "cbImpRef", kSimNao);
    fNotas->addRow(QStringLiteral("Imprimir Referência ao invés do Código do Item ?"), cbImpRef);
    cbConsPedxNota = caixa(gbNotas, "cbConsPedxNota", QStringLiteral("Consistir valor de NF com valor de liberação"));
    fNotas->addRow(cbConsPedxNota);
    cbLerObs = lista(gbNotas, "cbLerObs", kSimNao);
    fNotas->addRow(QStringLiteral("Obrigar Leitura das Observações Contidas no Cliente ?"), cbLerObs);
    cbCalcPisZf = lista(gbNotas, "cbCalcPisZf", kSimNao);
    fNotas->addRow(QStringLiteral("Descontar PIS no calculo da Zona Franca?"), cbCalcPisZf);
    cbCalcCofZf = lista(gbNotas, "cbCalcCofZf", kSimNao);
    fNotas->addRow(QStringLiteral("Descontar COFINS no Calculo da Zona Franca?"), cbCalcCofZf);
    cbFlgPlanImport = caixa(gbNotas, "cbFlgPlanImport",
                            QStringLiteral("Usar planilhar para importação e fixar valores (ICMS, IPI, PIS e COFINS)."));
    fNotas->addRow(cbFlgPlanImport);
    cbFlgDifal = caixa(gbNotas, "cbFlgDifal", QStringLiteral("Realiza Calculo do DIFAL"));
    fNotas->addRow(cbFlgDifal);
    cbFlgDelTitulos = caixa(gbNotas, "cbFlgDelTitulos", QStringLiteral("Cancelar Titulos ao Realizar Devolucao dos Itens"));
    fNotas->addRow(cbFlgDelTitulos);
    EdEmailContabilidade = cria<QLineEdit>(gbNotas, "EdEmailContabilidade");
    EdEmailContabilidade->setMaxLength(70);
    // Wide enough to show a whole address of the usual length, not only its end.
    EdEmailContabilidade->setMinimumWidth(widthForCharacters(EdEmailContabilidade, 60));
    // textEdited fires for the user's typing but not for setText, so the correction below does not
    // call this handler again.
    connect(EdEmailContabilidade, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t == t.toLower())
            return;
        // setText moves the cursor to the end, so the position is saved first. Typing "C" into
        // "abd" after the "b" gives "abCd" with the cursor at 3; setText would leave it at 4, and
        // the last line puts it back at 3.
        const int pos = EdEmailContabilidade->cursorPosition();
        EdEmailContabilidade->setText(t.toLower());
        EdEmailContabilidade->setCursorPosition(pos);
    });
    fNotas->addRow(QStringLiteral("Email da Contabilidade: "), EdEmailContabilidade);
    EdAliqCredSn = cria<CurrencyEdit>(gbNotas, "EdAliqCredSn");
    EdAliqCredSn->setDecimals(4);
    fNotas->addRow(QStringLiteral("Alíquota aplicável de cálculo do crédito (Simples Nacional) :"), EdAliqCredSn);
    cbSuprimirZeros = caixa(gbNotas, "cbSuprimirZeros",
                            QStringLiteral("Suprimir \"Zeros\" à esquerda do código do item na nota fiscal ?"));
    fNotas->addRow(cbSuprimirZeros);
    EdPerPis = cria<CurrencyEdit>(gbNotas, "EdPerPis");
    // This control and EdPerCof have no row in the layout and would otherwise appear loose in the
    // corner of the group. They remain bound to PERPIS and PERCOF, which are among the columns
    // written on save.
    EdPerPis->setVisible(false);
    EdPerCof = cria<CurrencyEdit>(gbNotas, "EdPerCof");
    EdPerCof->setVisible(false);
    layout->addWidget(gbNotas);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    bSalvar->setObjectName(QStringLiteral("bSalvar"));
    bFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    bFechar->setObjectName(QStringLiteral("bFechar"));
    botoes->addWidget(bSalvar);
    botoes->addWidget(bFechar);
    layout->addLayout(botoes);
    // bSalvarClick can throw, and Qt does not support exceptions passing through its signal
    // dispatch, so a plain connect would not do here.
    connectGuarded(bSalvar, &QPushButton::clicked, this, &TfmManPar::bSalvarClick);
    connectGuarded(bFechar, &QPushButton::clicked, this, &TfmManPar::bFecharClick);

    // The first value stands for checked, the second for unchecked. "Sim" must match the text
    // FatParDataChange compares with, or ticking the box would not enable the currency controls.
    bindField(cbFlgCot, dsFatPar, QStringLiteral("FLGCOT"))->setCheckValues(QStringLiteral("Sim"), QStringLiteral("Nao"));
    // The code field and the name list share CODTMO, so the currency can be typed by code or
    // picked by name.
    bindField(EdCodTmo, dsFatPar, QStringLiteral("CODTMO"));
    bindField(cbNomTmo, dsFatPar, QStringLiteral("CODTMO"));
    bindField(cbTipTmo, dsFatPar, QStringLiteral("TIPTMO"));
    bindField(EdDulCot, dsFatPar, QStringLiteral("DULCOT"));
    bindField(EdValCot, dsFatPar, QStringLiteral("VALCOT"));
    bindField(EdCodUsu, dsFatPar, QStringLiteral("CODUSU"));
    bindField(cbLogUsu, dsFatPar, QStringLiteral("CODUSU"));
    bindField(EdQtdLin, dsFatPar, QStringLiteral("QTDLIN"));
    bindField(EdQtdNot, dsFatPar, QStringLiteral("QTDNOT"));
    bindField(cbImpRef, dsFatPar, QStringLiteral("IMPREF"));
    bindField(cbConsPedxNota, dsFatPar, QStringLiteral("CONSPEDXNOTA"))->setCheckValues(1, 0);
    bindField(cbLerObs, dsFatPar, QStringLiteral("LEROBS"));
    bindField(cbCalcPisZf, dsFatPar, QStringLiteral("CALC_PIS_ZF"));
    bindField(cbCalcCofZf, dsFatPar, QStringLiteral("CALC_COF_ZF"));
    bindField(cbFlgPlanImport, dsFatPar, QStringLiteral("FLG_PLAN_IMPORT"))
        ->setCheckValues(QStringLiteral("S"), QStringLiteral("N"));
    bindField(cbFlgDifal, dsFatPar, QStringLiteral("FLGDIFAL"))->setCheckValues(QStringLiteral("S"), QStringLiteral("N"));
    // The on and off values differ from column to column: here an asterisk and a single blank,
    // elsewhere "S" and "N", or 1 and 0. Copying a pair from a neighbouring line would store a
    // value foreign to the column.
    bindField(cbFlgDelTitulos, dsFatPar, QStringLiteral("FLG_DEL_TITULOS"))
        ->setCheckValues(QStringLiteral("*"), QStringLiteral(" "));
    bindField(EdEmailContabilidade, dsFatPar, QStringLiteral("EMAIL_CONTABILIDADE"));
    bindField(EdAliqCredSn, dsFatPar, QStringLiteral("ALIQ_CRED_SN"));
    bindField(cbSuprimirZeros, dsFatPar, QStringLiteral("SUPRIMIR_ZEROS"))->setCheckValues(1, 0);
    bindField(EdPerPis, dsFatPar, QStringLiteral("PERPIS"));
    bindField(EdPerCof, dsFatPar, QStringLiteral("PERCOF"));

    FormCreate();

    // The currency list shows its name and its code.
    if (FinTmo->isActive())
        cbNomTmo->fillFrom(*FinTmo, QStringLiteral("CODTMO"), QStringLiteral("NOMTMO;CODTMO"));
    // The list shows LOGUSU and carries CODUSU as the item's data, the column this combo is bound
    // to. With no users the loop ends at once and the list stays empty.
    for (GerUsu->first(); !GerUsu->eof(); GerUsu->next())
        cbLogUsu->addItem(GerUsu->value(QStringLiteral("LOGUSU")).toString(), GerUsu->value(QStringLiteral("CODUSU")));
    // Opening triggers afterOpen, and so FatParDataChange, which uses EdCodTmo, cbNomTmo, EdValCot
    // and cbTipTmo. Before they are created those pointers are null, so this call cannot move
    // above them.
    FatPar->open();
}

TfmManPar::~TfmManPar() = default;

void TfmManPar::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the focus where the user left it.
    if (e->spontaneous())
        return;
    EditaParametros();
    cbFlgCot->setFocus();
}

void TfmManPar::EditaParametros()
{
    // A row already in edit or insert is left alone, so calling this again does not disturb values
    // being typed.
    if (FatPar->state() != Query::Browse)
        return;
    // Appending runs onNewRecord, which gives the new row its key.
    if (FatPar->isEmpty())
        FatPar->append();
    else
        FatPar->edit();
}

void TfmManPar::FatParDataChange()
{
    // A row being inserted counts as present even if the query still reports itself empty. Without
    // a row the next test stops before reading FLGCOT, and conversion counts as off.
    const bool temLinha = FatPar->isActive() && (FatPar->state() == Query::Insert || !FatPar->isEmpty());
    // Trimming lets a value padded with blanks, such as "Sim  ", still match. The comparison is
    // case-sensitive, and an empty or null value means off.
    const bool ligada =
        temLinha && FatPar->value(QStringLiteral("FLGCOT")).toString().trimmed() == QLatin1String("Sim");
    // The casts give the list one element type, since the four pointers are of different classes.
    // With FLGCOT at "Nao", ligada is false, so each control is disabled and turns bold.
    for (QWidget *w : {static_cast<QWidget *>(EdCodTmo), static_cast<QWidget *>(cbNomTmo),
                       static_cast<QWidget *>(EdValCot), static_cast<QWidget *>(cbTipTmo)}) {
        w->setEnabled(ligada);
        QFont f = w->font();
        f.setBold(!ligada);
        w->setFont(f);
    }
}

void TfmManPar::bSalvarClick()
{
    // An answer of 0 leaves everything as it was: nothing is sent and the edits stay pending.
    if (MostraMensagem(QStringLiteral("Confirma Alterações"), QStringLiteral("S")) == 0)
        return;
    try {
        FatPar->applyUpdates();
    } catch (...) {
        // The values stay pending and editable; the error goes on to the error handler.
        EditaParametros();
        throw;
    }
    // The row goes back into edit so the user can go on changing values without reopening the
    // form.
    EditaParametros();
    cbFlgCot->setFocus();
}

void TfmManPar::bFecharClick()
{
    // Pending edits are dropped without a question, and before close, because closing destroys the
    // form.
    FatPar->cancelUpdates();
    close();
}
