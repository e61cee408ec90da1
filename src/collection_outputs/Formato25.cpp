// Format 25: the plain form with each line in two rows, no tax line, the sum of the line values as
// subtotal and total, and the total in words without a currency word. Most positions carry the
// offsets twice: stored offsets were calibrated that way.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"
#include "platform/text/Formato.h"

namespace tramonta
{

namespace
{

CamposForma numero25(const Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    return {{FX + 4.5, FY + 1, TextoCampo(rs["SERIE"]) + QStringLiteral("-") + TextoCampo(rs["NUMERO"])}};
}

CamposForma encabezado25(const Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    const QDate fecha = FechaCampo(rs["Fecha"]);
    return {
        {14, 3, fecha.isValid() ? Formato(fecha, QStringLiteral("DD-MM-yyyy")) : QString()},
        // The name shares its row with the date, the address with the tax number.
        {FX + 1, FY + 3, CortarAntesDe(TextoCampo(rs["Nombre"]), FX + 1, 14)},
        {FX + 14, FY + 3.5, TextoCampo(rs["Nit"])},
        {FX + 1.2, FY + 3.5, CortarAntesDe(TextoCampo(rs["Direccion"]), 1.2, 14)},
        {FX + 2, FY + 4.2, TextoCampo(rs["IdVendedor"])},
    };
}

void cuerpo25(Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    Decimal suma;
    // Each line's two rows together, down to the subtotal's row.
    AreaLineas area(5.4, 15.3);
    for (; !rs.Fin(); rs.Siguiente()) {
        double y = area.Ubicar(0.8);
        ImprimirEn(FX + 0.2, FY + y, FormatoImporte(NumeroCampo(rs["Cantidad"])));
        ImprimirEn(FX + 1.5, FY + y, TextoCampo(rs["IdArticulo"]));
        ImprimirEn(FX + 3, FY + y, TextoCampo(rs["Articulo"]));
        y += 0.4;
        ImprimirEn(FX + 3, FY + y, CortarAntesDe(TextoCampo(rs["Presentacion"]), 3, 11));
        ImprimirEn(FX + 11, FY + y, PrecioDerecha(NumeroCampo(rs["Precio_Final"]), 12));
        ImprimirEn(FX + 15, FY + y, ImporteDerecha(NumeroCampo(rs["Valor"]), 12));
        suma += NumeroCampo(rs["Valor"]);
    }

    ImprimirEn(FX + 15, FY + 15.3, ImporteDerecha(suma, 12));
    ImprimirEn(FX + 2, FY + 15.6, MontoEnLetras(suma));
    ImprimirEn(FX + 15, FY + 17, ImporteDerecha(suma, 12));
}

} // namespace

bool ImprimirFormato25(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.opcion = QStringLiteral("O");
    f.cursorServidor = true;
    f.numero = numero25;
    f.encabezado = encabezado25;
    f.cuerpo = cuerpo25;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
