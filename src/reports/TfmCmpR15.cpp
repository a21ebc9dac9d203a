/*
 * Builds the returned-items window in two variants, chosen by the constructor's argument, which
 * selects the declaration, the object name and whether rows are grouped by customer. Each time the
 * filter is completed, the base fills it first and the period is checked afterwards. The first
 * showing presets the class and places the focus.
 */
#include "reports/TfmCmpR15.h"

#include <QDate>
#include <QLineEdit>

#include "controls/Mensagens.h"

namespace {
QString r15Digitos(const QString &t)
{
    // Keeps digits only, so a date box holding just its separators, "  /  /    ", counts as blank.
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}
} // namespace

TfmCmpR15::TfmCmpR15(ItensDevolvidos::Variante variante, QWidget *parent)
    : TfmRelatorioItens(ItensDevolvidos::declaracao(variante), parent)
{
    setObjectName(variante == ItensDevolvidos::Variante::PorItem ? QStringLiteral("TfmCmpR15")
                                                                  : QStringLiteral("TfmCmpR18"));
    // The customer's report: its rows under each customer.
    if (variante == ItensDevolvidos::Variante::PorCliente)
        Agrupa(QStringLiteral("CLIENTE"));
}

void TfmCmpR15::completaFiltro(FiltroRelatorio &f) const
{
    TfmRelatorioItens::completaFiltro(f);
    auto *de = caixa<QLineEdit>(QStringLiteral("DTEDV1"));
    auto *ate = caixa<QLineEdit>(QStringLiteral("DTEDV2"));
    for (QLineEdit *d : {de, ate})
        if (r15Digitos(d->text()).trimmed().isEmpty())
            ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), d);
    const QDate inicio = QDate::fromString(de->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(ate->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // The order is compared only when both texts parse as dates; equal dates pass, giving a
    // one-day period.
    if (inicio.isValid() && fim.isValid() && inicio > fim)
        ErroNoCampo(QStringLiteral("Periodo Final Inferior ao Periodo Inicial."), ate);
}

void TfmCmpR15::showEvent(QShowEvent *e)
{
    TfmRelatorioItens::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        // Runs on the first showing only, so a class cleared later stays cleared.
        if (EdCodClp && EdCodClp->text().trimmed().isEmpty()) {
            EdCodClp->setText(QStringLiteral("1"));
            EdNomClp->setText(QStringLiteral("ACABADO"));
        }
        if (QWidget *empresa = caixa(QStringLiteral("CODEMP")))
            empresa->setFocus();
    }
}
