/*
 * Asks for the reason of a customer-issued note's cancellation and carries it out. The confirm
 * step checks the reason, asks the question, then hands the list's current key, the reason and the
 * user's code and rights to notascliente::cancela.
 */
#include "returns/TfmManCDc.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/Mensagens.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "returns/NotasCliente.h"
#include "returns/TfmManDCl.h"
#include "returns/TfmManDc2.h"

TfmManCDc::TfmManCDc(TfmManDCl *lista)
    : TfmObservacaoPadrao(lista, QStringLiteral("Observações"), "EdObcGer", 500), m_lista(lista)
{
    setObjectName(QStringLiteral("fmManCDc"));
    setWindowTitle(QStringLiteral("Cancelamento de Notas Fiscais"));
    EdObcGer = memo();
    // The buttons answer to F12 and Esc; the focus stays in the reason.
    for (QPushButton *p : {bConfirmar, bCancelar})
        p->setFocusPolicy(Qt::NoFocus);
    FormCreate();
}

void TfmManCDc::bConfirmarClick()
{
    const QString motivo = EdObcGer->toPlainText();
    // Trimming serves the test only; the reason is passed on as typed. The lines below count on
    // ErroNoCampo not returning.
    if (motivo.trimmed().isEmpty())
        ErroNoCampo(notascliente::textos::obrigatorio(), EdObcGer);
    if (MostraMensagem(QStringLiteral("Deseja Realmente Cancelar a Nota Fiscal ? "), QStringLiteral("O")) != 1)
        return;
    // A failure leaves before accept, so the dialog stays open with the reason still typed.
    try {
        notascliente::cancela(m_lista->chaveAtual(), motivo, contexto().codUsu, contexto().direitos);
    } catch (...) {
        EdObcGer->setFocus();
        throw;
    }
    accept();
}
