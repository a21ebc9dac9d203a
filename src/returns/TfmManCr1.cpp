/*
 * Edits one entry of the kind given by VarianteAcerto, new or already stored. The constructor
 * builds the fields, and carrega fills them and keeps the entry as read in m_lido. Leaving a code
 * field checks it and shows its name; confirming gathers the fields in lancamento, checks them,
 * asks and saves. m_novo decides whether the key can be typed, and m_saindo silences the field
 * checks once the form is closing. Whichever way it closes, fechado carries m_gravada to the
 * listener.
 */
#include "returns/TfmManCr1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "lists/PesquisaFiltro.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

namespace {
// Used both to show and to read dates, so it must agree with the input mask of EdDteRes.
const QString CR1_DATA = QStringLiteral("dd/MM/yyyy");

// Zero stands for "not informed": a missing field, empty text, text that is no number and a number
// too large for int all give 0.
int cr1Inteiro(const QLineEdit *e) { return e ? e->text().trimmed().toInt() : 0; }
} // namespace

// A key without a company (codEmp 0 or less) opens the editor for a new entry. The client, seller
// and credit fields exist only when the variant has a client; elsewhere a null EdCodCli or
// EdCodVen means just that. The form deletes itself on closing, so it must be created with new and
// not used afterwards.
TfmManCr1::TfmManCr1(VarianteAcerto variante, const ChaveAcerto &chave, QWidget *parent)
    : TfmPadrao(parent), m_variante(variante), m_chave(chave), m_novo(chave.codEmp <= 0)
{
    const TextosAcerto &t = TextosDe(variante);
    setObjectName(t.objetoEditor);
    setWindowTitle(t.tituloEditor);
    setAttribute(Qt::WA_DeleteOnClose);
    herdaContexto(parent);

    auto *layout = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    layout->addWidget(cab);
    auto *caixa = new QGroupBox(this);
    auto *g = new QGridLayout(caixa);
    // The last widget of each row advances the counter, so optional rows leave no gap: the invoice
    // number sits on row 3 without the client block and on row 5 with it.
    int linha = 0;
    auto botao = [this, caixa](const char *nome) {
        auto *b = new QPushButton(QStringLiteral("..."), caixa);
        b->setObjectName(QString::fromLatin1(nome));
        // Clicking the button leaves the focus in the field, so opening a search does not set off
        // the check for leaving it.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto nomeCaixa = [caixa](const char *nome) {
        auto *e = new QLineEdit(caixa);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        // Wide enough for a client's name in capitals, read whole.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(36, QLatin1Char('N'))));
        return e;
    };
    EdCodEmp = numero(caixa, "EdCodEmp");
    bpsqEmp = botao("bpsqEmp");
    pnApeEmp = nomeCaixa("pnApeEmp");
    g->addWidget(new QLabel(QStringLiteral("Empresa"), caixa), linha, 0);
    g->addWidget(EdCodEmp, linha, 1);
    g->addWidget(bpsqEmp, linha, 2);
    g->addWidget(pnApeEmp, linha++, 3);
    EdNumRes = numero(caixa, "EdNumRes");
    g->addWidget(new QLabel(QStringLiteral("Número do Pedido"), caixa), linha, 0);
    g->addWidget(EdNumRes, linha++, 1);
    EdDteRes = new QLineEdit(caixa);
    EdDteRes->setObjectName(QStringLiteral("EdDteRes"));
    EdDteRes->setInputMask(QStringLiteral("99/99/9999"));
    g->addWidget(new QLabel(QStringLiteral("Emissão"), caixa), linha, 0);
    g->addWidget(EdDteRes, linha++, 1);
    if (t.comCliente) {
        EdCodCli = numero(caixa, "EdCodCli");
        bPsqCli = botao("bPsqCli");
        pnNomCli = nomeCaixa("pnNomCli");
        g->addWidget(new QLabel(QStringLiteral("Cliente"), caixa), linha, 0);
        g->addWidget(EdCodCli, linha, 1);
        g->addWidget(bPsqCli, linha, 2);
        g->addWidget(pnNomCli, linha++, 3);
        EdCodVen = numero(caixa, "EdCodVen");
        bPsqVen = botao("bPsqVen");
        pnNomVen = nomeCaixa("pnNomVen");
        g->addWidget(new QLabel(QStringLiteral("Vendedor"), caixa), linha, 0);
        g->addWidget(EdCodVen, linha, 1);
        g->addWidget(bPsqVen, linha, 2);
        g->addWidget(pnNomVen, linha++, 3);
    }
    EdNumNfs = numero(caixa, "EdNumNfs");
    g->addWidget(new QLabel(QStringLiteral("Nota Fiscal Emitida No."), caixa), linha, 0);
    g->addWidget(EdNumNfs, linha++, 1);
    EdObs = new QPlainTextEdit(caixa);
    EdObs->setObjectName(QStringLiteral("EdObs"));
    // Tab moves on to the next field instead of being typed into the text.
    EdObs->setTabChangesFocus(true);
    EdObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->addWidget(new QLabel(QStringLiteral("Observações"), caixa), linha, 0, Qt::AlignTop);
    g->addWidget(EdObs, linha++, 1, 1, 3);
    if (t.comCliente) {
        EdTotCre = new QLineEdit(caixa);
        EdTotCre->setObjectName(QStringLiteral("EdTotCre"));
        EdTotCre->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(QStringLiteral("Crédito Disponiblizado"), caixa), linha, 0);
        g->addWidget(EdTotCre, linha++, 1);
    }
    EdSit = new QComboBox(caixa);
    EdSit->setObjectName(QStringLiteral("EdSit"));
    // The order is relied on: carrega selects by index, 1 for "Diferido" and 0 for the rest, while
    // lancamento takes the text shown.
    EdSit->addItems({QStringLiteral("Indeferido"), QStringLiteral("Diferido")});
    g->addWidget(new QLabel(QStringLiteral("Situação"), caixa), linha, 0);
    g->addWidget(EdSit, linha++, 1);
    layout->addWidget(caixa);

    auto *atu = new QGroupBox(QStringLiteral("Última Atualização"), this);
    auto *la = new QHBoxLayout(atu);
    auto rotulo = [atu, la](const QString &texto, const char *nome) {
        la->addWidget(new QLabel(texto, atu));
        auto *l = new QLabel(atu);
        l->setObjectName(QString::fromLatin1(nome));
        la->addWidget(l, 1);
        return l;
    };
    pnDteAtu = rotulo(QStringLiteral("Data"), "pnDteAtu");
    pnHreAtu = rotulo(QStringLiteral("Horario :"), "pnHreAtu");
    pnUsuAtu = rotulo(QStringLiteral("Usuário"), "pnUsuAtu");
    layout->addWidget(atu);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bConfirmar = new QPushButton(QStringLiteral("&Salvar"), this);
    bConfirmar->setObjectName(QStringLiteral("bConfirmar"));
    // Cancel never takes the focus: leaving by it runs no field check.
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    bCancelar->setFocusPolicy(Qt::NoFocus);
    botoes->addWidget(bConfirmar);
    botoes->addWidget(bCancelar);
    layout->addLayout(botoes);

    // The client and seller fields may be null, hence the test. Qt keeps a filter object once per
    // widget, so a field already filtered by numero still has its events handled once.
    for (QWidget *w : {static_cast<QWidget *>(EdCodEmp), static_cast<QWidget *>(EdCodCli), static_cast<QWidget *>(EdCodVen)})
        if (w)
            w->installEventFilter(this);
    // Keeps the notes in capitals and cuts them at 500 characters, pasted text included. The text
    // is rewritten only when it breaks a rule, as rewriting resets the cursor.
    connectGuarded(EdObs, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = EdObs->toPlainText();
        if (texto.size() > 500 || texto != texto.toUpper()) {
            QTextCursor c = EdObs->textCursor();
            const int pos = c.position();
            // Without the blocker, setPlainText would raise textChanged again from inside this
            // handler.
            QSignalBlocker b(EdObs);
            EdObs->setPlainText(texto.left(500).toUpper());
            c = EdObs->textCursor();
            // The old position may lie past the cut: after a 501st character typed at the end, 501
            // becomes 500.
            c.setPosition(qMin(pos, int(EdObs->toPlainText().size())));
            EdObs->setTextCursor(c);
        }
    });
    connectGuarded(bpsqEmp, &QPushButton::clicked, this, [this] { bpsqEmpClick(); });
    if (bPsqCli) {
        connectGuarded(bPsqCli, &QPushButton::clicked, this, [this] { bPsqCliClick(); });
        connectGuarded(bPsqVen, &QPushButton::clicked, this, [this] { bPsqVenClick(); });
    }
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmManCr1::bConfirmarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmManCr1::bCancelarClick);
    FormCreate();
    // Last, because it fills the fields and labels created above.
    carrega();
}

// Makes a code field and enters it in m_numeros, the list eventFilter consults to let only digits
// be typed. A numeric field made without this method would miss that rule.
QLineEdit *TfmManCr1::numero(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->installEventFilter(this);
    m_numeros << e;
    return e;
}

void TfmManCr1::carrega()
{
    LancamentoAcerto l;
    if (m_novo) {
        l = AcertosDados::novo(contexto());
    } else if (!AcertosDados::le(m_variante, m_chave, l)) {
        // Gone meanwhile: a new one in its place would mislead; the editor starts empty.
        m_novo = true;
        l = AcertosDados::novo(contexto());
    }
    // The starting point for saving: lancamento copies it and overwrites what the form shows, and
    // a change passes it to grava as the entry was read.
    m_lido = l;
    EdCodEmp->setText(l.chave.codEmp > 0 ? QString::number(l.chave.codEmp) : QString());
    pnApeEmp->setText(AcertosDados::nomeEmpresa(contextoComModo(), l.chave.codEmp));
    EdNumRes->setText(l.chave.numRes > 0 ? QString::number(l.chave.numRes) : QString());
    EdDteRes->setText(l.chave.dteRes.isValid() ? l.chave.dteRes.toString(CR1_DATA) : QString());
    if (EdCodCli) {
        EdCodCli->setText(l.codCli > 0 ? QString::number(l.codCli) : QString());
        QString nome;
        int ven = 0;
        pnNomCli->setText(AcertosDados::cliente(l.codCli, nome, ven) ? nome : QString());
        EdCodVen->setText(l.codVen > 0 ? QString::number(l.codVen) : QString());
        pnNomVen->setText(AcertosDados::vendedor(l.codVen));
        // A new entry shows the credit blank rather than as a zero; lancamento reads the blank
        // back as Decimal().
        EdTotCre->setText(m_novo ? QString() : l.totCre.toBrazilian());
    }
    EdNumNfs->setText(l.numNfs > 0 ? QString::number(l.numNfs) : QString());
    EdObs->setPlainText(l.obs);
    EdSit->setCurrentIndex(l.sit == QLatin1String("Diferido") ? 1 : 0);
    if (!m_novo) {
        // The key of a row written stays as it is.
        for (QWidget *w : {static_cast<QWidget *>(bpsqEmp), static_cast<QWidget *>(EdCodEmp),
                           static_cast<QWidget *>(EdNumRes), static_cast<QWidget *>(EdDteRes)}) {
            w->setEnabled(false);
            QFont f = w->font();
            f.setBold(true);
            w->setFont(f);
        }
    }
    // The last update as stored (this program never stamps it).
    pnDteAtu->setText(l.dteAtu.isValid() ? l.dteAtu.toString(CR1_DATA) : QString());
    pnHreAtu->setText(l.hreAtu);
    pnUsuAtu->setText(l.usuAtu > 0 ? QStringLiteral("%1 - %2").arg(l.usuAtu).arg(AcertosDados::login(l.usuAtu)) : QString());
}

// Starts from the entry as read, so values without a field here survive the saving. The client
// part is touched only when its fields exist.
LancamentoAcerto TfmManCr1::lancamento() const
{
    LancamentoAcerto l = m_lido;
    l.chave.codEmp = cr1Inteiro(EdCodEmp);
    l.chave.numRes = cr1Inteiro(EdNumRes);
    // An incomplete or impossible date, such as 31/02/2024, gives an invalid QDate.
    l.chave.dteRes = QDate::fromString(EdDteRes->text(), CR1_DATA);
    // A stored entry keeps the key it was read with, whatever the disabled fields contain.
    if (!m_novo)
        l.chave = m_lido.chave;
    if (EdCodCli) {
        l.codCli = cr1Inteiro(EdCodCli);
        l.codVen = cr1Inteiro(EdCodVen);
        const QString valor = EdTotCre->text().trimmed();
        // Both an empty field and text that does not parse give Decimal().
        l.totCre = valor.isEmpty() ? Decimal() : Decimal::parse(valor).value_or(Decimal());
    }
    l.numNfs = cr1Inteiro(EdNumNfs);
    l.obs = EdObs->toPlainText().trimmed().toUpper();
    l.sit = EdSit->currentText();
    return l;
}

void TfmManCr1::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // The key fields of a stored entry are disabled and cannot take the focus, so editing starts
    // in the notes.
    if (m_novo)
        EdCodEmp->setFocus();
    else
        EdObs->setFocus();
}

// Runs when the company field is left. A stored entry is skipped because its key cannot change.
void TfmManCr1::EdCodEmpExit()
{
    if (m_saindo || !m_novo)
        return;
    const int cod = cr1Inteiro(EdCodEmp);
    if (cod <= 0) {
        pnApeEmp->clear();
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"), EdCodEmp);
    }
    const QString nome = AcertosDados::nomeEmpresa(contextoComModo(), cod);
    // Set before the test, so an unknown code also clears the name of the previous company.
    pnApeEmp->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada"), EdCodEmp);
}

// Checks the client and brings its seller; called on leaving the field and after a search. A
// client without a seller (ven 0) is accepted and leaves the seller blank for the person to fill.
// A seller code that finds no name is reported on the client field, with the code already placed
// in EdCodVen.
void TfmManCr1::SaiCliente()
{
    if (m_saindo || !EdCodCli)
        return;
    const int cod = cr1Inteiro(EdCodCli);
    if (cod <= 0) {
        pnNomCli->clear();
        pnNomVen->clear();
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"), EdCodCli);
    }
    QString nome;
    int ven = 0;
    if (!AcertosDados::cliente(cod, nome, ven)) {
        pnNomCli->clear();
        pnNomVen->clear();
        ErroNoCampo(QStringLiteral("Cliente Informado não Encontrado"), EdCodCli);
    }
    // The client's own seller, whatever was typed before.
    pnNomCli->setText(nome);
    pnNomCli->setCursorPosition(0); // a long name shows its beginning
    EdCodVen->setText(ven > 0 ? QString::number(ven) : QString());
    pnNomVen->clear();
    if (ven > 0) {
        const QString apelido = AcertosDados::vendedor(ven);
        if (apelido.isEmpty())
            ErroNoCampo(QStringLiteral("Vendedor Informado para o Cliente não Encontrado."), EdCodCli);
        pnNomVen->setText(apelido);
    }
}

// Checks the seller code as it now stands, whether brought by the client or typed over it. A
// seller other than the client's own is accepted here, provided it has a name.
void TfmManCr1::EdCodVenExit()
{
    if (m_saindo || !EdCodVen)
        return;
    const int cod = cr1Inteiro(EdCodVen);
    if (cod <= 0) {
        pnNomVen->clear();
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdCodVen);
    }
    const QString apelido = AcertosDados::vendedor(cod);
    pnNomVen->setText(apelido);
    if (apelido.isEmpty())
        ErroNoCampo(QStringLiteral("Vendedor Informado não Encontrado"), EdCodVen);
}

void TfmManCr1::bpsqEmpClick()
{
    if (!m_novo)
        return;
    PesquisaFiltro::empresa(this, EdCodEmp, pnApeEmp);
    EdCodEmp->setFocus();
}

// `tecla` is the key that asked for the search, F1 or F2 when it comes from eventFilter.
void TfmManCr1::bPsqCliClick(int tecla)
{
    if (!EdCodCli)
        return;
    // The client check then brings the client's own seller.
    if (PesquisaFiltro::clienteDoUsuario(this, tecla, EdCodCli, pnNomCli, contexto())) {
        // When the check raises an error, the moves of focus below are skipped. Otherwise the
        // focus goes to the invoice number if the client brought a seller, or to the seller field
        // if it did not.
        SaiCliente();
        if (cr1Inteiro(EdCodVen) > 0)
            EdNumNfs->setFocus();
        else
            EdCodVen->setFocus();
        return;
    }
    EdCodCli->setFocus();
}

void TfmManCr1::bPsqVenClick(int tecla)
{
    if (!EdCodVen)
        return;
    PesquisaFiltro::vendedor(this, tecla, EdCodVen, pnNomVen);
    // After F2 with a code in the field the person goes on to the invoice number; in the other
    // cases the focus stays on the seller.
    if (tecla == Qt::Key_F2 && cr1Inteiro(EdCodVen) > 0)
        EdNumNfs->setFocus();
    else
        EdCodVen->setFocus();
}

// Gathers the fields once, so the entry that was checked is the one saved, even with the question
// shown in between. The fields are read here directly and do not depend on the checks made on
// leaving them.
void TfmManCr1::bConfirmarClick()
{
    const TextosAcerto &t = TextosDe(m_variante);
    const LancamentoAcerto l = lancamento();
    const RecusaAcerto r = AcertosDados::confere(m_variante, l, m_novo, contexto().direitos);
    // r.campo is looked up among the object names given in the constructor; renaming a field there
    // would leave the refusal without a field to point to.
    if (r.recusado())
        ErroNoCampo(r.mensagem, r.campo.isEmpty() ? nullptr : findChild<QWidget *>(r.campo));
    if (MostraMensagem(m_novo ? t.perguntaNovo : t.perguntaAltera, QStringLiteral("S")) != 1)
        return;
    try {
        // Null in place of the entry as read marks a new one. m_gravada changes only when grava
        // returns, so a failed attempt leaves it as it was.
        m_gravada = AcertosDados::grava(m_variante, l, m_novo ? nullptr : &m_lido, contexto().direitos);
    } catch (...) {
        // What was typed stays; the person corrects it here.
        if (m_novo)
            EdCodEmp->setFocus();
        else
            EdObs->setFocus();
        throw;
    }
    // Set before close, since closing takes the focus from the current field and would otherwise
    // start its check.
    m_saindo = true;
    close();
}

void TfmManCr1::bCancelarClick()
{
    m_saindo = true;
    close();
}

// Reached by saving, by cancelling and by the window's own close button, which is why m_saindo is
// set here as well. The signal goes out while the form still exists; Qt deletes it only after this
// handler returns.
void TfmManCr1::closeEvent(QCloseEvent *e)
{
    m_saindo = true;
    e->accept();
    emit fechado(m_gravada);
}

// Turns focus and key events of the code fields into checks, searches and typing rules. The work
// runs inside Application::guard because the checks report by exception, and an exception must not
// pass through Qt's event dispatch. A FocusOut is not consumed: the field still receives it.
bool TfmManCr1::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_saindo) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // A dialog or a pop-up taking the focus is no leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()) {
            if (o == EdCodEmp)
                Application::guard([this] { EdCodEmpExit(); });
            else if (o == EdCodCli)
                Application::guard([this] { SaiCliente(); });
            else if (o == EdCodVen)
                Application::guard([this] { EdCodVenExit(); });
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // F1 and F2 search only from the client and seller fields. Returning true keeps the key
        // from the field itself.
        if ((k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) && (o == EdCodCli || o == EdCodVen)) {
            const int tecla = k->key();
            if (o == EdCodCli)
                Application::guard([this, tecla] { bPsqCliClick(tecla); });
            else
                Application::guard([this, tecla] { bPsqVenClick(tecla); });
            return true;
        }
        if (auto *n = qobject_cast<QLineEdit *>(o); n && m_numeros.contains(n)) {
            // Digits only; Backspace is dropped as well (Delete erases).
            if (k->key() == Qt::Key_Backspace)
                return true;
            const QString texto = k->text();
            // Keys without text, such as the arrows, and control characters such as Tab pass
            // through. Of the printable ones "7" passes, while "a", "-" and a space are dropped.
            if (!texto.isEmpty() && texto.at(0).isPrint() && !texto.at(0).isDigit())
                return true;
        }
    }
    return TfmPadrao::eventFilter(o, e);
}

void TfmManCr1::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Esc is "&Cancelar": no field is checked on the way out.
        Application::guard([this] { bCancelarClick(); });
        // Returning here keeps Esc from reaching TfmPadrao, which handles the other keys.
        return;
    }
    TfmPadrao::keyPressEvent(e);
}
