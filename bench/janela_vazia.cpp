// The empty window of the start-up benchmark: a program linked to Qt Widgets only, which shows one
// window and exits, reporting its resident memory, the moment it is shown.

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "MemoriaDoFilho.h"

namespace {
class SaiAoMostrar : public QObject
{
public:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::Show && obj->isWidgetType() && static_cast<QWidget *>(obj)->isWindow()) {
            informaMemoria();
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SaiAoMostrar sai;
    app.installEventFilter(&sai);
    QWidget w;
    w.resize(400, 300);
    w.show();
    return app.exec();
}
