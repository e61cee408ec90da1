// The bridge program (build/bin/puente-tds), as the README starts it by hand: a demo database served
// as a SQL Server on 127.0.0.1 at the port given, over TLS with the certificate given, to the login of
// the credentials file; each session runs as the workstation its login names.
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/tds/ConexionTds.h"
#include "support/EscuchaLoopback.h"
#include "support/PeerHttp.h"
#include "support/Pruebas.h"
#include "support/TempDir.h"

#include <unistd.h>

namespace tramonta::pruebas
{
namespace
{

TEST(BridgeProgram, ServesTheStandInOnTheGivenPortToTheLoginOfTheCredentialsFile)
{
    TempDir dir;
    const CertificadoPrueba certificado = CrearCertificadoPrueba(dir.ruta(), {"127.0.0.1"});
    EscribirArchivo(dir.archivo("credenciales"), "clave_sql = secreta-del-puente\n");
    // A port free right now.
    const EscuchaLoopback libre = EscucharEnLoopback(1);
    const quint16 puerto = libre.puerto;
    ::close(libre.socket);

    QProcess puente;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TRAMONTA_CREDENCIALES"), dir.archivo("credenciales"));
    puente.setProcessEnvironment(entorno);
    puente.start(
        QStringLiteral(TRAMONTA_BIN_DIR "/puente-tds"),
        {QString::number(puerto), certificado.certificado, certificado.clave, dir.archivo("suite.db")});
    ASSERT_TRUE(puente.waitForStarted(10000));
    QByteArray salida;
    while (!salida.contains('\n') && puente.waitForReadyRead(30000))
        salida += puente.readAllStandardOutput();
    ASSERT_TRUE(salida.startsWith("puente-tds: SERVER=127.0.0.1," + QByteArray::number(puerto)))
        << salida.constData() << puente.readAllStandardError().constData();

    AjustesTds ajustes;
    ajustes.cifrado.certificado = certificado.certificado;
    OpcionesApertura op;
    op.cadena =
        QStringLiteral("User ID=qor;Initial Catalog=TramontaOne;Data Source=127.0.0.1,%1").arg(puerto);
    op.equipo = QStringLiteral("CAJA7");
    QString error;
    try {
        auto conexion =
            AbrirTds(LeerCadenaConexion(op.cadena), op, QStringLiteral("secreta-del-puente"), ajustes);
        error = conexion->Ejecutar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "26"))["Error"]
                    .textoONada();
        conexion->Cerrar();
    } catch (const ErrorBaseDatos& e) {
        error = e.mensaje();
    }
    CerrarSesionesRetenidas();
    EXPECT_EQ(error, "El equipo CAJA7 no tiene caja asignada.");

    // Another password is refused.
    try {
        AbrirTds(LeerCadenaConexion(op.cadena), op, QStringLiteral("otra"), ajustes);
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const ErrorBaseDatos&) {
    }

    puente.terminate();
    ASSERT_TRUE(puente.waitForFinished(30000));
    EXPECT_EQ(puente.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(puente.exitCode(), 0) << puente.readAllStandardError().constData();
}

} // namespace
} // namespace tramonta::pruebas
