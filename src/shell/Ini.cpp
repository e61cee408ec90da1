/*
 * Locates the program folder, reads and writes single ini keys through ArchivoIni, and assembles
 * connection entries from them. LeerConexiones takes the count from GENERAL/CONEXIONES and has
 * DatosConexion::Leer fetch each section key by key through LeerIni. An ArchivoIni is built for
 * each call; the only state this code holds between calls is the folder set by
 * FijarCarpetaPrograma.
 */
#include "shell/Ini.h"

#include <QCoreApplication>

#include "platform/settings/ArchivoIni.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
QString& carpetaFijada()
{
    // Built on the first call, so code that runs while other statics are being initialised can
    // already use it.
    static QString c;
    return c;
}
} // namespace

QString CarpetaPrograma()
{
    if (!carpetaFijada().isEmpty())
        return carpetaFijada();
    return QCoreApplication::applicationDirPath();
}

void FijarCarpetaPrograma(const QString& carpeta)
{
    carpetaFijada() = carpeta;
}

QString RutaVeloraIni()
{
    return CarpetaPrograma() + QStringLiteral("/Velora.ini");
}

QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto)
{
    return ArchivoIni(archivo).Leer(seccion, clave, defecto);
}

void EscribirIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor)
{
    QString v = valor;
    // A break would split the value over two lines of the file. Each character is replaced on its
    // own, so "a\r\nb" is stored with two blanks between a and b.
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    ArchivoIni(archivo).Escribir(seccion, clave, v);
}

QString DatosConexion::Seccion(int numero)
{
    return QStringLiteral("CONEXION%1").arg(numero);
}

DatosConexion DatosConexion::Leer(const QString& archivo, int numero, const QString& defectoWebService)
{
    const QString s = Seccion(numero);
    DatosConexion d;
    d.NOMBRE = LeerIni(archivo, s, QStringLiteral("NOMBRE"), {});
    d.SERVER = LeerIni(archivo, s, QStringLiteral("SERVER"), {});
    d.DATABASE = LeerIni(archivo, s, QStringLiteral("DATABASE"), {});
    d.WS1 = LeerIni(archivo, s, QStringLiteral("WS1"), {});
    d.WS2 = LeerIni(archivo, s, QStringLiteral("WS2"), {});
    d.WEBSERVICE = LeerIni(archivo, s, QStringLiteral("WEBSERVICE"), defectoWebService);
    return d;
}

const QString MensajeServidorNoValido =
    QStringLiteral("El servidor no puede contener \";\", \"=\" ni caracteres de control");

bool ValorConexionAceptable(const QString& valor)
{
    // U+2028 and U+2029 are named apart because Unicode classes them as separators, not as control
    // characters. An empty value passes.
    for (QChar c : valor)
        if (c == u';' || c == u'=' || c.category() == QChar::Other_Control || c == QChar(0x2028) ||
            c == QChar(0x2029))
            return false;
    return true;
}

std::vector<DatosConexion> LeerConexiones(const QString& archivo)
{
    // The count is read as a whole number the way the old runtime's Val read it.
    long long n = ValorNumerico(LeerIni(archivo, QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"),
                                        QStringLiteral("0")))
                      .parteEntera();
    std::vector<DatosConexion> r;
    // A zero or negative count gives an empty list, and 9999 bounds the loop against a mistyped
    // count. A missing section still yields an entry with empty fields, so entry i stays at index
    // i - 1.
    for (long long i = 1; i <= n && i <= 9999; ++i)
        r.push_back(DatosConexion::Leer(archivo, int(i)));
    return r;
}

} // namespace tramonta
