/*
 * Shows invoiced notes by filter in one grid with the items of the current note in another, lets a
 * few fields be corrected in two panels, and passes a note to TfmManSeg to be printed again. The
 * constructor builds everything and opens the list for the current day; a search then turns the
 * boxes into a FiltroLista and reopens the list from it. FatPed holds the notes and FatPe2 their
 * items: wherever FatPed is reopened, FatPe2 is closed first and opened again afterwards. Reads
 * and corrections go through ReimpressaoNota, and DsPedDataChange copies the current note to the
 * status labels.
 */
#include "invoice/TfmManLn2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/ThGrid.h"
#include "notebase/ReimpressaoNota.h"
#include "invoice/TfmManSeg.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"

TfmManLn2::TfmManLn2(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManLn2"));
    setWindowTitle(QStringLiteral("Reimpressão de Nota Fiscal"));
    // The alter right of the menu option that opened the form.
    const QString &direitos = contexto().direitos;
    // The right is the second character of the text: "NS" grants it, while "NN" does not. The size
    // test comes first, so a text of one character or none means no right instead of a read past
    // its end.
    m_podeAlterar = direitos.size() > 1 && direitos.at(1) == QLatin1Char('S');

    FatPed = new Query(this, QStringLiteral("FatPed"));
    FatPed->setTag(99);
    DsPed = new DataSource(this, FatPed, QStringLiteral("DsPed"));
    FatPe2 = new Query(this, QStringLiteral("FatPe2"));
    FatPe2->setTag(99);
    ReimpressaoNota::preparaLista(*FatPed, *FatPe2);
    preparaItensDaNota(*FatPe2, {QStringLiteral("QTPPE2"), QStringLiteral("VLQPE2")}, {QStringLiteral("ICMPE2")},
                       QStringLiteral("TOTPE2"), QStringLiteral("##0"));
    DsPe2 = new DataSource(this, FatPe2, QStringLiteral("DsPe2"));

    auto *raiz = new QVBoxLayout(this);
    // Close lines, so the filters and both grids fit the workspace of a 1366 x 768 screen.
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);
    QGridLayout *g = nullptr;
    // montaFiltros also hands back its grid layout through g; the rows added further down go into
    // that same layout.
    QGroupBox *filtro = montaFiltros(ReimpressaoNota::lista(), &g);
    g->setVerticalSpacing(3);
    // Pairs filter names with the boxes of this form. The names are close: DTERES1 and DTERES2
    // belong to the EdPsqDteres boxes, DTEFAT1 and DTEFAT2 to the EdPsqDtfRes ones. The boxes are
    // used from here on, so this must come before the dates are set.
    ligaCaixas("NUMRES", EdPsqNumRes, "UFEFAT", EdPsqUfeFat, "NRONFS", EdPsqNroNfs, "DTERES1", EdPsqDteres1, "DTERES2",
               EdPsqDteres2, "DTEFAT1", EdPsqDtfRes1, "DTEFAT2", EdPsqDtfRes2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqNomEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, BbPsqVen);
    // Both ends start as today, the same day the constructor opens the list for, so the boxes
    // agree with the first list shown.
    EdPsqDtfRes1->setDate(QDate::currentDate());
    EdPsqDtfRes2->setDate(QDate::currentDate());
    // The first row after the filters. With 5 rows already there, both option groups go in row 5,
    // side by side over columns 0 to 2 and 3 to 5; the r++ then puts the buttons in row 6.
    int r = g->rowCount();
    QGroupBox *caixaOrdem = nullptr;
    QGroupBox *caixaStatus = nullptr;
    rgOrdem = grupoOpcoes(filtro, QStringLiteral(" Exibido por "),
                          {QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Data de Faturamento"),
                           QStringLiteral("Número da Nota Fiscal")},
                          3, "rgOrdem", &caixaOrdem);
    // The order of these options must match the status array in bSelecionarClick, which is indexed
    // by the checked id.
    rgStatus = grupoOpcoes(filtro, QStringLiteral(" Impressão Confirmada ? "),
                           {QStringLiteral("Sim"), QStringLiteral("Nao"), QStringLiteral("Todos")}, 2, "rgStatus",
                           &caixaStatus);
    g->addWidget(caixaOrdem, r, 0, 1, 3);
    g->addWidget(caixaStatus, r++, 3, 1, 3);
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), filtro);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bSelecionar->setDefault(true);
    bImprimir = new QPushButton(QStringLiteral("&Imprimir"), filtro);
    bImprimir->setObjectName(QStringLiteral("bImprimir"));
    g->addWidget(bSelecionar, r, 4);
    g->addWidget(bImprimir, r, 5);
    raiz->addWidget(filtro);

    grPed = new ThGrid(this);
    grPed->setObjectName(QStringLiteral("grPed"));
    grPed->setDataSource(DsPed);
    grPed->setSelectionBehavior(QAbstractItemView::SelectRows);
    colunasDeclaradas(ReimpressaoNota::lista(), grPed, FatPed);
    // Stretch 2 here against 1 for the items: spare height is shared two to one in favour of the
    // notes.
    raiz->addWidget(grPed, 2);
    defineLista(FatPed, grPed, windowTitle());
    auto *status = new QHBoxLayout;
    pnNomCli = rotuloStatus(status, "pnNomCli");
    pnApeVen = rotuloStatus(status, "pnApeVen");
    pnHreFat = rotuloStatus(status, "pnHreFat");
    pnSitFat = rotuloStatus(status, "pnSitFat");
    pnSitFat->setStyleSheet(QStringLiteral("color: red"));
    pnSitImp = rotuloStatus(status, "pnSitImp");
    raiz->addLayout(status);
    grPe2 = new ThGrid(this);
    grPe2->setObjectName(QStringLiteral("grPe2"));
    grPe2->setDataSource(DsPe2);
    grPe2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grPe2->setColumnsInCharacters({{QStringLiteral("CODITE"), QStringLiteral("Item"), 14},
                                   {QStringLiteral("DESPE2"), QStringLiteral(" "), 40},
                                   {QStringLiteral("QTPPE2"), QStringLiteral("Quant"), 12},
                                   {QStringLiteral("VLQPE2"), QStringLiteral("Unitario"), 12},
                                   {QStringLiteral("ICMPE2"), QStringLiteral("ICMS"), 4},
                                   {QStringLiteral("TOTPE2"), QStringLiteral("Total Item"), 12}});
    raiz->addWidget(grPe2, 1);
    // Wide and low enough for the workspace of a 1366 x 768 screen: every column of the notes
    // in view, and the items below them.
    resize(1120, 600);

    EdFlgSin = caixaDocumentoConferido();
    EdUfeFat = campoTexto(this, "EdUfeFat");
    EdUfeFat->setMaxLength(2);
    EdCodCfo = campoTexto(this, "EdCodCfo");
    EdCodCfo->setMaxLength(15);
    pnDadosNota = painelCorrecao("pnDadosNota", {{QString(), EdFlgSin}, {QStringLiteral("UF :"), EdUfeFat},
                                                 {QStringLiteral("C.F.O.P :"), EdCodCfo}});
    raiz->addWidget(pnDadosNota);
    pnImpostos = painelAliquotaIcms("EdIcmPe2", EdIcmPe2);
    raiz->addWidget(pnImpostos);
    // Each panel is registered with its first field, its grid and the pair of methods that open
    // and leave it; the note panel belongs to the notes grid, the rate panel to the items grid.
    registraPainel(pnDadosNota, EdFlgSin, grPed, [this] { AbreDadosNota(); }, [this] { pnDadosNotaExit(); });
    registraPainel(pnImpostos, EdIcmPe2, grPe2, [this] { AbreImpostos(); }, [this] { pnImpostosExit(); });

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn2::bSelecionarClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLn2::bImprimirClick);
    // Qt emits editingFinished on Enter as well as on loss of focus, so the exit methods can run
    // while the box still has the focus.
    connectGuarded(EdPsqNumRes, &QLineEdit::editingFinished, this, &TfmManLn2::EdPsqNumResExit);
    connectGuarded(EdPsqNroNfs, &QLineEdit::editingFinished, this, &TfmManLn2::EdPsqNroNfsExit);
    acompanhaLinha(DsPed, [this] { DsPedDataChange(); });

    FormCreate();
    // The list is opened before its items, and the labels are filled explicitly last, so they are
    // also right when the day has no notes.
    ReimpressaoNota::abreListaDoDia(*FatPed, QDate::currentDate(), contexto());
    FatPe2->open();
    DsPedDataChange();
}

TfmManLn2::~TfmManLn2() = default;

void TfmManLn2::DsPedDataChange()
{
    // A closed or empty query has no row to read, so v gives empty text and only the fixed
    // captions remain, such as " Cliente : ".
    const bool vazio = !FatPed->isActive() || FatPed->isEmpty();
    auto v = [this, vazio](const char *c) { return vazio ? QString() : FatPed->value(QLatin1String(c)).toString().trimmed(); };
    pnNomCli->setText(QStringLiteral(" Cliente : ") + v("NOMCLI"));
    pnApeVen->setText(QStringLiteral(" Vendedor : ") + v("APEVEN"));
    pnHreFat->setText(v("HREFAT"));
    pnSitFat->setText(v("SITFAT"));
    pnSitImp->setText(QStringLiteral(" Impressão Confirmada (Sim/Nao) : ") + v("FLGIMP"));
}

void TfmManLn2::bSelecionarClick()
{
    // A box being typed in gives up the focus, so its value counts; the list, which takes the
    // focus after the reading, keeps it (leaving it and coming back only painted it twice).
    if (QWidget *f = QApplication::focusWidget(); f && f != grPed && isAncestorOf(f))
        f->clearFocus();
    // Must follow the clearFocus above: losing the focus ends the editing, and the exit methods
    // may then clear other boxes that would otherwise still be read into the filter.
    FiltroLista f = ReimpressaoNota::filtros();
    static const char *const status[] = {"Sim", "Nao", ""};
    // Option 0 gives "Sim", 1 "Nao" and 2 an empty text. checkedId is -1 when nothing is checked;
    // the clamp turns that into 0, so the index stays inside the array.
    f.define(QStringLiteral("FLGIMP"), QString::fromLatin1(status[qBound(0, rgStatus->checkedId(), 2)]));
    // A date that does not exist is refused, not left out of the search.
    defineDasCaixas(f);
    // Each read is a short read-only statement of its own (the page, then the items of its first
    // invoice), kept prepared from one search to the next: inside a transaction both would be
    // prepared again on every search.
    FatPe2->close();
    ReimpressaoNota::abreLista(*FatPed, f, rgOrdem->checkedId(), contexto());
    FatPe2->open();
    DsPedDataChange();
    grPed->setFocus();
}

void TfmManLn2::EdPsqNumResExit()
{
    // An empty box leaves the other filters alone, so merely tabbing through it clears nothing.
    if (EdPsqNumRes->text().trimmed().isEmpty())
        return;
    // A number typed here replaces the wider filters, including the invoicing dates that start as
    // today. EdPsqNroNfs is not in the list, so a note number already typed stays.
    limpa({EdPsqCodEmp, EdPsqNomEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqUfeFat, EdPsqDteres1,
           EdPsqDteres2, EdPsqDtfRes1, EdPsqDtfRes2});
}

void TfmManLn2::EdPsqNroNfsExit()
{
    if (EdPsqNroNfs->text().trimmed().isEmpty())
        return;
    // The same as for EdPsqNumRes, but that box is cleared too: a note number typed last is left
    // as the only one of these filters.
    limpa({EdPsqNumRes, EdPsqCodEmp, EdPsqNomEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqUfeFat,
           EdPsqDteres1, EdPsqDteres2, EdPsqDtfRes1, EdPsqDtfRes2});
}

bool TfmManLn2::podeAlterar(const Query &q)
{
    // The tests run from left to right, so podeAbrirPainel is asked only about an active query and
    // only for a user with the alter right.
    return m_podeAlterar && q.isActive() && podeAbrirPainel(q);
}

void TfmManLn2::AbreDadosNota()
{
    if (!podeAlterar(*FatPed))
        return;
    // Anything but "Sim", an empty value included, shows as unchecked, and pnDadosNotaExit passes
    // an unchecked box on as "Nao".
    EdFlgSin->setChecked(FatPed->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
    EdUfeFat->setText(FatPed->value(QStringLiteral("UFEFAT")).toString().trimmed());
    EdCodCfo->setText(FatPed->value(QStringLiteral("CODCF1")).toString().trimmed());
    mostraPainel(pnDadosNota);
}

void TfmManLn2::AbreImpostos()
{
    if (!podeAlterar(*FatPe2))
        return;
    // A value that cannot be read as a Decimal falls back to a default one; the box shows a whole
    // number.
    EdIcmPe2->setText(QString::number(Decimal::fromVariant(FatPe2->value(QStringLiteral("ICMPE2"))).value_or(Decimal()).toInt()));
    mostraPainel(pnImpostos);
    // The rate shown is selected: the rate typed replaces it (18 and 12 typed made 1812).
    EdIcmPe2->selectAll();
}

void TfmManLn2::pnDadosNotaExit()
{
    // The write is handed over as a function together with its question, not done here directly.
    // The labels are refreshed after it because they come from the row just changed.
    SaiDoPainel(pnDadosNota, QStringLiteral("Confirma Alteração da CFOP ?"), [this] {
        ReimpressaoNota::gravaDadosNota(*FatPed, EdFlgSin->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"),
                                        EdUfeFat->text(), EdCodCfo->text());
        DsPedDataChange();
    });
}

void TfmManLn2::pnImpostosExit()
{
    SaiDoPainel(pnImpostos, QStringLiteral("Confirma Alteração da Aliquota de ICMS ?"), [this] {
        ReimpressaoNota::gravaAliquotaIcms(*FatPe2, Decimal(EdIcmPe2->text().trimmed().toInt()));
        // Reached only if the write did not throw; moving on leaves the next item current.
        FatPe2->next();
    });
}

void TfmManLn2::bImprimirClick()
{
    if (!FatPed->isActive() || FatPed->isEmpty())
        return;
    // The key is taken before the list is reopened, because the reopening replaces the row it is
    // read from.
    const ChaveNota k = ReimpressaoNota::chaveAtual(*FatPed);
    FatPe2->close();
    ReimpressaoNota::abreFaturamento(*FatPed, k, contexto());
    FatPe2->open();
    DsPedDataChange();
    // The note is checked again after the new read: an empty result or a company code that is null
    // or zero ends here without printing.
    if (FatPed->isEmpty() || FatPed->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    // An empty reason means the note may be printed; otherwise the reason is shown and TfmManSeg
    // is not opened.
    const QString motivo = ReimpressaoNota::motivoRecusa(FatPed->value(QStringLiteral("SITFAT")).toString());
    if (!motivo.isEmpty()) {
        MostraMensagem(motivo, QStringLiteral("E"));
        return;
    }
    // seg works on the FatPed of this form, not on a copy, so the query has to stay on this note
    // until the modal run ends.
    TfmManSeg seg(FatPed, this);
    ModalRunner::exec(&seg);
}

void TfmManLn2::keyPressEvent(QKeyEvent *e)
{
    // Escape closes one level at a time: an open panel first, and the form only when no panel was
    // open. The key goes no further in either case.
    if (e->key() == Qt::Key_Escape) {
        if (!fechaPainelAberto())
            close();
        return;
    }
    if (!FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}
