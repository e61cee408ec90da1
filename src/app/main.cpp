#include <QFileInfo>

#include "app/Opciones.h"
#include "app/TraduccionesQt.h"
#include "collection_outputs/ImprimirFactura.h"
#include "collections/SalidaFactura.h"
#include "db/sqlite/ConexionSqlite.h"
#include "einvoice/DteCertificacion.h"
#include "einvoice/FelCertificacion.h"
#include "platform/forms/Aplicacion.h"
#include "platform/forms/MemoriaProceso.h"
#include "platform/net/AjustesRed.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "shell/Ini.h"
#include "shell/Inicio.h"
#include "shell/frmCat_Conexiones.h"
#include "shell/frmMenu.h"
#include "suitedb/SuiteDb.h"

int main(int argc, char** argv)
{
    // The heap keeps what the answers of one refresh freed for the next (platform/forms/MemoriaProceso.h).
    tramonta::PrepararMemoriaProceso();
    // Before anything starts a thread: the start step's check of the network library runs meanwhile,
    // in a process of its own, so that the program does not load that library to start.
    tramonta::AnticiparComprobacionRed();
    // With TZ unset, glibc looks at /etc/localtime again on every local-time conversion; naming the
    // same file once keeps the zone and spares that work on each date read.
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    tramonta::Aplicacion app(argc, argv);
    tramonta::CargarTraduccionesQt(app);
    // The stand-in's tables and procedures are set up when its file is first opened: a workstation on
    // SQL Server never needs them, and the login window does not wait for them.
    tramonta::PrepararAntesDeAbrir(tramonta::PrepararSuiteDb);
    tramonta::ConectarMenu();
    tramonta::ConectarConexiones();
    tramonta::RegistrarOpciones();
    tramonta::FijarCertificarFEL(tramonta::CertificarFEL);
    tramonta::FijarSalidaFactura(tramonta::ImprimirFactura);
    tramonta::FijarCertificarDTE(tramonta::CertificarDTE);
    // The workstation's short date, in which some reads send today's date to the server.
    const QString fechaCorta = tramonta::LeerIni(tramonta::RutaVeloraIni(), QStringLiteral("REGION"),
                                                 QStringLiteral("FECHACORTA"), QString())
                                   .trimmed();
    tramonta::FijarFechaCorta(fechaCorta.isEmpty() ? QStringLiteral("dd/MM/yyyy") : fechaCorta);
    tramonta::Main(argc, argv);
    return app.exec();
}
