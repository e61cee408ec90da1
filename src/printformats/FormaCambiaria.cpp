/*
 * Builds the bill-of-exchange invoice as a report form and fills it from two reads of the same
 * invoice. The constructor places fields bound to columns and, beside them, empty labels known by
 * name; `ImprimirFormato311` looks those labels up, so a name changed in one place must change in
 * the other. One read supplies the texts that have to be composed, such as the clause and the
 * amount in words, and the other becomes the form's source of rows. Only when the texts are in
 * place is the form restarted, then printed in labelled copies or handed to the viewer.
 */
#include "printformats/FormaCambiaria.h"

#include <memory>

#include "db/Operacion.h"
#include "db/OrigenInforme.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/reports/Rotulos.h"
#include "printformats/MaquetaLineas.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"
#include "shell/zCommon.h"

namespace tramonta
{

namespace
{

// Both reads differ in the option alone: 2 gives the row from which the labels are composed, 1
// feeds the bound fields when the report runs.
Comando lectura(int opcion, const QString& serie, long long numero)
{
    return Comando::Procedimiento(QStringLiteral("qorGetFacturaAI"))
        .Param(QStringLiteral("@Opcion"), opcion)
        .Param(QStringLiteral("@Serie"), serie)
        .Param(QStringLiteral("@Numero"), numero);
}

} // namespace

// Positions and sizes are absolute and share a common right edge at 10800: the invoice box ends
// there (7200 + 3600), as do the customer's name (1500 + 9300) and the limit date (9600 + 1200).
// An item made wider has to keep within it.
arFormato311::arFormato311() : FormaFactura(QStringLiteral("Factura cambiaria"))
{
    using namespace rotulos;
    Margenes = {720, 720, 720, 720};

    // The issuer, the authorisation, the invoice and the customer, from the first row.
    Seccion& gh = AgregarGrupo(QStringLiteral("ghFactura"), QStringLiteral("gfFactura"));
    gh.Height = 3300;
    // Only the place is reserved here; the picture is set for each form in `ImprimirFormato311`.
    gh.AgregarImagen(QStringLiteral("LogCorp"), 0, 0, 1700, 1000);
    RotuladorFormas.dato(gh, "fComercial", 1860, 0, 5100, 320, "NombreComercial", {}, {12, true});
    RotuladorFormas.dato(gh, "fDireccion", 1860, 360, 5100, 480, "Direccion", {}, 8);
    RotuladorFormas.rotulo(gh, "lCai", 1860, 880, 600, 220, QStringLiteral("CAI:"), {8, true});
    RotuladorFormas.dato(gh, "fCai", 2460, 880, 4500, 220, "CAI", {}, 8);

    gh.AgregarCaja(QStringLiteral("bFactura"), 7200, 0, 3600, 1140);
    RotuladorFormas
        .rotulo(gh, "lTitulo", 7260, 60, 3480, 300, QStringLiteral("FACTURA CAMBIARIA"), {12, true})
        .Alignment = Alineacion::Centro;
    RotuladorFormas.rotulo(gh, "lNumero", 7260, 400, 600, 260, QStringLiteral("No."), {10, true});
    RotuladorFormas.dato(gh, "fNumeroHN", 7860, 400, 2880, 260, "NumeroHN", {}, {10, true}).Alignment =
        Alineacion::Centro;
    // Starts empty. `ImprimirCopias` writes each copy's label into it before running the report,
    // so a form opened in the viewer shows no copy label.
    EtiquetaInforme& copia =
        RotuladorFormas.rotulo(gh, "lblCopia", 7260, 760, 3480, 300, QString(), {10, true});
    copia.Alignment = Alineacion::Centro;

    RotuladorFormas.rotulo(gh, "lRango", 0, 1200, 2400, 220, QStringLiteral("Rango autorizado del"),
                           {8, true});
    RotuladorFormas.dato(gh, "fDel", 2400, 1200, 2300, 220, "hnCorrelativoInicial", {}, 8);
    RotuladorFormas.rotulo(gh, "lAl", 4700, 1200, 400, 220, QStringLiteral("al"), {8, true});
    RotuladorFormas.dato(gh, "fAl", 5100, 1200, 2300, 220, "hnCorrelativoFinal", {}, 8);
    RotuladorFormas.rotulo(gh, "lLimite", 7400, 1200, 2200, 220, QStringLiteral("Fecha límite de emisión:"),
                           {8, true});
    RotuladorFormas.dato(gh, "fLimite", 9600, 1200, 1200, 220, "hnFechaFinal", {}, 8);

    gh.AgregarLinea(QStringLiteral("lnCliente"), 0, 1500, 10800, 1500);
    RotuladorFormas.rotulo(gh, "lFecha", 0, 1560, 1500, 240, QStringLiteral("Fecha:"), {9, true});
    // An unbound label, not a field, because the date is printed in its long form, composed from
    // the first read.
    RotuladorFormas.rotulo(gh, "lblFecha", 1500, 1560, 5400, 240, QString(), 9);
    RotuladorFormas.rotulo(gh, "lSerie", 7200, 1560, 1500, 240, QStringLiteral("Interno:"), {9, true});
    RotuladorFormas.dato(gh, "fSerie", 8700, 1560, 700, 240, "Serie");
    RotuladorFormas.dato(gh, "fNumero", 9400, 1560, 1400, 240, "Numero");
    RotuladorFormas.rotulo(gh, "lCliente", 0, 1800, 1500, 240, QStringLiteral("Cliente:"), {9, true});
    RotuladorFormas.dato(gh, "fCliente", 1500, 1800, 9300, 240, "tNombre");
    RotuladorFormas.rotulo(gh, "lRtn", 0, 2040, 1500, 240, QStringLiteral("RTN:"), {9, true});
    RotuladorFormas.dato(gh, "fRtn", 1500, 2040, 3000, 240, "tNit");
    RotuladorFormas.rotulo(gh, "lPedido", 7200, 2040, 1500, 240, QStringLiteral("Pedido:"), {9, true});
    RotuladorFormas.dato(gh, "fSeriePed", 8700, 2040, 700, 240, "SERIE_PED");
    RotuladorFormas.dato(gh, "fNumeroPed", 9400, 2040, 1400, 240, "NUMERO_PED");
    RotuladorFormas.rotulo(gh, "lDirCliente", 0, 2280, 1500, 240, QStringLiteral("Dirección:"), {9, true});
    RotuladorFormas.dato(gh, "fDirCliente", 1500, 2280, 9300, 240, "tDireccion");

    // The band runs from 2880 to 3180, within the header's height of 3300. Each heading has the
    // same left edge and width as its field in `Detail` (the price at 7300, 1600 wide, in both),
    // so heading and field must be moved together.
    Caja& cab = gh.AgregarCaja(QStringLiteral("bColumnas"), 0, 2880, 10800, 300);
    cab.BackColor = QColor(225, 225, 225);
    RotuladorFormas.rotulo(gh, "lCantidad", 60, 2910, 1000, 240, QStringLiteral("Cantidad"), {9, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.rotulo(gh, "lCodigo", 1200, 2910, 1300, 240, QStringLiteral("Código"), {9, true});
    RotuladorFormas.rotulo(gh, "lDescripcion", 2560, 2910, 4700, 240, QStringLiteral("Descripción"),
                           {9, true});
    RotuladorFormas.rotulo(gh, "lPrecio", 7300, 2910, 1600, 240, QStringLiteral("Precio L."), {9, true})
        .Alignment = Alineacion::Derecha;
    RotuladorFormas.rotulo(gh, "lImporte", 9000, 2910, 1740, 240, QStringLiteral("Importe L."), {9, true})
        .Alignment = Alineacion::Derecha;

    // Printed once per row of the source; the fields are 240 high at an offset of 10, which fills
    // the 260 with an equal gap above and below.
    Detail.Height = 260;
    RotuladorFormas.dato(Detail, "fCant", 60, 10, 1000, 240, "Cantidad").Alignment = Alineacion::Derecha;
    RotuladorFormas.dato(Detail, "fArticulo", 1200, 10, 1300, 240, "IdArticulo");
    RotuladorFormas.dato(Detail, "fDesc", 2560, 10, 4700, 240, "Descripcion");
    RotuladorFormas.dato(Detail, "fPrecio", 7300, 10, 1600, 240, "Precio", Montos);
    RotuladorFormas.dato(Detail, "fLinea", 9000, 10, 1740, 240, "tlinea", Montos);

    // The total, the amount in words, the clause with the acceptance, and the operations.
    Seccion& gf = Pie(gh);
    // The footer belongs to the same group as the header, so it follows the invoice's last row.
    // Its lowest labels end at 2880 (2640 + 240), and the rest of the height stays blank.
    gf.Height = 3600;
    gf.AgregarLinea(QStringLiteral("lnTotal"), 0, 60, 10800, 60);
    RotuladorFormas.rotulo(gf, "lTotal", 7300, 120, 1600, 280, QStringLiteral("TOTAL L."), {10, true})
        .Alignment = Alineacion::Derecha;
    // The figure comes from the row source, while the words beside it come from the other read's
    // `Total`; both reads have to give the same amount for the two to agree.
    RotuladorFormas.dato(gf, "fTotal", 9000, 120, 1740, 280, "Total", Montos, {10, true});
    RotuladorFormas.rotulo(gf, "lSon", 0, 120, 600, 240, QStringLiteral("SON:"), {9, true});
    // Ends at 7100 (600 + 6500), short of the total's caption at 7300, so long words do not run
    // into it within this width.
    RotuladorFormas.rotulo(gf, "lblTLetras", 600, 120, 6500, 480, QString(), {9, true});

    gf.AgregarCaja(QStringLiteral("bClausula"), 0, 720, 10800, 1260);
    // The label keeps 60 clear of the box above and below: the box spans 720 to 1980, the text 780
    // to 1920. The clause grows with the payee's name and the long date, and this is the room it
    // has.
    RotuladorFormas.rotulo(gf, "lblProtesto", 120, 780, 10560, 1140, QString(), 9);
    // Between the bottom of the clause box at 1980 and this line at 2640 there are 660 left free
    // for the customer's signature.
    gf.AgregarLinea(QStringLiteral("lnAcepta"), 6600, 2640, 10800, 2640);
    RotuladorFormas
        .rotulo(gf, "lAcepta", 6600, 2660, 4200, 220, QStringLiteral("ACEPTADA: FIRMA DEL CLIENTE"), 8)
        .Alignment = Alineacion::Centro;
    RotuladorFormas.rotulo(gf, "lEmitida", 0, 2400, 1300, 240, QStringLiteral("Emitida por:"), {8, true});
    // Takes the user and time stored with the invoice; `lblOActual` below takes the session's user
    // and the server's time at printing, so the two differ on a reprint.
    RotuladorFormas.rotulo(gf, "lblOInicial", 1300, 2400, 4600, 240, QString(), 8);
    RotuladorFormas.rotulo(gf, "lImpresa", 0, 2640, 1300, 240, QStringLiteral("Impresa por:"), {8, true});
    RotuladorFormas.rotulo(gf, "lblOActual", 1300, 2640, 4600, 240, QString(), 8);
}

// The list also decides how many documents are printed: one for each label, in this order.
QStringList CopiasFormato311()
{
    return {QStringLiteral("ORIGINAL"), QStringLiteral("COPIA #1"), QStringLiteral("COPIA #2")};
}

// Only the date is turned to upper case; the payee is printed in whatever case the settings or the
// company's name give it.
QString ClausulaCambiaria(const QDate& vence, const QString& beneficiario)
{
    // The pieces are joined as they stand, without blanks in between.
    return QStringLiteral("AL DIA ") + FechaLarga(vence).toUpper() +
           QStringLiteral(" SE SERVIRA(N) USTED(ES) PAGAR POR ESTA UNICA FACTURA CAMBIARIA ") +
           QStringLiteral("GIRADA LIBRE DE PROTESTO A LA ORDEN DE ") + beneficiario +
           QStringLiteral(
               "EL VALOR TOTAL POR EL QUE ESTA EXTENDIDA O POR EL ULTIMO SALDO INSOLUTO QUE APAREZCA,") +
           QStringLiteral("VALOR RECIBIDO QUE ACEPTARA(N) USTED(ES) A CUENTA SEGUN NUESTRO AVISO.");
}

// `total` only picks the route and is not printed: zero goes to the printer, and any other amount,
// negative ones included, opens the viewer. The amounts on paper come from the reads.
void ImprimirFormato311(const QString& serie, long long numero, const Decimal& total)
{
    // Held on the heap because the viewer route gives the form away and it must outlive this call;
    // on the printing route and the early returns it is destroyed here.
    auto forma = std::make_unique<arFormato311>();
    // The PDF printer names its file after it.
    forma->Caption = QStringLiteral("Factura cambiaria %1-%2").arg(serie).arg(numero);
    // The section is the series itself: for series "A" the key is looked up in section "A".
    // Without a setting the name is empty, which `ImpresoraDeSerie` turns into the default
    // printer.
    const QString impresora = LeerIni(Sesion.ArchivoIni, serie, QStringLiteral("PRNFACTURAS"), QString());
    const QString beneficiario = LeerIni(Sesion.ArchivoIni, QStringLiteral("FORMATO311"),
                                         QStringLiteral("RAZONSOCIAL"), SYSDATA.NOMCORP);

    const bool leido = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(lectura(2, serie, numero));
        // A missing invoice is reported and leaves the lambda before any label has been filled.
        if (rs.Fin())
            return op.MostrarError(QStringLiteral("No se encontro la factura %1-%2").arg(serie).arg(numero));
        const QDateTime fecha = rs["Fecha"].aFechaHora();
        forma->etiqueta(QStringLiteral("lblFecha")).Text = FechaLarga(fecha);
        forma->etiqueta(QStringLiteral("lblTLetras")).Text =
            NumeroALetras(rs["Total"].aDecimal()) + QStringLiteral(" LEMPIRAS");
        forma->etiqueta(QStringLiteral("lblOInicial")).Text =
            rs["Usuario"].aTexto() + QStringLiteral("  ") + FormatoFechaHora(fecha);
        // Only the day of the due date enters the clause; its time of day is dropped.
        forma->etiqueta(QStringLiteral("lblProtesto")).Text =
            ClausulaCambiaria(rs["Vence"].aFechaHora().date(), beneficiario);
    });
    if (!leido)
        return;
    // A `FallaMostrada` ends the call with no further message and before anything is printed or
    // shown; an exception of another type goes on to the caller.
    try {
        forma->etiqueta(QStringLiteral("lblOActual")).Text =
            Sesion.IdUsuario + QStringLiteral("  ") + HoraServidor();
    } catch (const FallaMostrada&) {
        return;
    }

    // The source has to be set before `Restart`, so that the run starts on this invoice's rows.
    forma->Origen = OrigenComando(lectura(1, serie, numero));
    // No logo at that position leaves the place empty.
    forma->imagen(QStringLiteral("LogCorp")).Picture =
        Pantallas::de<zCommon>()->ListaDeIconos.Imagen(SYSDATA.LOGO_INDEX);
    // On the printing route each copy is restarted again by `ImprimirCopias`; on the viewer route
    // this is the only restart made before `Show`.
    forma->Restart();

    if (total.esCero()) {
        forma->DeviceName = ImpresoraDeSerie(serie, impresora);
        ImprimirCopias(*forma, QStringLiteral("lblCopia"), CopiasFormato311());
        return;
    }
    // Ownership passes on here, so `forma` is empty afterwards and must not be used.
    MostrarForma(std::move(forma));
}

} // namespace tramonta
