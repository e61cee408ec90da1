#include "shell/Inicio.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <cstring>

#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "platform/net/AjustesRed.h"
#include "platform/settings/ArchivoIni.h"
#include "platform/settings/PermisosAjustes.h"
#include "shell/Ini.h"
#include "shell/fLogin.h"

namespace tramonta
{

namespace
{

std::function<std::optional<FalloInicio>()>& comprobacion()
{
    static std::function<std::optional<FalloInicio>()> c;
    return c;
}

// Watches the answer of the network check under way in a process of its own.
QPointer<QSocketNotifier>& avisoComprobacion()
{
    static QPointer<QSocketNotifier> a;
    return a;
}

} // namespace

ValoresLineaComandos LeerLineaComandos(const QStringList& palabras)
{
    ValoresLineaComandos v;
    for (int i = 0; i < palabras.size(); ++i) {
        const QString w = palabras[i].toLower();
        QString* destino = nullptr;
        if (w == QLatin1String("-u") || w == QLatin1String("/u"))
            destino = &v.UsuarioCmd;
        else if (w == QLatin1String("-p") || w == QLatin1String("/p"))
            destino = &v.ClaveCmd;
        else if (w == QLatin1String("-c") || w == QLatin1String("/c"))
            destino = &v.ConexionCmd;
        if (!destino)
            continue;
        *destino = i + 1 < palabras.size() ? palabras[i + 1] : QString();
        ++i;
    }
    return v;
}

void OcultarClaveCmd(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray w = QByteArray(argv[i]).toLower();
        const bool clave = w == "-p" || w == "/p";
        if (!clave && w != "-u" && w != "/u" && w != "-c" && w != "/c")
            continue;
        ++i;
        if (clave && i < argc)
            std::memset(argv[i], 0, std::strlen(argv[i]));
    }
}

QString TextoFalloInicio(const FalloInicio& f)
{
    return QStringLiteral("error: ") + QString::number(f.numero) + QStringLiteral("\r\n") +
           QStringLiteral("detalle: ") + f.descripcion;
}

std::optional<FalloInicio> ComprobarServiciosWeb()
{
    if (auto f = ComprobarServiciosRed())
        return FalloInicio{f->numero, f->descripcion};
    return std::nullopt;
}

void InstalarComprobacionServicios(std::function<std::optional<FalloInicio>()> c)
{
    comprobacion() = std::move(c);
}

bool ServiciosComprobados()
{
    if (ComprobacionRedPendiente() < 0)
        return true;
    // Read once: whoever comes first (the answer's arrival or a login) takes it.
    if (QSocketNotifier* aviso = avisoComprobacion()) {
        aviso->setEnabled(false);
        aviso->deleteLater();
    }
    if (auto fallo = ComprobarServiciosWeb()) {
        MensajeError(TextoFalloInicio(*fallo));
        Terminar(1);
        return false;
    }
    return true;
}

void Main(const QStringList& palabras)
{
    try {
        // The network half may be under way in a process of its own: then it is taken once the login
        // window is up, as soon as it answers.
        const bool aparte = !comprobacion() && ComprobacionRedPendiente() >= 0;
        auto fallo = comprobacion() ? comprobacion()() : aparte ? std::nullopt : ComprobarServiciosWeb();
        if (fallo) {
            MensajeError(TextoFalloInicio(*fallo));
            Terminar(1);
            return;
        }
        // The settings name the servers the logins go to: a file others can change is not read.
        if (const auto aviso = ComprobarPermisosAjustes(RutaVeloraIni())) {
            MensajeError(*aviso);
            Terminar(1);
            return;
        }
        // Certificate authorities and time limits of every web and FTP call.
        FijarAjustesRed(LeerAjustesRed(ArchivoIni(RutaVeloraIni())));
        Sesion.CodigoModulo = CodigoDelModulo;
        Sesion.AutoIngreso = 0;
        ValoresLineaComandos v = LeerLineaComandos(palabras);
        Sesion.UsuarioCmd = v.UsuarioCmd;
        Sesion.ClaveCmd = v.ClaveCmd;
        Sesion.ConexionCmd = v.ConexionCmd;
        if (!v.UsuarioCmd.isEmpty() && !v.ClaveCmd.isEmpty() && !v.ConexionCmd.isEmpty())
            Sesion.AutoIngreso = 1;
        Sesion.VersionPrograma = VersionDelPrograma;
        Sesion.FechaVersion = FechaDeVersion;

        fLogin* login = Pantallas::de<fLogin>();
        login->Caption(NombreDelPrograma + QString(90, QLatin1Char(' ')) + QStringLiteral("Version: ") +
                       Sesion.VersionPrograma + QStringLiteral(" del ") + Sesion.FechaVersion);
        login->Modulo->Caption(NombreDelPrograma);
        login->Mostrar();
        // Unless a login shown at once (from the command line) has already taken the answer.
        if (aparte && ComprobacionRedPendiente() >= 0) {
            avisoComprobacion() =
                new QSocketNotifier(qintptr(ComprobacionRedPendiente()), QSocketNotifier::Read, login);
            QObject::connect(avisoComprobacion(), &QSocketNotifier::activated,
                             [] { ServiciosComprobados(); });
        }
    } catch (const std::exception& e) {
        // Failures without a number of their own are reported as 1.
        MensajeError(TextoFalloInicio(FalloInicio{1, QString::fromUtf8(e.what())}));
        Terminar(1);
    }
}

void Main()
{
    Main(QCoreApplication::arguments().mid(1));
}

void Main(int argc, char** argv)
{
    const QStringList palabras = QCoreApplication::arguments().mid(1);
    OcultarClaveCmd(argc, argv);
    Main(palabras);
}

} // namespace tramonta
