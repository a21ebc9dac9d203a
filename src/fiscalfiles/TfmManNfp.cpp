/*
 * Builds the "Nota fiscal paulista" window and runs its export. lista() declares the company and
 * period filters, the constructor turns them into boxes, and bEnviarClick reads those boxes into a
 * Pedido. The same Pedido is first counted by NotaFiscalPaulista::conta, to refuse an empty period
 * and size the progress bar, and then written by NotaFiscalPaulista::grava. Nothing is written
 * until the user has confirmed and a path has been chosen.
 */
#include "fiscalfiles/TfmManNfp.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "fiscalfiles/ArquivoNaPasta.h"
#include "lists/FiltroEmpresa.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "services/ContextoLogin.h"

// Built once, on the first call, and shared by reference afterwards. The names "CODEMP", "DTEFAT1"
// and "DTEFAT2" are the keys by which the constructor finds the boxes, so both places must change
// together.
const ListaDeclarada &TfmManNfp::lista()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        FiltroDeclarado empresa = FiltroCodigoEmpresa(QStringLiteral("FatPed.CodEmp"));
        empresa.recusaEmpresa = QStringLiteral("Empresa informada não localizada.");
        // The company must stay first: bEnviarClick takes its filter with constFirst(). Both date
        // limits are inclusive, so equal dates select one day.
        d.filtros = {
            empresa,
            {"DTEFAT1", "Notas emitidas no periodo de:", C::DataDigitada, "FatPed.DteFat", F::MaiorIgual, F::Data,
             "EdDteFat1"},
            {"DTEFAT2", "Notas emitidas no periodo de:", C::DataDigitada, "FatPed.DteFat", F::MenorIgual, F::Data,
             "EdDteFat2", P::Ate},
        };
        d.colunasNome = 2;
        return d;
    }();
    return l;
}

// The box pointers are null until codigoDoFiltro and ligaCaixas fill them, which needs the filters
// already mounted. The window deletes itself on closing, so it must be created on the heap.
TfmManNfp::TfmManNfp(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManNfp"));
    setWindowTitle(QStringLiteral("Nota fiscal paulista"));
    setAttribute(Qt::WA_DeleteOnClose);
    EscFecha = true;
    resize(640, 260);

    auto *layout = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    layout->addWidget(cab);
    QGridLayout *g = nullptr;
    layout->addWidget(montaFiltros(lista(), &g));
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    ligaCaixas("DTEFAT1", EdDteFat1, "DTEFAT2", EdDteFat2);

    auto *botoes = new QHBoxLayout;
    bEnviar = new QPushButton(QStringLiteral("&Enviar ..."), this);
    bEnviar->setObjectName(QStringLiteral("bEnviar"));
    botoes->addStretch();
    botoes->addWidget(bEnviar);
    layout->addLayout(botoes);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(true);
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    layout->addStretch();

    connectGuarded(bEnviar, &QPushButton::clicked, this, &TfmManNfp::bEnviarClick);
    FormCreate();
}

void TfmManNfp::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    EdPsqCodEmp->setFocus();
}

void TfmManNfp::bEnviarClick()
{
    // The focus leaves the box being typed; the company is checked here once (leaving its box
    // checks it only when its text changed, so a company already refused would go through).
    if (QWidget *w = focusWidget(); w && w != bEnviar) {
        // With a null pointer the blocker does nothing, so a date box still sends its leaving
        // signals; only those of the company box are held back. The inner scope ends the block as
        // soon as the focus has moved.
        const QSignalBlocker semSaida(w == EdPsqCodEmp ? static_cast<QObject *>(EdPsqCodEmp) : nullptr);
        bEnviar->setFocus();
    }
    const QString obrigatorio = QStringLiteral("Campo de preenchimento obrigatório não informado.");
    if (EdPsqCodEmp->text().trimmed().isEmpty())
        ErroNoCampo(obrigatorio, EdPsqCodEmp);
    const FiltroDeclarado &empresa = lista().filtros.constFirst();
    ConfereEmpresaDoFiltro(contextoComModo(), EdPsqCodEmp, EdPsqApeEmp, empresa.colunaEmpresa, empresa.recusaEmpresa);
    NotaFiscalPaulista::Pedido p;
    p.codEmp = EdPsqCodEmp->text().trimmed().toInt();
    p.inicio = ArquivoNaPasta::data(EdDteFat1, obrigatorio);
    p.fim = ArquivoNaPasta::data(EdDteFat2, obrigatorio);
    if (p.fim < p.inicio)
        ErroNoCampo(QStringLiteral("Data Final menor que a Data Inicial."), EdDteFat2);
    p.ufEmpresa = contexto().ufEmp;

    const int notas = NotaFiscalPaulista::conta(p);
    // Besides having nothing to send, a maximum of 0 would turn the progress bar into a busy
    // indicator.
    if (notas <= 0)
        ErroNoCampo(QStringLiteral("Nao foram localizadas informações para envio do arquivo."));
    ProgressBar->setMaximum(notas);
    if (MostraMensagem(QStringLiteral("Confirma envio das informações ?"), QStringLiteral("S")) != 1)
        return;
    const QString nome = NotaFiscalPaulista::nomeArquivo(p.inicio, p.fim);
    // The dialog opens in the folder of the files handed to the accounting office.
    const QString pasta = Paths::exportDir();
    // Either way of choosing gives an empty path when the user cancels, and the method then ends
    // with the bar still untouched.
    const QString caminho = escolheArquivo
        ? escolheArquivo(pasta, nome)
        : ArquivoNaPasta::salvaComo(this, QStringLiteral("Salvar arquivo da Nota Fiscal Paulista"), pasta, nome);
    if (caminho.isEmpty())
        return;
    ProgressBar->setValue(0);
    ProgressBar->show();
    bEnviar->setEnabled(false);
    const NotaFiscalPaulista::Resultado r = NotaFiscalPaulista::grava(p, caminho, [this](int feitas) {
        // Events are processed so that the bar repaints during the long write; mouse and key input
        // is held back meanwhile.
        ProgressBar->setValue(feitas);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Restored before the result is looked at, so that a failed write can be tried again.
    bEnviar->setEnabled(true);
    ProgressBar->setValue(0);
    if (!r.ok) {
        MostraMensagem(QStringLiteral("Arquivo não gerado.\n%1").arg(r.erro), QStringLiteral("E"));
        return;
    }
    QString texto = QStringLiteral("Arquivo(s) gerados com sucesso\nquantidade de arquivos para transmissão %1").arg(r.registros());
    // A successful file may still lack some notes; they are listed one per line under the count.
    if (!r.deixadas.isEmpty())
        texto += QStringLiteral("\n\nNotas deixadas fora do arquivo:\n") + r.deixadas.join(u'\n');
    MostraMensagem(texto, QStringLiteral("I"));
    EdPsqCodEmp->setFocus();
}
