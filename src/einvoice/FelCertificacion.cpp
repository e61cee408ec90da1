#include "einvoice/FelCertificacion.h"

#include <limits>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"
#include "einvoice/Secretos.h"
#include "einvoice/zJSON.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/net/HttpCliente.h"
#include "platform/net/ObjetoJson.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"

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

} // namespace

void GuardarFEL(const QString& estado, const QString& tipo, const QString& serie, long long numero,
                const QString& Resultado, const QString& Descripcion, const QString& IdSat,
                const QString& IdSerieSat, const QString& cae, const QString& RespuestaB64)
{
    const bool cer = estado == QLatin1String("CER");
    QString opcion;
    if (tipo == QLatin1String("NCDA")) {
        if (!cer)
            return;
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
        return;
    op.Ejecutar(c);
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
        GuardarFEL(QStringLiteral("CER"), tipo, serie, numero, de("resultado"), de("descripcion"),
                   de("numero"), de("serie"), de("uuid"), de("xml_certificado"));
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
