#pragma once
// The routine library every screen and layout uses: numbers read from captions, padded ticket
// columns, amounts in words, Spanish month and weekday names, Null defaults, the account mask and
// this workstation's name.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <stdexcept>

#include "db/Valor.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

// Failures of these routines, with the old runtime's texts; callers that expect them catch them.
class ErrorRutina : public std::runtime_error
{
public:
    explicit ErrorRutina(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
    {
    }
    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};
class ErrorArgumentoNoValido : public ErrorRutina
{
public:
    ErrorArgumentoNoValido() : ErrorRutina(QStringLiteral("Argumento o llamada a procedimiento no válida")) {}
};
class ErrorUsoNulo : public ErrorRutina
{
public:
    ErrorUsoNulo() : ErrorRutina(QStringLiteral("Uso no válido de Null")) {}
};
class ErrorDesbordamiento : public ErrorRutina
{
public:
    ErrorDesbordamiento() : ErrorRutina(QStringLiteral("Desbordamiento")) {}
};

// A value as the old runtime turned it into text: numbers with at most 15 significant digits,
// Booleans "True"/"False", dates in the regional short date (and long time when they carry one).
// Null throws ErrorUsoNulo.
QString TextoDeValor(const Valor& valor);

// ---------------------------------------------------------------- numbers from text

// Null or empty: 0. Otherwise the value's text without its "," read as the old Val read it (a number
// is itself). Never fails: what cannot be read is 0.
Decimal ValorNumerico(const Valor& valor);
Decimal ValorNumerico(const QString& texto);

// ---------------------------------------------------------------- fixed-width columns

// The value's text trimmed of blanks at both ends and padded with blanks to `ancho`: after the text
// when `lado` is exactly "D", before it for any other side. A text longer than the width throws
// ErrorArgumentoNoValido (layouts print it unpadded); a Null value throws ErrorUsoNulo.
QString Rellenar(const Valor& valor, int ancho, const QString& lado);

// ---------------------------------------------------------------- amounts in words

// "UN MIL DOSCIENTOS CINCUENTA CON 75/100": the amount rounded half to even to two places, its whole
// part in upper-case words ("CERO" below 1), " CON ", the two cent digits and "/100". Every amount a
// Decimal holds has its words: millions, billions (10^12) and so on up the long scale, each in the
// plural when its whole count is more than one ("UN MIL MILLONES").
QString NumeroALetras(const Decimal& monto);
// Also leaves the rounded amount in the caller's variable, as the layouts that print it expect.
QString NumeroALetras(Decimal& monto);

// Its pieces, on whole numbers.
QString LetrasGrupo(int n);                  // 0 to 999
QString LetrasCentenas(int c);               // hundreds digit
QString LetrasDiezQuince(int n);             // 10 to 15
QString LetrasDecenasUnidades(int d, int u); // tens and units digits
QString LetrasDecenas(int d, int u);         // tens word with its joiner
QString LetrasUnidades(int u);               // units digit

// ---------------------------------------------------------------- dates

// 1 to 12; Spanish names padded to ten characters ("Octubre" to nine), English ones unpadded.
QString NombreMes(int mes, bool espanol);
// 1 (Sunday) to 7.
QString NombreDia(int dia, bool espanol);
// "Lunes, 5 de Agosto de 2024".
QString FechaLarga(const QDate& fecha);
QString FechaLarga(const QDateTime& fecha);

// ---------------------------------------------------------------- Null defaults

// The default when the value is Null, else the value (an empty text is not Null). The typed forms
// read a non-Null value as that type.
Valor NoNulo(const Valor& valor, const Valor& defecto);
QString NoNulo(const Valor& valor, const QString& defecto);
QString NoNulo(const Valor& valor, const char* defecto);
int NoNulo(const Valor& valor, int defecto);
long long NoNulo(const Valor& valor, long long defecto);
Decimal NoNulo(const Valor& valor, const Decimal& defecto);
bool NoNulo(const Valor& valor, bool defecto);
QDateTime NoNulo(const Valor& valor, const QDateTime& defecto);

// ---------------------------------------------------------------- text

// Position (from 1) of the last blank; 0 when there is none.
int UltimoEspacio(const QString& texto);
// Whether `valor` is one of the comma-separated elements, compared exactly (no trimming; empty
// elements count).
bool EnLista(const QString& lista, const QString& valor);
// Removes every "-" and "_" (the account mask's separators and the masked boxes' prompt).
QString QuitarFormato(const QString& texto);

// ---------------------------------------------------------------- ledger accounts

// The account digits written with the company's account mask ("#" = one digit), stopping at the
// separator after the last digit; "Error" when the account does not end a group of the mask or is
// longer than it; the empty text when there is no mask.
QString FormatoCuenta(const QString& cuenta);
QString FormatoCuenta(const QString& cuenta, const QString& mascara);
// Where FormatoCuenta(cuenta) takes the mask from; the company settings set it once they are loaded.
void FijarMascaraCuentas(std::function<QString()> mascara);

// ---------------------------------------------------------------- this workstation

// The computer name the server matches against a register's authorised workstations.
QString NombreEquipo();

} // namespace tramonta
