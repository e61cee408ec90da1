#include "register/arMov_CierreCaja.h"

#include "register/ReporteCierre.h"

#include <memory>

#include "db/OrigenInforme.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString Narrow = QStringLiteral("Arial Narrow");
const QString Montos = QStringLiteral("#,##0.00");

// Every control of the closing layouts is Arial Narrow 8.5 unless it says otherwise.
template <class T> T& narrow(T& c, double tamano = 8.5)
{
    c.Font.nombre = Narrow;
    c.Font.tamano = tamano;
    return c;
}

EtiquetaInforme& rotulo(Seccion& s, const char* nombre, double l, double t, double w, double h, const char* texto,
                   Alineacion a = Alineacion::Izquierda, Bordes b = {})
{
    EtiquetaInforme& e = narrow(s.AgregarEtiqueta(QString::fromLatin1(nombre), l, t, w, h, QString::fromUtf8(texto)));
    e.Alignment = a;
    e.Border = b;
    return e;
}

Campo& dato(Seccion& s, const char* nombre, double l, double t, double w, double h, const char* columna,
             const QString& formato = {}, Alineacion a = Alineacion::Izquierda, Bordes b = {})
{
    Campo& c = narrow(s.AgregarCampo(QString::fromLatin1(nombre), l, t, w, h, QString::fromLatin1(columna), formato));
    c.Alignment = a;
    c.Border = b;
    return c;
}

Campo& sumaDe(Seccion& s, const char* nombre, double l, double t, double w, double h, const char* columna,
            Bordes b = {})
{
    Campo& c = dato(s, nombre, l, t, w, h, columna, Montos, Alineacion::Derecha, b);
    // Over every line printed so far in the layout, never restarted.
    c.SummaryType = Campo::Resumen::SumaInforme;
    return c;
}

constexpr Bordes Izq{true, false, false, false};
constexpr Bordes Der{false, false, true, false};
constexpr Bordes Lados{true, false, true, false};
constexpr Bordes LadosYAbajo{true, false, true, true};
const Bordes Recuadro = Bordes::Todos();
constexpr Alineacion D = Alineacion::Derecha;
constexpr Alineacion C = Alineacion::Centro;

// The period of a sub-report, as the main layout's label holds it.
OrigenDatos origenDe(const Informe& padre, const char* opcion)
{
    const long long periodo = ValorNumerico(padre.etiqueta(QStringLiteral("IdAperturaCierre")).Text).parteEntera();
    return OrigenComando(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                             .Param(QStringLiteral("@Opcion"), QString::fromLatin1(opcion))
                             .Param(QStringLiteral("@IdAperturaCierre"), periodo));
}

} // namespace

arMov_DetalleDen::arMov_DetalleDen() : Informe(QStringLiteral("Detalle Denominaciones"))
{
    PrintWidth = 8715;
    Seccion& gh = AgregarGrupo(QStringLiteral("ghDeno"), QStringLiteral("gfDeno"), QStringLiteral("Grupo"));
    gh.Height = 765;
    rotulo(gh, "Label6", 2970, 180, 2790, 270, "Fondo Inicial", C, Recuadro);
    rotulo(gh, "Label7", 5850, 180, 2790, 270, "Fondo Final", C, Recuadro);
    rotulo(gh, "Label1", 90, 450, 2790, 270, "Detalle de Denominaciones", Alineacion::Izquierda, Recuadro);
    rotulo(gh, "Label2", 2970, 450, 1350, 270, "Cantidad", D, Izq);
    rotulo(gh, "Label3", 4410, 450, 1350, 270, "Valor", D, Der);
    rotulo(gh, "Label4", 5850, 450, 1350, 270, "Cantidad", D, Izq);
    rotulo(gh, "Label5", 7290, 450, 1350, 270, "Valor", D, Der);
    gh.AgregarLinea(QStringLiteral("Line3"), 90, 720, 8640, 720);

    Detail.Height = 225;
    dato(Detail, "fTipo", 90, 0, 1350, 270, "Tipo", {}, Alineacion::Izquierda, Izq);
    dato(Detail, "fSigno", 1530, 0, 360, 270, "Signo");
    dato(Detail, "fValor", 1980, 0, 900, 270, "Valor", Montos, D, Der);
    dato(Detail, "faCantidad", 2970, 0, 1350, 270, "aCantidad", Montos, D, Izq);
    dato(Detail, "faValor", 4410, 0, 1350, 270, "aValor", Montos, D, Der);
    dato(Detail, "fcCantidad", 5850, 0, 1350, 270, "cCantidad", Montos, D, Izq);
    dato(Detail, "fcValor", 7290, 0, 1350, 270, "cValor", Montos, D, Der);

    Seccion& gf = Pie(gh);
    gf.Height = 360;
    gf.AgregarLinea(QStringLiteral("Line2"), 90, 0, 8640, 0);
    rotulo(gf, "Label8", 90, 0, 2790, 270, "Totales:");
    sumaDe(gf, "Field1", 4410, 0, 1350, 270, "aValor", Recuadro);
    sumaDe(gf, "Field2", 7290, 0, 1350, 270, "cValor", Recuadro);
}

arMov_DetalleVenta::arMov_DetalleVenta() : Informe(QStringLiteral("Detalle Venta"))
{
    PrintWidth = 8745;
    Seccion& gh = AgregarGrupo(QStringLiteral("ghVenta"), QStringLiteral("gfVenta"));
    gh.Height = 375;
    rotulo(gh, "Label1", 90, 90, 630, 270, "Moneda", Alineacion::Izquierda, Recuadro);
    rotulo(gh, "Label6", 810, 90, 3420, 270, "Tipo Cobro", Alineacion::Izquierda, Recuadro);
    rotulo(gh, "Label3", 4410, 90, 1350, 270, "Valor", D, Recuadro);
    rotulo(gh, "Label4", 5850, 90, 1350, 270, "Tasa", D, Recuadro);
    rotulo(gh, "Label5", 7290, 90, 1350, 270, "Total", D, Recuadro);

    Detail.Height = 255;
    dato(Detail, "fMoneda", 90, 0, 630, 270, "IdMoneda", {}, Alineacion::Izquierda, Lados);
    dato(Detail, "fTipo", 810, 0, 3420, 270, "Tipo", {}, Alineacion::Izquierda, Lados);
    dato(Detail, "fValor", 4410, 0, 1350, 270, "Valor", Montos, D, Lados);
    dato(Detail, "fTasa", 5850, 0, 1350, 270, "Tasa", Montos, D, Lados);
    dato(Detail, "fTotal", 7290, 0, 1350, 270, "Total", Montos, D, Lados);

    Seccion& gf = Pie(gh);
    gf.Height = 360;
    gf.AgregarLinea(QStringLiteral("Line1"), 90, 0, 8640, 0);
    rotulo(gf, "Label7", 5850, 0, 1350, 270, "Total Moneda Local", Alineacion::Izquierda, LadosYAbajo);
    sumaDe(gf, "Field1", 7290, 0, 1350, 270, "Total", LadosYAbajo);
}

arMov_ResumenRes::arMov_ResumenRes() : Informe(QStringLiteral("Resumen Respaldos"))
{
    PrintWidth = 11430;
    Seccion& gh = AgregarGrupo(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    gh.Height = 360;
    rotulo(gh, "Label1", 90, 90, 630, 270, "Moneda", Alineacion::Izquierda, Recuadro);
    rotulo(gh, "Label6", 810, 90, 3420, 270, "Tipo Respaldo", Alineacion::Izquierda, Recuadro);
    rotulo(gh, "Label3", 4410, 90, 1170, 270, "Valor", D, Recuadro);
    rotulo(gh, "Label4", 5670, 90, 1170, 270, "Tasa", D, Recuadro);
    rotulo(gh, "Label5", 6930, 90, 1170, 270, "Total", D, Recuadro);
    rotulo(gh, "Label7", 8190, 90, 1170, 270, "Respaldo", D, Recuadro);
    rotulo(gh, "Label8", 9450, 90, 1170, 270, "Diferencia", D, Recuadro);

    Detail.Height = 270;
    dato(Detail, "fMoneda", 90, 0, 630, 270, "IdMoneda", {}, Alineacion::Izquierda, Lados);
    dato(Detail, "fTipo", 810, 0, 3420, 270, "Tipo", {}, Alineacion::Izquierda, Lados);
    dato(Detail, "fValor", 4410, 0, 1170, 270, "Valor", Montos, D, Lados);
    dato(Detail, "fTasa", 5670, 0, 1170, 270, "Tasa", Montos, D, Lados);
    dato(Detail, "fTotal", 6930, 0, 1170, 270, "Total", Montos, D, Lados);
    dato(Detail, "Field1", 8190, 0, 1170, 270, "Respaldos", Montos, D, Lados);
    dato(Detail, "Field2", 9450, 0, 1170, 270, "Diferencia", Montos, D, Lados);

    Seccion& gf = Pie(gh);
    gf.Height = 495;
    gf.AgregarLinea(QStringLiteral("Line1"), 90, 0, 10620, 0);
    EtiquetaInforme& estado = gf.AgregarEtiqueta(QStringLiteral("lblEstado"), 0, 0, 7110, 450, QStringLiteral("XXXXX"));
    estado.Font = {QStringLiteral("Tahoma"), 18, true, false};
    rotulo(gf, "Label9", 8190, 0, 1170, 270, "Diferencia", Alineacion::Izquierda, LadosYAbajo);
    sumaDe(gf, "tDiferencia", 9450, 0, 1170, 270, "Diferencia", LadosYAbajo);
}

void arMov_ResumenRes::GroupFooterFormat(Seccion& s)
{
    if (s.Name() != QLatin1String("GroupFooter1"))
        return;
    // The sum as printed, so to the cent.
    const int signo = ValorNumerico(etiqueta(QStringLiteral("tDiferencia")).Text).signo();
    etiqueta(QStringLiteral("lblEstado")).Text = signo > 0   ? QStringLiteral("SE REPORTA SOBRANTE")
                                                 : signo < 0 ? QStringLiteral("SE REPORTA FALTANTE")
                                                             : QStringLiteral("CAJA CUADRADA");
}

arMov_CierreCaja::arMov_CierreCaja() : Informe(QStringLiteral("Cierre de Caja"))
{
    PrintWidth = 11250;
    Papel = QSizeF(12240, 15840);

    ReportHeader.Height = 3750;
    ReportHeader.AgregarImagen(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    rotulo(ReportHeader, "NomCorp", 1530, 0, 9090, 360, "", C).Font.tamano = 14.5;
    rotulo(ReportHeader, "lTitulo", 1530, 360, 9090, 360, "REPORTE DIARIO DE VENTAS E INGRESOS", C).Font.tamano = 12;
    rotulo(ReportHeader, "lCaja", 1530, 720, 9090, 360, "", C).Font.tamano = 12;
    rotulo(ReportHeader, "lFecha", 1530, 1080, 9090, 360, "", C).Font.tamano = 12;
    EtiquetaInforme& id = rotulo(ReportHeader, "IdAperturaCierre", 0, 1440, 1440, 270, "", C);
    id.Font = {QStringLiteral("Arial"), 10, false, false};
    rotulo(ReportHeader, "Label1", 1170, 1620, 8640, 270, "DETALLE DE FONDO DE CAJA", C).Font.tamano = 10;
    ReportHeader.AgregarSubInforme(QStringLiteral("srDeno"), 990, 1890, 9000, 270);
    rotulo(ReportHeader, "Label17", 1170, 2250, 8640, 270, "DETALLE DE COBRO", C).Font.tamano = 10;
    ReportHeader.AgregarSubInforme(QStringLiteral("srCobro"), 990, 2610, 9000, 270);
    rotulo(ReportHeader, "Label18", 1170, 2970, 8640, 270, "RESUMEN DE RESPALDOS", C).Font.tamano = 10;
    ReportHeader.AgregarSubInforme(QStringLiteral("srResRes"), 0, 3330, 10800, 270);
    ReportHeader.AgregarLinea(QStringLiteral("Line8"), 0, 3690, 10800, 3690);

    PageHeader.Height = 0;

    Seccion& gh = AgregarGrupo(QStringLiteral("ghDetalle"), QStringLiteral("gfDetalle"),
                               QStringLiteral("IdAperturaCierre"));
    gh.Height = 570;
    EtiquetaInforme& titulo = rotulo(gh, "Label28", 0, 0, 11250, 270, "DETALLE DE RESPALDOS", C);
    titulo.Font.tamano = 10;
    titulo.Font.negrita = true;
    rotulo(gh, "Label19", 0, 360, 630, 270, "Moneda");
    rotulo(gh, "Label20", 720, 360, 630, 270, "Tipo");
    rotulo(gh, "Label21", 1440, 360, 720, 270, "Bolsa No.");
    rotulo(gh, "Label22", 2250, 360, 2250, 270, "Banco");
    rotulo(gh, "Label23", 4590, 360, 1440, 270, "Cuenta");
    rotulo(gh, "Label24", 6120, 360, 1080, 270, "Boleta");
    rotulo(gh, "Label25", 7290, 360, 1080, 270, "Valor", D);
    rotulo(gh, "Label26", 8460, 360, 1080, 270, "Tasa", D);
    rotulo(gh, "Label27", 9630, 360, 1080, 270, "Total", D);
    gh.AgregarLinea(QStringLiteral("Line6"), 0, 540, 10710, 540);

    Detail.Height = 195;
    dato(Detail, "Field19", 0, 0, 630, 270, "IdMoneda");
    dato(Detail, "Field20", 720, 0, 630, 270, "Tipo");
    dato(Detail, "Field21", 1440, 0, 720, 270, "NumeroBolsa");
    dato(Detail, "Field22", 2250, 0, 2250, 270, "Banco");
    dato(Detail, "Field23", 4590, 0, 1440, 270, "Cuenta");
    dato(Detail, "Field24", 6120, 0, 1080, 270, "NumeroBoleta");
    dato(Detail, "Field25", 7290, 0, 1080, 270, "Total", Montos, D);
    dato(Detail, "Field26", 8460, 0, 1080, 270, "Tasa", QStringLiteral("#,##0.00000"), D);
    dato(Detail, "Field27", 9630, 0, 1080, 270, "TTotal", Montos, D);

    Seccion& gf = Pie(gh);
    gf.Height = 360;
    gf.AgregarLinea(QStringLiteral("Line7"), 0, 0, 10710, 0);
    sumaDe(gf, "Field28", 9630, 0, 1080, 270, "TTotal");

    PageFooter.Height = 855;
    auto pie = [](EtiquetaInforme& e) -> EtiquetaInforme& {
        e.Font = {QStringLiteral("Arial"), 6, false, false};
        return e;
    };
    PageFooter.AgregarImagen(QStringLiteral("Image1"), 0, 270, 1080, 360);
    // The date the caller wrote: the period's answer may carry REPORTDATE as Null or carry no row at all.
    pie(PageFooter.AgregarCampo(QStringLiteral("fReportDate"), 7110, 270, 1980, 180));
    pie(PageFooter.AgregarEtiqueta(QStringLiteral("lUsuario"), 9360, 270, 1350, 180)).Alignment = D;
    pie(PageFooter.AgregarEtiqueta(QStringLiteral("Label15"), 8910, 450, 540, 180, QStringLiteral("PAGINA:")));
    static_cast<Campo&>(pie(PageFooter.AgregarCampo(QStringLiteral("Field17"), 9450, 450, 450, 180))).SummaryType =
        Campo::Resumen::NumeroPagina;
    pie(PageFooter.AgregarEtiqueta(QStringLiteral("Label16"), 9900, 450, 360, 180, QStringLiteral("DE:")));
    static_cast<Campo&>(pie(PageFooter.AgregarCampo(QStringLiteral("Field18"), 10260, 450, 450, 180))).SummaryType =
        Campo::Resumen::TotalPaginas;
    PageFooter.AgregarLinea(QStringLiteral("Line5"), 7110, 450, 10710, 450);
    ReportFooter.Height = 0;
}

arMov_CierreCaja& arMov_CierreCaja::Instancia()
{
    static arMov_CierreCaja* unica = new arMov_CierreCaja; // lives as long as the program
    return *unica;
}

void arMov_CierreCaja::Preparar()
{
    Restart();
    Origen = {};
    for (const char* nombre : {"NomCorp", "lCaja", "lFecha", "IdAperturaCierre", "lUsuario", "fReportDate"})
        etiqueta(QString::fromLatin1(nombre)).Text.clear();
    imagen(QStringLiteral("LogCorp")).Picture = QImage();
}

void arMov_CierreCaja::ReportStart()
{
    Margenes = {360, 360, 720, 720};
    // Fresh sub-reports at every run: nothing of an earlier period's run stays in them.
    subInforme(QStringLiteral("srDeno")).Nuevo<arMov_DetalleDen>().Origen = origenDe(*this, "14");
    subInforme(QStringLiteral("srCobro")).Nuevo<arMov_DetalleVenta>().Origen = origenDe(*this, "15");
    subInforme(QStringLiteral("srResRes")).Nuevo<arMov_ResumenRes>().Origen = origenDe(*this, "13");
}

bool MostrarReporteCierre(const EncabezadoCierre& e)
{
    arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
    rep.Preparar();
    rep.Origen = OrigenComando(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                                   .Param(QStringLiteral("@Opcion"), QStringLiteral("19"))
                                   .Param(QStringLiteral("@IdAperturaCierre"), e.idAperturaCierre));
    rep.etiqueta(QStringLiteral("NomCorp")).Text = e.nomCorp;
    rep.imagen(QStringLiteral("LogCorp")).Picture = e.logo;
    rep.etiqueta(QStringLiteral("lCaja")).Text = e.caja;
    rep.etiqueta(QStringLiteral("lFecha")).Text = e.fecha;
    rep.etiqueta(QStringLiteral("IdAperturaCierre")).Text = QString::number(e.idAperturaCierre);
    rep.etiqueta(QStringLiteral("lUsuario")).Text = e.usuario;
    rep.etiqueta(QStringLiteral("fReportDate")).Text = e.fechaReporte;
    return rep.Show() != nullptr;
}

} // namespace tramonta
