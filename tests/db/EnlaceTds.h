#pragma once
// What the tests of the SQL Server link share: the loopback TDS peer taking user "qor" with the
// password of a credentials file, nothing of this machine's FreeTDS set-up taking part (no
// freetds.conf, no ~/.freetds.conf, no TDS variables), a settings file in a folder of the test's own,
// the boxes recorded, and every session closed at the end.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/tds/ConexionTds.h"
#include "support/PeerTds.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

// The password the credentials file holds and the peer takes.
inline const QString ClaveEnlaceTds = QStringLiteral("S3creta-Muy-Unica");

class PruebaEnlaceTds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        casaPrevia_ = qgetenv("HOME");
        qputenv("HOME", dir_.ruta().toUtf8());
        qputenv("FREETDSCONF", dir_.archivo("no-existe.conf").toUtf8());
        qunsetenv("TDSVER");
        qunsetenv("TDSPORT");
        qunsetenv("TDSHOST");
        EscribirArchivo(dir_.archivo("credenciales"), ("clave_sql = " + ClaveEnlaceTds + "\n").toUtf8(),
                        0600);
        qputenv("TRAMONTA_CREDENCIALES", dir_.archivo("credenciales").toUtf8());
        peer_.Aceptar(QStringLiteral("qor"), ClaveEnlaceTds);
        Sesion.ArchivoIni = dir_.archivo("Velora.ini");
    }
    void TearDown() override
    {
        CerrarConexion();
        CerrarSesionesRetenidas();
        qunsetenv("TRAMONTA_CREDENCIALES");
        qunsetenv("FREETDSCONF");
        qputenv("HOME", casaPrevia_);
        Sesion.ArchivoIni.clear();
    }
    // The program's connection string to catalogue TramontaOne as user qor at `origen`, with
    // `ajustes` as its settings file.
    void Conectar(const QString& origen, const QByteArray& ajustes)
    {
        EscribirArchivo(Sesion.ArchivoIni, ajustes, 0600);
        Sesion.CadenaConexion =
            QStringLiteral("Provider=SQLOLEDB.1;User ID=qor;Initial Catalog=TramontaOne;Data Source=") +
            origen;
    }

    TempDir dir_;
    PeerTds peer_;
    ScriptedDialogs cajas_;

private:
    QByteArray casaPrevia_;
};

} // namespace tramonta::pruebas
