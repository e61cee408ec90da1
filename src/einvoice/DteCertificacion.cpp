#include "einvoice/DteCertificacion.h"

#include <limits>
#include <optional>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "einvoice/Codigos.h"
#include "einvoice/DteDocumento.h"
#include "einvoice/FelCertificacion.h"
#include "einvoice/Secretos.h"
#include "einvoice/zJSON.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/net/HttpCliente.h"
#include "platform/net/ObjetoJson.h"
#include "platform/settings/Credenciales.h"
#include "printformats/EmitirFactura.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"

namespace tramonta
{

namespace
{

// Read at the start of every certification and kept until the next: the reception request takes
// the environment code the document was built with.
QString FESVFirmador;
QString FESVAmbiente;

const QString ClienteWeb = QStringLiteral("Tramonta");

// The texts qorSetFESalvador takes besides the JSON documents: no more than its parameters hold.
constexpr qsizetype LargoTextoDte = 4000;

// The secrets of the certification under way (the key's password, the token and the token without
// its scheme): masked in every text that is shown or saved and in the error texts stored, whatever
// an answer echoes. The documents and answers are stored as they are.
QStringList& secretosEnCurso()
{
    static QStringList s;
    return s;
}

class SecretosEnCurso
{
public:
    explicit SecretosEnCurso(QStringList secretos) : secretos_(std::move(secretos))
    {
        secretosEnCurso() << secretos_;
    }
    ~SecretosEnCurso()
    {
        for (const QString& s : secretos_)
            secretosEnCurso().removeOne(s);
    }
    SecretosEnCurso(const SecretosEnCurso&) = delete;
    SecretosEnCurso& operator=(const SecretosEnCurso&) = delete;

private:
    QStringList secretos_;
};

QString sinSecretos(const QString& texto)
{
    return OcultarSecretos(texto, secretosEnCurso());
}

// A token as received and, when it carries a scheme ("Bearer ..."), the bare token an answer may
// echo.
QStringList formasToken(const QString& token)
{
    QStringList r{token};
    const qsizetype blanco = token.indexOf(u' ');
    if (blanco > 0 && blanco + 1 < token.size())
        r << token.mid(blanco + 1).trimmed();
    return r;
}

// The signer may run on this machine (plain http on the loopback); the tax authority is reached
// over https only, since the token travels to it.
HttpCliente cliente(bool loopbackEnClaro)
{
    HttpCliente http;
    http.ExigirHttps(loopbackEnClaro);
    return http;
}

QString documento(const QString& tipoDte, const QString& serie, long long numero)
{
    return QStringLiteral("%1 %2-%3").arg(tipoDte, serie).arg(numero);
}

// The state as a whole number; nullopt for Null and for anything that is not a number, which the
// certification treats alike.
std::optional<long long> enteroDe(const Valor& v)
{
    if (v.esNulo())
        return std::nullopt;
    try {
        return v.aEntero();
    } catch (const ErrorBaseDatos&) {
        return std::nullopt;
    }
}

// The document built, stored, and handed to the signing service; then the transmission.
ResultadoCertificacion firmar(const QString& serie, long long numero, const QString& tipoDte)
{
    const std::optional<ObjetoJson> dte = ConstruirDTE(serie, int(numero), tipoDte, FESVAmbiente);
    if (!dte)
        return false;

    QString error;
    const std::optional<QString> nit = LeerCredencial(ClaveNitDte, &error);
    const std::optional<QString> clave = nit ? LeerCredencial(ClaveFirmaDte, &error) : std::nullopt;
    if (!nit || !clave) {
        MensajeError(error);
        return false;
    }
    const SecretosEnCurso secretos({*clave});

    ObjetoJson pedido;
    pedido.AgregarTexto(QStringLiteral("nit"), *nit);
    pedido.AgregarBooleano(QStringLiteral("activo"), true);
    pedido.AgregarTexto(QStringLiteral("passwordPri"), *clave);
    pedido.AgregarCopia(QStringLiteral("dteJson"), *dte);
    pedido.FijarCompacto(false);
    const QString textoPedido = pedido.Emitir();

    // The document alone is stored, never the request that carries the key's password.
    ObjetoJson compacto = *dte;
    compacto.FijarCompacto(true);
    if (!GuardarDTE(5, serie, numero, tipoDte, compacto.Emitir()))
        return false;

    HttpCliente http = cliente(true);
    const std::optional<RespuestaHttp> r =
        http.PostTexto(FESVFirmador, QStringLiteral("application/json"), textoPedido);
    if (!r) {
        const QString texto = sinSecretos(http.TextoError());
        MensajeError(texto);
        GuardarDTE(1, serie, numero, tipoDte, texto);
        return false;
    }
    // Stored whole: whether it carries a signature is for the reception to find out.
    if (!GuardarDTE(2, serie, numero, tipoDte, r->Texto()))
        return false;
    return TransmitirDTE(serie, numero, tipoDte);
}

} // namespace

bool EsSelloRecepcion(const QString& sello)
{
    if (sello.size() != 40)
        return false;
    for (qsizetype i = 0; i < sello.size(); ++i) {
        const char16_t c = sello[i].unicode();
        const bool cifra = c >= u'0' && c <= u'9';
        if (!cifra && (i < 4 || c < u'A' || c > u'Z'))
            return false;
    }
    return true;
}

namespace
{

std::optional<Comando> comandoDTE(int opcion, const QString& serie, long long numero, const QString& tipoDte,
                                  const QString& texto1, const QString& texto2, const QString& texto3)
{
    Comando c = Comando::Procedimiento(QStringLiteral("qorSetFESalvador"))
                    .Param(QStringLiteral("@Opcion"), Valor(opcion))
                    .Param(QStringLiteral("@TipoDTE"), tipoDte)
                    .Param(QStringLiteral("@Serie"), serie)
                    .Param(QStringLiteral("@Numero"), Valor(numero));
    // Each text as built or received: the reception reads the signing answer back, and the server
    // keeps what the tax authority sent.
    switch (opcion) {
    case 5:
        c.Param(QStringLiteral("@JSonDTE"), texto1);
        break;
    case 2:
        c.Param(QStringLiteral("@JSonFirmado"), texto1);
        break;
    case 1:
        c.Param(QStringLiteral("@JSonRespuesta"), texto1);
        break;
    case 4:
        c.Param(QStringLiteral("@JSonEnviado"), texto1);
        break;
    case 3:
        c.Param(QStringLiteral("@JSonRespuesta"), texto1)
            .Param(QStringLiteral("@Respuesta"), texto2.left(LargoTextoDte))
            .Param(QStringLiteral("@Recibido"), texto3.left(LargoTextoDte));
        break;
    default:
        return std::nullopt;
    }
    return c;
}

// What the list of unsigned invoices shows of a document kept there, from the signed document the
// signer returned (a compact JWS whose payload is the document); empty where it cannot be read.
void mostradoDelFirmado(const QString& firmado, FacturaSinRegistro& f)
{
    const QStringList partes = firmado.split(u'.');
    if (partes.size() != 3)
        return;
    const auto carga = QByteArray::fromBase64Encoding(
        partes[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    ObjetoJson dte;
    if (!carga || !dte.Cargar(QString::fromUtf8(carga.decoded)))
        return;
    const QString receptor = dte.Existe(QStringLiteral("sujetoExcluido")) ? QStringLiteral("sujetoExcluido")
                                                                          : QStringLiteral("receptor");
    f.Cliente = dte.TextoDe(receptor + QStringLiteral(".nombre"));
    f.Nit = dte.TextoDe(receptor + QStringLiteral(".nit"));
    if (f.Nit.isEmpty())
        f.Nit = dte.TextoDe(receptor + QStringLiteral(".numDocumento"));
    f.Total = dte.TextoDe(QStringLiteral("resumen.totalPagar"));
}

// Certified; once the invoice has printed, this connection's kept entry of it has done its work.
ResultadoCertificacion recepcionRegistrada(const QString& serie, long long numero)
{
    ResultadoCertificacion r(true);
    r.alImprimir = [serie, numero] {
        if (const Resultado<void> quitada = QuitarFacturaSinRegistro(serie, numero); !quitada)
            MensajeError(quitada.error());
    };
    return r;
}

// The reception recorded as received (option 3 with the answer as it came). The tax authority holds
// the document as received whatever becomes of the write: the reception is kept on this workstation
// before the write is sent (`guardada`: it is there already), so that a program killed before its
// answer leaves the invoice offered, and the next issue records it instead of posting the document
// again, which the tax authority would refuse as a duplicate.
ResultadoCertificacion registrarRecepcion(const FacturaSinRegistro& f, bool guardada)
{
    const Resultado<void> anotada = guardada ? Resultado<void>() : AnotarFacturaSinRegistro(f);
    const QString sinAnotar = anotada ? QString() : anotada.error();
    const std::optional<Comando> c =
        comandoDTE(3, f.Serie, f.Numero, f.TipoDte, f.Respuesta, f.Estado, f.Sello);
    QString causa;
    bool registrada = false;
    {
        Operacion op;
        if (op.Abierta()) {
            const Resultado<Recordset> r = op.Intentar(*c);
            registrada = bool(r);
            if (!r)
                causa = r.falla().texto;
        }
    }
    if (registrada)
        return recepcionRegistrada(f.Serie, f.Numero);
    const QString despues = causa.isEmpty() ? QString() : QStringLiteral("\n\n") + sinSecretos(causa);
    MensajeError(RecibidoSinRegistro.arg(documento(f.TipoDte, f.Serie, f.Numero), f.Sello, despues));
    if (!sinAnotar.isEmpty())
        MensajeError(sinAnotar);
    // Signed and received: the dispatcher's words on a failed signing would be untrue.
    return ResultadoCertificacion::Explicada();
}

// The reception of this document kept on this workstation for this connection, if any, when it names
// the document the server holds (its generation code).
std::optional<FacturaSinRegistro> recepcionGuardada(const QString& serie, long long numero,
                                                    const QString& tipoDte)
{
    std::optional<FacturaSinRegistro> guardada;
    for (const FacturaSinRegistro& f : FacturasSinRegistroDeEstaConexion())
        if (f.Serie == serie && f.Numero == numero && f.TipoDte == tipoDte)
            guardada = f;
    if (!guardada || !EsElDteDelServidor(*guardada))
        return std::nullopt;
    return guardada;
}

} // namespace

bool GuardarDTE(int opcion, const QString& serie, long long numero, const QString& tipoDte,
                const QString& texto1, const QString& texto2, const QString& texto3)
{
    const std::optional<Comando> c = comandoDTE(opcion, serie, numero, tipoDte, texto1, texto2, texto3);
    if (!c)
        return false;
    return EjecutarOperacion([&](Operacion& op) { op.Ejecutar(*c); });
}

ResultadoCertificacion CertificarDTE(const QString& serie, long long numero, const QString& tipoDte)
{
    if (numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max()) {
        MensajeError(QStringLiteral("El numero %1 no es valido para firmar").arg(numero));
        return false;
    }
    FESVFirmador = GetParametro(QStringLiteral("FESVFirmador"));
    FESVAmbiente = GetParametro(QStringLiteral("FESVAmbiente"));

    std::optional<long long> estado;
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
                                       .Param(QStringLiteral("@Opcion"), Valor(5))
                                       .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)
                                       .Param(QStringLiteral("@Serie"), serie)
                                       .Param(QStringLiteral("@Numero"), Valor(numero))
                                       .Param(QStringLiteral("@TipoDTE"), tipoDte));
        if (rs.Fin()) {
            rs.Cerrar();
            return op.MostrarError(
                QStringLiteral("El servidor no informo el estado de firma del documento %1")
                    .arg(documento(tipoDte, serie, numero)));
        }
        estado = enteroDe(rs["fError"]);
        if (estado == 1)
            op.MostrarError(rs["Error"].textoONada());
        rs.Cerrar();
    });

    switch (estado.value_or(-1)) {
    case 2:
        return firmar(serie, numero, tipoDte);
    case 3:
        // Received by the tax authority and not recorded: recorded now, never posted again.
        if (const std::optional<FacturaSinRegistro> recibida = recepcionGuardada(serie, numero, tipoDte))
            return registrarRecepcion(*recibida, true);
        return TransmitirDTE(serie, numero, tipoDte);
    case 4:
        // Recorded after all (the write ran and its answer was lost): nothing waits once it prints.
        return recepcionRegistrada(serie, numero);
    default:
        return false;
    }
}

ResultadoCertificacion TransmitirDTE(const QString& serie, long long numero, const QString& tipoDte)
{
    // A reception whose record fails must find room on the list of those not recorded.
    if (const Resultado<void> lugar = LugarParaFacturaSinRegistro(); !lugar) {
        MensajeError(lugar.error());
        return false;
    }
    const QString FESVToken = GetParametro(QStringLiteral("FESVToken"));
    const QString FESVRecepcion = GetParametro(QStringLiteral("FESVRecepcion"));

    QString token;
    {
        HttpCliente http = cliente(false);
        http.FijarEncabezado(QStringLiteral("User-Agent"), ClienteWeb);
        // No answer, a refused address or an oversized answer alike: nothing said here, the
        // dispatcher's message follows.
        const std::optional<RespuestaHttp> r = http.PostTexto(FESVToken, QString());
        ObjetoJson respuesta;
        if (r)
            respuesta.Cargar(r->Texto());
        if (respuesta.TextoDe(QStringLiteral("status")) != QLatin1String("OK"))
            return false;
        token = respuesta.TextoDe(QStringLiteral("body.token"));
    }
    const SecretosEnCurso secretos(token.isEmpty() ? QStringList() : formasToken(token));

    QString pedido;
    QString codigoGeneracion;
    FacturaSinRegistro recibida;
    recibida.Serie = serie;
    recibida.Numero = numero;
    recibida.TipoDte = tipoDte;
    const bool leido = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
                                       .Param(QStringLiteral("@Opcion"), Valor(8))
                                       .Param(QStringLiteral("@Serie"), serie)
                                       .Param(QStringLiteral("@Numero"), Valor(numero))
                                       .Param(QStringLiteral("@TipoDte"), tipoDte));
        if (rs.Fin() || rs["Fecha"].esNulo()) {
            rs.Cerrar();
            return op.MostrarError(QStringLiteral("El servidor no devolvio el documento firmado %1")
                                       .arg(documento(tipoDte, serie, numero)));
        }
        ObjetoJson firmado;
        firmado.Cargar(rs["JSonFirmado"].textoONada());
        recibida.Fecha = TextoMostrado(rs["Fecha"]);
        mostradoDelFirmado(firmado.TextoDe(QStringLiteral("body")), recibida);

        ObjetoJson p;
        p.AgregarTexto(QStringLiteral("ambiente"), FESVAmbiente);
        p.AgregarEntero(QStringLiteral("idEnvio"),
                        rs["Fecha"].aFechaHora().toString(QStringLiteral("yyyyMMddHHmmss")).toLongLong());
        if (EsUnoDe(tipoDte, {"03", "04", "05"}))
            p.AgregarEntero(QStringLiteral("version"), 3);
        else if (EsUnoDe(tipoDte, {"01", "07", "11", "14"}))
            p.AgregarEntero(QStringLiteral("version"), 1);
        p.AgregarTexto(QStringLiteral("tipoDte"), rs["Tipo"].textoONada());
        p.AgregarTexto(QStringLiteral("documento"), firmado.TextoDe(QStringLiteral("body")));
        codigoGeneracion = rs["IdDocumento"].textoONada();
        p.AgregarTexto(QStringLiteral("codigoGeneracion"), codigoGeneracion);
        rs.Cerrar();
        p.FijarCompacto(false);
        pedido = p.Emitir();
    });
    if (!leido)
        return false;
    if (!GuardarDTE(4, serie, numero, tipoDte, pedido))
        return false;

    HttpCliente http = cliente(false);
    http.FijarEncabezado(QStringLiteral("Authorization"), token);
    http.FijarEncabezado(QStringLiteral("User-Agent"), ClienteWeb);
    // Without an answer (none, a refused address, one above the limit) the viewer shows the request
    // and the dispatcher's message follows; no box of its own comes first.
    const std::optional<RespuestaHttp> r =
        http.PostTexto(FESVRecepcion, QStringLiteral("application/json"), pedido);
    const QString cuerpo = r ? r->Texto() : QString();
    ObjetoJson respuesta;
    respuesta.Cargar(cuerpo);
    QString estado = respuesta.TextoDe(QStringLiteral("estado"));
    const QString sello = respuesta.TextoDe(QStringLiteral("selloRecibido"));
    if (estado == QLatin1String("PROCESADO")) {
        // The answer must be about what was sent: another document's reception, or one in another
        // environment (tests instead of production), receives nothing of this one.
        const bool esteDocumento =
            respuesta.EsTexto(QStringLiteral("codigoGeneracion")) &&
            respuesta.TextoDe(QStringLiteral("codigoGeneracion")) == codigoGeneracion &&
            respuesta.EsTexto(QStringLiteral("ambiente")) &&
            respuesta.TextoDe(QStringLiteral("ambiente")) == FESVAmbiente;
        const bool conSello = respuesta.EsTexto(QStringLiteral("selloRecibido")) && EsSelloRecepcion(sello);
        if (conSello && esteDocumento) {
            recibida.CodigoGeneracion = codigoGeneracion;
            recibida.Respuesta = cuerpo;
            recibida.Estado = estado;
            recibida.Sello = sello;
            return registrarRecepcion(recibida, false);
        }
        // Processed without a stamp, or for another document, is no reception: the invoice would count
        // as received with nothing to show for it. The server must not read it as processed either.
        if (!conSello)
            MensajeError(RecepcionSinSello.arg(documento(tipoDte, serie, numero)));
        else
            MensajeError(RecepcionDeOtroDocumento.arg(documento(tipoDte, serie, numero), codigoGeneracion,
                                                      FESVAmbiente));
        estado = EstadoSinSello;
    }

    IntercambioJSON i;
    i.referencia = QStringLiteral("DTE-%1-%2-%3").arg(tipoDte, serie).arg(numero);
    i.xml = QString();
    i.enviado = pedido;
    if (r) {
        respuesta.FijarCompacto(false);
        i.recibido = respuesta.Emitir();
    }
    i.secretos = secretosEnCurso();
    i.pestana = zJSON::PestanaRecibido;
    MostrarIntercambio(i);
    GuardarDTE(3, serie, numero, tipoDte, cuerpo, estado, QString());
    return false;
}

} // namespace tramonta
