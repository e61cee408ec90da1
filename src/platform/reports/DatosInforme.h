#pragma once
// The rows a report layout reads. The layer knows no database: a layout's data control is given a
// producer of these rows (db/OrigenInforme.h makes one from a `Comando` run on `Conexion`), so the
// platform stays below the database layer.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/text/Decimal.h"

namespace tramonta
{

// One value of a row. Null is its own kind and shows empty.
struct Dato {
    enum class Clase { Nulo, Texto, Numero, Fecha };
    Clase clase = Clase::Nulo;
    QString texto;
    Decimal numero;
    QDateTime fecha;

    Dato() = default;
    Dato(const QString& t) : clase(Clase::Texto), texto(t) {}
    Dato(const char* t) : Dato(QString::fromUtf8(t)) {}
    Dato(const Decimal& n) : clase(Clase::Numero), numero(n) {}
    Dato(int n) : Dato(Decimal(n)) {}
    Dato(long long n) : Dato(Decimal(n)) {}
    Dato(const QDateTime& f) : clase(Clase::Fecha), fecha(f) {}

    bool esNulo() const { return clase == Clase::Nulo; }
    // As the old runtime turned a column into a field's text when no format is given.
    QString aTexto() const;
    // Numbers as they are; text that reads as a number; anything else is not summed.
    bool comoNumero(Decimal& salida) const;
    // What group breaks compare.
    QString clave() const;
};

class TablaDatos
{
public:
    TablaDatos() = default;
    TablaDatos(QStringList columnas, std::vector<std::vector<Dato>> filas)
        : columnas_(std::move(columnas)), filas_(std::move(filas))
    {
    }
    const QStringList& Columnas() const { return columnas_; }
    int Filas() const { return static_cast<int>(filas_.size()); }
    // Column index without regard to case; -1 when the source has no such column.
    int Columna(const QString& nombre) const;
    // A missing column, or a row out of range, reads as Null.
    const Dato& Valor(int fila, int columna) const;
    void Agregar(std::vector<Dato> fila) { filas_.push_back(std::move(fila)); }

private:
    QStringList columnas_;
    std::vector<std::vector<Dato>> filas_;
};

// A failure of a data source while a report runs; the text is shown to the user.
class ErrorDatosInforme : public std::runtime_error
{
public:
    explicit ErrorDatosInforme(const QString& m) : std::runtime_error(m.toStdString()), mensaje_(m) {}
    // Already shown to the user (the connection's own failure box): the run stops silently.
    static ErrorDatosInforme Mostrado() { return ErrorDatosInforme(QString{}); }
    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// Runs at each run of the layout and answers its rows; throws ErrorDatosInforme.
using OrigenDatos = std::function<TablaDatos()>;

} // namespace tramonta
