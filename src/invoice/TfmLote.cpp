/*
 * Enters, corrects and deletes the lots of one product of a note, largely by keyboard. Abre binds
 * the scope to the query's parameters, and those same parameters later fill a new lot, so it has
 * to run before any entry. The query's state steers the rest: in Browse the grid has the keys and
 * the entry boxes are off, in Insert or Edit the boxes are on. GravaLote checks and writes a lot
 * and then starts the next one; Descarta leads back to the grid, and Continua writes what is
 * pending and closes.
 */
#include "invoice/TfmLote.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/ThGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Funcoes.h"

namespace {
/// What the two configurations differ in: table, names and caption.
struct ConfiguracaoLote
{
    TfmLote::Tipo tipo;
    const char *tabela;
    const char *nome;
    const char *titulo;
    const char *consulta;
    const char *sufixo; ///< of the editors' names
};

// loteConfiguracao picks these rows by position, so the batch lots have to stay first and the
// medicine lots second.
const ConfiguracaoLote kLoteConfiguracoes[] = {
    {TfmLote::Tipo::Lote, "FATPED_LOTE", "fmLote", "Lotes", "fatPedLote", ""},
    {TfmLote::Tipo::Medicamento, "FATPED_MED", "fmLotesMed", "Lotes Medicamentos", "fatPedLoteMed", "Med"},
};

const ConfiguracaoLote &loteConfiguracao(TfmLote::Tipo t)
{
    return t == TfmLote::Tipo::Lote ? kLoteConfiguracoes[0] : kLoteConfiguracoes[1];
}

/// The scope columns a new lot takes.
const char *const kLoteEscopo[] = {"CODEMP", "DTERES", "NUMRES", "SEQLIB", "SEQFAT", "SEQPE2",
                                   "TIPO_TABELA", "CODCLP", "CODGRU", "CODSUB", "CODPRO"};

template <typename T>
T *loteEditor(QWidget *pai, const QString &nome, DataSource *ds, const char *campo)
{
    auto *e = new T(pai);
    e->setObjectName(nome);
    bindField(e, ds, QString::fromLatin1(campo));
    return e;
}
} // namespace

TfmLote::TfmLote(Tipo tipo, QWidget *parent) : TfmShowPadrao(parent), m_tipo(tipo)
{
    const ConfiguracaoLote &cfg = loteConfiguracao(tipo);
    const QString tabela = QString::fromLatin1(cfg.tabela);
    setObjectName(QString::fromLatin1(cfg.nome));
    setWindowTitle(QString::fromUtf8(cfg.titulo));

    fatPedLote = new Query(this, QString::fromLatin1(cfg.consulta));
    QString colunas;
    QString valores;
    // Typed columns first, then the scope ones: each name goes into the column list and, with a
    // colon, into the value list, so that both keep the same order.
    for (const char *c : {"NLOTE", "QLOTE", "DFAB", "DVAL", "VPMC"}) {
        colunas += QString::fromLatin1(c) + QStringLiteral(", ");
        valores += QStringLiteral(":") + QString::fromLatin1(c) + QStringLiteral(", ");
    }
    QString condicao;
    for (const char *c : kLoteEscopo) {
        const QString n = QString::fromLatin1(c);
        colunas += n + QStringLiteral(", ");
        valores += QStringLiteral(":") + n + QStringLiteral(", ");
        // The SEQ columns are null on lots whose TIPO_TABELA is not FATPED (see Abre). An equals
        // sign does not match null in SQL, so these are compared with "is not distinct from",
        // which does.
        if (n.startsWith(QLatin1String("SEQ")))
            condicao += QStringLiteral(" and ") + n + QStringLiteral(" is not distinct from :") + n;
        else
            condicao += QStringLiteral(" and ") + n + QStringLiteral(" = :") + n;
    }
    colunas.chop(2);
    valores.chop(2);
    // Each condition starts with " and "; mid(4) cuts the first four characters, so " and CODEMP =
    // :CODEMP" becomes " CODEMP = :CODEMP" and keeps the space needed after Where.
    fatPedLote->setSql(QStringLiteral("Select * From ") + tabela + QStringLiteral(" Where") + condicao.mid(4)
                       + QStringLiteral(" Order by ID"));
    fatPedLote->setKeyFields(QStringLiteral("ID"));
    // Changes stay in the query until applyUpdates, which is what lets Descarta drop them and a
    // failed write return to entry.
    fatPedLote->setCachedUpdates(true);
    fatPedLote->setUpdateTable(tabela);
    // The database gives the ID.
    fatPedLote->setInsertSql(QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + colunas
                             + QStringLiteral(") values (") + valores + QStringLiteral(")"));
    fatPedLote->field(QStringLiteral("QLOTE")).setDisplayFormat(QStringLiteral("#0.00"));
    fatPedLote->field(QStringLiteral("VPMC")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    fatPedLote->setTag(99);
    dsLote = new DataSource(this, fatPedLote, QStringLiteral("dsLote"));
    dsLote->setAutoEdit(false);

    auto *lay = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(Label1);
    DBGrid1 = new ThGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setDataSource(dsLote);
    DBGrid1->setColumnsInCharacters({{QStringLiteral("ID"), QStringLiteral("ID"), 6},
                                     {QStringLiteral("NLOTE"), QStringLiteral("Nº do Lote"), 22},
                                     {QStringLiteral("QLOTE"), QStringLiteral("Qtd. Lote"), 12},
                                     {QStringLiteral("VPMC"), QStringLiteral("Preço Máximo Consumidor"), 24},
                                     {QStringLiteral("DFAB"), QStringLiteral("Data de Fabricação"), 19},
                                     {QStringLiteral("DVAL"), QStringLiteral("Data de Validade"), 17}});
    lay->addWidget(DBGrid1, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto *g = new QHBoxLayout(Panel2);
    const QString suf = QString::fromLatin1(cfg.sufixo);
    EdNLote = loteEditor<TdxDBColorEdit>(Panel2, QStringLiteral("EdNLote") + suf, dsLote, "NLOTE");
    EdNLote->setMaxLength(20);
    EdQLote = loteEditor<TdxDBColorCurrencyEdit>(Panel2, QStringLiteral("EdQLote") + suf, dsLote, "QLOTE");
    EdQLote->setDecimals(2);
    EdVPMC = loteEditor<TdxDBColorCurrencyEdit>(Panel2, QStringLiteral("EdVPMC") + suf, dsLote, "VPMC");
    EdVPMC->setDecimals(4);
    EdDFab = loteEditor<TdxDBColorDateEdit>(Panel2, QStringLiteral("EdDFab") + suf, dsLote, "DFAB");
    EdDVal = loteEditor<TdxDBColorDateEdit>(Panel2, QStringLiteral("EdDVal") + suf, dsLote, "DVAL");
    const std::pair<const char *, QWidget *> campos[] = {{"Nº do Lote", EdNLote}, {"Qtd. Lote", EdQLote},
                                                         {"Preço Máx. Consumidor", EdVPMC},
                                                         {"Fabricação", EdDFab}, {"Validade", EdDVal}};
    for (const auto &[rotulo, e] : campos) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), Panel2));
        g->addWidget(e);
    }
    // The lot number whole: up to 20 characters of any kind.
    EdNLote->setMinimumWidth(EdNLote->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('W'))) + 12);
    lay->addWidget(Panel2);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Del => Apagar Registro"), this));
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("F12 - Continuar"), this));
    lay->addLayout(rodape);
    HabilitaCampos(false);
    resize(900, 420);
    qApp->installEventFilter(this);
    m_foco = connectFocusChange(this, [this](QWidget *antes, QWidget *agora) { focoMudou(antes, agora); });
    FormCreate();
}

TfmLote::~TfmLote()
{
    qApp->removeEventFilter(this);
}

// DescricaoItem has to be set before the call, as the caption is made here: "Parafuso" gives
// "Lotes. Parafuso", and a blank one leaves the caption as it was.
void TfmLote::Abre(const Escopo &escopo)
{
    m_escopo = escopo;
    const bool fatPed = escopo.tipoTabela == QLatin1String("FATPED");
    // In the order of kLoteEscopo, which the loop below walks by position: a column added to one
    // must be added at the same place in the other. Outside FATPED the three SEQ values go as null
    // and not as 0, so that the query finds the lots stored without them.
    const QVariantList valores{escopo.codEmp,
                               escopo.dteRes,
                               escopo.numRes,
                               fatPed ? QVariant(escopo.seqLib) : QVariant(),
                               fatPed ? QVariant(escopo.seqFat) : QVariant(),
                               fatPed ? QVariant(escopo.seqPe2) : QVariant(),
                               escopo.tipoTabela,
                               escopo.codClp,
                               escopo.codGru,
                               escopo.codSub,
                               escopo.codPro};
    fatPedLote->close();
    int i = 0;
    for (const char *c : kLoteEscopo)
        fatPedLote->setParam(QString::fromLatin1(c), valores.at(i++));
    fatPedLote->open();
    AtualizaContagem();
    if (!DescricaoItem.trimmed().isEmpty())
        setWindowTitle(QStringLiteral("Lotes. ") + DescricaoItem.trimmed());
}

int TfmLote::Executa() { return ModalRunner::exec(this); }

void TfmLote::HabilitaCampos(bool ligados)
{
    for (QWidget *e : {static_cast<QWidget *>(EdNLote), static_cast<QWidget *>(EdQLote), static_cast<QWidget *>(EdVPMC),
                       static_cast<QWidget *>(EdDFab), static_cast<QWidget *>(EdDVal)})
        e->setEnabled(ligados);
}

void TfmLote::AtualizaContagem()
{
    Label1->setText(QStringLiteral("Quantidade de Lotes:  %1").arg(fatPedLote->recordCount(), 3, 10, QLatin1Char('0')));
}

void TfmLote::NovoLote()
{
    if (fatPedLote->state() != Query::Browse)
        return;
    fatPedLote->append();
    int i = 0;
    const bool fatPed = m_escopo.tipoTabela == QLatin1String("FATPED");
    for (const char *c : kLoteEscopo) {
        const QString n = QString::fromLatin1(c);
        // The scope comes from the parameters Abre set, so the new lot falls under the same
        // condition the list is read by. Outside FATPED the SEQ columns are left unset, in keeping
        // with the null the condition looks for.
        const QVariant v = fatPedLote->param(n);
        if (fatPed || !n.startsWith(QLatin1String("SEQ")))
            fatPedLote->setValue(n, v);
        ++i;
    }
    // Before setFocus, since a disabled box cannot take the focus.
    HabilitaCampos(true);
    EdNLote->setFocus();
}

// Reached from Enter in the validity box, from leaving the entry panel and from Continua. With
// nothing in entry and nothing pending it returns at once.
void TfmLote::GravaLote()
{
    if (fatPedLote->state() == Query::Browse && !fatPedLote->updatesPending())
        return;
    fatPedLote->updateRecord();
    if (fatPedLote->state() == Query::Insert) {
        bool vazio = true;
        // Just the typed columns are looked at: the scope ones were filled by NovoLote and would
        // make an untouched lot look filled in. An existing lot whose boxes were emptied does not
        // pass here, as its state is Edit, and is refused below for its missing number.
        for (const char *c : {"NLOTE", "QLOTE", "VPMC", "DFAB", "DVAL"})
            vazio = vazio && fatPedLote->value(QString::fromLatin1(c)).toString().trimmed().isEmpty();
        if (vazio) {
            // A lot started and left untouched is not a lot.
            fatPedLote->cancel();
            HabilitaCampos(false);
            return;
        }
    }
    if (fatPedLote->value(QStringLiteral("NLOTE")).toString().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Informe o número do lote."), EdNLote);
    ConfereLote();
    // One transaction: the lot is written whole or not at all, and stays in entry on failure.
    try {
        fatPedLote->applyUpdates();
    } catch (...) {
        // Back into entry, as it was typed, to be corrected or dropped with Esc.
        if (fatPedLote->state() == Query::Browse)
            fatPedLote->edit();
        HabilitaCampos(true);
        EdNLote->setFocus();
        // Passed on to the caller: neither the next lot nor Continua's closing may follow a write
        // that failed.
        throw;
    }
    const QVariant id = fatPedLote->value(QStringLiteral("ID"));
    fatPedLote->refresh();
    fatPedLote->locate(QStringLiteral("ID"), id);
    AtualizaContagem();
    HabilitaCampos(false);
    // Entry runs on with a blank lot, ready for the next number; leaving it untouched or pressing
    // Esc ends the series.
    NovoLote();
}

void TfmLote::ConfereLote()
{
    const QDate fab = fatPedLote->value(QStringLiteral("DFAB")).toDate();
    const QDate val = fatPedLote->value(QStringLiteral("DVAL")).toDate();
    if (fab.isValid() && val.isValid() && val < fab)
        ErroNoCampo(QStringLiteral("Data de Validade Anterior à Data de Fabricação."), EdDVal);
    const Decimal qtd = Decimal::fromVariant(fatPedLote->value(QStringLiteral("QLOTE"))).value_or(Decimal());
    if (qtd.isNegative())
        ErroNoCampo(QStringLiteral("Quantidade do Lote não Pode ser Negativa."), EdQLote);
    // The lots of an invoice item add up to no more than the item's quantity.
    if (m_escopo.tipoTabela != QLatin1String("FATPED"))
        return;
    const QVariantMap item{{QStringLiteral("CodEmp"), m_escopo.codEmp}, {QStringLiteral("DteRes"), m_escopo.dteRes},
                           {QStringLiteral("NumRes"), m_escopo.numRes}, {QStringLiteral("SeqLib"), m_escopo.seqLib},
                           {QStringLiteral("SeqFat"), m_escopo.seqFat}, {QStringLiteral("SeqPe2"), m_escopo.seqPe2}};
    const std::optional<Decimal> doItem = Decimal::fromVariant(
        Database::scalar(QStringLiteral("select QtpPe2 from FatPe2 where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                        " and SeqLib = :SeqLib and SeqFat = :SeqFat and SeqPe2 = :SeqPe2"),
                         item));
    // Without an item quantity on record there is no limit to hold the lots to.
    if (!doItem)
        return;
    // Starts from the quantity in entry and skips its row in the loop, so that it is not counted
    // twice. With an item of 10,00 and other lots of 4,00 and 3,50, typing 2,50 gives exactly
    // 10,00 and passes; 3,00 gives 10,50 and is refused.
    Decimal soma = qtd;
    const int atual = fatPedLote->recNo();
    for (int r = 0; r < fatPedLote->recordCount(); ++r)
        if (r != atual)
            soma += Decimal::fromVariant(fatPedLote->valueAt(r, fatPedLote->field(QStringLiteral("QLOTE")).index()))
                        .value_or(Decimal());
    if (soma > *doItem)
        ErroNoCampo(QStringLiteral("A Soma das Quantidades dos Lotes (%1) Passa a Quantidade do Item (%2).")
                        .arg(formatNumber(soma, QStringLiteral("###,###,##0.00##")),
                             formatNumber(*doItem, QStringLiteral("###,###,##0.00##"))),
                    EdQLote);
}

void TfmLote::ApagaLote()
{
    if (fatPedLote->state() != Query::Browse || fatPedLote->isEmpty())
        return;
    if (MostraMensagem(QStringLiteral("Confirma a exclusão do lote %1?")
                           .arg(fatPedLote->value(QStringLiteral("NLOTE")).toString().trimmed()),
                       QStringLiteral("O"), 1)
        != 1)
        return;
    fatPedLote->deleteRecord();
    try {
        fatPedLote->applyUpdates();
    } catch (...) {
        // Nothing deleted: the list shows the lot again.
        fatPedLote->cancelUpdates();
        throw;
    }
    AtualizaContagem();
}

// The state goes back to Browse before the boxes are disabled and the grid takes the focus:
// focoMudou runs on those focus changes and would write the dropped lot if it were still in entry.
void TfmLote::Descarta()
{
    fatPedLote->cancelUpdates();
    if (fatPedLote->state() != Query::Browse)
        fatPedLote->cancel();
    HabilitaCampos(false);
    AtualizaContagem();
    DBGrid1->setFocus();
}

void TfmLote::Continua()
{
    if (fatPedLote->state() != Query::Browse) {
        fatPedLote->updateRecord();
        // A new lot without changes is dropped; a changed one goes through GravaLote with its
        // checks. If the write fails, the exception leaves this method and the dialog stays open
        // with the lot.
        if (fatPedLote->isModified() || fatPedLote->state() == Query::Edit)
            GravaLote();
        else
            fatPedLote->cancel();
    }
    // GravaLote starts another blank lot after writing, and that one must not be left in entry
    // when the dialog closes.
    if (fatPedLote->state() != Query::Browse)
        fatPedLote->cancel();
    fatPedLote->applyUpdates();
    accept();
}

bool TfmLote::eventFilter(QObject *o, QEvent *e)
{
    // Installed on the application, ahead of the form's key preview: the keys of this dialog's
    // controls only.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType() || static_cast<QWidget *>(o)->window() != this)
        return TfmShowPadrao::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const int tecla = k->key();
    return Application::guardedEvent([&] {
        if (tecla == Qt::Key_Escape) {
            Descarta();
            return true;
        }
        if (tecla == Qt::Key_F12) {
            Continua();
            return true;
        }
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (o == DBGrid1) {
            // recNo counts from 0: with three lots the last one is row 2. Down on it, or in an
            // empty list, moves into a new lot.
            const bool noFim = fatPedLote->isEmpty() || fatPedLote->recNo() == fatPedLote->recordCount() - 1;
            if (tecla == Qt::Key_Down && noFim && fatPedLote->state() == Query::Browse) {
                NovoLote();
                return true;
            }
            // Opens for correction just a row that already has its ID from the database.
            if (enter && fatPedLote->state() == Query::Browse && !fatPedLote->isEmpty()
                && fatPedLote->value(QStringLiteral("ID")).toInt() > 0) {
                fatPedLote->edit();
                HabilitaCampos(true);
                // The lot number shown is selected, so that a number typed replaces it.
                EdNLote->setFocus();
                EdNLote->selectAll();
                return true;
            }
            if (tecla == Qt::Key_Delete) {
                ApagaLote();
                return true;
            }
            return false;
        }
        // Up in a blank number box leads back to the grid and drops whatever the other boxes hold.
        if (tecla == Qt::Key_Up && o == EdNLote && EdNLote->text().trimmed().isEmpty()) {
            Descarta();
            return true;
        }
        // The validity is the last box, so Enter there ends the lot; in the other boxes Enter goes
        // on unhandled by this dialog's keys.
        if (enter && o == EdDVal) {
            GravaLote();
            return true;
        }
        return false;
    });
}

// Focus that goes to another window, such as a message box, or out of the program (agora null)
// writes nothing, nor does a dialog already hidden. After a write NovoLote moves the focus back
// into the panel, a change this handler ignores because it starts outside the panel.
void TfmLote::focoMudou(QWidget *antes, QWidget *agora)
{
    // Leaving the entry panel writes the lot being typed.
    if (antes && Panel2->isAncestorOf(antes) && agora && agora->window() == this && !Panel2->isAncestorOf(agora)
        && fatPedLote->state() != Query::Browse && isVisible())
        GravaLote();
}
