/*
 * Prints documents line by line on the shared Printer from the row of one database read, and holds
 * the helpers such layouts use for wrapping, currency and settings. A layout picks its printer,
 * calls Leer, sends its lines and calls Terminar; the document opens with the first line, and one
 * that never reached Terminar is dropped by the destructor. Printing goes through Paso, which
 * skips everything once the document has aborted or ended and applies the failure mode chosen at
 * construction: show the message here, or let the exception reach the caller.
 */
#include "printformats/MaquetaLineas.h"

#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"

namespace tramonta
{

MaquetaLineas::MaquetaLineas(FallasMaqueta fallas, QString titulo)
    : fallas_(fallas), titulo_(std::move(titulo))
{
    // The wait cursor lasts as long as the object, except while a message box is open.
    espera_.emplace();
}

MaquetaLineas::~MaquetaLineas()
{
    // Left early (a failure that went up, or nothing to print): nothing of this document may be
    // carried into the next one.
    if (!terminada_)
        Printer.KillDoc();
    // The recordset is closed before the operation it was read through is released; Terminar keeps
    // the same order.
    datos_.Cerrar();
    operacion_.reset();
}

void MaquetaLineas::ElegirImpresora(const QString& seccion)
{
    Paso([&] {
        // The box comes with the cursor back, then the wait cursor returns for the steps that follow.
        espera_.reset();
        ElegirImpresoraDeFacturas(seccion, titulo_);
        espera_.emplace();
    });
}

// Only true allows the layout to go on. With failures sent to the caller, each of the three (no
// connection, failed read, no row) is an exception; otherwise it has been shown and the result is
// false.
bool MaquetaLineas::Leer(const Comando& lectura)
{
    // The connection stays open until the document has ended (or is dropped).
    operacion_.emplace();
    if (!operacion_->Abierta()) {
        // Shown once already; the caller must still learn of it, so that no later copy prints.
        if (fallas_ == FallasMaqueta::AlLlamador)
            throw FallaMostrada(QStringLiteral("No se pudo abrir la conexion para imprimir"));
        return false;
    }
    try {
        datos_ = operacion_->Ejecutar(lectura);
    } catch (const ErrorBaseDatos& e) {
        if (fallas_ == FallasMaqueta::AlLlamador)
            throw;
        mostrar(e.mensaje());
        return false;
    }
    if (datos_.Fin()) {
        // The message takes series and number from the command itself; either pointer is null when
        // the command has no such parameter, and its place stays empty.
        const Valor* serie = lectura.parametro(QStringLiteral("@Serie"));
        const Valor* numero = lectura.parametro(QStringLiteral("@Numero"));
        const QString texto =
            QStringLiteral("No se encontro la factura %1-%2 para imprimirla")
                .arg(serie ? serie->textoONada() : QString(), numero ? numero->textoONada() : QString());
        if (fallas_ == FallasMaqueta::AlLlamador)
            throw ErrorBaseDatos(texto);
        mostrar(texto);
        return false;
    }
    leido_ = true;
    return true;
}

void MaquetaLineas::mostrar(const QString& descripcion)
{
    // The wait cursor comes back after the box, for the steps that follow.
    espera_.reset();
    Dialogos::Mensaje(descripcion);
    espera_.emplace();
}

// A printer error drops the document and turns the later steps into nothing. Another failure loses
// just the rest of its own step, and the following lines still print. FallaMostrada is swallowed
// because its message has been seen. When failures go to the caller, none of this applies and the
// exception leaves as it is.
void MaquetaLineas::Paso(const std::function<void()>& paso)
{
    if (abortada_ || terminada_)
        return;
    if (fallas_ == FallasMaqueta::AlLlamador) {
        paso();
        return;
    }
    try {
        paso();
    } catch (const ErrorImpresora& e) {
        Printer.KillDoc();
        abortada_ = true;
        mostrar(e.mensaje());
    } catch (const FallaMostrada&) {
    } catch (const ErrorBaseDatos& e) {
        mostrar(e.mensaje());
    } catch (const ErrorRutina& e) {
        mostrar(e.mensaje());
    } catch (const std::exception& e) {
        mostrar(QString::fromStdString(e.what()));
    }
}

// The column readers do not pass through Paso: called directly, their exceptions go straight to
// the layout. Called inside the function given to Linea or Envuelta, they fall under the failure
// mode.
QString MaquetaLineas::Texto(const QString& columna)
{
    return TextoDeValor(datos_[columna]);
}

QString MaquetaLineas::Recortado(const QString& columna)
{
    // Blanks only, as Trim: a tab or line break stays.
    const QString t = Texto(columna);
    qsizetype i = 0, j = t.size();
    while (i < j && t[i] == u' ')
        ++i;
    while (j > i && t[j - 1] == u' ')
        --j;
    return t.mid(i, j - i);
}

QString MaquetaLineas::Concatenado(const QString& columna)
{
    return TextoMostrado(datos_[columna]);
}

Decimal MaquetaLineas::Numero(const QString& columna)
{
    return datos_[columna].aDecimal();
}

QDateTime MaquetaLineas::Fecha(const QString& columna)
{
    return datos_[columna].aFechaHora();
}

const Valor& MaquetaLineas::Dato(const QString& columna)
{
    return datos_[columna];
}

void MaquetaLineas::Fuente(const QString& nombre)
{
    Paso([&] { Printer.FontName(nombre); });
}

// Name and size form one step, so if the name fails the size is not changed either.
void MaquetaLineas::Fuente(const QString& nombre, double puntos)
{
    Paso([&] {
        Printer.FontName(nombre);
        Printer.FontSize(puntos);
    });
}

void MaquetaLineas::Negrita(bool negrita)
{
    Paso([&] { Printer.FontBold(negrita); });
}

// Title and roll setting belong to the document about to open, so they are given just before its
// first text and not repeated while it is open. Call it only from within Paso.
void MaquetaLineas::imprimir(const QString& texto, Retorno retorno)
{
    if (!Printer.DocumentoAbierto()) {
        Printer.TituloDocumento(titulo_);
        Printer.DocumentoDeRollo(true);
    }
    Printer.Print(retorno == Retorno::Si ? texto + QLatin1Char('\r') : texto);
}

void MaquetaLineas::Linea(const QString& texto, Retorno retorno)
{
    Paso([&] { imprimir(texto, retorno); });
}

// Takes the text as a function so that it is composed inside the step: a bad column then costs
// this line, not the whole layout.
void MaquetaLineas::Linea(const std::function<QString()>& texto, Retorno retorno)
{
    Paso([&] { imprimir(texto(), retorno); });
}

void MaquetaLineas::LineaVacia()
{
    Linea(QString());
}

// Sends one space, where LineaVacia sends an empty text.
void MaquetaLineas::LineaEnBlanco()
{
    Linea(QStringLiteral(" "));
}

// All the pieces belong to one step, so a failure midway leaves out the remaining ones; `retorno`
// applies to each piece.
void MaquetaLineas::Envuelta(const std::function<QString()>& texto, int ancho, Retorno retorno)
{
    Paso([&] {
        for (const QString& pieza : Envolver(texto(), ancho))
            imprimir(pieza, retorno);
    });
}

// After an abort EndDoc is skipped, the document having been dropped already. If EndDoc throws to
// the caller, terminada_ is still false and the destructor drops the document.
void MaquetaLineas::Terminar()
{
    Paso([&] { Printer.EndDoc(); });
    terminada_ = true;
    datos_.Cerrar();
    operacion_.reset();
}

// ---------------------------------------------------------------- vocabulary

QStringList Envolver(const QString& texto, int ancho)
{
    QStringList piezas;
    QString resto = texto;
    // A width of zero or less leaves the text whole, and an empty text still gives one empty
    // piece. Without blanks, "ABCDEFGH" at width 3 gives "ABC", "DEF" and "GH".
    while (ancho > 0 && resto.size() > ancho) {
        int corte = UltimoEspacio(resto.left(ancho));
        // No blank within the width: cut at the width, so the wrap always ends.
        if (corte == 0)
            corte = ancho;
        piezas << resto.left(corte);
        resto = resto.mid(corte);
    }
    piezas << resto;
    return piezas;
}

QString HoraServidor()
{
    const QDateTime ahora = FechaServidor();
    if (!ahora.isValid())
        throw FallaMostrada(QStringLiteral("No se pudo leer la fecha del servidor"));
    return FormatoFechaHora(ahora);
}

// When Rellenar rejects its arguments the text comes back trimmed and without padding, so its
// length may not be `ancho`.
QString Rellenado(const QString& texto, int ancho, const QString& lado)
{
    try {
        return Rellenar(Valor(texto), ancho, lado);
    } catch (const ErrorArgumentoNoValido&) {
        return texto.trimmed();
    }
}

// Keys are numbered from 1: prefix "L" and count 3 read L1, L2 and L3. A key that is absent adds
// an empty line, so positions in the list match the key numbers.
QStringList LineasConfiguradas(const QString& seccion, const QString& prefijo, int cuenta)
{
    QStringList lineas;
    for (int i = 1; i <= cuenta; ++i)
        lineas << LeerIni(Sesion.ArchivoIni, seccion, prefijo + QString::number(i), QString());
    return lineas;
}

// False means the current printer was kept, which does not prevent printing; a blank setting does
// so without a notice.
bool ElegirImpresoraDeFacturas(const QString& seccion, const QString& documento)
{
    const QString nombre = LeerIni(Sesion.ArchivoIni, seccion, QStringLiteral("PRNFACTURAS"), QString());
    if (SeleccionarImpresora(nombre))
        return true;
    // A name that matches no printer keeps the current one (a typo would otherwise send every
    // ticket to another printer unseen): the cashier is told where this one goes.
    if (!nombre.trimmed().isEmpty())
        Dialogos::Informar(QStringLiteral("La impresora \"%1\" (PRNFACTURAS de [%2]) no esta instalada; "
                                          "\"%3\" se imprime en la impresora \"%4\".")
                               .arg(nombre.trimmed(), seccion, documento, Printer.DeviceName()),
                           QStringLiteral("Aviso"));
    return false;
}

QString TituloFactura(const QString& serie, long long numero)
{
    return QStringLiteral("Factura %1-%2").arg(serie).arg(numero);
}

// Reads the current row of `m`, so Leer must have succeeded first.
QString LineaPedido(MaquetaLineas& m)
{
    return QStringLiteral("Pedido: ") + m.Concatenado(QStringLiteral("SERIE_PED")) + QStringLiteral("-") +
           m.Concatenado(QStringLiteral("NUMERO_PED"));
}

// Blanks and letter case do not matter: " usd " gives "US$" and "DOLARES". An empty code gives
// `propia`, and a code not in the table serves as both sign and name, so "EUR" prints as EUR
// rather than under another currency's sign.
MonedaTicket MonedaDeCodigo(const QString& codigo, const MonedaTicket& propia)
{
    const QString c = codigo.trimmed().toUpper();
    if (c.isEmpty())
        return propia;
    static const struct {
        const char* codigo;
        const char* signo;
        const char* nombre;
    } conocidas[] = {{"GTQ", "Q.", "QUETZALES"},
                     {"USD", "US$", "DOLARES"},
                     {"NIO", "C$.", "CORDOBAS"},
                     {"HNL", "L.", "LEMPIRAS"},
                     {"CRC", "CRC", "COLONES"}};
    for (const auto& k : conocidas)
        if (c == QLatin1String(k.codigo))
            return {QString::fromLatin1(k.signo), QString::fromLatin1(k.nombre)};
    return {c, c};
}

// A missing column or row gives an empty code, which MonedaDeCodigo turns into the caller's own
// currency. The check comes first because reading the column needs both.
QString CodigoMonedaDelDocumento(const Recordset& datos, const QString& columna)
{
    if (!datos.TieneColumna(columna) || datos.Fin())
        return {};
    return datos[columna].textoONada().trimmed().toUpper();
}

MonedaTicket MonedaDelDocumento(const Recordset& datos, const QString& columna, const MonedaTicket& propia)
{
    return MonedaDeCodigo(CodigoMonedaDelDocumento(datos, columna), propia);
}

// Runs in the caller's operation and catches nothing: a failed read goes up, while an invoice not
// found gives an empty code.
QString LeerMonedaDeFactura(Operacion& op, const QString& serie, long long numero)
{
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetFacturas"))
                                   .Param(QStringLiteral("@Opcion"), QStringLiteral("09"))
                                   .Param(QStringLiteral("@Serie"), serie)
                                   .Param(QStringLiteral("@Numero"), numero));
    return CodigoMonedaDelDocumento(rs, QStringLiteral("eMoneda"));
}

} // namespace tramonta
