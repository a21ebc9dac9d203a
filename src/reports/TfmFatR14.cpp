/*
 * Shows a tax map by state in a grid and prints it under a header of its own. cabecalho() builds
 * the header lines from the last search, and documento() hands them with the grid and its grouping
 * to RelatorioGrade. The destructor clears work rows by the form's key.
 */
#include "reports/TfmFatR14.h"

#include "platform/widgets/DbGrid.h"
#include "reports/MapaEstados.h"
#include "services/ContextoLogin.h"

namespace {
// A date text of separators alone, such as "  /  /    ", counts as blank.
bool r14TemDigito(const QString &t)
{
    for (QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}
} // namespace

TfmFatR14::TfmFatR14(QWidget *parent) : TfmRelatorioGrade(MapaEstados::declaracao(), parent)
{
    setObjectName(QStringLiteral("TfmFatR14"));
    setWindowTitle(declaracao().janela);
}

TfmFatR14::~TfmFatR14()
{
    // Rows a failed search left behind go with the form.
    try {
        FiltroRelatorio f;
        f.chaveTrabalho = chaveTrabalho();
        RelatorioGrade::limpaTrabalho(declaracao(), f);
    } catch (...) {
    }
}

// Reads ultimaPesquisa(), so fields edited after the search do not change the header.
QStringList TfmFatR14::cabecalho() const
{
    const FiltroRelatorio &f = ultimaPesquisa();
    auto valor = [&](const char *nome) { return f.valores.value(QLatin1String(nome)).toString().trimmed(); };
    auto data = [&](const char *nome) {
        const QString t = valor(nome);
        return r14TemDigito(t) ? t : QString();
    };
    // arg() with two values fills both places in one pass, so a % in a company name is left alone.
    return {QStringLiteral(" "),
            QStringLiteral("Empresa : %1 - %2").arg(valor("CODEMP"), f.nomes.value(QStringLiteral("CODEMP"))),
            QStringLiteral("Faturados no Periodo de : %1 a %2").arg(data("DTERES1"), data("DTERES2")),
            QStringLiteral(" ")};
}

ReportDocument TfmFatR14::documento() const
{
    return RelatorioGrade::relatorio(declaracao(), *grRelatorio, grupo(), cabecalho(), contexto().apeEmp).build();
}

void TfmFatR14::showEvent(QShowEvent *e)
{
    TfmRelatorioGrade::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        if (QWidget *empresa = caixa(QStringLiteral("CODEMP")))
            empresa->setFocus();
    }
}
