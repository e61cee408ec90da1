#include "einvoice/FelCertificacion.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <limits>
#include <optional>
#include <pugixml.hpp>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"
#include "einvoice/FelTexto.h"
#include "einvoice/Secretos.h"
#include "einvoice/zJSON.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/net/HttpCliente.h"
#include "platform/net/ObjetoJson.h"
#include "printformats/EmitirFactura.h"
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

// The certified document's bytes: Base64, wrapped or not; none when it is not Base64.
std::optional<QByteArray> bytesCertificado(const QString& b64)
{
    QByteArray texto;
    for (QChar c : b64) {
        // Line breaks and blanks are how Base64 is wrapped, not part of it.
        if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        if (c.unicode() > 0x7f)
            return std::nullopt;
        texto += char(c.unicode());
    }
    const auto leido = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
    if (!leido || leido.decoded.isEmpty())
        return std::nullopt;
    return leido.decoded;
}

QString nombreLocal(const pugi::xml_node& n)
{
    const QString nombre = QString::fromUtf8(n.name());
    return nombre.mid(nombre.indexOf(u':') + 1);
}

// The certified document is Base64 of an XML document whose NumeroAutorizacion is this
// authorisation, with the answer's series and number where it states them.
bool nombraAutorizacion(const QString& b64, const QString& uuid, const QString& serie, const QString& numero)
{
    const std::optional<QByteArray> bytes = bytesCertificado(b64);
    if (!bytes)
        return false;
    pugi::xml_document xml;
    // No DTD is read and no entity of one expanded.
    if (!xml.load_buffer(bytes->constData(), size_t(bytes->size()), pugi::parse_default, pugi::encoding_auto))
        return false;
    auto iguales = [](const char* a, const QString& b) {
        return QString::fromUtf8(a).trimmed().compare(b, Qt::CaseInsensitive) == 0;
    };
    const pugi::xml_node autorizacion = xml.find_node([&](const pugi::xml_node& n) {
        if (n.type() != pugi::node_element || nombreLocal(n) != QLatin1String("NumeroAutorizacion"))
            return false;
        const pugi::xml_attribute s = n.attribute("Serie");
        const pugi::xml_attribute num = n.attribute("Numero");
        return iguales(n.child_value(), uuid) && (!s || iguales(s.value(), serie)) &&
               (!num || QString::fromUtf8(num.value()).trimmed().toULongLong() == numero.toULongLong());
    });
    return bool(autorizacion);
}

// The namespace a prefixed name ("dte:Receptor") or an element's unprefixed name is in, from the
// declarations in force at `n`; empty when none is declared (an attribute without a prefix is in none).
QString espacioDe(pugi::xml_node n, const QString& nombre, bool atributo)
{
    const qsizetype dos = nombre.indexOf(u':');
    if (dos < 0 && atributo)
        return {};
    const QString prefijo = nombre.left(qMax<qsizetype>(dos, 0));
    if (prefijo == QLatin1String("xml"))
        return QStringLiteral("http://www.w3.org/XML/1998/namespace");
    const QByteArray declaracion =
        (dos < 0 ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefijo).toUtf8();
    for (; n; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute(declaracion.constData()))
            return QString::fromUtf8(a.value());
    return {};
}

// An element's expanded name: its namespace and its local name.
QString nombreExpandido(const pugi::xml_node& n)
{
    const QString nombre = QString::fromUtf8(n.name());
    return espacioDe(n, nombre, false) + u'|' + nombre.mid(nombre.indexOf(u':') + 1);
}

// Two elements with the same expanded names, the same attributes (namespace declarations aside) and
// the same texts (blanks at their ends aside), child by child in the same order: prefixes, attribute
// order and layout are form, not content.
bool mismoContenido(const pugi::xml_node& a, const pugi::xml_node& b)
{
    if (nombreExpandido(a) != nombreExpandido(b))
        return false;
    auto atributos = [](const pugi::xml_node& n) {
        QMap<QString, QString> m;
        for (const pugi::xml_attribute& at : n.attributes()) {
            const QString nombre = QString::fromUtf8(at.name());
            if (nombre != QLatin1String("xmlns") && !nombre.startsWith(QLatin1String("xmlns:")))
                m.insert(espacioDe(n, nombre, true) + u'|' + nombre.mid(nombre.indexOf(u':') + 1),
                         QString::fromUtf8(at.value()));
        }
        return m;
    };
    if (atributos(a) != atributos(b))
        return false;
    auto hijos = [](const pugi::xml_node& n) {
        std::vector<pugi::xml_node> h;
        for (const pugi::xml_node& c : n.children()) {
            const bool texto = c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata;
            if (c.type() == pugi::node_element ||
                (texto && !QString::fromUtf8(c.value()).trimmed().isEmpty()))
                h.push_back(c);
        }
        return h;
    };
    const std::vector<pugi::xml_node> ha = hijos(a);
    const std::vector<pugi::xml_node> hb = hijos(b);
    if (ha.size() != hb.size())
        return false;
    for (size_t i = 0; i < ha.size(); ++i) {
        const bool elementoA = ha[i].type() == pugi::node_element;
        if (elementoA != (hb[i].type() == pugi::node_element))
            return false;
        if (elementoA
                ? !mismoContenido(ha[i], hb[i])
                : QString::fromUtf8(ha[i].value()).trimmed() != QString::fromUtf8(hb[i].value()).trimmed())
            return false;
    }
    return true;
}

// The one child element of `padre` with that local name in the FEL namespace; none when there is no
// such child or more than one, since a document with two would say two things of itself.
pugi::xml_node hijoFel(const pugi::xml_node& padre, const char* nombre)
{
    const QString buscado = QLatin1String(fel::kNsDte) + u'|' + QLatin1String(nombre);
    pugi::xml_node hallado;
    for (const pugi::xml_node& c : padre.children()) {
        if (c.type() != pugi::node_element || nombreExpandido(c) != buscado)
            continue;
        if (hallado)
            return {};
        hallado = c;
    }
    return hallado;
}

// The document's own DatosEmision, where the tax authority's schema puts it:
// GTDocumento/SAT/DTE/DatosEmision, each in the FEL namespace. A DatosEmision anywhere else (an
// addendum, another namespace) is something the document carries, not what it certifies.
pugi::xml_node datosEmisionPropios(const pugi::xml_document& xml)
{
    const pugi::xml_node raiz = xml.document_element();
    if (!raiz || nombreExpandido(raiz) != QLatin1String(fel::kNsDte) + QLatin1String("|GTDocumento"))
        return {};
    return hijoFel(hijoFel(hijoFel(raiz, "SAT"), "DTE"), "DatosEmision");
}

// The certified document is the one sent: the same DatosEmision (issuer, receiver, date of issue, items,
// totals, complements) as the document built and signed, each the DTE's own. A document of another
// invoice, one holding only the authorisation, or one carrying the one sent elsewhere than as its DTE,
// is not this invoice's certification.
bool esDocumentoEnviado(const QString& b64, const QString& enviado)
{
    const std::optional<QByteArray> bytes = bytesCertificado(b64);
    if (!bytes)
        return false;
    pugi::xml_document certificado;
    pugi::xml_document propio;
    const QByteArray texto = enviado.toUtf8();
    if (!certificado.load_buffer(bytes->constData(), size_t(bytes->size()), pugi::parse_default,
                                 pugi::encoding_auto) ||
        !propio.load_buffer(texto.constData(), size_t(texto.size()), pugi::parse_default,
                            pugi::encoding_utf8))
        return false;
    const pugi::xml_node a = datosEmisionPropios(certificado);
    const pugi::xml_node b = datosEmisionPropios(propio);
    return a && b && mismoContenido(a, b);
}

// The certifier's refusal: one box per text, as the certifier gave it. For an invoice the last box, or
// one of its own when the certifier gave no text, also says where the invoice waits to be issued again,
// since the order it was invoiced from has left the collection list.
void mostrarRechazo(const QString& tipo, const QString& serie, long long numero, QStringList cajas)
{
    if (tipo == QLatin1String("FAC")) {
        const QString espera = FacturaEnEspera.arg(serie).arg(numero);
        if (cajas.isEmpty())
            cajas << espera;
        else
            cajas.last() += QStringLiteral("\n\n") + espera;
    }
    for (const QString& c : cajas)
        MensajeError(c);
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

// The certification kept on this workstation for the invoice on this connection, if any.
std::optional<FacturaSinRegistro> certificacionGuardada(const QString& serie, long long numero)
{
    for (const FacturaSinRegistro& f : FacturasSinRegistroDeEstaConexion())
        if (f.TipoDte.isEmpty() && f.Serie == serie && f.Numero == numero && !f.Uuid.isEmpty())
            return f;
    return std::nullopt;
}

// The certification as the certifier answered it.
struct Certificacion {
    QString resultado, descripcion, numero, serie, uuid, xml;
};

// Certified; once the invoice has printed, this connection's kept entry of it has done its work.
ResultadoCertificacion certificada(const QString& tipo, const QString& serie, long long numero)
{
    ResultadoCertificacion r(true);
    if (tipo == QLatin1String("FAC"))
        r.alImprimir = [serie, numero] {
            if (const Resultado<void> quitada = QuitarFacturaSinRegistro(serie, numero); !quitada)
                MensajeError(quitada.error());
        };
    return r;
}

// Certified now, whatever becomes of the record. The invoice is kept on this workstation before the
// record is sent (`guardada`: it is there already), so that a program killed before the answer leaves
// it offered; a failed record is no reason to print an invoice the server does not count as
// certified, nor to certify it again: the next issue records this same certification.
ResultadoCertificacion registrarCertificacion(const QString& tipo, const QString& serie, long long numero,
                                              const QString& referencia, const Certificacion& c,
                                              const QString& xml, bool guardada)
{
    QString sinAnotar;
    if (tipo == QLatin1String("FAC") && !guardada) {
        FacturaSinRegistro f;
        f.Serie = serie;
        f.Numero = numero;
        MostradoDeFel(xml, f);
        f.Uuid = c.uuid;
        f.Resultado = c.resultado;
        f.Descripcion = c.descripcion;
        f.IdSat = c.numero;
        f.IdSerieSat = c.serie;
        f.CertificadoB64 = c.xml;
        if (const Resultado<void> anotada = AnotarFacturaSinRegistro(f); !anotada)
            sinAnotar = anotada.error();
    }
    QString causa;
    bool registrada = false;
    try {
        registrada = GuardarFEL(QStringLiteral("CER"), tipo, serie, numero, c.resultado, c.descripcion,
                                c.numero, c.serie, c.uuid, c.xml);
    } catch (const ErrorBaseDatos& e) {
        causa = e.mensaje();
    }
    if (!registrada) {
        const QString despues = causa.isEmpty() ? QString() : QStringLiteral("\n\n") + sinClaves(causa);
        MensajeError(CertificadaSinRegistro.arg(referencia, c.uuid, despues));
        if (!sinAnotar.isEmpty())
            MensajeError(sinAnotar);
        return false;
    }
    return certificada(tipo, serie, numero);
}

} // namespace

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

ResultadoCertificacion CertificarFEL(const QString& tipo, const QString& serie, long long numero)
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
            return certificada(tipo, serie, numero);
    }

    const DocumentoFEL doc = ConstruirFEL(tipo, serie, int(numero));
    const QString referencia = QStringLiteral("%1-%2-%3").arg(doc.Tipo, serie).arg(numero);
    // Certified earlier and not recorded: that certification is recorded, without asking the certifier
    // again, when it is this document's as built now.
    if (tipo == QLatin1String("FAC")) {
        if (const std::optional<FacturaSinRegistro> k = certificacionGuardada(serie, numero)) {
            if (esSerie(k->IdSerieSat) && esNumero(k->IdSat) && esAutorizacion(k->Uuid) &&
                concuerdaConAutorizacion(k->Uuid, k->IdSerieSat, k->IdSat) &&
                nombraAutorizacion(k->CertificadoB64, k->Uuid, k->IdSerieSat, k->IdSat) &&
                esDocumentoEnviado(k->CertificadoB64, doc.xml))
                return registrarCertificacion(
                    tipo, serie, numero, referencia,
                    {k->Resultado, k->Descripcion, k->IdSat, k->IdSerieSat, k->Uuid, k->CertificadoB64},
                    doc.xml, true);
        }
    }
    // A certification whose record fails must find room on the list of those not recorded.
    if (tipo == QLatin1String("FAC"))
        if (const Resultado<void> lugar = LugarParaFacturaSinRegistro(); !lugar) {
            MensajeError(lugar.error());
            return false;
        }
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
            mostrarRechazo(tipo, serie, numero, {SinCertificacion});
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
        // The certified document must be the one sent, not another invoice's.
        if (!esDocumentoEnviado(de("xml_certificado"), doc.xml)) {
            const QString texto = RespuestaFelOtroDocumento.arg(de("uuid"));
            MensajeError(texto);
            fallo(tipo, serie, numero, texto);
            verIntercambio(referencia, doc.xml, certificacion, r->Texto());
            return false;
        }
        return registrarCertificacion(tipo, serie, numero, referencia,
                                      {de("resultado"), de("descripcion"), de("numero"), de("serie"),
                                       de("uuid"), de("xml_certificado")},
                                      doc.xml, false);
    }
    QStringList errores;
    for (int i = 0; i < respuesta.TamanoArreglo(QStringLiteral("descripcion_errores")); ++i) {
        respuesta.FijarIndice(i);
        errores << sinClaves(respuesta.TextoDe(QStringLiteral("descripcion_errores[i].mensaje_error")));
    }
    mostrarRechazo(tipo, serie, numero, errores);
    fallo(tipo, serie, numero, de("descripcion"));
    verIntercambio(referencia, doc.xml, certificacion, r->Texto());
    return false;
}

} // namespace tramonta
