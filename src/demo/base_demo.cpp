// Creates the stand-in database with its demo data at the path given, when it does not exist yet,
// so that the demo script can then write the installation's own values into it.
//
//     base-demo build/demo/suite-demo.db
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/SuiteDb.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: base-demo <archivo>\n");
        return 2;
    }
    const QString ruta = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(ruta))
        return 0;
    try {
        tramonta::PrepararSuiteDb();
        // Its owner's alone: it holds the users' password hashes and, on the demo, the certifier's keys.
        ::umask(077);
        tramonta::AbrirSqlite(ruta, {})->Cerrar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "base-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
