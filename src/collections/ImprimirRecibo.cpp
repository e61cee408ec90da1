/*
 * Prints a stored cash receipt as one document on the shared Printer object. ImprimirRecibo first
 * reads the header, the settled documents and the payments in one operation, then imprimir sends
 * the ticket from top to bottom, line by line. The two detail recordsets are walked forward once,
 * so their cursors stand at the end afterwards. Printer holds the open document between calls: a
 * completed ticket ends in EndDoc, while a failure caught on the way ends in KillDoc, before its
 * message is shown.
 */
#include "collections/ImprimirRecibo.h"

#include "collections/AyudasCobro.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// One dash short of the 40 columns of AnchoRecibo.
const QString Regla = QString(39, u'-');
const QString FuenteEncabezado = QStringLiteral("FontB12[255]");
const QString FuenteCuerpo = QStringLiteral("FontB11[255]");

QString importe(const Valor& v)
{
    return FormatoImporte(ValorNumerico(v));
}

// An amount right-aligned in 15 columns; one too long for them prints as it is.
QString derecha(const Valor& v)
{
    const QString t = importe(v);
    try {
        return Rellenar(tramonta::Valor(t), 15, QStringLiteral("I"));
    } catch (const ErrorRutina&) {
        return t;
    }
}

// Pads on the left only: an 11-character name gets (40 - 11) / 2 = 14 blanks. Text wider than the
// ticket would give a negative count, so qMax holds it at 0 and the text goes out whole, not
// wrapped.
QString centrada(const QString& t)
{
    const QString limpio = t.trimmed();
    return QString(qMax(0, (AnchoRecibo - int(limpio.size())) / 2), u' ') + limpio;
}

// The three reads of a receipt differ only in @Opcion: 17 brings the header, 18 the documents it
// settled and 16 its payments.
Comando lectura(const QString& opcion, const QString& tran, long long numero)
{
    return Comando::Procedimiento(QStringLiteral("qorGetCajas"))
        .Param(QStringLiteral("@Opcion"), opcion)
        .Param(QStringLiteral("@CCTran"), tran)
        .Param(QStringLiteral("@CCNum"), numero);
}

void linea(const QString& t)
{
    Printer.Print(t);
}

// Empty text still gives one line, since EnvolverLinea returns at least one part.
void envuelta(const QString& t)
{
    for (const QString& parte : EnvolverLinea(t))
        linea(parte);
}

// Prints the row the cursor stands on and leaves moving it to the loop in imprimir.
void pago(const Recordset& rs)
{
    const QString moneda = TextoMostrado(rs["Moneda"]);
    // Only "EF" is printed as cash; any other payment type takes the cheque layout with its bank
    // and number.
    if (TextoMostrado(rs["Tipo_Pago"]) == QLatin1String("EF")) {
        linea(QStringLiteral("Efectivo en ") + moneda);
        linea(QStringLiteral("Valor: ") + derecha(rs["Valor"]));
        linea(QStringLiteral("Tasa : ") + derecha(rs["Tasa"]));
        linea(QStringLiteral("Total: ") + derecha(rs["Total"]));
    } else {
        linea(QStringLiteral("Cheque en ") + moneda);
        linea(QStringLiteral("Banco : ") + TextoMostrado(rs["Banco"]));
        linea(QStringLiteral("Numero: ") + TextoMostrado(rs["Numero_Ex"]));
        linea(QStringLiteral("Valor : ") + derecha(rs["Valor"]));
        linea(QStringLiteral("Tasa  : ") + derecha(rs["Tasa"]));
        linea(QStringLiteral("Total : ") + derecha(rs["Total"]));
    }
    linea(QStringLiteral(" "));
}

// The document itself; throws what the printer or the server's clock throws.
bool imprimir(const QString& tran, long long numero, const Recordset& encabezado, Recordset& documentos,
              Recordset& pagos)
{
    const MembreteRecibo m = LeerMembreteRecibo();
    Printer.TituloDocumento(QStringLiteral("Recibo %1-%2").arg(tran).arg(numero));
    Printer.DocumentoDeRollo(true);
    Printer.FontName(FuenteEncabezado);
    linea(centrada(m.nombre1));
    linea(centrada(m.nombre2));
    Printer.FontName(FuenteCuerpo);
    linea(QStringLiteral(" "));
    // These go out unwrapped, and even when the setting is empty.
    for (const QString* t : {&m.direccion, &m.ciudad, &m.telefonos, &m.web, &m.correo})
        linea(*t);
    linea(QStringLiteral(" "));
    linea(QStringLiteral(" "));
    linea(QStringLiteral("Nit Cliente: ") + TextoMostrado(encabezado["Nit"]));
    linea(QStringLiteral("Codigo Cliente: ") + TextoMostrado(encabezado["Cliente"]));
    envuelta(QStringLiteral("Nombre: ") + TextoMostrado(encabezado["Nombre"]));
    envuelta(QStringLiteral("Direccion: ") + TextoMostrado(encabezado["Direccion"]));
    // The date on the ticket is the server's time at printing, not a field of the receipt, so
    // printing it again shows a later one.
    const QDateTime ahora = FechaServidor();
    // Lines have already gone to the printer by now, so the caller must drop the document when
    // this returns false.
    if (!ahora.isValid())
        return false; // the server could not be asked; the reason has been shown
    linea(QStringLiteral("Fecha: ") + FormatoFechaHora(ahora));
    linea(QStringLiteral(" "));
    linea(QStringLiteral("Recibo de Caja: %1, %2").arg(TextoMostrado(encabezado["Serie"])).arg(numero));
    linea(QStringLiteral("Tipo Transaccion: ") + tran);
    linea(QStringLiteral(" "));
    linea(Regla);
    linea(QStringLiteral("Detalle del Pago"));
    linea(Regla);
    for (; !pagos.Fin(); pagos.Siguiente())
        pago(pagos);
    linea(Regla);
    linea(QStringLiteral("Total Recibo: Q. ") + importe(encabezado["Valor"]));
    linea(Regla);
    linea(QStringLiteral(" "));
    linea(Regla);
    linea(QStringLiteral("Documentos Abonados"));
    linea(Regla);
    for (; !documentos.Fin(); documentos.Siguiente()) {
        linea(TextoMostrado(documentos["Descripcion"]));
        linea(QStringLiteral("Numero: ") + TextoMostrado(documentos["Numero"]) +
              QStringLiteral(" Abono: Q.") + derecha(documentos["Valor"]));
    }
    linea(Regla);
    Printer.FontBold(false);
    linea(QStringLiteral(" "));
    linea(QStringLiteral("Cajero: ") + Sesion.IdUsuario);
    linea(QStringLiteral(" "));
    linea(QStringLiteral(" "));
    Printer.EndDoc();
    return true;
}

} // namespace

// Nothing is kept between calls: imprimir asks for the letterhead again for each ticket.
MembreteRecibo LeerMembreteRecibo()
{
    const QString archivo = Sesion.ArchivoIni;
    const QString seccion = QStringLiteral("RECIBO");
    auto leer = [&](const char* clave, const QString& defecto = {}) {
        return LeerIni(archivo, seccion, QString::fromLatin1(clave), defecto);
    };
    MembreteRecibo m;
    m.nombre1 = leer("NOMBRE1", SYSDATA.NOMCORP);
    m.nombre2 = leer("NOMBRE2");
    m.direccion = leer("DIRECCION");
    m.ciudad = leer("CIUDAD");
    m.telefonos = leer("TELEFONOS");
    m.web = leer("WEB");
    m.correo = leer("EMAIL");
    return m;
}

QStringList EnvolverLinea(const QString& linea, int ancho)
{
    QStringList partes;
    QString resto = linea;
    // With a width of 10, "Calle Real 12" is cut after its first blank into "Calle " and "Real
    // 12"; the blank stays at the end of the first part.
    while (resto.size() > ancho) {
        // After the last blank within the width; a word longer than the width is cut at it.
        int corte = UltimoEspacio(resto.left(ancho));
        // No blank was found. Without a cut above 0 the rest would never get shorter and the loop
        // would not end.
        if (corte == 0)
            corte = ancho;
        partes << resto.left(corte);
        resto = resto.mid(corte);
    }
    partes << resto;
    return partes;
}

bool ImprimirRecibo(const QString& TranRecibo, long long NumRecibo)
{
    Recordset encabezado, documentos, pagos;
    // Everything is read before the printer is touched, so a failed read leaves no document to
    // drop.
    if (!EjecutarOperacion([&](Operacion& op) {
            encabezado = op.Ejecutar(lectura(QStringLiteral("17"), TranRecibo, NumRecibo));
            documentos = op.Ejecutar(lectura(QStringLiteral("18"), TranRecibo, NumRecibo));
            pagos = op.Ejecutar(lectura(QStringLiteral("16"), TranRecibo, NumRecibo));
        }))
        return false;
    CursorEspera espera;
    // Only a missing header stops the ticket; without payments or documents their headings are
    // printed with nothing under them.
    if (encabezado.Fin()) {
        // The wait cursor ends before the message opens, here and after a failed print.
        espera.Terminar();
        MensajeError(
            QStringLiteral("No se encontro el recibo %1-%2 para imprimirlo").arg(TranRecibo).arg(NumRecibo));
        return false;
    }
    // The handlers only keep the text, so that the document is dropped before the user is shown a
    // message.
    QString falla;
    try {
        if (imprimir(TranRecibo, NumRecibo, encabezado, documentos, pagos))
            return true;
    } catch (const ErrorImpresora& e) {
        falla = e.mensaje();
    } catch (const ErrorBaseDatos& e) {
        falla = e.mensaje();
    } catch (const ErrorRutina& e) {
        falla = e.mensaje();
    }
    // Nothing half-printed goes on to the printer's next document.
    Printer.KillDoc();
    espera.Terminar();
    // Empty when imprimir returned false over the server's clock, whose reason was already shown;
    // a second message would repeat it.
    if (!falla.isEmpty())
        MensajeError(falla);
    return false;
}

} // namespace tramonta
