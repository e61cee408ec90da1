#pragma once
// Which column a row's value came from, for the text of a conversion that fails on it. Private to
// the database layer: Recordset notes the cell it hands out by name, Valor asks when it cannot
// convert.
#include <QString>

namespace tramonta
{

class Valor;

// Notes that `celda` was just handed out for `columna`.
void AnotarColumnaLeida(const Valor* celda, const QString& columna);

// The column of the cell last handed out by name when `valor` is that cell; empty otherwise.
QString ColumnaLeida(const Valor* valor);

} // namespace tramonta
