/*
 * Lays out the older closing report of a register, with a second layout for the vouchers in its
 * report footer. The constructors only build sections and controls; data is bound when a run
 * starts. The opener gives the main data source and NumeroCierre, the main ReportStart creates the
 * voucher layout, and that one's own ReportStart reads the number from its parent and builds its
 * query. NumeroCierre therefore has to be set before the run. Closing the preview also closes the
 * closing count screen.
 */
#include "register/arMov_CierreCortes.h"

#include "db/OrigenInforme.h"
#include "platform/forms/Pantallas.h"
#include "platform/reports/Rotulos.h"
#include "register/InformesCobros.h"
#include "register/frmMov_CajasCerrar.h"
#include "shell/Presentacion.h"

namespace tramonta
{

namespace
{
// Sizes in points; the face is the engine's.
constexpr rotulos::Rotulador letraCortes{10};
} // namespace

arMov_CierreVales::arMov_CierreVales() : Informe(QStringLiteral("Reporte de Vales de Caja"))
{
    using namespace rotulos;
    // This layout runs inside the report footer of arMov_CierreCortes, so its own page and report
    // bands take no height.
    PageHeader.Height = 0;
    PageFooter.Height = 0;
    ReportHeader.Height = 0;
    ReportFooter.Height = 0;

    Seccion& gh =
        AgregarGrupo(QStringLiteral("ghMoneda"), QStringLiteral("gfMoneda"), QStringLiteral("IdMoneda"));
    gh.Height = 420;
    gh.AgregarCaja(QStringLiteral("Shape1"), 0, 0, 4320, 180);
    letraCortes.dato(gh, "Field1", 0, 0, 540, 200, "IDMoneda", {}, 8.5);
    letraCortes.dato(gh, "Field2", 630, 0, 3600, 180, "DESCRIPCION", {}, 8.5);
    letraCortes.rotulo(gh, "Label1", 0, 220, 630, 180, "NUMERO", 6);
    letraCortes.rotulo(gh, "Label10", 720, 225, 3600, 180, "NOMBRE", 6);
    letraCortes.rotulo(gh, "Label4", 4410, 225, 3600, 180, "RAZON", 6);
    letraCortes.rotulo(gh, "Label6", 8100, 225, 810, 180, "VALOR", 6).Alignment = Alineacion::Derecha;
    letraCortes.rotulo(gh, "Label8", 9000, 225, 990, 180, "BOLETA", 6);
    gh.AgregarLinea(QStringLiteral("Line3"), 0, 405, 9990, 405);

    Detail.Height = 3060;
    letraCortes.dato(Detail, "Field11", 0, 0, 630, 180, "IDVALE", {}, 6);
    letraCortes.dato(Detail, "Field3", 720, 0, 3600, 180, "NOMBRE", {}, 6);
    letraCortes.dato(Detail, "Field12", 4410, 0, 3600, 180, "RAZON", {}, 6);
    letraCortes.dato(Detail, "Field5", 8100, 0, 810, 180, "VALOR", Montos, 6);
    letraCortes.dato(Detail, "Field10", 9000, 0, 990, 180, "BOLETA", {}, 6);

    Seccion& gf = Pie(gh);
    gf.Height = 375;
    gf.AgregarLinea(QStringLiteral("Line4"), 0, 0, 9990, 0);
    letraCortes.rotulo(gf, "Label11", 7200, 20, 810, 180, "TOTAL:", 6);
    // Same left edge and width as the VALOR field, so the total stands under its column; Line5
    // ends at 8100 + 810 = 8910, the right edge of both.
    letraCortes.sumaGrupo(gf, "Field13", 8100, 15, 810, 180, "VALOR", 6);
    gf.AgregarLinea(QStringLiteral("Line5"), 7200, 220, 8910, 220);
}

void arMov_CierreVales::ReportStart()
{
    // In this function the name is the closing's number and hides the label maker. It stays 0 when
    // there is no parent or the parent is another layout, and the query is then still built, with
    // @NUMERO 0.
    long long letraCortes = 0;
    if (const auto* padre = dynamic_cast<const arMov_CierreCortes*>(Padre()))
        letraCortes = padre->NumeroCierre;
    // Built here and not in the constructor, because the parent and its NumeroCierre are needed
    // first. With NumeroCierre 41 the procedure gets option "O" and @NUMERO 41.
    Origen = OrigenComando(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                               .Param(QStringLiteral("@OPCION"), QStringLiteral("O"))
                               .Param(QStringLiteral("@NUMERO"), letraCortes));
    Margenes = {720, 720, 720, 720};
}

arMov_CierreCortes::arMov_CierreCortes() : Informe(QStringLiteral("Cierre de Operacion de Caja"))
{
    using namespace rotulos;
    PrintWidth = 10800;

    Seccion& rh = ReportHeader;
    rh.Height = 4365;
    rh.AgregarImagen(QStringLiteral("LogCorp"), 0, 0, 1440, 1440);
    letraCortes.rotulo(rh, "NomCorp", 1530, 0, 9360, 360, "", 14.5);
    letraCortes.rotulo(rh, "lReporte", 1530, 360, 9360, 360, "CIERRE DE OPERACION DE CAJA", 14.5);
    letraCortes.dato(rh, "Field29", 1530, 720, 9270, 360, "NOMCAJA", {}, 12);
    letraCortes.rotulo(rh, "lTipo", 1530, 1080, 4230, 360, "OPERACION DEL DIA:", 12);
    letraCortes.dato(rh, "Field28", 5760, 1080, 5040, 360, "FECHA_CAJA", PatronFecha, 12);
    const QString hora = QStringLiteral("dd-MMM-yyyy  HH:MM AMPM");
    // One entry per block. rotulos, campos and columnas run parallel to textos below: the same
    // index is one row of the block, so a new row needs an entry in all four and a larger loop
    // bound.
    struct Datos {
        double x;
        const char* marco;
        const char* titulo;
        const char* rotulos[4];
        const char* campos[4];
        const char* columnas[4];
        const char* tituloTexto;
    };
    const Datos bloques[] = {
        {0,
         "Shape2",
         "Label17",
         {"Label19", "Label20", "Label21", "Label22"},
         {"Field20", "Field21", "Field22", "Field23"},
         {"HORA_ABRE", "USUARIO_ABRE", "MONEDAS_A", "BILLETES_A"},
         "DATOS DE APERTURA"},
        {6480,
         "Shape3",
         "Label18",
         {"Label23", "Label24", "Label25", "Label26"},
         {"Field24", "Field25", "Field26", "Field27"},
         {"HORA_CIERRA", "USUARIO_CIERRA", "MONEDAS_C", "BILLETES_C"},
         "DATOS DE CIERRE"},
    };
    const char* textos[] = {"FECHA Y HORA:", "USUARIO:", "MONEDAS:", "BILLETES:"};
    for (const Datos& b : bloques) {
        rh.AgregarCaja(QString::fromLatin1(b.marco), b.x, 1890, 4320, 1800);
        gris(letraCortes.rotulo(rh, b.titulo, b.x, 1890, 4320, 270, b.tituloTexto));
        for (int i = 0; i < 4; ++i) {
            // Rows stand 360 apart and are 270 high: 2250, 2610, 2970 and 3330. The last ends at
            // 3600, inside the frame, which ends at 1890 + 1800 = 3690.
            const double y = 2250 + 360 * i;
            EtiquetaInforme& r = letraCortes.rotulo(rh, b.rotulos[i], b.x + 90, y, 1350, 270, textos[i]);
            if (i == 0) {
                // At 10 points "FECHA Y HORA:" is wider than its box and would lose its second word.
                r.Font.tamano = 8.5;
                r.WordWrap = false;
            }
            // Row 0 is the date and time, row 1 the user without a format, rows 2 and 3 are
            // amounts.
            const QString formato = i == 0 ? hora : i >= 2 ? Montos : QString();
            letraCortes.dato(rh, b.campos[i], b.x + 1530, y, 2700, 270, b.columnas[i], formato, 10);
        }
    }
    gris(letraCortes.rotulo(rh, "Label27", 0, 4050, 10800, 270, "CORTES DE CAJA"));

    PageHeader.Height = 0;

    Seccion& gh =
        AgregarGrupo(QStringLiteral("ghMoneda"), QStringLiteral("gfMoneda"), QStringLiteral("IDMONEDA"));
    gh.Height = 420;
    gh.AgregarCaja(QStringLiteral("Shape1"), 0, 0, 4320, 180);
    letraCortes.dato(gh, "Field1", 0, 0, 540, 200, "IDMoneda", {}, 8.5);
    letraCortes.dato(gh, "Field2", 630, 0, 3600, 180, "DESCRIPCION", {}, 8.5);
    // One entry gives both the caption in the group header and the field in Detail, so the two
    // share position and width. formato counts only where numero is false; amount columns take
    // Montos instead.
    struct Columna {
        const char* rotulo;
        const char* texto;
        const char* campo;
        const char* columna;
        double x, ancho;
        bool numero;
        const char* formato;
    };
    // Each column starts 90 after the previous one ends: CORTE covers 0 to 630 and HORA starts at
    // 720. Widening one means moving those to its right.
    const Columna columnas[] = {
        {"Label1", "CORTE", "Field11", "IDCORTE", 0, 630, false, ""},
        {"Label10", "HORA", "Field16", "FECHA_OPERA", 720, 720, false, "h:mm AM/PM"},
        {"Label2", "TIPO", "Field3", "TIPO", 1530, 810, false, ""},
        {"Label3", "SISTEMA", "Field4", "VALORSIS", 2430, 810, true, ""},
        {"Label4", "VALES", "Field5", "VALORVAL", 3330, 810, true, ""},
        {"Label5", "DEPOSITADO", "Field6", "VALORDEP", 4230, 810, true, ""},
        {"Label6", "DIFERENCIA", "Field7", "DIFERENCIA", 5130, 810, true, ""},
        {"Label7", "BANCO", "Field8", "BANCO", 6030, 2520, false, ""},
        {"Label8", "CUENTA", "Field9", "CUENTA", 8640, 990, false, ""},
        {"Label9", "BOLETA", "Field10", "BOLETA", 9720, 990, false, ""},
    };
    Detail.Height = 330;
    for (const Columna& c : columnas) {
        EtiquetaInforme& r =
            letraCortes.rotulo(gh, c.rotulo, c.x, c.x == 0 ? 220 : 225, c.ancho, 180, c.texto, 6);
        if (c.numero)
            r.Alignment = Alineacion::Derecha;
        letraCortes.dato(Detail, c.campo, c.x, 0, c.ancho, 180, c.columna,
                         c.numero ? Montos : QString::fromLatin1(c.formato), 6);
    }
    gh.AgregarLinea(QStringLiteral("Line3"), 0, 405, 10800, 405);

    // The totals repeat by hand the x values of the four amount columns above (2430, 3330, 4230,
    // 5130), so a column moved in the table has to be moved here too. Line4 ends at 5940, the
    // right edge of DIFERENCIA.
    Seccion& gf = Pie(gh);
    gf.Height = 540;
    gf.AgregarLinea(QStringLiteral("Line2"), 0, 0, 10800, 0);
    letraCortes.rotulo(gf, "Label11", 1530, 20, 810, 180, "TOTAL:", 6);
    letraCortes.sumaGrupo(gf, "Field12", 2430, 20, 810, 180, "VALORSIS", 6);
    letraCortes.sumaGrupo(gf, "Field13", 3330, 20, 810, 180, "VALORVAL", 6);
    letraCortes.sumaGrupo(gf, "Field14", 4230, 20, 810, 180, "VALORDEP", 6);
    letraCortes.sumaGrupo(gf, "Field15", 5130, 20, 810, 180, "DIFERENCIA", 6);
    gf.AgregarLinea(QStringLiteral("Line4"), 1530, 220, 5940, 220);

    Seccion& pf = PageFooter;
    pf.Height = 810;
    pf.AgregarImagen(QStringLiteral("Image1"), 0, 270, 1080, 360);
    pieConFecha(pf, 7200, 270, "Field19", {"Label15", "Field17", "Label16", "Field18"}, "Line5");
    letraCortes.rotulo(pf, "Label12", 7560, 630, 3150, 180, AvisoDerechos, 4);

    ReportFooter.Height = 2520;
    gris(letraCortes.rotulo(ReportFooter, "Label28", 0, 0, 10800, 270, "VALES EMITIDOS"));
    // Only the placeholder; ReportStart finds it by this name and creates the layout inside it.
    ReportFooter.AgregarSubInforme(QStringLiteral("srCierres"), 0, 360, 10800, 810);
}

void arMov_CierreCortes::ReportStart()
{
    // Assigned at every start of a run, so margins set on the object earlier are replaced. 720 on
    // both sides plus the 10800 of PrintWidth makes 12240 across.
    Margenes = {720, 720, 720, 720};
    subInforme(QStringLiteral("srCierres")).Nuevo<arMov_CierreVales>();
}

void arMov_CierreCortes::PreviewClosed()
{
    // Nothing is done when the closing count is not loaded. Here the name is that screen, not the
    // label maker.
    if (auto* letraCortes = Pantallas::cargada<frmMov_CajasCerrar>())
        letraCortes->Cerrar();
}

} // namespace tramonta
