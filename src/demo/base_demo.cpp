// Creates the stand-in database with its demo data at the path given, when it does not exist yet,
// so that the demo script can then write the installation's own values into it. Given the document
// server's folder of the account ftpCajas, it also puts there a PDF of each of the demo's backing
// documents that is missing, where the closing's viewing address looks for it.
//
//     base-demo build/demo/suite-demo.db [build/demo/documentos/ftpCajas]
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Respaldos.h"
#include "suitedb/SuiteDb.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "uso: base-demo <archivo> [<carpeta de documentos>]\n");
        return 2;
    }
    const QString ruta = QString::fromLocal8Bit(argv[1]);
    try {
        tramonta::PrepararSuiteDb();
        if (!QFileInfo::exists(ruta)) {
            // Its owner's alone: it holds the users' password hashes and, on the demo, the certifier's
            // keys.
            const mode_t antes = ::umask(077);
            tramonta::AbrirSqlite(ruta, {})->Cerrar();
            ::umask(antes);
        }
        if (argc == 3) {
            auto base = tramonta::AbrirSqlite(ruta, {});
            tramonta::EscribirRespaldosDemo(*base, QString::fromLocal8Bit(argv[2]));
            base->Cerrar();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "base-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
