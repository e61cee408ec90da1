// The tests' TDS bridge as a program of its own, so that the SQL Server path can be tried by hand: a
// stand-in database file served as a SQL Server on 127.0.0.1 only, over TLS with the certificate and
// key given, to the login "qor" with the password of the credentials file (clave_sql), the one the
// program sends. Each session's calls run as the workstation its login names. It serves until it is
// stopped (Ctrl+C or SIGTERM).
//
//   puente-tds <puerto> <certificado.pem> <clave-privada.pem> <base.db>
#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>

#include "platform/settings/Credenciales.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"

namespace
{

int fallar(const QString& texto)
{
    std::fprintf(stderr, "puente-tds: %s\n", texto.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tramonta;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return fallar(
            QStringLiteral("uso: puente-tds <puerto> <certificado.pem> <clave-privada.pem> <base.db>"));
    bool ok = false;
    const uint puerto = args[1].toUInt(&ok);
    if (!ok || puerto == 0 || puerto > 65535)
        return fallar(QStringLiteral("el puerto %1 no es válido").arg(args[1]));
    for (const QString& archivo : {args[2], args[3]})
        if (!QFileInfo(archivo).isReadable())
            return fallar(QStringLiteral("no se puede leer %1").arg(archivo));
    QString error;
    const auto clave = LeerCredencial(ClaveSql, &error);
    if (!clave)
        return fallar(error);

    // Stopped by a signal waited for here: every thread the bridge starts inherits them blocked.
    sigset_t parar;
    sigemptyset(&parar);
    sigaddset(&parar, SIGINT);
    sigaddset(&parar, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &parar, nullptr);

    PrepararSuiteDb();
    try {
        pruebas::PuenteTds puente(quint16(puerto), {args[2], args[3]}, *clave);
        puente.Servir(QFileInfo(args[4]).absoluteFilePath());
        std::printf("puente-tds: SERVER=127.0.0.1,%u sirve %s\n", puerto,
                    QFileInfo(args[4]).absoluteFilePath().toLocal8Bit().constData());
        std::fflush(stdout);
        int senal = 0;
        sigwait(&parar, &senal);
    } catch (const std::exception& e) {
        return fallar(QString::fromUtf8(e.what()));
    }
    return 0;
}
