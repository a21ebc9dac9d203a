#include "sending/TfmManLn7_NFE.h"

#include "services/SocketNFe.h"

#include <memory>

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PainelAguarde.h"
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "invoice/ContingenciaDPEC.h"
#include "invoice/TiposComerciais.h"
#include "nfe/ProgramaNFe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "sending/AcompanhamentoNFe.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/FaixaCorrecaoItem.h"
#include "sending/GradesEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManCn2_NFE.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/QueryModel.h"
#include "services/ContextoLogin.h"
#include "services/NFeUtil.h"

namespace {
TfmManLn7_NFE::Envio &envioAtual()
{
    static TfmManLn7_NFE::Envio e;
    return e;
}
TfmManLn7_NFE::Editor &editorAtual()
{
    static TfmManLn7_NFE::Editor e;
    return e;
}
TfmManLn7_NFE::Disponibilidade &disponibilidadeAtual()
{
    static TfmManLn7_NFE::Disponibilidade d;
    return d;
}

const QColor kVerdeAzulado(0, 128, 128);
const QColor kMarrom(128, 0, 0);

/// A note issued in DPEC contingency is drawn red with black text (maroon while selected).
class LinhaDpecDelegate : public QStyledItemDelegate
{
public:
    LinhaDpecDelegate(Query *notas, QObject *parent) : QStyledItemDelegate(parent), m_notas(notas) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The current note, and it alone, is selected across the whole row.
        const bool selecionada = index.row() == m_notas->recNo();
        if (selecionada)
            option->state |= QStyle::State_Selected;
        else
            option->state &= ~QStyle::State_Selected;
        const Field *f = m_notas->findField(QStringLiteral("ENVDPEC"));
        if (!f || f->index() < 0 || index.row() >= m_notas->recordCount())
            return;
        if (m_notas->valueAt(index.row(), f->index()).toString().trimmed() != QLatin1String("S"))
            return;
        option->backgroundBrush = QBrush(selecionada ? kMarrom : QColor(Qt::red));
        option->state &= ~QStyle::State_Selected;
        option->palette.setColor(QPalette::Text, Qt::black);
    }

private:
    Query *m_notas;
};

QLabel *ln7Painel(QWidget *pai, const char *nome, const QString &texto = {})
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QPushButton *ln7Botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QString ln7Cor(const QColor &fundo, const QColor &texto, bool negrito = false)
{
    return QStringLiteral("background-color: %1; color: %2;%3")
        .arg(fundo.name(), texto.name(), negrito ? QStringLiteral(" font-weight: bold;") : QString());
}
} // namespace

TfmManLn7_NFE::TfmManLn7_NFE(QWidget *parent) : TfmManLn7_NFE(tipoComercial(VarianteNota::NFe), parent) {}

TfmManLn7_NFE::TfmManLn7_NFE(const TipoNota &tipo, QWidget *parent) : TfmListaFiltrada(parent), m_tipo(&tipo)
{
    // The name the NF-e service's refresh of the kind's sends looks the form up by.
    const QString nome = tipo.servicoEnvio.isEmpty() ? QString() : FormEnvioNFe(tipo.servicoEnvio + QStringLiteral("_ENVIO"));
    setObjectName(nome.isEmpty() ? QStringLiteral("fmManLn7_NFE") : nome);
    setWindowTitle(tipo.tituloEnvio);
    setAttribute(Qt::WA_DeleteOnClose);
    // Esc leaves the list from any of its controls, its buttons included (the item correction
    // strip takes its own Esc first).
    EscFecha = true;
    resize(1000, 620);

    montaGrades(this, tipo, GradesEnvio::listaEnvio(tipo), tipo.gradeItens);
    EnvioNotasNFe::preparaLista(tipo, *FatPed, {}, contexto());

    auto *lay = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(8);
    lay->addWidget(cab);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Notas selecionadas"), this));
    pnQtdReg = ln7Painel(this, "pnQtdReg", QStringLiteral("0 Nota(s)"));
    pnQtdReg->setMinimumWidth(110);
    pnQtdReg->setAlignment(Qt::AlignCenter);
    topo->addWidget(pnQtdReg);
    pnTotReg = new QLabel(QStringLiteral("0,00"), this);
    pnTotReg->setObjectName(QStringLiteral("pnTotReg"));
    pnTotReg->setMinimumWidth(120);
    pnTotReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topo->addWidget(pnTotReg);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("No. nota fiscal:"), this));
    EdPsqNroNfs = campoNumero(this, "EdPsqNroNfs");
    EdPsqNroNfs->setAlignment(Qt::AlignRight);
    EdPsqNroNfs->setMaxLength(10);
    // Digits only, typed or pasted: a pasted text with anything else is refused whole.
    EdPsqNroNfs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdPsqNroNfs));
    EdPsqNroNfs->setFixedWidth(110);
    topo->addWidget(EdPsqNroNfs);
    batualizar = new QPushButton(QStringLiteral("&Localizar nota fiscal"), this);
    batualizar->setObjectName(QStringLiteral("batualizar"));
    batualizar->setDefault(true);
    topo->addWidget(batualizar);
    lay->addLayout(topo);

    grFatPed->setItemDelegate(new LinhaDpecDelegate(FatPed, grFatPed));
    lay->addWidget(grFatPed, 3);
    defineLista(FatPed, grFatPed, windowTitle());

    auto *meio = new QHBoxLayout;
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kVerdeAzulado.name()));
    meio->addWidget(Label3, 1);
    meio->addWidget(ln7Painel(this, "pnTitCodCli", QStringLiteral(" Código do cliente:  ")));
    pnCodCli = ln7Painel(this, "pnCodCli");
    pnCodCli->setMinimumWidth(80);
    meio->addWidget(pnCodCli);
    lay->addLayout(meio);

    lay->addWidget(grFatPe2, 2);
    if (FaixaCorrecaoItem::serve(tipo)) {
        pnalterar = new FaixaCorrecaoItem(tipo, this);
        lay->addWidget(pnalterar);
        // While an item is corrected nothing else is searched or sent, and the list holds the
        // edited note alone until the next search; after a write it shows the note as stored.
        connect(pnalterar, &FaixaCorrecaoItem::fechou, this, [this](bool gravou) {
            batualizar->setEnabled(true);
            benviar->setEnabled(true);
            Application::guard([this, gravou] {
                if (gravou)
                    mostraSoANota(pnalterar->nota());
                grFatPe2->setFocus();
            });
        });
        connect(pnalterar, &FaixaCorrecaoItem::entrouCodigo, this,
                [this] { Label4->setText(QStringLiteral("F1-Iniciais")); });
    }

    pnDesPe2 = ln7Painel(this, "pnDesPe2");
    lay->addWidget(pnDesPe2);
    auto *baixo = new QHBoxLayout;
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    baixo->addWidget(Label4, 1);
    bDisponibilidade = ln7Botao(this, "bDisponibilidade", QStringLiteral("Disponibilidade"));
    bConsultar = ln7Botao(this, "bConsultar", QStringLiteral("Consultar situação"));
    AlteraNFe = ln7Botao(this, "AlteraNFe", QStringLiteral("Alterar nota fiscal"));
    benviar = ln7Botao(this, "benviar", QStringLiteral("Enviar nota fiscal"));
    ContDPOEC = ln7Botao(this, "ContDPOEC", QStringLiteral("Contigência DPEC"));
    DPECSEFAZ = ln7Botao(this, "DPECSEFAZ", QStringLiteral("DPEC -> SEFAZ"));
    btnImprimeDPEC = ln7Botao(this, "btnImprimeDPEC", QStringLiteral("Imprime DPEC"));
    for (QPushButton *b : {ContDPOEC, DPECSEFAZ, btnImprimeDPEC}) {
        b->hide();
        baixo->addWidget(b);
    }
    for (QPushButton *b : {bDisponibilidade, bConsultar, AlteraNFe, benviar})
        baixo->addWidget(b);
    if (!m_tipo->comandosEnvio)
        for (QPushButton *b : {bDisponibilidade, AlteraNFe})
            b->hide();
    lay->addLayout(baixo);

    // In front of the grids when used.
    pn_erro = new QFrame(this);
    pn_erro->setObjectName(QStringLiteral("pn_erro"));
    pn_erro->setFrameShape(QFrame::Panel);
    pn_erro->setFrameShadow(QFrame::Raised);
    pn_erro->setAutoFillBackground(true);
    pn_erro->setStyleSheet(QStringLiteral("QFrame#pn_erro { background-color: %1; }").arg(kVerdeAzulado.name()));
    auto *le = new QVBoxLayout(pn_erro);
    memo_erro = new QPlainTextEdit(pn_erro);
    memo_erro->setObjectName(QStringLiteral("memo_erro"));
    memo_erro->setReadOnly(true);
    memo_erro->setStyleSheet(ln7Cor(kVerdeAzulado, Qt::white));
    le->addWidget(memo_erro);
    bt_erro = ln7Botao(pn_erro, "bt_erro", QStringLiteral("&Ok"));
    le->addWidget(bt_erro, 0, Qt::AlignRight);
    pn_erro->hide();
    pnMensag = new PainelAguarde(this, QStringLiteral("pnMensag"), PainelAguarde::Bloqueia);

    connectGuarded(batualizar, &QPushButton::clicked, this, &TfmManLn7_NFE::batualizarClick);
    connectGuarded(benviar, &QPushButton::clicked, this, &TfmManLn7_NFE::benviarClick);
    connectGuarded(AlteraNFe, &QPushButton::clicked, this, &TfmManLn7_NFE::AlteraNFeClick);
    connectGuarded(bDisponibilidade, &QPushButton::clicked, this, &TfmManLn7_NFE::bDisponibilidadeClick);
    connectGuarded(bConsultar, &QPushButton::clicked, this, &TfmManLn7_NFE::bConsultarClick);
    connectGuarded(bt_erro, &QPushButton::clicked, this, &TfmManLn7_NFE::bt_erroClick);
    connectGuarded(ContDPOEC, &QPushButton::clicked, this, &TfmManLn7_NFE::ContDPOECClick);
    connectGuarded(DPECSEFAZ, &QPushButton::clicked, this, &TfmManLn7_NFE::DPECSEFAZClick);
    connectGuarded(btnImprimeDPEC, &QPushButton::clicked, this, &TfmManLn7_NFE::btnImprimeDPECClick);
    acompanhaLinha(DsFatPed, [this] { notaMudou(); });
    acompanhaLinha(DsFatPe2, [this] { itemMudou(); });

    // Tab goes from the search to the notes, their items, then the commands (the grids were
    // made first, so they would otherwise come last).
    setTabOrder(EdPsqNroNfs, batualizar);
    setTabOrder(batualizar, grFatPed);
    setTabOrder(grFatPed, grFatPe2);
    setTabOrder(grFatPe2, bDisponibilidade);

    FormCreate();
    notaMudou();
    itemMudou();
    // Enter in the note-number box searches: the key is taken before the base form's focus move.
    qApp->installEventFilter(this);
}

bool TfmManLn7_NFE::eventFilter(QObject *o, QEvent *e)
{
    if (pnalterar && pnalterar->isVisible() && e->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && pnalterar->isAncestorOf(w) && pnalterar->trataTecla(o, static_cast<QKeyEvent *>(e)->key()))
            return true;
    }
    if (o == grFatPe2 && pnalterar && !pnalterar->isVisible() && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        Application::guard([this] {
            if (!temNota() || !FatPe2->isActive() || FatPe2->isEmpty())
                return;
            const ChaveNota nota = chaveAtual();
            const int nro = FatPe2->value(m_tipo->correcaoItens.colunaNro).toInt();
            // The list and its counters hold the edited note alone.
            mostraSoANota(nota);
            if (temNota() && pnalterar->abre(nota, nro)) {
                FatPe2->locate(m_tipo->correcaoItens.colunaNro, nro);
                batualizar->setEnabled(false);
                benviar->setEnabled(false);
            }
        });
        return true;
    }
    if (o == EdPsqNroNfs && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Application::guard([this] { batualizarClick(); });
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}

TfmManLn7_NFE::~TfmManLn7_NFE()
{
    qApp->removeEventFilter(this);
}

ChaveNota TfmManLn7_NFE::chaveAtual() const
{
    return m_tipo->chaveDe([this](const QString &coluna) { return FatPed->value(coluna); });
}

bool TfmManLn7_NFE::completa()
{
    // A kind without a completion step goes as it is.
    if (m_tipo->colunasCompletude.isEmpty())
        return true;
    const ChaveNota chave = chaveAtual();
    // The other-type notes complete in their own dialog (CFOPs recomputed, charges typed).
    std::unique_ptr<TfmManCn1_NFE> dlg = TfmManCn2_NFE::serve(*m_tipo)
                                             ? std::make_unique<TfmManCn2_NFE>(*m_tipo, chave, this)
                                             : std::make_unique<TfmManCn1_NFE>(*m_tipo, chave, this);
    dlg->Executa();
    if (dlg->Confirmado != QLatin1String("S"))
        return false;
    // The list shows the note as written, on the same note: during a send once it ends (the
    // send mostly reads the list again itself), at once otherwise.
    m_completada = chave;
    if (!m_emEnvio)
        fimDoEnvio();
    return true;
}

void TfmManLn7_NFE::duranteEnvio(const std::function<void()> &envio)
{
    m_emEnvio = true;
    m_completada.reset();
    try {
        envio();
    } catch (...) {
        m_emEnvio = false;
        Application::guard([this] { fimDoEnvio(); });
        throw;
    }
    m_emEnvio = false;
    fimDoEnvio();
}

void TfmManLn7_NFE::fimDoEnvio()
{
    if (!m_completada)
        return;
    releNaNota(*m_completada);
}

void TfmManLn7_NFE::releNaNota(ChaveNota nota)
{
    batualizarClick();
    // Moving to it tells the row's follower (notaMudou); on the first row the reading did.
    FatPed->locate(m_tipo->camposChave(), m_tipo->valoresChave(nota));
}

QString TfmManLn7_NFE::textoNota(const QString &coluna) const
{
    if (!FatPed->isActive() || FatPed->isEmpty())
        return {};
    const Field *f = FatPed->findField(coluna);
    return f ? f->value().toString().trimmed() : QString();
}

void TfmManLn7_NFE::DefineEnvio(Envio envio) { envioAtual() = std::move(envio); }
void TfmManLn7_NFE::DefineEditor(Editor editor) { editorAtual() = std::move(editor); }
void TfmManLn7_NFE::DefineDisponibilidade(Disponibilidade consulta) { disponibilidadeAtual() = std::move(consulta); }

QString TfmManLn7_NFE::ProgramaNFe() { return nfe::ProgramaNFe::caminhoPrograma(); }

void TfmManLn7_NFE::showEvent(QShowEvent *e)
{
    TfmListaFiltrada::showEvent(e);
    posicionaPaineis();
    if (m_mostrado)
        return;
    m_mostrado = true;
    // The list opens at the top-left corner of the work area.
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->move(0, 0);
    Application::guard([this] {
        // The restricted company mode is read as the list opens; its searches keep to it.
        const ContextoLogin &contexto = contextoComModo();
        EnvioNotasNFe::preparaLista(*m_tipo, *FatPed, {}, contexto);
        FatPed->open();
        if (GradesEnvio::temItens(*m_tipo, m_tipo->gradeItens) && !FatPe2->isActive())
            FatPe2->open();
        mostraContadores(EnvioNotasNFe::conta(*m_tipo, contexto));
        notaMudou();
        itemMudou();
    });
    EdPsqNroNfs->setFocus();
}

void TfmManLn7_NFE::resizeEvent(QResizeEvent *e)
{
    TfmListaFiltrada::resizeEvent(e);
    posicionaPaineis();
}

void TfmManLn7_NFE::posicionaPaineis()
{
    pn_erro->setGeometry(0, grFatPed->y(), width(), qMin(215, height() - grFatPed->y()));
}

bool TfmManLn7_NFE::temNota() const
{
    return FatPed->isActive() && !FatPed->isEmpty() && FatPed->value(m_tipo->colunasChave.value(0)).toInt() > 0;
}

void TfmManLn7_NFE::CountRegistros()
{
    mostraContadores(EnvioNotasNFe::conta(*m_tipo, contexto()));
}

void TfmManLn7_NFE::mostraContadores(const ContagemEnvio &c)
{
    pnQtdReg->setText(EnvioNotasNFe::textoQuantidade(c));
    pnTotReg->setText(EnvioNotasNFe::textoTotal(c));
}

void TfmManLn7_NFE::batualizarClick()
{
    // The list is read whole again: a note completed meanwhile shows as written.
    m_completada.reset();
    // The restricted company mode as the list read it when it opened, for the page and the
    // counters alike.
    EnvioNotasNFe::preparaLista(*m_tipo, *FatPed, EdPsqNroNfs->text(), contexto());
    FatPed->open();
    mostraContadores(EnvioNotasNFe::conta(*m_tipo, contexto()));
    notaMudou();
}

void TfmManLn7_NFE::mostraSoANota(const ChaveNota &nota)
{
    EnvioNotasNFe::preparaNota(*m_tipo, *FatPed, nota);
    FatPed->open(); // its items are read again with it
    mostraContadores(EnvioNotasNFe::conta(*m_tipo, contexto(), &nota));
    notaMudou();
}

void TfmManLn7_NFE::notaMudou()
{
    const bool tem = FatPed->isActive() && !FatPed->isEmpty();
    auto texto = [&](const char *c) { return textoNota(QLatin1String(c)); };
    Label3->setText(texto("RETNFE"));
    Label4->setText(texto("EM1CLI").toLower());
    const int cli = texto("CODCLI").toInt();
    pnCodCli->setText(cli > 0 ? QString::number(cli) : QString());
    // An empty list leaves the buttons as the last note left them.
    if (!tem)
        return;
    const bool dpec = texto("ENVDPEC") == QLatin1String("S");
    benviar->setEnabled(!dpec);
    // The contingency commands: shown while this desk works in contingency, or for a note
    // issued in contingency (to be sent to SEFAZ once it is back).
    const ContingenciaDPEC::Comandos c =
        ContingenciaDPEC::comandos(ContingenciaDPEC::ligada(), texto("ENVDPEC"), texto("PROTDPEC"));
    for (QPushButton *b : {ContDPOEC, DPECSEFAZ, btnImprimeDPEC})
        b->setVisible(c.visiveis && m_tipo->comandosEnvio);
    ContDPOEC->setEnabled(c.emitir);
    DPECSEFAZ->setEnabled(c.enviarSefaz);
    btnImprimeDPEC->setEnabled(c.imprimir);
    // A family whose notes in contingency keep their NF-e data as registered does not alter them.
    AlteraNFe->setEnabled(!dpec || m_tipo->alteraEmContingencia);
    bConsultar->setEnabled(!texto("SEQNFE").isEmpty());
}

void TfmManLn7_NFE::itemMudou()
{
    const bool tem = FatPe2->isActive() && !FatPe2->isEmpty();
    auto texto = [&](const char *c) {
        const Field *f = tem ? FatPe2->findField(QLatin1String(c)) : nullptr;
        return f ? f->value().toString().trimmed() : QString();
    };
    pnDesPe2->setText(QStringLiteral(" ") + texto("DESPE2") + QStringLiteral(" ") + texto("OBSPE2"));
}

void TfmManLn7_NFE::benviarClick()
{
    if (!benviar->isEnabled() || !temNota())
        return;
    duranteEnvio([this] {
        // The billing parameters once, with the note's state as the check before the question
        // takes it: the way the note goes and, on the program's way, the request's.
        const EnvioVenda::InicioEnvio inicio = EnvioVenda::leInicioEnvio(*m_tipo, chaveAtual());
        const EnvioNotasNFe::ParametrosEnvio &parametros = inicio.parametros;
        const bool servico = parametros.servico;
        if (servico) {
            // The other-type note is completed first (Esc in the dialog: nothing goes).
            if (TfmManCn2_NFE::serve(*m_tipo) && !completa())
                return;
            EnvioServicoNFe::EnviarNFeVendaServico(*m_tipo, chaveAtual(), EnvioVenda::kNormal, *this);
            return;
        }
        if (envioAtual()) {
            envioAtual()(*this, servico);
            return;
        }
        EnviarNFeVenda(*this, EnvioVenda::kNormal, parametros.pedido, &inicio.nota);
    });
}

void TfmManLn7_NFE::ContDPOECClick()
{
    if (!ContDPOEC->isEnabled() || !temNota())
        return;
    duranteEnvio([this] {
        const EnvioNotasNFe::ParametrosEnvio parametros = EnvioNotasNFe::leParametrosEnvio();
        if (parametros.servico) {
            // The protocol of an earlier contingency must not pass for this one's.
            LimpaProtocoloDPEC();
            EnvioServicoNFe::EnviarNFeVendaServico(*m_tipo, chaveAtual(), EnvioVenda::kDpec, *this);
            return;
        }
        EnviarNFeVenda(*this, EnvioVenda::kDpec, parametros.pedido);
    });
}

void TfmManLn7_NFE::DPECSEFAZClick()
{
    if (!DPECSEFAZ->isEnabled() || !temNota())
        return;
    if (m_tipo->dpecPeloServico && EnvioNotasNFe::envioPorServico())
        EnvioServicoNFe::EnviarNFeVendaServico(*m_tipo, chaveAtual(), 43, *this);
    else
        EnviarDPECSefaz(*this);
}

void TfmManLn7_NFE::btnImprimeDPECClick()
{
    if (!btnImprimeDPEC->isEnabled() || !temNota())
        return;
    if (m_tipo->dpecPeloServico && EnvioNotasNFe::envioPorServico())
        EnvioServicoNFe::ImprimirDPECServico(*m_tipo, chaveAtual());
    else
        ImprimirDANFEDPEC(*this);
}

void TfmManLn7_NFE::AlteraNFeClick()
{
    if (!temNota() || !m_tipo->comandosEnvio || !AlteraNFe->isEnabled())
        return;
    if (!editorAtual()) {
        MostraMensagem(QStringLiteral("Edição dos dados da NF-e ainda não disponível nesta versão."), QStringLiteral("I"));
        return;
    }
    QString modo = QStringLiteral("ALT");
    if (textoNota(QStringLiteral("LIBERA_RESP")) != QLatin1String("S"))
    {
        // Esc or the close box on the question opens nothing.
        const std::optional<bool> alterar = PerguntaAlterarOuVisualizarNFe();
        if (!alterar)
            return;
        modo = *alterar ? QStringLiteral("ALT") : QStringLiteral("VISU");
    }
    // The list is read again after the editor, on the note just seen or corrected: the send
    // that follows is the one of that note, not of whichever note comes first.
    const ChaveNota nota = chaveAtual();
    editorAtual()(*this, modo);
    releNaNota(nota);
}

void TfmManLn7_NFE::bDisponibilidadeClick()
{
    if (!m_tipo->comandosEnvio)
        return;
    ExecucaoPrograma r;
    {
        const auto aguarde = pnMensag->aguarde(QStringLiteral("Aguarde. Verificando status do serviço."));
        if (disponibilidadeAtual()) {
            r = disponibilidadeAtual()();
        } else {
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QStringLiteral("QUARVEL_CONFIG_DIR"), Paths::settingsDir());
            ambiente.insert(QStringLiteral("QUARVEL_DATA_DIR"), Paths::dataDir());
            QDir().mkpath(nfe::ProgramaNFe::pastaBase());
            r = ExecutaPrograma(ProgramaNFe(), {QStringLiteral("DISPONIBILIDADE")}, nfe::ProgramaNFe::pastaBase(), ambiente,
                                nfe::ProgramaNFe::esperaSegundos() * 1000);
        }
    }
    focaErro();
    // The program's answer, in the list's answer panel; else why there is none.
    const QString resposta = r.saida.trimmed();
    if (r.estado == ExecucaoPrograma::NaoIniciou)
        MostraMensagem(QStringLiteral("Não foi possível executar o programa da NF-e: ") + ProgramaNFe(),
                       QStringLiteral("E"));
    else if (r.estado == ExecucaoPrograma::TempoEsgotado)
        MostraMensagem(QStringLiteral("O programa da NF-e não respondeu em %1 segundos e foi interrompido.")
                           .arg(nfe::ProgramaNFe::esperaSegundos()),
                       QStringLiteral("E"));
    else if (!resposta.isEmpty())
        MostraErro(resposta);
    else
        MostraMensagem(QStringLiteral("O programa da NF-e terminou sem informar a situação do serviço (código %1).")
                           .arg(r.codigoSaida),
                       QStringLiteral("E"));
}

void TfmManLn7_NFE::bConsultarClick()
{
    if (!temNota() || !bConsultar->isEnabled())
        return;
    AcompanhamentoNFe::Nota n;
    n.chave = chaveAtual();
    n.numero = textoNota(m_tipo->colunaNumero).toInt();
    n.chaveAcesso = textoNota(QStringLiteral("SEQNFE"));
    if (MostraMensagem(QStringLiteral("Confirma consulta da situação da nota fiscal %1 na SEFAZ ?").arg(n.numero),
                       QStringLiteral("O"))
        != 1)
        return;
    nfe::ResultadoNFe r;
    {
        const auto aguarde = pnMensag->aguarde(QStringLiteral("Aguarde. Consultando a situação da NF-e."));
        nfe::ProgramaNFe programa;
        r = AcompanhamentoNFe::consulta(*m_tipo, n, programa);
    }
    focaErro();
    if (r.situacao == nfe::Situacao::Rejeitada)
        MostraErro(r.linhasErro.join(QLatin1Char('\n')));
    else if (r.situacao == nfe::Situacao::Respondida)
        MostraMensagem(Win1252::decode(r.conteudoResposta).trimmed(), QStringLiteral("I"));
    else if (!r.mensagem.isEmpty())
        MostraMensagem(r.mensagem, QStringLiteral("E"));
}

void TfmManLn7_NFE::focaErro()
{
    // An error shown while the form was disabled could not take the focus then.
    if (pn_erro->isVisible())
        bt_erro->setFocus();
}

void TfmManLn7_NFE::MostraAguarde(const QString &texto)
{
    pnMensag->mostra(texto);
    if (texto.isEmpty())
        focaErro();
}

void TfmManLn7_NFE::MostraErro(const QString &texto)
{
    memo_erro->setStyleSheet(ln7Cor(kVerdeAzulado, Qt::black));
    memo_erro->setPlainText(texto);
    posicionaPaineis();
    pn_erro->raise();
    pn_erro->show();
    bt_erro->setFocus();
}

bool TfmManLn7_NFE::MostraArquivoErro(const QString &arquivo)
{
    QString texto;
    if (!Win1252::readFile(arquivo, texto))
        return false;
    MostraErro(texto);
    return true;
}

void TfmManLn7_NFE::bt_erroClick()
{
    memo_erro->setStyleSheet(ln7Cor(kVerdeAzulado, Qt::white));
    pn_erro->hide();
    pnMensag->esconde();
    grFatPed->setFocus();
}
