/*
 * Serves two lists of packing lists with one window, the variant choosing between reprinting notes
 * and cancelling operations. The constructor builds only the filters and the action button of its
 * variant, so code common to both tests those pointers before using them. CmpNfs holds the list
 * and CmpNf2 the items, both prepared by NotasEmitidas, which also makes the selections. Each
 * action takes the key of the current row, reads that note again and decides on this fresh
 * reading, not on the row displayed. Afterwards the list is read again so that it shows the
 * outcome.
 */
#include "rma/TfmManLr2.h"

#include <QButtonGroup>
#include <QFileInfo>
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

#include "controls/Mensagens.h"
#include "notebase/DanfeNota.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/TfmManCnf.h"
#include "rma/TfmManRomLista.h"

namespace {
// The value is taken from the command line on the first call, so the application object must exist
// by then. Without a first argument it is an empty string. definePrimeiroArgumento replaces it for
// later calls, since the reference is to the same static string.
QString &primeiroArgumento()
{
    static QString a = QCoreApplication::arguments().value(1);
    return a;
}
}

void TfmManLr2::definePrimeiroArgumento(const QString &argumento) { primeiroArgumento() = argumento; }

TfmManLr2::TfmManLr2(NotasEmitidas::Variante variante, QWidget *parent) : TfmListaRomaneios(parent), m_variante(variante)
{
    const bool reimpressao = variante == NotasEmitidas::Variante::Reimpressao;
    setObjectName(reimpressao ? QStringLiteral("fmManLr2") : QStringLiteral("fmManLr3"));
    setWindowTitle(reimpressao ? QStringLiteral("Reimpressão de Nota Fiscal") : QStringLiteral("Cancelamento de Romaneio"));
    // The window destroys itself when closed, so whoever opened it must not use a plain pointer to
    // it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1080, 620);

    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    DsNfs = new DataSource(this, CmpNfs, QStringLiteral("DsNfs"));
    CmpNf2 = new Query(this, QStringLiteral("CmpNf2"));
    // Prepared before the display formats below, which address columns of the item query by name.
    NotasEmitidas::preparaLista(*CmpNfs, *CmpNf2);
    DsNf2 = new DataSource(this, CmpNf2, QStringLiteral("DsNf2"));
    CmpNf2->field(QStringLiteral("QTPNF2")).setDisplayFormat(QStringLiteral("###,###,##0"));
    CmpNf2->field(QStringLiteral("VLUNF2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    CmpNf2->field(QStringLiteral("IPINF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("ICMNF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("TOTITE")).setDisplayFormat(QStringLiteral("###,###,##0.00"));

    QVBoxLayout *layout = colunaDaLista();

    const ListaDeclarada &declarada = NotasEmitidas::lista(variante);
    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltrosRomaneio(declarada, &g);
    // Both variants use the same column to the right of the filters. For a reprint the order group
    // takes rows 0 to 3 and the print group rows 4 to 6, which leaves row 7 for the select button;
    // for a cancellation the button stands there alone.
    int coluna = 5;
    if (reimpressao) {
        QGroupBox *gbOrdem = nullptr, *gbImpressao = nullptr;
        rgOrdem = grupoOpcoes(gb, QStringLiteral(" Exibido por "),
                              {Opcao(QStringLiteral("Fornecedor")), Opcao(QStringLiteral("Dt. Emissão")),
                               Opcao(QStringLiteral("No. Nota Fiscal"))},
                              2, "rgOrdem", &gbOrdem, false);
        rgImpressao = grupoOpcoes(gb, QStringLiteral(" Impressão Confirmada ? "),
                                  {Opcao(QStringLiteral("Sim")), Opcao(QStringLiteral("Nao")), Opcao(QStringLiteral("Todos"))},
                                  2, "rgImpressao", &gbImpressao, false);
        g->addWidget(gbOrdem, 0, coluna, 4, 1);
        g->addWidget(gbImpressao, 4, coluna, 3, 1);
    }
    bSelecionar = botaoSelecionar(gb);
    g->addWidget(bSelecionar, 7, coluna);
    layout->addWidget(gb);

    auto *acoes = new QHBoxLayout;
    if (reimpressao) {
        bImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
        bImprimir->setObjectName(QStringLiteral("bImprimir"));
        bImprimir->setAutoDefault(false);
        acoes->addWidget(bImprimir);
    } else {
        bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
        bCancelar->setObjectName(QStringLiteral("bCancelar"));
        bCancelar->setAutoDefault(false);
        acoes->addWidget(bCancelar);
    }
    acoes->addStretch();
    layout->addLayout(acoes);

    grNfs = gradeDaLista(layout, "grNfs", DsNfs, declarada, CmpNfs);

    auto *status = new QHBoxLayout;
    pnSitNfs = rotuloStatus(status, "pnSitNfs");
    pnFlgImp = rotuloStatus(status, "pnFlgImp");
    layout->addLayout(status);

    grNf2 = gradeDeItens(layout, "grNf2", DsNf2);
    grNf2->setColumnsInCharacters({{"CODITE", "Item", 16},
                                   {"DESNF2", "", 40},
                                   {"QTPNF2", "            Qtde", 10},
                                   {"VLUNF2", "       Valor Unitário", 12},
                                   {"IPINF2", "  IPI", 4},
                                   {"ICMNF2", "   ICMS", 4},
                                   {"TOTITE", "    Total do Item", 12}});

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLr2::bSelecionarClick);
    // Only one of the two action buttons was created, so each is tested before it is connected.
    if (bImprimir)
        connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLr2::bImprimirClick);
    if (bCancelar)
        connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmManLr2::bCancelarClick);
    acompanhaLinha(DsNfs, [this] { mostraLinha(); });

    // The window opens on today's notes, before any filter has been typed.
    NotasEmitidas::abreDoDia(m_variante, *CmpNfs, QDate::currentDate(), contextoComModo());
    FormCreate();
    mostraLinha();
}

TfmManLr2::~TfmManLr2() = default;

void TfmManLr2::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimized window is restored. The
    // focus is then left where the person had it.
    if (!e->spontaneous())
        EdPsqNroNfs->setFocus();
}

void TfmManLr2::mostraLinha()
{
    // With the query closed or empty there is no row to read, so the state is blanked and the
    // print label keeps only its caption.
    const bool linha = CmpNfs->isActive() && !CmpNfs->isEmpty();
    pnSitNfs->setText(linha ? CmpNfs->value(QStringLiteral("SITNFS")).toString().trimmed() : QString());
    pnFlgImp->setText(QStringLiteral(" Impressão Confirmada (Sim/Nao) : ")
                      + (linha ? CmpNfs->value(QStringLiteral("FLGIMP")).toString().trimmed() : QString()));
}

void TfmManLr2::bSelecionarClick()
{
    // Taking the focus first makes the box being edited finish its edit before its text is read,
    // even when the button was pressed by its shortcut.
    bSelecionar->setFocus();
    NotasEmitidas::Filtro f;
    f.valores = valoresDasCaixas();
    // The cancellation list has neither option group, so there the filter keeps its own defaults
    // for print state and order.
    if (rgImpressao)
        f.impressao = rgImpressao->checkedId();
    if (rgOrdem)
        f.ordem = rgOrdem->checkedId();
    try {
        NotasEmitidas::seleciona(m_variante, *CmpNfs, f, contextoComModo());
    } catch (const FiltroLista::ValorInvalido &v) {
        recusaNaCaixa(v);
    }
    mostraLinha();
    grNfs->setFocus();
}

// Used when the fresh reading disagrees with the row on screen: the list is read again and the
// labels follow the row that is then current.
void TfmManLr2::reabre()
{
    CmpNfs->refresh();
    mostraLinha();
}

// Each step can end the print, and the note is marked only after the last answer. The order is
// settings file, fresh reading, refusal, confirmation, DANFE request, display and the question
// about the result.
void TfmManLr2::bImprimirClick()
{
    const Romaneio::Chave k = NotasEmitidas::chaveAtual(*CmpNfs);
    if (!k.valida())
        return;
    if (!QFileInfo::exists(Paths::findNoCase(Paths::settingsDir(), nfe::kIniPrograma))) {
        if (MostraMensagem(QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?"),
                           QStringLiteral("O"))
            != 1)
            return;
        MostraMensagem(QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e."),
                       QStringLiteral("E"));
        return;
    }
    // The note as it stands now: a note cancelled or not sent meanwhile is not printed.
    const std::optional<NotasEmitidas::Nota> n = NotasEmitidas::le(k);
    // The key came from the list but the note is no longer found, so the list is read again to
    // drop the stale row.
    if (!n) {
        reabre();
        return;
    }
    // An empty text means the note can be reprinted; otherwise the text is the reason shown.
    if (const QString recusa = NotasEmitidas::recusaReimpressao(*n); !recusa.isEmpty()) {
        MostraMensagem(recusa, QStringLiteral("E"));
        reabre();
        return;
    }
    if (MostraMensagem(QStringLiteral("Confirma impressão do DANFE ?"), QStringLiteral("O")) != 1)
        return;
    const nfe::ResultadoNFe r = NotasEmitidas::pedeDanfe(*n);
    if (r.situacao != nfe::Situacao::Respondida) {
        // Nothing was printed: there is no print to confirm.
        MostraMensagem(r.mensagem.isEmpty() ? QStringLiteral("O programa da NF-e não gerou a DANFE.") : r.mensagem,
                       QStringLiteral("E"));
        return;
    }
    // When the DANFE is not shown there is no print to ask about, and the note stays unmarked.
    if (!MostraDanfe(r.arquivoResposta))
        return;
    // perguntaImpressao decides from the note read above whether the result needs confirming. If
    // it does not, the command ends without changing the mark.
    if (!NotasEmitidas::perguntaImpressao(*n))
        return;
    if (MostraMensagem(QStringLiteral("DANFE impressa corretamente ?"), QStringLiteral("O")) != 1)
        return;
    NotasEmitidas::confirmaImpressao(*n);
    // Only the current record is read again, enough for the new print mark to appear without
    // running the whole selection.
    CmpNfs->refreshRecord();
    mostraLinha();
}

void TfmManLr2::bCancelarClick()
{
    const Romaneio::Chave k = NotasEmitidas::chaveAtual(*CmpNfs);
    if (!k.valida())
        return;
    // The state is read again before anything is cancelled.
    const std::optional<NotasEmitidas::Nota> n = NotasEmitidas::le(k);
    if (!n || n->sitNfs == Romaneio::Cancelado || n->sitNfs == Romaneio::NaoConcluido) {
        // A note no longer found gets the same message as a cancelled one; only "not concluded"
        // has its own. The test on n comes first because the optional may be empty here.
        MostraMensagem(n && n->sitNfs == Romaneio::NaoConcluido
                           ? QStringLiteral("Operação não Pode ser Realizada. Romaneio não Concluido.")
                           : QStringLiteral("Operação não Pode ser Realizada. Operação Cancelada."),
                       QStringLiteral("E"));
        reabre();
        return;
    }
    // A note already sent takes a different way: cancelaEnviada does the work with the first
    // program argument and the user's code, and the reason dialog below is not used.
    if (n->enviada()) {
        const NotasEmitidas::Desfecho d = NotasEmitidas::cancelaEnviada(*n, primeiroArgumento(), contexto().codUsu);
        // Read again whether or not the cancellation went through, and before the message, so the
        // list behind it shows the real state.
        reabre();
        if (!d.cancelada)
            MostraMensagem(d.mensagem, QStringLiteral("E"));
        return;
    }
    // Narrows the list to this note, so that its items and state are on screen while the question
    // is asked. The person's earlier filter is replaced. An empty result means this variant's list
    // does not take the note, and the command stops.
    NotasEmitidas::abreUm(m_variante, *CmpNfs, k, contextoComModo());
    mostraLinha();
    if (CmpNfs->isEmpty())
        return;
    if (MostraMensagem(QStringLiteral("Confirma o Cancelamento da Operação ?"), QStringLiteral("O")) != 1)
        return;
    {
        // The dialog gets the note read at the start of the command. Its result is not looked at:
        // the list below is opened again whether the person confirmed or gave up. The block
        // destroys the dialog before that.
        TfmManCnf dialogo(this, *n);
        ModalRunner::exec(&dialogo);
    }
    // Today's packing lists still open to a cancellation.
    NotasEmitidas::abreDoDia(m_variante, *CmpNfs, QDate::currentDate(), contextoComModo());
    mostraLinha();
}

void TfmManLr2::keyPressEvent(QKeyEvent *e)
{
    // fechaPainelAberto acts as well as answers, so it is called only for Esc. With a panel open,
    // Esc closes the panel and the window stays; with none open, it closes the window.
    if (e->key() == Qt::Key_Escape && !fechaPainelAberto()) {
        FechaJanela(this);
        return;
    }
    TfmListaRomaneios::keyPressEvent(e);
}
