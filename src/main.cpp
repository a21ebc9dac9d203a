#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Quarvel Faturamento");
    try {
        const ConnectionProfile p = ConnectionProfile::load();
        Database::open({p.servidor, p.usuario, p.senhaPadrao});
    } catch (const DbError &e) {
        QMessageBox::critical(nullptr, "Quarvel Faturamento", e.engineText());
        return 1;
    }
    QMainWindow w;
    w.setWindowTitle("Quarvel Faturamento");
    w.show();
    return app.exec();
}
