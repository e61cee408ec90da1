#pragma once
// What the older closing layouts and the collected-versus-cut screen share: how their controls are
// written, and the day's calls on the register being closed.
#include <QColor>
#include <QString>

#include "db/Comando.h"
#include "platform/reports/Informe.h"

namespace tramonta
{

// The register id shown on the closing count (0 when it is not loaded) and today's date as the
// workstation's short date, as `@IDCAJA`, `@FINI` and `@FFIN` of qorGetCajas `opcion` ("27", "28").
Comando CortesDelDia(const QString& opcion);

namespace cierres_anteriores
{

inline const QString Montos = QStringLiteral("#,##0.00");
inline const QString FechaReporte = QStringLiteral("dd-MMM-yyyy   HH:MM:SS");
inline const QColor Gris{0xC0, 0xC0, 0xC0};

// Sizes in points; 10 is the engine's default.
inline EtiquetaInforme& rotulo(Seccion& s, const char* nombre, double l, double t, double w, double h,
                               const char* texto, double tamano = 10)
{
    EtiquetaInforme& e = s.AgregarEtiqueta(QString::fromLatin1(nombre), l, t, w, h, QString::fromUtf8(texto));
    e.Font.tamano = tamano;
    return e;
}

inline EtiquetaInforme& gris(EtiquetaInforme& e)
{
    e.BackColor = Gris;
    return e;
}

// A bound field; amounts stand to the right.
inline Campo& dato(Seccion& s, const char* nombre, double l, double t, double w, double h,
                   const char* columna, double tamano = 10, const QString& formato = {})
{
    Campo& c = s.AgregarCampo(QString::fromLatin1(nombre), l, t, w, h, QString::fromLatin1(columna), formato);
    c.Font.tamano = tamano;
    if (formato == Montos)
        c.Alignment = Alineacion::Derecha;
    return c;
}

// The column summed since the last break of the group whose footer holds it.
inline Campo& sumaGrupo(Seccion& s, const char* nombre, double l, double t, double w, double h,
                        const char* columna, double tamano)
{
    Campo& c = dato(s, nombre, l, t, w, h, columna, tamano, Montos);
    c.SummaryType = Campo::Resumen::SumaGrupo;
    return c;
}

struct Caja6 {
    const char* nombre;
    double l, t, w;
};

// "PAGINA: n DE: m" in 6 points.
inline void paginas(Seccion& pf, Caja6 pagina, Caja6 numero, Caja6 de, Caja6 total)
{
    rotulo(pf, pagina.nombre, pagina.l, pagina.t, pagina.w, 180, "PAGINA:", 6);
    dato(pf, numero.nombre, numero.l, numero.t, numero.w, 180, "", 6).SummaryType =
        Campo::Resumen::NumeroPagina;
    rotulo(pf, de.nombre, de.l, de.t, de.w, 180, "DE:", 6);
    dato(pf, total.nombre, total.l, total.t, total.w, 180, "", 6).SummaryType = Campo::Resumen::TotalPaginas;
}

} // namespace cierres_anteriores
} // namespace tramonta
