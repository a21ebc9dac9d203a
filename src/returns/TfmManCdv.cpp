/*
 * Cancels a return from the list's current row, with a written reason. Confirming reads the row
 * again, lets the state table refuse, builds the question from the fresh values, and writes state,
 * reason, date, time and user in one guarded change. The order matters: the old values are taken
 * after the refresh, so the guard compares with what the question was built on. The dialog works
 * directly on the list's query, which must stay on the same return while it is open.
 */
#include "returns/TfmManCdv.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTime>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "returns/DiferencasDevolucao.h"

TfmManCdv::TfmManCdv(QWidget *lista, Query *fatDev, VarianteNota variante)
    : TfmObservacaoPadrao(lista, QStringLiteral("Observações"), "EdObsCft", 500), m_fatDev(fatDev)
{
    setObjectName(QStringLiteral("fmManCdv"));
    setWindowTitle(QString::fromUtf8(diferencasDevolucao(variante).tituloCancelamento));
    EdObsCft = memo();
    resize(560, 260);
    FormCreate();
}

// Builds the text from the parts that apply. The heading about postings appears when at least one
// flag is set: with atuEst true and intFin false it is followed by the stock line alone. With both
// false there is no heading, only the blank separators.
QString TfmManCdv::pergunta(bool atuEst, bool intFin, const NotaEntradaDevolucao &nota)
{
    const QString estoque = atuEst ? QStringLiteral(" . Saida do Estoque dos Itens Devolvidos;") : QString();
    const QString receber =
        intFin ? QStringLiteral(" . Estorno do Valor Abatido dos Titulos a Receber pela Devolução.") : QString();
    QString t = QStringLiteral("Deseja Realmente Cancelar a Nota Fiscal ? ");
    if (!estoque.trimmed().isEmpty() || !receber.trimmed().isEmpty())
        t += QStringLiteral("\n \n Ao Confirmar Ocorrerão os Seguintes Lançamentos :");
    t += QStringLiteral("\n \n") + estoque + QStringLiteral("\n \n") + receber;
    // The entry note is not touched by the return's cancellation: the person is told where it is.
    if (nota.existe) {
        // Operation 120 with nroNfs 45 reads "operação 120, NF 45"; while nroNfs is 0 it reads
        // "operação 120".
        QString qual = QStringLiteral("operação %1").arg(nota.numGer);
        if (nota.nroNfs > 0)
            qual += QStringLiteral(", NF %1").arg(nota.nroNfs);
        t += QStringLiteral("\n \n A Nota Fiscal de Entrada da Devolução (%1) não será cancelada: ").arg(qual)
             + QStringLiteral("permanece em Outros Tipos de Nota, onde deve ser cancelada.");
    }
    return t;
}

QString TfmManCdv::recusaNotaNFe(const ChaveNota &k)
{
    // A return whose entry note is an NF-e is cancelled with its note, where the NF-e is
    // cancelled at the tax authority (or its number voided): marked here, the authority would
    // still hold it.
    QSqlQuery nota = Database::exec(QStringLiteral("Select NroNfs, FlgNfe From FatDev Where ")
                                        + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                    RegistroDevolucao::parametros(k));
    // A return that is not found counts as number 0. The test below then ends at its first half,
    // so the second column is not read from a missing row.
    const int nroNfs = nota.next() ? nota.value(0).toInt() : 0;
    if (nroNfs <= 0 || Database::cleaned(nota.value(1)).toString().trimmed() != QLatin1String("Sim"))
        return {};
    return QStringLiteral("A devolução tem a NF-e de entrada %1: cancele-a em \"Cancelamento\" (Movimentações), que "
                          "cancela a NF-e no SEFAZ (ou inutiliza o número) e cancela a devolução. Nada foi alterado.")
        .arg(nroNfs);
}

void TfmManCdv::bConfirmarClick()
{
    const QString obs = EdObsCft->toPlainText();
    if (obs.trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdObsCft);
    // The return as it stands now.
    if (!m_fatDev->refreshRecord())
        ErroNoCampo(QStringLiteral("Devolução não localizada."), EdObsCft);
    auto lido = [this](const char *c) { return m_fatDev->value(QString::fromLatin1(c)); };
    const ChaveNota k = RegistroDevolucao::chaveDe([this](const QString &c) { return m_fatDev->value(c); });
    const QString sit = lido("SITDEV").toString().trimmed();
    // Called for its refusal: it throws when the table does not allow the cancellation, before any
    // question is asked. The state it answers is not needed, since mudaSituacao consults the table
    // again.
    EstadosDevolucao::aplica(AcaoDevolucao::Cancelar, EstadosDevolucao::deTexto(sit));
    // The flags count only as the exact word "Sim" once trimmed; an empty or null column means no
    // posting is listed.
    const QString texto = pergunta(lido("ATUEST").toString().trimmed() == QLatin1String("Sim"),
                                   lido("INTFIN").toString().trimmed() == QLatin1String("Sim"),
                                   RegistroDevolucao::notaEntrada(k));
    if (MostraMensagem(texto, QStringLiteral("O")) == 0)
        return;
    // Same four columns as in novos, with the values read before the question. They go to
    // mudaSituacao as the old side of its guard.
    const QVariantMap antigos{{QStringLiteral("OBSCFT"), lido("OBSCFT")},
                              {QStringLiteral("DTCDEV"), lido("DTCDEV")},
                              {QStringLiteral("HRCDEV"), lido("HRCDEV")},
                              {QStringLiteral("USUCFT"), lido("USUCFT")}};
    const QVariantMap novos{{QStringLiteral("OBSCFT"), obs},
                            {QStringLiteral("DTCDEV"), QDate::currentDate()},
                            {QStringLiteral("HRCDEV"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))},
                            {QStringLiteral("USUCFT"), contexto().codUsu}};
    try {
        RegistroDevolucao::mudaSituacao(k, AcaoDevolucao::Cancelar, sit, antigos, novos);
    } catch (...) {
        // Nothing written: the reason stays typed for another try.
        EdObsCft->setFocus();
        throw;
    }
    // Brings the written state into the list's row before the dialog closes.
    m_fatDev->refreshRecord();
    accept();
}
