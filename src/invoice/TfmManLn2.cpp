#include "invoice/TfmManLn2.h"
#include "invoice/FiltroEmpresa.h"
#include "lookup/TfmAuxPesquisa.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Globais.h"
#include "app/Mensagens.h"
#include "app/ThGrid.h"
#include "invoice/ReimpressaoNota.h"
#include "invoice/TfmManSeg.h"
#include "lookup/Lookups.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

QPointer<TfmManLn2> fmManLn2;

namespace {
/// Follows the current invoice: the status panels.
class Ln2Acompanha : public DataLink
{
public:
    explicit Ln2Acompanha(TfmManLn2 *form) : m_form(form) {}
    void dataEvent(DataEvent, int, int) override
    {
        Application::guard([this] { m_form->DsPedDataChange(); });
    }

private:
    TfmManLn2 *m_form;
};

QLineEdit *ln2Numerico(QWidget *parent, const char *nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

bool ln2Dentro(QWidget *painel, QWidget *w) { return w && (w == painel || painel->isAncestorOf(w)); }
}

TfmManLn2::TfmManLn2(QWidget *parent) : TfmPadrao(parent)
{
    setObjectName(QStringLiteral("fmManLn2"));
    setWindowTitle(QStringLiteral("Reimpressão de Nota Fiscal"));
    // The alter right of the menu option that opened the form.
    m_podeAlterar = gDireitos.size() > 1 && gDireitos.at(1) == QLatin1Char('S');

    FatPed = new Query(this, QStringLiteral("FatPed"));
    FatPed->setTag(99);
    FatPed->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT"));
    for (const char *c : {"TOTFAT", "TOTIPI", "TOTGER"})
        FatPed->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    FatPed->field(QStringLiteral("DTEFAT")).setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DsPed = new DataSource(this, FatPed, QStringLiteral("DsPed"));
    FatPe2 = new Query(this, QStringLiteral("FatPe2"));
    FatPe2->setTag(99);
    FatPe2->setSql(QStringLiteral(
        "Select FatPe2.CodEmp, FatPe2.DteRes, FatPe2.NumRes, FatPe2.SeqLib, FatPe2.SeqFat, FatPe2.SeqPe2, "
        "FatPe2.CodGru, FatPe2.CodSub, FatPe2.CodPro, FatPe2.DesPe2, FatPe2.QtpPe2, FatPe2.VlqPe2, FatPe2.IcmPe2, "
        "FatPe2.TotPe2 From FatPe2 Where FatPe2.CodEmp = :CodEmp and FatPe2.DteRes = :DteRes and "
        "FatPe2.NumRes = :NumRes and FatPe2.SeqLib = :SeqLib and FatPe2.SeqFat = :SeqFat Order by FatPe2.NroPe2"));
    FatPe2->setMaster(FatPed, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"));
    FatPe2->addCalculatedField(QStringLiteral("CODITE"), QMetaType::QString, [](const Query &q, int row) -> QVariant {
        const QString gru = q.valueAt(row, const_cast<Query &>(q).field(QStringLiteral("CODGRU")).index()).toString().trimmed();
        if (gru.isEmpty())
            return QString();
        return gru + '.' + q.valueAt(row, const_cast<Query &>(q).field(QStringLiteral("CODSUB")).index()).toString().trimmed() + '.'
               + q.valueAt(row, const_cast<Query &>(q).field(QStringLiteral("CODPRO")).index()).toString().trimmed();
    });
    for (const char *c : {"QTPPE2", "VLQPE2"})
        FatPe2->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    FatPe2->field(QStringLiteral("ICMPE2")).setDisplayFormat(QStringLiteral("##0"));
    FatPe2->field(QStringLiteral("TOTPE2")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsPe2 = new DataSource(this, FatPe2, QStringLiteral("DsPe2"));

    auto *raiz = new QVBoxLayout(this);
    // Close lines, so the filters and both grids fit the workspace of a 1366 x 768 screen.
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);
    auto *filtro = new QGroupBox(QStringLiteral("Informações para Pesquisa"), this);
    auto *g = new QGridLayout(filtro);
    g->setVerticalSpacing(3);
    EdPsqNumRes = ln2Numerico(filtro, "EdPsqNumRes");
    EdPsqUfeFat = new QComboBox(filtro);
    EdPsqUfeFat->setObjectName(QStringLiteral("EdPsqUfeFat"));
    EdPsqUfeFat->addItems({QString(), "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    EdPsqNroNfs = ln2Numerico(filtro, "EdPsqNroNfs");
    EdPsqCodEmp = ln2Numerico(filtro, "EdPsqCodEmp");
    EdPsqNomEmp = new QLineEdit(filtro);
    EdPsqNomEmp->setObjectName(QStringLiteral("EdPsqNomEmp"));
    EdPsqNomEmp->setReadOnly(true);
    EdPsqCodCli = ln2Numerico(filtro, "EdPsqCodCli");
    EdPsqNomCli = new QLineEdit(filtro);
    EdPsqNomCli->setObjectName(QStringLiteral("EdPsqNomCli"));
    EdPsqNomCli->setReadOnly(true);
    EdPsqCodVen = ln2Numerico(filtro, "EdPsqCodVen");
    EdPsqNomVen = new QLineEdit(filtro);
    EdPsqNomVen->setObjectName(QStringLiteral("EdPsqNomVen"));
    EdPsqNomVen->setReadOnly(true);
    auto data = [filtro](const char *nome) {
        auto *d = new DateEdit(filtro);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };
    EdPsqDteres1 = data("EdPsqDteres1");
    EdPsqDteres2 = data("EdPsqDteres2");
    EdPsqDtfRes1 = data("EdPsqDtfRes1");
    EdPsqDtfRes2 = data("EdPsqDtfRes2");
    EdPsqDtfRes1->setDate(QDate::currentDate());
    EdPsqDtfRes2->setDate(QDate::currentDate());
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Número do Pedido"), filtro), r, 0);
    g->addWidget(EdPsqNumRes, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Estado de :"), filtro), r, 2);
    g->addWidget(EdPsqUfeFat, r, 3);
    g->addWidget(new QLabel(QStringLiteral("No. da Nota Fiscal :"), filtro), r, 4);
    g->addWidget(EdPsqNroNfs, r++, 5);
    auto botao = [filtro](const char *nome, const char *dica) {
        auto *b = new QPushButton(QStringLiteral("..."), filtro);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(QString::fromUtf8(dica));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BbPsqEmp = botao("BbPsqEmp", "Pesquisar Empresas Existentes");
    BbPsqCli = botao("BbPsqCli", "Pesquisar Clientes Existentes");
    BbPsqVen = botao("BbPsqVen", "Pesquisar Vendedores Existentes");
    g->addWidget(new QLabel(QStringLiteral("Empresa"), filtro), r, 0);
    g->addWidget(EdPsqCodEmp, r, 1);
    g->addWidget(BbPsqEmp, r, 2);
    g->addWidget(EdPsqNomEmp, r++, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), filtro), r, 0);
    g->addWidget(EdPsqCodCli, r, 1);
    g->addWidget(BbPsqCli, r, 2);
    g->addWidget(EdPsqNomCli, r++, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Vendedor"), filtro), r, 0);
    g->addWidget(EdPsqCodVen, r, 1);
    g->addWidget(BbPsqVen, r, 2);
    g->addWidget(EdPsqNomVen, r++, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Emitido Em"), filtro), r, 0);
    g->addWidget(EdPsqDteres1, r, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), filtro), r, 2);
    g->addWidget(EdPsqDteres2, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Faturado Em"), filtro), r, 0);
    g->addWidget(EdPsqDtfRes1, r, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), filtro), r, 2);
    g->addWidget(EdPsqDtfRes2, r++, 3);

    auto radios = [filtro](const QString &titulo, const QStringList &itens, int padrao, QButtonGroup *&grupo,
                           const char *nome) {
        auto *box = new QGroupBox(titulo, filtro);
        box->setObjectName(QString::fromLatin1(nome));
        auto *l = new QHBoxLayout(box);
        grupo = new QButtonGroup(box);
        grupo->setObjectName(QString::fromLatin1(nome));
        for (int i = 0; i < itens.size(); ++i) {
            auto *b = new QRadioButton(itens.at(i), box);
            grupo->addButton(b, i);
            l->addWidget(b);
            b->setChecked(i == padrao);
        }
        return box;
    };
    g->addWidget(radios(QStringLiteral(" Exibido por "),
                        {QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Data de Faturamento"),
                         QStringLiteral("Número da Nota Fiscal")},
                        3, rgOrdem, "rgOrdem"),
                 r, 0, 1, 3);
    g->addWidget(radios(QStringLiteral(" Impressão Confirmada ? "),
                        {QStringLiteral("Sim"), QStringLiteral("Nao"), QStringLiteral("Todos")}, 2, rgStatus, "rgStatus"),
                 r++, 3, 1, 3);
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
    grPed->setColumns({{QStringLiteral("NUMRES"), QStringLiteral("Pedido")},
                       {QStringLiteral("DTEFAT"), QStringLiteral("Emissão")},
                       {QStringLiteral("NRONFS"), QStringLiteral("Nota Fiscal")},
                       {QStringLiteral("CODCLI"), QStringLiteral("Cliente")},
                       {QStringLiteral("CODVEN"), QStringLiteral("Vendedor")},
                       {QStringLiteral("CODCF1"), QStringLiteral("Padrão Fat.")},
                       {QStringLiteral("TOTFAT"), QStringLiteral("Total Itens")},
                       {QStringLiteral("TOTIPI"), QStringLiteral("Total IPI")},
                       {QStringLiteral("TOTGER"), QStringLiteral("Total Pedido")}});
    raiz->addWidget(grPed, 2);
    auto *status = new QHBoxLayout;
    auto painelStatus = [this, status](const char *nome) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        status->addWidget(l);
        return l;
    };
    pnNomCli = painelStatus("pnNomCli");
    pnApeVen = painelStatus("pnApeVen");
    pnHreFat = painelStatus("pnHreFat");
    pnSitFat = painelStatus("pnSitFat");
    pnSitFat->setStyleSheet(QStringLiteral("color: red"));
    pnSitImp = painelStatus("pnSitImp");
    raiz->addLayout(status);
    grPe2 = new ThGrid(this);
    grPe2->setObjectName(QStringLiteral("grPe2"));
    grPe2->setDataSource(DsPe2);
    grPe2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grPe2->setColumns({{QStringLiteral("CODITE"), QStringLiteral("Item")},
                       {QStringLiteral("DESPE2"), QStringLiteral(" ")},
                       {QStringLiteral("QTPPE2"), QStringLiteral("Quant")},
                       {QStringLiteral("VLQPE2"), QStringLiteral("Unitario")},
                       {QStringLiteral("ICMPE2"), QStringLiteral("ICMS")},
                       {QStringLiteral("TOTPE2"), QStringLiteral("Total Item")}});
    raiz->addWidget(grPe2, 1);
    // Wide and low enough for the workspace of a 1366 x 768 screen: every column of the notes
    // in view, and the items below them.
    resize(1120, 600);

    pnDadosNota = new QFrame(this);
    pnDadosNota->setObjectName(QStringLiteral("pnDadosNota"));
    pnDadosNota->setFrameShape(QFrame::Box);
    auto *ld = new QHBoxLayout(pnDadosNota);
    EdFlgSin = new QCheckBox(QStringLiteral("Documento Conferido ?"), pnDadosNota);
    EdFlgSin->setObjectName(QStringLiteral("EdFlgSin"));
    EdUfeFat = new QLineEdit(pnDadosNota);
    EdUfeFat->setObjectName(QStringLiteral("EdUfeFat"));
    EdUfeFat->setMaxLength(2);
    EdCodCfo = new QLineEdit(pnDadosNota);
    EdCodCfo->setObjectName(QStringLiteral("EdCodCfo"));
    EdCodCfo->setMaxLength(15);
    ld->addWidget(EdFlgSin);
    ld->addWidget(new QLabel(QStringLiteral("UF :"), pnDadosNota));
    ld->addWidget(EdUfeFat);
    ld->addWidget(new QLabel(QStringLiteral("C.F.O.P :"), pnDadosNota));
    ld->addWidget(EdCodCfo);
    pnDadosNota->hide();
    raiz->addWidget(pnDadosNota);
    pnImpostos = new QFrame(this);
    pnImpostos->setObjectName(QStringLiteral("pnImpostos"));
    pnImpostos->setFrameShape(QFrame::Box);
    auto *li = new QHBoxLayout(pnImpostos);
    li->addWidget(new QLabel(QStringLiteral("Aliquota de ICMS :"), pnImpostos));
    EdIcmPe2 = new QLineEdit(pnImpostos);
    EdIcmPe2->setObjectName(QStringLiteral("EdIcmPe2"));
    EdIcmPe2->setValidator(new QIntValidator(0, 99999, EdIcmPe2));
    li->addWidget(EdIcmPe2);
    pnImpostos->hide();
    raiz->addWidget(pnImpostos);

    for (QWidget *w : std::initializer_list<QWidget *>{grPed, grPe2, EdPsqNumRes, EdPsqNroNfs, EdPsqCodEmp, EdPsqCodCli,
                                                       EdPsqCodVen})
        w->installEventFilter(this);
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn2::bSelecionarClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLn2::bImprimirClick);
    connectGuarded(EdPsqNumRes, &QLineEdit::editingFinished, this, &TfmManLn2::EdPsqNumResExit);
    connectGuarded(EdPsqNroNfs, &QLineEdit::editingFinished, this, &TfmManLn2::EdPsqNroNfsExit);
    connectGuarded(EdPsqCodEmp, &QLineEdit::editingFinished, this, &TfmManLn2::EdPsqCodEmpExit);
    connectGuarded(EdPsqCodCli, &QLineEdit::editingFinished, this, &TfmManLn2::EdPsqCodCliExit);
    connectGuarded(EdPsqCodVen, &QLineEdit::editingFinished, this, &TfmManLn2::EdPsqCodVenExit);
    connectGuarded(BbPsqEmp, &QPushButton::clicked, this, &TfmManLn2::BbPsqEmpClick);
    connectGuarded(BbPsqCli, &QPushButton::clicked, this, &TfmManLn2::BbPsqCliClick);
    connectGuarded(BbPsqVen, &QPushButton::clicked, this, &TfmManLn2::BbPsqVenClick);
    connectGuarded(qApp, &QApplication::focusChanged, this, &TfmManLn2::focoMudou);
    auto *acompanha = new Ln2Acompanha(this);
    acompanha->setDataSource(DsPed);
    connect(this, &QObject::destroyed, this, [acompanha] { delete acompanha; });

    FormCreate();
    ReimpressaoNota::abreListaDoDia(*FatPed, QDate::currentDate());
    FatPe2->open();
    DsPedDataChange();
    fmManLn2 = this;
}

TfmManLn2::~TfmManLn2()
{
    // Focus moves while the widgets go away: this form no longer hears them.
    disconnect(qApp, nullptr, this, nullptr);
    if (fmManLn2 == this)
        fmManLn2 = nullptr;
}

void TfmManLn2::DsPedDataChange()
{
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
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    FiltroLista f = ReimpressaoNota::filtros();
    static const char *const status[] = {"Sim", "Nao", ""};
    f.define(QStringLiteral("FLGIMP"), QString::fromLatin1(status[qBound(0, rgStatus->checkedId(), 2)]));
    try {
        f.define(QStringLiteral("NUMRES"), EdPsqNumRes->text().trimmed());
        f.define(QStringLiteral("CODEMP"), EdPsqCodEmp->text().trimmed());
        f.define(QStringLiteral("CODCLI"), EdPsqCodCli->text().trimmed());
        f.define(QStringLiteral("CODVEN"), EdPsqCodVen->text().trimmed());
        f.define(QStringLiteral("UFEFAT"), EdPsqUfeFat->currentText().trimmed());
        f.define(QStringLiteral("NRONFS"), EdPsqNroNfs->text().trimmed());
        f.define(QStringLiteral("DTERES1"), EdPsqDteres1->entered());
        f.define(QStringLiteral("DTERES2"), EdPsqDteres2->entered());
        f.define(QStringLiteral("DTEFAT1"), EdPsqDtfRes1->entered());
        f.define(QStringLiteral("DTEFAT2"), EdPsqDtfRes2->entered());
    } catch (const FiltroLista::ValorInvalido &e) {
        ErroNoCampo(e.mensagem, bSelecionar);
    }
    FatPe2->close();
    ReimpressaoNota::abreLista(*FatPed, f, rgOrdem->checkedId());
    FatPe2->open();
    DsPedDataChange();
    grPed->setFocus();
}

void TfmManLn2::EdPsqNumResExit()
{
    if (EdPsqNumRes->text().trimmed().isEmpty())
        return;
    for (QLineEdit *e : {EdPsqCodEmp, EdPsqNomEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen})
        e->clear();
    EdPsqUfeFat->setCurrentIndex(0);
    for (DateEdit *d : {EdPsqDteres1, EdPsqDteres2, EdPsqDtfRes1, EdPsqDtfRes2})
        d->setDate(QDate());
}

void TfmManLn2::EdPsqNroNfsExit()
{
    if (EdPsqNroNfs->text().trimmed().isEmpty())
        return;
    const QString nota = EdPsqNroNfs->text();
    EdPsqNumRes->clear();
    for (QLineEdit *e : {EdPsqCodEmp, EdPsqNomEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen})
        e->clear();
    EdPsqUfeFat->setCurrentIndex(0);
    for (DateEdit *d : {EdPsqDteres1, EdPsqDteres2, EdPsqDtfRes1, EdPsqDtfRes2})
        d->setDate(QDate());
    EdPsqNroNfs->setText(nota);
}

void TfmManLn2::EdPsqCodEmpExit() { ConfereEmpresaDoFiltro(EdPsqCodEmp, EdPsqNomEmp, QStringLiteral("NomEmp")); }

void TfmManLn2::EdPsqCodCliExit() { MostraNomeDoCodigo(EdPsqCodCli, EdPsqNomCli, QStringLiteral("Select NomCli From FinCli Where CodCli = :Cod")); }

void TfmManLn2::EdPsqCodVenExit() { MostraNomeDoCodigo(EdPsqCodVen, EdPsqNomVen, QStringLiteral("Select NomVen From FinVen Where CodVen = :Cod")); }

void TfmManLn2::BbPsqEmpClick()
{
    TfmPsqEmp psq(this);
    psq.Executa();
    if (psq.CodEmp() > 0) {
        EdPsqNomEmp->setText(psq.NomEmp());
        EdPsqCodEmp->setText(QString::number(psq.CodEmp()));
    }
    EdPsqCodEmp->setFocus();
}

void TfmManLn2::BbPsqCliClick()
{
    TfmPsqCli psq(this);
    psq.Executa();
    if (psq.CodCli() > 0) {
        EdPsqCodCli->setText(QString::number(psq.CodCli()));
        EdPsqNomCli->setText(psq.NomCli());
    }
    EdPsqCodCli->setFocus();
}

void TfmManLn2::BbPsqVenClick()
{
    TfmPsqVen psq(this);
    psq.Executa();
    if (psq.CodVen() > 0) {
        EdPsqCodVen->setText(QString::number(psq.CodVen()));
        EdPsqNomVen->setText(psq.ApeVen());
    }
    EdPsqCodVen->setFocus();
}

bool TfmManLn2::podeAlterar()
{
    if (pnDadosNota->isVisible() || pnImpostos->isVisible() || !m_podeAlterar)
        return false;
    CarregaFlgDel();
    return gFlgDel == QLatin1String("Nao") || gFlgDel.isEmpty();
}

void TfmManLn2::AbreDadosNota()
{
    if (!podeAlterar() || FatPed->isEmpty() || FatPed->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    EdFlgSin->setChecked(FatPed->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
    EdUfeFat->setText(FatPed->value(QStringLiteral("UFEFAT")).toString().trimmed());
    EdCodCfo->setText(FatPed->value(QStringLiteral("CODCF1")).toString().trimmed());
    pnDadosNota->show();
    EdFlgSin->setFocus();
}

void TfmManLn2::AbreImpostos()
{
    if (!podeAlterar() || !FatPe2->isActive() || FatPe2->isEmpty() || FatPe2->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    EdIcmPe2->setText(QString::number(Decimal::fromVariant(FatPe2->value(QStringLiteral("ICMPE2"))).value_or(Decimal()).toInt()));
    pnImpostos->show();
    EdIcmPe2->setFocus();
}

void TfmManLn2::pnDadosNotaExit()
{
    if (m_fechandoPainel || !pnDadosNota->isVisible())
        return;
    if (MostraMensagem(QStringLiteral("Confirma Alteração da CFOP ?"), QStringLiteral("S")) != 1) {
        EdFlgSin->setFocus();
        return;
    }
    const ChaveFaturamento k = ReimpressaoNota::chaveAtual(*FatPed);
    try {
        ReimpressaoNota::gravaDadosNota(k, EdFlgSin->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"),
                                        EdUfeFat->text(), EdCodCfo->text());
    } catch (...) {
        EdCodCfo->setFocus();
        throw;
    }
    FatPe2->close();
    FatPed->close();
    FatPed->open();
    FatPed->locate(QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"),
                   QVariantList{k.codEmp, k.dteRes, k.numRes, k.seqLib, k.seqFat});
    FatPe2->open();
    DsPedDataChange();
    fechaPainel();
    grPed->setFocus();
}

void TfmManLn2::pnImpostosExit()
{
    if (m_fechandoPainel || !pnImpostos->isVisible())
        return;
    if (MostraMensagem(QStringLiteral("Confirma Alteração da Aliquota de ICMS ?"), QStringLiteral("S")) != 1) {
        EdIcmPe2->setFocus();
        return;
    }
    const ChaveFaturamento k = ReimpressaoNota::chaveAtual(*FatPed);
    const int seqPe2 = FatPe2->value(QStringLiteral("SEQPE2")).toInt();
    try {
        ReimpressaoNota::gravaAliquotaIcms(k, seqPe2, Decimal(EdIcmPe2->text().trimmed().toInt()));
    } catch (...) {
        EdIcmPe2->setFocus();
        throw;
    }
    FatPe2->close();
    FatPe2->open();
    if (FatPe2->locate(QStringLiteral("SeqPe2"), seqPe2))
        FatPe2->next();
    fechaPainel();
    grPe2->setFocus();
}

void TfmManLn2::fechaPainel()
{
    m_fechandoPainel = true;
    pnDadosNota->hide();
    pnImpostos->hide();
    m_fechandoPainel = false;
}

void TfmManLn2::focoMudou(QWidget *antes, QWidget *agora)
{
    if (m_perguntando || m_fechandoPainel || !isVisible())
        return;
    if (!ln2Dentro(this, agora))
        return; // another window (the question itself): the panel stays
    m_perguntando = true;
    struct Fim { bool &b; ~Fim() { b = false; } } fim{m_perguntando};
    if (pnDadosNota->isVisible() && ln2Dentro(pnDadosNota, antes) && !ln2Dentro(pnDadosNota, agora))
        pnDadosNotaExit();
    else if (pnImpostos->isVisible() && ln2Dentro(pnImpostos, antes) && !ln2Dentro(pnImpostos, agora))
        pnImpostosExit();
}

void TfmManLn2::bImprimirClick()
{
    if (!FatPed->isActive() || FatPed->isEmpty())
        return;
    const ChaveFaturamento k = ReimpressaoNota::chaveAtual(*FatPed);
    FatPe2->close();
    ReimpressaoNota::abreFaturamento(*FatPed, k);
    FatPe2->open();
    DsPedDataChange();
    if (FatPed->isEmpty() || FatPed->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    const QString motivo = ReimpressaoNota::motivoRecusa(FatPed->value(QStringLiteral("SITFAT")).toString());
    if (!motivo.isEmpty()) {
        MostraMensagem(motivo, QStringLiteral("E"));
        return;
    }
    TfmManSeg seg(FatPed, this);
    ModalRunner::exec(&seg);
}

bool TfmManLn2::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Space && obj == grPed) {
            Application::guard([this] { AbreDadosNota(); });
            return true;
        }
        if (k->key() == Qt::Key_Space && obj == grPe2) {
            Application::guard([this] { AbreImpostos(); });
            return true;
        }
        if (k->key() == Qt::Key_F2 && (obj == EdPsqCodCli || obj == EdPsqCodVen)) {
            // The contains search: clients by key "C", sellers by key "V".
            const bool cliente = obj == EdPsqCodCli;
            Application::guard([this, cliente] {
                PesquisaPorTecla(
                    Qt::Key_F2, this, cliente ? QStringLiteral("C") : QStringLiteral("V"), [](CamposAuxPesquisa &) {},
                    [this, cliente](const CamposAuxPesquisa &r) {
                        if (cliente && r.CodCli > 0) {
                            EdPsqCodCli->setText(QString::number(r.CodCli));
                            EdPsqNomCli->setText(r.NomCli);
                        } else if (!cliente && r.CodVen > 0) {
                            EdPsqCodVen->setText(QString::number(r.CodVen));
                            EdPsqNomVen->setText(r.ApeVen);
                        }
                    });
                (cliente ? EdPsqCodCli : EdPsqCodVen)->setFocus();
            });
            return true;
        }
        if (k->key() == Qt::Key_F1 && (obj == EdPsqCodEmp || obj == EdPsqCodCli || obj == EdPsqCodVen)) {
            QPushButton *b = obj == EdPsqCodEmp ? BbPsqEmp : obj == EdPsqCodCli ? BbPsqCli : BbPsqVen;
            Application::guard([b] { b->click(); });
            return true;
        }
        if (obj != grPed && obj != grPe2 && k->key() == Qt::Key_Backspace)
            return true; // the numeric filters take digits only
    }
    return TfmPadrao::eventFilter(obj, ev);
}

void TfmManLn2::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (pnDadosNota->isVisible() || pnImpostos->isVisible()) {
            QWidget *volta = pnDadosNota->isVisible() ? static_cast<QWidget *>(grPed) : grPe2;
            m_fechandoPainel = true;
            pnDadosNota->hide();
            pnImpostos->hide();
            volta->setFocus();
            m_fechandoPainel = false;
        } else {
            close();
        }
        return;
    }
    if (!FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}
