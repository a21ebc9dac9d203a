/*
 * Cancels a note that was not sent as NF-e, after a reason and several confirmations.
 * bConfirmarClick works out the note's path, runs the refusals, asks for the typed confirmations
 * and only then calls cancelaNaoEnviada, which does the work. Success sets m_cancelada for the
 * caller and closes the dialog. Error lines go to pn_erro and another failure to a message; both
 * leave the dialog open with the reason still typed.
 */
#include "rma/TfmManCnf.h"

#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PainelAguarde.h"
#include "frame/TfmConCn1_NFE.h"
#include "nfe/ContratoNFe.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {

/// The note's number typed again in the NF-e control list's confirmation.
bool conferePadrao(QWidget *dono, int numero) { return ConfirmaNumeroNota(numero, dono); }

// One function shared by all these dialogs, kept in a function-local static so that it is ready at
// its first use, whatever the order of static initialization.
TfmManCnf::ConfereNumero &confereNumero()
{
    static TfmManCnf::ConfereNumero f = conferePadrao;
    return f;
}

} // namespace

// An empty function brings the default confirmation back, so the call in bConfirmarClick does not
// meet an empty std::function.
void TfmManCnf::defineConfereNumero(ConfereNumero f) { confereNumero() = f ? std::move(f) : conferePadrao; }

TfmManCnf::TfmManCnf(QWidget *lista, const NotasEmitidas::Nota &nota)
    : TfmObservacaoPadrao(lista,
                          nota.nroNfs > 0 ? QStringLiteral("Nota Fiscal %1 - Observações").arg(nota.nroNfs)
                                          : QStringLiteral("Observações"),
                          "EdObcNfs", 150),
      m_nota(nota)
{
    setObjectName(QStringLiteral("fmManCnf"));
    setWindowTitle(QStringLiteral("Emissão de Notas Fiscais de Saida"));
    EdObcNfs = memo();
    pnMensag = new PainelAguarde(this, QStringLiteral("pnMensag"));
    pn_erro = new QFrame(this);
    pn_erro->setObjectName(QStringLiteral("pn_erro"));
    auto *le = new QVBoxLayout(pn_erro);
    memo_erro = new QPlainTextEdit(pn_erro);
    memo_erro->setObjectName(QStringLiteral("memo_erro"));
    memo_erro->setReadOnly(true);
    le->addWidget(memo_erro);
    bt_erro = new QPushButton(QStringLiteral("&Ok"), pn_erro);
    bt_erro->setObjectName(QStringLiteral("bt_erro"));
    le->addWidget(bt_erro);
    pn_erro->hide();
    adicionaAntesDosBotoes(pn_erro);
    connect(bt_erro, &QPushButton::clicked, this, [this] {
        pn_erro->hide();
        EdObcNfs->setFocus();
    });
    resize(560, 300);
    FormCreate();
}

void TfmManCnf::bConfirmarClick()
{
    const NotasEmitidas::Caminho c = NotasEmitidas::caminho(m_nota);
    // A missing settings file is only a warning, and the SoCancela path skips the test altogether.
    // Answering no ends the click before anything is checked or written.
    if (c != NotasEmitidas::Caminho::SoCancela
        && !QFileInfo::exists(Paths::findNoCase(Paths::settingsDir(), nfe::kIniPrograma))
        && !PerguntaAviso(QMessageBox::Question, QStringLiteral("Enviando Nfe"),
                          QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?"), this))
        return;
    const QString motivo = EdObcNfs->toPlainText();
    if (const QString recusa = NotasEmitidas::recusaMotivo(motivo); !recusa.isEmpty())
        ErroNoCampo(recusa, EdObcNfs);
    // A number the NF-e program cannot void or cancel for this company is not asked about.
    if (const QString recusa = NotasEmitidas::recusaEmpresaNFe(m_nota); !recusa.isEmpty())
        ErroNoCampo(recusa, EdObcNfs);
    // The chain stops at the first answer that fails: the second question comes only after the
    // first "SIM", and the number is asked last, only for a numbered note.
    if (ConfirmaSimNao(QStringLiteral("Deseja realmente cancelar a nota fiscal ?\n \n"), QStringLiteral("E"))
            != QLatin1String("SIM")
        || ConfirmaSimNao(QStringLiteral("Tem certeza que esta realmente cancelando a nota fiscal correta ?"),
                          QStringLiteral("E"))
               != QLatin1String("SIM")
        || (m_nota.nroNfs > 0 && !confereNumero()(this, m_nota.nroNfs))) {
        EdObcNfs->setFocus();
        return;
    }
    NotasEmitidas::Resultado r;
    {
        // The inner block limits the life of the waiting notice to the call itself, so that it is
        // over before the dialog closes or shows an error.
        const auto aguarde = pnMensag->aguarde(c == NotasEmitidas::Caminho::Inutiliza
                                                   ? QStringLiteral("Aguarde. Enviando ao SeFaz Inutilização.")
                                                   : QStringLiteral("Aguarde. Atualizando dados da NF."));
        r = NotasEmitidas::cancelaNaoEnviada(m_nota, motivo, contexto().codUsu);
    }
    if (r.feito) {
        m_cancelada = true;
        accept();
        return;
    }
    if (!r.linhasErro.isEmpty()) {
        memo_erro->setPlainText(r.linhasErro.join(QLatin1Char('\n')));
        pn_erro->show();
        bt_erro->setFocus();
        return;
    }
    MostraMensagem(r.mensagem, QStringLiteral("E"));
    EdObcNfs->setFocus();
}
