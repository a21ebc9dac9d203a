/*
 * Joins the settings, the layout file and the print engine into two uses: a dry run that answers
 * whether a note fits the form, and the real print with its delivery. Both load the layout afresh,
 * build an engine on it and lay the sheets out on a job. They differ in how a layout error reaches
 * the caller, as a returned message or as an exception, and in whether the job is delivered.
 */
#include "notebase/print/ImpressaoNota.h"

#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

QString ConfiguracaoImpressaoNota::secao() { return QStringLiteral("ImpressaoNota"); }

TextOutputSettings ConfiguracaoImpressaoNota::saida()
{
    return TextOutputSettings::fromIni(IniFile(Paths::settingsFile(QStringLiteral("Config.ini"))), secao());
}

bool ConfiguracaoImpressaoNota::segundaViaNaTela()
{
    const IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
    // Blanks around the value and letter case do not count; a value other than "Sim" leaves the
    // preview off.
    return ini.readString(secao(), QStringLiteral("SegundaViaNaTela")).trimmed().compare(QLatin1String("Sim"), Qt::CaseInsensitive)
           == 0;
}

TextOutputSettings ConfiguracaoImpressaoNota::saidaSegundaVia()
{
    TextOutputSettings s = saida();
    if (segundaViaNaTela())
        s.kind = TextOutputSettings::Preview;
    return s;
}

QString MensagemLayoutNaoEncontrado()
{
    return QStringLiteral("Arquivo de Configuração da Nota Fiscal não Encontrado. Consulte o Administrador do Sistema "
                          "para Maiores Informações");
}

QString MensagemNotaNaoEncontrada()
{
    return QStringLiteral("Nota Fiscal não Encontrada para a Impressão. Ela pode ter sido Alterada ou Excluída em "
                          "Outra Estação; Consulte-a Novamente.");
}

QString VerificaNota(FonteNota &fonte, std::unique_ptr<PreenchimentoNota> preenchimento)
{
    const QString arquivo = LayoutNota::arquivo();
    LayoutNota layout;
    if (arquivo.isEmpty() || !layout.carrega(arquivo))
        return MensagemLayoutNaoEncontrado();
    ImpressaoLayoutNota motor(fonte, layout, std::move(preenchimento));
    TextPrintJob rascunho;
    try {
        motor.imprime(rascunho);
    } catch (const ErroLayoutNota &e) {
        // Only layout errors become the answer; a failed read from the source goes through to the
        // caller.
        return e.mensagem();
    }
    return {};
}

void ImprimeNota(FonteNota &fonte, const TextOutputSettings &saida, const FaixaFolhas &faixa,
                 std::unique_ptr<PreenchimentoNota> preenchimento, QWidget *parent)
{
    const QString arquivo = LayoutNota::arquivo();
    LayoutNota layout;
    if (arquivo.isEmpty() || !layout.carrega(arquivo))
        throw ErroLayoutNota(MensagemLayoutNaoEncontrado());
    ImpressaoLayoutNota motor(fonte, layout, std::move(preenchimento));
    motor.setFaixa(faixa);
    TextPrintJob job;
    job.settings().title = QStringLiteral("Nota Fiscal");
    motor.imprime(job);
    // Delivery comes last, once the sheets are laid out, so a layout error leaves before anything
    // is sent.
    TextPrint::deliver(job, saida, parent);
}
