#include "platform/net/AjustesRed.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

#include "platform/net/ObjetoJson.h"
#include "platform/settings/ArchivoIni.h"

namespace tramonta
{

namespace
{

AjustesRed& ajustes()
{
    static AjustesRed a;
    return a;
}

int segundos(const ArchivoIni& ini, const QString& clave, int defecto)
{
    bool ok = false;
    int n = ini.Leer(QStringLiteral("RED"), clave).toInt(&ok);
    return ok && n >= 1 && n <= 3600 ? n : defecto;
}

} // namespace

AjustesRed LeerAjustesRed(const ArchivoIni& ini)
{
    AjustesRed a;
    a.archivoCA = ini.Leer(QStringLiteral("RED"), QStringLiteral("CA"));
    a.segundosConexion = segundos(ini, QStringLiteral("CONEXION"), a.segundosConexion);
    a.segundosTotal = segundos(ini, QStringLiteral("TOTAL"), a.segundosTotal);
    a.segundosLentitud = segundos(ini, QStringLiteral("LENTITUD"), a.segundosLentitud);
    bool ok = false;
    const int megas = ini.Leer(QStringLiteral("RED"), QStringLiteral("RESPUESTA")).toInt(&ok);
    if (ok && megas >= 1 && megas <= 1024)
        a.bytesRespuesta = megas * 1024LL * 1024LL;
    return a;
}

void FijarAjustesRed(const AjustesRed& a)
{
    ajustes() = a;
}

const AjustesRed& AjustesRedActuales()
{
    return ajustes();
}

bool detalle::IniciarCurl()
{
    static std::once_flag una;
    static CURLcode resultado = CURLE_OK;
    std::call_once(una, [] { resultado = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return resultado == CURLE_OK;
}

std::optional<FalloRed> ComprobarServiciosRed()
{
    if (!detalle::IniciarCurl())
        return FalloRed{CURLE_FAILED_INIT, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))};
    CURL* h = curl_easy_init();
    if (!h)
        return FalloRed{CURLE_FAILED_INIT, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))};
    curl_easy_cleanup(h);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !(info->features & CURL_VERSION_SSL))
        return FalloRed{
            CURLE_NOT_BUILT_IN,
            QStringLiteral("La biblioteca HTTP de este equipo no admite conexiones seguras (TLS).")};
    bool http = false, https = false, ftp = false;
    for (const char* const* p = info->protocols; p && *p; ++p) {
        const QByteArray nombre(*p);
        http = http || nombre == "http";
        https = https || nombre == "https";
        ftp = ftp || nombre == "ftp";
    }
    if (!http || !https || !ftp)
        return FalloRed{CURLE_UNSUPPORTED_PROTOCOL,
                        QStringLiteral("La biblioteca de red de este equipo no admite HTTP, HTTPS o FTP.")};
    ObjetoJson prueba;
    prueba.Cargar(QStringLiteral(R"({"b":1,"a":[1.5,"x"]})"));
    if (prueba.Emitir() != QLatin1String(R"({"b":1,"a":[1.5,"x"]})"))
        return FalloRed{1, QStringLiteral("Los objetos JSON no conservan su contenido.")};
    return std::nullopt;
}

QString RedactarUrl(const QString& url)
{
    if (url.trimmed().isEmpty())
        return QStringLiteral("(sin dirección)");
    QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty())
        return QStringLiteral("(dirección no válida)");
    return u.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace tramonta
