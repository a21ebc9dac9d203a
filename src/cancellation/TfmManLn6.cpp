/*
 * Lists the notes that can have a dispatch manifest, shows the volume lines of the current one,
 * and opens its entry or prints it. The constructor builds the boxes from one declared list,
 * selects today's notes and wires the buttons. After that, each selection goes from the boxes
 * through filtros() to MinutaDespacho::seleciona, which works on FatPed, and mostraLinha follows
 * the current row into the labels. At most one entry is tracked, through a static pointer shared
 * by all windows of this class. While it is open, F4 and F5 only bring it forward and the window
 * refuses to close. When it closes, releEm reads the list again and goes to its note.
 */
#include "cancellation/TfmManLn6.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "cancellation/TfmManDes.h"
#include "controls/Mensagens.h"
#include "frame/JanelaPrincipal.h"
#include "frame/TfmPreview.h"
#include "lookup/Lookups.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"

namespace {

// Kept inside a function so that it is built at its first use and lives for the whole program. It
// is returned by reference, which lets defineMostra replace it.
std::function<void(QWidget *)> &mostraEntradaLn6()
{
    static std::function<void(QWidget *)> m = [](QWidget *w) { MostraFormulario(w); };
    return m;
}

// A QPointer goes back to null by itself when the entry is destroyed, so no code here has to reset
// it and entradaAberta never returns a dangling pointer.
QPointer<TfmManDes> &entradaLn6()
{
    static QPointer<TfmManDes> e;
    return e;
}

// Built once, at the first window, and shared by the later ones. The filters only give the boxes:
// the selection takes their contents through filtros(), so a new filter needs its entry here, its
// box bound in the constructor and its field filled there.
const ListaDeclarada &declaracaoLn6()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        d.filtros = {
            {"NUMRES", "Pedido", C::Numero, "NumRes", F::Igual, F::Inteiro, "EdPsqNumRes"},
            {"NRONFS", "Nota Fiscal", C::Numero, "NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs", P::AoLado},
            FiltroCodigoEmpresa(QStringLiteral("CodEmp")),
            FiltroCodigoCliente(QStringLiteral("CodCli")),
            FiltroCodigoVendedor(QStringLiteral("CodVen")),
            {"CODFOR", "Fornecedor", C::Numero, "CodFor", F::Igual, F::Inteiro, "EdPsqCodFor"},
            {"UFEFAT", "Destino", C::Estado, "UfeFat", F::Igual, F::Texto, "EdPsqUfeFat"},
            {"DTEFAT1", "Faturado Em", C::DataDigitada, "DteFat", F::MaiorIgual, F::Data, "EdPsqDtfRes1"},
            {"DTEFAT2", "Faturado Em", C::DataDigitada, "DteFat", F::MenorIgual, F::Data, "EdPsqDtfRes2", P::Ate},
        };
        d.colunas = {
            {"NUMRES", "Pedido", 8, "NumRes", {}},
            {"DTEFAT", "Emissão", 10, "DteFat", {}},
            {"NRONFS", "Nota Fiscal", 8, "NroNfs", {}},
            {"CODCLI", "Cliente", 7, "CodCli", {}},
            {"CODVEN", "Vendedor", 6, "CodVen", {}},
            {"CODPFA", "Padrão Fat.", 9, "CodPfa", {}},
            {"TOTFAT", " Total Itens", 12, "TotFat", QStringLiteral("#,##0.00")},
            {"TOTIPI", "        Total IPI", 12, "TotIpi", QStringLiteral("#,##0.00")},
            {"TOTGER", "      Total Pedido", 12, "TotGer", QStringLiteral("#,##0.00")},
            {"TIP", "TIP", 4, "Tip", {}},
        };
        // A note is identified by these four fields together, the same four that releEm uses to
        // find it again after a refresh.
        d.chave = QStringList{"Tip", "CodEmp", "DteFat", "NroNfs"};
        // An order or a note number finds its notes whatever the rest but the carrier.
        d.buscaDireta = {QStringLiteral("NUMRES"), QStringLiteral("NRONFS")};
        d.ficamNaBuscaDireta = {QStringLiteral("CODFOR")};
        return d;
    }();
    return l;
}

} // namespace

void TfmManLn6::defineMostra(std::function<void(QWidget *)> m)
{
    // An empty function puts the default back, so the stored one can be called without a test.
    mostraEntradaLn6() = m ? std::move(m) : [](QWidget *w) { MostraFormulario(w); };
}

TfmManDes *TfmManLn6::entradaAberta() { return entradaLn6().data(); }

TfmManLn6::TfmManLn6(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManLn6"));
    setWindowTitle(QStringLiteral("Minuta de Despacho"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 620);

    FatPed = new Query(this, QStringLiteral("FatPed"));
    FatPed->setTag(99);
    DsPed = new DataSource(this, FatPed, QStringLiteral("DsPed"));
    FatDes = new Query(this, QStringLiteral("FatDes"));
    FatDes->setTag(99);
    // Both queries are prepared in one call, so both must exist by now. Neither is opened before
    // the end of the constructor.
    MinutaDespacho::preparaLista(*FatPed, *FatDes);
    DsDes = new DataSource(this, FatDes, QStringLiteral("DsDes"));

    QVBoxLayout *layout = colunaDaLista();
    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(declaracaoLn6(), &g);
    // Sets the box pointers from the filter names of the declaration. The date texts and the
    // connections below use these pointers, so this has to come first.
    ligaCaixas("NUMRES", EdPsqNumRes, "NRONFS", EdPsqNroNfs, "CODFOR", EdPsqCodFor, "UFEFAT", EdPsqUfeFat, "DTEFAT1",
               EdPsqDtfRes1, "DTEFAT2", EdPsqDtfRes2);
    QPushButton *bt = nullptr;
    // The same variable takes the search button of each of the three calls, as this window has no
    // further use for them.
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, bt);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, bt);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, bt);
    // The declaration gives the carrier only a code box, so its name box is made here. It is
    // filled by MostraNomeDoCodigo, and without focus the Tab key passes over it.
    EdPsqNomFor = new QLineEdit(gb);
    EdPsqNomFor->setObjectName(QStringLiteral("EdPsqNomFor"));
    EdPsqNomFor->setReadOnly(true);
    EdPsqNomFor->setFocusPolicy(Qt::NoFocus);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EdPsqDtfRes1->setText(hoje);
    EdPsqDtfRes2->setText(hoje);

    auto *familias = new QGroupBox(QStringLiteral("Origem"), gb);
    auto *lf = new QVBoxLayout(familias);
    cbComercial = new QCheckBox(QStringLiteral("NF Comercial"), familias);
    cbComercial->setObjectName(QStringLiteral("cbComercial"));
    cbComercial->setChecked(true);
    cbOutros = new QCheckBox(QStringLiteral("Outros Tipos de NF"), familias);
    cbOutros->setObjectName(QStringLiteral("cbOutros"));
    cbRma = new QCheckBox(QStringLiteral("RMA"), familias);
    cbRma->setObjectName(QStringLiteral("cbRma"));
    lf->addWidget(cbComercial);
    lf->addWidget(cbOutros);
    lf->addWidget(cbRma);
    g->addWidget(familias, 0, 6, 3, 1);
    QGroupBox *gbOrdem = nullptr;
    rgOrdem = grupoOpcoes(gb, QStringLiteral(" Exibido por "),
                          {Opcao(QStringLiteral("Cliente")), Opcao(QStringLiteral("Vendedor")),
                           Opcao(QStringLiteral("Data de Faturamento")), Opcao(QStringLiteral("Número da Nota Fiscal"))},
                          3, "rgOrdem", &gbOrdem, false);
    g->addWidget(gbOrdem, 0, 7, 5, 1);
    int linhaFor = 0, colunaFor = 0, linhas = 0, colunas = 0;
    // The cell is looked up because montaFiltros decides where the code box goes. With the code at
    // row 5, column 1, the name goes to row 5, column 2. The two spans are asked for only because
    // the call requires them.
    g->getItemPosition(g->indexOf(EdPsqCodFor), &linhaFor, &colunaFor, &linhas, &colunas);
    // Beside the code, under the names of the company, the client and the seller.
    g->addWidget(EdPsqNomFor, linhaFor, colunaFor + 1);
    bSelecionar = botaoSelecionar(gb);
    g->addWidget(bSelecionar, 5, 7);
    layout->addWidget(gb);

    linhaDeAcoes(layout, {{&bDespacho, QStringLiteral("F4-Informações de Despacho "), "bDespacho"},
                          {&bImprimir, QStringLiteral("F5 - Imprimir Despacho"), "bImprimir"}});

    grPed = gradeDaLista(layout, "grPed", DsPed, declaracaoLn6(), FatPed);
    auto *status = new QHBoxLayout;
    pnNomCli = rotuloStatus(status, "pnNomCli");
    pnApeVen = rotuloStatus(status, "pnApeVen");
    pnHreFat = rotuloStatus(status, "pnHreFat");
    pnOrigem = rotuloStatus(status, "pnOrigem");
    layout->addLayout(status);
    grDes = gradeDeItens(layout, "grDes", DsDes);
    grDes->setColumnsInCharacters({{"QTDVOL", "Quantidade de Volumes   ", 10},
                                   {"NOMUND", "Unidade", 12},
                                   {"NOMCON", "Conteudo", 40},
                                   {"PESDES", "Peso Bruto", 12},
                                   {"PESLIQDES", "Peso Liq.", 12}});

    // Runs when the box loses focus or Enter is pressed. A code set by the program does not
    // trigger it, so the F1 search makes the same call itself.
    connectGuarded(EdPsqCodFor, &QLineEdit::editingFinished, this, [this] {
        MostraNomeDoCodigo(EdPsqCodFor, EdPsqNomFor, QStringLiteral("Select NomFor From FinFor Where CodFor = :Cod"));
    });
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn6::bSelecionarClick);
    connectGuarded(bDespacho, &QPushButton::clicked, this, &TfmManLn6::bDespachoClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLn6::bImprimirClick);
    acompanhaLinha(DsPed, [this] { mostraLinha(); });

    // At start: today's sent commercial notes by number.
    MinutaDespacho::Filtros inicio;
    // One day as both ends of the period. The first selection uses these values directly, not the
    // boxes.
    inicio.de = inicio.ate = QDate::currentDate();
    MinutaDespacho::seleciona(*FatPed, inicio);
    // Opened after the notes are selected, because it shows the volume lines of the current note.
    FatDes->open();
    FormCreate();
    mostraLinha();
}

TfmManLn6::~TfmManLn6() = default;

void TfmManLn6::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. The focus then stays where the user left it.
    if (!e->spontaneous())
        EdPsqNumRes->setFocus();
}

// Numbers and codes are passed on as the typed text, with no check here. Only the two dates are
// converted, by dataDigitada.
MinutaDespacho::Filtros TfmManLn6::filtros() const
{
    MinutaDespacho::Filtros f;
    f.numRes = EdPsqNumRes->text();
    f.nroNfs = EdPsqNroNfs->text();
    f.codEmp = EdPsqCodEmp->text();
    f.codCli = EdPsqCodCli->text();
    f.codVen = EdPsqCodVen->text();
    f.codFor = EdPsqCodFor->text();
    f.ufe = EdPsqUfeFat->currentText();
    f.de = dataDigitada(EdPsqDtfRes1);
    f.ate = dataDigitada(EdPsqDtfRes2);
    f.comercial = cbComercial->isChecked();
    f.outrosTipos = cbOutros->isChecked();
    f.rma = cbRma->isChecked();
    f.ordem = rgOrdem->checkedId();
    return f;
}

void TfmManLn6::mostraLinha()
{
    const bool linha = FatPed->isActive() && !FatPed->isEmpty();
    // With no current row each label gets an empty text, so nothing of the previous note stays on
    // the screen after an empty selection.
    auto v = [&](const char *c) { return linha ? FatPed->value(QLatin1String(c)).toString().trimmed() : QString(); };
    pnNomCli->setText(QStringLiteral(" ") + v("NOMCLI"));
    pnApeVen->setText(QStringLiteral(" ") + v("APEVEN"));
    pnHreFat->setText(QStringLiteral(" ") + v("HREFAT"));
    pnOrigem->setText(MinutaDespacho::origem(v("TIP")));
}

void TfmManLn6::bSelecionarClick()
{
    // Taking the focus from a box ends its editing, so its editingFinished handlers run before
    // filtros() reads the boxes.
    bSelecionar->setFocus();
    MinutaDespacho::seleciona(*FatPed, filtros());
    mostraLinha();
    grPed->setFocus();
}

// True means that an entry was open and is now in front, and the caller must stop there. Both the
// entry and the print go through this test first.
bool TfmManLn6::trazEntrada()
{
    TfmManDes *e = entradaAberta();
    if (!e)
        return false;
    trazAFrente(e);
    return true;
}

void TfmManLn6::bDespachoClick()
{
    if (trazEntrada())
        return;
    const MinutaDespacho::Chave k = MinutaDespacho::chaveDe(*FatPed);
    // A key without a positive note number means there is no note to work on, as on an empty list,
    // and nothing is opened.
    if (k.nroNfs <= 0)
        return;
    // Created without a parent, so the entry is not destroyed along with this window.
    auto *e = new TfmManDes(k, nullptr);
    e->defineContexto(contexto());
    // Stored before the entry is shown, so that a second F4 or an attempt to close this window
    // already finds it.
    entradaLn6() = e;
    // This window is the context of the connection, so Qt drops it if the window is destroyed
    // first. The key sent by the entry decides which note becomes current.
    connect(e, &TfmManDes::fechadoEm, this,
            [this](const MinutaDespacho::Chave &c) { Application::guard([&] { releEm(c); }); });
    // The first pair of parentheses fetches the stored function, the second calls it with the
    // entry.
    mostraEntradaLn6()(e);
}

// Static and fed only by its arguments, so it works without a list window. The document is
// complete before the preview opens. Only RefusedValueError becomes a message here, and any other
// exception goes on to the caller.
void TfmManLn6::imprime(QWidget *dono, const MinutaDespacho::Chave &k, const ContextoLogin &login)
{
    ReportDocument doc;
    try {
        doc = MinutaDespacho::impressao(k, login, MinutaDespacho::resumida());
    } catch (const RefusedValueError &e) {
        MostraMensagem(QString::fromStdString(e.what()), QStringLiteral("E"));
        return;
    }
    TfmPreview::Visualiza(doc, dono, {}, true);
}

void TfmManLn6::bImprimirClick()
{
    if (trazEntrada())
        return;
    const MinutaDespacho::Chave k = MinutaDespacho::chaveDe(*FatPed);
    if (k.codEmp <= 0)
        return;
    // Any answer other than 1 leaves without printing.
    if (MostraMensagem(QStringLiteral("Confirma Impressão da Minuta de Despacho ?"), QStringLiteral("O")) != 1)
        return;
    imprime(this, k, contexto());
}

// The refresh comes first so that the search runs on the new rows. A key that is not valid skips
// the search and leaves the row where the refresh put it. The labels are filled explicitly, since
// the note's values may have changed even if the current row did not.
void TfmManLn6::releEm(const MinutaDespacho::Chave &k)
{
    FatPed->refresh();
    if (k.valida())
        FatPed->locate(QStringLiteral("TIP;CODEMP;DTEFAT;NRONFS"), QVariantList{k.tip, k.codEmp, k.dteFat, k.nroNfs});
    mostraLinha();
}

void TfmManLn6::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F4: Application::guard([this] { bDespachoClick(); }); return;
    case Qt::Key_F5: Application::guard([this] { bImprimirClick(); }); return;
    case Qt::Key_F1:
        // F1 searches for a carrier only from the carrier's code box. In any other box the base
        // class handles the key.
        if (QApplication::focusWidget() == EdPsqCodFor) {
            Application::guard([this] {
                TfmPsqFor d(this);
                d.Executa();
                // Zero or less means that no carrier was chosen, and the code and name already
                // there are kept. The focus returns to the box in both cases.
                if (d.CodFor() > 0) {
                    EdPsqCodFor->setText(QString::number(d.CodFor()));
                    MostraNomeDoCodigo(EdPsqCodFor, EdPsqNomFor,
                                       QStringLiteral("Select NomFor From FinFor Where CodFor = :Cod"));
                }
                EdPsqCodFor->setFocus();
            });
            return;
        }
        TfmListaFiltrada::keyPressEvent(e);
        return;
    case Qt::Key_Escape: FechaJanela(this); return;
    default: TfmListaFiltrada::keyPressEvent(e);
    }
}

void TfmManLn6::closeEvent(QCloseEvent *e)
{
    // The entry reports back to a list when it closes, so the list has to outlive it. As the
    // pointer is shared, an entry opened from another window of this class also stops this one
    // from closing.
    if (entradaAberta()) {
        e->ignore();
        Application::guard(
            [] { ErroNoCampo(QStringLiteral("Existem Minutas em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    TfmListaFiltrada::closeEvent(e);
}
