#pragma once
// What every pre-printed dot-matrix invoice form shares: the per-series settings, the printer, the
// custom paper, the two printer fonts, the invoice read, the invoice's currency where it is not the
// form's, the print-at routine with its offsets, the header printed again on every form, the lines
// area that keeps a form's lines above its totals, the common text rules, the end of the job and the
// closing of the collection screen. Each format's layout (FormatosMatriz.h) only says where its
// fields go.
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "db/Recordset.h"
#include "platform/text/Decimal.h"
#include "shell/Presentacion.h"

namespace tramonta
{

// A field printed above a form's lines: on the first form and again on every form the lines go on
// to, so that each form names its invoice.
struct CampoForma {
    double x;
    double y;
    QString texto;
};
using CamposForma = std::vector<CampoForma>;

// Working values of the form being printed. Every run sets the offsets (and, where the layout reads
// it, the breakdown flag), the header and the invoice's currency before it prints anything.
struct EstadoFormaMatriz {
    double FX = 0; // centimetres, positive to the right
    double FY = 0; // centimetres, positive downwards
    QString Desglozar;
    // The header fields, in "Draft 6cpi" and in "Draft 20cpi".
    CamposForma CamposNumero;
    CamposForma CamposEncabezado;
    bool preparacionRecibo = false;
    // The invoice's currency where it is not the form's own (the invoice's as the server holds it
    // when it prints): its sign and name from the currency catalogue. Empty for an invoice in the
    // form's currency.
    QString SignoMoneda;
    QString NombreMoneda;
};
extern EstadoFormaMatriz FormaMatriz;

inline const QString FuenteNumeroForma = QStringLiteral("Draft 6cpi");
inline const QString FuenteCuerpoForma = QStringLiteral("Draft 20cpi");

// How one layout uses the frame.
struct DefinicionForma {
    // Section of the settings file with FX and FY; empty = the invoice series' own section.
    QString seccionDesplazamientos;
    QString opcion; // of qorGetFacturas: "D" or "O"
    bool cursorServidor = false;
    bool leeDesglose = false; // copies Desglozar of the first row into the breakdown flag
    bool cierraCobro = true;  // unloads the collection screen afterwards
    // The receipt-style set-up: no bold/italic reset and no font size; an empty line after each
    // font change.
    bool preparacionRecibo = false;
    // The form prints a currency of its own (its sign and its name after the amount in words): an
    // invoice in another currency prints that currency's instead.
    bool monedaPropia = false;
    // The header fields from the first row: those in "Draft 6cpi" and those in "Draft 20cpi". They
    // print first, and again on every further form.
    std::function<CamposForma(const Recordset&)> numero;
    std::function<CamposForma(const Recordset&)> encabezado;
    // The lines and what follows them, in "Draft 20cpi", from the first row.
    std::function<void(Recordset&)> cuerpo;
};

// One print job of a layout: start, fields, end. False when nothing (or not all) reached the printer:
// the reason has been shown (the invoice exists either way, so the collection screen closes as it
// would after printing).
bool ImprimirFormaMatriz(const QString& serie, long long numero, double largo, const DefinicionForma& forma);

// Prints `texto` at x + FX, y + FY (centimetres) in the current font and ends the line.
void ImprimirEn(double x, double y, const QString& texto);

// The header again at the top of a further form: the number fields in "Draft 6cpi", the others in
// "Draft 20cpi", which stays the font.
void ImprimirEncabezadoDeContinuacion();

// ---------------------------------------------------------------- currency

// What precedes an amount where the form prints `local` (its own sign and what follows it): for an
// invoice in another currency that currency's sign, followed by blanks to the width of `local` (at
// least the one blank `local` ends in, if it does).
QString SignoForma(const QString& local);
// What follows the amount in words where the form prints `local` (" LEMPIRAS"): a blank and the
// invoice's currency name for an invoice in another currency.
QString NombreMonedaForma(const QString& local);

// ---------------------------------------------------------------- text rules

// A column as the layouts print it: Null prints nothing.
QString TextoCampo(const Valor& valor);
// The column's text without leading blanks.
QString TextoSinBlancosIzquierda(const Valor& valor);
// A number column through ValorNumerico.
Decimal NumeroCampo(const Valor& valor);
// The date of a date column; invalid for Null or a text that is no date.
QDate FechaCampo(const Valor& valor);
// A time column formatted "HH:MM:SS".
QString HoraCampo(const Valor& valor);

// FormatoImporte is the program's one amount display (shell/Presentacion.h).
QString FormatoPrecioUnitario(const Decimal& n); // "##,##0.0000"
// Right-aligned in `ancho` characters; a text longer than that prints as it is.
QString AlinearDerecha(const QString& texto, int ancho);
inline QString ImporteDerecha(const Decimal& n, int ancho)
{
    return AlinearDerecha(FormatoImporte(n), ancho);
}
inline QString PrecioDerecha(const Decimal& n, int ancho)
{
    return AlinearDerecha(FormatoPrecioUnitario(n), ancho);
}

// `PAGO` alone for `DIAS` 0 or less, else `PAGO`, a blank, the days ("###") and " DIAS".
QString CondicionPago(const Recordset& rs);

// The total rounded to cents as its "##,##0.00" text shows it, in words.
QString MontoEnLetras(const Decimal& total);

// What precedes a lempira amount on the lempira forms.
inline const QString PrefijoLempiras = QStringLiteral("Lps. ");

// One invoice line in base units (breakdown flag "S") or in presentations.
struct LineaDesglose {
    bool desglosada = false;
    Decimal cantidad;
    QString base; // printed only when desglosada
    QString descripcion;
    Decimal precio;
};
LineaDesglose Desglosar(const Recordset& rs, const QString& flag);

// Width of one character of the body font ("Draft 20cpi"), in centimetres.
inline constexpr double AnchoCaracterCuerpo = 2.54 / 20;

// What of `texto`, printed at `x` in the body font, ends a blank before the next field of its row at
// `siguiente`: the rest is cut, so that no field runs into the next one.
QString CortarAntesDe(const QString& texto, double x, double siguiente);

// The rows of a text that cannot be cut (the amount in words) printed at `x` in the body font so
// that each ends a blank before `siguiente`: broken at its blanks, each row at the same column,
// `paso` centimetres below the one before. A word too long for a row by itself is a row of its own.
QStringList FilasAntesDe(const QString& texto, double x, double siguiente);
// Prints those rows from `y` down.
void ImprimirFilasAntesDe(double x, double y, double paso, const QString& texto, double siguiente);

// The lines area of a form, in the layout's own positions: from its first line down to the first
// field printed below the lines (totals, amount in words or delivery block). A line goes on the form
// while it ends by that field; one that would pass it goes whole on the next form, at the area's
// first position, under the header printed again, so that the fields below the lines print once, on
// the last form, clear of them.
class AreaLineas
{
public:
    AreaLineas(double primera, double fin) : primera_(primera), fin_(fin), y_(primera) {}
    // Where a line `alto` centimetres deep (its rows one under another) starts; the next line starts
    // right below it. Throws ErrorImpresora when the next form cannot be started.
    double Ubicar(double alto);

private:
    double primera_;
    double fin_;
    double y_;
    bool conLineas_ = false; // on the current form
};

// The item rows of the lempira forms (formats 11 and 35) in the current breakdown flag: quantity,
// base unit, article, description, unit price and line amount after "Lps. ", from the current row
// to the end, each on the form its lines area leaves room on. Answers the sums of the amounts and of
// the taxes.
struct FilasLempiras {
    double primeraFila;
    double paso;
    double descripcionDesglosada; // after a base unit
    double precio;
    double importe;
    int anchoImporte;
    double finLineas; // the first field below the lines
};
struct SumasFilas {
    Decimal subtotal;
    Decimal impuesto;
};
SumasFilas ImprimirFilasLempiras(Recordset& rs, const FilasLempiras& filas);

// Day without leading zero, " De "/" de ", the trimmed Spanish month and the year in `formatoAnio`.
QString FechaEnPalabras(const QDate& fecha, const QString& union_, const QString& formatoAnio);

} // namespace tramonta
