#pragma once
// The skeleton every line-printed invoice layout is written on: one document of text lines on the
// current printer, fed by one stored-procedure read; and the currency an invoice prints in, which
// every ticket and form that names one takes from here.
//
// How to write a layout with it (see TicketsFEL.cpp for a whole one):
//
//   void ImprimirFormatoNNN(const QString& serie, long long numero, const QString& copia)
//   {
//       MaquetaLineas m(FallasMaqueta::AlLlamador, QStringLiteral("Factura %1-%2").arg(serie).arg(numero));
//       m.ElegirImpresora(serie);                 // PRNFACTURAS of that section ("POS" for tickets)
//       if (!m.Leer(LecturaEDocumento(serie, numero)))
//           return;                               // nothing to print; the reason has been said
//       Decimal total;
//       m.Paso([&] { total = m.Numero("TOTAL"); });   // first-row values read before printing
//       m.Fuente(QStringLiteral("FontB11[255]"));     // resident fonts by name only
//       m.Envuelta([&] { return QStringLiteral("Nombre: ") + m.Concatenado("tNombre"); }, 40);
//       m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
//       for (; !m.Fin(); m.Siguiente()) {         // the item group, from the first row
//           m.Linea([&] { return m.Concatenado("Descripcion"); });
//       }
//       m.Negrita(true);
//       m.Linea([&] { return QStringLiteral("Total : Q.") + Rellenado(FormatoImporte(total), 15, "I"); });
//       m.Linea(copia, Retorno::Si);              // a carriage return inside the print, where asked
//       m.Terminar();                             // EndDoc, then the read and the connection close
//   }
//
// Every print and every value read is a step. What a failing step does is the layout's failure
// style, given once to the constructor:
// - FallasMaqueta::AlLlamador: the failure goes up to the caller (through EmitirFactura, so later
//   copies are not printed); the document begun is dropped, never half-printed into the next one.
// - FallasMaqueta::Mensaje: the failure's description is shown in a plain box and printing goes on
//   with the next step; the failing line is not printed and a value keeps what it held. A printer
//   failure instead ends that document where it is (the job is dropped, nothing more of it prints)
//   and the layout returns normally, so the dispatcher's next copy prints.
// A line's text is built inside its step (pass a lambda), so a Null or a missing column in it costs
// that line only. Reads of text, numbers and dates throw on Null as the old layouts' reads did;
// Concatenado() reads a Null as nothing, as a concatenation does.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "db/Comando.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Recordset.h"
#include "platform/forms/CursorEspera.h"
#include "platform/text/Decimal.h"
#include "shell/Presentacion.h"

namespace tramonta
{

enum class FallasMaqueta { AlLlamador, Mensaje };

// A carriage return (code 13) at the end of the printed text, inside the same print.
enum class Retorno { No, Si };

class MaquetaLineas
{
public:
    // `titulo`: the document's name in the spooler (and the PDF printer's file name).
    MaquetaLineas(FallasMaqueta fallas, QString titulo);
    // A document not ended by Terminar() is dropped; the connection is closed.
    ~MaquetaLineas();
    MaquetaLineas(const MaquetaLineas&) = delete;
    MaquetaLineas& operator=(const MaquetaLineas&) = delete;

    // The printer choice: PRNFACTURAS of `seccion` in the settings file; the first installed printer
    // whose trimmed name equals it becomes current, otherwise the current one stays (and a name that
    // is set is told, as ElegirImpresoraDeFacturas says).
    void ElegirImpresora(const QString& seccion);

    // The data read on the shared connection. False when there is nothing to print: the connection
    // could not be opened (said by AbrirConexion) or, in the Mensaje style, the read failed or found
    // no row (said here). In the AlLlamador style a failed read or no row throws ErrorBaseDatos, and
    // a connection that could not be opened throws FallaMostrada.
    bool Leer(const Comando& lectura);
    Recordset& Datos() { return datos_; }

    // The item walk over the rows of the read, from the row it stands on (the first after Leer).
    bool Fin() const { return datos_.Fin(); }
    void Siguiente() { datos_.Siguiente(); }

    // Runs one step under the layout's failure style. After a printer failure in the Mensaje style
    // the remaining steps are skipped.
    void Paso(const std::function<void()>& paso);

    // Column reads of the current row, for use inside steps.
    QString Texto(const QString& columna);       // Null throws
    QString Recortado(const QString& columna);   // Texto without its leading and trailing blanks
    QString Concatenado(const QString& columna); // Null reads ""
    Decimal Numero(const QString& columna);      // Null throws
    QDateTime Fecha(const QString& columna);     // Null throws
    const Valor& Dato(const QString& columna);

    // Font settings; each holds for the following lines until changed.
    void Fuente(const QString& nombre); // name only (printer-resident fonts)
    void Fuente(const QString& nombre, double puntos);
    void Negrita(bool negrita);

    // One line: one print that ends the line. The text is built within the step.
    void Linea(const QString& texto, Retorno retorno = Retorno::No);
    void Linea(const std::function<QString()>& texto, Retorno retorno = Retorno::No);
    void LineaVacia();    // the empty text
    void LineaEnBlanco(); // one blank
    // The text wrapped at `ancho`, one line per piece (see Envolver); each piece gets the carriage
    // return when asked.
    void Envuelta(const std::function<QString()>& texto, int ancho, Retorno retorno = Retorno::No);

    // EndDoc, then the read and the connection are closed.
    void Terminar();

    // The document was dropped by a printer failure (Mensaje style).
    bool Abortada() const { return abortada_; }

private:
    void mostrar(const QString& descripcion);
    void imprimir(const QString& texto, Retorno retorno);

    FallasMaqueta fallas_;
    QString titulo_;
    Recordset datos_;
    bool leido_ = false;
    bool abortada_ = false;
    bool terminada_ = false;
    std::optional<CursorEspera> espera_;
    std::optional<Operacion> operacion_;
    // Each line that prints the server's time prints the document's one moment.
    MismaFechaServidor unaHora_;
};

// ---------------------------------------------------------------- the layouts' vocabulary

// A text of `ancho` characters or fewer is one piece. A longer one is cut after the last blank
// among its first `ancho` characters (the piece keeps that blank, the rest is not trimmed), or right
// at `ancho` when they hold none; the cutting repeats while the rest is longer than `ancho`.
QStringList Envolver(const QString& texto, int ancho);

// The server's date and time, read on a connection of its own, in FormatoFechaHora: within a
// document (a MaquetaLineas) the moment first read, on every line that prints it. When the server
// cannot be asked (the failure has been shown) it throws FallaMostrada.
QString HoraServidor();

// Rellenar: trimmed and padded with blanks to `ancho`, on the left unless `lado` is "D". A text too
// long for the width comes back unpadded (never an error).
QString Rellenado(const QString& texto, int ancho, const QString& lado);

// Configurable letterhead or footer lines of a layout: keys `prefijo`1 .. `prefijo``cuenta` of
// `seccion` in the settings file, each as configured (enclose a value in quotes to keep its leading
// blanks); a missing key is an empty line.
QStringList LineasConfiguradas(const QString& seccion, const QString& prefijo, int cuenta);

// An invoice's printer choice, ticket or form: PRNFACTURAS of `seccion`; the first installed printer whose
// trimmed name equals it becomes current, otherwise the current one stays and, when a name is set, one box
// names the printer asked for, the document and the printer it goes to. True when the name was found.
bool ElegirImpresoraDeFacturas(const QString& seccion, const QString& documento);

// The title a printed invoice goes by: "Factura <serie>-<numero>".
QString TituloFactura(const QString& serie, long long numero);

// The ticket line of the invoice's order: "Pedido: " with SERIE_PED-NUMERO_PED of the current row.
QString LineaPedido(MaquetaLineas& m);

// The currency a receipt ticket's amounts print under, from the document's currency code: the
// layout's own currency (`propia`: quetzales unless said) where the rows carry no currency (an empty
// or Null code); "Q.", "US$", "C$." and "L." with their names for quetzales, dollars, córdobas and
// lempiras, "COLONES" for colones; any other currency is shown by its code.
struct MonedaTicket {
    QString signo = QStringLiteral("Q.");
    QString nombre = QStringLiteral("QUETZALES");
};
MonedaTicket MonedaDeCodigo(const QString& codigo, const MonedaTicket& propia = {});
// The currency code of the rows' `columna` (first row), trimmed and in capitals; empty when the read
// carries no such column, no row or a Null.
QString CodigoMonedaDelDocumento(const Recordset& datos, const QString& columna = QStringLiteral("Moneda"));
// The currency of the rows' `columna` (first row), when the read carries that column.
MonedaTicket MonedaDelDocumento(const Recordset& datos, const QString& columna = QStringLiteral("Moneda"),
                                const MonedaTicket& propia = {});
// The invoice's own currency code as the server holds it now: `eMoneda` of the invoice's print data
// (qorGetFacturas "09"), the column the receipt tickets print under; empty when the server names none.
// A layout that prints from another read asks this when it prints, never a list's row. Throws what
// the read throws.
QString LeerMonedaDeFactura(Operacion& op, const QString& serie, long long numero);

} // namespace tramonta
