// What the cashier reads when the SQL Server link fails: each class of failure in Spanish, naming
// the server, db-lib's own text after it in brackets; never the password.
#include <gtest/gtest.h>

#include <QDir>
#include <chrono>
#include <functional>
#include <thread>

#include "EnlaceTds.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "db/tds/ConexionTds.h"
#include "support/PeerHttp.h"
#include "support/PeerTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Adds only Caja() to the shared fixture; the peer, the recorded boxes and the scratch folder all
// come from PruebaEnlaceTds.
class TdsFallas : public PruebaEnlaceTds
{
protected:
    // The one box shown, "" (and a failure) when there is not exactly one.
    QString Caja()
    {
        // A fatal ASSERT cannot be used in a function that returns a value, so the count is
        // checked twice: once to report, once to keep [0] off an empty list.
        EXPECT_EQ(cajas_.Mostradas().size(), 1u);
        if (cajas_.Mostradas().size() != 1u)
            return {};
        EXPECT_EQ(cajas_.Mostradas()[0].titulo, "Error");
        return cajas_.Mostradas()[0].texto;
    }
};

TEST_F(TdsFallas, CadaClaseDeFallaDelEnlaceSeDiceEnEspanolConElServidor)
{
    QDir().mkpath(dir_.archivo("cert"));
    QDir().mkpath(dir_.archivo("ajena"));
    const CertificadoPrueba propio = CrearCertificadoPrueba(dir_.archivo("cert"), {"127.0.0.1"});
    const CertificadoPrueba ajena = CrearCertificadoPrueba(dir_.archivo("ajena"), {"127.0.0.1"});
    quint16 cerrado;
    {
        // The temporary peer picks a port and frees it at the end of the block, which leaves a
        // number nobody listens on.
        PeerTds p;
        cerrado = p.Puerto();
    }
    const QString servidor = peer_.Origen().replace(',', ':');
    // The "2 segundos" in the expected texts comes from these two keys; change one and the texts
    // must follow.
    const QString claro = "[SQLSERVER]\nCIFRADO=request\nCONEXION=2\nTIEMPO=2\n";
    // CIFRADO is left out on purpose: encryption is then required.
    const QString exigido = "[SQLSERVER]\nCONEXION=2\nCERTIFICADO=" + ajena.certificado + "\n";
    const QString cifrado =
        QStringLiteral(
            "No se pudo establecer una conexión cifrada con el servidor %1: no la ofrece o su "
            "certificado no es de confianza. La conexión exige cifrado y un certificado válido del "
            "servidor (sección [SQLSERVER], claves CIFRADO y CERTIFICADO de Velora.ini) (")
            .arg(servidor);

    enum class Paso { Abrir, Ejecutar };
    struct Caso {
        const char* clase;
        QString ajustes;
        std::function<void()> preparar;
        Paso paso;
        QString texto;   // what the box starts with
        QString detalle; // a piece of db-lib's text, in the brackets after it
    };
    // Each preparar runs after the common reset and Conectar, so it only has to undo what its case
    // needs different; the first one connects again, to the closed port.
    const Caso casos[] = {
        {"connection refused", claro,
         [&] { Conectar(QStringLiteral("127.0.0.1,%1").arg(cerrado), claro.toUtf8()); }, Paso::Abrir,
         QStringLiteral("No se pudo conectar con el servidor 127.0.0.1:%1: no acepta la conexión (no está en "
                        "marcha o no escucha en ese puerto) (")
             .arg(cerrado),
         QStringLiteral("Unable to connect")},
        {"login timed out", claro, [&] { peer_.Enmudecer(); }, Paso::Abrir,
         QStringLiteral("No se pudo conectar con el servidor %1: no respondió en 2 segundos (").arg(servidor),
         QStringLiteral("timed out")},
        {"command timed out", claro, [&] {}, Paso::Ejecutar,
         QStringLiteral("El servidor %1 no respondió en 2 segundos; la conexión se dio por perdida (")
             .arg(servidor),
         QStringLiteral("timed out")},
        {"connection lost during a command", claro, [&] {}, Paso::Ejecutar,
         QStringLiteral("La conexión con el servidor %1 se perdió (").arg(servidor), QStringLiteral("EOF")},
        {"TLS refused: the server cannot encrypt", exigido, [&] {}, Paso::Abrir, cifrado, QString()},
        {"TLS refused: a certificate of another authority", exigido,
         [&] { peer_.Cifrar(CifradoPeerTds::Completo, propio.certificado, propio.clave); }, Paso::Abrir,
         cifrado, QString()},
        {"login refused", claro, [&] { peer_.Aceptar(QStringLiteral("qor"), QStringLiteral("otra-clave")); },
         Paso::Abrir,
         QStringLiteral(
             "El servidor %1 rechazó el inicio de sesión: el usuario o la contraseña no son válidos (")
             .arg(servidor),
         QStringLiteral("Login failed for user 'qor'")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        // A session still held from the round before would let AbrirConexion succeed without any
        // login, so it goes first.
        CerrarSesionesRetenidas();
        peer_.Enmudecer(false);
        peer_.Cifrar(CifradoPeerTds::Ninguno);
        peer_.Aceptar(QStringLiteral("qor"), ClaveEnlaceTds);
        peer_.Olvidar();
        cajas_.Olvidar();
        Conectar(peer_.Origen(), c.ajustes.toUtf8());
        c.preparar();
        if (c.paso == Paso::Abrir) {
            EXPECT_FALSE(AbrirConexion());
        } else {
            // The word "lost" in the case's name is what selects the cut; renaming that case turns
            // it into a second time-out.
            const bool corta = QString::fromLatin1(c.clase).contains(QLatin1String("lost"));
            std::thread cortar;
            // The peer goes silent inside the operation and not in preparar, so that the login
            // succeeds and the command is what fails.
            EXPECT_TRUE(EjecutarOperacion([&](tramonta::Operacion& op) {
                            peer_.Enmudecer();
                            if (corta)
                                cortar = std::thread([&] {
                                    // 500 ms falls well inside the 2 seconds of TIEMPO: the
                                    // command is already waiting, and the cut arrives before the
                                    // time-out can.
                                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                    peer_.CortarConexiones();
                                });
                            op.Ejecutar(Comando::Procedimiento("qorGetCajas"));
                        }) == false);
            // Destroying a std::thread that is still joinable ends the whole program, so it is
            // joined before anything else is checked.
            if (cortar.joinable())
                cortar.join();
        }
        const QString texto = Caja();
        EXPECT_TRUE(texto.startsWith(c.texto))
            << "\n  got:  " << texto.toStdString() << "\n  want: " << c.texto.toStdString() << "...";
        EXPECT_TRUE(texto.endsWith(QStringLiteral(").")));
        // Only the text after the expected start is searched. An empty detalle is contained in any
        // text, so the two TLS cases check just the start and the closing bracket.
        EXPECT_TRUE(texto.mid(c.texto.size()).contains(c.detalle, Qt::CaseInsensitive))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(ClaveEnlaceTds));
    }
}

} // namespace
