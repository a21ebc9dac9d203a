/*
 * Shows the details of one stock item in small dialogs: notes, photo, stock by colour, purchases,
 * reservations, barcode search and similar items. The caller opens most of them through AbreItem
 * or AbreSimilares, which put the item's key into a query and open it. The queries' afterOpen and
 * afterScroll handlers then carry the current row on to labels, panels and dependent queries, so
 * moving a row refreshes the rest without further calls. Dialogs that choose something leave it in
 * their public fields before they accept.
 */
#include "lookup/TfmEstPopups.h"

#include <utility>

#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/ThGrid.h"
#include "lookup/ConsultaEstoqueSql.h"
#include "lookup/EstoquePopupsSql.h"
#include "lookup/GradeRotulada.h"
#include "lookup/TfmEstFoto.h"
#include "lookup/TfmPsqProRegras.h"
#include "platform/db/DataSource.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/RichTextEdit.h"
#include "services/EmailAnexo.h"
#include "services/Globais.h"

namespace {
// Quantity mask with four decimals; TfmPsqSim also uses it for the five price boxes.
const QString kEstPopQtd = QStringLiteral("###,###,##0.0000");

// The form is the parent and so frees the grid. Columns and position come afterwards from
// MontaGradeRotulada.
ThGrid *estPopNovaGrade(QWidget *form, const char *nome, DataSource *ds)
{
    auto *g = new ThGrid(form);
    g->setObjectName(QString::fromLatin1(nome));
    g->setDataSource(ds);
    g->setFocusPolicy(Qt::StrongFocus);
    return g;
}

// Builds a sunken one-line strip. A single space stands for "nothing to show", and the handlers
// below write the same space back when there is no row.
QLabel *estPopFaixa(QWidget *form, const char *nome, const QRect &r)
{
    auto *l = new QLabel(QStringLiteral(" "), form);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    l->setGeometry(r);
    return l;
}

// Reopens a query for one item. The statement must name these four parameters; another one it
// needs has to be set before this call, as TfmPsqGrd does with CodEmp. The open fires the query's
// afterOpen handler, so dependent parts of the dialog are already filled when this returns.
void estPopItem(Query *q, const ChaveItem &item)
{
    q->close();
    q->setParam(QStringLiteral("CodClp"), item.CodClp);
    q->setParam(QStringLiteral("CodGru"), item.CodGru);
    q->setParam(QStringLiteral("CodSub"), item.CodSub);
    q->setParam(QStringLiteral("CodPro"), item.CodPro);
    q->open();
}

// Called from the constructors, after setSql and before the first open, so the rows appear
// formatted from the start.
void estPopFormato(Query *q, std::initializer_list<const char *> campos, const QString &formato)
{
    for (const char *c : campos)
        q->field(QString::fromLatin1(c)).setDisplayFormat(formato);
}

} // namespace

// ---------------------------------------------------------------- notes

TfmPsqObs::TfmPsqObs(QWidget *parent)
    : PopupPadrao(QStringLiteral("Quarvel"), QStringLiteral("Caracteristicas do Item"), QString(),
                  QStringLiteral("ESC-Sair"), 611, 296, parent)
{
    setObjectName(QStringLiteral("fmPsqObs"));
    EstPro = new Query(this, QStringLiteral("EstPro"));
    EstPro->setSql(EstoquePopupsSql::ObservacaoDoItem());
    EdObsPro = new RichTextEdit(this);
    EdObsPro->setObjectName(QStringLiteral("EdObsPro"));
    EdObsPro->setReadOnly(true);
    EdObsPro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EdObsPro->setGeometry(areaUtil());
    // Runs at each open. An item without a row clears the box, otherwise the notes of the item
    // shown before would remain.
    EstPro->afterOpen = [this](Query &q) {
        EdObsPro->setText(q.isEmpty() ? QString() : q.value(QStringLiteral("ObsPro")).toString());
    };
}

// The text reaches the box through the afterOpen handler during this call.
void TfmPsqObs::AbreItem(const ChaveItem &item) { estPopItem(EstPro, item); }

void TfmPsqObs::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    EdObsPro->setFocus();
}

// ---------------------------------------------------------------- photo

TfmPsqImg::TfmPsqImg(QWidget *parent)
    : PopupPadrao(QStringLiteral("Quarvel"), QStringLiteral("Imagem do Item"), QStringLiteral("F5 - Enviar por Email"),
                  QStringLiteral("Esc - Sair"), 240, 205, parent)
{
    setObjectName(QStringLiteral("fmPsqImg"));
    EstPro = new Query(this, QStringLiteral("EstPro"));
    EstPro->setSql(EstoquePopupsSql::FotoDoItem());
    auto *quadro = new QLabel(QStringLiteral("Imagem de 226 x 144"), this);
    quadro->setObjectName(QStringLiteral("GroupBox1"));
    quadro->setStyleSheet(QStringLiteral("color: white"));
    quadro->setGeometry(6, 30, 228, 16);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setScaledContents(false);
    Image2->setGeometry(7, 48, 226, 124);
    // Lies exactly over Image2. AbreItem shows it only when there is an error text, and then
    // clears the picture beneath.
    lbErro = new QLabel(this);
    lbErro->setObjectName(QStringLiteral("lbErro"));
    lbErro->setWordWrap(true);
    lbErro->setAlignment(Qt::AlignCenter);
    lbErro->setStyleSheet(QStringLiteral("color: yellow"));
    lbErro->setGeometry(7, 48, 226, 124);
    lbErro->hide();
}

// Ends in one of three states: a picture; an empty frame without message, for an item with no row
// or no photo; or an error message in place of a photo that could not be decoded.
void TfmPsqImg::AbreItem(const ChaveItem &item)
{
    estPopItem(EstPro, item);
    m_jpeg = EstPro->isEmpty() ? QByteArray() : EstPro->value(QStringLiteral("ImgPro")).toByteArray();
    const FotoItem::Decodificada foto = FotoItem::DecodificaJpeg(m_jpeg);
    imagem = foto.imagem;
    lbErro->setText(foto.erro);
    lbErro->setVisible(!foto.erro.isEmpty());
    if (imagem.isNull()) {
        Image2->clear();
        // Dropping the unreadable bytes makes EnviaFoto refuse them, since it tests m_jpeg and not
        // the picture.
        if (!foto.erro.isEmpty())
            m_jpeg.clear();
    } else {
        // Fits the picture inside the label without distortion: 800 x 600 in 226 x 124 is limited
        // by the height and becomes 165 x 124. `imagem` keeps the full size.
        Image2->setPixmap(QPixmap::fromImage(imagem.scaled(Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

// Mails the current photo as an attachment. Returns 0 when it was handed over; when there is no
// photo or the file cannot be written, it shows a message and returns 1.
int TfmPsqImg::EnviaFoto()
{
    if (m_jpeg.isEmpty() || EstPro->isEmpty()) {
        MostraMensagem(QStringLiteral("O item não tem foto para enviar."), QStringLiteral("I"));
        return 1;
    }
    QString email, nome;
    // With a customer code, the customer's address is proposed and the name goes along with the
    // mail. Without a code or a matching row both stay empty, and the address has to be typed in
    // the box.
    if (!CodCliEmail.trimmed().isEmpty()) {
        // Built on the stack without a parent, so it is gone at the end of this block; the values
        // are copied out before that.
        Query cli(nullptr, QStringLiteral("quCli"));
        cli.setSql(EstoquePopupsSql::EmailDoCliente());
        cli.setParam(QStringLiteral("CodCli"), CodCliEmail.trimmed().toInt());
        cli.open();
        if (!cli.isEmpty()) {
            email = cli.value(QStringLiteral("Em1Cli")).toString();
            nome = cli.value(QStringLiteral("NomCli")).toString();
        }
    }
    QInputDialog caixa(this);
    caixa.setObjectName(QStringLiteral("fmInputBox"));
    caixa.setWindowTitle(QStringLiteral("Confirme email destinatário: "));
    caixa.setLabelText(QStringLiteral("Email Destinatário"));
    caixa.setTextValue(email);
    if (ModalRunner::exec(&caixa) == QDialog::Accepted)
        email = caixa.textValue();

    const QString gru = EstPro->value(QStringLiteral("CodGru")).toString();
    const QString sub = EstPro->value(QStringLiteral("CodSub")).toString();
    const QString pro = EstPro->value(QStringLiteral("CodPro")).toString();
    // Group "01", sub-group "002" and item "0003" give "01.002.0003", used in both the subject and
    // the text.
    const QString codigo = gru + QLatin1Char('.') + sub + QLatin1Char('.') + pro;
    // Writes the JPEG bytes as read from the database, not the reduced picture on the screen.
    const QString arquivo = FotoItem::GravaFotoTemporaria(m_jpeg);
    if (arquivo.isEmpty()) {
        MostraMensagem(QStringLiteral("Não foi possível gravar a foto para o envio."), QStringLiteral("E"));
        return 1;
    }
    int r = 1;
    // An exception must not leave the file behind: it is removed and the exception goes on to the
    // caller, for F5 the guard in keyPressEvent.
    try {
        r = EnviaEmailAnexo(QStringLiteral("Foto : ") + codigo,
                            QStringLiteral("Envio de foto do produto: ") + codigo + QStringLiteral(" - ")
                                + EstPro->value(QStringLiteral("DscPro")).toString(),
                            arquivo, contexto().apeVen, contexto().emaUsu, nome, email);
    } catch (...) {
        FotoItem::RemoveFotoTemporaria(arquivo);
        throw;
    }
    // Handed over, the photo waits for the mail program, which reads it later (the hand-off
    // returns at once); the program's end clears it. A hand-off that failed leaves nothing.
    if (r != 0)
        FotoItem::RemoveFotoTemporaria(arquivo);
    return r;
}

void TfmPsqImg::keyPressEvent(QKeyEvent *e)
{
    // Only F5 without Shift, Ctrl or Alt sends; the other combinations go on to the base class.
    if (e->key() == Qt::Key_F5 && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        Application::guard([this] { EnviaFoto(); });
        return;
    }
    PopupPadrao::keyPressEvent(e);
}

// ---------------------------------------------------------------- size and colour grid

TfmPsqGrd::TfmPsqGrd(QWidget *parent)
    : PopupPadrao(QStringLiteral("Quarvel"), QStringLiteral("Grade de Estoque"), QString(), QStringLiteral("ESC-Sair"),
                  681, 270, parent)
{
    setObjectName(QStringLiteral("fmPsqGrd"));
    EstTam = new Query(this, QStringLiteral("EstTam"));
    EstTam->setSql(EstoquePopupsSql::TamanhosDoItem());
    // The stock per colour of the item in the company.
    EstQte = new Query(this, QStringLiteral("EstQte"));
    // Filled by DsTamDataChange, never directly by AbreItem: the size row supplies its five
    // parameters.
    EstQte->setSql(EstoquePopupsSql::EstoquePorCor());
    estPopFormato(EstQte, {"QTDQTE", "QTRQTE", "QTDATU"}, kEstPopQtd);
    DsTam = new DataSource(this, EstTam, QStringLiteral("DsTam"));
    DsQte = new DataSource(this, EstQte, QStringLiteral("DsQte"));
    const QRect a = areaUtil();
    grTam = estPopNovaGrade(this, "grTam", DsTam);
    // The size list is 130 wide; the colour grid starts 136 from the left, which leaves a gap of
    // 6, and takes the remaining width.
    MontaGradeRotulada(this, grTam, QRect(a.left(), a.top(), 130, a.height()), {{"CODTAM", 12, "Tamanhos"}});
    grCor = estPopNovaGrade(this, "grCor", DsQte);
    MontaGradeRotulada(this, grCor, QRect(a.left() + 136, a.top(), a.width() - 136, a.height()),
                {{"NOMCOR", 40, "Cor"}, {"QTDQTE", 12, "Estoque Atual"}, {"QTRQTE", 12, "Reservado"},
                 {"QTDATU", 12, "Disponivel"}});
    escolhaPelaGrade(grTam);
    escolhaPelaGrade(grCor);
    // Both events are needed: the open covers the first row, the scroll the rows reached later.
    EstTam->afterOpen = [this](Query &) { DsTamDataChange(); };
    EstTam->afterScroll = [this](Query &) { DsTamDataChange(); };
}

// CodEmp is set here because estPopItem only knows the item's four codes. The query is closed
// first so that this parameter is not changed on an open one; estPopItem then opens it, and the
// colours follow through afterOpen.
void TfmPsqGrd::AbreItem(int codEmp, const ChaveItem &item)
{
    EstTam->close();
    EstTam->setParam(QStringLiteral("CodEmp"), codEmp);
    estPopItem(EstTam, item);
}

// Keeps the colour stock in step with the size row. An item without sizes closes the colour query,
// so its grid does not keep the rows of another item.
void TfmPsqGrd::DsTamDataChange()
{
    if (EstTam->isEmpty()) {
        EstQte->close();
        return;
    }
    const auto mesmo = [this](const char *c) {
        return EstQte->value(QString::fromLatin1(c)) == EstTam->value(QString::fromLatin1(c));
    };
    // The colour stock depends on company and item, not on the size. Moving through three sizes of
    // one item therefore reads it once, and the selected colour row stays where it was. An empty
    // result does not count as a match and is read again.
    if (EstQte->isActive() && !EstQte->isEmpty() && mesmo("CODEMP") && mesmo("CODCLP") && mesmo("CODGRU")
        && mesmo("CODSUB") && mesmo("CODPRO"))
        return;
    EstQte->close();
    for (const char *c : {"CodEmp", "CodClp", "CodGru", "CodSub", "CodPro"})
        EstQte->setParam(QString::fromLatin1(c), EstTam->value(QString::fromLatin1(c)));
    EstQte->open();
}

void TfmPsqGrd::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    grTam->setFocus();
}

// Moves the colour list from the keyboard. The lambda returns whether it used the key; unused ones
// go to the base class. While the colour query is closed, that is the case for all keys.
void TfmPsqGrd::keyPressEvent(QKeyEvent *e)
{
    const bool grade = grTam->hasFocus() || grCor->hasFocus();
    // Moving the list may read rows: an error is shown here and the key is used up.
    const bool usada = Application::guardedEvent([&] {
        if (!EstQte->isActive())
            return false;
        switch (e->key()) {
        // The page keys move the colour list by ten rows even when the size grid has the focus.
        case Qt::Key_PageUp: EstQte->moveBy(-10); return true;
        case Qt::Key_PageDown: EstQte->moveBy(10); return true;
        // The two end keys and the two arrows act here only when neither grid has the focus;
        // otherwise they are left to the base class.
        case Qt::Key_End: if (!grade) { EstQte->last(); return true; } break;
        case Qt::Key_Home: if (!grade) { EstQte->first(); return true; } break;
        case Qt::Key_Down: if (!grade) { EstQte->next(); return true; } break;
        case Qt::Key_Up: if (!grade) { EstQte->prior(); return true; } break;
        default: break;
        }
        return false;
    });
    if (!usada)
        PopupPadrao::keyPressEvent(e);
}

// Only the colour is handed back; the size row adds nothing to the result. Without a colour row
// the dialog still accepts, and CodCor and NomCor keep the values they had.
void TfmPsqGrd::Escolhe()
{
    if (EstQte->isActive() && !EstQte->isEmpty()) {
        CodCor = EstQte->value(QStringLiteral("CodCor")).toString();
        NomCor = EstQte->value(QStringLiteral("NomCor")).toString();
    }
    accept();
}

// ---------------------------------------------------------------- purchases

TfmPsqCmp::TfmPsqCmp(QWidget *parent)
    : PopupPadrao(QStringLiteral("Pedidos de Compras"), QStringLiteral("Pedidos de Compras"), QString(),
                  QStringLiteral("ESC-Sair"), 678, 253, parent)
{
    setObjectName(QStringLiteral("fmPsqCmp"));
    CmpPed = new Query(this, QStringLiteral("CmpPed"));
    CmpPed->setSql(EstoquePopupsSql::PedidosDeCompra());
    // Purchase quantities are shown without decimals, unlike the four decimals of the stock and
    // reservation grids.
    estPopFormato(CmpPed, {"QTPPE2", "QTRPE2", "SLDPE2"}, QStringLiteral("###,###,##0"));
    estPopFormato(CmpPed, {"DTEPED", "DPEPED"}, QStringLiteral("dd/MM/yyyy"));
    DsPed = new DataSource(this, CmpPed, QStringLiteral("DsPed"));
    const QRect a = areaUtil();
    Panel3 = estPopFaixa(this, "Panel3", QRect(a.left(), a.top(), a.width(), 20));
    grPed = estPopNovaGrade(this, "grPed", DsPed);
    // The grid leaves room for a strip above and below. In an area 200 high that starts at 0, the
    // title takes 0 to 19, the grid 24 to 173 and the supplier strip 177 to 196.
    MontaGradeRotulada(this, grPed, QRect(a.left(), a.top() + 24, a.width(), a.height() - 50),
                {{"NUMPED", 7, "Pedido"}, {"DTEPED", 10, "Emissão"}, {"HREPED", 10, "Hora"}, {"DPEPED", 10, "Entrega"},
                 {"QTPPE2", 20, "Comprado"}, {"QTRPE2", 20, "Entregue"}, {"SLDPE2", 15, "A Receber"}});
    pnApeFor = estPopFaixa(this, "pnApeFor", QRect(a.left(), a.bottom() - 22, a.width(), 20));
    CmpPed->afterOpen = [this](Query &) { DsPedDataChange(); };
    CmpPed->afterScroll = [this](Query &) { DsPedDataChange(); };
}

// The title is the caller's text and does not depend on the query, so it shows even when the item
// has no purchases.
void TfmPsqCmp::AbreItem(const ChaveItem &item, const QString &titulo)
{
    Panel3->setText(titulo);
    estPopItem(CmpPed, item);
}

// Shows the supplier of the current order. The state of the query is tested before a value is
// read; no row, or a supplier code below 1, blanks the strip.
void TfmPsqCmp::DsPedDataChange()
{
    const bool tem = CmpPed->isActive() && !CmpPed->isEmpty();
    pnApeFor->setText(tem && CmpPed->value(QStringLiteral("CodFor")).toInt() >= 1
                          ? QStringLiteral(" ") + CmpPed->value(QStringLiteral("ApeFor")).toString()
                          : QStringLiteral(" "));
}

void TfmPsqCmp::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    grPed->setFocus();
}

// ---------------------------------------------------------------- reservations

TfmPsqRes::TfmPsqRes(QWidget *parent)
    : PopupPadrao(QStringLiteral("Reservas"), QStringLiteral("Reservas"), QString(), QStringLiteral("ESC-Sair"), 773,
                  376, parent)
{
    setObjectName(QStringLiteral("fmPsqRes"));
    // Two independent lists about one item: reservations in the upper half, shop orders in the
    // lower. Each has its own query, grid and customer strip, and moving in one does not touch the
    // other.
    PedRes = new Query(this, QStringLiteral("PedRes"));
    PedRes->setSql(EstoquePopupsSql::Reservas());
    estPopFormato(PedRes, {"SLDRE2"}, kEstPopQtd);
    estPopFormato(PedRes, {"DTERES", "DTFRES"}, QStringLiteral("dd/MM/yyyy"));
    LojPed = new Query(this, QStringLiteral("LojPed"));
    LojPed->setSql(EstoquePopupsSql::PedidosDaLoja());
    estPopFormato(LojPed, {"QTPPE2"}, kEstPopQtd);
    estPopFormato(LojPed, {"DTEPED"}, QStringLiteral("dd/MM/yyyy"));
    DsRes = new DataSource(this, PedRes, QStringLiteral("DsRes"));
    DsPed = new DataSource(this, LojPed, QStringLiteral("DsPed"));
    const QRect a = areaUtil();
    Panel3 = estPopFaixa(this, "Panel3", QRect(a.left(), a.top(), a.width(), 20));
    // Half of the height left under the title. For an area 324 high that starts at 0 it is 150:
    // the upper grid takes 38 to 145 and its strip 170 to 189; the lower label starts at 192, its
    // grid takes 208 to 298 and the last strip 303 to 322.
    const int metade = (a.height() - 24) / 2;
    auto *comercial = new QLabel(QStringLiteral("Comercial"), this);
    comercial->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
    comercial->setGeometry(a.left(), a.top() + 22, 200, 16);
    grRes = estPopNovaGrade(this, "grRes", DsRes);
    MontaGradeRotulada(this, grRes, QRect(a.left(), a.top() + 38, a.width(), metade - 42),
                {{"NUMRES", 9, "Pedido"}, {"DTERES", 10, "Emissão"}, {"DTFRES", 10, "Prev. Fat."},
                 {"APEVEN", 20, "Vendedor"}, {"SLDRE2", 15, "Qtde Reservado"}, {"SITRES", 40, "Situação"}});
    pnApeCli1 = estPopFaixa(this, "pnApeCli1", QRect(a.left(), a.top() + 24 + metade - 4, a.width(), 20));
    const int y2 = a.top() + 24 + metade + 18;
    auto *loja = new QLabel(QStringLiteral("Frente Loja"), this);
    loja->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
    loja->setGeometry(a.left(), y2, 200, 16);
    grPed = estPopNovaGrade(this, "grPed", DsPed);
    MontaGradeRotulada(this, grPed, QRect(a.left(), y2 + 16, a.width(), a.bottom() - y2 - 40),
                {{"NUMPED", 9, "Comanda"}, {"DTEPED", 10, "Emissão"}, {"APEVEN", 35, "Vendedor"},
                 {"QTPPE2", 10, "Reservado"}, {"SITPED", 40, "Situação"}});
    pnApeCli2 = estPopFaixa(this, "pnApeCli2", QRect(a.left(), a.bottom() - 20, a.width(), 20));
    PedRes->afterOpen = [this](Query &) { DsResDataChange(); };
    PedRes->afterScroll = [this](Query &) { DsResDataChange(); };
    LojPed->afterOpen = [this](Query &) { DsPedDataChange(); };
    LojPed->afterScroll = [this](Query &) { DsPedDataChange(); };
}

// The order matters: estPopItem sets the codes on PedRes, and the shop query then copies them from
// there, so both lists show the same item.
void TfmPsqRes::AbreItem(const ChaveItem &item, const QString &titulo)
{
    Panel3->setText(titulo);
    estPopItem(PedRes, item);
    LojPed->close();
    for (const char *c : {"CodClp", "CodGru", "CodSub", "CodPro"})
        LojPed->setParam(QString::fromLatin1(c), PedRes->param(QString::fromLatin1(c)));
    LojPed->open();
}

// Gives, for example, " Cliente : 12 - NOME/APELIDO", with code, name and short name of the
// current row. A row whose company code is not above 0 counts as no row and blanks the strip.
void TfmPsqRes::DsResDataChange()
{
    const bool tem = PedRes->isActive() && !PedRes->isEmpty() && PedRes->value(QStringLiteral("CodEmp")).toInt() > 0;
    pnApeCli1->setText(tem ? QStringLiteral(" Cliente : ") + PedRes->value(QStringLiteral("CodCli")).toString()
                                 + QStringLiteral(" - ") + PedRes->value(QStringLiteral("NomCli")).toString().trimmed()
                                 + QLatin1Char('/') + PedRes->value(QStringLiteral("ApeCli")).toString().trimmed()
                           : QStringLiteral(" "));
}

// Same rule as for the reservations, but the strip shows only the customer's name, without code or
// short name.
void TfmPsqRes::DsPedDataChange()
{
    const bool tem = LojPed->isActive() && !LojPed->isEmpty() && LojPed->value(QStringLiteral("CodEmp")).toInt() >= 1;
    pnApeCli2->setText(tem ? QStringLiteral(" Cliente : ") + LojPed->value(QStringLiteral("NomCli")).toString()
                           : QStringLiteral(" "));
}

void TfmPsqRes::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    grRes->setFocus();
}

// ---------------------------------------------------------------- barcode dialogs

TfmPsqBar::TfmPsqBar(QWidget *parent) : TfmPsqBar(false, parent) {}

// One class serves two dialogs. With `categorias` the box limits what can be typed, an empty code
// is refused, and category, type and brand are returned besides the item; without it only the
// item's four codes are.
TfmPsqBar::TfmPsqBar(bool categorias, QWidget *parent)
    : PopupPadrao(QStringLiteral("Quarvel"), QStringLiteral("Código de Barras"), QString(), QStringLiteral("ESC-Sair"),
                  436, 89, parent),
      m_categorias(categorias)
{
    setObjectName(categorias ? QStringLiteral("fmPsqCba") : QStringLiteral("fmPsqBar"));
    lbTitulo->hide();
    quSql = new Query(this, QStringLiteral("quSql"));
    auto *rotulo = new QLabel(QStringLiteral("Codigo de Barras : "), this);
    rotulo->setStyleSheet(QStringLiteral("color: white"));
    rotulo->setGeometry(8, 14, 110, 20);
    EdCbaPro = new TdxColorEdit(this);
    EdCbaPro->setObjectName(QStringLiteral("EdCbaPro"));
    EdCbaPro->setMaxLength(70);
    EdCbaPro->setGeometry(120, 12, 200, 22);
    EdCbaPro->installEventFilter(this);
    bPesquisar = new QPushButton(QStringLiteral("Pesquisar ..."), this);
    bPesquisar->setObjectName(QStringLiteral("bPesquisar"));
    // As the default button it answers Enter from elsewhere in the dialog. In the box the event
    // filter takes Enter first and consumes it, so the search does not run twice.
    bPesquisar->setDefault(true);
    bPesquisar->setGeometry(326, 10, 100, 26);
    connectGuarded(bPesquisar, &QPushButton::clicked, this, [this] { bPesquisarClick(); });
}

bool TfmPsqBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdCbaPro && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Application::guard([this] { bPesquisarClick(); });
            return true;
        }
        if (m_categorias) {
            // Only digits and the comma are typed into the box; everything else, Backspace
            // included, is dropped.
            const QString t = e->text();
            if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
                return true;
            // QChar counts the digits of other scripts as digits too, hence the limit of 128. Keys
            // that produce no text, such as the arrows, pass through.
            if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0).isDigit() && t.at(0).unicode() < 128)
                && t.at(0) != QLatin1Char(','))
                return true;
        }
    }
    return PopupPadrao::eventFilter(watched, event);
}

// Searches in two steps: first by the item's barcode, then, if that gives no item code, with a
// second statement. The dialog accepts as soon as one step fills CodPro; when neither does, it
// reports the failure on the box.
void TfmPsqBar::bPesquisarClick()
{
    const QString texto = EdCbaPro->text();
    // Only the variant with categories refuses an empty box; the plain one sends the empty text to
    // the query.
    if (m_categorias && texto.trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Código de Barras não Informado."), EdCbaPro);
    // Cleared before the search because a non-empty CodPro is the sign of success below. A code
    // left from an earlier search would pass as found.
    CodClp.clear();
    CodGru.clear();
    CodSub.clear();
    CodPro.clear();
    // Leaves the four fields alone when there is no row, so after a miss they are still empty from
    // the clearing above.
    const auto copia = [this](Query &q) {
        if (q.isEmpty())
            return;
        CodClp = q.value(QStringLiteral("CodClp")).toString();
        CodGru = q.value(QStringLiteral("CodGru")).toString();
        CodSub = q.value(QStringLiteral("CodSub")).toString();
        CodPro = q.value(QStringLiteral("CodPro")).toString();
    };
    quSql->close();
    quSql->setSql(EstoquePopupsSql::ItemPeloCodigoDeBarras(m_categorias));
    quSql->setParam(QStringLiteral("CodBar"), texto);
    quSql->open();
    copia(*quSql);
    // Normalises a code to a plain number: "007" becomes "7", and a null or missing value becomes
    // "0".
    const auto numero = [](const QVariant &v) { return QString::number(v.toLongLong()); };
    if (m_categorias) {
        // This statement also delivers the three classification codes. After a miss they are "0"
        // for now and are read again further down if the second step finds the item.
        CodCat = numero(quSql->isEmpty() ? QVariant() : quSql->value(QStringLiteral("CodCat")));
        CodTip = numero(quSql->isEmpty() ? QVariant() : quSql->value(QStringLiteral("CodTip")));
        CodMrc = numero(quSql->isEmpty() ? QVariant() : quSql->value(QStringLiteral("CodMrc")));
    }
    if (!CodPro.trimmed().isEmpty()) {
        accept();
        return;
    }
    // The same query object is reused, so the first result is lost from here on; what was needed
    // from it has been copied.
    quSql->close();
    quSql->setSql(EstoquePopupsSql::ItemPelasBarras());
    quSql->setParam(QStringLiteral("CodBar"), texto);
    quSql->open();
    copia(*quSql);
    // The lines below rely on ErroNoCampo not returning; otherwise the dialog would accept without
    // an item.
    if (CodPro.trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Codigo de Barras não Localizado."), EdCbaPro);
    // In this step the classification codes come from a third statement, asked with the item key
    // that was just copied.
    if (m_categorias) {
        quSql->close();
        quSql->setSql(EstoquePopupsSql::CategoriasDoItem());
        estPopItem(quSql, ChaveItem{CodClp, CodGru, CodSub, CodPro});
        CodCat = numero(quSql->isEmpty() ? QVariant() : quSql->value(QStringLiteral("CodCat")));
        CodTip = numero(quSql->isEmpty() ? QVariant() : quSql->value(QStringLiteral("CodTip")));
        CodMrc = numero(quSql->isEmpty() ? QVariant() : quSql->value(QStringLiteral("CodMrc")));
    }
    accept();
}

void TfmPsqBar::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    // The plain dialog forgets the previous item when it is shown, so leaving with Esc hands back
    // empty codes. The variant with categories keeps its values until the next search clears them.
    if (!m_categorias) {
        CodClp.clear();
        CodGru.clear();
        CodSub.clear();
        CodPro.clear();
    }
    EdCbaPro->setFocus();
}

// The same dialog with the categories mode switched on.
TfmPsqCba::TfmPsqCba(QWidget *parent) : TfmPsqBar(true, parent) {}

// ---------------------------------------------------------------- similar items

TfmPsqSim::TfmPsqSim(QWidget *parent)
    : PopupPadrao(QStringLiteral("Quarvel"), QStringLiteral("Similares"), QStringLiteral("ENTER-Confirmar Item"),
                  QStringLiteral("ESC-Sair"), 750, 450, parent)
{
    setObjectName(QStringLiteral("fmPsqSim"));
    EstPro = new Query(this, QStringLiteral("EstPro"));
    EstIte = new Query(this, QStringLiteral("EstIte"));
    // Counts the companies once, while the dialog is built, and picks the stock statement from
    // that: 1 gives `varias` false, 2 or more gives true. The query is local because nothing else
    // needs it.
    Query conta(nullptr, QStringLiteral("quSql"));
    conta.setSql(ConsultaEstoqueSql::QuantasEmpresas());
    conta.open();
    const bool varias = conta.value(QStringLiteral("QtdReg")).toInt() > 1;
    EstIte->setSql(EstoquePopupsSql::EstoqueDoSimilar(varias));
    estPopFormato(EstIte, {"QTMITE", "QTDITE", "QTRITE", "QTAITE", "QTDRMA", "QSDITE"}, kEstPopQtd);
    DsPro = new DataSource(this, EstPro, QStringLiteral("DsPro"));
    DsIte = new DataSource(this, EstIte, QStringLiteral("DsIte"));

    const QRect a = areaUtil();
    pnSimPro = estPopFaixa(this, "pnSimPro", QRect(a.right() - 200, 4, 200, 22));
    grPro = estPopNovaGrade(this, "grPro", DsPro);
    MontaGradeRotulada(this, grPro, QRect(a.left(), a.top(), a.width(), 150),
                {{"DSCPRO", 40, "Descrição"}, {"REFPRO", 20, "Referência"}, {"NUMPRO", 30, "PartNumber"},
                 {"CODANT", 14, "Código Antigo"}});
    // The boxes are addressed by name later on: DsProDataChange, DsIteDataChange and showEvent use
    // the strings registered here, so a renamed box has to be changed there too.
    painel = new PainelItem(this, 3);
    painel->setGeometry(a.left(), a.top() + 152, a.width(), 130);
    painel->adiciona(0, QStringLiteral("EdNomCat"), QStringLiteral("Categoria"), false);
    painel->adiciona(0, QStringLiteral("EdNomTip"), QStringLiteral("Tipo"), false);
    painel->adiciona(0, QStringLiteral("EdNomMrc"), QStringLiteral("Marca"), false);
    painel->adiciona(0, QStringLiteral("EdNomClp"), QStringLiteral("Classificação"), false);
    painel->adicionaCaixas(1, {QStringLiteral("EdCodGru"), QStringLiteral("EdCodSub"), QStringLiteral("EdCodPro")},
                           QStringLiteral("Código"));
    painel->adiciona(1, QStringLiteral("EdNomGru"), QStringLiteral("Grupo"), false);
    painel->adiciona(1, QStringLiteral("EdNomSub"), QStringLiteral("Sub-Grupo"), false);
    // Each pass adds one price line with two boxes: for i = 1 they are "EdVb1Ite" and "EdDs1Ite",
    // labelled "Preço 1 :".
    for (int i = 1; i <= 5; ++i)
        painel->adiciona(2, QStringLiteral("EdVb%1Ite").arg(i), QStringLiteral("Preço %1 :").arg(i), true,
                         QStringLiteral("EdDs%1Ite").arg(i));
    grIte = estPopNovaGrade(this, "grIte", DsIte);
    // The stock grid starts at 284: the item grid takes 150 and the panel 130, each followed by a
    // gap of 2.
    MontaGradeRotulada(this, grIte, QRect(a.left(), a.top() + 284, a.width(), a.height() - 284),
                {{"APEEMP", 15, "Empresa"}, {"QTMITE", 15, "Mínimo"}, {"QTDITE", 15, "Estoque"},
                 {"QTRITE", 15, "Reservado"}, {"QTAITE", 10, "Adquirido"}, {"QTDRMA", 15, "RMA"},
                 {"QSDITE", 17, "Disponivel"}});
    escolhaPelaGrade(grPro);
    // The events form a chain: a new item row opens the stock query, and the open of that query
    // writes the prices. Moving in the stock grid only repeats the last step.
    EstPro->afterOpen = [this](Query &) { DsProDataChange(); };
    EstPro->afterScroll = [this](Query &) { DsProDataChange(); };
    EstIte->afterOpen = [this](Query &) { DsIteDataChange(); };
    EstIte->afterScroll = [this](Query &) { DsIteDataChange(); };
}

// Lists the items that share `simPro`, within one classification when `codClp` is given. The test
// that picks the statement must also decide whether CodClp is set, because only one of the two
// forms expects that parameter.
void TfmPsqSim::AbreSimilares(const QString &codClp, const QString &simPro)
{
    EstPro->close();
    EstPro->setSql(EstoquePopupsSql::Similares(!codClp.trimmed().isEmpty()));
    if (!codClp.trimmed().isEmpty())
        EstPro->setParam(QStringLiteral("CodClp"), codClp);
    EstPro->setParam(QStringLiteral("SimPro"), simPro);
    EstPro->open();
}

// Carries the current item into the panel and reads its stock when the key has changed.
void TfmPsqSim::DsProDataChange()
{
    if (!EstPro->isActive() || EstPro->isEmpty())
        return;
    painel->escreve(QStringLiteral("EdCodGru"), EstPro->value(QStringLiteral("CodGru")).toString());
    painel->escreve(QStringLiteral("EdCodSub"), EstPro->value(QStringLiteral("CodSub")).toString());
    painel->escreve(QStringLiteral("EdCodPro"), EstPro->value(QStringLiteral("CodPro")).toString());
    // Category, type and brand: a code below 1 shows one blank, also on the first row.
    m_nomes.mostra([this](const QString &coluna) { return EstPro->value(coluna); },
                   [this](const QString &caixa, const QString &texto) { painel->escreve(caixa, texto); });
    pnSimPro->setText(EstPro->value(QStringLiteral("SimPro")).toString());
    const QStringList c{QStringLiteral("CodClp"), QStringLiteral("CodGru"), QStringLiteral("CodSub"), QStringLiteral("CodPro")};
    // The stock rows are kept when they already belong to this item. The four codes are compared
    // together, since an item code alone need not identify an item; a closed or empty stock query
    // is always read.
    bool igual = EstIte->isActive() && !EstIte->isEmpty();
    for (const QString &n : c)
        igual = igual && EstIte->value(n) == EstPro->value(n);
    if (igual)
        return;
    EstIte->close();
    for (const QString &n : c)
        EstIte->setParam(n, EstPro->value(n));
    EstIte->open();
}

// Writes the five prices of the current stock row. For i = 1, column "Vb1Ite" goes to box
// "EdVb1Ite" and "Ds1Ite" to "EdDs1Ite".
void TfmPsqSim::DsIteDataChange()
{
    const bool tem = EstIte->isActive() && !EstIte->isEmpty();
    for (int i = 1; i <= 5; ++i) {
        const auto valor = [&](const QString &n) {
            // A missing row or a value that cannot be read as a number is shown as zero. The "Ds"
            // columns get two decimals, the "Vb" ones four.
            return formatNumber(Decimal::fromVariant(tem ? EstIte->value(n) : QVariant()).value_or(Decimal(0)),
                                n.startsWith(QStringLiteral("Ds")) ? QStringLiteral("###,###,##0.00") : kEstPopQtd);
        };
        painel->escreve(QStringLiteral("EdVb%1Ite").arg(i), valor(QStringLiteral("Vb%1Ite").arg(i)));
        painel->escreve(QStringLiteral("EdDs%1Ite").arg(i), valor(QStringLiteral("Ds%1Ite").arg(i)));
    }
}

// Which price lines are visible is decided at each showing, so ExibePrecos and TabPreco have to be
// set before the dialog is run.
void TfmPsqSim::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    const RegrasItens::Linhas linhas = RegrasItens::PrecosAoMostrar(ExibePrecos, TabPreco);
    for (int i = 1; i <= 5; ++i)
        painel->linha(QStringLiteral("EdVb%1Ite").arg(i)).mostra(linhas[size_t(i - 1)]);
    grPro->setFocus();
}

void TfmPsqSim::keyPressEvent(QKeyEvent *e)
{
    // The page keys move the item list by ten rows and are consumed here. With the query closed
    // they go on to the base class.
    if (EstPro->isActive() && (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown)) {
        // The item's stock and prices follow the row (read from the database): an error shows here.
        const int passo = e->key() == Qt::Key_PageUp ? -10 : 10;
        Application::guard([this, passo] { EstPro->moveBy(passo); });
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Escolhe();
        return;
    }
    PopupPadrao::keyPressEvent(e);
}

// Hands back the codes of the current item. Without a row the dialog still accepts and the four
// fields keep what they held, so the caller has to look at them.
void TfmPsqSim::Escolhe()
{
    if (EstPro->isActive() && !EstPro->isEmpty()) {
        CodClp = EstPro->value(QStringLiteral("CodClp")).toString();
        CodGru = EstPro->value(QStringLiteral("CodGru")).toString();
        CodSub = EstPro->value(QStringLiteral("CodSub")).toString();
        CodPro = EstPro->value(QStringLiteral("CodPro")).toString();
    }
    accept();
}
