#pragma once
// The lookup kinds of the code lookup dialog, as one table: what the dialog shows for a kind
// (caption, columns, font, whether it searches at once) and which procedure call fills its list.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "db/Comando.h"
#include "db/Recordset.h"

namespace tramonta
{

struct ColumnaConsulta {
    QString titulo;
    int ancho = 0; // twips; 0 keeps the values but shows nothing
};

// Where a parameter of a kind's call takes its value from.
struct ParametroLlamada {
    enum class Origen {
        Busqueda,         // the search text, unchanged (text)
        BusquedaEnvuelta, // "%" + the search text + "%" (text), the box keeps what was typed
        Fijo,             // `valor` (text)
        Usuario,          // IdUsuario of the login record (text)
        TagLlamadora,     // the calling screen's Tag as a whole number
    };
    QString nombre;
    Origen origen = Origen::Busqueda;
    QString valor;
};

// How a further answer column is shown.
struct ColumnaRespuesta {
    enum class Forma {
        Texto,      // as text
        Fecha,      // "dd-mmm-yyyy"
        TextoError, // as text, "ERROR" when Null
    };
    QString columna;
    Forma forma = Forma::Texto;
};

struct DefinicionConsulta {
    int numero = 0;
    QString caption; // empty: the caption stays "Consulta"
    std::vector<ColumnaConsulta> columnas;
    std::optional<bool> buscarAlCargar; // unset: the flag stays as the last opening left it
    double fuente = 0;                  // points; 0 keeps the dialog's 9.75

    // The call. An empty procedure means the caller's prepared call (SqlConsulta) is run instead.
    QString procedimiento;
    QString nombreOpcion = QStringLiteral("@Opcion");
    QString opcion;
    std::vector<ParametroLlamada> parametros;
    // The search text is wrapped in "%" and written back into the search box before every search,
    // unless the text, read as a comma-separated list, holds an item that is exactly "%".
    bool envolverEnCaja = false;

    QString columnaCodigo;
    QString columnaNombre;
    std::vector<ColumnaRespuesta> extras; // sub-items 2, 3, ...
};

// Every kind, in number order (23 is not one).
const std::vector<DefinicionConsulta>& DefinicionesConsulta();
// The kind of that number; null for a number that names none.
const DefinicionConsulta* BuscarDefinicionConsulta(int numero);

// The text the search box holds before the call is built (changed only by kinds that wrap it there).
QString TextoParaBuscar(const DefinicionConsulta& tipo, const QString& texto);

// The kind's call for a search text; `tagLlamadora` is the calling screen's Tag and `preparada` the
// caller's own call (used by the kinds without a procedure; such a kind without one has no call).
std::optional<Comando> LlamadaDeConsulta(const DefinicionConsulta& tipo, const QString& texto,
                                         const QString& tagLlamadora,
                                         const std::optional<Comando>& preparada);

// One list row from the answer's current row: code, name, then the further values, all as text.
QStringList FilaDeConsulta(const DefinicionConsulta& tipo, const Recordset& rs);

} // namespace tramonta
