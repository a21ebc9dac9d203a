/*
 * Runs the dialog that numbers a return's entry note, confirms its postings and, on paper, prints
 * it. EmissaoEntrada::emite shows the dialog and hands back its EmissaoConcluida flag.
 * bcontinuarClick moves the return forward by its stored state (Faturando without a number,
 * Faturando with one, Devolvido), so a press after an interruption resumes at the step still open.
 * The row is read again after the numbering and after the postings, because the steps that follow
 * work on what was stored.
 */
#include "returns/TfmManIdn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/print/ImpressaoNota.h"
#include "notebase/print/LayoutNota.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "returns/RegistroDevolucao.h"

namespace {
const TextosVariante kIdnVariantes[] = {
    {VarianteNota::Papel, "fmManIdn", "Emissão de Notas Fiscais"},
    {VarianteNota::NFe, "fmManIdn_NFE", "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada"},
};
} // namespace

bool EmissaoEntrada::emite(const CadeiaNota &cadeia, QWidget *pai) const
{
    TfmManIdn fm(cadeia, pai);
    fm.Executa();
    // The answer is the flag, not how the dialog was closed: bretornarClick rejects the dialog and
    // still reports true when the return is already Devolvido.
    return fm.EmissaoConcluida;
}

TfmManIdn::TfmManIdn(const CadeiaNota &cadeia, QWidget *parent) : TfmPassoNota(cadeia, kIdnVariantes, parent)
{
    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(16);
    l->addWidget(cab);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(cadeia.variante() == VarianteNota::Papel
                                    ? QStringLiteral("Próxima Nota Fiscal a Ser Emitida :")
                                    : QStringLiteral("Próxima nota fiscal a ser emitida:"),
                                this));
    EdNroNfs = new QLineEdit(this);
    EdNroNfs->setObjectName(QStringLiteral("EdNroNfs"));
    // Nine digits at most keep the value inside an int (999999999) for the toInt in
    // bcontinuarClick. An empty box passes the validator and is read there as 0.
    EdNroNfs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdNroNfs));
    linha->addWidget(EdNroNfs);
    l->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("&Confirmar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(QStringLiteral("&Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    for (QPushButton *b : {bcontinuar, bretornar}) {
        // An auto-default button in a dialog would be pressed by Enter while the focus is still in
        // the number box.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    l->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManIdn::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManIdn::bretornarClick);
    FormCreate();
}

void TfmManIdn::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    // Set before FormShow runs, so that a later show event does not load the form again over a
    // number the user has typed.
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// The right is the second letter of the parent window's rights: "NS" grants it, while "SN" or a
// lone "S" does not.
bool TfmManIdn::direitoForaDeSequencia() const
{
    const QString d = ContextoDe(parentWidget()).direitos;
    return d.size() > 1 && d.at(1) == QLatin1Char('S');
}

void TfmManIdn::FormShow()
{
    const EntradaDevolucao::Lida l = EntradaDevolucao::le(m_cadeia.chave());
    // The number can be typed only while the return is Faturando and has none. Otherwise the box
    // is locked on the number stored and the focus goes to the confirm button.
    const bool aberto = EstadosDevolucao::deTexto(l.sitDev) == SituacaoDevolucao::Faturando && l.nroNfs == 0;
    EdNroNfs->setEnabled(aberto);
    EdNroNfs->setText(QString::number(aberto ? EntradaDevolucao::proximoNumero(l.chave.codEmp,
                                                                                m_cadeia.variante() == VarianteNota::NFe)
                                             : l.nroNfs));
    if (aberto)
        EdNroNfs->setFocus();
    else
        bcontinuar->setFocus();
}

void TfmManIdn::bretornarClick()
{
    // The state is read afresh, since the postings may have gone through in this dialog while the
    // printing was left unfinished.
    if (EstadosDevolucao::deTexto(EntradaDevolucao::le(m_cadeia.chave()).sitDev) == SituacaoDevolucao::Devolvido)
        EmissaoConcluida = true;
    reject();
}

void TfmManIdn::bcontinuarClick()
{
    namespace E = EntradaDevolucao;
    const bool nfe = m_cadeia.variante() == VarianteNota::NFe;
    const ChaveNota k = m_cadeia.chave();
    // Null when the box is locked, so that no error points to a field that cannot take the focus.
    QWidget *campo = EdNroNfs->isEnabled() ? EdNroNfs : nullptr;
    E::Lida l = E::le(k);
    // The holder of the return matters only while it is Faturando; one already Devolvido goes
    // straight to the final part.
    SituacaoDevolucao s = EstadosDevolucao::deTexto(l.sitDev);
    if (s == SituacaoDevolucao::Faturando && E::posse(l) != E::Posse::Minha)
        ErroNoCampo(QStringLiteral("Devolução tomada para emissão da nota fiscal de entrada em outra estação."), campo);
    // Tested before anything is written: a paper return must not be numbered and posted with no
    // layout to print it by.
    if (!nfe && LayoutNota::arquivo().isEmpty())
        ErroNoCampo(MensagemLayoutNaoEncontrado(), campo);
    // A note for a client that is not there is refused before its number and its postings.
    if (s == SituacaoDevolucao::Faturando && l.nomCli.isEmpty())
        ErroNoCampo(QStringLiteral("Cliente Informado para a Emissão da Nota Fiscal não Encontrado."), campo);
    if (s == SituacaoDevolucao::Faturando && l.nroNfs == 0) {
        const int digitado = EdNroNfs->text().trimmed().toInt();
        // Asked for again rather than taken from the box, as another desk may have used the number
        // proposed when the dialog opened.
        const int proximo = E::proximoNumero(k.codEmp, nfe);
        const E::ConferenciaNumero c = E::confereNumero(digitado, proximo, E::numeroEmUso(k, nfe, digitado),
                                                        direitoForaDeSequencia(), nfe);
        // The error cases have no break: they rely on ErroNoCampo leaving the method by an
        // exception.
        switch (c.decisao) {
        case E::DecisaoNumero::Segue:
            break;
        case E::DecisaoNumero::FaltaNumero:
            EdNroNfs->setText(QString::number(proximo));
            ErroNoCampo(c.mensagem, campo);
        case E::DecisaoNumero::EmUso:
        case E::DecisaoNumero::SemDireito:
            ErroNoCampo(c.mensagem, campo);
        case E::DecisaoNumero::ForaDeSequencia:
            if (ConfirmaSimNao(c.mensagem, QStringLiteral("E")) != QLatin1String("SIM")) {
                // With 118 next and 120 typed, a refusal puts 118 back; a typed 110 would stay in
                // the box to be corrected.
                if (digitado > proximo)
                    EdNroNfs->setText(QString::number(proximo));
                EdNroNfs->setFocus();
                return;
            }
            break;
        }
        // What the note cannot hold is refused before the number is taken.
        const QString naoCabe = E::confereCabe(k, nfe);
        if (!naoCabe.isEmpty())
            ErroNoCampo(naoCabe, campo);
        try {
            E::numera(l, digitado, nfe);
        } catch (...) {
            // The focus goes back to the number, and the exception goes on to the caller so that
            // the failure is still reported.
            EdNroNfs->setFocus();
            throw;
        }
        l = E::le(k);
    }
    if (s == SituacaoDevolucao::Faturando) {
        // A refusal here does not undo the numbering. The box is locked because the number is
        // already stored, and the next press comes straight to this question.
        if (MostraMensagem(E::textoConfirmacao(l.atuEst, l.intFin), QStringLiteral("O")) != 1) {
            EdNroNfs->setEnabled(false);
            bcontinuar->setFocus();
            return;
        }
        E::confirma(l, nfe);
        EdNroNfs->setEnabled(false);
        l = E::le(k);
        s = EstadosDevolucao::deTexto(l.sitDev);
    }
    // If the postings did not lead to Devolvido, the dialog stays open and nothing is reported as
    // issued.
    if (s != SituacaoDevolucao::Devolvido)
        return;
    if (nfe) {
        // Left for the entry notes' send list; nothing printed.
        EmissaoConcluida = true;
        accept();
        return;
    }
    // The earlier client test covers only Faturando; this one also covers a return that was
    // Devolvido when the button was pressed.
    if (l.nomCli.isEmpty())
        ErroNoCampo(QStringLiteral("Cliente Informado para a Emissão da Nota Fiscal não Encontrado."), campo);
    MostraMensagem(QStringLiteral("Posicione Nota Fiscal e Pressione ENTER"), QStringLiteral("E"));
    E::imprime(k, ConfiguracaoImpressaoNota::saida());
    // Without a confirmed print the return stays Devolvido and unmarked, so the next press skips
    // numbering and postings and prints again.
    if (MostraMensagem(QStringLiteral("Nota Impressa Corretamente"), QStringLiteral("O")) != 1) {
        bcontinuar->setFocus();
        return;
    }
    E::marcaImpressa(l);
    EmissaoConcluida = true;
    accept();
}
