/*
 * Takes the entry of a customer's note through three stages: header, items and typed totals. Enter
 * on a box runs that box's exit check and moves to the next enabled one; going past the last box
 * stores the stage. m_cab and m_item are the working copies, while m_cabLido and m_lido keep what
 * was last read or stored and tell a new record from an existing one. The Itens object is created
 * once the header has a stored key, so item work has to wait for it. Refusals go through
 * ErroNoCampo, and the lines after it count on it not returning.
 */
#include "returns/TfmManDc2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "lists/PesquisaFiltro.h"
#include "lookup/CodigosItem.h"
#include "lookup/Lookups.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "returns/TfmManCreDados.h"
#include "returns/TfmManDCl.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

using namespace notascliente;

namespace {

const QString kDc2Valor = QStringLiteral("###,###,##0.00");

// A number as the clerk types it (decimal comma, thousands dot): the boxes are read back with
// Decimal::parse, which takes the Brazilian form first, so "1.500" shown the C way would come back
// as fifteen hundred. Quantities, values and rates keep four decimals, the item total two.
QString dc2Mostra(const QVariant &v, const QString &coluna = {})
{
    // A column missing from the row map gives an invalid QVariant, so an empty m_item clears the
    // boxes instead of filling them with zeros.
    if (!v.isValid() || v.isNull())
        return {};
    // Decimal and double values alone get a mask: 1500 reads 1.500,00 under TOTITE and 1.500,0000
    // under QTPGE2. Anything else goes through toString, so a text code such as "001" keeps its
    // leading zeros.
    if (v.metaType().id() == Decimal::metaTypeId() || v.metaType().id() == QMetaType::Double)
        if (auto d = Decimal::fromVariant(v))
            return formatNumber(*d, coluna == QLatin1String("TOTITE") || coluna.isEmpty() ? kDc2Valor
                                                                                        : QStringLiteral("###,###,##0.0000"));
    return v.toString().trimmed();
}


// Pairs a grid heading with the key of the item row shown under it. The position in kDc2Grade is
// the grid's column index, because the cell callback in recarregaItens looks the column up by that
// same index.
struct Dc2Coluna
{
    const char *titulo;
    const char *coluna;
};
// The first heading stands for the four product codes, so the three columns after it have blank
// headings. The headings hold accents and are read as UTF-8; the column keys are plain ASCII.
const Dc2Coluna kDc2Grade[] = {{"Nosso Código", "CODCLP"}, {"", "CODGRU"},        {"", "CODSUB"},   {"", "CODPRO"},
                               {"Quantidade", "QTPGE2"},  {"Preço Unit", "VLUGE2"}, {"Custo", "CSTGE2"}, {"IPI", "IPIGE2"},
                               {"ICMS", "ICMGE2"},        {"ST1", "CODST1"},        {"ST2", "CODST2"}, {"Und", "CODUND"},
                               {"Total Item", "TOTITE"}};

// Decides how leCamposItem stores a box: the columns named here become Decimal, the others
// upper-case text. A new numeric column has to be added here, or its box would go into m_item as a
// string.
bool dc2Numerica(const QString &c)
{
    return c == QLatin1String("QTPGE2") || c == QLatin1String("VLUGE2") || c == QLatin1String("IPIGE2")
           || c == QLatin1String("ICMGE2") || c == QLatin1String("CSTGE2") || c == QLatin1String("TOTITE");
}

// Blank text and text that does not parse both give the default Decimal, so the item checks work
// on a value and not on a parse error. Panel4Exit does not use this helper, because there
// unreadable text must be refused.
Decimal dc2Decimal(const QString &t) { return t.trimmed().isEmpty() ? Decimal() : Decimal::parse(t.trimmed()).value_or(Decimal()); }

} // namespace

// Builds the window without reading any note: showEvent loads or starts one. The base gets no
// parent, so the window stands apart from the list and reaches it through m_lista.
TfmManDc2::TfmManDc2(TfmManDCl *lista) : TfmPadrao(nullptr), m_lista(lista)
{
    setObjectName(QStringLiteral("fmManDc2"));
    setWindowTitle(textos::titulo());
    // The window deletes itself once a close is accepted. The list holds it in a QPointer, which
    // turns null at that moment, so nothing has to be told to forget it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The context must be taken over before the end of this constructor, where contexto().ufEmp
    // gives m_ufEmpresa its first value.
    if (lista)
        herdaContexto(lista);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(22);
    raiz->addWidget(cab);

    // --- header
    auto *h = new QGroupBox(this);
    h->setObjectName(QStringLiteral("Panel1"));
    auto *gh = new QGridLayout(h);
    const auto edit = [this, h](const char *nome, int max) {
        auto *e = new QLineEdit(h);
        e->setObjectName(QString::fromLatin1(nome));
        if (max > 0)
            e->setMaxLength(max);
        return e;
    };
    const auto painel = [h](const char *nome) {
        auto *l = new QLabel(h);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFrameShape(QFrame::Panel);
        return l;
    };
    pnNumGer = painel("pnNumGer");
    pnNumGer->setStyleSheet(QStringLiteral("color: red"));
    EdTipPfa = new QComboBox(h);
    EdTipPfa->setObjectName(QStringLiteral("EdTipPfa"));
    // These texts are data as well as captions: leCabecalho takes the current text as tipPfa, and
    // setCurrentText selects the entry equal to the stored value. On a list that cannot be edited,
    // a value matching no entry leaves the selection as it was.
    EdTipPfa->addItems({QStringLiteral("Saida"), QStringLiteral("Entrada")});
    EdTipPfa->setToolTip(QStringLiteral("Tipo de Nota Generica"));
    EdNroNfs = edit("EdNroNfs", 9);
    EdCodEmp = edit("EdCodEmp", 4);
    EdDteFat = edit("EdDteFat", 10);
    EdDteFat->setToolTip(QStringLiteral("Data de Emissão da Nota Fiscal"));
    EdCodCli = edit("EdCodCli", 9);
    EdCodVen = edit("EdCodVen", 6);
    EdFrtGer = new QComboBox(h);
    EdFrtGer->setObjectName(QStringLiteral("EdFrtGer"));
    EdFrtGer->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    EdFrtGer->setToolTip(QStringLiteral("Tipo de Frete ( CIF - Emitente ou FOB - Destinatario )"));
    EdCodPfa = edit("EdCodPfa", 15);
    EdSerNot = edit("EdSerNot", 3);
    EdSerNot->setToolTip(QStringLiteral("No. de Serie do Documento Fiscal Emitido pelo Cliente"));
    pnApeEmp = painel("pnApeEmp");
    pnNomCli = painel("pnNomCli");
    pnCgcCli = painel("pnCgcCli");
    pnUfeGer = painel("pnUfeGer");
    pnNomVen = painel("pnNomVen");
    pnDscPfa = painel("pnDscPfa");
    int r = 0;
    // Adds one header row per call; r is captured by reference and moves down each time. The
    // optional widget, usually the name belonging to a code, spans columns 2 and 3. Inside this
    // constructor the lambda hides the method linha() that descartaItem uses.
    const auto linha = [&](const QString &rotulo, QWidget *w, QWidget *extra = nullptr) {
        gh->addWidget(new QLabel(rotulo, h), r, 0);
        gh->addWidget(w, r, 1);
        if (extra)
            gh->addWidget(extra, r, 2, 1, 2);
        ++r;
    };
    linha(QStringLiteral("Nro. Sequencial"), pnNumGer);
    linha(QStringLiteral("Tipo de Nota :"), EdTipPfa);
    linha(QStringLiteral("Nota Fiscal No. :"), EdNroNfs);
    linha(QStringLiteral("Empresa"), EdCodEmp, pnApeEmp);
    linha(QStringLiteral("Emissão"), EdDteFat);
    linha(QStringLiteral("Cliente"), EdCodCli, pnNomCli);
    linha(QStringLiteral("CPF/CNPJ"), pnCgcCli);
    linha(QStringLiteral("Vendedor"), EdCodVen, pnNomVen);
    linha(QStringLiteral("Destino"), pnUfeGer);
    linha(QStringLiteral("Frete"), EdFrtGer);
    linha(QStringLiteral("Padrao Faturamento"), EdCodPfa, pnDscPfa);
    linha(QStringLiteral("Série do Documento Fiscal :"), EdSerNot);
    raiz->addWidget(h);

    // --- items
    grDc2 = new QTableWidget(this);
    grDc2->setObjectName(QStringLiteral("grDc2"));
    grDc2->setColumnCount(int(std::size(kDc2Grade)));
    QStringList titulos;
    for (const Dc2Coluna &c : kDc2Grade)
        titulos << QString::fromUtf8(c.titulo);
    grDc2->setHorizontalHeaderLabels(titulos);
    grDc2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDc2->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are for display. Changes are typed in the boxes below the grid, where leaving a
    // box with Enter runs its check.
    grDc2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(grDc2, 1);
    auto *li = new QGridLayout;
    const auto itemEdit = [this](const char *nome, const QString &dica, int max) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setToolTip(dica);
        // Zero stands for no limit. It must not reach setMaxLength, since a maximum length of 0
        // would let nothing be typed.
        if (max > 0)
            e->setMaxLength(max);
        // The item boxes start locked; habilitaItem opens the ones that suit the item's class when
        // an item is started or corrected.
        e->setEnabled(false);
        return e;
    };
    EdCodClp = itemEdit("EdCodClp", QStringLiteral("Classificação do Item"), 1);
    EdCodGru = itemEdit("EdCodGru", QStringLiteral("Grupo do Item"), 3);
    EdCodSub = itemEdit("EdCodSub", QStringLiteral("Sub-Grupo do Item"), 4);
    EdCodPro = itemEdit("EdCodPro", QStringLiteral("Código do Item"), 5);
    EdQtpGe2 = itemEdit("EdQtpGe2", QStringLiteral("Quantidade Pedida do Item"), 0);
    EdVluGe2 = itemEdit("EdVluGe2", QStringLiteral("Preço Praticado para o Item"), 0);
    EdCstGe2 = itemEdit("EdCstGe2", QStringLiteral("Custo Praticado para o Item"), 0);
    EdIpiGe2 = itemEdit("EdIpiGe2", QStringLiteral("Aliquota de IPI"), 0);
    EdIcmGe2 = itemEdit("EdIcmGe2", QStringLiteral("Aliquota de ICMS"), 0);
    EdCodSt1 = itemEdit("EdCodSt1", QStringLiteral("Situação Tributária 1"), 1);
    EdCodSt2 = itemEdit("EdCodSt2", QStringLiteral("Situação Tributária 2"), 3);
    EdCodUnd = itemEdit("EdCodUnd", QStringLiteral("Unidade de Medida do Item"), 3);
    EdTotIte = itemEdit("EdTotIte", QStringLiteral("Total do Item"), 0);
    EdDesGe2 = itemEdit("EdDesGe2", QStringLiteral("Descrição do Item"), 40);
    EdObsGe2 = itemEdit("EdObsGe2", QStringLiteral("Observações Sobre o Item"), 40);
    pnNroGe2 = new QLabel(QStringLiteral("0000/0000"), this);
    pnNroGe2->setObjectName(QStringLiteral("pnNroGe2"));
    int c = 0;
    // The casts give the braced list a single element type, which the range loop needs. The 14
    // widgets fill columns 0 to 13 of the first row, and the description and remark share the
    // second with seven columns each.
    for (QWidget *w : {static_cast<QWidget *>(pnNroGe2), static_cast<QWidget *>(EdCodClp), static_cast<QWidget *>(EdCodGru),
                       static_cast<QWidget *>(EdCodSub), static_cast<QWidget *>(EdCodPro), static_cast<QWidget *>(EdQtpGe2),
                       static_cast<QWidget *>(EdVluGe2), static_cast<QWidget *>(EdCstGe2), static_cast<QWidget *>(EdIpiGe2),
                       static_cast<QWidget *>(EdIcmGe2), static_cast<QWidget *>(EdCodSt1), static_cast<QWidget *>(EdCodSt2),
                       static_cast<QWidget *>(EdCodUnd), static_cast<QWidget *>(EdTotIte)})
        li->addWidget(w, 0, c++);
    li->addWidget(EdDesGe2, 1, 0, 1, 7);
    li->addWidget(EdObsGe2, 1, 7, 1, 7);
    raiz->addLayout(li);

    // --- typed totals
    auto *t = new QGroupBox(this);
    t->setObjectName(QStringLiteral("Panel4"));
    auto *gt = new QGridLayout(t);
    int i = 0;
    // EdTotais is filled in the order of totaisDigitados(), and the other totals methods walk both
    // with one index, so the two must stay in step. Labels and boxes take alternate grid rows,
    // five to a row: index 7 puts its label at row 2, column 2 and its box at row 3, column 2.
    for (const TotalDigitado &tot : totaisDigitados()) {
        auto *e = new QLineEdit(t);
        e->setObjectName(QStringLiteral("Ed") + QString::fromLatin1(tot.coluna));
        e->setEnabled(false);
        gt->addWidget(new QLabel(QString::fromUtf8(tot.rotulo), t), (i / 5) * 2, i % 5);
        gt->addWidget(e, (i / 5) * 2 + 1, i % 5);
        EdTotais << e;
        ++i;
    }
    raiz->addWidget(t);
    auto *rodape = new QHBoxLayout;
    pnDica = new QLabel(this);
    pnDica->setObjectName(QStringLiteral("pnDica"));
    rodape->addWidget(pnDica, 1);
    rodape->addWidget(new QLabel(QStringLiteral("F12-Cont Esc-Sair"), this));
    raiz->addLayout(rodape);
    resize(1100, 700);
    FormCreate();
    // The entry's own keys (Enter leaving a field runs its check, Esc the item or totals first)
    // come before the base form's Enter/Up/Down/Esc handling: a filter on the application
    // installed after the base form's runs first.
    instalaFiltroAplicacao(this);
    // A starting value from the login. Leaving the company box or storing the header replaces it
    // with the UF of the note's own company.
    m_ufEmpresa = contexto().ufEmp;
}

TfmManDc2::~TfmManDc2() = default;

void TfmManDc2::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // A window can be shown more than once, for instance after being minimised. Without this test
    // a later show would load the note again over what is being typed.
    if (m_aberta)
        return;
    m_aberta = true;
    Application::guard([this] {
        if (m_lista && m_lista->CodEmpSel > 0)
            carregaNota();
        else
            novaNota();
    });
    // Covers both a note that could not be read and one whose status is not "Nao Concluido". In
    // the first case m_cab may carry neither status tested below, and the window then closes
    // without a message.
    if (m_recusar) {
        // Refused: told once, then closed without the abandon question.
        const QString sit = m_cab.sitGer;
        // The zero timer waits for the event loop, so the message and the close do not run inside
        // the show event itself. With this window as the timer's context, the call is dropped if
        // the window is gone by then. m_fecharDireto makes closeEvent skip its question.
        QTimer::singleShot(0, this, [this, sit] {
            if (sit == QLatin1String("Faturado"))
                MostraMensagem(textos::notaEmitida(), QStringLiteral("E"));
            else if (sit == QLatin1String("Cancelado"))
                MostraMensagem(textos::notaCancelada(), QStringLiteral("E"));
            m_fecharDireto = true;
            close();
        });
    }
}

// ---------------------------------------------------------------- header

void TfmManDc2::novaNota()
{
    // Also runs after Confirma, so what belonged to the previous note is dropped here. The empty
    // m_cabLido is what makes Panel1Exit treat the header as new, and without m_itens the item
    // methods that test it do nothing until the header is stored.
    m_cab = novo(contextoComModo());
    m_cabLido = Cabecalho();
    m_gravado = false;
    m_itens.reset();
    m_linhas.clear();
    m_item.clear();
    m_editando = false;
    grDc2->setRowCount(0);
    mostraCabecalho();
    mostraItem();
    mostraTotais();
    travaCabecalho(false);
    EdNroNfs->setFocus();
}

// Reads the note the list has selected. It needs m_lista, which showEvent tests before calling. A
// refusal is not reported here: m_recusar is set and showEvent deals with it after the guard.
void TfmManDc2::carregaNota()
{
    const Chave k{m_lista->CodEmpSel, m_lista->DteGerSel, m_lista->NumGerSel};
    if (!le(k, m_cab)) {
        m_recusar = true;
        return;
    }
    m_cabLido = m_cab;
    mostraCabecalho();
    // The header is already on screen at this point, so a refused note is seen locked behind its
    // message.
    if (m_cab.sitGer != QLatin1String("Nao Concluido")) {
        m_recusar = true;
        travaCabecalho(true);
        return;
    }
    // An unfinished note: only the issue date and the freight may change before it is stored again.
    m_gravado = false;
    travaCabecalho(true);
    // After the full lock four boxes open again: issue date, freight, note number and series.
    // Type, company, customer, seller and pattern stay locked, and avancaCabecalho steps over
    // them.
    EdDteFat->setEnabled(true);
    EdFrtGer->setEnabled(true);
    EdNroNfs->setEnabled(true);
    EdSerNot->setEnabled(true);
    abreItens();
    EdDteFat->setFocus();
}

// Paints the header from m_cab and looks the names up again by code. m_ufEmpresa must already
// belong to the note's company, because the pattern's description is searched by the location
// worked out from the customer's UF and the company's UF.
void TfmManDc2::mostraCabecalho()
{
    pnNumGer->setText(QString::number(m_cab.chave.numGer));
    EdTipPfa->setCurrentText(m_cab.tipPfa);
    EdNroNfs->setText(QString::number(m_cab.nroNfs));
    // Codes below 1 show as a blank box, and leCabecalho turns a blank box back into 0, so the
    // value survives the round trip.
    EdCodEmp->setText(m_cab.chave.codEmp > 0 ? QString::number(m_cab.chave.codEmp) : QString());
    // The mask must be the one leCabecalho parses with: 5 March 2024 goes out as 05/03/2024 and
    // comes back as the same date.
    EdDteFat->setText(m_cab.dteFat.isValid() ? m_cab.dteFat.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    EdCodCli->setText(m_cab.codCli > 0 ? QString::number(m_cab.codCli) : QString());
    EdCodVen->setText(m_cab.codVen > 0 ? QString::number(m_cab.codVen) : QString());
    EdFrtGer->setCurrentText(m_cab.frtGer);
    EdCodPfa->setText(m_cab.codPfa);
    EdSerNot->setText(m_cab.serNot);
    pnApeEmp->setText(AcertosDados::nomeEmpresa(contextoComModo(), m_cab.chave.codEmp));
    QString uf, cgc;
    pnNomCli->setText(m_cab.codCli > 0 ? nomeCliente(m_cab.codCli, &uf, nullptr, &cgc) : QString());
    pnCgcCli->setText(formataCgc(cgc));
    pnUfeGer->setText(m_cab.ufeGer);
    pnNomVen->setText(m_cab.codVen > 0 ? nomeVendedor(m_cab.codVen) : QString());
    pnDscPfa->setText(m_cab.codPfa.isEmpty() ? QString() : descricaoPadrao(m_cab.codPfa, m_cab.tipPfa, localPadrao(m_cab.ufeGer, m_ufEmpresa)));
}

// Sets both the enabled state and the font in either direction, so a call with false undoes an
// earlier lock completely. Bold marks the locked values.
void TfmManDc2::travaCabecalho(bool trava)
{
    for (QWidget *w : {static_cast<QWidget *>(EdTipPfa), static_cast<QWidget *>(EdNroNfs), static_cast<QWidget *>(EdCodEmp),
                       static_cast<QWidget *>(EdDteFat), static_cast<QWidget *>(EdCodCli), static_cast<QWidget *>(EdCodVen),
                       static_cast<QWidget *>(EdFrtGer), static_cast<QWidget *>(EdCodPfa), static_cast<QWidget *>(EdSerNot)}) {
        w->setEnabled(!trava);
        QFont f = w->font();
        f.setBold(trava);
        w->setFont(f);
    }
}

// Copies the boxes into m_cab. The customer's UF and the pattern's codCf1 have no box here; they
// are set by saiCampoCabecalho and stay untouched. Blank or non-numeric codes become 0, which the
// checks for values below 1 catch, and a date that does not exist, such as 31/02/2024, becomes an
// invalid QDate.
void TfmManDc2::leCabecalho()
{
    m_cab.tipPfa = EdTipPfa->currentText();
    m_cab.nroNfs = EdNroNfs->text().trimmed().toInt();
    m_cab.chave.codEmp = EdCodEmp->text().trimmed().toInt();
    m_cab.dteFat = QDate::fromString(EdDteFat->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    m_cab.codCli = EdCodCli->text().trimmed().toInt();
    m_cab.codVen = EdCodVen->text().trimmed().toInt();
    m_cab.frtGer = EdFrtGer->currentText();
    m_cab.codPfa = EdCodPfa->text().trimmed();
    m_cab.serNot = EdSerNot->text().trimmed();
}

// Checks the field being left and fills what depends on it. Company, customer, seller and pattern
// have a check here; the other fields just pass, and Panel1Exit hands the whole header to
// confereCabecalho before storing.
bool TfmManDc2::saiCampoCabecalho(QWidget *w)
{
    leCabecalho();
    if (w == EdCodEmp) {
        if (m_cab.chave.codEmp <= 0) {
            pnApeEmp->clear();
            ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"), EdCodEmp);
        }
        const QString nome = AcertosDados::nomeEmpresa(contextoComModo(), m_cab.chave.codEmp);
        pnApeEmp->setText(nome);
        if (nome.isEmpty())
            ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada"), EdCodEmp);
        // Kept for the pattern search and description, which depend on whether company and
        // customer UF lead to one location or another through localPadrao.
        m_ufEmpresa = ufEmpresa(m_cab.chave.codEmp);
    } else if (w == EdCodCli) {
        if (m_cab.codCli <= 0) {
            for (QLabel *l : {pnNomCli, pnUfeGer, pnCgcCli, pnNomVen})
                l->clear();
            ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"), EdCodCli);
        }
        QString uf, cgc;
        int ven = 0;
        // One lookup brings the name and, through the pointers, the customer's UF, seller and
        // CPF/CNPJ. An empty name means not found, and the labels that depend on the customer are
        // cleared so that none from an earlier customer remains.
        const QString nome = nomeCliente(m_cab.codCli, &uf, &ven, &cgc);
        if (nome.isEmpty()) {
            for (QLabel *l : {pnNomCli, pnUfeGer, pnCgcCli, pnNomVen})
                l->clear();
            ErroNoCampo(QStringLiteral("Cliente Informado não Encontrado"), EdCodCli);
        }
        m_cab.ufeGer = uf;
        // The customer's own seller replaces whatever the box held. The seller box comes later in
        // the order, so the clerk can still change it, but leaving the customer box again brings
        // the customer's seller back.
        m_cab.codVen = ven;
        pnNomCli->setText(nome);
        pnUfeGer->setText(uf);
        pnCgcCli->setText(formataCgc(cgc));
        EdCodVen->setText(ven > 0 ? QString::number(ven) : QString());
        pnNomVen->setText(ven > 0 ? nomeVendedor(ven) : QString());
        // Tested after the labels are filled, so the clerk can see which customer has the
        // incomplete address.
        if (uf.isEmpty())
            ErroNoCampo(QStringLiteral("Endereço de Faturamento do Cliente Incompleto. Falta UF"), EdCodCli);
    } else if (w == EdCodVen) {
        if (m_cab.codVen <= 0) {
            pnNomVen->clear();
            ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdCodVen);
        }
        const QString nome = nomeVendedor(m_cab.codVen);
        pnNomVen->setText(nome);
        if (nome.isEmpty())
            ErroNoCampo(QStringLiteral("Vendedor Informado não Encontrado"), EdCodVen);
    } else if (w == EdCodPfa) {
        if (m_cab.codPfa.isEmpty()) {
            pnDscPfa->clear();
            ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdCodPfa);
        }
        const QString d = descricaoPadrao(m_cab.codPfa, m_cab.tipPfa, localPadrao(m_cab.ufeGer, m_ufEmpresa));
        pnDscPfa->setText(d);
        if (d.isEmpty())
            ErroNoCampo(QStringLiteral("Padrão de Faturamento Informado não Encontrado"), EdCodPfa);
        // The pattern's CFOP goes with the note (the list's note-data panel corrects it).
        m_cab.codCf1 = cfopPadrao(m_cab.codPfa, m_cab.tipPfa);
    }
    return true;
}

// Moves to the next enabled field in the order listed. On a reopened note, where four boxes are
// open, Enter goes from EdNroNfs to EdDteFat, EdFrtGer and EdSerNot, and then stores the header.
void TfmManDc2::avancaCabecalho(QWidget *w)
{
    const QList<QWidget *> ordem{EdTipPfa, EdNroNfs, EdCodEmp, EdDteFat, EdCodCli, EdCodVen, EdFrtGer, EdCodPfa, EdSerNot};
    const int i = int(ordem.indexOf(w));
    for (int j = i + 1; j < ordem.size(); ++j)
        if (ordem.at(j)->isEnabled()) {
            ordem.at(j)->setFocus();
            return;
        }
    // The last field of the header: the header is stored.
    Panel1Exit();
}

// Stores the header and opens the items. The boxes are read again first, since a field may have
// been changed and left with the mouse, without its exit check.
bool TfmManDc2::Panel1Exit()
{
    leCabecalho();
    // m_cabLido has a valid key after a note was read or stored, so passing here a second time
    // updates that note instead of inserting another.
    const bool novoCab = !m_cabLido.chave.valida();
    if (const std::optional<Recusa> rec = confereCabecalho(m_cab, novoCab, contexto().direitos)) {
        QWidget *campo = rec->campo == QLatin1String("DTEFAT")   ? static_cast<QWidget *>(EdDteFat)
                         : rec->campo == QLatin1String("NRONFS") ? EdNroNfs
                         : rec->campo == QLatin1String("CODEMP") ? EdCodEmp
                         : rec->campo == QLatin1String("CODCLI") ? EdCodCli
                         : rec->campo == QLatin1String("CODVEN") ? EdCodVen
                         : rec->campo == QLatin1String("CODPFA") ? EdCodPfa
                                                                 : nullptr;
        ErroNoCampo(rec->mensagem, campo);
    }
    // The company of a new note lies within the restricted company mode, however it was reached.
    if (novoCab && !empresaPermitida(contextoComModo(), m_cab.chave.codEmp)) {
        pnApeEmp->clear();
        ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada"), EdCodEmp);
    }
    try {
        // A new header has no earlier copy, so null is passed; otherwise the copy last read goes
        // along. On failure the focus returns to a box that can take it, the date when the company
        // is locked, and the error is thrown on to the guard.
        m_cab = gravaCabecalho(m_cab, novoCab ? nullptr : &m_cabLido, contexto().direitos, contexto().codUsu);
    } catch (...) {
        (EdCodEmp->isEnabled() ? EdCodEmp : EdDteFat)->setFocus();
        throw;
    }
    // Set for a header inserted by this window and left empty for a reopened one. closeEvent
    // relies on that difference: abandoning a reopened note must not remove it.
    if (novoCab)
        m_tagInserida = m_cab.seqGer;
    m_cabLido = m_cab;
    m_gravado = true;
    // The company's UF has to be set before mostraCabecalho looks up the pattern's description,
    // and m_qtdRegraUf before abreItens hands it to the new Itens.
    m_ufEmpresa = ufEmpresa(m_cab.chave.codEmp);
    m_qtdRegraUf = qtdRegraUf(m_cab.ufeGer, m_ufEmpresa);
    mostraCabecalho();
    travaCabecalho(true);
    abreItens();
    // A note that already has items opens on the grid; an empty one goes straight to its first
    // item.
    if (m_cab.qtiGer != 0)
        grDc2->setFocus();
    else
        NovoItem();
    return true;
}

// ---------------------------------------------------------------- items

void TfmManDc2::abreItens()
{
    // The Itens object is tied to one key, so it is made anew each time the header is stored or
    // loaded. m_editando is cleared before the reload, or recarregaItens would keep the old
    // m_item.
    m_itens = std::make_unique<Itens>(m_cab.chave);
    m_itens->defineQtdRegraUf(m_qtdRegraUf);
    m_editando = false;
    recarregaItens(0);
    mostraTotais();
}

// Rereads the items and repaints the grid, standing on the item numbered nroFoco. Row r of the
// grid is m_linhas.at(r); AlteraItem, ExcluiItem and the grid search count on that match.
void TfmManDc2::recarregaItens(int nroFoco)
{
    m_linhas = m_itens->leItens();
    const int foco = preencheGrade(grDc2, int(std::size(kDc2Grade)), nroFoco, [](const QVariantMap &l, int c) {
        return dc2Mostra(l.value(QLatin1String(kDc2Grade[c].coluna)), QLatin1String(kDc2Grade[c].coluna));
    });
    // Takes over the header held by Itens, which brings the current item count, but keeps the
    // present one when that header has no valid key. m_cabLido follows, so the next store is given
    // the same state as the screen shows.
    m_cab = m_itens->cabecalho().chave.valida() ? m_itens->cabecalho() : m_cab;
    m_cabLido = m_cab;
    // An item being typed is left alone; otherwise the boxes follow the focused row, or go blank
    // when there is none.
    if (!m_editando) {
        m_item = foco >= 0 ? m_linhas.at(foco) : QVariantMap();
        mostraItem();
    }
    mostraTotais();
}

void TfmManDc2::mostraItem()
{
    const QList<QPair<QLineEdit *, const char *>> campos{
        {EdCodClp, "CODCLP"}, {EdCodGru, "CODGRU"}, {EdCodSub, "CODSUB"}, {EdCodPro, "CODPRO"}, {EdQtpGe2, "QTPGE2"},
        {EdVluGe2, "VLUGE2"}, {EdCstGe2, "CSTGE2"}, {EdIpiGe2, "IPIGE2"}, {EdIcmGe2, "ICMGE2"}, {EdCodSt1, "CODST1"},
        {EdCodSt2, "CODST2"}, {EdCodUnd, "CODUND"}, {EdTotIte, "TOTITE"}, {EdDesGe2, "DESGE2"}, {EdObsGe2, "OBSGE2"}};
    for (const auto &[e, c] : campos)
        e->setText(dc2Mostra(m_item.value(QLatin1String(c)), QLatin1String(c)));
    contador();
}

void TfmManDc2::contador()
{
    pnNroGe2->setText(contadorLinhas(m_cab.qtiGer));
}

// Opens the boxes by group: class, the other three codes, values, texts. Cost and item total stay
// locked whatever is asked, and leCamposItem does not read them either.
void TfmManDc2::habilitaItem(bool classe, bool codigos, bool valores, bool textos)
{
    EdCodClp->setEnabled(classe);
    for (QLineEdit *e : {EdCodGru, EdCodSub, EdCodPro})
        e->setEnabled(codigos);
    for (QLineEdit *e : {EdQtpGe2, EdVluGe2, EdIpiGe2, EdIcmGe2, EdCodSt1, EdCodSt2, EdCodUnd})
        e->setEnabled(valores);
    EdDesGe2->setEnabled(textos);
    EdObsGe2->setEnabled(textos);
    EdCstGe2->setEnabled(false);
    EdTotIte->setEnabled(false);
}

// Starts an item. The empty m_lido is what Panel3Exit later reads as "new". The boxes are opened
// before the focus is set, because a disabled box cannot take it.
void TfmManDc2::NovoItem()
{
    if (!m_itens)
        return;
    m_item = m_itens->novoItem();
    m_lido.clear();
    m_editando = true;
    m_ultimoPreco = Decimal();
    mostraItem();
    habilitaItem(true, true, true, true);
    EdCodClp->setFocus();
}

// Opens the current row for correction. m_lido keeps the row as read and goes to grava beside the
// changed one. The codes stay locked for every class.
void TfmManDc2::AlteraItem()
{
    const int r = grDc2->currentRow();
    if (!m_itens || r < 0 || r >= m_linhas.size())
        return;
    m_item = m_linhas.at(r);
    m_lido = m_item;
    m_editando = true;
    // The price the item had is remembered, since saiValor receives it when the price box is left.
    m_ultimoPreco = Decimal::fromVariant(m_item.value(QStringLiteral("VLUGE2"))).value_or(Decimal());
    mostraItem();
    const QString clp = m_item.value(QStringLiteral("CODCLP")).toString().trimmed();
    // Class 8 opens the description and remark alone, so the focus goes there; the other classes
    // open the values as well and start at the quantity.
    if (clp == QLatin1String("8")) {
        habilitaItem(false, false, false, true);
        EdDesGe2->setFocus();
    } else {
        // A free item's description and remark can be corrected, as a product's.
        habilitaItem(false, false, true, true);
        EdQtpGe2->setFocus();
    }
}

// Drops what was typed: m_item is taken again from the current grid row and the boxes are
// repainted from it. Nothing is stored.
void TfmManDc2::descartaItem()
{
    m_editando = false;
    m_lido.clear();
    habilitaItem(false, false, false, false);
    m_item = linha(grDc2->currentRow());
    mostraItem();
    grDc2->setFocus();
}

// Deletes the current row. When that fails the grid is reread before the error goes on, so the
// clerk sees the items as they are stored now. When the last item goes, a new one is started at
// once.
void TfmManDc2::ExcluiItem()
{
    const int r = grDc2->currentRow();
    if (!m_itens || r < 0 || r >= m_linhas.size())
        return;
    const QVariantMap lido = m_linhas.at(r);
    const int nro = lido.value(QStringLiteral("NROGE2")).toInt();
    try {
        m_itens->exclui(lido);
    } catch (...) {
        recarregaItens(nro);
        grDc2->setFocus();
        throw;
    }
    recarregaItens(nro);
    if (m_linhas.isEmpty())
        NovoItem();
    else
        grDc2->setFocus();
}

// Copies the open boxes into m_item. Locked ones are skipped, so a value held there is not
// replaced by its formatted text. Text is trimmed and upper-cased, so " un " becomes "UN".
void TfmManDc2::leCamposItem()
{
    const QList<QPair<QLineEdit *, const char *>> campos{
        {EdCodClp, "CODCLP"}, {EdCodGru, "CODGRU"}, {EdCodSub, "CODSUB"}, {EdCodPro, "CODPRO"}, {EdQtpGe2, "QTPGE2"},
        {EdVluGe2, "VLUGE2"}, {EdIpiGe2, "IPIGE2"}, {EdIcmGe2, "ICMGE2"}, {EdCodSt1, "CODST1"}, {EdCodSt2, "CODST2"},
        {EdCodUnd, "CODUND"}, {EdDesGe2, "DESGE2"}, {EdObsGe2, "OBSGE2"}};
    for (const auto &[e, c] : campos) {
        if (!e->isEnabled())
            continue;
        const QString col = QLatin1String(c);
        if (dc2Numerica(col))
            m_item.insert(col, QVariant::fromValue(dc2Decimal(e->text())));
        else
            m_item.insert(col, e->text().trimmed().toUpper());
    }
}

// Repaints from m_item first, so the clerk sees the value that was actually checked; an unreadable
// quantity, for example, shows as a number. A column not listed sends the focus to the class box.
void TfmManDc2::recusaItem(const Recusa &r)
{
    mostraItem();
    QLineEdit *campo = r.campo == QLatin1String("CODCLP")   ? EdCodClp
                       : r.campo == QLatin1String("CODGRU") ? EdCodGru
                       : r.campo == QLatin1String("CODSUB") ? EdCodSub
                       : r.campo == QLatin1String("CODPRO") ? EdCodPro
                       : r.campo == QLatin1String("QTPGE2") ? EdQtpGe2
                       : r.campo == QLatin1String("VLUGE2") ? EdVluGe2
                       : r.campo == QLatin1String("DESGE2") ? EdDesGe2
                                                            : EdCodClp;
    ErroNoCampo(r.mensagem, campo);
}

// Checks the item box being left. The boxes are read first because the checks work on m_item, and
// the final repaint shows what m_item holds after them. Boxes without a branch, such as the rates
// and the unit, are just read and repainted.
bool TfmManDc2::saiCampoItem(QLineEdit *e)
{
    leCamposItem();
    std::optional<Recusa> r;
    if (e == EdCodClp) {
        r = m_itens->saiClasse(m_item);
        if (!r) {
            // The class decides what comes next: 8 leaves the texts, 9 the values and texts, and
            // any other class the codes and values, with the texts locked.
            const QString clp = m_item.value(QStringLiteral("CODCLP")).toString().trimmed();
            if (clp == QLatin1String("8"))
                habilitaItem(true, false, false, true);
            else if (clp == QLatin1String("9"))
                habilitaItem(true, false, true, true);
            else
                habilitaItem(true, true, true, false);
        }
    } else if (e == EdCodGru) {
        r = m_itens->saiGrupo(m_item);
    } else if (e == EdCodSub) {
        r = m_itens->saiSubgrupo(m_item);
    } else if (e == EdCodPro) {
        r = m_itens->saiProduto(m_item);
    } else if (e == EdQtpGe2) {
        r = m_itens->saiQuantidade(m_item);
    } else if (e == EdVluGe2) {
        r = m_itens->saiValor(m_item, m_ultimoPreco);
    }
    if (r)
        recusaItem(*r);
    mostraItem();
    return true;
}

// Goes to the next open box and stores the item after the last one. With class 8, Enter on the
// class jumps to the description, then to the remark, and then stores.
void TfmManDc2::avancaItem(QLineEdit *e)
{
    const QList<QLineEdit *> ordem{EdCodClp, EdCodGru, EdCodSub, EdCodPro, EdQtpGe2, EdVluGe2, EdIpiGe2, EdIcmGe2,
                                   EdCodSt1, EdCodSt2, EdCodUnd, EdDesGe2, EdObsGe2};
    const int i = int(ordem.indexOf(e));
    for (int j = i + 1; j < ordem.size(); ++j)
        if (ordem.at(j)->isEnabled()) {
            ordem.at(j)->setFocus();
            return;
        }
    Panel3Exit();
}

// Stores the item being edited and picks the next step. It returns false when no item was open.
bool TfmManDc2::Panel3Exit()
{
    if (!m_editando) {
        habilitaItem(false, false, false, false);
        grDc2->setFocus();
        return false;
    }
    // Read once more, since a box may have been changed without Enter; confereGravacao then checks
    // the item as a whole.
    leCamposItem();
    if (const std::optional<Recusa> r = m_itens->confereGravacao(m_item))
        recusaItem(*r);
    const bool novoIt = m_lido.isEmpty();
    QVariantMap gravado;
    try {
        gravado = m_itens->grava(m_item, m_lido);
    } catch (...) {
        EdCodClp->isEnabled() ? EdCodClp->setFocus() : EdQtpGe2->setFocus();
        throw;
    }
    const int nro = gravado.value(QStringLiteral("NROGE2")).toInt();
    // Must be cleared before recarregaItens, which leaves m_item alone while an item is being
    // edited.
    m_editando = false;
    m_lido.clear();
    habilitaItem(false, false, false, false);
    recarregaItens(nro);
    if (novoIt || nro >= m_cab.qtiGer) {
        NovoItem();
        return true;
    }
    avancaLinha(grDc2);
    mostraItem();
    grDc2->setFocus();
    return true;
}

// ---------------------------------------------------------------- totals and confirmation

void TfmManDc2::mostraTotais()
{
    int i = 0;
    for (const TotalDigitado &t : totaisDigitados())
        EdTotais.at(i++)->setText(formatNumber(m_cab.*(t.membro), kDc2Valor));
    pnNumGer->setText(QString::number(m_cab.chave.numGer));
}

// Opens the totals for typing, which needs a header that was read or stored. m_totais then makes
// Esc drop the totals instead of closing the window.
void TfmManDc2::abreTotais()
{
    if (!m_gravado && !m_cabLido.chave.valida())
        return;
    m_totais = true;
    int i = 0;
    for (const TotalDigitado &t : totaisDigitados()) {
        QLineEdit *e = EdTotais.at(i++);
        e->setEnabled(true);
        e->setText((m_cab.*(t.membro)).toBrazilian(false));
    }
    EdTotais.first()->setFocus();
}

// Locks the boxes and repaints them from m_cab, which the typing has not touched, so the earlier
// totals come back.
void TfmManDc2::descartaTotais()
{
    m_totais = false;
    for (QLineEdit *e : std::as_const(EdTotais))
        e->setEnabled(false);
    mostraTotais();
    grDc2->setFocus();
}

void TfmManDc2::Panel4Exit()
{
    if (!m_totais)
        return;
    // The values are gathered in a copy, so a refusal halfway through leaves m_cab as it was.
    Cabecalho novos = m_cab;
    int i = 0;
    for (const TotalDigitado &t : totaisDigitados()) {
        QLineEdit *e = EdTotais.at(i++);
        // A blank box counts as the default Decimal, while text that does not parse gives no value
        // and is refused along with negative ones. What passes is rounded to two decimals: 10,126
        // becomes 10,13.
        const std::optional<Decimal> d = e->text().trimmed().isEmpty() ? std::optional<Decimal>(Decimal())
                                                                       : Decimal::parse(e->text().trimmed());
        if (!d || d->isNegative())
            ErroNoCampo(QStringLiteral("Valor Inválido."), e);
        novos.*(t.membro) = d->rounded(2);
    }
    try {
        m_cab = gravaTotais(novos, m_cabLido);
    } catch (...) {
        EdTotais.first()->setFocus();
        throw;
    }
    m_cabLido = m_cab;
    // Itens keeps its own header, and recarregaItens copies that one over m_cab. Without this
    // reread the next item change would bring the old totals back to the screen.
    if (m_itens)
        m_itens->releCabecalho();
    m_totais = false;
    for (QLineEdit *e : std::as_const(EdTotais))
        e->setEnabled(false);
    mostraTotais();
    grDc2->setFocus();
}

// Confirms the note and starts the next one in the same window. The header is reread first, so the
// item count and the totals compared are the stored ones; a note without items is left without a
// question.
void TfmManDc2::Confirma()
{
    if (!m_itens)
        return;
    m_itens->releCabecalho();
    m_cab = m_itens->cabecalho();
    if (m_cab.qtiGer <= 0)
        return;
    // Differences between typed totals and items do not stop the confirmation. They are listed in
    // the question, and the clerk decides.
    const QStringList dif = diferencasTotais(m_cab);
    QString pergunta = QStringLiteral("Confirma Nota Fiscal do Cliente");
    if (!dif.isEmpty())
        pergunta = QStringLiteral("Os Totais Digitados Diferem dos Itens da Nota:\n") + dif.join(QLatin1Char('\n'))
                   + QStringLiteral("\n\nConfirma Nota Fiscal do Cliente Mesmo Assim ?");
    if (MostraMensagem(pergunta, QStringLiteral("O")) != 1)
        return;
    confirma(m_cab.chave);
    // Cleared once confirma has gone through, so that closing the window does not abandon a
    // confirmed note. If confirma throws, the tag stays and the note still counts as unfinished.
    m_tagInserida.clear();
    novaNota();
}

// ---------------------------------------------------------------- keys and closing

// ---------------------------------------------------------------- searches

void TfmManDc2::pesquisaPadrao()
{
    // The boxes are read first because the search is limited to the note type now chosen and to
    // the location given by the two UFs.
    leCabecalho();
    TfmPsqPfa d(this);
    d.consulta->close();
    d.consulta->setSql(QStringLiteral("Select CodPfa, TipPfa, DscPfa, DsrPfa, CodCf1, CodCf2, IntFin, AtuEst, ConSum, "
                                      "ModPfa From EstPfa Where TipPfa = :TipPfa and LocPfa = :LocPfa "
                                      "Order by EstPfa.DscPfa"));
    d.consulta->setParam(QStringLiteral("TipPfa"), m_cab.tipPfa);
    d.consulta->setParam(QStringLiteral("LocPfa"), localPadrao(m_cab.ufeGer, m_ufEmpresa));
    d.consulta->open();
    d.Executa();
    if (!d.CodPfa().trimmed().isEmpty()) {
        // Just the box and its description are filled. The CFOP is set when Enter leaves the box
        // and saiCampoCabecalho runs.
        EdCodPfa->setText(d.CodPfa().trimmed());
        pnDscPfa->setText(d.DscPfa().trimmed());
    }
    EdCodPfa->setFocus();
}

// Searches the code that belongs to the box. False means a box without a search, a locked one or
// nothing chosen; eventFilter then goes on to its later tests with the same key.
bool TfmManDc2::pesquisaItem(QLineEdit *caixa, int tecla)
{
    using CodigosItem::Caixa;
    const QList<QPair<QLineEdit *, Caixa>> caixas{{EdCodClp, Caixa::Classe},  {EdCodGru, Caixa::Grupo},
                                                  {EdCodSub, Caixa::Subgrupo}, {EdCodPro, Caixa::Codigo},
                                                  {EdCodSt1, Caixa::St1},      {EdCodSt2, Caixa::St2},
                                                  {EdCodUnd, Caixa::Unidade}};
    std::optional<Caixa> qual;
    for (const auto &[e, c] : caixas)
        if (e == caixa)
            qual = c;
    if (!qual || !caixa->isEnabled())
        return false;
    // The search receives m_item, so codes typed in the other boxes must be in it first.
    leCamposItem();
    const std::optional<CodigosItem::Achado> a = CodigosItem::pesquisa(this, *qual, tecla, m_item);
    if (!a)
        return false;
    aplicaAchado(caixa, *a);
    return true;
}

// Runs a search from the grid when neither an item nor the totals are open. It works on a fresh
// item, so the row under the cursor does not enter into it.
void TfmManDc2::pesquisaNaGrade(int tecla)
{
    if (!m_itens || m_editando || m_totais)
        return;
    using CodigosItem::Caixa;
    // On the items: F1 the class lookup, F2 the contains search of the code, F3 "Iniciais" by
    // description, F6 and F7 "Inteligente" by description and by reference.
    const Caixa caixa = tecla == Qt::Key_F1 ? Caixa::Classe : Caixa::Codigo;
    const std::optional<CodigosItem::Achado> a = CodigosItem::pesquisa(this, caixa, tecla, m_itens->novoItem());
    if (!a || a->colunas.isEmpty()) {
        grDc2->setFocus();
        return;
    }
    // The product of the current line chosen again: that line is corrected. Any other choice
    // starts a new item (a stored item keeps its codes: to change them it is deleted and
    // entered again).
    const int r = grDc2->currentRow();
    if (a->quatroCodigos && r >= 0 && r < m_linhas.size()) {
        const QVariantMap &atual = m_linhas.at(r);
        bool mesmo = true;
        for (const char *c : {"CODCLP", "CODGRU", "CODSUB", "CODPRO"})
            mesmo = mesmo
                    && atual.value(QLatin1String(c)).toString().trimmed()
                           == a->colunas.value(QLatin1String(c)).toString().trimmed();
        if (mesmo) {
            AlteraItem();
            return;
        }
    }
    // NovoItem has to come first: it opens the code boxes, and aplicaAchado turns away a four-code
    // result while EdCodGru is locked.
    NovoItem();
    aplicaAchado(caixa == Caixa::Classe ? EdCodClp : EdCodPro, *a);
}

// Shows the keys that work on the focused widget. A widget without a hint of its own leaves the
// previous text standing.
void TfmManDc2::mostraDica(QWidget *w)
{
    static const QString estoque = QStringLiteral("F4-Estoque");
    static const QString iniciais = QStringLiteral("F1-Iniciais F4-Estoque");
    static const QString inteligente = QStringLiteral("F1-Iniciais F2-Inteligente F4-Estoque");
    QString dica;
    if (w == EdTipPfa || w == EdDteFat || w == EdFrtGer || w == EdQtpGe2 || w == EdVluGe2 || w == EdCstGe2
        || w == EdIpiGe2 || w == EdIcmGe2 || w == EdDesGe2 || w == EdObsGe2)
        dica = estoque;
    else if (w == EdCodEmp || w == EdCodPfa || w == EdCodSt1 || w == EdCodSt2 || w == EdCodUnd)
        dica = iniciais;
    else if (w == EdCodCli || w == EdCodVen)
        dica = inteligente;
    else if (w == EdCodClp)
        dica = QStringLiteral("F1-Iniciais F3-Descr F4-Estoque F5-Refer F6-Int/Desc F7-Int/Ref");
    else if (w == EdCodGru || w == EdCodPro)
        dica = QStringLiteral("F1-Ini F2-Int F3-Descr F4-Estoque F5-Refer F6-Int/Dsc F7-Int/Ref");
    else if (w == EdCodSub)
        dica = QStringLiteral("F1-Ini F2-Int F3-Descr F4-Estoque F5-Ref F6-Int/Dsc F7-Int/Ref");
    else if (w == grDc2)
        dica = QStringLiteral("Enter-Alterar Dados do Item Item DEL-Excluir Item F4-Estoque F5-Alterar Dados da Nota");
    else
        return;
    pnDica->setText(dica);
}

// Opens the stock query from any field. A product can be chosen there when an item is being edited
// and the focus is on one of its four codes; in other cases the focus goes back to where it was.
void TfmManDc2::consultaEstoque(QWidget *foco)
{
    const bool seleciona =
        m_editando && (foco == EdCodClp || foco == EdCodGru || foco == EdCodSub || foco == EdCodPro);
    if (m_editando)
        leCamposItem();
    const CodigosItem::Achado a = CodigosItem::consultaEstoque(this, seleciona, m_editando ? m_item : QVariantMap{});
    if (a.quatroCodigos && EdCodGru->isEnabled()) {
        aplicaAchado(qobject_cast<QLineEdit *>(foco), a);
        return;
    }
    if (foco && foco->isEnabled())
        foco->setFocus();
}

// Puts a search result in the boxes and treats it as if typed. An empty result, or four codes
// while the code boxes are locked, changes nothing and returns the focus. Columns the result lacks
// keep their text.
void TfmManDc2::aplicaAchado(QLineEdit *caixa, const CodigosItem::Achado &a)
{
    const QList<QPair<QLineEdit *, const char *>> colunas{{EdCodClp, "CODCLP"}, {EdCodGru, "CODGRU"}, {EdCodSub, "CODSUB"},
                                                          {EdCodPro, "CODPRO"}, {EdCodSt1, "CODST1"}, {EdCodSt2, "CODST2"},
                                                          {EdCodUnd, "CODUND"}};
    if (a.colunas.isEmpty() || (a.quatroCodigos && !EdCodGru->isEnabled())) {
        if (caixa)
            caixa->setFocus();
        return;
    }
    for (const auto &[e, c] : colunas)
        if (a.colunas.contains(QLatin1String(c)))
            e->setText(a.colunas.value(QLatin1String(c)).toString());
    if (a.quatroCodigos) {
        // The four codes pass through their exits, as typed: the product's defaults apply.
        for (QLineEdit *e : {EdCodClp, EdCodGru, EdCodSub, EdCodPro}) {
            // Tested at each step because the exit of the class box can lock the codes that follow
            // it.
            if (!e->isEnabled())
                continue;
            saiCampoItem(e);
        }
        avancaItem(EdCodPro);
        return;
    }
    saiCampoItem(caixa);
    avancaItem(caixa);
}

// Installed on the application, so it sees the events of other windows too. Keys are handled when
// the target is this window or a widget inside it; a dialog opened from here keeps its own keys.
bool TfmManDc2::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && o->isWidgetType() && isAncestorOf(static_cast<QWidget *>(o)))
        mostraDica(static_cast<QWidget *>(o));
    if (e->type() != QEvent::KeyPress)
        return TfmPadrao::eventFilter(o, e);
    auto *alvo = qobject_cast<QWidget *>(o);
    if (!alvo || !(alvo == this || isAncestorOf(alvo)) || !isVisible())
        return TfmPadrao::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const int tecla = k->key();
    // Esc undoes one level at a time: the open item, then the totals, then the window. The event
    // is consumed here and does not go on to the focused widget.
    if (tecla == Qt::Key_Escape) {
        Application::guard([this] {
            if (m_editando)
                descartaItem();
            else if (m_totais)
                descartaTotais();
            else
                FechaJanela(this);
        });
        return true;
    }
    bool usada = false;
    Application::guard([&] {
        auto *w = qobject_cast<QWidget *>(o);
        // Tab counts as Enter, so it cannot be used to pass over a field's check.
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab;
        // Tested before the item searches, whose range F1 to F7 also contains F4; the stock query
        // wins on every box.
        if (tecla == Qt::Key_F4) {
            usada = true;
            consultaEstoque(w);
            return;
        }
        if (auto *le = qobject_cast<QLineEdit *>(w); le && m_editando && tecla >= Qt::Key_F1 && tecla <= Qt::Key_F7
            && pesquisaItem(le, tecla)) {
            usada = true;
            return;
        }
        if (w == EdCodPfa && tecla == Qt::Key_F1 && EdCodPfa->isEnabled()) {
            usada = true;
            pesquisaPadrao();
            return;
        }
        if (o == grDc2) {
            usada = teclaNaGrade(k);
            return;
        }
        if (EdTotais.contains(qobject_cast<QLineEdit *>(w)) && enter) {
            usada = true;
            const int i = int(EdTotais.indexOf(qobject_cast<QLineEdit *>(w)));
            if (i + 1 < EdTotais.size())
                EdTotais.at(i + 1)->setFocus();
            else
                Panel4Exit();
            return;
        }
        if (auto *le = qobject_cast<QLineEdit *>(w); le && m_editando && enter
            && QList<QLineEdit *>{EdCodClp, EdCodGru, EdCodSub, EdCodPro, EdQtpGe2, EdVluGe2, EdIpiGe2, EdIcmGe2, EdCodSt1,
                                  EdCodSt2, EdCodUnd, EdDesGe2, EdObsGe2}
                   .contains(le)) {
            // Marked as used before the check runs: a refusal leaves the lambda at once, and the
            // key must still not reach the focused box. The advance comes after the check, so a
            // refused box is not left.
            usada = true;
            saiCampoItem(le);
            avancaItem(le);
            return;
        }
        const QList<QWidget *> cabecalho{EdTipPfa, EdNroNfs, EdCodEmp, EdDteFat, EdCodCli, EdCodVen, EdFrtGer, EdCodPfa, EdSerNot};
        if (w && cabecalho.contains(w)) {
            if (enter) {
                usada = true;
                saiCampoCabecalho(w);
                avancaCabecalho(w);
            } else if ((tecla == Qt::Key_F1 || tecla == Qt::Key_F2) && (w == EdCodCli || w == EdCodVen)) {
                usada = true;
                // The searches want a box for the name as well. This one is thrown away, since
                // saiCampoCabecalho looks the name up and shows it in the header's label.
                QLineEdit nome;
                if (w == EdCodCli)
                    PesquisaFiltro::cliente(this, tecla, EdCodCli, &nome);
                else
                    PesquisaFiltro::vendedor(this, tecla, EdCodVen, &nome);
                if (!static_cast<QLineEdit *>(w)->text().trimmed().isEmpty()) {
                    saiCampoCabecalho(w);
                    avancaCabecalho(w);
                }
            } else if (tecla == Qt::Key_F1 && w == EdCodEmp) {
                usada = true;
                QLineEdit nome;
                PesquisaFiltro::empresa(this, EdCodEmp, &nome);
                // The company is checked after the search but the focus does not advance; the
                // clerk confirms it with Enter.
                if (!EdCodEmp->text().trimmed().isEmpty())
                    saiCampoCabecalho(EdCodEmp);
            }
        }
    });
    return usada || TfmPadrao::eventFilter(o, e);
}

// Claims the search keys for this grid. An empty result means the key is not one of them and
// leaves it to the caller.
std::optional<bool> TfmManDc2::teclaPropriaDaGrade(QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F6:
    case Qt::Key_F7:
        pesquisaNaGrade(k->key());
        return true;
    default:
        return std::nullopt;
    }
}

bool TfmManDc2::naUltimaLinha() const
{
    return naUltimaLinhaDe(grDc2);
}

// With no current row the key is reported as not used and the totals stay closed.
bool TfmManDc2::teclaTotais()
{
    if (grDc2->currentRow() < 0)
        return false;
    abreTotais();
    return true;
}

bool TfmManDc2::teclaContinua()
{
    Confirma();
    return true;
}

// Takes the keys that reach the window itself, with the same order for Esc as the filter. F12
// confirms when the grid has the focus, so it does nothing here while a box is being typed in.
void TfmManDc2::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] {
            if (m_editando) {
                descartaItem();
                return;
            }
            if (m_totais) {
                descartaTotais();
                return;
            }
            close();
        });
        return;
    }
    if (e->key() == Qt::Key_F12 && grDc2->hasFocus()) {
        Application::guard([this] { Confirma(); });
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

// Asks before giving up the note, unless the window was refused at opening; any answer other than
// 1 keeps it open. The abandon runs in its own guard, apart from the acceptance of the close
// below.
void TfmManDc2::closeEvent(QCloseEvent *e)
{
    if (!m_fecharDireto) {
        if (MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Nota ?"), QStringLiteral("O")) != 1) {
            e->ignore();
            return;
        }
        // A header this entry inserted and did not confirm does not stay behind "Nao Concluido".
        if (!m_tagInserida.isEmpty())
            Application::guard([this] { abandona(m_cab.chave, m_tagInserida); });
    }
    e->accept();
    if (m_lista) {
        // The key is the row the list stands on now, not the note just entered, so the reread list
        // shows the changes without moving the clerk's place.
        const Chave k = m_lista->chaveAtual();
        TfmManDCl *l = m_lista;
        Application::guard([l, k] { l->reabre(k); });
    }
}
