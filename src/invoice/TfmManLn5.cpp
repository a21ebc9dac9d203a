#include "invoice/TfmManLn5.h"
#include "invoice/FiltroEmpresa.h"
#include "invoice/PesquisaFiltro.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Funcoes.h"
#include "app/Globais.h"
#include "app/Mensagens.h"
#include "app/PintaDegrade.h"
#include "invoice/print/LayoutDuplicata.h"
#include "lookup/Lookups.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EditKinds.h"

namespace {

QString ln5Insert()
{
    return QStringLiteral(
        " Insert Into FatDup(ArqDup,CodEmp,DteCre,NumCre,NumCrp,NroCrp,PraCrp,DtvCrp,VlpCrp,VppCrp,VjpCrp,VdsCrp,DulCrp,"
        "CodBan,NroNfs,ResFat,ResOrc,CodUsu,Flgimp)  Select :ArqDup, FinCrp.CodEmp, FinCrp.DteCre, FinCrp.NumCre,"
        " FinCrp.SeqCrp, FinCrp.NroCrp, FinCrp.PraCrp, FinCrp.DtvCrp, FinCrp.VlpCrp, FinCrp.VppCrp, FinCrp.VjpCrp,"
        " FinCrp.VdsCrp, FinCrp.DulCrp, FinCrp.CodBan, FinCre.NroNfs, FinCre.ResFat, FinCre.ResOrc, :CodUsu, '*'"
        " From FinCrp LEFT JOIN FinCre ON (FinCrp.ID_FINCRE = FinCre.ID_FINCRE)"
        " LEFT JOIN FinCli ON (FinCrp.CodCli = FinCli.CodCli)"
        " LEFT JOIN GerEmp ON (FinCrp.CodEmp = GerEmp.CodEmp)"
        " Where FinCrp.CodEmp is not null and FinCrp.DteCre is not null and FinCrp.NumCre is not null");
}

bool ln5TemDigito(const QString &t)
{
    for (QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}

QLineEdit *ln5Edit(QWidget *pai, const char *nome, bool leitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    if (leitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

QString DuplicatasTrabalho::abre(int codUsu)
{
    const QString chave = GeraSeqArq();
    TransactionScope tr;
    Database::exec(QStringLiteral("Execute Procedure FATDUP_LIMPA"));
    Database::exec(QStringLiteral("Insert Into FatDupAbe (ArqDup, CodUsu, Conexao, UsuBco)"
                                  " Values (:ArqDup, :CodUsu, CURRENT_CONNECTION, CURRENT_USER)"),
                   {{QStringLiteral("ArqDup"), chave}, {QStringLiteral("CodUsu"), codUsu}});
    tr.commit();
    return chave;
}

void DuplicatasTrabalho::encerra(const QString &chave)
{
    TransactionScope tr;
    Database::exec(QStringLiteral(" Delete From FatDup Where FatDup.ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    Database::exec(QStringLiteral(" Delete From FatDupAbe Where ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    Database::exec(QStringLiteral("Execute Procedure FATDUP_LIMPA"));
    tr.commit();
}

int DuplicatasTrabalho::seleciona(const QString &chave, int codUsu, const FiltroDuplicatas &f)
{
    FiltroLista fl;
    fl.adiciona(QStringLiteral("CODEMP"), QStringLiteral("FinCrp.CodEmp"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODEMP"), QStringLiteral("Empresa"));
    fl.adiciona(QStringLiteral("CODCLI"), QStringLiteral("FinCrp.CodCli"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODCLI"), QStringLiteral("Cliente"));
    fl.adiciona(QStringLiteral("CODVEN"), QStringLiteral("FinCrp.CodVen"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODVEN"), QStringLiteral("Vendedor"));
    fl.adiciona(QStringLiteral("CODBAN"), QStringLiteral("FinCrp.CodBan"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODBAN"), QStringLiteral("Local de Cobrança"));
    fl.adiciona(QStringLiteral("RESFAT1"), QStringLiteral("FinCre.ResFat"), FiltroLista::MaiorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("RESFAT1"), QStringLiteral("Número do Pedido"));
    fl.adiciona(QStringLiteral("RESFAT2"), QStringLiteral("FinCre.ResFat"), FiltroLista::MenorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("RESFAT2"), QStringLiteral("Número do Pedido"));
    fl.adiciona(QStringLiteral("NRONFS1"), QStringLiteral("FinCre.NroNfs"), FiltroLista::MaiorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("NRONFS1"), QStringLiteral("Nota Fiscal"));
    fl.adiciona(QStringLiteral("NRONFS2"), QStringLiteral("FinCre.NroNfs"), FiltroLista::MenorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("NRONFS2"), QStringLiteral("Nota Fiscal"));
    fl.adiciona(QStringLiteral("DTECRE1"), QStringLiteral("FinCre.DteCre"), FiltroLista::MaiorIgual, FiltroLista::Data)
        .rotula(QStringLiteral("DTECRE1"), QStringLiteral("Faturado Em"));
    fl.adiciona(QStringLiteral("DTECRE2"), QStringLiteral("FinCre.DteCre"), FiltroLista::MenorIgual, FiltroLista::Data)
        .rotula(QStringLiteral("DTECRE2"), QStringLiteral("Faturado Em"));
    fl.adiciona(QStringLiteral("TOTCRE1"), QStringLiteral("FinCre.TotCre"), FiltroLista::MaiorIgual, FiltroLista::Decimal)
        .rotula(QStringLiteral("TOTCRE1"), QStringLiteral("Valor da Nota"));
    fl.adiciona(QStringLiteral("TOTCRE2"), QStringLiteral("FinCre.TotCre"), FiltroLista::MenorIgual, FiltroLista::Decimal)
        .rotula(QStringLiteral("TOTCRE2"), QStringLiteral("Valor da Nota"));
    fl.adiciona(QStringLiteral("SEQIMP"), QStringLiteral("FinCre.CodEmp"), FiltroLista::Igual, FiltroLista::Inteiro);

    fl.define(QStringLiteral("CODEMP"), f.codEmp);
    fl.define(QStringLiteral("CODCLI"), f.codCli);
    fl.define(QStringLiteral("CODVEN"), f.codVen);
    fl.define(QStringLiteral("CODBAN"), f.codBan);
    fl.define(QStringLiteral("RESFAT1"), f.numRes1);
    fl.define(QStringLiteral("RESFAT2"), f.numRes2);
    fl.define(QStringLiteral("NRONFS1"), f.nroNfs1);
    fl.define(QStringLiteral("NRONFS2"), f.nroNfs2);
    if (ln5TemDigito(f.dteFat1))
        fl.define(QStringLiteral("DTECRE1"), f.dteFat1);
    if (ln5TemDigito(f.dteFat2))
        fl.define(QStringLiteral("DTECRE2"), f.dteFat2);
    // An amount of 0 is no bound.
    for (const auto &[nome, texto] : {std::pair{QStringLiteral("TOTCRE1"), f.totFat1}, std::pair{QStringLiteral("TOTCRE2"), f.totFat2}}) {
        const std::optional<Decimal> v = Decimal::parse(texto.trimmed());
        if (!texto.trimmed().isEmpty() && (!v || *v > Decimal(0)))
            fl.define(nome, texto);
    }

    QString extra;
    if (gFlgDel == QLatin1String("Sim")) {
        if (gSeqImp < 1)
            extra += QStringLiteral(" and GerEmp.CodFil > 0");
        else
            fl.define(QStringLiteral("SEQIMP"), gSeqImp);
    }
    switch (f.status) {
    case FiltroDuplicatas::NaoCanceladas:
        // Cancelled or returned instalments are never offered for printing here.
        extra += QStringLiteral(" and ( COALESCE(FinCrp.FlgDev, ' ') <> '*' and COALESCE(FinCrp.FlgDel, ' ') <> '*' )");
        break;
    case FiltroDuplicatas::Canceladas:
        extra += QStringLiteral(" and ( FinCrp.FlgDev = '*' or FinCrp.FlgDel = '*' )");
        break;
    case FiltroDuplicatas::StatusTodos:
        break;
    }
    switch (f.tipo) {
    case FiltroDuplicatas::Recebidas:
        extra += QStringLiteral(" and FinCrp.FlpCrp = '*'");
        break;
    case FiltroDuplicatas::NaoRecebidas:
        extra += QStringLiteral(" and COALESCE(FinCrp.FlpCrp, ' ') <> '*'");
        break;
    case FiltroDuplicatas::TipoTodos:
        break;
    }

    QVariantMap params{{QStringLiteral("ArqDup"), chave}, {QStringLiteral("CodUsu"), codUsu}};
    for (const auto &[nome, valor] : fl.parametros())
        params.insert(nome, valor);
    TransactionScope tr;
    Database::exec(QStringLiteral(" Delete From FatDup Where FatDup.ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    QSqlQuery q = Database::exec(ln5Insert() + fl.condicao() + extra, params);
    const int n = q.numRowsAffected();
    tr.commit();
    return n;
}

QString DuplicatasTrabalho::sqlLista()
{
    return QStringLiteral(
        "Select FatDup.*,\nFinCre.TotCre,\nFinCrp.VlsCrp,\nFinCli.TecCli, FinCli.EncCli, FinCli.BacCli, FinCli.CicCli,"
        " FinCli.CecCli, FinCli.UfcCli, FinCli.NrcCli, FinCli.CodCli, FinCli.NomCli, FinCli.CgcCli, FinCli.InsCli,"
        " FinCli.RfcCli\n"
        "From FatDup LEFT JOIN FinCrp ON (FatDup.CodEmp = FinCrp.CodEmp) and (FatDup.DteCre = FinCrp.DteCre)"
        " and (FatDup.NumCre = FinCrp.NumCre) and (FatDup.NumCrp = FinCrp.SeqCrp)\n"
        "LEFT JOIN FinCre ON (FinCrp.ID_FINCRE = FinCre.ID_FINCRE)\n"
        "LEFT JOIN FinCli ON (FinCre.CodCli = FinCli.CodCli)\n"
        "Where FatDup.ArqDup = :ArqDup\n"
        "Order by FatDup.CodEmp,FatDup.DteCre,FatDup.NumCre,FatDup.NumCrp");
}

TfmManLn5::TfmManLn5(QWidget *parent) : TfmPadrao(parent)
{
    setObjectName(QStringLiteral("fmManLn5"));
    setWindowTitle(QStringLiteral("Notas fiscais (Comercial) - Impressão de duplicatas"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    FatDup = new Query(this, QStringLiteral("FatDup"));
    FatDup->setSql(DuplicatasTrabalho::sqlLista());
    FatDup->setTag(99); // opened by the selection
    FatDup->setCachedUpdates(true);
    FatDup->setKeyFields(QStringLiteral("ARQDUP;CODEMP;DTECRE;NUMCRE;NUMCRP"));
    FatDup->setModifySql(QStringLiteral("update FatDup set FLGIMP = :FLGIMP where ARQDUP = :OLD_ARQDUP and CODEMP = :OLD_CODEMP"
                                        " and DTECRE = :OLD_DTECRE and NUMCRE = :OLD_NUMCRE and NUMCRP = :OLD_NUMCRP"));
    DsDup = new DataSource(this, FatDup, QStringLiteral("DsDup"));
    for (const char *c : {"VLPCRP", "VPPCRP", "VJPCRP", "VDSCRP"})
        FatDup->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));

    auto *layout = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    layout->addWidget(cab);

    auto *gb = new QGroupBox(QStringLiteral("Informações para Pesquisa"), this);
    auto *g = new QGridLayout(gb);
    int linha = 0;
    auto faixa = [&](const QString &rotulo, QLineEdit *&a, const char *na, QLineEdit *&b, const char *nb) {
        g->addWidget(new QLabel(rotulo, gb), linha, 0);
        a = ln5Edit(gb, na);
        b = ln5Edit(gb, nb);
        g->addWidget(a, linha, 1);
        g->addWidget(new QLabel(QStringLiteral("a"), gb), linha, 2);
        g->addWidget(b, linha, 3);
        ++linha;
    };
    auto codigo = [&](const QString &rotulo, QLineEdit *&c, const char *nc, QLineEdit *&n, const char *nn, QPushButton *&b,
                      const char *nb, const char *dica) {
        g->addWidget(new QLabel(rotulo, gb), linha, 0);
        c = ln5Edit(gb, nc);
        n = ln5Edit(gb, nn, true);
        b = new QPushButton(QStringLiteral("..."), gb);
        b->setObjectName(QString::fromLatin1(nb));
        b->setToolTip(QString::fromUtf8(dica));
        b->setFocusPolicy(Qt::NoFocus);
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(c);
        h->addWidget(b);
        g->addLayout(h, linha, 1);
        g->addWidget(n, linha, 2, 1, 2);
        ++linha;
    };
    faixa(QStringLiteral("Número do Pedido"), EdPsqNumRes1, "EdPsqNumRes1", EdPsqNumRes2, "EdPsqNumRes2");
    faixa(QStringLiteral("Nota Fiscal :"), EdPsqNroNfs1, "EdPsqNroNfs1", EdPsqNroNfs2, "EdPsqNroNfs2");
    codigo(QStringLiteral("Empresa"), EdPsqCodEmp, "EdPsqCodEmp", EdPsqApeEmp, "EdPsqApeEmp", BbPsqEmp, "BbPsqEmp",
           "Pesquisar Empresas Existentes");
    codigo(QStringLiteral("Cliente"), EdPsqCodCli, "EdPsqCodCli", EdPsqNomCli, "EdPsqNomCli", BbPsqCli, "BbPsqCli",
           "Pesquisar Clientes Existentes");
    codigo(QStringLiteral("Vendedor"), EdPsqCodVen, "EdPsqCodVen", EdPsqNomVen, "EdPsqNomVen", BbPsqVen, "BbPsqVen",
           "Pesquisar Vendedores Existentes");
    codigo(QStringLiteral("Local de Cobrança"), EdPsqCodBan, "EdPsqCodBan", EdPsqNomBan, "EdPsqNomBan", bPsqBan, "bPsqBan",
           "Pesquisar Locais de Cobrança Existentes");
    faixa(QStringLiteral("Faturado Em"), EdPsqDteFat1, "EdPsqDteFat1", EdPsqDteFat2, "EdPsqDteFat2");
    faixa(QStringLiteral("Valor da Nota"), EdPsqTotFat1, "EdPsqTotFat1", EdPsqTotFat2, "EdPsqTotFat2");
    EdPsqDteFat1->setInputMask(QStringLiteral("99/99/9999"));
    EdPsqDteFat2->setInputMask(QStringLiteral("99/99/9999"));

    auto *gbStatus = new QGroupBox(QStringLiteral(" Status "), gb);
    auto *ls = new QVBoxLayout(gbStatus);
    rbNaoCanc = new QRadioButton(QStringLiteral("Nao Canc/Devolvidos"), gbStatus);
    rbCanc = new QRadioButton(QStringLiteral("Canc/Devolvidos"), gbStatus);
    rbStatusTodos = new QRadioButton(QStringLiteral("Todos"), gbStatus);
    rbNaoCanc->setChecked(true);
    for (auto *r : {rbNaoCanc, rbCanc, rbStatusTodos})
        ls->addWidget(r);
    auto *gbTipo = new QGroupBox(QStringLiteral(" Tipo "), gb);
    auto *lt = new QVBoxLayout(gbTipo);
    rbRecebidos = new QRadioButton(QStringLiteral("Recebidos"), gbTipo);
    rbNaoRecebidos = new QRadioButton(QStringLiteral("Não Recebidos"), gbTipo);
    rbTipoTodos = new QRadioButton(QStringLiteral("Todos"), gbTipo);
    rbNaoRecebidos->setChecked(true);
    for (auto *r : {rbRecebidos, rbNaoRecebidos, rbTipoTodos})
        lt->addWidget(r);
    g->addWidget(gbStatus, 0, 4, 4, 1);
    g->addWidget(gbTipo, 4, 4, 4, 1);
    layout->addWidget(gb);

    auto *botoes = new QHBoxLayout;
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bImprimir = new QPushButton(QStringLiteral("F4-Imprimir"), this);
    bImprimir->setObjectName(QStringLiteral("bImprimir"));
    bImprimir->setToolTip(QStringLiteral("Imprimir Todos os Vencimentos"));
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
    grDup->setColumns({{QStringLiteral("NUMCRE"), QStringLiteral("No. Documento"), 90},
                       {QStringLiteral("NROCRP"), QStringLiteral("Nº"), 40},
                       {QStringLiteral("PRACRP"), QStringLiteral("Prazo"), 50},
                       {QStringLiteral("DTVCRP"), QStringLiteral("Vencto"), 80},
                       {QStringLiteral("VLPCRP"), QStringLiteral("Valor da Parcela"), 100},
                       {QStringLiteral("VPPCRP"), QStringLiteral("Valor Pago"), 90},
                       {QStringLiteral("DULCRP"), QStringLiteral("Data Pgto"), 80},
                       {QStringLiteral("VJPCRP"), QStringLiteral("Juros"), 80},
                       {QStringLiteral("VDSCRP"), QStringLiteral("Descontos"), 80},
                       {QStringLiteral("FLGIMP"), QStringLiteral("E"), 30},
                       {QStringLiteral("NUMCRP"), QStringLiteral("Parcela"), 50}});
    grDup->setItemDelegateForColumn(9, new MarcaImpressaoDelegate(grDup));
    grDup->queryModel()->setReadOnly(true);
    grDup->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grDup->installEventFilter(this);
    ll->addWidget(grDup);
    layout->addWidget(gbLista, 1);

    for (QLineEdit *e : {EdPsqNumRes1, EdPsqNumRes2, EdPsqNroNfs1, EdPsqNroNfs2, EdPsqCodEmp, EdPsqCodCli, EdPsqCodVen,
                         EdPsqCodBan})
        e->installEventFilter(this);
    connectGuarded(BbPsqEmp, &QPushButton::clicked, this, [this] { CodigoKeyDown(EdPsqCodEmp, Qt::Key_F1); });
    connectGuarded(BbPsqCli, &QPushButton::clicked, this, [this] { CodigoKeyDown(EdPsqCodCli, Qt::Key_F1); });
    connectGuarded(BbPsqVen, &QPushButton::clicked, this, [this] { CodigoKeyDown(EdPsqCodVen, Qt::Key_F1); });
    connectGuarded(bPsqBan, &QPushButton::clicked, this, [this] { CodigoKeyDown(EdPsqCodBan, Qt::Key_F1); });

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn5::bSelecionarClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLn5::bImprimirClick);
    connectGuarded(EdPsqCodEmp, &QLineEdit::editingFinished, this, &TfmManLn5::EdPsqCodEmpExit);
    connectGuarded(EdPsqCodCli, &QLineEdit::editingFinished, this, &TfmManLn5::EdPsqCodCliExit);
    connectGuarded(EdPsqCodVen, &QLineEdit::editingFinished, this, &TfmManLn5::EdPsqCodVenExit);
    connectGuarded(EdPsqCodBan, &QLineEdit::editingFinished, this, &TfmManLn5::EdPsqCodBanExit);

    saida = TextOutputSettings::fromIni(IniFile(Paths::settingsFile(QStringLiteral("Config.ini"))),
                                        QStringLiteral("ImpressaoDuplicata"));
    FormCreate();
    ChaveDup = DuplicatasTrabalho::abre(gCodUsu);
}

TfmManLn5::~TfmManLn5()
{
    encerra();
}

void TfmManLn5::encerra()
{
    if (m_encerrado || ChaveDup.isEmpty())
        return;
    m_encerrado = true;
    Application::guard([this] { DuplicatasTrabalho::encerra(ChaveDup); });
}

void TfmManLn5::closeEvent(QCloseEvent *e)
{
    encerra();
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
    f.numRes1 = EdPsqNumRes1->text();
    f.numRes2 = EdPsqNumRes2->text();
    f.nroNfs1 = EdPsqNroNfs1->text();
    f.nroNfs2 = EdPsqNroNfs2->text();
    f.codEmp = EdPsqCodEmp->text();
    f.codCli = EdPsqCodCli->text();
    f.codVen = EdPsqCodVen->text();
    f.codBan = EdPsqCodBan->text();
    f.dteFat1 = EdPsqDteFat1->text();
    f.dteFat2 = EdPsqDteFat2->text();
    f.totFat1 = EdPsqTotFat1->text();
    f.totFat2 = EdPsqTotFat2->text();
    f.status = rbCanc->isChecked() ? FiltroDuplicatas::Canceladas
               : rbStatusTodos->isChecked() ? FiltroDuplicatas::StatusTodos : FiltroDuplicatas::NaoCanceladas;
    f.tipo = rbRecebidos->isChecked() ? FiltroDuplicatas::Recebidas
             : rbTipoTodos->isChecked() ? FiltroDuplicatas::TipoTodos : FiltroDuplicatas::NaoRecebidas;
    return f;
}

void TfmManLn5::bSelecionarClick()
{
    if (QWidget *w = focusWidget(); w && w != grDup)
        bSelecionar->setFocus();
    if (gFlgDel != QLatin1String("Sim"))
        CarregaFlgDel();
    try {
        DuplicatasTrabalho::seleciona(ChaveDup, gCodUsu, filtro());
    } catch (const FiltroLista::ValorInvalido &v) {
        MostraMensagem(v.mensagem, QStringLiteral("E"));
        return;
    }
    FatDup->close();
    FatDup->setParam(QStringLiteral("ArqDup"), ChaveDup);
    FatDup->open();
    if (!FatDup->isEmpty())
        bImprimir->setEnabled(true);
    grDup->setFocus();
}

void TfmManLn5::grDupKeyDown(int key)
{
    if (key != Qt::Key_Space || !FatDup->isActive() || FatDup->isEmpty())
        return;
    FatDup->edit();
    const bool marcada = FatDup->value(QStringLiteral("FLGIMP")).toString().trimmed() == QLatin1String("*");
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

void TfmManLn5::bImprimirClick()
{
    if (!bImprimir->isEnabled() || !FatDup->isActive() || FatDup->isEmpty())
        return;
    if (MostraMensagem(QStringLiteral("Confirma Emissão de Duplicata para os Vencimentos ?"), QStringLiteral("O")) != 1)
        return;
    const QString arquivo = LayoutDuplicata::arquivo();
    LayoutDuplicata layout;
    if (arquivo.isEmpty() || !layout.carrega(arquivo))
        ErroNoCampo(LayoutDuplicata::mensagemNaoEncontrado());

    const bool naoRecebidos = rbNaoRecebidos->isChecked();
    QList<CamposDuplicata> duplicatas;
    FatDup->fetchAll();
    for (int row = 0; row < FatDup->recordCount(); ++row) {
        RegistroNota r;
        for (int c = 0; c < FatDup->fieldCount(); ++c) {
            QVariant v = FatDup->valueAt(row, c);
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
    if (!TextPrint::setup(destino, job.settings().title, this))
        return;
    try {
        ImprimeDuplicatas(job, layout, duplicatas);
    } catch (const ErroLayoutNota &e) {
        job.abandon();
        MostraMensagem(e.mensagem(), QStringLiteral("E"));
        return;
    }
    TextPrint::deliver(job, destino, this);
    ultimaImpressao = job;
}

void TfmManLn5::EdPsqCodEmpExit() { ConfereEmpresaDoFiltro(EdPsqCodEmp, EdPsqApeEmp, QStringLiteral("ApeEmp")); }

void TfmManLn5::EdPsqCodCliExit() { MostraNomeDoCodigo(EdPsqCodCli, EdPsqNomCli, QStringLiteral("Select NomCli From FinCli Where CodCli = :Cod")); }

void TfmManLn5::EdPsqCodVenExit() { MostraNomeDoCodigo(EdPsqCodVen, EdPsqNomVen, QStringLiteral("Select NomVen From FinVen Where CodVen = :Cod")); }

void TfmManLn5::EdPsqCodBanExit()
{
    MostraNomeDoCodigo(EdPsqCodBan, EdPsqNomBan, QStringLiteral(" Select NomBan From FinBan Where FinBan.CodBan = :Cod"));
}

void TfmManLn5::CodigoKeyDown(QLineEdit *ed, int key)
{
    if (ed == EdPsqCodEmp && key == Qt::Key_F1)
        PesquisaFiltro::empresa(this, EdPsqCodEmp, EdPsqApeEmp);
    else if (ed == EdPsqCodCli)
        PesquisaFiltro::cliente(this, key, EdPsqCodCli, EdPsqNomCli);
    else if (ed == EdPsqCodVen)
        PesquisaFiltro::vendedor(this, key, EdPsqCodVen, EdPsqNomVen);
    else if (ed == EdPsqCodBan && key == Qt::Key_F1)
        PesquisaFiltro::banco(this, EdPsqCodBan, EdPsqNomBan);
}

Qt::CheckState MarcaImpressaoDelegate::estado(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString().trimmed() == QLatin1String("*") ? Qt::Checked : Qt::Unchecked;
}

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

bool TfmManLn5::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return TfmPadrao::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (o == grDup && k->key() == Qt::Key_Space) {
        Application::guard([this] { grDupKeyDown(Qt::Key_Space); });
        return true;
    }
    if (o == grDup && k->key() == Qt::Key_F4 && isPlainKey(k)) {
        Application::guard([this] { bImprimirClick(); });
        return true;
    }
    auto *ed = qobject_cast<QLineEdit *>(o);
    if (!ed || o == grDup)
        return TfmPadrao::eventFilter(o, e);
    if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) {
        const int key = k->key();
        Application::guard([this, ed, key] { CodigoKeyDown(ed, key); });
        return true;
    }
    // The number and code editors take digits only; Backspace is dropped too.
    if (k->key() == Qt::Key_Backspace)
        return true;
    const QString t = k->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
        return true;
    return TfmPadrao::eventFilter(o, e);
}
