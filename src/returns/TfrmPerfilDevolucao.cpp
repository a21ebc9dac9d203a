#include "returns/TfrmPerfilDevolucao.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/TfmManCol.h"
#include "frame/TfmPreview.h"
#include "lookup/TfmAuxPesquisa.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/QueryModel.h"

namespace {
QString pfNome(const QString &sql, const QVariantMap &p)
{
    return Database::cleaned(Database::scalar(sql, p)).toString().trimmed();
}
} // namespace

TfrmPerfilDevolucao::TfrmPerfilDevolucao(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("frmPerfilDevolucao"));
    setWindowTitle(QStringLiteral("Perfil de Devolução"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1080, 640);

    perfilDevolucao = new Query(this, QStringLiteral("perfilDevolucao"));
    perfilDevolucao->setTag(99); // opened by "&Selecionar" only
    perfilDevolucao->setKeyFields(PerfilDevolucao::lista().camposChave());
    dsPerfilDevolucao = new DataSource(this, perfilDevolucao, QStringLiteral("dsPerfilDevolucao"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(26);
    layout->addWidget(cab);
    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(PerfilDevolucao::lista(), &g);
    ligaCaixas("NUMNFS", edNumNfs, "NUMRES", edNumRes, "NRONFS", edNroNfs, "NFSCLI", edNfsCli, "CODCLP", EdCodClp,
               "CODGRU", EdCodGru, "CODSUB", EdCodSub, "CODPRO", EdCodPro, "DTEDEV1", EdDteDev1, "DTEDEV2", EdDteDev2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdCodEmp, EdPsqApeEmp, SpeedButton1);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdCodCli, EdNomCli, bPsqCli);
    clienteDoUsuario(EdCodCli);
    bPsqCli->setToolTip(QStringLiteral("Pesquisar Clientes Existentes"));
    EdCodClp->setMaxLength(1);
    EdCodGru->setMaxLength(3);
    EdCodSub->setMaxLength(4);
    EdCodPro->setMaxLength(5);
    // The item codes: a lookup button and the name beside each box.
    struct Item
    {
        QLineEdit *caixa;
        QLineEdit **nome;
        QPushButton **botao;
        const char *objNome;
        const char *objBotao;
        const char *dica;
    };
    const Item itens[] = {
        {EdCodClp, &EdNomClp, &BbPsqClp, "EdNomClp", "BbPsqClp", "Pesquisar Classificações de Itens Existentes"},
        {EdCodGru, &EdNomGru, &BbPsqGru, "EdNomGru", "BbPsqGru", "Pesquisar Grupos Existentes"},
        {EdCodSub, &EdNomSub, &BbPsqSub, "EdNomSub", "BbPsqSub", "Pesquisar Sub-Grupos Existentes"},
        {EdCodPro, &EdNomPro, &BbPsqPro, "EdNomPro", "BbPsqPro", "Pesquisar Itens Existentes"},
    };
    for (const Item &it : itens) {
        int linha = 0, coluna = 0, rs = 0, cs = 0;
        g->getItemPosition(g->indexOf(it.caixa), &linha, &coluna, &rs, &cs);
        auto *b = new QPushButton(QStringLiteral("..."), gb);
        b->setObjectName(QString::fromLatin1(it.objBotao));
        b->setToolTip(QString::fromUtf8(it.dica));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(28);
        *it.botao = b;
        *it.nome = campoTexto(gb, it.objNome, true);
        g->addWidget(b, linha, coluna + 1);
        g->addWidget(*it.nome, linha, coluna + 2, 1, 2);
        it.caixa->installEventFilter(this);
        QLineEdit *caixa = it.caixa;
        connectGuarded(b, &QPushButton::clicked, this, [this, caixa] { pesquisaItem(caixa, Qt::Key_F1); });
    }
    const int ultima = g->rowCount();
    g->addWidget(new QLabel(QStringLiteral("Status da Devolução"), gb), ultima, 0);
    EdSitDev = new QComboBox(gb);
    EdSitDev->setObjectName(QStringLiteral("EdSitDev"));
    EdSitDev->addItems(PerfilDevolucao::situacoes());
    g->addWidget(EdSitDev, ultima, 1);
    bPesquisa = new QPushButton(QStringLiteral("&Selecionar"), gb);
    bPesquisa->setObjectName(QStringLiteral("bPesquisa"));
    bImprime = new QPushButton(QStringLiteral("&Imprimir"), gb);
    bImprime->setObjectName(QStringLiteral("bImprime"));
    g->addWidget(bPesquisa, ultima, 3);
    g->addWidget(bImprime, ultima, 4);
    layout->addWidget(gb);

    // The group panel: the column the rows are grouped by.
    auto *painel = new QHBoxLayout;
    painel->addWidget(new QLabel(QStringLiteral("Agrupar por"), this));
    cbAgrupar = new QComboBox(this);
    cbAgrupar->setObjectName(QStringLiteral("cbAgrupar"));
    cbAgrupar->addItem(QStringLiteral("(nenhum)"), QString());
    for (const ColunaDeclarada &c : PerfilDevolucao::lista().colunas)
        cbAgrupar->addItem(c.titulo, c.campo);
    painel->addWidget(cbAgrupar);
    painel->addStretch();
    layout->addLayout(painel);

    grGrupos = new QTableWidget(0, 4, this);
    grGrupos->setObjectName(QStringLiteral("grGrupos"));
    grGrupos->setHorizontalHeaderLabels({QStringLiteral("Grupo"), QStringLiteral("Itens"), QStringLiteral("Qtd. Vend."),
                                         QStringLiteral("Qtd. Devol.")});
    grGrupos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grGrupos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grGrupos->setMaximumHeight(120);
    grGrupos->hide();
    layout->addWidget(grGrupos);

    grDevolucao = new DbGrid(this);
    grDevolucao->setObjectName(QStringLiteral("grDevolucao"));
    grDevolucao->setDataSource(dsPerfilDevolucao);
    colunasDeclaradas(PerfilDevolucao::lista(), grDevolucao, perfilDevolucao);
    grDevolucao->setReadOnlyRows();
    grDevolucao->setStyleSheet(QStringLiteral("QTableView { background: #ffffe1; color: navy; }"));
    grDevolucao->horizontalHeader()->setSectionsMovable(true);
    grDevolucao->horizontalHeader()->setSectionsClickable(true);
    layout->addWidget(grDevolucao, 1);
    defineLista(perfilDevolucao, grDevolucao, windowTitle());

    connectGuarded(bPesquisa, &QPushButton::clicked, this, &TfrmPerfilDevolucao::bPesquisaClick);
    connectGuarded(bImprime, &QPushButton::clicked, this, &TfrmPerfilDevolucao::bImprimeClick);
    connectGuarded(cbAgrupar, &QComboBox::activated, this,
                   [this](int i) { Agrupa(cbAgrupar->itemData(i).toString()); });
    connectGuarded(grDevolucao->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPerfilDevolucao::OrdenaPor);
    connectGuarded(EdCodClp, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodClpExit);
    connectGuarded(EdCodGru, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodGruExit);
    connectGuarded(EdCodSub, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodSubExit);
    connectGuarded(EdCodPro, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodProExit);
    FormCreate();
}

TfrmPerfilDevolucao::~TfrmPerfilDevolucao() = default;

QString TfrmPerfilDevolucao::grupo() const { return cbAgrupar->currentData().toString(); }

FiltroPerfil TfrmPerfilDevolucao::filtro() const
{
    FiltroPerfil f;
    f.valores = valoresDasCaixas();
    f.situacao = EdSitDev->currentText();
    f.grupo = grupo();
    f.ordem = m_ordem;
    f.decrescente = m_decrescente;
    return f;
}

void TfrmPerfilDevolucao::bPesquisaClick()
{
    bPesquisa->setFocus();
    const FiltroPerfil f = filtro();
    try {
        PerfilDevolucao::seleciona(*perfilDevolucao, f, contextoComModo());
    } catch (const FiltroLista::ValorInvalido &v) {
        recusaNaCaixa(v);
    }
    m_ultimo = f;
    atualizaGrupos();
    grDevolucao->setFocus();
}

void TfrmPerfilDevolucao::atualizaGrupos()
{
    const QList<GrupoPerfil> gs =
        perfilDevolucao->isActive() ? PerfilDevolucao::grupos(m_ultimo, contextoComModo()) : QList<GrupoPerfil>();
    grGrupos->setRowCount(int(gs.size()));
    for (int i = 0; i < gs.size(); ++i) {
        const GrupoPerfil &gp = gs.at(i);
        const QStringList textos{gp.valor, QString::number(gp.itens), formatNumber(gp.vendido, QStringLiteral("###,###,##0.0000")),
                                 formatNumber(gp.devolvido, QStringLiteral("###,###,##0.0000"))};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grGrupos->setItem(i, c, item);
        }
    }
    grGrupos->setVisible(!m_ultimo.grupo.isEmpty() && perfilDevolucao->isActive());
}

void TfrmPerfilDevolucao::Agrupa(const QString &campo)
{
    const int i = cbAgrupar->findData(campo);
    cbAgrupar->setCurrentIndex(i < 0 ? 0 : i);
    m_ultimo.grupo = grupo();
    if (!perfilDevolucao->isActive()) {
        grGrupos->hide();
        return;
    }
    // The rows again in the group's order, with the same filters.
    perfilDevolucao->setSortFields(PerfilDevolucao::ordenacao(m_ultimo));
    atualizaGrupos();
}

void TfrmPerfilDevolucao::OrdenaPor(int coluna)
{
    const Field *f = grDevolucao->queryModel()->fieldAt(coluna);
    if (!f)
        return;
    const QString campo = f->name().toUpper();
    m_decrescente = campo == m_ordem ? !m_decrescente : false;
    m_ordem = campo;
    m_ultimo.ordem = m_ordem;
    m_ultimo.decrescente = m_decrescente;
    grDevolucao->horizontalHeader()->setSortIndicator(coluna, m_decrescente ? Qt::DescendingOrder : Qt::AscendingOrder);
    grDevolucao->horizontalHeader()->setSortIndicatorShown(true);
    if (perfilDevolucao->isActive())
        perfilDevolucao->setSortFields(PerfilDevolucao::ordenacao(m_ultimo));
}

void TfrmPerfilDevolucao::bImprimeClick()
{
    if (!perfilDevolucao->isActive())
        return;
    const ReportDocument documento = PerfilDevolucao::relatorio(*grDevolucao, grupo()).build();
    TfmPreview::Visualiza(documento, this);
}

bool TfrmPerfilDevolucao::Exporta(GridExport::Format formato, const QString &arquivo)
{
    if (!perfilDevolucao->isActive())
        return false;
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        static const char *const filtros[] = {"HTML File (*.htm *.html)", "Planilha do Excel (*.xlsx)", "XML File (*.xml)"};
        static const char *const extensoes[] = {"htm", "xlsx", "xml"};
        const int i = int(formato);
        QFileDialog dialogo(this, QStringLiteral("Exportar"));
        dialogo.setObjectName(QStringLiteral("SaveDialog"));
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setNameFilter(QString::fromLatin1(filtros[i]));
        dialogo.setDefaultSuffix(QString::fromLatin1(extensoes[i]));
        dialogo.selectFile(PerfilDevolucao::nomeProposto(formato));
        if (ModalRunner::exec(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return false;
        caminho = dialogo.selectedFiles().constFirst();
    }
    QString erro;
    if (!PerfilDevolucao::exporta(formato, *grDevolucao, grupo(), caminho, &erro)) {
        MostraMensagem(QStringLiteral("Não foi possível gravar o arquivo %1. %2").arg(caminho, erro), QStringLiteral("E"));
        return false;
    }
    return true;
}

void TfrmPerfilDevolucao::Colunas1Click()
{
    TfmManCol dlg(this);
    dlg.CarregaColunas(grDevolucao);
    dlg.Executa();
}

void TfrmPerfilDevolucao::EdCodClpExit()
{
    const QString cod = EdCodClp->text().trimmed();
    if (cod.isEmpty()) {
        EdNomClp->clear();
        return;
    }
    const QString nome = pfNome(QStringLiteral("Select NomClp From EstClp Where CodClp = :C"), {{QStringLiteral("C"), cod}});
    EdNomClp->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("Classificação Informada não Encontrada."), EdCodClp);
}

void TfrmPerfilDevolucao::EdCodGruExit()
{
    const QString cod = PerfilDevolucao::completaCodigo(QStringLiteral("CODGRU"), EdCodGru->text());
    EdCodGru->setText(cod);
    if (cod.isEmpty()) {
        EdNomGru->clear();
        return;
    }
    const QString nome = pfNome(QStringLiteral("Select NomGru From EstGru Where CodGru = :G"), {{QStringLiteral("G"), cod}});
    EdNomGru->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado."), EdCodGru);
}

void TfrmPerfilDevolucao::EdCodSubExit()
{
    const QString cod = PerfilDevolucao::completaCodigo(QStringLiteral("CODSUB"), EdCodSub->text());
    EdCodSub->setText(cod);
    if (cod.isEmpty()) {
        EdNomSub->clear();
        return;
    }
    const QString nome = pfNome(QStringLiteral("Select NomSub From EstSub Where CodGru = :G and CodSub = :S"),
                                {{QStringLiteral("G"), EdCodGru->text().trimmed()}, {QStringLiteral("S"), cod}});
    EdNomSub->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("SubGrupo Informado não Encontrado."), EdCodSub);
}

void TfrmPerfilDevolucao::EdCodProExit()
{
    const QString cod = PerfilDevolucao::completaCodigo(QStringLiteral("CODPRO"), EdCodPro->text());
    EdCodPro->setText(cod);
    if (cod.isEmpty()) {
        EdNomPro->clear();
        return;
    }
    const QString nome =
        pfNome(QStringLiteral("Select DscPro From EstPro Where CodClp = :CodClp and CodGru = :CodGru and CodSub = :CodSub"
                              " and CodPro = :CodPro"),
               {{QStringLiteral("CodClp"), EdCodClp->text().trimmed()}, {QStringLiteral("CodGru"), EdCodGru->text().trimmed()},
                {QStringLiteral("CodSub"), EdCodSub->text().trimmed()}, {QStringLiteral("CodPro"), cod}});
    EdNomPro->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado."), EdCodPro);
}

void TfrmPerfilDevolucao::pesquisaItem(QLineEdit *caixa, int tecla)
{
    const QString chave = caixa == EdCodClp   ? QStringLiteral("CLS")
                          : caixa == EdCodGru ? QStringLiteral("G")
                          : caixa == EdCodSub ? QStringLiteral("S")
                                              : QStringLiteral("I");
    bool escolheu = false;
    PesquisaPorTecla(
        tecla, this, chave,
        [this](CamposAuxPesquisa &c) {
            c.CodClp = EdCodClp->text().trimmed();
            c.CodGru = EdCodGru->text().trimmed();
            c.CodSub = EdCodSub->text().trimmed();
        },
        [&](const CamposAuxPesquisa &c) {
            if (caixa == EdCodClp) {
                if ((escolheu = !c.CodClp.trimmed().isEmpty())) {
                    EdCodClp->setText(c.CodClp.trimmed());
                    EdNomClp->setText(c.NomClp.trimmed());
                }
                return;
            }
            if (caixa == EdCodSub ? c.CodSub.trimmed().isEmpty()
                                  : caixa == EdCodPro ? c.CodPro.trimmed().isEmpty() : c.CodGru.trimmed().isEmpty())
                return;
            escolheu = true;
            EdCodGru->setText(c.CodGru.trimmed());
            EdNomGru->setText(c.NomGru.trimmed());
            if (caixa == EdCodGru)
                return;
            EdCodSub->setText(c.CodSub.trimmed());
            EdNomSub->setText(c.NomSub.trimmed());
            if (caixa == EdCodSub)
                return;
            if (!c.CodClp.trimmed().isEmpty()) {
                EdCodClp->setText(c.CodClp.trimmed());
                EdNomClp->setText(c.NomClp.trimmed());
            }
            EdCodPro->setText(c.CodPro.trimmed());
            EdNomPro->setText(c.DscPro.trimmed());
        });
    if (!escolheu) {
        caixa->setFocus();
        return;
    }
    // On to the next box once a code was chosen.
    QWidget *proximo = caixa == EdCodClp ? static_cast<QWidget *>(EdCodGru)
                       : caixa == EdCodGru ? static_cast<QWidget *>(EdCodSub)
                       : caixa == EdCodSub ? static_cast<QWidget *>(EdCodPro)
                                           : static_cast<QWidget *>(EdDteDev1);
    proximo->setFocus();
}

bool TfrmPerfilDevolucao::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::ContextMenu && o == grDevolucao) {
        auto *c = static_cast<QContextMenuEvent *>(e);
        QMenu menu(this);
        QMenu *exportar = menu.addMenu(QStringLiteral("Exportar para..."));
        exportar->addAction(QStringLiteral("HTML"), this, [this] { Application::guard([this] { HTMLClick(); }); });
        exportar->addAction(QStringLiteral("EXCEL"), this, [this] { Application::guard([this] { ExcelClick(); }); });
        exportar->addAction(QStringLiteral("XML && XSL"), this, [this] { Application::guard([this] { XMLClick(); }); });
        menu.addAction(QStringLiteral("Colunas..."), this, [this] { Application::guard([this] { Colunas1Click(); }); });
        menu.exec(c->globalPos());
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *caixa = qobject_cast<QLineEdit *>(o);
        if ((k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) && caixa
            && (caixa == EdCodClp || caixa == EdCodGru || caixa == EdCodSub || caixa == EdCodPro)) {
            const int tecla = k->key();
            if (!(caixa == EdCodClp && tecla == Qt::Key_F2))
                Application::guard([this, caixa, tecla] { pesquisaItem(caixa, tecla); });
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}

void TfrmPerfilDevolucao::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfmPadrao::keyPressEvent(e);
}
