// XmlDemoNFe: gives the NF-e notes the demo database holds as authorised the reply XML and the
// registry entry the NF-e program's stand-in would have left had they been sent through it, so
// that their DANFE, status query and cancellation work as those of a note sent in the demo.
//
//   XmlDemoNFe
//
// It opens the database of the connection profile and reads NFeQuarvel2.ini of the settings
// folder (QUARVEL_CONFIG_DIR), as the program and the stand-in do; it signs with the stand-in's
// certificate (beside it, or the one NFeQuarvel2.ini names). Notes that already have their
// reply are left as they are. Only for a demo: a company's notes come back from the real
// program.

#include <cstdio>

#include <QCoreApplication>

#include "RegistroChaves.h"
#include "RegistroSubsistemas.h"
#include "XmlAutorizadas.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegistraSubsistemas();
    const ConnectionProfile perfil = ConnectionProfile::load();
    if (perfil.servidor.isEmpty() || ConnectionProfile::namesHost(perfil.servidor)) {
        std::fprintf(stderr, "Sem banco de demonstração local no perfil de conexão %s.\n",
                     qPrintable(ConnectionProfile::fileName()));
        return 1;
    }
    standin::ResultadoAutorizadas r;
    try {
        Database::open({perfil.servidor, perfil.usuario, perfil.senhaPadrao});
        r = standin::geraXmlAutorizadas(
            standin::certificadoConfigurado(IniFile(Paths::settingsFile(nfe::kIniPrograma)),
                                            QCoreApplication::applicationDirPath()));
        Database::close();
    } catch (const DbError &e) {
        Database::close();
        std::fprintf(stderr, "%s\n", qPrintable(e.engineText()));
        return 1;
    }
    for (const QString &a : r.escritos)
        std::printf("%s\n", qPrintable(a));
    for (const QString &m : r.recusas)
        std::fprintf(stderr, "%s\n", qPrintable(m));
    return r.recusas.isEmpty() ? 0 : 1;
}
