/*
 * Takes the customer's remark on the open entry's return, asks the closing questions and passes
 * one action with its column changes to RegistroDevolucao::mudaSituacao. The old and new values
 * build up in two maps as the questions are answered. The header write comes last, so answering no
 * to a posting question leaves the header as it was. Everything is read from the entry's FatDev,
 * which must stay on the same return while this window is open. The outcome goes back through
 * DevolucaoConfirmada and Rele of the entry, and a failure is rethrown before accept is reached.
 */
#include "returns/TfmManEn2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "returns/CaixasDevolucao.h"
#include "returns/DiferencasDevolucao.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManEn1.h"

TfmManEn2::TfmManEn2(TfmManEn1 *entrada)
    : TfmObservacaoPadrao(entrada, QStringLiteral("Observações"), "EdObsMdv", 500), m_entrada(entrada)
{
    setObjectName(QStringLiteral("fmManEn2"));
    setWindowTitle(QString::fromUtf8(diferencasDevolucao(entrada->variante()).tituloEntrada));
    EdObsMdv = memo();
    EdObsMdv->setPlainText(entrada->FatDev->value(QStringLiteral("OBSMDV")).toString());
    FormCreate();
}

// Each flag adds one line to the fixed text. With only atuEst true the question has six lines:
// four of heading, the stock posting and a closing blank. With both flags false no posting is
// listed.
QString TfmManEn2::perguntaLancamentos(bool atuEst, bool intFin)
{
    QStringList l{QStringLiteral("          Confirma Devolução da Nota Fiscal ?      "), QString(51, QLatin1Char(' ')),
                  QStringLiteral(" Ao Confirmar Ocorrerão os Seguintes Lançamentos : "), QString(51, QLatin1Char(' '))};
    if (atuEst)
        l << QStringLiteral(" . Devolução ao Estoque dos Itens da Nota Fiscal;");
    if (intFin)
        l << QStringLiteral(" . Abatimento do Valor Devolvido nos Titulos a Receber em Aberto da Nota Fiscal.");
    l << QString(50, QLatin1Char(' '));
    return l.join(QLatin1Char('\n'));
}

void TfmManEn2::bConfirmarClick()
{
    // Trimming serves the emptiness test only; the remark is saved with its spaces and line breaks
    // as typed.
    const QString obs = EdObsMdv->toPlainText();
    if (obs.trimmed().isEmpty())
        ErroNoCampo(m_entrada->variante() == VarianteNota::NFe
                        ? QStringLiteral("Campo de preenchimento obrigatório não informado.")
                        : QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."),
                    EdObsMdv);
    if (MostraMensagem(QStringLiteral("Confirma a Devolução dos Itens Informados ? "), QStringLiteral("O")) == 0)
        return;
    const DiferencasDevolucao &dif = diferencasDevolucao(m_entrada->variante());
    Query *cab = m_entrada->FatDev;
    auto lido = [cab](const char *c) { return cab->value(QString::fromLatin1(c)); };
    // This is the state as the entry last read it. The note road below asks the database for the
    // current one as well.
    const QString sit = lido("SITDEV").toString().trimmed();
    // Each column put in novos has its counterpart in antigos; a new column must be added to both.
    QVariantMap antigos{{QStringLiteral("OBSMDV"), lido("OBSMDV")}};
    QVariantMap novos{{QStringLiteral("OBSMDV"), obs}};
    if (!dif.notaEsperaEmissao) {
        // The NF-e return closes with its flags for the send road of its entry note.
        for (const char *c : {"CRED_SEM_SUB", "FLGNOT", "FLGNFE", "ENVNFE"})
            antigos.insert(QString::fromLatin1(c), lido(c));
        // A value other than exactly "S" is written as "N".
        novos.insert(QStringLiteral("CRED_SEM_SUB"), CreditoSemSubstituicao == QLatin1String("S") ? QStringLiteral("S")
                                                                                                    : QStringLiteral("N"));
        novos.insert(QStringLiteral("FLGNOT"), QStringLiteral("Sim"));
        novos.insert(QStringLiteral("FLGNFE"), QStringLiteral("Sim"));
        novos.insert(QStringLiteral("ENVNFE"), QStringLiteral("Nao"));
    }
    // This action survives only when a note is wanted and the variant has notaEsperaEmissao; both
    // other roads replace it.
    AcaoDevolucao acao = AcaoDevolucao::ConfirmarComNota;
    if (MostraMensagem(QStringLiteral("Deseja Emitir Nota Fiscal de Entrada da Mercadoria ? "), QStringLiteral("O")) == 0) {
        const bool atuEst = lido("ATUEST").toString().trimmed() == QLatin1String("Sim");
        const bool intFin = lido("INTFIN").toString().trimmed() == QLatin1String("Sim");
        if (MostraMensagem(perguntaLancamentos(atuEst, intFin), QStringLiteral("O")) == 0)
            return;
        acao = AcaoDevolucao::ConfirmarSemNota;
    } else if (!dif.notaEsperaEmissao) {
        // The state must still allow it before a note is made for the return.
        EstadosDevolucao::aplica(AcaoDevolucao::ConfirmarNotaGerada,
                                 EstadosDevolucao::deTexto(RegistroDevolucao::situacaoAtual(m_entrada->chave())));
        CaixasDevolucao::aviso(this,
                               QStringLiteral("Atenção Nota Fiscal será gerada em Outros Tipos de Nota e número de "
                                              "operação informado no fim deste processo."),
                               QStringLiteral("Gerando NFe de Devolução."));
        int numGer = 0;
        try {
            // Its own transaction: a note that cannot be made is reported and the return stays
            // as it was (never closed without the note it was confirmed with).
            numGer = RegistroDevolucao::geraNotaEntrada(lido("ID_FATDEV").toInt(),
                                                        RegistroDevolucao::novoSeqReg(contexto().codUsu));
        } catch (...) {
            // The flag and the focus are put back before the rethrow, because mudaSituacao and its
            // own handler are not reached from here.
            m_entrada->DevolucaoConfirmada = QStringLiteral("N");
            EdObsMdv->setFocus();
            throw;
        }
        // The procedure wrote the number into the return: written already, guarded as such.
        antigos.insert(QStringLiteral("NUMGER"), numGer);
        novos.insert(QStringLiteral("NUMGER"), numGer);
        // Set before the header is written, so it holds the number even if mudaSituacao then
        // fails.
        NumGer = numGer;
        acao = AcaoDevolucao::ConfirmarNotaGerada;
    }
    try {
        RegistroDevolucao::mudaSituacao(m_entrada->chave(), acao, sit, antigos, novos);
    } catch (...) {
        // The return keeps its state; the remark stays typed for another try (a note made
        // already is found again by the next try, not made twice).
        m_entrada->DevolucaoConfirmada = QStringLiteral("N");
        EdObsMdv->setFocus();
        throw;
    }
    m_entrada->DevolucaoConfirmada = QStringLiteral("S");
    // The entry reads its header again before the window closes, so its caller returns to the
    // confirmed state.
    m_entrada->Rele();
    accept();
}
