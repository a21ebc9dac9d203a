/*
 * Lists issued notes in a grid, with a supplier lookup and optional boxes for cancelled ones. The
 * protected constructor rearranges the filters the base built from a declaration and skips the
 * boxes when SITUACAO is not declared, so ckCanceladas and ckDataCan are either both set or both
 * null. completaFiltro() moves the period to other keys when cancellation dates are wanted, and
 * leaves the texts and m_porCancelamento behind for cabecalho(). documento() then prints the grid
 * under that header.
 */
#include "reports/TfmFatR15.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "lists/FiltroEmpresa.h"
#include "lists/PesquisaFiltro.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "reports/NotasEmitidasGlobal.h"
#include "services/ContextoLogin.h"

namespace {
// Tells a filled date from one holding nothing but separators: "01/03/2024" gives true, "  /  /
// " gives false.
bool r15TemDigito(const QString &t)
{
    for (QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}
} // namespace

TfmFatR15::TfmFatR15(QWidget *parent) : TfmFatR15(NotasEmitidasGlobal::declaracao(), parent) {}

TfmFatR15::TfmFatR15(const RelatorioDeclarado &declaracao, QWidget *parent) : TfmRelatorioGrade(declaracao, parent)
{
    setObjectName(QStringLiteral("TfmFatR15"));
    // The this-> is needed, as the parameter declaracao hides the method of that name.
    setWindowTitle(this->declaracao().janela);
    QGridLayout *g = gradeFiltros();

    // The supplier: its lookup button and name beside the code.
    ligaCaixas("CODFOR", EdPsqCodFor);
    // The position must be read while the code is still in the grid; the cell holding code and
    // button then takes that same place.
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    g->getItemPosition(g->indexOf(EdPsqCodFor), &linha, &coluna, &linhas, &colunas);
    auto *celula = new QWidget(EdPsqCodFor->parentWidget());
    auto *h = new QHBoxLayout(celula);
    h->setContentsMargins(0, 0, 0, 0);
    g->removeWidget(EdPsqCodFor);
    EdPsqCodFor->setParent(celula);
    h->addWidget(EdPsqCodFor);
    bPsqFor = new QPushButton(QStringLiteral("..."), celula);
    bPsqFor->setObjectName(QStringLiteral("bPsqFor"));
    bPsqFor->setToolTip(QStringLiteral("Pesquisar Fornecedores Existentes"));
    // A button that takes no focus leaves it on the code, so a click does not set off the
    // editingFinished lookup first.
    bPsqFor->setFocusPolicy(Qt::NoFocus);
    h->addWidget(bPsqFor);
    g->addWidget(celula, linha, coluna);
    EdPsqNomFor = campoTexto(celula->parentWidget(), "EdPsqNomFor", true);
    g->addWidget(EdPsqNomFor, linha, coluna + 1, 1, 2);
    connectGuarded(EdPsqCodFor, &QLineEdit::editingFinished, this, &TfmFatR15::EdPsqCodForExit);
    connectGuarded(bPsqFor, &QPushButton::clicked, this, &TfmFatR15::bPsqForClick);

    // The label of the first period: issue or cancellation.
    if (QWidget *inicio = caixa(QStringLiteral("DTEFT1"))) {
        // The label is looked for in column 0 of the row of the first date; lbPeriodo stays null
        // if none is there, and ckDataCanClick() checks for that.
        g->getItemPosition(g->indexOf(inicio), &linha, &coluna, &linhas, &colunas);
        if (QLayoutItem *item = g->itemAtPosition(linha, 0))
            lbPeriodo = qobject_cast<QLabel *>(item->widget());
    }

    if (!this->declaracao().lista.filtro(QStringLiteral("SITUACAO")))
        return;
    ckCanceladas = new QCheckBox(QStringLiteral("Canceladas"), celula->parentWidget());
    ckCanceladas->setObjectName(QStringLiteral("ckCanceladas"));
    ckDataCan = new QCheckBox(QStringLiteral("Filtrar por data de Cancelamento"), celula->parentWidget());
    ckDataCan->setObjectName(QStringLiteral("ckDataCan"));
    ckDataCan->setEnabled(false);
    const int fim = novaLinhaDeFiltro();
    g->addWidget(ckCanceladas, fim, 1);
    g->addWidget(ckDataCan, fim, 2, 1, 2);
    connectGuarded(ckCanceladas, &QCheckBox::toggled, this, &TfmFatR15::ckCanceladasClick);
    connectGuarded(ckDataCan, &QCheckBox::toggled, this, &TfmFatR15::ckDataCanClick);
}

TfmFatR15::~TfmFatR15()
{
    // Rows a failed search left behind go with the form.
    try {
        FiltroRelatorio f;
        f.chaveTrabalho = chaveTrabalho();
        RelatorioGrade::limpaTrabalho(declaracao(), f);
    } catch (...) {
    }
}

void TfmFatR15::ckCanceladasClick()
{
    if (!ckCanceladas)
        return;
    ckDataCan->setEnabled(ckCanceladas->isChecked());
    // Clearing a ticked ckDataCan fires its toggled signal, and so ckDataCanClick() puts the label
    // back to the issue period.
    if (!ckCanceladas->isChecked())
        ckDataCan->setChecked(false);
}

void TfmFatR15::ckDataCanClick()
{
    if (lbPeriodo && ckDataCan)
        lbPeriodo->setText(ckDataCan->isChecked() ? QStringLiteral("Canceladas no Periodo de")
                                                  : QStringLiteral("Emitidas no Periodo de"));
}

void TfmFatR15::EdPsqCodForExit()
{
    MostraNomeDoCodigo(EdPsqCodFor, EdPsqNomFor, QStringLiteral("Select NomFor From FinFor Where CodFor = :Cod"));
}

void TfmFatR15::bPsqForClick() { PesquisaFiltro::fornecedor(this, Qt::Key_F1, EdPsqCodFor, EdPsqNomFor); }

bool TfmFatR15::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdPsqCodFor && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_F1 || tecla == Qt::Key_F2) {
            // An event filter is not called through connectGuarded, so the guard is set here;
            // returning true keeps the key from the edit.
            Application::guard([this, tecla] { PesquisaFiltro::fornecedor(this, tecla, EdPsqCodFor, EdPsqNomFor); });
            return true;
        }
    }
    return TfmRelatorioGrade::eventFilter(o, e);
}

void TfmFatR15::completaFiltro(FiltroRelatorio &f) const
{
    // Kept with the filter so that cabecalho() prints the name as it was at the search.
    f.nomes.insert(QStringLiteral("CODFOR"), EdPsqNomFor->text().trimmed());
    // "Nao Cadastrados" is no kind: it lists the notes of the clients not registered.
    if (f.opcoes.value(QStringLiteral("MODPFA")).toString() == QLatin1String(NotasEmitidasGlobal::naoCadastrados())) {
        f.opcoes.remove(QStringLiteral("MODPFA"));
        f.opcoes.insert(QStringLiteral("NAOCAD"), QStringLiteral("1"));
    }
    // Without the boxes m_porCancelamento keeps its initial false, and the period stays under its
    // own keys.
    if (!ckCanceladas)
        return;
    f.opcoes.insert(QStringLiteral("SITUACAO"),
                    ckCanceladas->isChecked() ? QStringLiteral("Cancelada") : QStringLiteral("Emitida"));
    // By cancellation day, the first period narrows the cancellation instead of the issue.
    const bool porCancelamento = ckCanceladas->isChecked() && ckDataCan->isChecked();
    // Remembered for cabecalho(), which has to describe the rows found and not boxes changed
    // since.
    m_porCancelamento = porCancelamento;
    if (porCancelamento) {
        // With DTEFT1 at "01/03/2024", valores loses DTEFT1, opcoes gains DTECN1 with that text,
        // and textos holds it under both keys. A blank date adds nothing to opcoes, but its text
        // is still stored.
        for (const auto &[de, para] : {std::pair{"DTEFT1", "DTECN1"}, std::pair{"DTEFT2", "DTECN2"}}) {
            const QString texto = f.valores.value(QLatin1String(de)).toString().trimmed();
            f.valores.remove(QLatin1String(de));
            if (r15TemDigito(texto))
                f.opcoes.insert(QLatin1String(para), texto);
            f.textos.insert(QLatin1String(para), texto);
            f.textos.insert(QLatin1String(de), texto);
        }
    }
}

QStringList TfmFatR15::cabecalho() const
{
    const FiltroRelatorio &f = ultimaPesquisa();
    const ContextoLogin &c = contexto();
    auto valor = [&](const char *nome) { return f.valores.value(QLatin1String(nome)).toString().trimmed(); };
    auto periodo = [&](const char *nome) {
        // After a search by cancellation the dates are gone from valores, so the copy in textos
        // comes first; otherwise valor() supplies them.
        const QString t = f.textos.contains(QLatin1String(nome)) ? f.textos.value(QLatin1String(nome))
                                                                  : valor(nome);
        return r15TemDigito(t) ? t : QString();
    };
    return {c.apeEmp,
            c.nomEmp,
            c.endEmp,
            c.cidUfCepEmp,
            QStringLiteral(" "),
            QStringLiteral("Estado de : ") + valor("UFERES"),
            QStringLiteral("Empresa : %1 - %2").arg(valor("CODEMP"), f.nomes.value(QStringLiteral("CODEMP"))),
            QStringLiteral("Cliente : %1 - %2").arg(valor("CODCLI"), f.nomes.value(QStringLiteral("CODCLI"))),
            QStringLiteral("Fornecedor : %1 - %2").arg(valor("CODFOR"), f.nomes.value(QStringLiteral("CODFOR"))),
            QStringLiteral("%1 no Periodo de : %2 a %3")
                .arg(m_porCancelamento ? QStringLiteral("Cancelados") : QStringLiteral("Faturados"),
                     periodo("DTEFT1"), periodo("DTEFT2")),
            QStringLiteral(" ")};
}

ReportDocument TfmFatR15::documento() const
{
    return RelatorioGrade::relatorio(declaracao(), *grRelatorio, grupo(), cabecalho(), contexto().apeEmp).build();
}

void TfmFatR15::showEvent(QShowEvent *e)
{
    TfmRelatorioGrade::showEvent(e);
    // A later show event leaves the focus where it is.
    if (!m_mostrado) {
        m_mostrado = true;
        if (QWidget *uf = caixa(QStringLiteral("UFERES")))
            uf->setFocus();
    }
}
