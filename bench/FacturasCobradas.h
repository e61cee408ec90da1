// The rows of the collections report the report benches measure: `cuantas` collected invoices, 2,500
// to a register, each with its own number, time, client and total. Built once per size and kept.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <map>
#include <vector>

#include "platform/reports/DatosInforme.h"
#include "platform/text/Decimal.h"

namespace tramonta::bench
{

// `serie` is every invoice's series; `columnaCaja` names the register's column.
inline TablaDatos FacturasCobradas(int cuantas, const char* serie, const char* columnaCaja)
{
    std::vector<std::vector<Dato>> filas;
    filas.reserve(size_t(cuantas));
    for (int i = 0; i < cuantas; ++i)
        filas.push_back({Dato(QStringLiteral("CAJA %1").arg(i / 2500 + 1)), Dato(serie), Dato(1000 + i),
                         Dato(QDateTime(QDate(2024, 7, 30), QTime(8 + i % 10, i % 60))),
                         Dato(QStringLiteral("CLIENTE NUMERO %1").arg(i)), Dato("cajero1"),
                         Dato(Decimal::desdeMantisa(12345 + i * 7, 2))});
    return TablaDatos({columnaCaja, "Serie", "Numero", "Fecha", "Cliente", "IdUsuario", "TOTAL"},
                      std::move(filas));
}

// The same rows, built the first time a size is asked for (one bench asks with one series and column).
inline const TablaDatos& FacturasCobradasGuardadas(int cuantas, const char* serie, const char* columnaCaja)
{
    static std::map<int, TablaDatos> tablas;
    auto t = tablas.find(cuantas);
    if (t == tablas.end())
        t = tablas.emplace(cuantas, FacturasCobradas(cuantas, serie, columnaCaja)).first;
    return t->second;
}

} // namespace tramonta::bench
