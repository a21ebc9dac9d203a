/*
 * Lists the ICMS rates of one state and hands the chosen percentage back in PerIcm. The
 * constructor runs the query for SP, and AbreAliquotas runs it again for another state. Cancelado
 * starts as S and turns to N only in Escolhe, so PerIcm counts as a choice only when Cancelado is
 * N.
 */
#include "lookup/TfmPsqIcm.h"

#include <QHeaderView>

#include "controls/ThGrid.h"
#include "lookup/PopupsPedidoSql.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

TfmPsqIcm::TfmPsqIcm(QWidget *parent)
    : PopupPadrao(QStringLiteral("Pedidos"), QStringLiteral("Aliquotas de Icms"),
                  QStringLiteral("Enter-Confirmar Aliquota"), QStringLiteral("ESC-Sair"), 300, 280, parent)
{
    setObjectName(QStringLiteral("fmPsqIcm"));
    GerIcm = new Query(this, QStringLiteral("GerIcm"));
    GerIcm->setSql(PopupsPedidoSql::AliquotasIcm());
    GerIcm->setParam(QStringLiteral("SigUfe"), QStringLiteral("SP"));
    GerIcm->field(QStringLiteral("PERICM")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsIcm = new DataSource(this, GerIcm, QStringLiteral("DsIcm"));

    grIcm = new ThGrid(this);
    grIcm->setObjectName(QStringLiteral("grIcm"));
    grIcm->setGeometry(areaUtil());
    grIcm->setDataSource(DsIcm);
    grIcm->setReadOnlyRows();
    grIcm->setSelectionMode(QAbstractItemView::SingleSelection);
    grIcm->verticalHeader()->hide();
    grIcm->setColumns({{QStringLiteral("PERICM"), QStringLiteral("Percentual"),
                        QFontMetrics(grIcm->font()).averageCharWidth() * 31 + 10}});
    escolhaPelaGrade(grIcm);

    // The stored list is open when the form is created.
    GerIcm->open();
    FormCreate();
    Cancelado = QStringLiteral("S");
}

void TfmPsqIcm::AbreAliquotas(const QString &uf)
{
    // The parameter changes while the query is closed; opening it again loads the rows of the new
    // state.
    GerIcm->close();
    GerIcm->setParam(QStringLiteral("SigUfe"), uf);
    GerIcm->open();
}

void TfmPsqIcm::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    grIcm->setFocus();
}

void TfmPsqIcm::Escolhe()
{
    // With no rate to take, the popup stays open and Cancelado keeps its S.
    if (!GerIcm->isActive() || GerIcm->isEmpty())
        return;
    PerIcm = GerIcm->field(QStringLiteral("PERICM")).asDouble();
    Cancelado = QStringLiteral("N");
    accept();
}
