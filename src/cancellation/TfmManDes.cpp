/*
 * Lets the user enter the volume lines of one sent note, then its observation, then offers the
 * print. The form is in one of two states, told apart by m_digitando: the grid takes the keys, or
 * the five boxes are enabled and hold a line being typed. The event filter turns keys into calls
 * that start, edit, write, drop or delete a line, and reads and writes of the lines go through
 * MinutaDespacho. m_lida keeps the line as it was read, and its sequence decides between insert
 * and change. Concluir opens TfmManDs1, which reports back through this form's Concluido, and
 * closeEvent asks before closing unless that is "S".
 */
#include "cancellation/TfmManDes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "cancellation/TfmManLn6.h"
#include "controls/Mensagens.h"
#include "controls/PecasFormulario.h"
#include "lookup/Lookups.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"


namespace {

const QLocale kBrDes(QLocale::Portuguese, QLocale::Brazil);

// Shows four decimals with Brazilian separators, so 1234.5 becomes "1.234,5000". EditaLinha puts
// this same text in the weight boxes and lePesoDes reads it back, so the two must keep agreeing on
// the format.
QString pesoDes(const Decimal &d) { return kBrDes.toString(d.toDouble(), 'f', 4); }

/// A weight typed the Brazilian way ("1.234,5000" or "1234,5"); blank is 0; nullopt when it
/// does not read.
std::optional<Decimal> lePesoDes(const QString &t)
{
    if (t.trimmed().isEmpty())
        return Decimal();
    return Decimal::fromBrazilian(t.trimmed());
}

} // namespace

// The widgets come first because everything after fills or watches them. The lines are read last,
// with the boxes disabled; a note that has none opens directly on a new line.
TfmManDes::TfmManDes(const MinutaDespacho::Chave &chave, QWidget *parent) : TfmPadrao(parent), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManDes"));
    setWindowTitle(QStringLiteral("Minuta de Despacho"));
    // The form destroys itself once a close is accepted, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 520);

    auto *col = new QVBoxLayout(this);
    auto *cab = new QGridLayout;
    auto rot = [&](const QString &t, int l, int c) { cab->addWidget(new QLabel(t, this), l, c); };
    rot(QStringLiteral("Pedido No."), 0, 0);
    cab->addWidget(pnNumRes = pecas::painel(this, "pnNumRes"), 0, 1);
    rot(QStringLiteral("Empresa"), 0, 2);
    cab->addWidget(pnEmpresa = pecas::painel(this, "pnEmpresa"), 0, 3);
    rot(QStringLiteral("Emissão"), 0, 4);
    cab->addWidget(pnDteFat = pecas::painel(this, "pnDteFat"), 0, 5);
    rot(QStringLiteral("Cliente"), 1, 0);
    cab->addWidget(pnCliente = pecas::painel(this, "pnCliente"), 1, 1, 1, 3);
    rot(QStringLiteral("Destino"), 1, 4);
    cab->addWidget(pnUfeFat = pecas::painel(this, "pnUfeFat"), 1, 5);
    rot(QStringLiteral("Vendedor"), 2, 0);
    cab->addWidget(pnVendedor = pecas::painel(this, "pnVendedor"), 2, 1, 1, 3);
    rot(QStringLiteral("Frete"), 2, 4);
    cab->addWidget(pnFrtFat = pecas::painel(this, "pnFrtFat"), 2, 5);
    rot(QStringLiteral("Nota Fiscal No."), 3, 0);
    cab->addWidget(pnNroNfs = pecas::painel(this, "pnNroNfs"), 3, 1);
    col->addLayout(cab);

    auto *linha = new QHBoxLayout;
    auto campo = [&](const QString &rotulo, const char *nome, int largura) {
        auto *v = new QVBoxLayout;
        v->addWidget(new QLabel(rotulo, this));
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMinimumWidth(largura);
        v->addWidget(e);
        linha->addLayout(v);
        return e;
    };
    EdQtdVol = campo(QStringLiteral("Quantidade"), "EdQtdVol", 70);
    // Takes digits and thousands points, up to 11 characters, so "1.234" can be typed;
    // linhaDigitada removes the points.
    EdQtdVol->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,11}")), EdQtdVol));
    EdCodUnd = campo(QStringLiteral("Unidade"), "EdCodUnd", 50);
    EdCodUnd->setMaxLength(3);
    EdNomCon = campo(QStringLiteral("Conteudo"), "EdNomCon", 260);
    EdNomCon->setMaxLength(40);
    EdPesDes = campo(QStringLiteral("Peso Bruto"), "EdPesDes", 90);
    EdPesLiqDes = campo(QStringLiteral("Peso Liquido"), "EdPesLiqDes", 90);
    // Unit and contents turn to upper case as they are typed. setText sends the cursor to the end,
    // so its position is put back to allow typing in the middle. textEdited is not emitted by
    // setText, so the handler does not call itself.
    for (QLineEdit *e : {EdCodUnd, EdNomCon})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper()) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    col->addLayout(linha);

    grDes = new QTableWidget(0, 5, this);
    grDes->setObjectName(QStringLiteral("grDes"));
    grDes->setHorizontalHeaderLabels({QStringLiteral("Quantidade"), QStringLiteral("Unidade"), QStringLiteral("Conteudo"),
                                      QStringLiteral("Peso Bruto"), QStringLiteral("Peso Liq.")});
    grDes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grDes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDes->setSelectionMode(QAbstractItemView::SingleSelection);
    grDes->horizontalHeader()->setStretchLastSection(true);
    col->addWidget(grDes, 1);
    col->addWidget(new QLabel(QStringLiteral("F12-Concluir Esc-Sair"), this));

    const std::optional<MinutaDespacho::Nota> n = MinutaDespacho::nota(m_chave);
    // When the note is not found only its key is filled in, and the heading shows the defaults of
    // the other fields.
    if (n)
        m_nota = *n;
    else
        m_nota.chave = m_chave;
    pnNumRes->setText(QString::number(m_nota.numRes));
    pnEmpresa->setText(QString::number(m_chave.codEmp) + QStringLiteral(" - ") + m_nota.apeEmp);
    pnDteFat->setText(m_chave.dteFat.toString(QStringLiteral("dd/MM/yyyy")));
    pnCliente->setText(QString::number(m_nota.codCli) + QStringLiteral(" - ") + m_nota.nomCli);
    pnUfeFat->setText(m_nota.ufeFat);
    pnVendedor->setText(QString::number(m_nota.codVen) + QStringLiteral(" - ") + m_nota.apeVen);
    pnFrtFat->setText(m_nota.frtFat);
    pnNroNfs->setText(QString::number(m_chave.nroNfs));

    // Leaving the line's boxes for another control of the form (a click on the grid) writes the
    // line being typed; Esc and Up have dropped it before the focus moves.
    connectFocusChange(this, [this](QWidget *antes, QWidget *agora) {
        // Moving from box to box is not leaving the line. agora is null when the whole application
        // loses the focus, and isAncestorOf is false for a widget in another window, so a message
        // or the unit search does not write a half-typed line.
        const QList<QWidget *> caixas{EdQtdVol, EdCodUnd, EdNomCon, EdPesDes, EdPesLiqDes};
        if (!m_digitando || !antes || !agora || !caixas.contains(antes) || caixas.contains(agora) || !isAncestorOf(agora))
            return;
        GravaLinha();
    });
    FormCreate();
    // The line's keys are read before the form's own Enter and arrow moves.
    instalaFiltroAplicacao(this);
    habilitaCampos(false);
    releLinhas(0, true);
    if (m_linhas.isEmpty())
        NovaLinha();
    else
        grDes->setFocus();
}

TfmManDes::~TfmManDes() = default;

// letra is a position counted from 1 in the rights string: 1 inserts, 2 changes, 3 deletes. With
// "SNS", temDireito(2) looks at index 1, finds 'N' and refuses. A string too short to hold the
// position refuses as well.
bool TfmManDes::temDireito(int letra) const
{
    const QString &d = contexto().direitos;
    // A form made outside the menu has no rights handed over: every action, as the menu's group 1.
    return d.isEmpty() || (d.size() >= letra && d.at(letra - 1) == QLatin1Char('S'));
}

// Disabling the box that has the focus makes Qt move the focus, which runs the focus handler set
// in the constructor. Callers that end the typing therefore clear m_digitando before calling this.
void TfmManDes::habilitaCampos(bool sim)
{
    for (QLineEdit *e : {EdQtdVol, EdCodUnd, EdNomCon, EdPesDes, EdPesLiqDes})
        e->setEnabled(sim);
}

// Reads the lines again and fills the grid in the same order, so a grid row is also an index into
// m_linhas. The row chosen is the one whose nroDes matches, else the last when ultima is set, else
// the first: with three lines, ultima gives row 2, but a match found at row 1 wins.
void TfmManDes::releLinhas(int nroDes, bool ultima)
{
    m_linhas = MinutaDespacho::linhas(m_chave);
    grDes->setRowCount(int(m_linhas.size()));
    int alvo = ultima ? int(m_linhas.size()) - 1 : 0;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const MinutaDespacho::Linha &l = m_linhas.at(i);
        const QStringList t{kBrDes.toString(l.qtdVol), l.codUnd, l.nomCon, pesoDes(l.pesDes), pesoDes(l.pesLiqDes)};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t.at(c));
            // Quantity and the two weights are aligned right, as numbers.
            if (c == 0 || c >= 3)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            grDes->setItem(i, c, it);
        }
        if (nroDes > 0 && l.nroDes == nroDes)
            alvo = i;
    }
    if (!m_linhas.isEmpty())
        grDes->setCurrentCell(qBound(0, alvo, int(m_linhas.size()) - 1), 0);
}

// Builds the line from the boxes on top of a copy of m_lida, so what has no box, such as seqDes
// and nroDes, keeps the value that was read.
MinutaDespacho::Linha TfmManDes::linhaDigitada() const
{
    MinutaDespacho::Linha l = m_lida;
    QString q = EdQtdVol->text().trimmed();
    q.remove(QLatin1Char('.'));
    // "1.234" has become "1234" here and gives 1234. Empty text, or digits that do not fit an int,
    // give 0, which is what MinutaDespacho::confere then receives.
    l.qtdVol = q.toInt();
    l.codUnd = EdCodUnd->text().trimmed().toUpper();
    l.nomCon = EdNomCon->text().trimmed().toUpper();
    // ErroNoCampo must not return here: the weights are dereferenced further down without another
    // test.
    const std::optional<Decimal> b = lePesoDes(EdPesDes->text());
    if (!b)
        ErroNoCampo(QStringLiteral("Valor Inválido para o Campo Peso Bruto."), EdPesDes);
    const std::optional<Decimal> lq = lePesoDes(EdPesLiqDes->text());
    if (!lq)
        ErroNoCampo(QStringLiteral("Valor Inválido para o Campo Peso Liquido."), EdPesLiqDes);
    l.pesDes = *b;
    l.pesLiqDes = *lq;
    return l;
}

// Starts a new line with empty boxes, zero quantity and zero weights. Without the insert right
// nothing is opened and the grid gets the focus, which is also what happens after a delete or a
// write that would lead on to a new line.
void TfmManDes::NovaLinha()
{
    if (!temDireito(1)) {
        grDes->setFocus();
        return;
    }
    // Clearing m_lida is what makes the line new: GravaLinha inserts when its seqDes is not above
    // 0.
    m_lida = MinutaDespacho::Linha{};
    EdQtdVol->setText(QStringLiteral("0"));
    EdCodUnd->clear();
    EdNomCon->clear();
    EdPesDes->setText(pesoDes(Decimal()));
    EdPesLiqDes->setText(pesoDes(Decimal()));
    m_digitando = true;
    habilitaCampos(true);
    EdQtdVol->setFocus();
    EdQtdVol->selectAll();
}

// Copies the current row into m_lida and the boxes. The change right is checked here, before
// typing starts, and not again in GravaLinha.
void TfmManDes::EditaLinha()
{
    const int r = grDes->currentRow();
    if (r < 0 || r >= m_linhas.size() || !temDireito(2))
        return;
    m_lida = m_linhas.at(r);
    EdQtdVol->setText(QString::number(m_lida.qtdVol));
    EdCodUnd->setText(m_lida.codUnd);
    EdNomCon->setText(m_lida.nomCon);
    EdPesDes->setText(pesoDes(m_lida.pesDes));
    EdPesLiqDes->setText(pesoDes(m_lida.pesLiqDes));
    m_digitando = true;
    habilitaCampos(true);
    EdQtdVol->setFocus();
    EdQtdVol->selectAll();
}

void TfmManDes::CancelaLinha()
{
    // Cleared before the boxes are disabled: the focus moves then, and the focus handler would
    // otherwise write the line being dropped.
    m_digitando = false;
    m_lida = MinutaDespacho::Linha{};
    habilitaCampos(false);
    grDes->setFocus();
}

// Reached from Enter or Tab in the last box and from the focus handler; the first test makes a
// call with nothing being typed do nothing. An error in reading, checking or writing leaves
// m_digitando set, so the boxes keep what was typed and the user can correct it.
void TfmManDes::GravaLinha()
{
    if (!m_digitando)
        return;
    const MinutaDespacho::Linha l = linhaDigitada();
    const MinutaDespacho::Recusa r = MinutaDespacho::confere(l);
    if (!r.campo.isEmpty()) {
        // Finds the box for the column named in the refusal; a name not listed here falls to the
        // quantity.
        QLineEdit *caixa = r.campo == QLatin1String("CODUND")  ? EdCodUnd
                           : r.campo == QLatin1String("NOMCON") ? EdNomCon
                           : r.campo == QLatin1String("PESDES") ? EdPesDes
                           : r.campo == QLatin1String("PESLIQDES") ? EdPesLiqDes
                                                                   : EdQtdVol;
        ErroNoCampo(r.mensagem, caixa);
    }
    // A change hands over both m_lida and the typed line, so altera has the values as they were
    // read beside the new ones.
    const bool nova = m_lida.seqDes <= 0;
    try {
        if (nova)
            MinutaDespacho::insere(m_nota, l);
        else
            MinutaDespacho::altera(m_chave, m_lida, l);
    } catch (...) {
        // The line stays typed, the focus on its quantity.
        EdQtdVol->setFocus();
        throw;
    }
    // Typing ends before the list is read again, so the focus moves that follow do not write the
    // line a second time.
    m_digitando = false;
    if (nova) {
        // After an insert the next new line opens at once, so several volumes can be typed in a
        // row.
        releLinhas(0, true);
        NovaLinha();
    } else {
        // The grid returns to the changed line through its nroDes, so m_lida may only be cleared
        // after this call.
        releLinhas(m_lida.nroDes);
        m_lida = MinutaDespacho::Linha{};
        habilitaCampos(false);
        grDes->setFocus();
    }
}

// Deletes the current line after checking the right and asking; only the answer 1 goes ahead. The
// grid then stands on the last remaining line, or a new line is opened when none is left.
void TfmManDes::ExcluiLinha()
{
    const int r = grDes->currentRow();
    if (r < 0 || r >= m_linhas.size())
        return;
    if (!temDireito(3)) {
        MostraMensagem(QStringLiteral("Usuário sem Direito de Exclusão."), QStringLiteral("E"));
        return;
    }
    if (MostraMensagem(QStringLiteral("Confirma a Exclusão do Volume ?"), QStringLiteral("O")) != 1)
        return;
    try {
        MinutaDespacho::exclui(m_chave, m_linhas.at(r));
    } catch (...) {
        // The list is read again even when the delete failed, so the grid shows what is stored
        // now. The reading has its own guard, and the delete's error is the one passed on.
        Application::guard([this] { releLinhas(0, true); });
        grDes->setFocus();
        throw;
    }
    releLinhas(0, true);
    if (m_linhas.isEmpty())
        NovaLinha();
    else
        grDes->setFocus();
}

// Needs at least one line and none being typed. The dialog's result code is not used: Concluido
// tells whether the observation was saved, and with "S" the close asks nothing.
void TfmManDes::Concluir()
{
    if (m_digitando || m_linhas.isEmpty())
        return;
    TfmManDs1 d(this);
    ModalRunner::exec(&d);
    if (Concluido == QLatin1String("S"))
        FechaJanela(this);
    else
        grDes->setFocus();
}

bool TfmManDes::eventFilter(QObject *o, QEvent *e)
{
    // The filter is installed on the application, so it sees events of other forms too. Only key
    // presses in this form's grid or line edits go on. The cast to QWidget is reached only after
    // the object proved to be the grid or a QLineEdit, so the order of the tests matters.
    if (e->type() != QEvent::KeyPress || !(o == grDes || qobject_cast<QLineEdit *>(o)) || !isAncestorOf(static_cast<QWidget *>(o)))
        return TfmPadrao::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const int tecla = k->key();
    if (o == grDes) {
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter: Application::guard([this] { EditaLinha(); }); return true;
        case Qt::Key_Down:
            // In an empty grid currentRow is -1 and size minus one is also -1, so Down starts a
            // line there too.
            if (grDes->currentRow() == int(m_linhas.size()) - 1) {
                Application::guard([this] { NovaLinha(); });
                return true;
            }
            return false;
        case Qt::Key_Delete: Application::guard([this] { ExcluiLinha(); }); return true;
        case Qt::Key_F12: Application::guard([this] { Concluir(); }); return true;
        case Qt::Key_Escape: FechaJanela(this); return true;
        default: return false;
        }
    }
    auto *caixa = qobject_cast<QLineEdit *>(o);
    if (!caixa)
        return TfmPadrao::eventFilter(o, e);
    switch (tecla) {
    case Qt::Key_Escape:
    // The key is consumed, so Esc in a box drops the line and does not reach keyPressEvent, which
    // would close the form.
    case Qt::Key_Up: Application::guard([this] { CancelaLinha(); }); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // Enter or Tab in the last box writes the line; in the others it goes to the next box from
        // left to right.
        if (caixa == EdPesLiqDes) {
            Application::guard([this] { GravaLinha(); });
            return true;
        }
        if (caixa == EdQtdVol)
            EdCodUnd->setFocus();
        else if (caixa == EdCodUnd)
            EdNomCon->setFocus();
        else if (caixa == EdNomCon)
            EdPesDes->setFocus();
        else
            EdPesLiqDes->setFocus();
        // Selects the text of the box just entered, so typing replaces the old value.
        if (auto *prox = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            prox->selectAll();
        return true;
    case Qt::Key_F12: return true; // not while a line is being typed
    case Qt::Key_F1:
        if (caixa == EdCodUnd) {
            Application::guard([this] {
                TfmPsqUnd d(this);
                d.Executa();
                // Leaving the search without a unit keeps what the box had.
                if (!d.CodUnd().trimmed().isEmpty())
                    EdCodUnd->setText(d.CodUnd().trimmed().toUpper());
                EdCodUnd->setFocus();
            });
            return true;
        }
        return false;
    default: return false;
    }
}

void TfmManDes::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        FechaJanela(this);
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

// Any answer but 1 keeps the form open, and fechadoEm is then not emitted. The signal goes out
// only when the form really closes.
void TfmManDes::closeEvent(QCloseEvent *e)
{
    if (Concluido != QLatin1String("S")
        && MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"), QStringLiteral("O")) != 1) {
        e->ignore();
        return;
    }
    emit fechadoEm(m_chave);
    TfmPadrao::closeEvent(e);
}

// ---- TfmManDs1

TfmManDs1::TfmManDs1(TfmManDes *entrada) : TfmShowPadrao(entrada), m_entrada(entrada)
{
    setObjectName(QStringLiteral("fmManDs1"));
    setWindowTitle(QStringLiteral("Minuta de Despacho"));
    resize(520, 240);
    auto *col = new QVBoxLayout(this);
    col->addWidget(new QLabel(QStringLiteral("Observações"), this));
    EdObsDes = new QPlainTextEdit(this);
    EdObsDes->setObjectName(QStringLiteral("EdObsDes"));
    // Set before textChanged is connected, so the saved observation appears as stored and is only
    // converted at the first edit.
    EdObsDes->setPlainText(entrada->nota().obsDes);
    connect(EdObsDes, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = EdObsDes->toPlainText();
        // Upper case and at most 150 characters, also for pasted text. The blocker spares a second
        // pass when the text is replaced, and the cursor goes to the end because setPlainText
        // resets it.
        const QString u = t.toUpper().left(150);
        if (t != u) {
            const QSignalBlocker b(EdObsDes);
            EdObsDes->setPlainText(u);
            EdObsDes->moveCursor(QTextCursor::End);
        }
    });
    col->addWidget(EdObsDes, 1);
    auto *botoes = new QHBoxLayout;
    bContinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bContinuar->setObjectName(QStringLiteral("bContinuar"));
    bRetornar = new QPushButton(QStringLiteral("Esc - Retornar"), this);
    bRetornar->setObjectName(QStringLiteral("bRetornar"));
    botoes->addWidget(bContinuar);
    botoes->addWidget(bRetornar);
    col->addLayout(botoes);
    connectGuarded(bContinuar, &QPushButton::clicked, this, &TfmManDs1::bContinuarClick);
    connect(bRetornar, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    EdObsDes->setFocus();
}

// Saves first, handing over the observation as it was read and the new one, both trimmed, and only
// then offers the print. Refusing the print still finishes the entry. If saving fails, Concluido
// stays "N" and the dialog remains open with its text.
void TfmManDs1::bContinuarClick()
{
    const QString nova = EdObsDes->toPlainText().trimmed();
    try {
        MinutaDespacho::gravaObservacao(m_entrada->chave(), m_entrada->nota().obsDes.trimmed(), nova);
    } catch (...) {
        m_entrada->Concluido = QStringLiteral("N");
        EdObsDes->setFocus();
        throw;
    }
    if (MostraMensagem(QStringLiteral("Confirma Impressão da Minuta de Despacho ?"), QStringLiteral("O")) == 1)
        TfmManLn6::imprime(this, m_entrada->chave(), m_entrada->contexto());
    m_entrada->Concluido = QStringLiteral("S");
    accept();
}

// Esc rejects without touching Concluido, so Concluir goes back to the grid.
void TfmManDs1::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F12: Application::guard([this] { bContinuarClick(); }); return;
    case Qt::Key_Escape: reject(); return;
    default: TfmShowPadrao::keyPressEvent(e);
    }
}
