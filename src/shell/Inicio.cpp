#include "shell/Inicio.h"

#include <QCoreApplication>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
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

QString TextoFalloInicio(const FalloInicio& f)
{
    return QStringLiteral("error: ") + QString::number(f.numero) + QStringLiteral("\r\n") +
           QStringLiteral("detalle: ") + f.descripcion;
}

std::optional<FalloInicio> ComprobarServiciosWeb()
{
    CURLcode c = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (c != CURLE_OK)
        return FalloInicio{c, QString::fromUtf8(curl_easy_strerror(c))};
    CURL* h = curl_easy_init();
    if (!h)
        return FalloInicio{CURLE_FAILED_INIT, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))};
    curl_easy_cleanup(h);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !(info->features & CURL_VERSION_SSL))
        return FalloInicio{
            CURLE_NOT_BUILT_IN,
            QStringLiteral("La biblioteca HTTP de este equipo no admite conexiones seguras (TLS).")};
    try {
        auto j = nlohmann::ordered_json::parse(R"({"b":1,"a":[1.5,"x"]})");
        if (j.dump() != R"({"b":1,"a":[1.5,"x"]})")
            return FalloInicio{1, QStringLiteral("Los objetos JSON no conservan su contenido.")};
    } catch (const nlohmann::json::exception& e) {
        return FalloInicio{e.id, QString::fromUtf8(e.what())};
    }
    return std::nullopt;
}

void InstalarComprobacionServicios(std::function<std::optional<FalloInicio>()> c)
{
    comprobacion() = std::move(c);
}

void Main(const QStringList& palabras)
{
    try {
        auto fallo = comprobacion() ? comprobacion()() : ComprobarServiciosWeb();
        if (fallo) {
            MensajeError(TextoFalloInicio(*fallo));
            Terminar(1);
            return;
        }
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

} // namespace tramonta
