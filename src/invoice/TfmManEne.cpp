#include "invoice/TfmManEne.h"
#include "invoice/FiltroEmpresa.h"
#include "invoice/PesquisaFiltro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Globais.h"
#include "app/Mensagens.h"
#include "app/PintaDegrade.h"
#include "invoice/TfmManSdn.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

TfmManEne *fmManEne = nullptr;

namespace {
bool eneTemDigito(const QString &t)
{
    for (QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}

/// Keeps the status panels under the list on the current return.
class EneStatusLink : public QObject, public DataLink
{
public:
    EneStatusLink(TfmManEne *form) : QObject(form), m_form(form) {}

protected:
    void dataEvent(DataEvent, int, int) override
    {
        Application::guard([this] { m_form->DsDevDataChange(); });
    }

private:
    TfmManEne *m_form;
};

QLineEdit *eneEdit(QWidget *pai, const char *nome, bool leitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    if (leitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}
}

QString ListaEntradas::sqlBase()
{
    return QStringLiteral(
        "Select FatDev.*, GerEmp.ApeEmp, TextoOcor(IntStrZeros(FatDev.CodCli,7),'-',FinCli.ApeCli,'','','','') as Cliente,"
        " FinCli.NomCli, FinCli.TefCli, FinCli.EnfCli, FinCli.NrfCli, FinCli.BafCli, FinCli.CifCli, FinCli.UffCli,"
        " FinCli.CefCli, FinVen.ApeVen, FinVen.NomVen\n"
        "From FatDev LEFT JOIN GerEmp ON (FatDev.CodEmp = GerEmp.CodEmp)\n"
        "LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)\n"
        "LEFT JOIN FinVen ON (FatDev.CodVen = FinVen.CodVen)\n"
        "Where FatDev.SitDev = 'Devolvido' and FatDev.NroNfs > 0");
}

void ListaEntradas::seleciona(Query &q, const FiltroEntradas &f)
{
    FiltroLista fl;
    fl.adiciona("FLGIMP", "FatDev.FlgImp", FiltroLista::Igual);
    fl.adiciona("NUMRES", "FatDev.NumRes", FiltroLista::Igual, FiltroLista::Inteiro).rotula("NUMRES", "Número do Pedido");
    fl.adiciona("NUMNFS", "FatDev.NumNfs", FiltroLista::Igual, FiltroLista::Inteiro).rotula("NUMNFS", "No. da Nota Fiscal de Venda");
    fl.adiciona("NFSCLI", "FatDev.NfsCli", FiltroLista::Igual, FiltroLista::Inteiro).rotula("NFSCLI", "Nota Fiscal\\Cliente");
    fl.adiciona("CODEMP", "FatDev.CodEmp", FiltroLista::Igual, FiltroLista::Inteiro).rotula("CODEMP", "Empresa");
    fl.adiciona("CODCLI", "FatDev.CodCli", FiltroLista::Igual, FiltroLista::Inteiro).rotula("CODCLI", "Cliente");
    fl.adiciona("CODVEN", "FatDev.CodVen", FiltroLista::Igual, FiltroLista::Inteiro).rotula("CODVEN", "Vendedor");
    fl.adiciona("UFEDEV", "FatDev.UfeDev", FiltroLista::Igual);
    fl.adiciona("NRONFS", "FatDev.NroNfs", FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula("NRONFS", "No. da Nota Fiscal de Entrada");
    fl.adiciona("DTEDEV1", "FatDev.DteDev", FiltroLista::MaiorIgual, FiltroLista::Data).rotula("DTEDEV1", "Realizada Em");
    fl.adiciona("DTEDEV2", "FatDev.DteDev", FiltroLista::MenorIgual, FiltroLista::Data).rotula("DTEDEV2", "Realizada Em");
    fl.adiciona("TOTGER1", "FatDev.TotGer", FiltroLista::MaiorIgual, FiltroLista::Decimal).rotula("TOTGER1", "Valor da Devolução");
    fl.adiciona("TOTGER2", "FatDev.TotGer", FiltroLista::MenorIgual, FiltroLista::Decimal).rotula("TOTGER2", "Valor da Devolução");

    if (f.impresso != FiltroEntradas::Todos)
        fl.define("FLGIMP", f.impresso == FiltroEntradas::Sim ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    fl.define("NUMRES", f.numRes);
    fl.define("NUMNFS", f.numNfs);
    fl.define("NFSCLI", f.nfsCli);
    fl.define("CODEMP", f.codEmp);
    fl.define("CODCLI", f.codCli);
    fl.define("CODVEN", f.codVen);
    fl.define("UFEDEV", f.ufeDev);
    fl.define("NRONFS", f.nroNfs);
    if (eneTemDigito(f.dteDev1))
        fl.define("DTEDEV1", f.dteDev1);
    if (eneTemDigito(f.dteDev2))
        fl.define("DTEDEV2", f.dteDev2);
    for (const auto &[nome, texto] : {std::pair{QStringLiteral("TOTGER1"), f.totDev1}, std::pair{QStringLiteral("TOTGER2"), f.totDev2}}) {
        const std::optional<Decimal> v = Decimal::parse(texto.trimmed());
        if (!texto.trimmed().isEmpty() && (!v || *v > Decimal(0)))
            fl.define(nome, texto);
    }
    static const char *const ordens[] = {" Order by FatDev.CodCli,FatDev.NroNfs", " Order by FatDev.CodVen,FatDev.NroNfs",
                                         " Order by FatDev.DteDev,FatDev.NroNfs", " Order by FatDev.NroNfs"};
    q.close();
    fl.aplica(q, sqlBase(), QString::fromLatin1(ordens[f.ordem]));
}

QString ListaEntradas::confereDadosNota(const DadosNotaEntrada &d)
{
    return d.emissao.isValid() ? QString() : QStringLiteral("Data de Emissão Inválida ou não Informada.");
}

void ListaEntradas::GravaDadosNota(const ChaveDevolucao &k, const DadosNotaEntrada &d)
{
    // The entry note always keeps a date: a refused one never reaches the row.
    if (const QString erro = confereDadosNota(d); !erro.isEmpty())
        throw RefusedValueError(erro);
    TransactionScope tr;
    Database::exec(QStringLiteral("Update FatDev Set FlgSin = :FlgSin, UfeDev = :UfeDev, CodCf1 = :CodCf1, DteDev = :DteDev"
                                  " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                  " and SeqLib = :SeqLib and SeqFat = :SeqFat and SeqDev = :SeqDev"),
                   {{QStringLiteral("FlgSin"), d.conferido ? QStringLiteral("Sim") : QStringLiteral("Nao")},
                    {QStringLiteral("UfeDev"), d.ufe.trimmed()},
                    {QStringLiteral("CodCf1"), d.cfo.trimmed()},
                    {QStringLiteral("DteDev"), d.emissao.isValid() ? QVariant(d.emissao) : QVariant(QMetaType(QMetaType::QDate))},
                    {QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
                    {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
                    {QStringLiteral("SeqFat"), k.seqFat}, {QStringLiteral("SeqDev"), k.seqDev}});
    tr.commit();
}

QString ListaEntradas::recusaImpressao(const QString &sitDev, int nroNfs)
{
    if (sitDev == QLatin1String("Em Aberto"))
        return QStringLiteral("Operação não Pode ser Realizada. Devolução não Confirmada.");
    if (sitDev == QLatin1String("Devolvido") && nroNfs < 1)
        return QStringLiteral("Operação não Pode ser Realizada. Devolução sem Emissão de Nota de Entrada.");
    return {};
}

TfmManEne::TfmManEne(QWidget *parent) : TfmPadrao(parent)
{
    fmManEne = this;
    setObjectName(QStringLiteral("fmManEne"));
    setWindowTitle(QStringLiteral("Reimpressão de Notas Fiscais"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Wide and low enough for the workspace of a 1366 x 768 screen, with both grids in view.
    resize(1120, 600);

    FatDev = new Query(this, QStringLiteral("FatDev"));
    FatDev->setSql(ListaEntradas::sqlBase() + QStringLiteral(" and FatDev.DteDev = :DteDev Order by FatDev.NroNfs"));
    FatDev->setParam(QStringLiteral("DteDev"), QDate::currentDate());
    FatDev->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"));
    DsDev = new DataSource(this, FatDev, QStringLiteral("DsDev"));
    FatDv2 = new Query(this, QStringLiteral("FatDv2"));
    FatDv2->setSql(QStringLiteral(
        "Select FatDv2.*, TextoOcor(FatDv2.CodGru,'.',FatDv2.CodSub,'.',FatDv2.CodPro,'-',FatDv2.DesDv2) as DscPro From FatDv2"
        " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib and SeqFat = :SeqFat"
        " and SeqDev = :SeqDev and FatDv2.UltQtd > 0 Order by CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SeqDv2"));
    FatDv2->setMaster(FatDev, QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"));
    DsDv2 = new DataSource(this, FatDv2, QStringLiteral("DsDv2"));
    FatDev->field(QStringLiteral("TOTGER")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    FatDv2->field(QStringLiteral("VLQDV2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    FatDv2->field(QStringLiteral("IPIDV2")).setDisplayFormat(QStringLiteral("###0"));
    FatDv2->field(QStringLiteral("ICMDV2")).setDisplayFormat(QStringLiteral("###0"));
    FatDv2->field(QStringLiteral("TOTDV2")).setDisplayFormat(QStringLiteral("###,###,##0.00"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    layout->addWidget(cab);
    auto *gb = new QGroupBox(QStringLiteral("Informações para Pesquisa"), this);
    auto *g = new QGridLayout(gb);
    int linha = 0;
    auto um = [&](const QString &rotulo, QLineEdit *&e, const char *n) {
        g->addWidget(new QLabel(rotulo, gb), linha, 0);
        e = eneEdit(gb, n);
        g->addWidget(e, linha++, 1);
    };
    auto dois = [&](const QString &rotulo, QLineEdit *&a, const char *na, QLineEdit *&b, const char *nb, bool leitura,
                    QPushButton **botao = nullptr, const char *nbotao = nullptr, const char *dica = nullptr) {
        g->addWidget(new QLabel(rotulo, gb), linha, 0);
        a = eneEdit(gb, na);
        b = eneEdit(gb, nb, leitura);
        if (botao) {
            auto *h = new QHBoxLayout;
            h->setContentsMargins(0, 0, 0, 0);
            *botao = new QPushButton(QStringLiteral("..."), gb);
            (*botao)->setObjectName(QString::fromLatin1(nbotao));
            (*botao)->setToolTip(QString::fromUtf8(dica));
            (*botao)->setFocusPolicy(Qt::NoFocus);
            (*botao)->setFixedHeight(a->sizeHint().height()); // no taller than its box
            h->addWidget(a);
            h->addWidget(*botao);
            g->addLayout(h, linha, 1);
        } else {
            g->addWidget(a, linha, 1);
        }
        g->addWidget(b, linha++, 2);
    };
    // Two short boxes share a line, so the form fits the workspace of a 1366 x 768 screen.
    g->setVerticalSpacing(3);
    auto aoLado = [&](const QString &rotulo, QWidget *w) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(rotulo, gb));
        h->addWidget(w, 1);
        g->addLayout(h, linha - 1, 2);
    };
    um(QStringLiteral("Número do Pedido"), EdPsqNumRes, "EdPsqNumRes");
    EdPsqUfeDev = new QComboBox(gb);
    EdPsqUfeDev->setObjectName(QStringLiteral("EdPsqUfeDev"));
    EdPsqUfeDev->addItem(QString());
    EdPsqUfeDev->addItems(QStringList{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                      "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    aoLado(QStringLiteral("Estado de :"), EdPsqUfeDev);
    um(QStringLiteral("No. da Nota Fiscal de Venda :"), EdPsqNumNfs, "EdPsqNumNfs");
    EdPsqNfsCli = eneEdit(gb, "EdPsqNfsCli");
    aoLado(QStringLiteral("Nota Fiscal\\Cliente"), EdPsqNfsCli);
    um(QStringLiteral("No. da Nota Fiscal de Entrada :"), EdPsqNroNfs, "EdPsqNroNfs");
    dois(QStringLiteral("Empresa"), EdPsqCodEmp, "EdPsqCodEmp", EdPsqApeEmp, "EdPsqApeEmp", true, &BbPsqEmp, "BbPsqEmp",
         "Pesquisar Empresas Existentes");
    dois(QStringLiteral("Cliente"), EdPsqCodCli, "EdPsqCodCli", EdPsqNomCli, "EdPsqNomCli", true, &BbPsqCli, "BbPsqCli",
         "Pesquisar Clientes Existentes");
    dois(QStringLiteral("Vendedor"), EdPsqCodVen, "EdPsqCodVen", EdPsqNomVen, "EdPsqNomVen", true, &BbPsqVen, "BbPsqVen",
         "Pesquisar Vendedores Existentes");
    dois(QStringLiteral("Realizada Em :"), EdPsqDteDv1, "EdPsqDteDv1", EdPsqDteDv2, "EdPsqDteDv2", false);
    dois(QStringLiteral("Valor da Devolução"), EdPsqTotDv1, "EdPsqTotDv1", EdPsqTotDv2, "EdPsqTotDv2", false);
    EdPsqDteDv1->setInputMask(QStringLiteral("99/99/9999"));
    EdPsqDteDv2->setInputMask(QStringLiteral("99/99/9999"));
    EdPsqDteDv1->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EdPsqDteDv2->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    auto *gbOrdem = new QGroupBox(QStringLiteral(" Exibido por "), gb);
    auto *lo = new QGridLayout(gbOrdem); // two answers a line: the form stays low
    rbCliente = new QRadioButton(QStringLiteral("Cliente"), gbOrdem);
    rbVendedor = new QRadioButton(QStringLiteral("Vendedor"), gbOrdem);
    rbData = new QRadioButton(QStringLiteral("Data de Devolução"), gbOrdem);
    rbNota = new QRadioButton(QStringLiteral("Número da Nota Fiscal"), gbOrdem);
    rbNota->setChecked(true);
    int i = 0;
    for (auto *r : {rbCliente, rbVendedor, rbData, rbNota}) {
        lo->addWidget(r, i / 2, i % 2);
        ++i;
    }
    auto *gbImp = new QGroupBox(QStringLiteral(" Impressão Confirmada ? "), gb);
    auto *li = new QHBoxLayout(gbImp); // the three answers on one line: the form stays low
    rbImpSim = new QRadioButton(QStringLiteral("Sim"), gbImp);
    rbImpNao = new QRadioButton(QStringLiteral("Nao"), gbImp);
    rbImpTodos = new QRadioButton(QStringLiteral("Todos"), gbImp);
    rbImpTodos->setChecked(true);
    for (auto *r : {rbImpSim, rbImpNao, rbImpTodos})
        li->addWidget(r);
    g->addWidget(gbOrdem, 0, 3, 4, 1);
    g->addWidget(gbImp, 4, 3, 3, 1);
    layout->addWidget(gb);

    // The buttons close the search, under its choices.
    auto *botoes = new QHBoxLayout;
    g->addLayout(botoes, 7, 3);
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bSelecionar->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botoes->addStretch();
    botoes->addWidget(bSelecionar);
    botoes->addWidget(BitBtn1);

    grDev = new DbGrid(this);
    grDev->setObjectName(QStringLiteral("grDev"));
    grDev->setDataSource(DsDev);
    grDev->setColumns({{"NUMRES", "Pedido", 80}, {"DTEDEV", "Emissão", 80}, {"NRONFS", "Nota Fiscal", 80},
                       {"CLIENTE", "Cliente", 240}, {"CODVEN", "Vendedor", 70}, {"CODPFA", "Padrão Fat.", 110},
                       {"TOTGER", "Total Devolucao", 100}});
    grDev->queryModel()->setReadOnly(true);
    grDev->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDev->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grDev, 2);
    pnDadosNota = new QGroupBox(this);
    pnDadosNota->setObjectName(QStringLiteral("pnDadosNota"));
    auto *lp = new QHBoxLayout(pnDadosNota);
    EdFlgSin = new QCheckBox(QStringLiteral("Documento Conferido ?"), pnDadosNota);
    EdFlgSin->setObjectName(QStringLiteral("EdFlgSin"));
    lp->addWidget(EdFlgSin);
    lp->addWidget(new QLabel(QStringLiteral("UF :"), pnDadosNota));
    EdUfeFat = eneEdit(pnDadosNota, "EdUfeFat");
    EdUfeFat->setMaxLength(2);
    lp->addWidget(EdUfeFat);
    lp->addWidget(new QLabel(QStringLiteral("C.F.O.P :"), pnDadosNota));
    EdCodCfo = eneEdit(pnDadosNota, "EdCodCfo");
    EdCodCfo->setMaxLength(10);
    lp->addWidget(EdCodCfo);
    lp->addWidget(new QLabel(QStringLiteral("Emitida Em :"), pnDadosNota));
    EdDteDev = eneEdit(pnDadosNota, "EdDteDev");
    EdDteDev->setInputMask(QStringLiteral("99/99/9999"));
    lp->addWidget(EdDteDev);
    pnDadosNota->hide();
    layout->addWidget(pnDadosNota);
    auto *status = new QHBoxLayout;
    pnApeVen = new QLabel(this);
    pnApeVen->setObjectName(QStringLiteral("pnApeVen"));
    pnHreDev = new QLabel(this);
    pnHreDev->setObjectName(QStringLiteral("pnHreDev"));
    pnSitImp = new QLabel(this);
    pnSitImp->setObjectName(QStringLiteral("pnSitImp"));
    status->addWidget(pnApeVen);
    status->addWidget(pnHreDev);
    status->addWidget(pnSitImp);
    layout->addLayout(status);
    grDv2 = new DbGrid(this);
    grDv2->setObjectName(QStringLiteral("grDv2"));
    grDv2->setDataSource(DsDv2);
    grDv2->setColumns({{"DSCPRO", "Item", 380}, {"ULTQTD", "Qtde. devolvida", 110}, {"VLQDV2", "Unitario", 90},
                       {"IPIDV2", "IPI", 40}, {"ICMDV2", "ICMS", 40}, {"TOTDV2", "Total Item", 100}});
    grDv2->queryModel()->setReadOnly(true);
    grDv2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grDv2, 1);

    for (QLineEdit *e : {EdPsqNumRes, EdPsqNumNfs, EdPsqNfsCli, EdPsqNroNfs, EdPsqCodEmp, EdPsqCodCli, EdPsqCodVen})
        e->installEventFilter(this);
    for (QLineEdit *e : {EdPsqNumRes, EdPsqNumNfs, EdPsqNfsCli, EdPsqNroNfs})
        connectGuarded(e, &QLineEdit::editingFinished, this, [this, e] { NumeroExit(e); });
    connectGuarded(EdPsqCodEmp, &QLineEdit::editingFinished, this, &TfmManEne::EdPsqCodEmpExit);
    connectGuarded(EdPsqCodCli, &QLineEdit::editingFinished, this, &TfmManEne::EdPsqCodCliExit);
    connectGuarded(EdPsqCodVen, &QLineEdit::editingFinished, this, &TfmManEne::EdPsqCodVenExit);
    connectGuarded(BbPsqEmp, &QPushButton::clicked, this, &TfmManEne::BbPsqEmpClick);
    connectGuarded(BbPsqCli, &QPushButton::clicked, this, &TfmManEne::BbPsqCliClick);
    connectGuarded(BbPsqVen, &QPushButton::clicked, this, &TfmManEne::BbPsqVenClick);
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManEne::bSelecionarClick);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfmManEne::BitBtn1Click);
    auto *ligacao = new EneStatusLink(this);
    ligacao->setDataSource(DsDev);
    m_status = ligacao;
    grDev->installEventFilter(this);
    m_foco = connectGuarded(qApp, &QApplication::focusChanged, this, &TfmManEne::focoMudou);
    FormCreate();
    DsDevDataChange();
}

TfmManEne::~TfmManEne()
{
    // Nothing may reach this form's handlers while its children go.
    QObject::disconnect(m_foco);
    delete m_status;
    if (fmManEne == this)
        fmManEne = nullptr;
}

void TfmManEne::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    EdPsqNumRes->setFocus();
}

FiltroEntradas TfmManEne::filtro() const
{
    FiltroEntradas f;
    f.numRes = EdPsqNumRes->text();
    f.ufeDev = EdPsqUfeDev->currentText();
    f.numNfs = EdPsqNumNfs->text();
    f.nfsCli = EdPsqNfsCli->text();
    f.nroNfs = EdPsqNroNfs->text();
    f.codEmp = EdPsqCodEmp->text();
    f.codCli = EdPsqCodCli->text();
    f.codVen = EdPsqCodVen->text();
    f.dteDev1 = EdPsqDteDv1->text();
    f.dteDev2 = EdPsqDteDv2->text();
    f.totDev1 = EdPsqTotDv1->text();
    f.totDev2 = EdPsqTotDv2->text();
    f.ordem = rbCliente->isChecked() ? FiltroEntradas::PorCliente
              : rbVendedor->isChecked() ? FiltroEntradas::PorVendedor
              : rbData->isChecked() ? FiltroEntradas::PorData : FiltroEntradas::PorNota;
    f.impresso = rbImpSim->isChecked() ? FiltroEntradas::Sim : rbImpNao->isChecked() ? FiltroEntradas::Nao : FiltroEntradas::Todos;
    return f;
}

void TfmManEne::bSelecionarClick()
{
    bSelecionar->setFocus();
    try {
        ListaEntradas::seleciona(*FatDev, filtro());
    } catch (const FiltroLista::ValorInvalido &v) {
        MostraMensagem(v.mensagem, QStringLiteral("E"));
        return;
    }
    DsDevDataChange();
    grDev->setFocus();
}

void TfmManEne::NumeroExit(QLineEdit *ed)
{
    if (ed->text().trimmed().isEmpty())
        return;
    for (QLineEdit *e : {EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqNumRes, EdPsqNumNfs,
                         EdPsqNfsCli, EdPsqNroNfs, EdPsqDteDv1, EdPsqDteDv2})
        if (e != ed)
            e->clear();
    EdPsqUfeDev->setCurrentIndex(0);
    EdPsqTotDv1->setText(QStringLiteral("0,00"));
    EdPsqTotDv2->setText(QStringLiteral("0,00"));
}

void TfmManEne::EdPsqCodEmpExit() { ConfereEmpresaDoFiltro(EdPsqCodEmp, EdPsqApeEmp, QStringLiteral("ApeEmp")); }

void TfmManEne::EdPsqCodCliExit() { MostraNomeDoCodigo(EdPsqCodCli, EdPsqNomCli, QStringLiteral("Select NomCli From FinCli Where CodCli = :Cod")); }

void TfmManEne::EdPsqCodVenExit() { MostraNomeDoCodigo(EdPsqCodVen, EdPsqNomVen, QStringLiteral("Select NomVen From FinVen Where CodVen = :Cod")); }

void TfmManEne::BbPsqEmpClick() { PesquisaFiltro::empresa(this, EdPsqCodEmp, EdPsqApeEmp); }

void TfmManEne::BbPsqCliClick() { PesquisaFiltro::cliente(this, Qt::Key_F1, EdPsqCodCli, EdPsqNomCli); }

void TfmManEne::BbPsqVenClick() { PesquisaFiltro::vendedor(this, Qt::Key_F1, EdPsqCodVen, EdPsqNomVen); }

void TfmManEne::CodigoKeyDown(QLineEdit *ed, int key)
{
    if (ed == EdPsqCodEmp && key == Qt::Key_F1)
        BbPsqEmpClick();
    else if (ed == EdPsqCodCli)
        PesquisaFiltro::cliente(this, key, EdPsqCodCli, EdPsqNomCli);
    else if (ed == EdPsqCodVen)
        PesquisaFiltro::vendedor(this, key, EdPsqCodVen, EdPsqNomVen);
}

void TfmManEne::DsDevDataChange()
{
    const bool linha = FatDev->isActive() && !FatDev->isEmpty();
    pnApeVen->setText(QStringLiteral(" ") + (linha ? FatDev->value(QStringLiteral("APEVEN")).toString().trimmed() : QString()));
    pnHreDev->setText(QStringLiteral(" ") + (linha ? FatDev->value(QStringLiteral("HREDEV")).toString().trimmed() : QString()));
    pnSitImp->setText(QStringLiteral(" Impressão Confirmada (Sim/Nao) : ")
                      + (linha ? FatDev->value(QStringLiteral("FLGIMP")).toString().trimmed() : QString()));
}

ChaveDevolucao TfmManEne::chaveAtual() const
{
    ChaveDevolucao k;
    k.codEmp = FatDev->value(QStringLiteral("CODEMP")).toInt();
    k.dteRes = FatDev->value(QStringLiteral("DTERES")).toDate();
    k.numRes = FatDev->value(QStringLiteral("NUMRES")).toInt();
    k.seqLib = FatDev->value(QStringLiteral("SEQLIB")).toInt();
    k.seqFat = FatDev->value(QStringLiteral("SEQFAT")).toInt();
    k.seqDev = FatDev->value(QStringLiteral("SEQDEV")).toInt();
    return k;
}

void TfmManEne::BitBtn1Click()
{
    if (!FatDev->isActive() || FatDev->isEmpty() || FatDev->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    const QString sit = FatDev->value(QStringLiteral("SITDEV")).toString().trimmed();
    const QString recusa = ListaEntradas::recusaImpressao(sit, FatDev->value(QStringLiteral("NRONFS")).toInt());
    if (!recusa.isEmpty()) {
        MostraMensagem(recusa, QStringLiteral("E"));
        return;
    }
    if (sit != QLatin1String("Devolvido"))
        return;
    const ChaveDevolucao k = chaveAtual();
    TfmManSdn dlg(k, this);
    ModalRunner::exec(&dlg);
    if (dlg.impressaoConfirmada) {
        FatDev->refresh();
        FatDev->locate(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"),
                       QVariantList{k.codEmp, k.dteRes, k.numRes, k.seqLib, k.seqFat, k.seqDev});
        DsDevDataChange();
    }
}

void TfmManEne::grDevKeyDown(int key)
{
    if (key != Qt::Key_Space || pnDadosNota->isVisible() || !FatDev->isActive() || FatDev->isEmpty()
        || FatDev->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    if (gFlgDel != QLatin1String("Sim"))
        CarregaFlgDel();
    if (gFlgDel != QLatin1String("Nao"))
        return;
    m_chavePainel = chaveAtual();
    EdFlgSin->setChecked(FatDev->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
    EdUfeFat->setText(FatDev->value(QStringLiteral("UFEDEV")).toString().trimmed());
    EdCodCfo->setText(FatDev->value(QStringLiteral("CODCF1")).toString().trimmed());
    EdDteDev->setText(FatDev->value(QStringLiteral("DTEDEV")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    pnDadosNota->show();
    EdFlgSin->setFocus();
}

void TfmManEne::focoMudou(QWidget *antes, QWidget *depois)
{
    if (!pnDadosNota->isVisible() || m_fechando || !antes || !pnDadosNota->isAncestorOf(antes))
        return;
    if (depois && (pnDadosNota->isAncestorOf(depois) || !isAncestorOf(depois)))
        return; // still in the panel, or a message box of the question itself
    pnDadosNotaExit();
}

void TfmManEne::pnDadosNotaExit()
{
    if (m_fechando)
        return;
    ListaEntradas::DadosNotaEntrada d;
    d.conferido = EdFlgSin->isChecked();
    d.ufe = EdUfeFat->text();
    d.cfo = EdCodCfo->text();
    d.emissao = QDate::fromString(EdDteDev->text(), QStringLiteral("dd/MM/yyyy"));
    if (const QString erro = ListaEntradas::confereDadosNota(d); !erro.isEmpty())
        ErroNoCampo(erro, EdDteDev);
    m_fechando = true; // the question's own window takes the focus
    const int r = MostraMensagem(QStringLiteral("Confirma Alterações ?"), QStringLiteral("S"));
    m_fechando = false;
    if (r != 1) {
        EdFlgSin->setFocus();
        return;
    }
    try {
        ListaEntradas::GravaDadosNota(m_chavePainel, d);
    } catch (...) {
        EdFlgSin->setFocus();
        throw;
    }
    const ChaveDevolucao k = m_chavePainel;
    FatDev->refresh();
    FatDev->locate(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"),
                   QVariantList{k.codEmp, k.dteRes, k.numRes, k.seqLib, k.seqFat, k.seqDev});
    m_fechando = true;
    pnDadosNota->hide();
    grDev->setFocus();
    m_fechando = false;
    DsDevDataChange();
}

void TfmManEne::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return;
    if (pnDadosNota->isVisible()) {
        // Esc drops the panel's edits without a question.
        m_fechando = true;
        pnDadosNota->hide();
        grDev->setFocus();
        m_fechando = false;
        return;
    }
    close();
}

void TfmManEne::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] { FormKeyDown(Qt::Key_Escape); });
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

bool TfmManEne::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o == grDev && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        Application::guard([this] { grDevKeyDown(Qt::Key_Space); });
        return true;
    }
    if (e->type() == QEvent::KeyPress && o != EdUfeFat && o != EdCodCfo && o != EdDteDev && qobject_cast<QLineEdit *>(o)) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2)
            && (o == EdPsqCodEmp || o == EdPsqCodCli || o == EdPsqCodVen)) {
            auto *ed = static_cast<QLineEdit *>(o);
            const int key = k->key();
            Application::guard([this, ed, key] { CodigoKeyDown(ed, key); });
            return true;
        }
        // Only digits; Backspace is dropped too.
        if (k->key() == Qt::Key_Backspace)
            return true;
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
            return true;
    }
    return TfmPadrao::eventFilter(o, e);
}
