#include "einvoice/FelCertificacion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <limits>
#include <optional>
#include <pugixml.hpp>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"
#include "einvoice/Secretos.h"
#include "einvoice/zJSON.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/files/ArchivoCompleto.h"
#include "platform/net/HttpCliente.h"
#include "platform/net/ObjetoJson.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/Presentacion.h"

namespace tramonta
{

namespace
{

const QString SinCertificacion = QStringLiteral("No se logro certificacion del FACE InFile");

// The texts qorSetFEL takes besides the certified document: what we take its parameters to hold
// (see FelCertificacion.h).
constexpr qsizetype LargoTextoFel = 4000;

AjustesRed ajustesFel()
{
    AjustesRed a = AjustesRedActuales();
    auto segundos = [](const QString& clave, int defecto) {
        bool ok = false;
        const int n = LeerIni(Sesion.ArchivoIni, QStringLiteral("FEL"), clave, QString()).toInt(&ok);
        return ok && n >= 1 && n <= 3600 ? n : defecto;
    };
    a.segundosConexion = segundos(QStringLiteral("CONEXION"), a.segundosConexion);
    a.segundosTotal = segundos(QStringLiteral("TOTAL"), a.segundosTotal);
    return a;
}

QString direccion(const char* clave)
{
    return LeerIni(Sesion.ArchivoIni, QStringLiteral("FEL"), QLatin1String(clave), QString()).trimmed();
}

// The signing request with `llave` as given: the real key to send, MascaraClave to show.
QString pedidoFirma(const QString& llave, const QString& archivo, const QString& referencia)
{
    ObjetoJson j;
    j.AgregarTexto(QStringLiteral("llave"), llave);
    j.AgregarTexto(QStringLiteral("archivo"), archivo);
    j.AgregarTexto(QStringLiteral("codigo"), referencia);
    j.AgregarTexto(QStringLiteral("alias"), ParametrosFEL.FelUsuario2);
    j.AgregarTexto(QStringLiteral("es_anulacion"), QStringLiteral("N"));
    j.FijarCompacto(false);
    return j.Emitir();
}

QStringList claves()
{
    return {ParametrosFEL.FelPassword1, ParametrosFEL.FelPassword2};
}

// A text for a box or a stored description: the certifier's keys masked wherever a text echoes
// them.
QString sinClaves(const QString& texto)
{
    return OcultarSecretos(texto, claves());
}

bool soloCifras(const QString& t, bool hexadecimal)
{
    for (QChar c : t) {
        const char16_t u = c.unicode();
        const bool cifra = u >= u'0' && u <= u'9';
        const bool letra = (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
        if (!cifra && !(hexadecimal && letra))
            return false;
    }
    return true;
}

bool soloCeros(const QString& t)
{
    for (QChar c : t)
        if (c != u'0' && c != u'-')
            return false;
    return true;
}

// The authorisation as the tax authority gives it: a UUID, 8-4-4-4-12 hexadecimal digits, and not
// the nil UUID, which authorises nothing.
bool esAutorizacion(const QString& uuid)
{
    const QStringList partes = uuid.split(u'-');
    const int largos[] = {8, 4, 4, 4, 12};
    if (partes.size() != 5)
        return false;
    for (int i = 0; i < 5; ++i)
        if (partes[i].size() != largos[i] || !soloCifras(partes[i], true))
            return false;
    return !soloCeros(uuid);
}

// The certifier's series (a short code of letters and digits) and number (the decimal reading of
// eight hexadecimal digits, so ten digits at most).
bool esSerie(const QString& serie)
{
    if (serie.isEmpty() || serie.size() > 8)
        return false;
    for (QChar c : serie)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
    return true;
}

bool esNumero(const QString& numero)
{
    return !numero.isEmpty() && numero.size() <= 10 && soloCifras(numero, false) && !soloCeros(numero) &&
           numero.toULongLong() <= 0xffffffffULL;
}

// The certified document comes back in Base64; without it nothing of the certification is kept.
bool esDocumentoCertificado(const QString& b64)
{
    return !b64.trimmed().isEmpty();
}

// The tax authority numbers a document by its authorisation: the series is the UUID's first 8
// hexadecimal digits, the number the next 8 read as a decimal.
bool concuerdaConAutorizacion(const QString& uuid, const QString& serie, const QString& numero)
{
    bool ok = false;
    const unsigned long long esperado = (uuid.mid(9, 4) + uuid.mid(14, 4)).toULongLong(&ok, 16);
    return ok && serie.compare(uuid.left(8), Qt::CaseInsensitive) == 0 && numero.toULongLong() == esperado;
}

// The certified document is Base64 of an XML document whose NumeroAutorizacion is this
// authorisation, with the answer's series and number where it states them.
bool nombraAutorizacion(const QString& b64, const QString& uuid, const QString& serie, const QString& numero)
{
    QByteArray texto;
    for (QChar c : b64) {
        // Line breaks and blanks are how Base64 is wrapped, not part of it.
        if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        if (c.unicode() > 0x7f)
            return false;
        texto += char(c.unicode());
    }
    const auto leido = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& bytes = leido.decoded;
    if (!leido || bytes.isEmpty())
        return false;
    pugi::xml_document xml;
    // No DTD is read and no entity of one expanded.
    if (!xml.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto))
        return false;
    auto iguales = [](const char* a, const QString& b) {
        return QString::fromUtf8(a).trimmed().compare(b, Qt::CaseInsensitive) == 0;
    };
    // Any prefix: the tax authority's is "dte", but the namespace decides, not the prefix.
    const pugi::xml_node autorizacion = xml.find_node([&](const pugi::xml_node& n) {
        const QString nombre = QString::fromUtf8(n.name());
        if (n.type() != pugi::node_element ||
            nombre.mid(nombre.indexOf(u':') + 1) != QLatin1String("NumeroAutorizacion"))
            return false;
        const pugi::xml_attribute s = n.attribute("Serie");
        const pugi::xml_attribute num = n.attribute("Numero");
        return iguales(n.child_value(), uuid) && (!s || iguales(s.value(), serie)) &&
               (!num || QString::fromUtf8(num.value()).trimmed().toULongLong() == numero.toULongLong());
    });
    return bool(autorizacion);
}

// The certifier's keys travel in its headers and bodies: never to a plain http address.
HttpCliente clienteFel(const AjustesRed& ajustes)
{
    HttpCliente http(ajustes);
    http.ExigirHttps();
    return http;
}

void fallo(const QString& tipo, const QString& serie, long long numero, const QString& descripcion)
{
    GuardarFEL(QStringLiteral("CER"), tipo, serie, numero, QStringLiteral("false"), descripcion, {}, {}, {},
               {});
}

void verIntercambio(const QString& referencia, const QString& xml, const QString& enviado,
                    const QString& recibido)
{
    if (ParametrosFEL.DEBUG != 1)
        return;
    IntercambioJSON i;
    i.referencia = referencia;
    i.xml = xml;
    i.enviado = enviado;
    i.recibido = recibido;
    i.secretos = claves();
    MostrarIntercambio(i);
}

// The list as this run holds it: read from its file at first use (`ruta` empty before), written back
// whole at each change.
struct ListaSinRegistro {
    QString ruta;
    std::vector<FacturaSinRegistro> facturas;
};

ListaSinRegistro& listaSinRegistro()
{
    static ListaSinRegistro l;
    return l;
}

const QByteArray kEncabezadoSinRegistro = "TramontaCaja facturas certificadas sin registro 2";
const QByteArray kEncabezadoSinRegistro1 = "TramontaCaja facturas certificadas sin registro 1";

// A field of a line: no tab or line break inside it.
QString campoSinRegistro(const QString& t)
{
    QString c = t;
    for (QChar& ch : c)
        if (ch == u'\t' || ch == u'\r' || ch == u'\n')
            ch = u' ';
    return c;
}

// The entries of the file's bytes; none when they are not the file this program writes.
std::optional<std::vector<FacturaSinRegistro>> leerSinRegistro(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    QStringList lineas = texto.split(u'\n');
    const QString encabezado = lineas.isEmpty() ? QString() : lineas.takeFirst();
    const bool primera = encabezado == QLatin1String(kEncabezadoSinRegistro1);
    if (!primera && encabezado != QLatin1String(kEncabezadoSinRegistro))
        return std::nullopt;
    // Every line ends with its break: a file cut short lacks the last one.
    if (lineas.isEmpty() || !lineas.takeLast().isEmpty())
        return std::nullopt;
    std::vector<FacturaSinRegistro> l;
    for (const QString& linea : lineas) {
        const QStringList c = linea.split(u'\t');
        bool ok = false;
        FacturaSinRegistro f;
        if (c.size() == 6 || (!primera && c.size() == 11)) {
            f.Numero = c[1].toLongLong(&ok);
            f.Serie = c[0];
        }
        if (!ok || f.Numero <= 0 || f.Serie.trimmed().isEmpty() || c[1] != QString::number(f.Numero))
            return std::nullopt;
        f.Fecha = c[2];
        f.Nit = c[3];
        f.Cliente = c[4];
        f.Total = c[5];
        if (c.size() == 11) {
            const auto cuerpo =
                QByteArray::fromBase64Encoding(c[10].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            QStringDecoder texto(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            f.Respuesta = cuerpo ? texto(cuerpo.decoded) : QString();
            // A reception without its type, stamp or answer could record nothing.
            if (!cuerpo || texto.hasError() || f.Respuesta.isEmpty() || c[6].isEmpty() || c[9].isEmpty())
                return std::nullopt;
            f.TipoDte = c[6];
            f.CodigoGeneracion = c[7];
            f.Estado = c[8];
            f.Sello = c[9];
        }
        l.push_back(f);
    }
    return l;
}

// This run's list; the file of this workstation is read the first time, or again when its place
// has changed. A file that cannot be read or is not ours is said once and counts as empty.
std::vector<FacturaSinRegistro>& sinRegistro()
{
    ListaSinRegistro& l = listaSinRegistro();
    const QString ruta = RutaFacturasSinRegistro();
    if (l.ruta == ruta)
        return l.facturas;
    l = ListaSinRegistro{ruta, {}};
    QFile archivo(ruta);
    if (!archivo.exists())
        return l.facturas;
    // A few invoices take a few hundred bytes: anything near this size is not our file.
    constexpr qint64 kMaximo = 1 << 20;
    std::optional<std::vector<FacturaSinRegistro>> leidas;
    if (archivo.open(QIODevice::ReadOnly) && archivo.size() <= kMaximo)
        leidas = leerSinRegistro(archivo.read(kMaximo));
    if (leidas)
        l.facturas = std::move(*leidas);
    else
        MensajeError(ArchivoSinRegistroDanado.arg(ruta));
    return l.facturas;
}

// The list written whole, or the file removed when nothing waits; "" or the failure's sentence.
QString grabarSinRegistro()
{
    const ListaSinRegistro& l = listaSinRegistro();
    if (l.facturas.empty()) {
        QFile archivo(l.ruta);
        if (!archivo.exists() || archivo.remove())
            return QString();
        return TextoFallaArchivo(l.ruta, archivo.errorString());
    }
    QByteArray bytes = kEncabezadoSinRegistro + '\n';
    for (const FacturaSinRegistro& f : l.facturas) {
        QStringList campos{campoSinRegistro(f.Serie), QString::number(f.Numero),   campoSinRegistro(f.Fecha),
                           campoSinRegistro(f.Nit),   campoSinRegistro(f.Cliente), campoSinRegistro(f.Total)};
        // The answer goes back to the server as it came, line breaks and tabs included.
        if (!f.TipoDte.isEmpty())
            campos << campoSinRegistro(f.TipoDte) << campoSinRegistro(f.CodigoGeneracion)
                   << campoSinRegistro(f.Estado) << campoSinRegistro(f.Sello)
                   << QString::fromLatin1(f.Respuesta.toUtf8().toBase64());
        bytes += campos.join(u'\t').toUtf8() + '\n';
    }
    if (!QDir().mkpath(QFileInfo(l.ruta).absolutePath()))
        return TextoFallaArchivo(l.ruta, QStringLiteral("no se pudo crear su carpeta"));
    return GrabarArchivoCompleto(l.ruta, bytes);
}

// False when the invoice was not on the list.
bool quitarSinRegistro(const QString& serie, long long numero)
{
    return std::erase_if(sinRegistro(), [&](const FacturaSinRegistro& f) {
               return f.Serie == serie && f.Numero == numero;
           }) > 0;
}

// What the list shows of an invoice, from its document: the server's row is not at hand.
// Written before the cashier is told, so that a program killed on the box still knows it. "" or the
// failure's sentence.
QString anotarSinRegistro(const QString& serie, long long numero, const QString& xml)
{
    FacturaSinRegistro f;
    f.Serie = serie;
    f.Numero = numero;
    pugi::xml_document doc;
    const QByteArray texto = xml.toUtf8();
    if (doc.load_buffer(texto.constData(), size_t(texto.size()), pugi::parse_default, pugi::encoding_utf8)) {
        auto elemento = [&](const char* nombre) {
            return doc.find_node([nombre](const pugi::xml_node& n) {
                return n.type() == pugi::node_element && QString::fromUtf8(n.name()) == QLatin1String(nombre);
            });
        };
        const QString emision =
            QString::fromUtf8(elemento("dte:DatosGenerales").attribute("FechaHoraEmision").value());
        const QDateTime fecha =
            QDateTime::fromString(emision.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (fecha.isValid())
            f.Fecha = TextoMostrado(Valor(fecha));
        const pugi::xml_node receptor = elemento("dte:Receptor");
        f.Nit = QString::fromUtf8(receptor.attribute("IDReceptor").value());
        f.Cliente = QString::fromUtf8(receptor.attribute("NombreReceptor").value());
        f.Total = QString::fromUtf8(elemento("dte:GranTotal").child_value()).trimmed();
    }
    return AnotarFacturaSinRegistro(f);
}

} // namespace

QString RutaFacturasSinRegistro()
{
    return QFileInfo(RutaPerfilUsuario()).absoluteDir().filePath(QStringLiteral("FacturasSinRegistro.txt"));
}

std::vector<FacturaSinRegistro> FacturasSinRegistro()
{
    return sinRegistro();
}

QString AnotarFacturaSinRegistro(const FacturaSinRegistro& factura)
{
    quitarSinRegistro(factura.Serie, factura.Numero);
    sinRegistro().push_back(factura);
    return grabarSinRegistro();
}

void QuitarFacturaSinRegistro(const QString& serie, long long numero)
{
    if (!quitarSinRegistro(serie, numero))
        return;
    const QString falla = grabarSinRegistro();
    if (!falla.isEmpty())
        MensajeError(falla);
}

void OlvidarFacturasSinRegistro()
{
    listaSinRegistro() = ListaSinRegistro{};
}

bool GuardarFEL(const QString& estado, const QString& tipo, const QString& serie, long long numero,
                const QString& Resultado, const QString& Descripcion, const QString& IdSat,
                const QString& IdSerieSat, const QString& cae, const QString& RespuestaB64)
{
    const bool cer = estado == QLatin1String("CER");
    QString opcion;
    if (tipo == QLatin1String("NCDA")) {
        if (!cer)
            return true;
        opcion = QStringLiteral("03");
    } else {
        opcion = !cer                            ? QStringLiteral("02")
                 : tipo == QLatin1String("FESP") ? QStringLiteral("04")
                                                 : QStringLiteral("01");
    }
    Comando c = Comando::Procedimiento(QStringLiteral("qorSetFEL")).Param(QStringLiteral("@Opcion"), opcion);
    if (opcion == QLatin1String("03"))
        c.Param(QStringLiteral("@IdNCR"), Valor(numero));
    c.Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), Valor(numero))
        .Param(QStringLiteral("@Resultado"), Resultado.left(LargoTextoFel))
        .Param(QStringLiteral("@Descripcion"),
               OcultarSecretosAlPrincipio(Descripcion, claves(), LargoTextoFel))
        .Param(QStringLiteral("@IdSat"), IdSat.left(LargoTextoFel))
        .Param(QStringLiteral("@IdSerieSat"), IdSerieSat.left(LargoTextoFel))
        .Param(QStringLiteral("@cae"), cae.left(LargoTextoFel))
        .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)
        .Param(QStringLiteral("@RespuestaB64"), RespuestaB64);
    Operacion op;
    if (!op.Abierta())
        return false;
    op.Ejecutar(c);
    return true;
}

bool CertificarFEL(const QString& tipo, const QString& serie, long long numero)
{
    if (numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max()) {
        MensajeError(QStringLiteral("El numero %1 no es valido para certificar").arg(numero));
        return false;
    }
    CargarParametrosFEL();

    // Already certified?
    {
        const bool nota = tipo == QLatin1String("NCDA");
        Comando c = Comando::Procedimiento(QStringLiteral("qorGetFel"))
                        .Param(QStringLiteral("@Opcion"), nota ? QStringLiteral("07") : QStringLiteral("02"));
        if (nota)
            c.Param(QStringLiteral("@IdNCR"), Valor(numero));
        else
            c.Param(QStringLiteral("@Serie"), serie).Param(QStringLiteral("@Numero"), Valor(numero));
        Operacion op;
        if (!op.Abierta())
            return false;
        Recordset rs = op.Ejecutar(c);
        if (rs.Fin()) {
            rs.Cerrar();
            op.MostrarError(
                QStringLiteral("El servidor no informo el estado de certificacion del documento"));
            return false;
        }
        const long long existe = rs["Existe"].esNulo() ? 0 : rs["Existe"].aEntero();
        rs.Cerrar();
        if (existe == 1 || existe == 2)
            return true;
    }

    const DocumentoFEL doc = ConstruirFEL(tipo, serie, int(numero));
    const QString referencia = QStringLiteral("%1-%2-%3").arg(doc.Tipo, serie).arg(numero);
    const QString archivo = CodificarBase64(doc.xml);
    const AjustesRed ajustes = ajustesFel();

    // Signing.
    const QString firma = pedidoFirma(ParametrosFEL.FelPassword2, archivo, referencia);
    ObjetoJson firmado;
    {
        HttpCliente http = clienteFel(ajustes);
        const auto r = http.PostTexto(direccion("FIRMA"), QStringLiteral("application/json"), firma);
        if (!r) {
            const QString error = sinClaves(http.TextoError());
            MensajeError(error);
            fallo(tipo, serie, numero, error);
            return false;
        }
        firmado.Cargar(r->Texto());
        if (firmado.TextoDe(QStringLiteral("resultado")) != QLatin1String("true")) {
            MensajeError(SinCertificacion);
            fallo(tipo, serie, numero, SinCertificacion);
            verIntercambio(referencia, doc.xml, pedidoFirma(MascaraClave, archivo, referencia), r->Texto());
            return false;
        }
    }

    // Certification.
    ObjetoJson pedido;
    pedido.AgregarTexto(QStringLiteral("nit_emisor"), ParametrosFEL.corpNIT);
    pedido.AgregarTexto(QStringLiteral("correo_copia"), ParametrosFEL.FelMail1);
    pedido.AgregarTexto(QStringLiteral("xml_dte"), firmado.TextoDe(QStringLiteral("archivo")));
    pedido.FijarCompacto(false);
    const QString certificacion = pedido.Emitir();
    HttpCliente http = clienteFel(ajustes);
    http.FijarEncabezado(QStringLiteral("usuario"), ParametrosFEL.FelUsuario1);
    http.FijarEncabezado(QStringLiteral("llave"), ParametrosFEL.FelPassword1);
    http.FijarEncabezado(QStringLiteral("identificador"), referencia);
    const auto r =
        http.PostTexto(direccion("CERTIFICACION"), QStringLiteral("application/json"), certificacion);
    if (!r) {
        const QString error = sinClaves(http.TextoError());
        MensajeError(error);
        fallo(tipo, serie, numero, error);
        return false;
    }
    ObjetoJson respuesta;
    respuesta.Cargar(r->Texto());
    auto de = [&](const char* m) { return respuesta.TextoDe(QLatin1String(m)); };
    if (de("resultado") == QLatin1String("true")) {
        // Values of another shape are no certification, whatever the answer says: they would be
        // printed as the tax authority's, or cut to fit where they are kept.
        if (!esSerie(de("serie")) || !esNumero(de("numero")) || !esAutorizacion(de("uuid")) ||
            !esDocumentoCertificado(de("xml_certificado"))) {
            MensajeError(RespuestaFelInvalida);
            fallo(tipo, serie, numero, RespuestaFelInvalida);
            verIntercambio(referencia, doc.xml, certificacion, r->Texto());
            return false;
        }
        // Values of the right shape that are not one certification's: another document's series or
        // number, or a certified document that names another authorisation.
        if (!concuerdaConAutorizacion(de("uuid"), de("serie"), de("numero")) ||
            !nombraAutorizacion(de("xml_certificado"), de("uuid"), de("serie"), de("numero"))) {
            const QString texto = RespuestaFelDiscordante.arg(de("uuid"));
            MensajeError(texto);
            fallo(tipo, serie, numero, texto);
            verIntercambio(referencia, doc.xml, certificacion, r->Texto());
            return false;
        }
        // Certified now, whatever becomes of the record. A failed record is no reason to print an
        // invoice the server does not count as certified, nor to certify it again: the next issue
        // sends the same reference, and the certifier answers this same certification to be recorded.
        QString causa;
        bool registrada = false;
        try {
            registrada =
                GuardarFEL(QStringLiteral("CER"), tipo, serie, numero, de("resultado"), de("descripcion"),
                           de("numero"), de("serie"), de("uuid"), de("xml_certificado"));
        } catch (const ErrorBaseDatos& e) {
            causa = e.mensaje();
        }
        if (!registrada) {
            const QString sinAnotar =
                tipo == QLatin1String("FAC") ? anotarSinRegistro(serie, numero, doc.xml) : QString();
            const QString despues = causa.isEmpty() ? QString() : QStringLiteral("\n\n") + sinClaves(causa);
            MensajeError(CertificadaSinRegistro.arg(referencia, de("uuid"), despues));
            if (!sinAnotar.isEmpty())
                MensajeError(sinAnotar);
            return false;
        }
        return true;
    }
    const int errores = respuesta.TamanoArreglo(QStringLiteral("descripcion_errores"));
    for (int i = 0; i < errores; ++i) {
        respuesta.FijarIndice(i);
        MensajeError(sinClaves(respuesta.TextoDe(QStringLiteral("descripcion_errores[i].mensaje_error"))));
    }
    fallo(tipo, serie, numero, de("descripcion"));
    verIntercambio(referencia, doc.xml, certificacion, r->Texto());
    return false;
}

} // namespace tramonta
