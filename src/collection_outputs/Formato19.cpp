// Format 19: the cordoba form with a cash-or-credit mark, the date in three fields, descriptions that
// wrap at 45 characters and the delivery block at the foot. Its offsets come from the settings
// section "FAC", nearly every position carries them twice, and the collection screen stays open.
#include <QStringList>

#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"
#include "platform/text/Formato.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

constexpr int AnchoDescripcion = 45;
const QString Cordobas = QStringLiteral("C$.");

CamposForma numero19(const Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    CamposForma c;
    if (NumeroCampo(rs["DIAS"]).signo() <= 0)
        c.push_back({FX + 6.5, FY + 4.1, QStringLiteral("X")});
    else
        c.push_back({FX + 3.5, FY + 4.1, QStringLiteral("X")});
    c.push_back({FX + 7.7, FY + 4, TextoCampo(rs["SERIE"]) + QStringLiteral("-") + TextoCampo(rs["NUMERO"])});
    return c;
}

CamposForma encabezado19(const Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    const QDate fecha = FechaCampo(rs["Fecha"]);
    return {
        {FX + 12.6, FY + 4.3, fecha.isValid() ? QString::number(fecha.day()) : QString()},
        {FX + 15.6, FY + 4.3, fecha.isValid() ? QString::number(fecha.month()) : QString()},
        {FX + 18.5, FY + 4.3,
         fecha.isValid() ? Formato(Decimal(fecha.year()), QStringLiteral("####")) : QString()},
        {FX + 16, FY + 5, QStringLiteral("Hora Impreso: ") + HoraCampo(rs["Hora_Impreso"])},
        {FX + 3.8, FY + 5.4, TextoCampo(rs["tNombre"])},
        {FX + 3.8, FY + 6.1, TextoCampo(rs["tDireccion"])},
        {FX + 3.3, FY + 6.8, TextoCampo(rs["tCliente"])},
        {FX + 6.8, FY + 6.8, TextoSinBlancosIzquierda(rs["PED_ID"])},
        {FX + 14.6, FY + 6.8, CondicionPago(rs)},
        {FX + 18.4, FY + 6.8, TextoCampo(rs["IdVendedor"])},
    };
}

// The description in rows of at most 45 characters, each break after the last blank within them (or
// right at 45 when there is none).
QStringList filasDescripcion(QString texto)
{
    QStringList filas;
    while (texto.size() > AnchoDescripcion) {
        int corte = UltimoEspacio(texto.left(AnchoDescripcion));
        if (corte == 0)
            corte = AnchoDescripcion;
        filas << texto.left(corte);
        texto = texto.mid(corte);
    }
    filas << texto;
    return filas;
}

void cuerpo19(Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    // The delivery block shares its rows with the captions of the subtotal and the tax at 16 cm.
    const QString entrega =
        CortarAntesDe(QStringLiteral("DIRECCION DE ENTREGA: ") + TextoCampo(rs["Entrega"]), 1.8, 16);
    const QString instrucciones =
        CortarAntesDe(QStringLiteral("INSTRUCCIONES: ") + TextoCampo(rs["Instrucciones"]), 1.8, 16);
    const QString linea = SignoForma(Cordobas);

    Decimal subtotal, impuesto;
    // A line with its wrapped rows is one unit, down to the subtotal's row.
    AreaLineas area(8.1, 22.2);
    for (; !rs.Fin(); rs.Siguiente()) {
        const QStringList filas = filasDescripcion(TextoCampo(rs["Articulo"]) + QStringLiteral(" ") +
                                                   TextoCampo(rs["Presentacion"]));
        const double y = area.Ubicar(0.4 * double(filas.size()));
        ImprimirEn(FX + 2, FY + y, FormatoImporte(NumeroCampo(rs["Cantidad"])));
        ImprimirEn(FX + 6.4, FY + y, TextoCampo(rs["IdArticulo"]));
        double extra = 0;
        for (const QString& fila : filas) {
            ImprimirEn(9, FY + y + extra, fila);
            extra += 0.4;
        }
        ImprimirEn(FX + 15.2, FY + y,
                   linea + PrecioDerecha(NumeroCampo(rs["Precio_Final"]) - NumeroCampo(rs["Impuesto"]), 12));
        ImprimirEn(FX + 17.6, FY + y, linea + ImporteDerecha(NumeroCampo(rs["SImpuesto"]), 12));
        subtotal += NumeroCampo(rs["SImpuesto"]);
        impuesto += NumeroCampo(rs["tImpuesto"]);
    }

    // On the last form, with the totals.
    ImprimirEn(FX + 1.8, FY + 22.3, entrega);
    ImprimirEn(FX + 1.8, FY + 22.8, instrucciones);

    const Decimal total = subtotal + impuesto;
    const QString cordobas = SignoForma(QStringLiteral("C$. "));
    // The words end before the total's figure on their row; a longer text goes on below.
    ImprimirFilasAntesDe(FX + 5.4, FY + 23.9, 0.4,
                         MontoEnLetras(total) + NombreMonedaForma(QStringLiteral(" CORDOVAS")), FX + 17.6);
    ImprimirEn(FX + 16, FY + 22.2, QStringLiteral("Sub Total.:"));
    ImprimirEn(FX + 17.6, FY + 22.2, cordobas + ImporteDerecha(subtotal.redondeadoPar(2), 12));
    ImprimirEn(FX + 16, FY + 23.1, QStringLiteral("IVA.......:"));
    ImprimirEn(FX + 17.6, FY + 23.1, cordobas + ImporteDerecha(impuesto.redondeadoPar(2), 12));
    ImprimirEn(FX + 17.6, FY + 23.9, cordobas + ImporteDerecha(total.redondeadoPar(2), 12));
}

} // namespace

bool ImprimirFormato19(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.seccionDesplazamientos = QStringLiteral("FAC");
    f.opcion = QStringLiteral("D");
    f.cierraCobro = false;
    f.monedaPropia = true;
    f.numero = numero19;
    f.encabezado = encabezado19;
    f.cuerpo = cuerpo19;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
