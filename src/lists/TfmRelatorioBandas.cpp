/*
 * Drives a declared report that shows no grid: the base class searches, then aposPesquisa gathers
 * the sums and enables printing. The printed document is built from the rows, the filters and the
 * sums of the last search, so a box edited afterwards does not alter it.
 */
#include "lists/TfmRelatorioBandas.h"

#include <QDateTime>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/TfmPreview.h"
#include "lists/RelatorioBandas.h"
#include "platform/db/Query.h"

TfmRelatorioBandas::TfmRelatorioBandas(const RelatorioDeclarado &declaracao, QWidget *parent)
    : TfmRelatorioGrade(declaracao, parent)
{
    // Hidden rather than removed: the base still fills the group table and the totals label after
    // each search.
    for (QWidget *w : partesDaGrade())
        w->hide();
    if (auto *coluna = qobject_cast<QVBoxLayout *>(layout()))
        coluna->addStretch(1);
    bImprimir->setEnabled(false);
}

void TfmRelatorioBandas::aposPesquisa()
{
    const RelatorioDeclarado &r = declaracao();
    if (r.trabalho.ativa()) {
        // The work rows are gone: the sums of the rows read.
        m_somas.clear();
        m_somas.insert(QStringLiteral("LINHAS"), Decimal(qint64(consulta->recordCount())));
        for (const QString &s : r.somas) {
            Decimal soma;
            // A null or unreadable value counts as zero, and a declared sum with no such field in
            // the query stays at zero.
            if (const Field *f = consulta->findField(s))
                for (int row = 0; row < consulta->recordCount(); ++row)
                    soma += Decimal::fromVariant(consulta->valueAt(row, f->index())).value_or(Decimal());
            m_somas.insert(s.toUpper(), soma);
        }
    } else {
        m_somas = RelatorioBandas::somas(r, ultimaPesquisa(), contextoComModo());
    }
    const bool linhas = consulta->isActive() && !consulta->isEmpty();
    bImprimir->setEnabled(linhas);
    (linhas ? bImprimir : bSelecionar)->setFocus();
}

ReportDocument TfmRelatorioBandas::documento() const
{
    return RelatorioBandas::relatorio(declaracao(), consulta, ultimaPesquisa(), m_somas, contexto().apeEmp,
                                      QDateTime::currentDateTime())
        .build();
}

void TfmRelatorioBandas::bImprimirClick()
{
    if (!consulta->isActive() || consulta->isEmpty())
        return;
    TfmPreview::Visualiza(documento(), this);
}
