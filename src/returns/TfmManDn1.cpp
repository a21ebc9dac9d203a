/*
 * Shows one return as an entry note, asks for its entry date and then issues the note. The
 * constructor builds the queries and widgets; the first show loads the record and either opens the
 * date for typing or turns the return away and closes. Leaving the date stores it and moves to the
 * item grid, and from there F12 hands the form to the issuing chain. The flags m_recusada,
 * m_dataGravada and m_emitida carry the progress between these steps, and closing reads m_emitida
 * to decide whether the return must first be given back.
 */
#include "returns/TfmManDn1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/TextosVariante.h"
#include "lookup/ConsultaEstoqueItem.h"
#include "lookup/TfmPsqEst.h"
#include "notes/CadeiaNota.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldBinding.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucao.h"

// Set by the constructor and cleared on close and in the destructor. Being a QPointer, it also
// falls back to null by itself when the form is destroyed.
QPointer<TfmManDn1> TfmManDn1::s_aberta;

namespace {
// One row per variant: object name, window title and the question asked before abandoning. The
// accented texts are UTF-8, so they are read with fromUtf8.
const TextosVariante kDn1Variantes[] = {
    {VarianteNota::Papel, "fmManDn1", "Emissão de Notas Fiscais de Entrada", "Deseja Realmente Abandonar a Devolução ?"},
    {VarianteNota::NFe, "fmManDn1_NFE", "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada",
     "Deseja realmente abandonar a operação ?"},
};

/// The refusal of a return already issued, in each variant's words.
QString dn1JaEmitida(VarianteNota v)
{
    return v == VarianteNota::Papel ? QStringLiteral("Operação não Pode ser Realizada. Devolução já Realizada.")
                                    : QStringLiteral("Operação não pode ser realizada. Devolução já concluida.");
}

// Formats an amount the Brazilian way with two decimals: 1234.5 becomes "1.234,50". A column the
// query does not have gives an empty text. The passage through double serves display only, so the
// result must not be used for sums.
QString dn1Valor(const Query &q, const char *coluna)
{
    const Field *f = q.findField(QLatin1String(coluna));
    return f ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f->asDecimal().toDouble(), 'f', 2) : QString();
}

QString dn1Nome(const QString &sql, const QVariantMap &p)
{
    return Database::cleaned(Database::scalar(sql, p)).toString().trimmed();
}
} // namespace

TfmManDn1 *TfmManDn1::aberta() { return s_aberta.data(); }

TfmManDn1::TfmManDn1(const ChaveNota &chave, VarianteNota variante, QWidget *parent)
    : TfmPadrao(parent), m_variante(variante), m_chave(chave)
{
    const TextosVariante &t = textosDe(kDn1Variantes, variante);
    setObjectName(QLatin1String(t.nome));
    setWindowTitle(QString::fromUtf8(t.titulo));
    // Qt deletes the form once a close is accepted, so it has to be created with new, and nobody
    // may use a plain pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    s_aberta = this;

    FatDev = new Query(this, QStringLiteral("FatDev"));
    // The six key columns pick out a single return. The same parameter map feeds the items query
    // below, which keeps header and items on the same return.
    FatDev->setSql(QStringLiteral("Select * From FatDev Where ") + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")));
    FatDev->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"));
    FatDev->setCachedUpdates(true);
    FatDev->setUpdateTable(QStringLiteral("FatDev"));
    // The totals the database works out again from freight, insurance and expenses.
    FatDev->setReadBackColumns({"TOTFRT", "TOTSEG", "TOTDES", "TOTGER", "TOTDEV", "BASICM", "TOTICM", "SITDEV", "NRONFS"});
    const QVariantMap p = RegistroDevolucao::parametros(chave);
    FatDev->setParams(p);
    DsDev = new DataSource(this, FatDev, QStringLiteral("DsDev"));
    // With automatic editing off, the record must be put in edit explicitly. FormShow does so with
    // edita(), after it has checked the state of the return.
    DsDev->setAutoEdit(false);

    FatDv2 = new Query(this, QStringLiteral("FatDv2"));
    // Lines whose UltQtd is zero are left out of the grid. CodIte is built from group, subgroup
    // and product for the "Nosso Código" column.
    FatDv2->setSql(QStringLiteral("Select FatDv2.*, TextoOcor(FatDv2.CodGru,'.',FatDv2.CodSub,'.',FatDv2.CodPro,'','')"
                                  " as CodIte From FatDv2 Where ")
                   + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2"))
                   + QStringLiteral(" and FatDv2.UltQtd > 0 Order by FatDv2.SeqDv2"));
    FatDv2->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV;SEQDV2"));
    FatDv2->setParams(p);
    DsDv2 = new DataSource(this, FatDv2, QStringLiteral("DsDv2"));

    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(20);
    l->addWidget(cab);
    auto *g = new QGridLayout;
    // Puts a caption in the given column and its value label in the next one. The label pointer is
    // taken by reference, so the member itself is filled.
    auto rotulo = [&](const QString &texto, QLabel *&painel, const char *nome, int linha, int coluna) {
        g->addWidget(new QLabel(texto, this), linha, coluna);
        painel = new QLabel(this);
        painel->setObjectName(QLatin1String(nome));
        g->addWidget(painel, linha, coluna + 1);
    };
    rotulo(QStringLiteral("Empresa :"), pnNomEmp, "pnNomEmp", 0, 0);
    rotulo(QStringLiteral("Cliente :"), pnNomCli, "pnNomCli", 1, 0);
    rotulo(QStringLiteral("Vendedor :"), pnNomVen, "pnNomVen", 2, 0);
    rotulo(QStringLiteral("Padrão :"), pnDscPfa, "pnDscPfa", 3, 0);
    rotulo(QStringLiteral("Número da Nota Fiscal :"), pnNumNfs, "pnNumNfs", 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Data de Entrada :"), this), 1, 2);
    EdDteDev = new TdxDBColorDateEdit(this);
    EdDteDev->setObjectName(QStringLiteral("EdDteDev"));
    bindField(EdDteDev, DsDev, QStringLiteral("DTEDEV"));
    // The filter lets the form see focus entering and leaving the date box, and leaving is what
    // triggers the store.
    EdDteDev->installEventFilter(this);
    g->addWidget(EdDteDev, 1, 3);
    l->addLayout(g);

    grDv2 = new DbGrid(this);
    grDv2->setObjectName(QStringLiteral("grDv2"));
    grDv2->setDataSource(DsDv2);
    grDv2->setColumnsInCharacters({{QStringLiteral("CODITE"), QStringLiteral("Nosso Código"), 16},
                                   {QStringLiteral("DESDV2"), QStringLiteral("Descrição"), 30},
                                   {QStringLiteral("CODCFO"), QStringLiteral("CFOP"), 6},
                                   {QStringLiteral("CLSIPI"), QStringLiteral("Cl. Fisc."), 10},
                                   {QStringLiteral("ULTQTD"), QStringLiteral("Quantidade"), 10},
                                   {QStringLiteral("VLQDV2"), QStringLiteral("Valor Unit"), 12},
                                   {QStringLiteral("IPIDV2"), QStringLiteral("IPI"), 4},
                                   {QStringLiteral("ICMDV2"), QStringLiteral("ICMS"), 4},
                                   {QStringLiteral("TOTDV2"), QStringLiteral("Total Item"), 12}});
    grDv2->setReadOnlyRows();
    l->addWidget(grDv2, 1);

    auto *tot = new QGridLayout;
    int i = 0;
    // Lays the totals out five to a row, the caption above its value. The counter decides the
    // place: for i = 7 ("Outras Desp.") the caption goes to row 2, column 2, and the value to row
    // 3, column 2.
    auto total = [&](const QString &texto, QLabel *&painel, const char *nome) {
        tot->addWidget(new QLabel(texto, this), (i / 5) * 2, i % 5);
        painel = new QLabel(this);
        painel->setObjectName(QLatin1String(nome));
        painel->setAlignment(Qt::AlignRight);
        tot->addWidget(painel, (i / 5) * 2 + 1, i % 5);
        ++i;
    };
    total(QStringLiteral("Base ICMS"), pnBasIcm, "pnBasIcm");
    total(QStringLiteral("Valor ICMS"), pnTotIcm, "pnTotIcm");
    total(QStringLiteral("Base Subst."), pnBasSub, "pnBasSub");
    total(QStringLiteral("Valor Subst."), pnTotSub, "pnTotSub");
    total(QStringLiteral("Total Produtos"), pnTotFat, "pnTotFat");
    total(QStringLiteral("Frete"), pnTotFrt, "pnTotFrt");
    total(QStringLiteral("Seguro"), pnTotSeg, "pnTotSeg");
    total(QStringLiteral("Outras Desp."), pnTotDes, "pnTotDes");
    total(QStringLiteral("Total IPI"), pnTotIpi, "pnTotIpi");
    total(QStringLiteral("Total da Nota"), pnTotGer, "pnTotGer");
    l->addLayout(tot);
    auto *rodape = new QHBoxLayout;
    LbText = new QLabel(this);
    LbText->setObjectName(QStringLiteral("LbText"));
    rodape->addWidget(LbText, 1);
    rodape->addWidget(new QLabel(QStringLiteral("F12 - Confirmar / ESC - Sair"), this));
    l->addLayout(rodape);
    FormCreate();
}

// The date box is a child widget and is destroyed after this body has run, so its filter is
// removed here, while the form's own members still exist.
TfmManDn1::~TfmManDn1()
{
    if (EdDteDev)
        EdDteDev->removeEventFilter(this);
    // Cleared only when it still points here; a form opened later may have registered itself
    // meanwhile and must stay registered.
    if (s_aberta == this)
        s_aberta = nullptr;
}

void TfmManDn1::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    if (m_mostrado)
        return;
    // Set before FormShow runs, so a show event arriving during the load, or a later one after
    // hiding, does not load the record a second time.
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// Loads both queries first, since the names, the totals and the state check below are taken from
// the FatDev row.
void TfmManDn1::FormShow()
{
    FatDev->refresh();
    FatDv2->refresh();
    const QVariantMap emp{{QStringLiteral("C"), FatDev->value(QStringLiteral("CODEMP"))}};
    // Paper: the company's name, blank in the restricted company mode for a company that is no
    // branch; NF-e: its short name.
    pnNomEmp->setText(dn1Nome(m_variante == VarianteNota::NFe
                                  ? QStringLiteral("Select ApeEmp From GerEmp Where CodEmp = :C")
                                  : QStringLiteral("Select NomEmp From GerEmp Where CodEmp = :C")
                                        + (contexto().modoRestrito() ? QStringLiteral(" and CodFil > 0") : QString()),
                              emp));
    pnNomCli->setText(dn1Nome(QStringLiteral("Select NomCli From FinCli Where CodCli = :C"),
                              {{QStringLiteral("C"), FatDev->value(QStringLiteral("CODCLI"))}}));
    pnNomVen->setText(dn1Nome(QStringLiteral("Select NomVen From FinVen Where CodVen = :C"),
                              {{QStringLiteral("C"), FatDev->value(QStringLiteral("CODVEN"))}}));
    pnDscPfa->setText(dn1Nome(QStringLiteral("Select DscPfa From EstPfa Where CodPfa = :C"),
                              {{QStringLiteral("C"), FatDev->value(QStringLiteral("CODPFA"))}}));
    pnNumNfs->setText(FatDev->value(QStringLiteral("NUMNFS")).toString());
    mostraTotais();
    const SituacaoDevolucao s = EstadosDevolucao::deTexto(FatDev->value(QStringLiteral("SITDEV")).toString());
    // Only the states Faturando and NaoConcluido may go on; a missing record is turned away too.
    // The refusal is queued so that the show event finishes before a message appears and the form
    // closes. Until then m_recusada keeps the date store, F12 and F4 from acting.
    if (FatDev->isEmpty() || (s != SituacaoDevolucao::Faturando && s != SituacaoDevolucao::NaoConcluido)) {
        m_recusada = true;
        EdDteDev->setEnabled(false);
        QMetaObject::invokeMethod(this, [this] { Application::guard([this] { recusaSeFechada(); }); }, Qt::QueuedConnection);
        return;
    }
    // The record has to be in edit before the default is set. Today's date is proposed only when
    // none is stored, so a date saved earlier is kept.
    edita();
    if (FatDev->value(QStringLiteral("DTEDEV")).isNull())
        FatDev->setValue(QStringLiteral("DTEDEV"), QDate::currentDate());
    EdDteDev->setEnabled(true);
    EdDteDev->setFocus();
}

// Only a return in the state Devolvido gets the message; one in another state, or not found,
// closes silently.
void TfmManDn1::recusaSeFechada()
{
    if (!m_recusada)
        return;
    if (EstadosDevolucao::deTexto(FatDev->value(QStringLiteral("SITDEV")).toString()) == SituacaoDevolucao::Devolvido)
        MostraMensagem(dn1JaEmitida(m_variante), QStringLiteral("E"));
    // Nothing was issued here. The flag makes closeEvent skip both the question and the giving
    // back, as this form never took the return up.
    m_emitida = true;
    close();
}

void TfmManDn1::mostraTotais()
{
    // Pairs each label with its column. Note that TOTDEV fills the products total, while the total
    // of the note comes from TOTGER.
    const struct
    {
        QLabel *painel;
        const char *coluna;
    } t[] = {{pnBasIcm, "BASICM"}, {pnTotIcm, "TOTICM"}, {pnBasSub, "BASSUB"}, {pnTotSub, "TOTSUB"},
             {pnTotFat, "TOTDEV"}, {pnTotFrt, "TOTFRT"}, {pnTotSeg, "TOTSEG"}, {pnTotDes, "TOTDES"},
             {pnTotIpi, "TOTIPI"}, {pnTotGer, "TOTGER"}};
    for (const auto &x : t)
        x.painel->setText(FatDev->isActive() && !FatDev->isEmpty() ? dn1Valor(*FatDev, x.coluna) : QString());
}

// Stores the entry date, once per form. The later calls that focus changes cause return at the
// first test, as does a record that is not being edited.
void TfmManDn1::Panel1Exit()
{
    if (m_recusada || m_dataGravada || FatDev->state() == Query::Browse)
        return;
    // A half-typed date is refused by name; then the date box hands its value over.
    ConfereDatasDigitadas(this);
    FatDev->updateRecord();
    if (!FatDev->value(QStringLiteral("DTEDEV")).toDate().isValid())
        ErroNoCampo(m_variante == VarianteNota::Papel
                        ? QStringLiteral("Campo de Preenchimento Obrigatorio não Informado")
                        : QStringLiteral("Campo de preenchimento obrigatório não informado."),
                    EdDteDev);
    // The span has length zero, so grava receives an empty list; the array is there only to give
    // the span an address.
    static const char *const nenhuma[] = {"DTEDEV"};
    grava(std::span<const char *const>(nenhuma, 0), EdDteDev);
    // Set only after grava has returned: an exception before this point leaves the date enabled,
    // so it can be corrected and left again.
    m_dataGravada = true;
    EdDteDev->setEnabled(false);
    QFont f = EdDteDev->font();
    f.setBold(true);
    EdDteDev->setFont(f);
    mostraTotais();
    grDv2->setFocus();
}

bool TfmManDn1::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdDteDev && e->type() == QEvent::FocusIn)
        LbText->setText(m_variante == VarianteNota::Papel ? QStringLiteral("F4-Estoque") : QString());
    // Leaving the date for another control of the form (by Enter, Tab or the mouse) saves it.
    if (o == EdDteDev && e->type() == QEvent::FocusOut && !m_saindoData) {
        const auto razao = static_cast<QFocusEvent *>(e)->reason();
        // Switching to another window or opening a popup also takes the focus away, but the user
        // has not finished with the date then, so nothing is stored.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            // Panel1Exit can itself move the focus, by a message or by disabling the date box. The
            // flag stops that second focus loss from starting another store.
            m_saindoData = true;
            Application::guard([this] { Panel1Exit(); });
            m_saindoData = false;
        }
    }
    return TfmPadrao::eventFilter(o, e);
}

// Issues the note. It needs the date stored and the focus on the grid, and does nothing when the
// products total is zero or negative.
void TfmManDn1::Continua()
{
    if (m_recusada || !m_dataGravada || !grDv2->hasFocus())
        return;
    if (FatDev->field(QStringLiteral("TOTDEV")).asDecimal() <= Decimal())
        return;
    // The chain works on this form, and m_emitida tells afterwards whether the note went out. If
    // not, the record is read again and the grid gets the focus back, without which another F12
    // would be ignored.
    CadeiaNota(EntradaDevolucao::tipo(m_variante), *this).executa(this);
    if (m_emitida)
        close();
    else {
        rele();
        grDv2->setFocus();
    }
}

// Opens the stock search on the item of the current grid row. Without items the codes are empty
// and the class is "1". Afterwards the focus returns to the control that had it, provided it
// belongs to this form.
void TfmManDn1::ConsultaEstoque()
{
    QWidget *antes = QApplication::focusWidget();
    TfmPsqEst est(this);
    est.ModoSelecao = QStringLiteral("N");
    const bool item = FatDv2->isActive() && !FatDv2->isEmpty();
    auto parte = [&](const char *coluna) {
        return item ? FatDv2->value(QLatin1String(coluna)).toString().trimmed() : QString();
    };
    // The item's own class, so the returned item is the one shown (products are not all "1").
    const QString clp = parte("CODCLP").isEmpty() ? QStringLiteral("1") : parte("CODCLP");
    est.CodClpFiltro = clp;
    ListaItensDaConsulta(est, clp, parte("CODGRU"), parte("CODSUB"), parte("CODPRO"));
    est.Executa();
    activateWindow();
    if (antes && isAncestorOf(antes))
        antes->setFocus();
}

// F4 is taken here only in the paper variant; otherwise it goes on to FormKeyDown like other keys.
// Esc merely requests the close, and closeEvent decides whether it happens.
void TfmManDn1::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F4 && m_variante == VarianteNota::Papel && !m_recusada) {
        Application::guard([this] { ConsultaEstoque(); });
        return;
    }
    if (e->key() == Qt::Key_F12) {
        Application::guard([this] { Continua(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] { descarta(); });
        close();
        return;
    }
    if (FormKeyDown(e))
        return;
    TfmPadrao::keyPressEvent(e);
}

void TfmManDn1::closeEvent(QCloseEvent *e)
{
    bool fica = false;
    Application::guard([&] {
        if (m_emitida)
            return;
        // Staying open is assumed from here on and withdrawn in the last line of the block. An
        // answer other than 1, or an exception on the way, therefore keeps the form open.
        fica = true;
        if (MostraMensagem(QString::fromUtf8(textosDe(kDn1Variantes, m_variante).pergunta), QStringLiteral("O")) != 1)
            return;
        descarta();
        // Given back: "Concluido" again, its number and its hold with it; a return another desk
        // has taken over meanwhile is theirs and stays as it is.
        const EntradaDevolucao::Lida l = EntradaDevolucao::le(m_chave);
        if (EntradaDevolucao::posse(l) == EntradaDevolucao::Posse::Minha)
            EntradaDevolucao::abandona(l);
        fica = false;
    });
    if (fica) {
        e->ignore();
        return;
    }
    // Cleared now because deletion on close comes later. Whoever handles fechado thus already
    // finds no open form through aberta(), unless another one has registered since.
    if (s_aberta == this)
        s_aberta = nullptr;
    emit fechado();
    TfmPadrao::closeEvent(e);
}
