// The item lookup with stock, prices, margins and costs: every figure comes from the list's
// own row.

#include "lookup/TfmPsqPro.h"

#include <QDate>
#include <QShowEvent>

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

namespace {
// Four decimals serve prices, costs and stock quantities alike; the two-decimal format below is
// for the margins.
const QString kPrcFmtQtd = QStringLiteral("###,###,##0.0000");
const QString kPrcFmtPct = QStringLiteral("###,###,##0.00");

// A value that does not convert to a decimal counts as zero, so the callers can do arithmetic and
// formatting without checking each column.
Decimal PrcDecimal(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal(0)); }
} // namespace

// Builds the panel under the list and settles once, for the life of the dialog, whether the cost
// rows are shown. The box names given here are the keys by which escrevePrecos and linhaMudou
// write later, so a renamed box must be renamed there too.
TfmPsqPrc::TfmPsqPrc(QWidget *owner) : TfmPsqItem(Modelo(), owner)
{
    // The company goes in only when the statement has a CodEmp parameter.
    if (consulta->hasParam(QStringLiteral("CodEmp")))
        consulta->setParam(QStringLiteral("CodEmp"), contexto().codEmp);

    // The panel must exist before any row is added through the painel pointer.
    montaPainel(3, 176);
    PainelItem &p = *painel;
    p.adiciona(0, QStringLiteral("EdNomCat"), QStringLiteral("Categoria"), false);
    p.adiciona(0, QStringLiteral("EdNomTip"), QStringLiteral("Tipo "), false);
    p.adiciona(0, QStringLiteral("EdNomMrc"), QStringLiteral("Marca "), false);
    p.adiciona(0, QStringLiteral("EdNomGru"), QStringLiteral("Grupo "), false);
    p.adiciona(0, QStringLiteral("EdNomSub"), QStringLiteral("Sub-Grupo "), false);
    p.adiciona(0, QStringLiteral("EdCodUns"), QStringLiteral("Unidade"), false);
    p.adiciona(0, QStringLiteral("EdClfSai"), QStringLiteral("Classificação Fiscal :"), false);
    p.adiciona(0, QStringLiteral("EdQtdEmb"), QStringLiteral("Embalagem :"), true);
    p.adiciona(1, QStringLiteral("EdQtmIte"), QStringLiteral("Estoque Minimo"), true);
    p.adiciona(1, QStringLiteral("EdQtdIte"), QStringLiteral("Estoque Atual"), true);
    p.adiciona(1, QStringLiteral("EdQtrIte"), QStringLiteral("Estoque Reservado"), true);
    p.adiciona(1, QStringLiteral("EdSldIte"), QStringLiteral("Saldo Disponivel :"), true);
    p.adiciona(1, QStringLiteral("EdQtaIte"), QStringLiteral("Estoque Adquirido :"), true);
    p.adiciona(1, QStringLiteral("EdVmeIte"), QStringLiteral("Média Ponderada (E) :"), true);
    p.adiciona(1, QStringLiteral("EdVpfIte"), QStringLiteral("Custo da Últ. Compra :"), true);
    p.adiciona(1, QStringLiteral("EdQtdCmp"), QStringLiteral("Qtd. Última Compra :"), true);
    p.adiciona(1, QStringLiteral("EdDulCmp"), QStringLiteral("Data Última Compra :"), false);
    // Each price row has its margin in the small box beside it: row 2 gets EdVb2Ite for the price
    // and EdMg2Ite for the margin.
    for (int i = 1; i <= 5; ++i)
        p.adiciona(2, QStringLiteral("EdVb%1Ite").arg(i), QStringLiteral("Preço %1 :").arg(i), true,
                   QStringLiteral("EdMg%1Ite").arg(i));

    // FormCreate: the costs are for the two reserved users and the managers.
    m_custos = RegrasItens::VeCustos(contexto().codUsu, contexto().flgGer);
    // The two rows are hidden, not left out, so escrevePrecos can address them for any user.
    if (!m_custos) {
        p.linha(QStringLiteral("EdVmeIte")).mostra(false);
        p.linha(QStringLiteral("EdVpfIte")).mostra(false);
    }
}

// Writes the figures after the base class has handled the event, so they come from the row the
// list stands on by then.
void TfmPsqPrc::showEvent(QShowEvent *e)
{
    Pesquisa::Dialogo::showEvent(e);
    escrevePrecos();
}

// Fills prices, margins, costs, stock and last purchase from the current row of the list. It also
// runs with no row: every figure is then formatted as zero and the purchase date is blank.
void TfmPsqPrc::escrevePrecos()
{
    PainelItem &p = *painel;
    // The query must be open, hold rows and stand on one of them before a column is read;
    // otherwise the lambda below yields an empty QVariant.
    const bool temLinha = consulta->isActive() && !consulta->isEmpty() && consulta->recNo() >= 0;
    const auto valor = [&](const QString &c) { return temLinha ? consulta->value(c) : QVariant(); };
    // The last purchase cost is the base of all five margins: a price of 15.00 over a cost of
    // 12.00 gives 25.00.
    const Decimal custo = PrcDecimal(valor(QStringLiteral("VpfIte")));
    for (int i = 1; i <= 5; ++i) {
        const Decimal preco = PrcDecimal(valor(QStringLiteral("Vb%1Ite").arg(i)));
        p.escreve(QStringLiteral("EdVb%1Ite").arg(i), formatNumber(preco, kPrcFmtQtd));
        p.escreve(QStringLiteral("EdMg%1Ite").arg(i), formatNumber(RegrasItens::Margem(preco, custo), kPrcFmtPct));
    }
    // Users without access to the costs get empty text in both boxes, besides the rows being
    // hidden.
    if (m_custos) {
        p.escreve(QStringLiteral("EdVmeIte"), formatNumber(PrcDecimal(valor(QStringLiteral("VmeIte"))), kPrcFmtQtd));
        p.escreve(QStringLiteral("EdVpfIte"), formatNumber(custo, kPrcFmtQtd));
    } else {
        p.escreve(QStringLiteral("EdVmeIte"), QString());
        p.escreve(QStringLiteral("EdVpfIte"), QString());
    }
    const Decimal qtdCmp = PrcDecimal(valor(QStringLiteral("QtdCmp")));
    p.escreve(QStringLiteral("EdQtdCmp"), formatNumber(qtdCmp, kPrcFmtQtd));
    const QDate data = valor(QStringLiteral("DulCmp")).toDate();
    // The date appears only with a purchased quantity above zero; a valid date with quantity 0
    // still shows a single space.
    p.escreve(QStringLiteral("EdDulCmp"), qtdCmp > Decimal(0) && data.isValid()
                                              ? QStringLiteral(" ") + FormataData(data, QStringLiteral("dd/MM/yyyy"))
                                              : QStringLiteral(" "));
    // The first SldIte of the list (both columns of that name give stock less reservations).
    for (const char *c : {"QtmIte", "QtdIte", "QtrIte", "SldIte", "QtaIte"})
        p.escreve(QStringLiteral("Ed") + QLatin1String(c), formatNumber(PrcDecimal(valor(QLatin1String(c))), kPrcFmtQtd));
}

// Writes the classification names and packing data of the new row, then leaves the figures to
// escrevePrecos.
void TfmPsqPrc::linhaMudou()
{
    // The list may report a row before the constructor has built the panel; there is nothing to
    // write to then.
    if (!painel)
        return;
    PainelItem &p = *painel;
    const bool temLinha = consulta->isActive() && !consulta->isEmpty() && consulta->recNo() >= 0;
    if (temLinha) {
        const auto codigoNome = [this](const char *codigo, const char *nome) {
            const QVariant v = consulta->value(QLatin1String(codigo));
            bool numero = false;
            const qint64 n = v.toLongLong(&numero);
            // A numeric code of zero or less means no classification and shows a single space.
            // Text that is not a number fails the conversion and is kept, so it still appears with
            // its name.
            if (numero && n <= 0)
                return QStringLiteral(" ");
            return QStringLiteral(" ") + PreencheZeros(v.toString(), 4) + QStringLiteral(" - ")
                   + consulta->value(QLatin1String(nome)).toString();
        };
        p.escreve(QStringLiteral("EdNomCat"), codigoNome("CodCat", "NomCat"));
        p.escreve(QStringLiteral("EdNomTip"), codigoNome("CodTip", "NomTip"));
        p.escreve(QStringLiteral("EdNomMrc"), codigoNome("CodMrc", "NomMrc"));
        p.escreve(QStringLiteral("EdNomGru"), codigoNome("CodGru", "NomGru"));
        p.escreve(QStringLiteral("EdNomSub"), codigoNome("CodSub", "NomSub"));
        p.escreve(QStringLiteral("EdCodUns"), consulta->value(QStringLiteral("CodUns")).toString());
        p.escreve(QStringLiteral("EdClfSai"), QStringLiteral(" ") + consulta->value(QStringLiteral("ClfSai")).toString());
        p.escreve(QStringLiteral("EdQtdEmb"),
                  formatNumber(PrcDecimal(consulta->value(QStringLiteral("QtdEmb"))), QStringLiteral("#####0")));
    }
    // Called with or without a row, so figures of an earlier item do not stay on an emptied list.
    escrevePrecos();
}
