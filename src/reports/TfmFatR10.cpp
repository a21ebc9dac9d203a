/*
 * Builds a search form for billed receivables and turns its last result into a report printed in
 * grouped bands. The constructor adds a box and two radio buttons to the filter grid of the base
 * form. completaFiltro() writes their state into the filter of a search, and documento() reads the
 * seller or day choice again to pick the columns, the group field and the totals. showEvent()
 * presets the seller from the login on the first showing.
 */
#include "reports/TfmFatR10.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "lists/RelatorioBandas.h"
#include "platform/db/Query.h"
#include "reports/FaturamentoDiario.h"
#include "services/ContextoLogin.h"

namespace {
const QString kR10Formato = QStringLiteral("###,###,##0.00");
}

TfmFatR10::TfmFatR10(QWidget *parent) : TfmRelatorioBandas(FaturamentoDiario::declaracao(), parent)
{
    setObjectName(QStringLiteral("TfmFatR10"));
    QGridLayout *g = gradeFiltros();
    QWidget *area = bSelecionar->parentWidget();
    ckIgnorarCanceladas = new QCheckBox(QStringLiteral("Considerar Notas Fiscais Canceladas"), area);
    ckIgnorarCanceladas->setObjectName(QStringLiteral("ckIgnorarCanceladas"));
    auto *ordem = new QGroupBox(QStringLiteral(" Exibir Por Ordem de  "), area);
    ordem->setObjectName(QStringLiteral("rgOrdem"));
    auto *h = new QHBoxLayout(ordem);
    rbVendedor = new QRadioButton(QStringLiteral("Vendedor"), ordem);
    rbVendedor->setObjectName(QStringLiteral("rbVendedor"));
    rbData = new QRadioButton(QStringLiteral("Data de Faturamento"), ordem);
    rbData->setObjectName(QStringLiteral("rbData"));
    // Qt makes the radio buttons of one parent exclusive, so with this default one of the two is
    // on and the other methods need to test just rbVendedor.
    rbData->setChecked(true);
    h->addWidget(rbVendedor);
    h->addWidget(rbData);
    // Under the kind of note, as the screen has always shown them.
    g->addWidget(ckIgnorarCanceladas, novaLinhaDeFiltro(lista(QStringLiteral("MODPFA"))), 1, 1, 2);
    // Takes its row from ckIgnorarCanceladas, so that box must be in the grid first.
    g->addWidget(ordem, novaLinhaDeFiltro(ckIgnorarCanceladas), 1, 1, 2);
}

void TfmFatR10::completaFiltro(FiltroRelatorio &f) const
{
    // Cancelled releases (in another month than billed) join the billed ones when asked.
    f.opcoes.insert(QStringLiteral("SITUACAO"),
                    ckIgnorarCanceladas->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    // The print starts a group at a change of value, so the search has to deliver the rows of one
    // seller or one day together.
    f.grupo = rbVendedor->isChecked() ? QStringLiteral("CODVEN") : QStringLiteral("DTEFAT");
    f.ordem = QStringLiteral("NUMCRE");
    f.decrescente = false;
}

ReportDocument TfmFatR10::documento() const
{
    const bool porVendedor = rbVendedor->isChecked();
    const bool restrito = contexto().modoRestrito();
    // Changed as a copy, so the form's own declaration keeps its columns and labels for the next
    // print.
    RelatorioDeclarado r = declaracao();
    // The grouped value stands in the group header, so its column would just repeat it on the
    // rows.
    r.lista.colunas.removeIf([&](const ColunaDeclarada &c) {
        return c.campo == (porVendedor ? QLatin1String("VENDEDOR") : QLatin1String("DTEFAT"));
    });
    if (porVendedor) {
        // Document, client, billing day, amount.
        ColunaDeclarada cliente = *r.coluna(QStringLiteral("CLIENTE"));
        // The copy above has to come first, because removing the column invalidates the pointer
        // coluna() returned. Position 1 then makes the client the second column.
        r.lista.colunas.removeIf([](const ColunaDeclarada &c) { return c.campo == QLatin1String("CLIENTE"); });
        r.lista.colunas.insert(1, cliente);
    }
    for (FiltroDeclarado &d : r.lista.filtros)
        if (d.nome == QLatin1String("DTEFT1"))
            d.rotulo = QStringLiteral("Emitido no Periodo de");
    // Gives a function that looks one total up by its key; it captures a QString of its own, and a
    // key missing from the totals formats a default Decimal.
    auto soma = [](const char *campo) {
        return [c = QString::fromLatin1(campo)](const QHash<QString, Decimal> &s) {
            return formatNumber(s.value(c), kR10Formato);
        };
    };
    r.resumo = {{QStringLiteral("Total NF    "), soma("TOTNFS")}};
    if (!restrito)
        r.resumo << LinhaResumo{QStringLiteral("Total 999    "), soma("TOT999")}
                 << LinhaResumo{QStringLiteral("Total 998    "), soma("TOT998")};
    r.resumo << LinhaResumo{QStringLiteral("Total Faturado   "), soma("TOTGER")};

    // The header tells the company, client, seller and period of the search; not the kind of
    // note, the cancelled box nor the order.
    FiltroRelatorio f = ultimaPesquisa();
    f.opcoes.remove(QStringLiteral("MODPFA"));
    f.opcoes.remove(QStringLiteral("SITUACAO"));
    Report rep = RelatorioBandas::relatorio(r, consulta, f, somas(), contexto().apeEmp, QDateTime::currentDateTime());
    // Without a dataset there are no rows to group, so the report goes out without the bands
    // below.
    if (!rep.dataset)
        return rep.build();

    // A group per seller or per billing day, as the rows come (a change of the value starts one).
    const double largura = r.pagina.sizeMm().width() - r.pagina.margins.left() - r.pagina.margins.right();
    const QString campo = porVendedor ? QStringLiteral("VENDEDOR") : QStringLiteral("DTEFAT");
    rep.groups.push_back({campo});
    ReportBand &cab = rep.addBand(BandKind::GroupHeader, 6, 0);
    ReportItem &t = cab.add(ReportItem::Label, {0, 0.5, 30, 5},
                            porVendedor ? QStringLiteral("Vendedor     : ") : QStringLiteral("Faturado Em  : "));
    t.bold = true;
    t.fontSize = 8;
    ReportItem &v = cab.add(ReportItem::FieldText, {30, 0.5, largura * 0.6, 5}, campo);
    v.bold = true;
    v.fontSize = 8;
    if (!porVendedor)
        v.format = QStringLiteral("dd/MM/yyyy");

    QList<QPair<QString, QString>> linhas{{QStringLiteral("Total NF    "), QStringLiteral("TOTNFS")}};
    if (!restrito)
        linhas << qMakePair(QStringLiteral("Total 999    "), QStringLiteral("TOT999"))
               << qMakePair(QStringLiteral("Total 998    "), QStringLiteral("TOT998"));
    linhas << qMakePair(QStringLiteral("Total Faturado    "), QStringLiteral("TOTGER"));
    // The height is 1 above, 4.5 a line and 1 below: four lines give 20, the last one ending at
    // 19, and the two lines of the restricted mode give 11.
    ReportBand &rod = rep.addBand(BandKind::GroupFooter, 2 + linhas.size() * 4.5, 0);
    double y = 1;
    for (const auto &[rotulo, somado] : linhas) {
        // Label and sum share the right half: at a usable width of 190 the label starts at 95 and
        // is 57 wide, the sum starts at 152 and is 38 wide, ending at the right margin.
        ReportItem &l = rod.add(ReportItem::Label, {largura * 0.5, y, largura * 0.3, 4.5}, rotulo);
        l.bold = true;
        l.fontSize = 8;
        ReportItem &s = rod.add(ReportItem::Sum, {largura * 0.8, y, largura * 0.2, 4.5}, somado);
        s.group = 0;
        s.bold = true;
        s.fontSize = 8;
        s.format = kR10Formato;
        s.align = Qt::AlignRight | Qt::AlignVCenter;
        y += 4.5;
    }
    return rep.build();
}

void TfmFatR10::bImprimirClick()
{
    // The restricted company mode as it stands now decides the lines of the totals.
    contextoComModo();
    // Has to follow the refresh, as documento() asks contexto() for the mode.
    TfmRelatorioBandas::bImprimirClick();
}

void TfmFatR10::showEvent(QShowEvent *e)
{
    TfmRelatorioBandas::showEvent(e);
    // A form hidden and shown again gets another show event; without the flag it would overwrite a
    // seller typed meanwhile.
    if (m_mostrado)
        return;
    m_mostrado = true;
    const CampoCodigo vendedor = codigoDoFiltro(QStringLiteral("CODVEN"));
    const ContextoLogin &c = contexto();
    if (vendedor.codigo && c.codVen > 0) {
        vendedor.codigo->setText(QString::number(c.codVen));
        if (vendedor.nome)
            vendedor.nome->setText(c.apeVen);
        // A seller who is no manager (nor of group 1) sees only their own receivables.
        if (c.codGUs != 1 && c.flgGer != QLatin1String("Sim")) {
            vendedor.codigo->setEnabled(false);
            if (vendedor.botao)
                vendedor.botao->setEnabled(false);
            QFont negrito = vendedor.codigo->font();
            negrito.setBold(true);
            vendedor.codigo->setFont(negrito);
        }
    }
    if (QWidget *empresa = caixa(QStringLiteral("CODEMP")))
        empresa->setFocus();
}
