// The FreeTDS configuration this program writes itself, and what it is written from: where a
// `Data Source` points, and section "SQLSERVER" of the settings file (the link's protection and its
// limits). The file goes into a folder of this process's own, so that no freetds.conf of the machine
// or of another account takes part.
#include "db/tds/ConexionTds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "platform/settings/ArchivoIni.h"

namespace tramonta
{

namespace
{

const QString Seccion = QStringLiteral("SQLSERVER");

// A line of FreeTDS's configuration ends at ";" or "#", and doubled blanks fold into one: a value
// that holds any of these, or a control character, would not reach FreeTDS as written.
bool valorDeConfiguracion(const QString& v)
{
    if (v.isEmpty() || v != v.trimmed() || v.contains(QLatin1String("  ")))
        return false;
    for (QChar c : v)
        if (c.category() == QChar::Other_Control || c == u';' || c == u'#' || c == u'[' || c == u']' ||
            c == u'=')
            return false;
    return true;
}

} // namespace

CifradoTds LeerCifradoTds(const QString& archivoIni)
{
    CifradoTds c;
    if (archivoIni.isEmpty())
        return c;
    ArchivoIni ini(archivoIni);
    const QString nivel = ini.Leer(Seccion, QStringLiteral("CIFRADO")).trimmed().toLower();
    if (nivel == QLatin1String("request"))
        c.requerido = false;
    else if (!nivel.isEmpty() && nivel != QLatin1String("require"))
        throw ErrorBaseDatos(QStringLiteral("El valor \"%1\" de CIFRADO en la sección [%2] no es válido: "
                                            "use require o request.")
                                 .arg(nivel, Seccion));
    c.certificado = ini.Leer(Seccion, QStringLiteral("CERTIFICADO")).trimmed();
    const QString minimo = ini.Leer(Seccion, QStringLiteral("TLSMINIMO")).trimmed();
    static const QStringList versiones{QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("1.2"),
                                       QStringLiteral("1.3")};
    if (!minimo.isEmpty()) {
        const auto i = versiones.indexOf(minimo);
        if (i < 0)
            throw ErrorBaseDatos(
                QStringLiteral("El valor \"%1\" de TLSMINIMO en la sección [%2] no es válido: "
                               "use 1.0, 1.1, 1.2 o 1.3.")
                    .arg(minimo, Seccion));
        c.tlsMinimo = 10 + int(i);
    }
    return c;
}

QByteArray PrioridadTls(const CifradoTds& cifrado)
{
    if (cifrado.tlsMinimo < 12)
        return {};
    // "%COMPAT" as FreeTDS sets it, for the servers' TLS records.
    const QByteArray versiones =
        cifrado.tlsMinimo >= 13 ? QByteArray("+VERS-TLS1.3") : QByteArray("+VERS-TLS1.3:+VERS-TLS1.2");
    return "NORMAL:%COMPAT:-VERS-ALL:" + versiones +
           ":-KX-ALL:+ECDHE-ECDSA:+ECDHE-RSA:+DHE-RSA:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:"
           "+CHACHA20-POLY1305:-MAC-ALL:+AEAD";
}

namespace
{

// A whole number of seconds from `minimo` to one hour; `defecto` when the key is missing or empty.
int leerSegundos(const ArchivoIni& ini, const QString& clave, int defecto, int minimo)
{
    const QString t = ini.Leer(Seccion, clave).trimmed();
    if (t.isEmpty())
        return defecto;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < minimo || n > 3600)
        throw ErrorBaseDatos(
            QStringLiteral("El valor \"%1\" de %2 en la sección [%3] no es válido: use un número "
                           "de segundos de %4 a 3600.")
                .arg(t, clave, Seccion)
                .arg(minimo));
    return n;
}

} // namespace

AjustesTds LeerAjustesTds(const QString& archivoIni)
{
    AjustesTds a;
    a.cifrado = LeerCifradoTds(archivoIni);
    if (archivoIni.isEmpty())
        return a;
    ArchivoIni ini(archivoIni);
    a.conexion = leerSegundos(ini, QStringLiteral("CONEXION"), a.conexion, 1);
    a.tiempo = leerSegundos(ini, QStringLiteral("TIEMPO"), a.tiempo, 1);
    a.retener = leerSegundos(ini, QStringLiteral("RETENER"), a.retener, 0);
    return a;
}

QString DestinoTds::nombreServidor() const
{
    if (!instancia.isEmpty())
        return host + QLatin1Char('\\') + instancia;
    if (puerto > 0)
        return host + QLatin1Char(':') + QString::number(puerto);
    return host;
}

DestinoTds LeerDestinoTds(const QString& origen)
{
    DestinoTds d;
    QString t = origen.trimmed();
    if (t.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        t = t.mid(4);
    int coma = t.indexOf(QLatin1Char(','));
    if (coma >= 0) {
        d.puerto = t.mid(coma + 1).trimmed().toInt();
        t = t.left(coma).trimmed();
    }
    int barra = t.indexOf(QLatin1Char('\\'));
    if (barra >= 0) {
        d.instancia = t.mid(barra + 1).trimmed();
        t = t.left(barra).trimmed();
    }
    // An explicit port wins over the instance name, as with the other SQL Server clients.
    if (d.puerto > 0)
        d.instancia.clear();
    d.host = t;
    return d;
}

QString ConfiguracionFreeTds(const DestinoTds& destino, const CifradoTds& cifrado)
{
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9._-]+$"));
    static const QRegularExpression instancia(QStringLiteral("^[A-Za-z0-9_$-]+$"));
    if (!host.match(destino.host).hasMatch())
        throw ErrorBaseDatos(QStringLiteral("El nombre del servidor \"%1\" no es válido.").arg(destino.host));
    if (!destino.instancia.isEmpty() && !instancia.match(destino.instancia).hasMatch())
        throw ErrorBaseDatos(
            QStringLiteral("El nombre de la instancia \"%1\" no es válido.").arg(destino.instancia));
    QString ca = QStringLiteral("system");
    if (!cifrado.certificado.isEmpty()) {
        const QFileInfo f(cifrado.certificado);
        if (!valorDeConfiguracion(cifrado.certificado) || !f.isAbsolute())
            throw ErrorBaseDatos(
                QStringLiteral("La ruta del certificado \"%1\" no es válida: debe ser una ruta "
                               "completa sin \";\", \"#\" ni espacios dobles.")
                    .arg(cifrado.certificado));
        if (!f.isFile() || !f.isReadable())
            throw ErrorBaseDatos(
                QStringLiteral("No se puede leer el certificado %1.").arg(cifrado.certificado));
        ca = cifrado.certificado;
    }
    QStringList l;
    // Only this file takes part: the section is found here, so no other freetds.conf is read.
    l << QStringLiteral("[%1]").arg(destino.host);
    l << QStringLiteral("\thost = %1").arg(destino.host);
    if (!destino.instancia.isEmpty())
        l << QStringLiteral("\tinstance = %1").arg(destino.instancia);
    else
        l << QStringLiteral("\tport = %1").arg(destino.puerto > 0 ? destino.puerto : 1433);
    l << QStringLiteral("\ttds version = 7.4");
    l << QStringLiteral("\tclient charset = UTF-8");
    l << QStringLiteral("\tencryption = %1")
             .arg(cifrado.requerido ? QStringLiteral("require") : QStringLiteral("request"));
    // Without a CA file FreeTDS would take any certificate; "system" is the system's CA store.
    l << QStringLiteral("\tca file = %1").arg(ca);
    l << QStringLiteral("\tcheck certificate hostname = yes");
    return l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString EscribirConfiguracionFreeTds(const QString& texto)
{
    // A folder of this process's own (mode 0700), so that no other account can put its own file
    // in the place FreeTDS reads.
    static std::unique_ptr<QTemporaryDir> carpeta;
    if (!carpeta || !carpeta->isValid())
        carpeta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tramonta-tds-XXXXXX"));
    if (!carpeta->isValid())
        throw ErrorBaseDatos(QStringLiteral("No se pudo preparar la configuración de la conexión."));
    const QString ruta = carpeta->filePath(QStringLiteral("freetds.conf"));
    // Written once, and again when the settings or the destination change it.
    static QString escrito;
    if (texto == escrito && QFileInfo::exists(ruta))
        return ruta;
    escrito.clear();
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(texto.toUtf8()) < 0 ||
        !f.flush())
        throw ErrorBaseDatos(QStringLiteral("No se pudo preparar la configuración de la conexión."));
    escrito = texto;
    return ruta;
}

} // namespace tramonta
