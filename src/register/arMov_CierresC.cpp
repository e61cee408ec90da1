/*
 * Builds the older daily closing report of a register from a main layout and two sub-layouts. The
 * main rows come from the opener, while the sub-layouts get their queries when the run starts,
 * both made by CortesDelDia for today and for the register shown on the closing count. That screen
 * therefore has to be loaded when the run starts, and it is closed once the preview is. Balances
 * are printed as the source gives them; only the sub-layouts add up amounts.
 */
#include "register/arMov_CierresC.h"

#include <QDate>

#include "db/OrigenInforme.h"
#include "platform/forms/Pantallas.h"
#include "platform/reports/Rotulos.h"
#include "platform/text/Formato.h"
#include "register/CierresAnteriores.h"
#include "register/InformesCobros.h"
#include "register/frmMov_CajasCerrar.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
// Sizes in points; the face is the engine's.
constexpr rotulos::Rotulador letraCierres{10};
} // namespace

Comando CortesDelDia(const QString& opcion)
{
    // The register is the whole part of the number in the idCaja caption. If the closing count is
    // not loaded it stays 0, and the query is still built, with @IDCAJA 0. Inside the if,
    // letraCierres is the screen and hides the label maker.
    long long caja = 0;
    if (auto* letraCierres = Pantallas::cargada<frmMov_CajasCerrar>())
        caja = ValorNumerico(letraCierres->idCaja->Caption()).parteEntera();
    // Today by this machine's clock when the command is built, not a date taken from the closing.
    // The same text goes to @FINI and @FFIN, so the range is a single day.
    const QString hoy = Formato(QDate::currentDate(), QStringLiteral("Short Date"));
    return Comando::Procedimiento(QStringLiteral("qorGetCajas"))
        .Param(QStringLiteral("@Opcion"), opcion)
        .Param(QStringLiteral("@IDCAJA"), caja)
        .Param(QStringLiteral("@FINI"), hoy)
        .Param(QStringLiteral("@FFIN"), hoy);
}

arMov_CierresM::arMov_CierresM() : Informe(QStringLiteral("Cobrado contra cortado"))
{
    using namespace rotulos;
    PageHeader.Height = 0;
    PageFooter.Height = 0;
    ReportHeader.Height = 0;
    ReportFooter.Height = 0;

    // No key column is given, so this group encloses the whole run: its captions come once and its
    // footer holds the grand total. It is added first so that the currency group nests inside it.
    Seccion& gh = AgregarGrupo(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    gh.Height = 330;
    gris(letraCierres.rotulo(gh, "Label1", 72, 72, 1296, 216, "Transaccion", 7));
    gris(letraCierres.rotulo(gh, "Label3", 1368, 72, 1512, 216, "Monto Venta", 7)).Alignment =
        Alineacion::Derecha;
    gris(letraCierres.rotulo(gh, "Label4", 2880, 72, 1512, 216, "Monto Cobrado", 7)).Alignment =
        Alineacion::Derecha;
    gris(letraCierres.rotulo(gh, "Label5", 4392, 72, 1512, 216, "Monto Local", 7)).Alignment =
        Alineacion::Derecha;
    gris(letraCierres.rotulo(gh, "Label7", 5904, 72, 864, 216, "Diferencia", 7)).Alignment =
        Alineacion::Derecha;

    Seccion& gm = AgregarGrupo(QStringLiteral("GroupMoneda"), QStringLiteral("GroupFooter2"),
                               QStringLiteral("IDMONEDA"));
    gm.Height = 180;
    gris(letraCierres.rotulo(gm, "Label2", 0, 0, 720, 216, "Moneda:", 8.5));
    letraCierres.dato(gm, "Field5", 792, 0, 1368, 216, "IDMONEDA", {}, 8.5);

    // One entry places an amount in Detail and its sum in the currency footer at the same x and
    // width, which keeps each total under its column.
    struct Columna {
        const char* campo;
        const char* suma;
        const char* columna;
        double x, ancho;
    };
    // The columns join without gaps, as the captions above do: 1368 + 1512 = 2880, and the last
    // ends at 5904 + 864 = 6768, where Line1 ends. A change of width has to be made in the
    // captions as well.
    const Columna montos[] = {
        {"Field6", "Field10", "COBRADO", 1368, 1512},
        {"Field7", "Field11", "CORTADO", 2880, 1512},
        {"Field8", "Field12", "TLOCAL", 4392, 1512},
        {"Field13", "Field14", "DIFERENCIA", 5904, 864},
    };
    Detail.Height = 165;
    letraCierres.dato(Detail, "Field4", 72, 0, 1296, 144, "TIPO", {}, 7);
    Seccion& gf2 = Pie(gm);
    gf2.Height = 210;
    letraCierres.rotulo(gf2, "Label8", 0, 0, 1368, 216, "Totales:", 8.5);
    for (const Columna& c : montos) {
        letraCierres.dato(Detail, c.campo, c.x, 0, c.ancho, 144, c.columna, Montos, 7);
        letraCierres.sumaGrupo(gf2, c.suma, c.x, 0, c.ancho, 216, c.columna, 7);
    }
    Detail.AgregarLinea(QStringLiteral("Line1"), 0, 144, 6768, 144);

    Seccion& gf1 = Pie(gh);
    gf1.Height = 300;
    letraCierres.rotulo(gf1, "Label6", 2376, 0, 2016, 288, "TOTAL GENERAL:", 8.5);
    // Summed over the whole report, not per currency, which makes sense only for local amounts:
    // TLOCAL totals of 100 and 250 under two currencies give 350 here.
    letraCierres.sumaInforme(gf1, "Field9", 4392, 0, 1512, 216, "TLOCAL", 8.5);
}

arMov_CierresCDet::arMov_CierresCDet() : Informe(QStringLiteral("Detalle de Cortes"))
{
    using namespace rotulos;
    PageHeader.Height = 0;
    PageFooter.Height = 0;
    ReportHeader.Height = 0;
    ReportFooter.Height = 0;

    Seccion& gh = AgregarGrupo(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    gh.Height = 300;
    gris(letraCierres.rotulo(gh, "Label1", 72, 72, 936, 216, "Numero", 7));
    gris(letraCierres.rotulo(gh, "Label4", 1008, 72, 1800, 216, "Fecha", 7));
    gris(letraCierres.rotulo(gh, "Label2", 2808, 72, 1368, 216, "Valor", 7)).Alignment = Alineacion::Derecha;
    // Centred, so that the slip stands apart from the amount before it.
    gris(letraCierres.rotulo(gh, "Label3", 4176, 72, 1728, 216, "Boleta", 7)).Alignment = Alineacion::Centro;
    // The outer group serves only to print the captions once. It carries no grand total, since the
    // values belong to different currencies.
    Pie(gh).Height = 0;

    Seccion& gm =
        AgregarGrupo(QStringLiteral("idmoneda"), QStringLiteral("GroupFooter2"), QStringLiteral("IdMoneda"));
    gm.Height = 210;
    letraCierres.rotulo(gm, "Label7", 72, 0, 648, 216, "Moneda: ", 8.5);
    letraCierres.dato(gm, "Field6", 720, 0, 792, 216, "IdMoneda", {}, 8);

    Detail.Height = 180;
    letraCierres.dato(Detail, "Field1", 72, 0, 936, 144, "IdCorte", {}, 7);
    letraCierres.dato(Detail, "Field5", 1008, 0, 1800, 144, "Fecha",
                      QStringLiteral("dd-mmm-yyyy hh:mm:ss AM/PM"), 7);
    letraCierres.dato(Detail, "Field7", 2808, 0, 1368, 144, "VALOR", Montos, 7);
    letraCierres.dato(Detail, "Field3", 4176, 0, 1728, 144, "Boleta", {}, 7).Alignment = Alineacion::Centro;
    Detail.AgregarLinea(QStringLiteral("Line1"), 72, 144, 5904, 144);

    Seccion& gf2 = Pie(gm);
    gf2.Height = 240;
    letraCierres.rotulo(gf2, "Label6", 1368, 0, 1368, 216, "Total:", 8.5);
    // The box starts 72 to the left of the VALOR column and is 72 wider, so both end at 4176 and
    // the larger type gets more room.
    letraCierres.sumaGrupo(gf2, "Field8", 2736, 0, 1440, 216, "Valor", 8.5);
}

arMov_CierresC::arMov_CierresC() : Informe(QStringLiteral("Cierre de Caja"))
{
    using namespace rotulos;
    PrintWidth = 11070;
    // The design's own margins, kept at every run.
    Margenes = {500, 500, 350, 350};

    Seccion& rh = ReportHeader;
    rh.Height = 2115;
    rh.AgregarImagen(QStringLiteral("LogCorp"), 450, 270, 1440, 1440);
    letraCierres.rotulo(rh, "NomCorp", 1800, 270, 7920, 360, "", 14.5).Alignment = Alineacion::Centro;
    letraCierres.rotulo(rh, "lReporte", 2736, 648, 6264, 360, "REPORTE DIARIO DE VENTAS E INGRESOS", 14.5)
        .Alignment = Alineacion::Centro;
    letraCierres.dato(rh, "lRangos", 2088, 1152, 7920, 216, "NOMCAJA", {}, 10).Alignment = Alineacion::Centro;
    letraCierres.dato(rh, "lTipo", 2088, 1368, 7920, 216, "NOMCAJA", {}, 10).Alignment = Alineacion::Centro;
    // The marker the collection reports' export reads; this layout has no export and never prints it.
    letraCierres.rotulo(rh, "Exported", 9270, 720, 270, 360, "0").Visible = false;

    PageHeader.Height = 0;

    Seccion& gh = AgregarGrupo(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
    gh.Height = 270;
    gris(letraCierres.rotulo(gh, "Label16", 1512, 72, 3600, 216, "Saldo en caja", 9));
    gris(letraCierres.rotulo(gh, "Label17", 5112, 72, 1728, 216, "Cantidad", 9)).Alignment =
        Alineacion::Derecha;
    gris(letraCierres.rotulo(gh, "Label18", 6840, 72, 2232, 216, "Valor", 9)).Alignment = Alineacion::Derecha;

    Detail.Height = 4020;
    letraCierres.dato(Detail, "Field19", 1512, 0, 3600, 216, "Denominacion", {}, 8.5);
    letraCierres.dato(Detail, "Field20", 5112, 0, 1728, 216, "Cantidad", {}, 8.5).Alignment =
        Alineacion::Derecha;
    letraCierres.dato(Detail, "Field21", 6840, 0, 2232, 216, "Total", Montos, 8.5);
    Detail.AgregarLinea(QStringLiteral("Line1"), 1584, 216, 9144, 216);

    Seccion& gf = Pie(gh);
    gf.Height = 3915;
    letraCierres.rotulo(gf, "Label19", 936, 72, 2520, 216, "SALDO INICIAL :", 8.5);
    // Right after its caption: standing to the right it would run into "SALDO FINAL :".
    letraCierres.dato(gf, "Field24", 3456, 72, 1872, 216, "SInicial", Montos, 9).Alignment =
        Alineacion::Izquierda;
    letraCierres.rotulo(gf, "Label20", 5328, 72, 1512, 216, "SALDO FINAL :", 8.5);
    letraCierres.dato(gf, "Field29", 6840, 72, 2160, 288, "SFinal", Montos, 9);
    letraCierres.rotulo(gf, "ldiferencia", 4176, 432, 2664, 216, "FALTANTE / SOBRANTE:", 8.5);
    // The difference is read from the source like the two balances; it is not worked out here.
    letraCierres.dato(gf, "Field25", 6840, 432, 2160, 216, "DifCaja", Montos, 9);
    gf.AgregarCaja(QStringLiteral("Shape1"), 1440, 1152, 7704, 2664);
    // Inset in the frame above by 144 at the sides and 72 at top and bottom: 1584 + 7416 = 9000
    // against 9144, and 1224 + 2520 = 3744 against 3816. Resize the two together.
    gf.AgregarSubInforme(QStringLiteral("srMonedas"), 1584, 1224, 7416, 2520);

    Seccion& pf = PageFooter;
    pf.Height = 675;
    pf.AgregarImagen(QStringLiteral("Image2"), 432, 72, 1080, 360);
    pieConFecha(pf, 7560, 90, "Field28", {"Label28", "Field26", "Label29", "Field27"}, "Line6");
    letraCierres.rotulo(pf, "Label27", 7200, 450, 3150, 180, AvisoDerechos, 4);

    ReportFooter.Height = 1485;
    gris(letraCierres.rotulo(ReportFooter, "Label22", 2088, 72, 6336, 288, "Detalle de Cortes"));
    ReportFooter.AgregarSubInforme(QStringLiteral("srCortes"), 2088, 360, 6264, 1008);
}

void arMov_CierresC::ReportStart()
{
    // The queries are made now and not in the constructor, so the register and the date are those
    // of the run. The names have to match the placeholders added in the constructor.
    subInforme(QStringLiteral("srCortes")).Nuevo<arMov_CierresCDet>().Origen =
        OrigenComando(CortesDelDia(QStringLiteral("28")));
    subInforme(QStringLiteral("srMonedas")).Nuevo<arMov_CierresM>().Origen =
        OrigenComando(CortesDelDia(QStringLiteral("27")));
}

void arMov_CierresC::PreviewClosed()
{
    // This has to wait until the run has started, because CortesDelDia reads the register from
    // this screen. If it is not loaded, nothing is done.
    if (auto* letraCierres = Pantallas::cargada<frmMov_CajasCerrar>())
        letraCierres->Cerrar();
}

} // namespace tramonta
