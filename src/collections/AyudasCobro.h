#pragma once
// Small helpers the collection screens and the receipt would otherwise each keep a copy of.
#include <QString>

#include "db/Recordset.h"

class QWidget;

namespace tramonta
{

class Comando;
class Etiqueta;

// An amount label of the payment screens: right-aligned, bold Courier New of `puntos` points, at
// least `ancho` wide.
Etiqueta* EtiquetaMonto(const QString& nombre, QWidget* padre, int puntos = 12, int ancho = 150);

// A plain information box titled "Error".
void InformarError(const QString& texto);

// One call on a connection of its own, its answer into `respuesta` when given. False when it did not
// run through: the reason has been shown.
bool ConsultarA(const Comando& comando, Recordset* respuesta = nullptr);

} // namespace tramonta
