#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "TestDatabase.h"
#include "frame/TfmNaoDisponivel.h"

class TestNaoDisponivel : public QObject
{
    Q_OBJECT
private slots:
    void escFecha();
};

/// The window of an option not built yet closes with Esc, from any of its controls.
void TestNaoDisponivel::escFecha()
{
    TestDatabase db;
    QPointer<TfmNaoDisponivel> f = new TfmNaoDisponivel("FAT0105", "&Notas");
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->bFechar->setFocus();
    QTest::keyClick(f->bFechar, Qt::Key_Escape);
    QTRY_VERIFY(!f);
}

QUARVEL_TEST_MAIN(TestNaoDisponivel)
#include "tst_naodisponivel.moc"
