#include "returns/TfmManDno.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/JanelaPrincipal.h"
#include "invoice/TextosVariante.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManDn1.h"

namespace {
const TextosVariante kDnoVariantes[] = {
    {VarianteNota::Papel, "fmManDno", "Emissão da nota fiscal de entrada",
     "Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario."},
    {VarianteNota::NFe, "fmManDno_NFE", "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada",
     "Existe emissão de nota em andamento. Verificar."},
};
const QString kDnoChave = QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV");

/// Follows the list's current row (the status panels).
class DnoLinha : public DataLink
{
public:
    explicit DnoLinha(std::function<void()> mudou) : m_mudou(std::move(mudou)) {}

protected:
    void dataEvent(DataEvent, int, int) override { Application::guard(m_mudou); }

private:
    std::function<void()> m_mudou;
};
} // namespace

QString TfmManDno::sqlLista(bool soPapel)
{
    // The paper list leaves out the returns of the companies that issue NF-e.
    const QString empresas = soPapel ? QStringLiteral(" and not exists (select 1 from GerEmp EmpNfe where"
                                                      " EmpNfe.CodEmp = FatDev.CodEmp and EmpNfe.FlgNfe = 'Sim')")
                                     : QString();
    return QStringLiteral("Select FatDev.CodEmp, FatDev.DteRes, FatDev.NumRes, FatDev.SeqLib, FatDev.SeqFat, FatDev.SeqDev,"
                          " FatDev.NumNfs, FatDev.NfsCli, FatDev.DteDev, FatDev.HreDev, FatDev.CodCli, FatDev.CodVen,"
                          " FatDev.TotDev, FatDev.SitDev, FinCli.NomCli, GerUsu.LogUsu"
                          " From FatDev LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)"
                          " LEFT JOIN GerUsu ON (FatDev.CodUsu = GerUsu.CodUsu)"
                          " Where (FatDev.SitDev = 'Concluido' or FatDev.SitDev = 'Faturando')")
           + empresas
           + QStringLiteral(" Order by FatDev.NumNfs, FatDev.CodEmp, FatDev.DteRes, FatDev.NumRes, FatDev.SeqLib,"
                          " FatDev.SeqFat, FatDev.SeqDev");
}

TfmManDno::TfmManDno(VarianteNota variante, QWidget *parent) : TfmPadrao(parent), m_variante(variante)
{
    const TextosVariante &t = textosDe(kDnoVariantes, variante);
    setObjectName(QLatin1String(t.nome));
    setWindowTitle(QString::fromUtf8(t.titulo));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    FatDev = new Query(this, QStringLiteral("FatDev"));
    FatDev->setSql(sqlLista(variante == VarianteNota::Papel));
    FatDev->setKeyFields(kDnoChave);
    DsDev = new DataSource(this, FatDev, QStringLiteral("DsDev"));
    FatDv2 = new Query(this, QStringLiteral("FatDv2"));
    FatDv2->setSql(QStringLiteral("Select FatDv2.CodEmp, FatDv2.DteRes, FatDv2.NumRes, FatDv2.SeqLib, FatDv2.SeqFat,"
                                  " FatDv2.SeqDev, FatDv2.SeqDv2, TextoOcor(FatDv2.CodGru,'.',FatDv2.CodSub,'.',"
                                  "FatDv2.CodPro,'-',FatDv2.DesDv2) as DscPro, FatDv2.UltQtd From FatDv2 Where ")
                   + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2"))
                   + QStringLiteral(" and FatDv2.UltQtd > 0 Order by FatDv2.SeqDv2"));
    FatDv2->setKeyFields(kDnoChave + QStringLiteral(";SEQDV2"));
    FatDv2->setMaster(FatDev, kDnoChave);
    DsDv2 = new DataSource(this, FatDv2, QStringLiteral("DsDv2"));

    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(20);
    l->addWidget(cab);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral(" No. Nota Fiscal :"), this));
    EdPsqNumNfs = new QLineEdit(this);
    EdPsqNumNfs->setObjectName(QStringLiteral("EdPsqNumNfs"));
    EdPsqNumNfs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdPsqNumNfs));
    linha->addWidget(EdPsqNumNfs);
    bIncluir = new QPushButton(QStringLiteral("F4-Emitir Nota Fiscal"), this);
    bIncluir->setObjectName(QStringLiteral("bIncluir"));
    bIncluir->setFocusPolicy(Qt::NoFocus);
    SpeedButton1 = new QPushButton(QStringLiteral("&Atualizar Informações"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    linha->addStretch();
    linha->addWidget(bIncluir);
    linha->addWidget(SpeedButton1);
    l->addLayout(linha);

    grDev = new DbGrid(this);
    grDev->setObjectName(QStringLiteral("grDev"));
    grDev->setDataSource(DsDev);
    grDev->setColumnsInCharacters({{QStringLiteral("NUMNFS"), QStringLiteral("No. Nota Fiscal  "), 10},
                                   {QStringLiteral("NUMRES"), QStringLiteral("Pedido"), 8},
                                   {QStringLiteral("NFSCLI"), QStringLiteral("No. Nota Fiscal Cliente"), 10},
                                   {QStringLiteral("DTEDEV"), QStringLiteral("Emissão"), 10},
                                   {QStringLiteral("HREDEV"), QStringLiteral("Hora"), 8},
                                   {QStringLiteral("CODCLI"), QStringLiteral("Cliente"), 7},
                                   {QStringLiteral("CODVEN"), QStringLiteral("Vendedor"), 7},
                                   {QStringLiteral("SITDEV"), QStringLiteral("Situação"), 10},
                                   {QStringLiteral("TOTDEV"), QStringLiteral("        Total Devolvido"), 14}});
    FatDev->field(QStringLiteral("TOTDEV")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    grDev->setReadOnlyRows();
    l->addWidget(grDev, 2);
    auto *status = new QHBoxLayout;
    pnLogUsu = new QLabel(this);
    pnLogUsu->setObjectName(QStringLiteral("pnLogUsu"));
    pnNomCli = new QLabel(this);
    pnNomCli->setObjectName(QStringLiteral("pnNomCli"));
    status->addWidget(pnLogUsu);
    status->addWidget(pnNomCli, 1);
    l->addLayout(status);
    grDv2 = new DbGrid(this);
    grDv2->setObjectName(QStringLiteral("grDv2"));
    grDv2->setDataSource(DsDv2);
    grDv2->setColumnsInCharacters({{QStringLiteral("DSCPRO"), QStringLiteral("Item"), 50},
                                   {QStringLiteral("ULTQTD"), QStringLiteral("          Quantidade Devolvida"), 14}});
    FatDv2->field(QStringLiteral("ULTQTD")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    grDv2->setReadOnlyRows();
    l->addWidget(grDv2, 1);

    connectGuarded(bIncluir, &QPushButton::clicked, this, &TfmManDno::bIncluirClick);
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TfmManDno::SpeedButton1Click);
    connectGuarded(EdPsqNumNfs, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!t.trimmed().isEmpty() && FatDev->isActive())
            FatDev->locate(QStringLiteral("NUMNFS"), t.trimmed(), Query::PartialKey);
    });
    m_linha = std::make_unique<DnoLinha>([this] { DsDevDataChange(); });
    m_linha->setDataSource(DsDev);
    FormCreate();
}

TfmManDno::~TfmManDno()
{
    m_linha.reset();
}

void TfmManDno::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    if (!e->spontaneous())
        EdPsqNumNfs->setFocus();
}

ChaveNota TfmManDno::chaveAtual() const
{
    if (!FatDev->isActive() || FatDev->isEmpty())
        return {};
    return RegistroDevolucao::chaveDe([this](const QString &c) { return FatDev->value(c); });
}

void TfmManDno::DsDevDataChange()
{
    const bool linha = FatDev->isActive() && !FatDev->isEmpty();
    pnLogUsu->setText(linha ? QStringLiteral(" ") + FatDev->value(QStringLiteral("LOGUSU")).toString().trimmed() : QString());
    pnNomCli->setText(linha ? QStringLiteral(" ") + FatDev->value(QStringLiteral("NOMCLI")).toString().trimmed() : QString());
}

void TfmManDno::relePosicionando(const ChaveNota &k)
{
    FatDev->refresh();
    if (k.codEmp > 0)
        FatDev->locate(kDnoChave, QVariantList{k.codEmp, k.dteRes, k.numRes, k.seqLib, k.seqFat, k.seqDev});
    DsDevDataChange();
}

void TfmManDno::SpeedButton1Click() { relePosicionando(chaveAtual()); }

void TfmManDno::bIncluirClick()
{
    if (TfmManDn1 *aberto = TfmManDn1::aberta()) {
        QWidget *janela = qobject_cast<QMdiSubWindow *>(aberto->parentWidget()) ? aberto->parentWidget() : aberto;
        janela->showNormal();
        janela->raise();
        janela->activateWindow();
        return;
    }
    const ChaveNota k = chaveAtual();
    if (k.codEmp <= 0)
        return;
    // The return as it stands now: another desk may have taken or issued it since the list was read.
    const EntradaDevolucao::Lida l = EntradaDevolucao::le(k);
    if (!l.existe) {
        relePosicionando({});
        return;
    }
    const int codUsu = contexto().codUsu;
    switch (EntradaDevolucao::posse(l)) {
    case EntradaDevolucao::Posse::Recusada: {
        const TransicaoDevolucao t = EstadosDevolucao::decide(AcaoDevolucao::EmitirEntrada, EstadosDevolucao::deTexto(l.sitDev));
        relePosicionando(k);
        if (!t.recusa.isEmpty())
            ErroNoCampo(t.recusa);
        return;
    }
    case EntradaDevolucao::Posse::Livre:
        try {
            EntradaDevolucao::toma(l, codUsu);
        } catch (...) {
            relePosicionando(k);
            grDev->setFocus();
            throw;
        }
        break;
    case EntradaDevolucao::Posse::Minha:
        break;
    case EntradaDevolucao::Posse::Alheia: {
        // A desk that died left it: only with the right of changing, and after a question.
        const QString direitos = contexto().direitos;
        if (direitos.size() < 2 || direitos.at(1) != QLatin1Char('S'))
            ErroNoCampo(EntradaDevolucao::semDireitoRetomada());
        if (MostraMensagem(EntradaDevolucao::perguntaRetomada(l), QStringLiteral("O")) != 1)
            return;
        try {
            EntradaDevolucao::retoma(l, codUsu, true);
        } catch (...) {
            relePosicionando(k);
            throw;
        }
        break;
    }
    }
    relePosicionando(k);
    auto *cab = new TfmManDn1(k, m_variante);
    cab->defineContexto(contexto());
    m_cabecalho = cab;
    connectGuarded(cab, &TfmManDn1::fechado, this, [this] {
        m_cabecalho = nullptr;
        relePosicionando(chaveAtual());
    });
    MostraFormulario(cab);
}

void TfmManDno::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F4) {
        Application::guard([this] { bIncluirClick(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (FormKeyDown(e))
        return;
    TfmPadrao::keyPressEvent(e);
}

void TfmManDno::closeEvent(QCloseEvent *e)
{
    if (TfmManDn1::aberta()) {
        e->ignore();
        const QString msg = QString::fromUtf8(textosDe(kDnoVariantes, m_variante).pergunta);
        Application::guard([&msg] { ErroNoCampo(msg); });
        return;
    }
    TfmPadrao::closeEvent(e);
}
