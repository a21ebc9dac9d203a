#pragma once

// The slip tests' printed side: the preview answered by writing its pages to a PDF, and
// a page's bars read as a barcode reader reads them.

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include "Respostas.h"
#include "cancellation/TfmManLn7.h"
#include "frame/TfmPreview.h"

/// True when the barcode reader the slip tests read the bars with is installed.
inline bool leitorDeBarrasInstalado()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

/// The slip selection form shown, its billing period (today's) emptied: every date counts.
inline TfmManLn7 *selecaoSemPeriodo()
{
    auto *fm = new TfmManLn7;
    fm->show();
    if (!QTest::qWaitForWindowExposed(fm))
        qWarning("slip selection form not exposed");
    for (QLineEdit *e : {fm->EdPsqDteFat1, fm->EdPsqDteFat2}) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
    }
    return fm;
}

/// Answers the question ("Sim") and its preview: the pages written to `pdf`, the preview
/// closed.
inline void respondeEmissaoEmPdf(const QString &pdf)
{
    Respostas::sim();
    Respostas::responde([pdf](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        QVERIFY(p->ppViewer->document()->writePdf(pdf));
        p->bbFim->click();
    });
}

/// The Interleaved 2 of 5 bars of a page image as zbarimg reads them (the image saved as `png`);
/// empty when it reads none.
inline QString barrasLidas(const QImage &imagem, const QString &png)
{
    if (!imagem.save(png))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                           QStringLiteral("-Si25.enable"), png});
    if (!zbar.waitForFinished(60000))
        return {};
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}
