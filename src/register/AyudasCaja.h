#pragma once
// What several register screens share: the two ways they write an amount, how a grid cell shows an
// amount or a date, the amount refusals of the slip and backing-document entries, and the call of
// qorGetCajas19 that names only its option.
#include <QString>

#include "db/Comando.h"
#include "db/Valor.h"
#include "platform/text/Formato.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

// An amount in a grid cell: thousands grouped, decimals only where there are any ("1,500." for 1500).
inline const QString FormatoImporteCelda = QStringLiteral("#,###.##");
// An amount in a label or a box, to the cent.

// A grid cell's amount in FormatoImporteCelda; an empty cell stays empty.
inline QString ImporteDeCelda(const QString& texto)
{
    return texto.isEmpty() ? texto : FormatoDeCelda(texto, FormatoImporteCelda);
}

// A date cell shows the short date; a Null is an empty cell.
inline QString FechaDeCelda(const Valor& v)
{
    if (v.esNulo())
        return {};
    if (v.tipo() == Valor::Tipo::FechaHora)
        return Formato(v.aFechaHora(), QStringLiteral("Short Date"));
    return TextoDeValor(v);
}

// FechaDeCelda for the many rows of one fill: a day with no clock change in it is formatted once,
// its rows sharing the text, as long as the short date shows no time of day (found by formatting one
// day at two times that differ in every part).
class FechasDeCelda
{
public:
    QString operator()(const Valor& v)
    {
        if (!dias_.Seguro(v) || !soloFecha())
            return FechaDeCelda(v);
        const QDate dia = v.fechaSinZona()->fecha;
        if (dia != dia_ || texto_.isNull()) {
            dia_ = dia;
            texto_ = FechaDeCelda(v);
        }
        return texto_;
    }

private:
    bool soloFecha()
    {
        if (soloFecha_ < 0) {
            const QDate prueba(2001, 1, 1);
            soloFecha_ = Formato(QDateTime(prueba, QTime(0, 0)), QStringLiteral("Short Date")) ==
                         Formato(QDateTime(prueba, QTime(13, 59, 58)), QStringLiteral("Short Date"));
        }
        return soloFecha_ > 0;
    }

    DiasSinCambioDeHora dias_;
    int soloFecha_ = -1; // not yet known
    QDate dia_;
    QString texto_;
};

// The deposit-slip and backing-document entries word their amount refusals as the rest of their
// messages, in sentence case; the catalogues and the counts keep the capitals of ImportesTecleados.
inline const QString AvisoImporteExcesivo =
    QStringLiteral("El monto es demasiado grande, no se puede registrar");
inline const QString AvisoImporteNegativo = QStringLiteral("El monto no puede ser negativo");
inline const QString AvisoImporteNoEsMonto =
    QStringLiteral("El texto no es un monto: escriba solo cifras y un punto decimal");

inline Comando Cajas19(const char* opcion)
{
    return Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
        .Param(QStringLiteral("@Opcion"), QString::fromLatin1(opcion));
}

} // namespace tramonta
