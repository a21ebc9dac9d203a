/*
 * Takes a range of notes through a second-copy print: validate, ask, find the layout, print, then
 * confirm. Printing and confirming are functions of the caller, and the returned Fim tells it
 * whether to stay or how the run ended.
 */
#include "notebase/ReimpressaoFaixa.h"

#include <QLineEdit>

#include "controls/Mensagens.h"
#include "notebase/ReimpressaoNota.h"
#include "notebase/print/ImpressaoNota.h"
#include "notebase/print/LayoutNota.h"

namespace ReimpressaoFaixa {

Fim executa(QLineEdit *inicial, QLineEdit *final, int qtdNfs, const std::function<void(int, int)> &imprime,
            const std::function<bool()> &confirmada, const std::function<void()> &confirma)
{
    // Blank or non-numeric text becomes 0 and goes to validaFaixa as such.
    const int ini = inicial->text().trimmed().toInt();
    const int fin = final->text().trimmed().toInt();
    int campo = 0;
    const QString erro = ReimpressaoNota::validaFaixa(ini, fin, qtdNfs, campo);
    if (!erro.isEmpty())
        ErroNoCampo(erro, campo == 0 ? inicial : final);
    if (MostraMensagem(QStringLiteral("Confirma Emissão da 2ª Via da Nota Fiscal Informada ?"), QStringLiteral("O")) != 1)
        return Fim::Fica;
    if (LayoutNota::arquivo().isEmpty())
        ErroNoCampo(MensagemLayoutNaoEncontrado(), inicial);
    imprime(ini, fin);
    // Asked only after printing; when already confirmed, the question and confirma are both
    // skipped.
    if (confirmada())
        return Fim::Impressa;
    if (MostraMensagem(QStringLiteral("Nota Impressa Corretamente"), QStringLiteral("O")) != 1) {
        inicial->setFocus();
        return Fim::Fica;
    }
    try {
        // On failure the focus returns to the first field and the exception still reaches the
        // caller.
        confirma();
    } catch (...) {
        inicial->setFocus();
        throw;
    }
    return Fim::Confirmada;
}

} // namespace ReimpressaoFaixa
