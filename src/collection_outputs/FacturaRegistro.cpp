/*
 * Turns one stored invoice into an XML document, sends it, reads the tagged fields of the answer,
 * prints the ticket and stores the answer. EmitirTicketPOS sets the order, and its main steps run
 * as units of one UnidadesRegistro, which turns an exception into a message and a failure record
 * and lets the next step run. That object carries the invoice's identity, the failure count, the
 * wait cursor and the lost-printer flag through the run. The same recordset feeds the document and
 * then the ticket, so it is closed only after printing.
 */
#include "collection_outputs/FacturaRegistro.h"

#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/TicketRegistro.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "einvoice/RegistroSoap.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "platform/text/Xml.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString Crlf = QStringLiteral("\r\n");

// Text between tags, and a CDATA section: the values as the service must read them back, and
// nothing XML cannot carry, so the envelope always parses.
QString escapar(const QString& texto)
{
    return EscaparXml(texto);
}

// The split works on the bare value, before the closing mark is added; done on the finished
// section it would also break the real terminator.
QString cdata(const QString& texto)
{
    return QStringLiteral("<![CDATA[") + SepararCdata(texto) + QStringLiteral("]]>");
}

// valorXml goes in untouched, so the caller must already have escaped it or wrapped it in CDATA.
// campo(8, "VALOR", "5") gives eight blanks, the VALOR element holding 5, and a line end.
QString campo(int sangria, const QString& etiqueta, const QString& valorXml)
{
    return QString(sangria, u' ') + u'<' + etiqueta + u'>' + valorXml + QStringLiteral("</") + etiqueta +
           u'>' + Crlf;
}

QString grupo(const QString& etiqueta)
{
    return QString(4, u' ') + etiqueta + Crlf;
}

// "as text": the value turned into text without formatting; Null is empty.
QString comoTexto(const Valor& v)
{
    return TextoCampo(v);
}

QString recortado(const Valor& v)
{
    return TextoCampo(v).trimmed();
}

// Throws when the server gives no valid time, so the unit that asked loses its line instead of
// sending a blank hour.
QString horaServidor()
{
    const QDateTime ahora = FechaServidor();
    if (!ahora.isValid())
        throw FallaMostrada(QStringLiteral("No se pudo leer la hora del servidor"));
    return Formato(ahora, QStringLiteral("HH:MM AMPM"));
}

QString captionCobro(Etiqueta* frmMov_CobrosData::*etiqueta)
{
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    return cobro ? (cobro->*etiqueta)->Caption() : QString();
}

} // namespace

// ---------------------------------------------------------------- units

UnidadesRegistro::UnidadesRegistro(QString serie, long long numero)
    : serie_(std::move(serie)), numero_(numero)
{
    espera_.emplace();
}

// mostrado suppresses only the box: the failure is counted and recorded either way.
void UnidadesRegistro::fallo(const QString& descripcion, bool mostrado)
{
    ++fallos_;
    // The cursor goes before the box, so the user does not have to answer a message under a wait
    // cursor; it returns once the record has been tried.
    espera_.reset();
    if (!mostrado)
        Dialogos::Mensaje(descripcion);
    RegistrarFalloFactura(serie_, numero_, descripcion);
    espera_.emplace();
}

void UnidadesRegistro::Fallar(const QString& descripcion)
{
    fallo(descripcion, false);
}

// What a unit did before the exception is not undone here, so a unit should compute first and
// change shared data last, as the document lines do. Handlers are tried in order, which is why the
// general std::exception comes last.
bool UnidadesRegistro::Unidad(const std::function<void()>& unidad)
{
    try {
        unidad();
        return true;
    } catch (const FallaMostrada& e) {
        fallo(e.mensaje(), true);
    } catch (const ErrorBaseDatos& e) {
        fallo(e.mensaje(), false);
    } catch (const ErrorImpresora& e) {
        fallo(e.mensaje(), false);
    } catch (const ErrorRutina& e) {
        fallo(e.mensaje(), false);
    } catch (const std::exception& e) {
        fallo(QString::fromStdString(e.what()), false);
    }
    return false;
}

// Wraps Unidad with one extra test: only a printer error with no document open, before and after
// the unit, sets impresoraPerdida_. An error inside an open document costs that unit alone.
// Skipped units return false but are not added to the failure count.
bool UnidadesRegistro::UnidadImpresion(const std::function<void()>& unidad)
{
    if (impresoraPerdida_)
        return false;
    const bool abierto = Printer.DocumentoAbierto();
    bool sinImpresora = false;
    const bool hecho = Unidad([&] {
        try {
            unidad();
        } catch (const ErrorImpresora&) {
            sinImpresora = !abierto && !Printer.DocumentoAbierto();
            // Thrown on so that Unidad shows and records it; this inner handler only notes the
            // printer's state.
            throw;
        }
    });
    if (sinImpresora)
        impresoraPerdida_ = true;
    return hecho;
}

void RegistrarFalloFactura(const QString& serie, long long numero, const QString& descripcion)
{
    // A failed open has been shown by AbrirConexion: that is the one message of this record.
    if (!AbrirConexion(QString(), 0))
        return;
    CierreConexion cierre;
    try {
        Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetFacturas"))
                              .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
                              .Param(QStringLiteral("@Serie"), serie)
                              .Param(QStringLiteral("@Numero"), numero)
                              .Param(QStringLiteral("@Descripcion"), descripcion)
                              .Param(QStringLiteral("@Usuario"), Sesion.IdUsuario));
    } catch (const ErrorBaseDatos& e) {
        // Shown here and not handed to a unit: fallo calls this function, so a failing record
        // would come back to itself again and again.
        Dialogos::Mensaje(QStringLiteral("No se pudo registrar la falla de la factura %1-%2:\n%3")
                              .arg(serie)
                              .arg(numero)
                              .arg(e.mensaje()));
    }
}

// ---------------------------------------------------------------- the document

QString DocumentoFactura(Recordset& datos, long long numero, const QString& caja, const QString& usuario,
                         UnidadesRegistro& u)
{
    // linea computes the whole text before appending it, so a value that throws leaves no
    // half-written tag here.
    QString doc;
    // One document line is one unit: a line whose value fails is left out.
    auto linea = [&](const std::function<QString()>& texto) { u.Unidad([&] { doc += texto(); }); };
    auto enc = [&](const char* etiqueta, const std::function<QString()>& valorXml) {
        linea([&] { return campo(9, QString::fromLatin1(etiqueta), valorXml()); });
    };
    auto opc = [&](const QString& etiqueta, const std::function<QString()>& valorXml) {
        linea([&] { return campo(8, etiqueta, valorXml()); });
    };
    auto col = [&](const char* c) -> const Valor& { return datos[QString::fromLatin1(c)]; };

    // The data must hold at least one row, since the header is read from it; EmitirTicketPOS
    // checks that first.
    datos.Primero();
    // Group tags are added outside any unit, so each block is closed even when its lines fail.
    doc += QStringLiteral("<FACTURA>") + Crlf;
    doc += grupo(QStringLiteral("<ENCABEZADO>"));
    enc("RESOLUCION", [&] { return escapar(recortado(col("eResolucion"))); });
    enc("IDSERIE", [&] { return escapar(recortado(col("eSerie"))); });
    enc("NOFACTURA", [&] { return QString::number(numero); });
    enc("MONEDA", [&] { return escapar(comoTexto(col("eMoneda"))); });
    enc("NOMBRECONTRIBUYENTE", [&] { return cdata(recortado(col("tNombre"))); });
    enc("DIRECCIONCONTRIBUYENTE", [&] { return cdata(recortado(col("tDireccion"))); });
    enc("FECHAEMISION", [&] {
        const Valor& f = col("Fecha");
        return f.esNulo() ? QString() : f.aFechaHora().date().toString(QStringLiteral("dd/MM/yyyy"));
    });
    enc("IVA", [&] { return escapar(comoTexto(col("IVA"))); });
    enc("EXENTO", [] { return QStringLiteral("0.00"); });
    // The net value depends on the tax: with IVA 12.00 and VALOR 100.00 it is 100.00, with IVA
    // zero or negative it is 0.00.
    enc("VALORNETO", [&] {
        return ValorNumerico(col("IVA")).signo() > 0 ? escapar(comoTexto(col("VALOR")))
                                                     : QStringLiteral("0.00");
    });
    enc("TOTAL", [&] { return escapar(comoTexto(col("TOTAL"))); });
    enc("DESCUENTO", [] { return QStringLiteral("0.00"); });
    enc("NITCONTRIBUYENTE", [&] { return escapar(recortado(col("tNit"))); });
    enc("EMPRESA", [&] { return escapar(recortado(col("eEmpresa"))); });
    enc("SUCURSAL", [&] { return escapar(recortado(col("eSucursal"))); });
    enc("OPERACION", [&] { return escapar(recortado(col("eOperacion"))); });
    enc("CAJA", [&] { return escapar(caja); });
    enc("USUARIO", [&] { return escapar(usuario); });
    enc("GENERACION", [&] { return escapar(recortado(col("eGeneracion"))); });
    doc += grupo(QStringLiteral("</ENCABEZADO>"));

    doc += grupo(QStringLiteral("<OPCIONAL>"));
    opc(QStringLiteral("OPCIONAL1"), [&] { return escapar(comoTexto(col("IdCliente"))); });
    // Null parts become empty text but the hyphen stays: series A and number 15 give A-15, two
    // nulls give a lone hyphen.
    opc(QStringLiteral("OPCIONAL2"),
        [&] { return escapar(comoTexto(col("SERIE_PED")) + u'-' + comoTexto(col("NUMERO_PED"))); });
    for (int i = 3; i <= 6; ++i)
        opc(QStringLiteral("OPCIONAL%1").arg(i), [] { return QString(); });
    opc(QStringLiteral("OPCIONAL7"), [&] { return escapar(comoTexto(col("IdVendedor"))); });
    opc(QStringLiteral("OPCIONAL8"), [] { return QStringLiteral("CONTADO EFECTIVO"); });
    opc(QStringLiteral("OPCIONAL9"), horaServidor);
    opc(QStringLiteral("OPCIONAL10"), horaServidor);
    opc(QStringLiteral("OPCIONAL11"), [] { return QString(); });
    opc(QStringLiteral("TOTAL_LETRAS"), [&] { return escapar(NumeroALetras(col("TOTAL").aDecimal())); });
    doc += grupo(QStringLiteral("</OPCIONAL>"));

    doc += grupo(QStringLiteral("<DETALLE>"));
    // Reading the header has not moved the data, so the row that gave it is also the first LINEA.
    for (; !datos.Fin(); datos.Siguiente()) {
        doc += grupo(QStringLiteral("<LINEA>"));
        opc(QStringLiteral("CANTIDAD"), [&] { return escapar(comoTexto(col("CANTIDAD"))); });
        opc(QStringLiteral("METRICA"), [&] { return escapar(comoTexto(col("EMPAQUE"))); });
        opc(QStringLiteral("DESCRIPCION"),
            [&] { return cdata(comoTexto(col("DESCRIPCION")) + u' ' + comoTexto(col("TIPO"))); });
        opc(QStringLiteral("PRECIOUNITARIO"), [&] { return escapar(comoTexto(col("PRECIO"))); });
        opc(QStringLiteral("VALOR"), [&] { return escapar(comoTexto(col("TLINEA"))); });
        opc(QStringLiteral("DETALLE1"), [&] { return escapar(comoTexto(col("IDARTICULO"))); });
        opc(QStringLiteral("DETALLE2"), [&] { return escapar(comoTexto(col("MEDIDA"))); });
        doc += grupo(QStringLiteral("</LINEA>"));
    }
    doc += grupo(QStringLiteral("</DETALLE>"));
    doc += QStringLiteral("</FACTURA>") + Crlf;
    return doc;
}

// ---------------------------------------------------------------- the answer

RespuestaRegistro LeerRespuestaRegistro(const QString& respuesta, UnidadesRegistro& u)
{
    RespuestaRegistro r;
    // The pointers lead into r, so a new answer field needs both a member and an entry here; a
    // member left out would stay at its default.
    const std::pair<const char*, QString*> campos[] = {{"pResultado", &r.pResultado},
                                                       {"pDescripcion", &r.pDescripcion},
                                                       {"pIdSat", &r.pIdSat},
                                                       {"pIdSerieSat", &r.pIdSerieSat},
                                                       {"pCae", &r.pCae},
                                                       {"pSerie", &r.pSerie},
                                                       {"pNoDocumento", &r.pNoDocumento}};
    // One unit per field: if reading a tag throws, the assignment never happens and that field
    // keeps its N/A while the others are still read.
    for (const auto& [tag, destino] : campos)
        u.Unidad([&] { *destino = ValorTag(QString::fromLatin1(tag), respuesta); });
    return r;
}

void GuardarRespuestaRegistro(const QString& serie, long long numero, const RespuestaRegistro& r,
                              UnidadesRegistro& u)
{
    u.Unidad([&] {
        // AbrirConexion shows its own message, so FallaMostrada is used to count and record the
        // failure without a second box.
        if (!AbrirConexion(QString(), 0))
            throw FallaMostrada(QStringLiteral("No se pudo guardar la respuesta del registro de la factura"));
        CierreConexion cierre;
        // @Serie and @Numero name the invoice stored here; @pSerie and @pNoDocumento carry the
        // values the service answered.
        Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetFacturas"))
                              .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
                              .Param(QStringLiteral("@Serie"), serie)
                              .Param(QStringLiteral("@Numero"), numero)
                              .Param(QStringLiteral("@Resultado"), r.pResultado)
                              .Param(QStringLiteral("@Descripcion"), r.pDescripcion)
                              .Param(QStringLiteral("@IdSat"), r.pIdSat)
                              .Param(QStringLiteral("@IdSerieSat"), r.pIdSerieSat)
                              .Param(QStringLiteral("@Cae"), r.pCae)
                              .Param(QStringLiteral("@pSerie"), r.pSerie)
                              .Param(QStringLiteral("@pNoDocumento"), r.pNoDocumento)
                              .Param(QStringLiteral("@Usuario"), Sesion.IdUsuario));
    });
}

// ---------------------------------------------------------------- the whole road

void EmitirTicketPOS(const QString& serie, long long numero)
{
    // The registered document and its ticket are one invoice issued at one moment.
    MismaFechaServidor unaHora;
    UnidadesRegistro u(serie, numero);
    // A unit of its own, so a failed printer choice does not keep the invoice from being
    // registered.
    u.Unidad([&] { ElegirImpresoraDeFacturas(QStringLiteral("POS"), TituloFactura(serie, numero)); });

    // Turns true only when the query ran and gave a row; a failed opening, a failed read and an
    // empty result all skip the sending.
    bool leida = false;
    {
        // The print data stays open until the ticket is out.
        std::optional<Operacion> op;
        op.emplace(QString(), 0);
        Recordset datos;
        if (!op->Abierta()) {
            // AbrirConexion has said why.
            RegistrarFalloFactura(serie, numero,
                                  QStringLiteral("No se pudo leer la factura para registrarla"));
        } else if (u.Unidad([&] {
                       datos = op->Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas"))
                                                .Param(QStringLiteral("@Opcion"), QStringLiteral("09"))
                                                .Param(QStringLiteral("@Serie"), serie)
                                                .Param(QStringLiteral("@Numero"), numero));
                   })) {
            if (datos.Fin())
                u.Fallar(QStringLiteral("No se encontro la factura %1-%2 para registrarla")
                             .arg(serie)
                             .arg(numero));
            else
                leida = true;
        }
        if (leida) {
            QString documento = DocumentoFactura(datos, numero, IdCajaCobro(), Sesion.IdUsuario, u);
            // Stays empty when the sending fails; the answer is then read, printed and stored as
            // N/A fields.
            QString respuesta;
            u.Unidad([&] { respuesta = EnviarRegistraFactura(documento); });
            const RespuestaRegistro r = LeerRespuestaRegistro(respuesta, u);

            DatosTicketRegistro t;
            t.serie = serie;
            t.numero = numero;
            t.respuesta = r;
            // Both amounts are read from the labels of the collection screen, so this has to
            // happen before CerrarCobro.
            t.cobrado = captionCobro(&frmMov_CobrosData::Cobrado);
            t.cambio = captionCobro(&frmMov_CobrosData::Cambio);
            t.usuario = Sesion.IdUsuario;
            ImprimirTicketRegistro(datos, t, u);

            // Order matters: the recordset goes first, then its operation, and only then does
            // GuardarRespuestaRegistro open a connection of its own.
            datos.Cerrar();
            op.reset();
            GuardarRespuestaRegistro(serie, numero, r, u);
        }
    }
    // Reached on each branch above, also when the invoice could not be read.
    CerrarCobro();
}

} // namespace tramonta
