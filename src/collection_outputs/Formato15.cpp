// Format 15: the form with the date in three boxes, customer, delivery, order, payment condition and
// salesperson, one row per line with the unit price without tax, then subtotal, tax, their sum, a
// zero line, the total and the total in words. All but the first field carry the offsets twice.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"
#include "platform/text/Formato.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

CamposForma numero15(const Recordset& rs)
{
    return {{0.5, 3.5, TextoCampo(rs["SERIE"]) + QStringLiteral("-") + TextoCampo(rs["NUMERO"])}};
}

CamposForma encabezado15(const Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    const QDate fecha = FechaCampo(rs["FECHA"]);
    return {
        {FX + 13, FY + 4, fecha.isValid() ? QString::number(fecha.day()) : QString()},
        // The month box takes the name as it comes, blanks after the short names included.
        {FX + 16, FY + 4, fecha.isValid() ? NombreMes(fecha.month(), true) : QString()},
        {FX + 18.5, FY + 4,
         fecha.isValid() ? Formato(Decimal(fecha.year()), QStringLiteral("####")) : QString()},
        {FX + 0.5, FY + 4.8, TextoCampo(rs["IdCliente"])},
        {FX + 2.5, FY + 4.8, TextoCampo(rs["Nombre"])},
        {FX + 0.5, FY + 5.6, TextoCampo(rs["Direccion"])},
        {FX + 15.5, FY + 5.6, TextoCampo(rs["Nit"])},
        {FX + 0.5, FY + 6.5, TextoCampo(rs["Entrega"])},
        {FX + 0.5, FY + 7.3, TextoSinBlancosIzquierda(rs["PED_ID"])},
        {FX + 5.2, FY + 7.3, CondicionPago(rs)},
        {FX + 17.5, FY + 7.3, TextoCampo(rs["IdVendedor"])},
    };
}

void cuerpo15(Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    Decimal subtotal, impuesto;
    // Down to the subtotal's row.
    AreaLineas area(8.2, 13.3);
    for (; !rs.Fin(); rs.Siguiente()) {
        const double y = area.Ubicar(0.4);
        ImprimirEn(FX + 0.3, FY + y, FormatoImporte(NumeroCampo(rs["Cantidad"])));
        ImprimirEn(FX + 3.6, FY + y, TextoCampo(rs["IdArticulo"]));
        ImprimirEn(
            FX + 5.8, FY + y,
            CortarAntesDe(TextoCampo(rs["Articulo"]) + QStringLiteral(" ") + TextoCampo(rs["Presentacion"]),
                          5.8, 13.3));
        ImprimirEn(FX + 13.3, FY + y,
                   PrecioDerecha(NumeroCampo(rs["Precio_Final"]) - NumeroCampo(rs["Impuesto"]), 12));
        ImprimirEn(FX + 17.5, FY + y, ImporteDerecha(NumeroCampo(rs["SImpuesto"]), 12));
        subtotal += NumeroCampo(rs["SImpuesto"]);
        impuesto += NumeroCampo(rs["tImpuesto"]);
    }

    const Decimal total = subtotal + impuesto;
    ImprimirEn(FX + 17.5, FY + 13.3, ImporteDerecha(subtotal, 12));
    ImprimirEn(FX + 0.5, FY + 13.5, MontoEnLetras(total));
    ImprimirEn(FX + 17.5, FY + 13.7, ImporteDerecha(impuesto, 12));
    ImprimirEn(FX + 13.7, FY + 14.1, QStringLiteral("|"));
    ImprimirEn(FX + 17.5, FY + 14.1, ImporteDerecha(total, 12));
    ImprimirEn(FX + 17.5, FY + 14.5, ImporteDerecha(Decimal(), 12));
    ImprimirEn(FX + 17.5, FY + 15.3, ImporteDerecha(total, 12));
}

} // namespace

bool ImprimirFormato15(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.opcion = QStringLiteral("O");
    f.numero = numero15;
    f.encabezado = encabezado15;
    f.cuerpo = cuerpo15;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
