#include "einvoice/FacturasSinRegistro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <utility>

#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "einvoice/FelDocumento.h"
#include "platform/files/ArchivoCompleto.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"

namespace tramonta
{

namespace
{

const QByteArray kEncabezado = "TramontaCaja facturas certificadas sin registro 3";
const QByteArray kEncabezado2 = "TramontaCaja facturas certificadas sin registro 2";
const QByteArray kEncabezado1 = "TramontaCaja facturas certificadas sin registro 1";

// What this run holds besides the file.
struct Memoria {
    // Entries the file does not hold yet, and entries it still holds that have left the list: kept for
    // this run and written at the next chance.
    std::vector<FacturaSinRegistro> sinEscribir, sinQuitar;
    // What the cashier is to be told, not answered yet; and what has been told (its key), so that a
    // reload does not tell it again.
    QStringList porDecir;
    QSet<QString> dichos;
    // Whether an earlier file's entry is this connection's (its key: connection and line).
    QMap<QString, bool> coincidencias;
};

Memoria& memoria()
{
    static Memoria m;
    return m;
}

// A field of a line: no tab or line break inside it.
QString campo(const QString& t)
{
    QString c = t;
    for (QChar& ch : c)
        if (ch == u'\t' || ch == u'\r' || ch == u'\n')
            ch = u' ';
    return c;
}

QString enBase64(const QString& t)
{
    return QString::fromLatin1(t.toUtf8().toBase64());
}

std::optional<QString> textoDeBase64(const QString& t)
{
    const auto b = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!b)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(b.decoded);
    if (utf8.hasError())
        return std::nullopt;
    return texto;
}

struct ConexionSesion {
    QString servidor, base, empresa;
};

ConexionSesion conexionSesion()
{
    const QMap<QString, QString> d = LeerCadenaConexion(Sesion.CadenaConexion);
    return {campo(d.value(QStringLiteral("data source"))), campo(d.value(QStringLiteral("initial catalog"))),
            SYSDATA.IdCliente != 0 ? QString::number(SYSDATA.IdCliente) : QString()};
}

bool deConexion(const FacturaSinRegistro& f, const ConexionSesion& c)
{
    return !f.Antigua && f.Servidor == c.servidor && f.Base == c.base && f.Empresa == c.empresa;
}

// One connection's entry of one invoice: a FEL certification and a DTE reception of the same series
// and number are two.
bool mismaClave(const FacturaSinRegistro& a, const FacturaSinRegistro& b)
{
    return a.Antigua == b.Antigua && a.Servidor == b.Servidor && a.Base == b.Base && a.Empresa == b.Empresa &&
           a.Serie == b.Serie && a.Numero == b.Numero && a.TipoDte == b.TipoDte;
}

QString linea(const FacturaSinRegistro& f)
{
    QStringList c{campo(f.Serie),
                  QString::number(f.Numero),
                  campo(f.Fecha),
                  campo(f.Nit),
                  campo(f.Cliente),
                  campo(f.Total),
                  f.Antigua ? QString() : QStringLiteral("C"),
                  campo(f.Servidor),
                  campo(f.Base),
                  campo(f.Empresa),
                  campo(f.TipoDte)};
    if (f.TipoDte.isEmpty())
        c << campo(f.Uuid) << campo(f.Resultado) << enBase64(f.Descripcion) << campo(f.IdSat)
          << campo(f.IdSerieSat) << enBase64(f.CertificadoB64);
    else
        // The answer goes back to the server as it came, line breaks and tabs included.
        c << campo(f.CodigoGeneracion) << campo(f.Estado) << campo(f.Sello) << enBase64(f.Respuesta);
    return c.join(u'\t');
}

// One line of a file of version `version`; none when it is not one we wrote.
std::optional<FacturaSinRegistro> leerLinea(const QString& texto, int version)
{
    const QStringList c = texto.split(u'\t');
    FacturaSinRegistro f;
    f.Antigua = version < 3;
    const bool dteAntigua = version == 2 && c.size() == 11;
    const bool felAntigua = version < 3 && c.size() == 6;
    const bool nueva = version == 3 && (c.size() == 17 || c.size() == 15);
    if (!dteAntigua && !felAntigua && !nueva)
        return std::nullopt;
    bool ok = false;
    f.Serie = c[0];
    f.Numero = c[1].toLongLong(&ok);
    if (!ok || f.Numero <= 0 || f.Serie.trimmed().isEmpty() || c[1] != QString::number(f.Numero))
        return std::nullopt;
    f.Fecha = c[2];
    f.Nit = c[3];
    f.Cliente = c[4];
    f.Total = c[5];
    if (felAntigua)
        return f;
    if (dteAntigua) {
        const std::optional<QString> cuerpo = textoDeBase64(c[10]);
        // A reception without its type, stamp or answer could record nothing.
        if (!cuerpo || cuerpo->isEmpty() || c[6].isEmpty() || c[9].isEmpty())
            return std::nullopt;
        f.TipoDte = c[6];
        f.CodigoGeneracion = c[7];
        f.Estado = c[8];
        f.Sello = c[9];
        f.Respuesta = *cuerpo;
        return f;
    }
    f.Antigua = c[6].isEmpty();
    if (!f.Antigua && c[6] != QLatin1String("C"))
        return std::nullopt;
    f.Servidor = c[7];
    f.Base = c[8];
    f.Empresa = c[9];
    f.TipoDte = c[10];
    if (f.TipoDte.isEmpty()) {
        const std::optional<QString> descripcion = textoDeBase64(c[13]);
        const std::optional<QString> certificado = c.size() == 17 ? textoDeBase64(c[16]) : std::nullopt;
        if (c.size() != 17 || !descripcion || !certificado)
            return std::nullopt;
        f.Uuid = c[11];
        f.Resultado = c[12];
        f.Descripcion = *descripcion;
        f.IdSat = c[14];
        f.IdSerieSat = c[15];
        f.CertificadoB64 = *certificado;
        // A certification to record is whole; only an earlier file's entry has none to give.
        const bool sinCertificacion = f.Uuid.isEmpty() && f.CertificadoB64.isEmpty();
        if (f.Antigua ? !sinCertificacion && (f.Uuid.isEmpty() || f.CertificadoB64.isEmpty())
                      : f.Uuid.isEmpty() || f.CertificadoB64.isEmpty())
            return std::nullopt;
        return f;
    }
    const std::optional<QString> cuerpo = c.size() == 15 ? textoDeBase64(c[14]) : std::nullopt;
    if (c.size() != 15 || !cuerpo || cuerpo->isEmpty() || c[13].isEmpty())
        return std::nullopt;
    f.CodigoGeneracion = c[11];
    f.Estado = c[12];
    f.Sello = c[13];
    f.Respuesta = *cuerpo;
    return f;
}

// The entries of the file's bytes, and whether anything of it could not be read.
struct Contenido {
    std::vector<FacturaSinRegistro> facturas;
    bool danado = false;
};

Contenido leerContenido(const QByteArray& bytes, bool mayor)
{
    Contenido r;
    r.danado = mayor;
    QList<QByteArray> lineas = bytes.split('\n');
    // Every line ends with its break: what follows the last one is a line cut short.
    if (!lineas.takeLast().isEmpty())
        r.danado = true;
    if (lineas.isEmpty()) {
        r.danado = true;
        return r;
    }
    const QByteArray encabezado = lineas.takeFirst();
    const int version = encabezado == kEncabezado    ? 3
                        : encabezado == kEncabezado2 ? 2
                        : encabezado == kEncabezado1 ? 1
                                                     : 0;
    if (version == 0) {
        r.danado = true;
        return r;
    }
    for (const QByteArray& l : lineas) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString texto = utf8(l);
        std::optional<FacturaSinRegistro> f;
        if (!utf8.hasError())
            f = leerLinea(texto, version);
        if (f)
            r.facturas.push_back(*f);
        else
            r.danado = true;
    }
    return r;
}

QString rutaCerrojo()
{
    return QFileInfo(RutaFacturasSinRegistro())
        .absoluteDir()
        .filePath(QStringLiteral(".FacturasSinRegistro.lock"));
}

// Told once a run: a reload that meets the same thing says nothing more.
void avisar(const QString& clave, const QString& texto)
{
    if (memoria().dichos.contains(clave))
        return;
    memoria().dichos.insert(clave);
    memoria().porDecir << texto;
}

// The file as it is now; `disponible` false when it is not a plain file, cannot be read, or is damaged
// and could not be set aside, so that nothing is written over it. A damaged one is set aside under the
// lock (`bajoCerrojo`, or when a read can have it at once) and what could be read of it written back.
struct Estado {
    std::vector<FacturaSinRegistro> facturas;
    bool disponible = true;
    QString falla; // why it cannot be written, for the caller's sentence
};

Resultado<void> escribir(const std::vector<FacturaSinRegistro>& facturas);

Estado leerArchivo(bool bajoCerrojo)
{
    Estado e;
    const QString ruta = RutaFacturasSinRegistro();
    const Resultado<ArchivoLeido> a = LeerArchivoComun(ruta, TamanoMaximoFacturasSinRegistro);
    if (!a) {
        e.disponible = false;
        e.falla = a.error();
        avisar(QStringLiteral("ilegible\n") + ruta, ArchivoSinRegistroIlegible.arg(a.error()));
        return e;
    }
    switch (a->lectura) {
    case Lectura::Falta:
        return e;
    case Lectura::NoComun:
        e.disponible = false;
        e.falla = TextoFallaArchivo(ruta, QStringLiteral("no es un archivo común"));
        avisar(QStringLiteral("nocomun\n") + ruta, ArchivoSinRegistroNoComun.arg(ruta));
        return e;
    case Lectura::Leido:
        break;
    }
    Contenido c = leerContenido(a->bytes, a->mayor);
    e.facturas = std::move(c.facturas);
    if (!c.danado)
        return e;
    // Only under the lock: another program may be setting it aside right now. A read does not wait
    // for it: the next read or change sets it aside.
    if (!bajoCerrojo) {
        const Resultado<CerrojoArchivo> cerrojo =
            TomarCerrojoArchivo(rutaCerrojo(), std::chrono::milliseconds(0));
        if (!cerrojo) {
            e.disponible = false;
            e.falla = cerrojo.error();
            return e;
        }
        return leerArchivo(true);
    }
    const QString base = ruta + QStringLiteral(".danado-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aparte = base;
    for (int i = 2; QFileInfo::exists(aparte) || QFileInfo(aparte).isSymLink(); ++i)
        aparte = base + QStringLiteral("-%1").arg(i);
    if (std::rename(QFile::encodeName(ruta).constData(), QFile::encodeName(aparte).constData()) != 0) {
        const QString causa = CausaDelSistema(errno);
        e.disponible = false;
        e.falla = TextoFallaArchivo(ruta, causa);
        avisar(QStringLiteral("danado\n") + ruta, ArchivoSinRegistroDanadoSinApartar.arg(ruta, causa));
        return e;
    }
    avisar(aparte, ArchivoSinRegistroDanado.arg(ruta, aparte));
    if (!e.facturas.empty()) {
        if (const Resultado<void> escrito = escribir(e.facturas); !escrito) {
            // Still offered from this run's memory; the kept copy holds them.
            for (const FacturaSinRegistro& f : e.facturas)
                memoria().sinEscribir.push_back(f);
            avisar(escrito.error(), escrito.error() + QStringLiteral(". ") + ArchivoSinRegistroSeConserva);
        }
    }
    return e;
}

// The list's file as `escribir` writes it.
QByteArray bytesDe(const std::vector<FacturaSinRegistro>& facturas)
{
    QByteArray bytes = kEncabezado + '\n';
    for (const FacturaSinRegistro& f : facturas)
        bytes += linea(f).toUtf8() + '\n';
    return bytes;
}

// What keeps an entry out of a list that would grow past the size its reader takes.
QString sinLugar()
{
    return TextoFallaArchivo(RutaFacturasSinRegistro(),
                             QStringLiteral("la lista pasaria de %1 MiB, lo mas que se lee de ella")
                                 .arg(TamanoMaximoFacturasSinRegistro >> 20));
}

// The list written whole, or the file removed when nothing waits. Never past the size its reader takes.
Resultado<void> escribir(const std::vector<FacturaSinRegistro>& facturas)
{
    const QString ruta = RutaFacturasSinRegistro();
    if (facturas.empty()) {
        QFile archivo(ruta);
        if (!archivo.exists() || archivo.remove())
            return {};
        return Falla{TextoFallaArchivo(ruta, archivo.errorString())};
    }
    const QByteArray bytes = bytesDe(facturas);
    if (bytes.size() > TamanoMaximoFacturasSinRegistro)
        return Falla{sinLugar()};
    return GrabarArchivoCompleto(ruta, bytes);
}

// This run's entries the file does not hold yet go in, in place of the file's of the same key, and
// those that have left the list go out.
void aplicarPendientes(std::vector<FacturaSinRegistro>& l)
{
    const Memoria& m = memoria();
    for (const FacturaSinRegistro& f : m.sinQuitar)
        std::erase_if(l, [&](const FacturaSinRegistro& g) { return mismaClave(f, g); });
    for (const FacturaSinRegistro& f : m.sinEscribir) {
        std::erase_if(l, [&](const FacturaSinRegistro& g) { return mismaClave(f, g); });
        l.push_back(f);
    }
}

// Under the lock (waited for at most `espera`): the file read again, what this run has not written
// applied to it and written back. An entry that would take the file past its size stays in this run's
// memory alone (and waits there after a write that went through), so that it keeps out none of the
// others.
Resultado<void> guardarPendientes(std::chrono::milliseconds espera)
{
    const QString ruta = RutaFacturasSinRegistro();
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        return Falla{TextoFallaArchivo(ruta, QStringLiteral("no se pudo crear su carpeta"))};
    const Resultado<CerrojoArchivo> cerrojo = TomarCerrojoArchivo(rutaCerrojo(), espera);
    if (!cerrojo)
        return cerrojo.falla();
    Estado e = leerArchivo(true);
    if (!e.disponible)
        return Falla{e.falla};
    Memoria& m = memoria();
    if (m.sinEscribir.empty() && m.sinQuitar.empty())
        return {};
    std::vector<FacturaSinRegistro>& l = e.facturas;
    for (const std::vector<FacturaSinRegistro>* pendientes : {&m.sinQuitar, &m.sinEscribir})
        for (const FacturaSinRegistro& f : *pendientes)
            std::erase_if(l, [&](const FacturaSinRegistro& g) { return mismaClave(f, g); });
    qint64 largo = bytesDe(l).size();
    std::vector<FacturaSinRegistro> fuera;
    for (const FacturaSinRegistro& f : m.sinEscribir) {
        const qint64 suyo = linea(f).toUtf8().size() + 1;
        if (largo + suyo > TamanoMaximoFacturasSinRegistro) {
            fuera.push_back(f);
            continue;
        }
        l.push_back(f);
        largo += suyo;
    }
    if (const Resultado<void> escrito = escribir(l); !escrito)
        return escrito;
    m.sinQuitar.clear();
    m.sinEscribir = std::move(fuera);
    return {};
}

// A change's failure: what kept it from the file, and that it is kept.
Falla conservada(const Falla& falla)
{
    return Falla{falla.texto + QStringLiteral(". ") + ArchivoSinRegistroSeConserva};
}

// The list as this run sees it: the file, with what this run has not written applied. What waits is
// tried first, without waiting for another program's lock; when it still cannot be written it waits
// on, as the change that could not write it has told.
std::vector<FacturaSinRegistro> lista()
{
    if (!memoria().sinEscribir.empty() || !memoria().sinQuitar.empty())
        (void)guardarPendientes(std::chrono::milliseconds(0));
    std::vector<FacturaSinRegistro> l = leerArchivo(false).facturas;
    aplicarPendientes(l);
    return l;
}

// An earlier file's entry is this connection's when its document is the one this connection holds.
bool coincideAqui(const FacturaSinRegistro& f)
{
    const ConexionSesion c = conexionSesion();
    const QString clave = QStringList{c.servidor, c.base, c.empresa, linea(f)}.join(u'\n');
    if (auto i = memoria().coincidencias.constFind(clave); i != memoria().coincidencias.constEnd())
        return *i;
    bool coincide = false;
    if (f.Numero > std::numeric_limits<int>::max()) {
        // No invoice of this program has such a number.
    } else if (f.TipoDte.isEmpty()) {
        try {
            FacturaSinRegistro aqui;
            MostradoDeFel(ConstruirFEL(QStringLiteral("FAC"), f.Serie, int(f.Numero)).xml, aqui);
            coincide = !aqui.Fecha.isEmpty() && aqui.Fecha == f.Fecha && aqui.Nit == f.Nit &&
                       aqui.Cliente == f.Cliente && aqui.Total == f.Total;
        } catch (...) {
            // No document of that series and number here: not this connection's.
        }
    } else {
        coincide = EsElDteDelServidor(f);
    }
    memoria().coincidencias.insert(clave, coincide);
    return coincide;
}

} // namespace

QString RutaFacturasSinRegistro()
{
    return QFileInfo(RutaPerfilUsuario()).absoluteDir().filePath(QStringLiteral("FacturasSinRegistro.txt"));
}

std::vector<FacturaSinRegistro> FacturasSinRegistro()
{
    return lista();
}

bool EsDeEstaConexion(const FacturaSinRegistro& factura)
{
    return factura.Antigua ? coincideAqui(factura) : deConexion(factura, conexionSesion());
}

std::vector<FacturaSinRegistro> FacturasSinRegistroDeEstaConexion()
{
    std::vector<FacturaSinRegistro> l;
    for (const FacturaSinRegistro& f : FacturasSinRegistro())
        if (EsDeEstaConexion(f))
            l.push_back(f);
    return l;
}

QStringList AvisosFacturasSinRegistro()
{
    return std::exchange(memoria().porDecir, {});
}

Resultado<void> LugarParaFacturaSinRegistro()
{
    const QString ruta = RutaFacturasSinRegistro();
    qint64 largo = 0;
    struct stat st {
    };
    if (::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode))
        largo = st.st_size;
    // What this run has not written goes in with the next entry.
    for (const FacturaSinRegistro& f : memoria().sinEscribir)
        largo += linea(f).toUtf8().size() + 1;
    if (largo > LugarFacturasSinRegistro)
        return Falla{ArchivoSinRegistroLleno.arg(ruta)};
    return {};
}

Resultado<void> AnotarFacturaSinRegistro(const FacturaSinRegistro& factura)
{
    FacturaSinRegistro f = factura;
    const ConexionSesion c = conexionSesion();
    f.Antigua = false;
    f.Servidor = c.servidor;
    f.Base = c.base;
    f.Empresa = c.empresa;
    Memoria& m = memoria();
    auto misma = [&](const FacturaSinRegistro& g) { return mismaClave(f, g); };
    std::erase_if(m.sinEscribir, misma);
    std::erase_if(m.sinQuitar, misma);
    m.sinEscribir.push_back(f);
    if (const Resultado<void> r = guardarPendientes(EsperaFacturasSinRegistro); !r)
        return conservada(r.falla());
    if (std::any_of(m.sinEscribir.begin(), m.sinEscribir.end(), misma))
        return conservada(Falla{sinLugar()});
    return {};
}

Resultado<void> QuitarFacturaSinRegistro(const QString& serie, long long numero)
{
    auto esta = [&](const FacturaSinRegistro& f) {
        return f.Serie == serie && f.Numero == numero && EsDeEstaConexion(f);
    };
    Memoria& m = memoria();
    std::erase_if(m.sinEscribir, esta);
    // Nothing to take the lock for when none of them is in the file.
    bool alguna = false;
    for (const FacturaSinRegistro& f : leerArchivo(false).facturas)
        if (esta(f)) {
            alguna = true;
            m.sinQuitar.push_back(f);
        }
    if (!alguna)
        return {};
    if (const Resultado<void> r = guardarPendientes(EsperaFacturasSinRegistro); !r)
        return conservada(r.falla());
    return {};
}

void OlvidarFacturasSinRegistro()
{
    memoria() = Memoria{};
}

bool EsElDteDelServidor(const FacturaSinRegistro& f)
{
    if (f.CodigoGeneracion.isEmpty())
        return false;
    const Resultado<Recordset> r =
        ConsultarEnSilencio(Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
                                .Param(QStringLiteral("@Opcion"), Valor(8))
                                .Param(QStringLiteral("@Serie"), f.Serie)
                                .Param(QStringLiteral("@Numero"), Valor(f.Numero))
                                .Param(QStringLiteral("@TipoDte"), f.TipoDte));
    if (!r)
        return false;
    Recordset rs = *r;
    return !rs.Fin() && rs.TieneColumna(QStringLiteral("IdDocumento")) &&
           rs["IdDocumento"].textoONada() == f.CodigoGeneracion;
}

void MostradoDeFel(const QString& xml, FacturaSinRegistro& f)
{
    pugi::xml_document doc;
    const QByteArray texto = xml.toUtf8();
    if (!doc.load_buffer(texto.constData(), size_t(texto.size()), pugi::parse_default, pugi::encoding_utf8))
        return;
    auto elemento = [&](const char* nombre) {
        return doc.find_node([nombre](const pugi::xml_node& n) {
            return n.type() == pugi::node_element && QString::fromUtf8(n.name()) == QLatin1String(nombre);
        });
    };
    const QString emision =
        QString::fromUtf8(elemento("dte:DatosGenerales").attribute("FechaHoraEmision").value());
    const QDateTime fecha = QDateTime::fromString(emision.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (fecha.isValid())
        f.Fecha = TextoMostrado(Valor(fecha));
    const pugi::xml_node receptor = elemento("dte:Receptor");
    f.Nit = QString::fromUtf8(receptor.attribute("IDReceptor").value());
    f.Cliente = QString::fromUtf8(receptor.attribute("NombreReceptor").value());
    f.Total = QString::fromUtf8(elemento("dte:GranTotal").child_value()).trimmed();
}

} // namespace tramonta
