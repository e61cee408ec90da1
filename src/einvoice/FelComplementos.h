#pragma once
// The optional parts of the FEL document: the complements (note reference, special invoice, export,
// bill of exchange) and the issuer's addendum, built from the open header row.
#include <QString>

#include "db/Recordset.h"

namespace tramonta::fel
{

// The header values that steer the build, read once at its start.
struct Conduccion {
    QString tipo; // the kind: "FAC", "NCDA", "FESP"
    QString Tipo;
    QString Exportacion;
    QString NitEspecial;
    QString TipoPrecio;
    QString FelE;  // only for "FCAM"
    QString Vence; // "yyyy-MM-dd", only for "FCAM"
};

// The complement fragment: the note reference, the special invoice or the export, whichever
// applies last; empty when none does.
QString FragmentoComplementos(const Conduccion& s, const Recordset& encabezado);

// The addendum of the kind, to be written when FelAdendas is "1".
QString FragmentoAdenda(const Conduccion& s, const Recordset& encabezado);

// What goes between the end of dte:Totales and the end of dte:DatosEmision.
QString InsertarComplementos(const Conduccion& s, const QString& fragmento, const QString& granTotal);

} // namespace tramonta::fel
