#pragma once
// How layouts written in code add their labels, bound fields, sums and page counts, and the formats
// they print amounts and dates in.
//
// A layout keeps one `Rotulador` with its own letter (size and face); each call names only what
// differs from it (after `using namespace rotulos;`):
//   constexpr Rotulador cierre{8.5, "Arial Narrow"};
//   cierre.rotulo(gh, "Label1", 90, 90, 630, 270, "Moneda", {}, Alineacion::Izquierda, Bordes::Todos());
//   cierre.dato(Detail, "fValor", 4410, 0, 1350, 270, "Valor", Montos);   // amounts stand right
//   cierre.sumaGrupo(gf, "Field1", 4410, 0, 1350, 270, "Valor", {9, true});
#include <QColor>
#include <QString>
#include <optional>

#include "platform/reports/Informe.h"

namespace tramonta::rotulos
{

// Amounts to the cent (a rate prints in shell/Presentacion.h's PatronTasa).
inline const QString Montos = QStringLiteral("#,##0.00");
// The run's date and time in a page footer.
inline const QString FechaReporte = QStringLiteral("dd-MMM-yyyy   HH:MM:SS");
// The grey behind column titles, captions and shaded rows.
inline const QColor Gris{0xC0, 0xC0, 0xC0};

// A control's letter where it is not the layout's: a size of 0 and a null face keep the layout's.
struct Letra {
    constexpr Letra(double tamano = 0, bool negrita = false, const char* fuente = nullptr)
        : tamano(tamano), negrita(negrita), fuente(fuente)
    {
    }
    double tamano;
    bool negrita;
    const char* fuente;
};

class Rotulador
{
public:
    // The layout's letter; a null face is the engine's (Arial).
    constexpr explicit Rotulador(double tamano = 10, const char* fuente = nullptr)
        : tamano_(tamano), fuente_(fuente)
    {
    }

    // A fixed label; its text is UTF-8 or a QString.
    EtiquetaInforme& rotulo(Seccion& s, const char* nombre, double l, double t, double w, double h,
                            const QString& texto, Letra letra = {}, std::optional<Alineacion> a = {},
                            Bordes b = {}) const;
    // A field bound to `columna` (empty: it keeps the text it is given). Unless told otherwise it
    // stands left, and right when it prints in `Montos`.
    Campo& dato(Seccion& s, const char* nombre, double l, double t, double w, double h, const char* columna,
                const QString& formato = {}, Letra letra = {}, std::optional<Alineacion> a = {},
                Bordes b = {}) const;
    // The column in `Montos`, summed since the last break of the group whose footer holds it.
    Campo& sumaGrupo(Seccion& s, const char* nombre, double l, double t, double w, double h,
                     const char* columna, Letra letra = {}, Bordes b = {}) const;
    // The column in `Montos`, summed over every row printed so far and never restarted.
    Campo& sumaInforme(Seccion& s, const char* nombre, double l, double t, double w, double h,
                       const char* columna, Letra letra = {}, Bordes b = {}) const;

private:
    template <class T> T& aplicar(T& c, Letra letra, Alineacion a, Bordes b) const;
    double tamano_;
    const char* fuente_;
};

// Grey behind a label, as column titles have it.
EtiquetaInforme& gris(EtiquetaInforme& e);

// The names of the four controls of a page count.
struct NombresPaginas {
    const char* pagina;
    const char* numero;
    const char* de;
    const char* total;
};
// "PAGINA: n DE: m" in Arial 6 from (x, y), 180 high.
void paginas(Seccion& pf, double x, double y, const NombresPaginas& nombres);

// The page footer of the collection and closing reports: the run's date (`REPORTDATE` in
// `FechaReporte`) at (x, y), the user's label (`lUsuario`) beside it, the page count under the user
// and a rule over the count's top.
void pieConFecha(Seccion& pf, double x, double y, const char* fecha, const NombresPaginas& nombres,
                 const char* raya);

} // namespace tramonta::rotulos
