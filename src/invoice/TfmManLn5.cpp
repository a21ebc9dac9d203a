/*
 * Works from a list of instalments kept in a work table under the key ChaveDup. The constructor
 * obtains that key, bSelecionarClick fills the key's rows from the filter boxes and reads them
 * back through FatDup, Space turns a row's FLGIMP mark on or off, and bImprimirClick gathers the
 * marked rows into one text print job. The key has to exist before the first selection, and a
 * selection has to have returned rows before printing does anything. Keys pressed on the grid
 * arrive through eventFilter, and those pressed elsewhere in the window through keyPressEvent.
 */
#include "invoice/TfmManLn5.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/print/LayoutDuplicata.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EditKinds.h"
#include "services/Globais.h"

TfmManLn5::TfmManLn5(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManLn5"));
    setWindowTitle(QStringLiteral("Notas fiscais (Comercial) - Impressão de duplicatas"));
    // Closing destroys the form together with its child queries, so code that keeps a pointer to
    // it must not use that pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    EscFecha = true; // Esc leaves the form, as in the other forms of the menu
    resize(900, 560);

    FatDup = new Query(this, QStringLiteral("FatDup"));
    DuplicatasTrabalho::preparaLista(*FatDup);
    DsDup = new DataSource(this, FatDup, QStringLiteral("DsDup"));

    auto *layout = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    layout->addWidget(cab);

    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(DuplicatasTrabalho::lista(), &g);
    // Each filter name is followed by the member that stands for its box. The names do not always
    // match: the DteFat and TotFat boxes serve the DTECRE and TOTCRE filters.
    ligaCaixas("RESFAT1", EdPsqNumRes1, "RESFAT2", EdPsqNumRes2, "NRONFS1", EdPsqNroNfs1, "NRONFS2", EdPsqNroNfs2,
               "DTECRE1", EdPsqDteFat1, "DTECRE2", EdPsqDteFat2, "TOTCRE1", EdPsqTotFat1, "TOTCRE2", EdPsqTotFat2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, BbPsqVen);
    codigoDoFiltro(QStringLiteral("CODBAN"), EdPsqCodBan, EdPsqNomBan, bPsqBan);

    QGroupBox *gbStatus = nullptr;
    QGroupBox *gbTipo = nullptr;
    grupoOpcoes(gb, QStringLiteral(" Status "),
                {{QStringLiteral("Nao Canc/Devolvidos"), &rbNaoCanc}, {QStringLiteral("Canc/Devolvidos"), &rbCanc},
                 {QStringLiteral("Todos"), &rbStatusTodos}},
                0, "rgStatus", &gbStatus, false);
    grupoOpcoes(gb, QStringLiteral(" Tipo "),
                {{QStringLiteral("Recebidos"), &rbRecebidos}, {QStringLiteral("Não Recebidos"), &rbNaoRecebidos},
                 {QStringLiteral("Todos"), &rbTipoTodos}},
                1, "rgTipo", &gbTipo, false);
    // Both groups sit in column 4, Status over rows 0 to 3 and Tipo over rows 4 to 7, so their row
    // spans must change together or they overlap.
    g->addWidget(gbStatus, 0, 4, 4, 1);
    g->addWidget(gbTipo, 4, 4, 4, 1);
    layout->addWidget(gb);

    auto *botoes = new QHBoxLayout;
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bImprimir = new QPushButton(QStringLiteral("F4-Imprimir"), this);
    bImprimir->setObjectName(QStringLiteral("bImprimir"));
    bImprimir->setToolTip(QStringLiteral("Imprimir Todos os Vencimentos"));
    // Stays off until a selection brings rows. Nothing here turns it off again, which is why
    // bImprimirClick also tests for an empty list.
    bImprimir->setEnabled(false);
    botoes->addStretch();
    botoes->addWidget(bSelecionar);
    botoes->addWidget(bImprimir);
    layout->addLayout(botoes);

    auto *gbLista = new QGroupBox(QStringLiteral("Vencimentos Selecionados"), this);
    auto *ll = new QVBoxLayout(gbLista);
    grDup = new DbGrid(gbLista);
    grDup->setObjectName(QStringLiteral("grDup"));
    grDup->setDataSource(DsDup);
    colunasDeclaradas(DuplicatasTrabalho::lista(), grDup, FatDup);
    // The delegate is tied to position 9, counted from zero, and not to a field name: a column
    // inserted before it in DuplicatasTrabalho::lista() would put the check box on another field.
    // The view does not own its delegate, so grDup is given as parent to free it.
    grDup->setItemDelegateForColumn(9, new MarcaImpressaoDelegate(grDup));
    grDup->setReadOnlyRows();
    grDup->installEventFilter(this);
    ll->addWidget(grDup);
    defineLista(FatDup, grDup, QStringLiteral("Vencimentos Selecionados"));
    layout->addWidget(gbLista, 1);


    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn5::bSelecionarClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLn5::bImprimirClick);

    saida = TextOutputSettings::fromIni(IniFile(Paths::settingsFile(QStringLiteral("Config.ini"))),
                                        QStringLiteral("ImpressaoDuplicata"));
    FormCreate();
    // m_chave is handed the function that ends the key along with the key itself, so closeEvent
    // can end it with no further arguments.
    ChaveDup = m_chave.abre(DuplicatasTrabalho::abre(contexto().codUsu), &DuplicatasTrabalho::encerra);
}

TfmManLn5::~TfmManLn5() = default;

// The work key is ended before the base class handles the close.
void TfmManLn5::closeEvent(QCloseEvent *e)
{
    m_chave.encerra();
    TfmPadrao::closeEvent(e);
}

void TfmManLn5::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    EdPsqNumRes1->setFocus();
}

FiltroDuplicatas TfmManLn5::filtro() const
{
    FiltroDuplicatas f;
    f.valores = valoresDasCaixas();
    // Canceladas and StatusTodos are tested by name, and anything else, including no button
    // checked, counts as NaoCanceladas. The type below falls back to NaoRecebidas in the same way.
    f.status = rbCanc->isChecked() ? FiltroDuplicatas::Canceladas
               : rbStatusTodos->isChecked() ? FiltroDuplicatas::StatusTodos : FiltroDuplicatas::NaoCanceladas;
    f.tipo = rbRecebidos->isChecked() ? FiltroDuplicatas::Recebidas
             : rbTipoTodos->isChecked() ? FiltroDuplicatas::TipoTodos : FiltroDuplicatas::NaoRecebidas;
    return f;
}

void TfmManLn5::bSelecionarClick()
{
    // Taking the focus out of the box being edited makes its loss-of-focus handling run before
    // filtro() reads the values.
    if (QWidget *w = focusWidget(); w && w != grDup)
        bSelecionar->setFocus();
    try {
        DuplicatasTrabalho::seleciona(ChaveDup, contexto(), filtro());
    } catch (const FiltroLista::ValorInvalido &v) {
        // The box whose value does not read takes the focus, to be corrected there.
        recusaNaCaixa(v);
    }
    // The work rows have just been rewritten, so the query is closed and opened again to read
    // them, limited to this form's key through ArqDup.
    FatDup->close();
    FatDup->setParam(QStringLiteral("ArqDup"), ChaveDup);
    FatDup->open();
    if (!FatDup->isEmpty())
        bImprimir->setEnabled(true);
    grDup->setFocus();
}

// Flips the mark of the current row and writes it at once, so the work table and the grid agree.
// When the write fails, the pending change is dropped, the grid takes the focus back and the
// exception goes on to the guard in eventFilter.
void TfmManLn5::grDupKeyDown(int key)
{
    if (key != Qt::Key_Space || !FatDup->isActive() || FatDup->isEmpty())
        return;
    FatDup->edit();
    const bool marcada = FatDup->value(QStringLiteral("FLGIMP")).toString().trimmed() == QLatin1String("*");
    // A field holding "*" becomes a null string, and the next Space on that row writes "*" again.
    FatDup->setValue(QStringLiteral("FLGIMP"), marcada ? QString() : QStringLiteral("*"));
    try {
        FatDup->applyUpdates();
    } catch (...) {
        FatDup->cancelUpdates();
        grDup->setFocus();
        throw;
    }
    grDup->setFocus();
}

// F4 calls this without going through the button, so the button's enabled state has to be tested
// here as well.
void TfmManLn5::bImprimirClick()
{
    if (!bImprimir->isEnabled() || !FatDup->isActive() || FatDup->isEmpty())
        return;
    if (MostraMensagem(QStringLiteral("Confirma Emissão de Duplicata para os Vencimentos ?"), QStringLiteral("O")) != 1)
        return;
    // The layout is loaded before the rows are read, so a file that cannot be used is reported
    // before the printer set-up appears.
    const QString arquivo = LayoutDuplicata::arquivo();
    LayoutDuplicata layout;
    if (arquivo.isEmpty() || !layout.carrega(arquivo))
        ErroNoCampo(LayoutDuplicata::mensagemNaoEncontrado());

    const bool naoRecebidos = rbNaoRecebidos->isChecked();
    QList<CamposDuplicata> duplicatas;
    // The remaining rows are brought in first, so that recordCount() bounds the loop by the whole
    // selection.
    FatDup->fetchAll();
    for (int row = 0; row < FatDup->recordCount(); ++row) {
        RegistroNota r;
        for (int c = 0; c < FatDup->fieldCount(); ++c) {
            QVariant v = FatDup->valueAt(row, c);
            // Only text is trimmed; numbers and dates keep their own type for PreencheDuplicata.
            if (v.metaType().id() == QMetaType::QString)
                v = v.toString().trimmed();
            r.set(FatDup->field(c).name(), v);
        }
        if (r.aparado(QStringLiteral("FLGIMP")) != QLatin1String("*"))
            continue;
        CamposDuplicata d;
        PreencheDuplicata(d, r, naoRecebidos);
        duplicatas.append(d);
    }
    TextPrintJob job;
    job.settings().title = QStringLiteral("Impressão de Duplicatas");
    // The printer set-up comes before anything is laid out: cancelled, nothing is printed.
    TextOutputSettings destino = saida;
    // The set-up works on destino, a copy of saida, so a printer chosen for this print does not
    // become the form's setting.
    if (!TextPrint::setup(destino, job.settings().title, this))
        return;
    try {
        ImprimeDuplicatas(job, layout, duplicatas);
    } catch (const ErroLayoutNota &e) {
        // A layout error drops the whole job: nothing is delivered, and ultimaImpressao keeps the
        // job printed before.
        job.abandon();
        MostraMensagem(e.mensagem(), QStringLiteral("E"));
        return;
    }
    TextPrint::deliver(job, destino, this);
    ultimaImpressao = job;
}

Qt::CheckState MarcaImpressaoDelegate::estado(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString().trimmed() == QLatin1String("*") ? Qt::Checked : Qt::Unchecked;
}

// The base call comes first because it fills in the text that is cleared here; otherwise the
// asterisk would be painted beside the box. This only paints the mark, and grDupKeyDown is what
// changes it.
void MarcaImpressaoDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = estado(index);
    option->text.clear();
    option->displayAlignment = Qt::AlignCenter;
}

void TfmManLn5::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F4 && isPlainKey(e)) {
        Application::guard([this] { bImprimirClick(); });
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

// Returning true keeps the key from the grid's own handling. Space is taken whatever modifiers are
// held, while F4 has to be plain.
bool TfmManLn5::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o == grDup) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Space) {
            Application::guard([this] { grDupKeyDown(Qt::Key_Space); });
            return true;
        }
        // F4 alone prints; with Ctrl or Alt it is the window's key (Ctrl+F4 closes it).
        if (tecla == Qt::Key_F4 && isPlainKey(static_cast<QKeyEvent *>(e))) {
            Application::guard([this] { bImprimirClick(); });
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}
