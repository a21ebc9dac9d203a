/*
 * Issues one note of the other types: settles its invoice number, records it as issued and, for
 * paper, prints it. EmissaoOutraNota::emite runs the dialog and returns EmissaoConcluida. FormShow
 * reads the note and opens or closes the number box; Confirmar reads it afresh in confirmar,
 * checks the number and then either leaves an NF-e for sending or hands over to imprime. The
 * dialog can stay open after the note is issued, and a further Confirmar then goes by the stored
 * status.
 */
#include "othernotes/TfmManIng.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/AvisoConfirmaLeitura.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/EmissaoNota.h"
#include "notebase/print/LayoutNota.h"
#include "platform/widgets/Application.h"

using namespace outras::emissao;

namespace {
// One row for each variant, with the object name and the window title that the base class is
// given.
const TextosVariante kIngVariantes[] = {
    {VarianteNota::Papel, "fmManIng", "Outros Tipos de Notas Fiscais"},
    {VarianteNota::NFe, "fmManIng_NFE", "Outros tipos de notas fiscais - Emissão"},
};

/// A Windows question box (Sim/Não); true for Sim.
bool ingPerguntaSimNao(QWidget *pai, const QString &texto, const QString &titulo)
{
    return PerguntaAviso(QMessageBox::Question, titulo, texto, pai, true);
}
} // namespace

bool EmissaoOutraNota::emite(const CadeiaNota &cadeia, QWidget *pai) const
{
    TfmManIng fm(cadeia, pai);
    fm.Executa();
    // The answer is the flag and not the way the dialog closed, because Retornar rejects it even
    // when the note was already issued.
    return fm.EmissaoConcluida;
}

TfmManIng::TfmManIng(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kIngVariantes, parent)
    , m_chave(cadeia.chave())
    , m_nfe(cadeia.variante() == VarianteNota::NFe)
{
    auto *lay = new QVBoxLayout(this);
    auto *PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(8);
    lay->addWidget(PaintBox);
    if (!m_nfe) {
        auto *Label10 = new QLabel(QStringLiteral("Nota Fiscal"), this);
        QFont f = Label10->font();
        f.setBold(true);
        Label10->setFont(f);
        lay->addWidget(Label10);
        auto *Bevel1 = new QFrame(this);
        Bevel1->setFrameShape(QFrame::HLine);
        lay->addWidget(Bevel1);
    }
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(m_nfe ? QStringLiteral("Próxima nota fiscal a ser emitida:")
                                      : QStringLiteral("Próxima Nota Fiscal a Ser Emitida :"),
                                this));
    EdNroNfs = new QLineEdit(this);
    EdNroNfs->setObjectName(QStringLiteral("EdNroNfs"));
    EdNroNfs->setAlignment(Qt::AlignRight);
    // Takes up to nine digits. A box left blank can still reach confirmar, where it turns into 0.
    EdNroNfs->setValidator(new QIntValidator(0, 999999999, EdNroNfs));
    if (!m_nfe) {
        EdNroNfs->setToolTip(QStringLiteral("Número do Documento Fiscal"));
        QFont f = EdNroNfs->font();
        f.setBold(true);
        EdNroNfs->setFont(f);
    }
    linha->addWidget(EdNroNfs);
    lay->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    bcontinuar = new QPushButton(QStringLiteral("&Confirmar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(QStringLiteral("&Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    botoes->addStretch();
    for (QPushButton *b : {bcontinuar, bretornar}) {
        // In a dialog, Enter in the number box would otherwise press an auto-default button, and a
        // number could be confirmed by accident.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    // NF-e goes from the number to Confirmar, while paper has Confirmar ahead of the number.
    if (m_nfe) {
        setTabOrder(EdNroNfs, bcontinuar);
        setTabOrder(bcontinuar, bretornar);
    } else {
        setTabOrder(bcontinuar, EdNroNfs);
        setTabOrder(EdNroNfs, bretornar);
    }
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManIng::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManIng::bretornarClick);
    FormCreate();
}

void TfmManIng::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    // Qt sends a show event again when a window is hidden and shown once more. FormShow must run
    // once, or it would write over a number already typed; the flag is set first, so an error in
    // it doesn't cause a second run.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// Other methods ask isEnabled() whether the number may be typed, so the box is opened and closed
// here and not by setting one property alone.
void TfmManIng::abreNumero(bool aberto)
{
    EdNroNfs->setEnabled(aberto);
    EdNroNfs->setReadOnly(!aberto);
}

void TfmManIng::FormShow()
{
    const Situacao s = le(m_chave);
    abreNumero(false);
    int numero = s.nroNfs;
    // Just a note not concluded and without a number opens the box. With 1235 as the next number
    // the box offers 1235, selected for typing over; a note that already has 1200 shows it closed,
    // and the focus goes to Confirmar.
    if (s.sitGer == QLatin1String("Nao Concluido") && s.nroNfs == 0) {
        abreNumero(true);
        numero = s.proximo;
    }
    EdNroNfs->setText(QString::number(qMax(0, numero)));
    if (EdNroNfs->isEnabled()) {
        EdNroNfs->setFocus();
        EdNroNfs->selectAll();
    } else {
        bcontinuar->setFocus();
    }
}

void TfmManIng::bretornarClick()
{
    // Reads the status again, because a paper note may have been issued and its printing not
    // confirmed. The caller must then be told it is issued, although the dialog is left by
    // Retornar.
    if (le(m_chave).sitGer == QLatin1String("Faturado"))
        EmissaoConcluida = true;
    reject();
}

void TfmManIng::bcontinuarClick()
{
    try {
        confirmar();
    } catch (...) {
        // Puts the cursor back in the number box when it is open, then lets the guarded connection
        // report the error.
        if (EdNroNfs->isEnabled())
            EdNroNfs->setFocus();
        throw;
    }
}

// True means the number may be used: either no other note holds it or the user accepted the
// duplicate twice. The number is looked up again after the first warning, so one released in the
// meantime goes through without the second question.
bool TfmManIng::aceitaDuplicidade(int numero)
{
    QString aviso;
    if (!numeroNFeUsadoPorOutra(m_chave, numero, &aviso))
        return true;
    MostraMensagem(aviso, QStringLiteral("E"));
    if (!ingPerguntaSimNao(this, QStringLiteral("Deseja continuar com a emissão da NFe ciente que haverá duplicidade?"),
                        QStringLiteral("Validação de NFe")))
        return false;
    AvisoConfirmaLeitura(QStringLiteral("Continuar o processo de faturamento poderá causar duplicidade de envio de NFe e "
                                        "gerar informações não consistentes em relatórios do faturamento. Além de "
                                        "duplicar titulos em contas a receber."),
                         QStringLiteral("Validação de NFE"));
    if (!numeroNFeUsadoPorOutra(m_chave, numero, &aviso))
        return true;
    MostraMensagem(aviso, QStringLiteral("E"));
    return ingPerguntaSimNao(this, QStringLiteral("Se está certo e deseja continuar?"), QStringLiteral("Validação NFe"));
}

void TfmManIng::confirmar()
{
    // Null while the box is closed, so errors and refusals don't try to focus a disabled field.
    QWidget *campo = EdNroNfs->isEnabled() ? EdNroNfs : nullptr;
    // Decisions rest on this new reading, not on what the window showed, since the note may have
    // changed while the dialog was open.
    const Situacao s = le(m_chave);
    if (!s.existe)
        ErroNoCampo(QStringLiteral("Nota Fiscal não encontrada."), campo);
    const bool aberta = s.sitGer == QLatin1String("Nao Concluido");
    // A note not numbered yet takes the box's number: the one typed, or the one the box keeps,
    // closed, after Não to the postings (nothing was stored then, the number neither).
    const int numero = aberta && s.nroNfs == 0 ? EdNroNfs->text().trimmed().toInt() : s.nroNfs;

    if (aberta) {
        // A number another NF-e holds: continued only through both questions; a refusal closes.
        if (m_nfe && numero > 0 && !aceitaDuplicidade(numero)) {
            reject();
            return;
        }
        switch (classificaNumero(numero, s.proximo)) {
        case Numero::Falta:
            if (campo) {
                // Offers the next number in the box before the error. With the box closed there is
                // nothing to correct, so the method just ends.
                EdNroNfs->setText(QString::number(s.proximo));
                ErroNoCampo(mensagemFalta(s.proximo), campo);
            }
            return;
        case Numero::Acima:
            if (ConfirmaSimNao(mensagemForaDeSequencia(s.proximo), QStringLiteral("E")) != QLatin1String("SIM")) {
                // For example, 1300 typed when 1235 is next: a refusal puts 1235 back. In the case
                // below, a refusal leaves the typed number in the box for the user to correct.
                EdNroNfs->setText(QString::number(s.proximo));
                if (campo)
                    campo->setFocus();
                return;
            }
            break;
        case Numero::Abaixo:
            if (ConfirmaSimNao(mensagemForaDeSequencia(s.proximo), QStringLiteral("O")) != QLatin1String("SIM")) {
                if (campo)
                    campo->setFocus();
                return;
            }
            break;
        case Numero::Pronto:
            break;
        }
    }

    // A note of the NF-e variant whose flgNfe is "Nao" skips this block and is printed like paper.
    if (m_nfe && s.flgNfe != QLatin1String("Nao")) {
        // The NF-e issue: left for the send list; nothing prints.
        if (!aberta)
            return;
        if (MostraMensagem(EmissaoNota::textoConfirmacao(s.atuEst, s.intFin), QStringLiteral("O")) != 1) {
            // Closing the box keeps its text, and the next Confirmar reads the number from there
            // because none was stored.
            abreNumero(false);
            bcontinuar->setFocus();
            return;
        }
        fatura(m_chave, numero, Modo::NFe, s.lida);
        abreNumero(false);
        EmissaoConcluida = true;
        accept();
        return;
    }
    if (m_nfe && aberta && MostraMensagem(QStringLiteral("Confirma emissão da nota fiscal ?"), QStringLiteral("O")) != 1) {
        if (campo)
            campo->setFocus();
        return;
    }
    imprime(s, numero, aberta);
}

void TfmManIng::imprime(const Situacao &s, int numero, bool aberta)
{
    QWidget *campo = EdNroNfs->isEnabled() ? EdNroNfs : nullptr;
    // The layout and the client are checked before fatura, so a note that could not be printed is
    // not issued first.
    if (LayoutNota::arquivo().isEmpty())
        ErroNoCampo(m_nfe ? QStringLiteral("Arquivo de configuração de impressão da nota fiscal não localizado. Consulte o "
                                           "administrador do sistema para maiores informações.")
                          : QStringLiteral("Arquivo de Configuração da Nota Fiscal não Encontrado. Consulte o "
                                           "Administrador do Sistema para Maiores Informações"),
                    campo);
    if (s.nomeCliente.isEmpty())
        ErroNoCampo(m_nfe ? QStringLiteral("Cliente informado para a emissão da nota Fiscal não localizado.")
                          : QStringLiteral("Cliente Informado para a Emissão da Nota Fiscal não Encontrado."),
                    campo);
    if (aberta) {
        if (MostraMensagem(EmissaoNota::textoConfirmacao(s.atuEst, s.intFin), QStringLiteral("O")) != 1) {
            abreNumero(false);
            bcontinuar->setFocus();
            return;
        }
        // Number, status and the mark "not printed" in one transaction.
        fatura(m_chave, numero, m_nfe ? Modo::PapelDoNFe : Modo::Papel, s.lida);
        // From here on the note has its number and status stored. If the printing fails, the next
        // Confirmar comes back with aberta false and goes straight to printing, without issuing
        // twice.
        abreNumero(false);
    } else if (s.sitGer != QLatin1String("Faturado")) {
        return;
    }
    MostraMensagem(QStringLiteral("Posicione Nota Fiscal e Pressione ENTER"), QStringLiteral("E"));
    QString erro;
    bool impressa = false;
    // The printing function is set from elsewhere and may be empty; the reason is then given in
    // erro and the case is handled like a failed print.
    if (const Impressao &f = impressaoPapel())
        impressa = f(m_chave, m_nfe ? VarianteNota::NFe : VarianteNota::Papel, this, &erro);
    else
        erro = QStringLiteral("Impressão de outros tipos de notas fiscais não disponível.");
    if (!impressa) {
        // The note stays issued and marked not printed; Confirmar prints again.
        MostraMensagem(QStringLiteral("Nota Fiscal emitida, mas não impressa. Confirme novamente para imprimir.")
                           + (erro.isEmpty() ? QString() : QStringLiteral("\n") + erro),
                       QStringLiteral("E"));
        bcontinuar->setFocus();
        return;
    }
    // The printed mark is stored on a yes alone. After a no the dialog stays open, with Confirmar
    // ready to print again, and Retornar still reports the note as issued.
    if (MostraMensagem(QStringLiteral("Nota Impressa Corretamente"), QStringLiteral("O")) == 1) {
        marcaImpressa(m_chave);
        EmissaoConcluida = true;
        accept();
        return;
    }
    bcontinuar->setFocus();
}
