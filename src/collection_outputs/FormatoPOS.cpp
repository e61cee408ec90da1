// The receipt-style dot-matrix layout: series and number, the date with the month in words,
// customer, salesperson, each line in two rows, and the short totals "ST: ", "IVA:" and "TT: ". Its
// offsets come from the receipt printer's section "POS"; every position carries them twice.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

CamposForma numeroPOS(const Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    return {{FX + 17, FY + 2.5, TextoCampo(rs["SERIE"]) + QStringLiteral("-") + TextoCampo(rs["NUMERO"])}};
}

CamposForma encabezadoPOS(const Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    const QDate fecha = FechaCampo(rs["Fecha"]);
    return {
        {FX + 12.5, FY + 4.3, fecha.isValid() ? QString::number(fecha.day()) : QString()},
        {FX + 16, FY + 4.3, fecha.isValid() ? NombreMes(fecha.month(), true) : QString()},
        {FX + 18.5, FY + 4.3, fecha.isValid() ? QString::number(fecha.year()) : QString()},
        {FX + 2.8, FY + 5.5, TextoCampo(rs["tNombre"])},
        {FX + 2.8, FY + 6, TextoCampo(rs["tDireccion"])},
        {FX + 18.3, FY + 6.7, TextoCampo(rs["IdVendedor"])},
    };
}

void cuerpoPOS(Recordset& rs)
{
    const double FX = FormaMatriz.FX, FY = FormaMatriz.FY;
    Decimal subtotal, impuesto;
    // Each line's two rows together, down to the subtotal's row.
    AreaLineas area(8.0, 24);
    for (; !rs.Fin(); rs.Siguiente()) {
        double y = area.Ubicar(0.8);
        ImprimirEn(FX + 1.5, FY + y, FormatoImporte(NumeroCampo(rs["Cantidad"])));
        ImprimirEn(FX + 6.5, FY + y, TextoCampo(rs["IdArticulo"]));
        ImprimirEn(FX + 9.3, FY + y, CortarAntesDe(TextoCampo(rs["Articulo"]), 9.3, 15.5));
        ImprimirEn(FX + 15.5, FY + y, PrecioDerecha(NumeroCampo(rs["PSImpuesto"]), 12));
        ImprimirEn(FX + 18, FY + y, ImporteDerecha(NumeroCampo(rs["SImpuesto"]), 12));
        y += 0.4;
        ImprimirEn(FX + 9.3, FY + y, TextoCampo(rs["Presentacion"]));
        subtotal += NumeroCampo(rs["SImpuesto"]);
        impuesto += NumeroCampo(rs["tImpuesto"]);
    }

    const Decimal total = subtotal + impuesto;
    ImprimirEn(FX + 17.7, FY + 24, QStringLiteral("ST: "));
    ImprimirEn(FX + 18, FY + 24, ImporteDerecha(subtotal, 12));
    ImprimirEn(FX + 17.7, FY + 24.4, QStringLiteral("IVA:"));
    ImprimirEn(FX + 18, FY + 24.4, ImporteDerecha(impuesto, 12));
    ImprimirEn(FX + 17.7, FY + 24.8, QStringLiteral("TT: "));
    ImprimirEn(FX + 18, FY + 24.8, ImporteDerecha(total, 12));
    ImprimirEn(FX + 1.5, FY + 24.4, MontoEnLetras(total));
}

} // namespace

bool ImprimirFormatoPOS(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.seccionDesplazamientos = QStringLiteral("POS");
    f.opcion = QStringLiteral("D");
    f.cursorServidor = true;
    f.preparacionRecibo = true;
    f.numero = numeroPOS;
    f.encabezado = encabezadoPOS;
    f.cuerpo = cuerpoPOS;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
