/*
 * Adds labels and fields to a report section and gives each one its letter, alignment and borders.
 * `rotulo` and `dato` create the control and pass it to `aplicar`, which merges the call's letter
 * with the one the Rotulador keeps; the sums are a `dato` whose summary type is set afterwards.
 * The page-footer functions place a fixed set of these controls relative to one (x, y).
 */
#include "platform/reports/Rotulos.h"

namespace tramonta::rotulos
{

template <class T> T& Rotulador::aplicar(T& c, Letra letra, Alineacion a, Bordes b) const
{
    // Size and face fall back to the layout's separately, but bold does not: `{9}` prints at 9 in
    // the layout's face and not bold.
    c.Font.tamano = letra.tamano > 0 ? letra.tamano : tamano_;
    c.Font.negrita = letra.negrita;
    // With no face in the call or the layout, the control keeps the one it was created with.
    if (const char* fuente = letra.fuente ? letra.fuente : fuente_)
        c.Font.nombre = QString::fromLatin1(fuente);
    c.Alignment = a;
    c.Border = b;
    return c;
}

EtiquetaInforme& Rotulador::rotulo(Seccion& s, const char* nombre, double l, double t, double w, double h,
                                   const QString& texto, Letra letra, std::optional<Alineacion> a,
                                   Bordes b) const
{
    return aplicar(s.AgregarEtiqueta(QString::fromLatin1(nombre), l, t, w, h, texto), letra,
                   a.value_or(Alineacion::Izquierda), b);
}

Campo& Rotulador::dato(Seccion& s, const char* nombre, double l, double t, double w, double h,
                       const char* columna, const QString& formato, Letra letra, std::optional<Alineacion> a,
                       Bordes b) const
{
    // The format is compared by its text, so only one equal to `Montos` moves the default to the
    // right; an explicit `a` wins over both.
    const Alineacion porFormato = formato == Montos ? Alineacion::Derecha : Alineacion::Izquierda;
    return aplicar(
        s.AgregarCampo(QString::fromLatin1(nombre), l, t, w, h, QString::fromLatin1(columna), formato), letra,
        a.value_or(porFormato), b);
}

Campo& Rotulador::sumaGrupo(Seccion& s, const char* nombre, double l, double t, double w, double h,
                            const char* columna, Letra letra, Bordes b) const
{
    Campo& c = dato(s, nombre, l, t, w, h, columna, Montos, letra, {}, b);
    c.SummaryType = Campo::Resumen::SumaGrupo;
    return c;
}

Campo& Rotulador::sumaInforme(Seccion& s, const char* nombre, double l, double t, double w, double h,
                              const char* columna, Letra letra, Bordes b) const
{
    Campo& c = dato(s, nombre, l, t, w, h, columna, Montos, letra, {}, b);
    c.SummaryType = Campo::Resumen::SumaInforme;
    return c;
}

EtiquetaInforme& gris(EtiquetaInforme& e)
{
    e.BackColor = Gris;
    return e;
}

namespace
{
constexpr Rotulador Pie{6};
} // namespace

void paginas(Seccion& pf, double x, double y, const NombresPaginas& n)
{
    // The four controls touch end to end and take 1800 in all: with x = 0 they start at 0, 540,
    // 990 and 1350. The two numbers have no column, as their summary type supplies the value.
    Pie.rotulo(pf, n.pagina, x, y, 540, 180, QStringLiteral("PAGINA:"));
    Pie.dato(pf, n.numero, x + 540, y, 450, 180, "").SummaryType = Campo::Resumen::NumeroPagina;
    Pie.rotulo(pf, n.de, x + 990, y, 360, 180, QStringLiteral("DE:"));
    Pie.dato(pf, n.total, x + 1350, y, 450, 180, "").SummaryType = Campo::Resumen::TotalPaginas;
}

void pieConFecha(Seccion& pf, double x, double y, const char* fecha, const NombresPaginas& nombres,
                 const char* raya)
{
    Pie.dato(pf, fecha, x, y, 1440, 180, "REPORTDATE", FechaReporte);
    Pie.rotulo(pf, "lUsuario", x + 2160, y, 1350, 180, QString());
    // The count starts at x + 1710 so that its 1800 end at x + 3510, where the user's label (2160
    // + 1350) and the rule also end.
    paginas(pf, x + 1710, y + 180, nombres);
    pf.AgregarLinea(QString::fromLatin1(raya), x + 3510, y + 180, x - 90, y + 180);
}

} // namespace tramonta::rotulos
