#pragma once
// A typed value that goes to or comes from the server. Null is its own state and keeps the type it
// was meant to have, so a Null parameter still reaches the server typed. Also the database layer's
// failures as they are thrown (ErrorBaseDatos, and FallaMostrada once the user has seen one).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/text/Decimal.h"

namespace tramonta
{

class ErrorBaseDatos : public std::runtime_error
{
public:
    explicit ErrorBaseDatos(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
    {
    }
    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// A database failure whose message the user has already seen (the server's clock could not be read):
// a layout that shows its failures does not show it again; a caller that shows database failures may
// show it once more.
class FallaMostrada : public ErrorBaseDatos
{
public:
    explicit FallaMostrada(const QString& mensaje) : ErrorBaseDatos(mensaje) {}
};

// A date and time of day as a database row holds it, without zone. It becomes a local QDateTime
// only when it is read as one: asking the system's zone rules for that costs more than reading the
// rest of the row, and most fetched dates are only compared or shown.
struct FechaSinZona {
    QDate fecha;
    QTime hora;
    bool operator==(const FechaSinZona&) const = default;
};

// Texts of one answer as its reader fetched them: their UTF-8 bytes one after another in blocks
// that the cells holding them share, each text becoming a QString only when it is read. An answer
// can hold a few hundred thousand names, and making each its own string as the row is read costs
// more than the rest of the row.
class TextoLeido
{
public:
    TextoLeido(const TextoLeido& o) : bloque_(o.bloque_), desde_(o.desde_), largo_(o.largo_) { tomar(); }
    TextoLeido(TextoLeido&& o) noexcept
        : bloque_(std::exchange(o.bloque_, nullptr)), desde_(o.desde_), largo_(o.largo_)
    {
    }
    TextoLeido& operator=(TextoLeido o) noexcept
    {
        std::swap(bloque_, o.bloque_);
        desde_ = o.desde_;
        largo_ = o.largo_;
        return *this;
    }
    ~TextoLeido() { soltar(); }

    std::string_view bytes() const { return {datos() + desde_, largo_}; }
    QString texto() const { return QString::fromUtf8(datos() + desde_, qsizetype(largo_)); }
    bool operator==(const TextoLeido& o) const;

private:
    friend class TextosLeidos;
    struct Bloque;
    TextoLeido(Bloque* b, uint32_t desde, uint32_t largo);
    const char* datos() const;
    void tomar();
    void soltar();

    Bloque* bloque_;
    uint32_t desde_;
    uint32_t largo_;
};

// Where a reader keeps the texts of the answer it is reading.
class TextosLeidos
{
public:
    TextosLeidos() = default;
    TextosLeidos(const TextosLeidos&) = delete;
    TextosLeidos& operator=(const TextosLeidos&) = delete;
    ~TextosLeidos();
    TextoLeido Guardar(std::string_view bytes);
    // How many blocks some value still holds, in the whole process.
    static long BloquesVivos();

private:
    TextoLeido::Bloque* actual_ = nullptr;
};

class Valor
{
public:
    enum class Tipo { Texto, Entero, Decimal, FechaHora, Booleano, Bytes };

    Valor() = default; // Null text
    Valor(const QString& t) : dato_(t) {}
    Valor(QString&& t) : dato_(std::move(t)) {}
    Valor(const char* t) : Valor(QString::fromUtf8(t)) {}
    Valor(int n) : Valor(static_cast<long long>(n)) {}
    Valor(long n) : Valor(static_cast<long long>(n)) {}
    Valor(long long n) : dato_(n) {}
    Valor(const tramonta::Decimal& d) : dato_(d) {}
    Valor(const QDateTime& f) : dato_(f) {}
    // Reads as the local QDateTime of that date and time; a time the local zone skips does not read.
    Valor(const FechaSinZona& f) : dato_(f) {}
    Valor(bool b) : dato_(b) {}
    Valor(TextoLeido t) : dato_(std::move(t)) {}
    static Valor Bytes(const QByteArray& b);
    static Valor Nulo(Tipo tipo = Tipo::Texto);
    // The same value holding nothing it shares with the answer it was read in (a text kept as read
    // becomes a string of its own): for a few cells kept long after their answer is gone.
    Valor Propio() &&;

    Tipo tipo() const
    {
        switch (dato_.index()) {
        case 0:
            return std::get<0>(dato_).tipo;
        case 1:
        case 8:
            return Tipo::Texto;
        case 2:
            return Tipo::Entero;
        case 3:
            return Tipo::Decimal;
        case 4:
        case 7:
            return Tipo::FechaHora;
        case 5:
            return Tipo::Booleano;
        default:
            return Tipo::Bytes;
        }
    }
    bool esNulo() const { return dato_.index() == 0; }
    // The date and time of a row's value not yet read as local, if it is one.
    const FechaSinZona* fechaSinZona() const { return std::get_if<FechaSinZona>(&dato_); }
    // The text a text value holds, for a caller that compares many without copying them; null for a
    // Null, any other type, or a text still kept as it was read (TextoLeido).
    const QString* textoGuardado() const { return std::get_if<QString>(&dato_); }
    // The same for a decimal value.
    const tramonta::Decimal* decimalGuardado() const { return std::get_if<tramonta::Decimal>(&dato_); }

    // Conversions as the old runtime made them when a column was read into a field. Reading a Null
    // through them throws: a caller that expects Null says so (NoNulo or esNulo()).
    QString aTexto() const;
    long long aEntero() const;
    tramonta::Decimal aDecimal() const;
    QDateTime aFechaHora() const;
    bool aBooleano() const;
    QByteArray aBytes() const;

    // Null reads as "" (text) or 0 (numbers) here; for captions and settings that allow Null.
    QString textoONada() const { return esNulo() ? QString() : aTexto(); }

    // "Texto:'03'", "Entero:5", "Nulo(Decimal)": for test records and logs; never for secrets.
    QString describir() const;
    static QString nombreTipo(Tipo t);

    bool operator==(const Valor& o) const;

private:
    QDateTime fechaHora() const; // invalid for a time the local zone skips

    // A Null keeps only its type; any other value's type is that of what it holds. The value is
    // its one member: an answer holds one per cell, and many cells.
    struct NuloDe {
        Tipo tipo; // Texto when value-initialized, as a variant's first alternative is
        bool operator==(const NuloDe&) const = default;
    };
    QString texto() const; // of a text value, in either form
    std::variant<NuloDe, QString, long long, tramonta::Decimal, QDateTime, bool, QByteArray, FechaSinZona,
                 TextoLeido>
        dato_;
};

// Tells, for many rows' dates, those that surely read as local date-times without asking the
// zone's rules for each: a day with no clock change in it is looked up once. Made for one pass
// over an answer; the zone is not expected to change during it.
class DiasSinCambioDeHora
{
public:
    // True only for a date and time on a day whose every moment reads; false says nothing.
    bool Seguro(const Valor& v);

private:
    QDate ultimo_; // the last day found without a change
};

// The day of the date last read, for a reader of many rows that come a day at a time: the same
// day is not worked out again.
struct DiaLeido {
    int anio = 0, mes = 0, dia = 0;
    QDate fecha;
};

// A date-time written "yyyy-MM-dd[( |T)HH:mm:ss[.zzz]]" in ASCII bytes, blanks around it allowed;
// nothing when it is not one. A text Valor holding it reads the same through aFechaHora().
std::optional<FechaSinZona> LeerFechaIso(std::string_view texto, DiaLeido* ultimo = nullptr);

} // namespace tramonta
