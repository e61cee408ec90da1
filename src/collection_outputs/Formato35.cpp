// Format 35: format 11's content on a shorter lempira form, rows 0.3 cm apart and amounts in 13
// characters.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"

namespace tramonta
{

namespace
{

CamposForma numero35(const Recordset& rs)
{
    // Plain position: ImprimirEn adds FX and FY itself, so adding them here too would move the
    // number twice as far as the stored offset.
    return {{16, 1.3, TextoCampo(rs["NUMERO"])}};
}

CamposForma encabezado35(const Recordset& rs)
{
    // Each caption at 3.9 has its value 0.3 cm below it as a field of its own, so a pair must be
    // moved together.
    return {
        {10, 2.2, FechaEnPalabras(FechaCampo(rs["Fecha"]), QStringLiteral(" De "), QStringLiteral("#,###"))},
        {1.4, 2.2, TextoCampo(rs["tNit"]) + QStringLiteral("     CODIGO: ") + TextoCampo(rs["tCliente"])},
        {1.4, 2.5, TextoCampo(rs["tNombre"])},
        {1.4, 2.8, TextoCampo(rs["tDireccion"])},
        {1.4, 3.9, QStringLiteral("PEDIDO: ")},
        {1.4, 4.2, TextoSinBlancosIzquierda(rs["PED_ID"])},
        {5.2, 3.9, QStringLiteral("CONDICIONES DE PAGO: ")},
        {5.2, 4.2, CondicionPago(rs)},
        {8.5, 3.9, QStringLiteral("VENDEDOR: ")},
        {8.5, 4.2, TextoCampo(rs["IdVendedor"])},
        {12.5, 3.9, QStringLiteral("Hora Operado: ") + HoraCampo(rs["Hora_Operado"])},
        {12.5, 4.2, QStringLiteral("Hora Impreso: ") + HoraCampo(rs["Hora_Impreso"])},
    };
}

void cuerpo35(Recordset& rs)
{
    // The values follow the member order of FilasLempiras. Rows start at 5.0 and must end by the
    // subtotal at 8.3, which leaves 3.3 cm, the depth of eleven rows of 0.3. The recordset is at
    // its end afterwards, so no column can be read below this call.
    const auto [subtotal, impuesto] = ImprimirFilasLempiras(rs, {5.0, 0.3, 5.8, 14.6, 17.4, 13, 8.3});

    const QString signo = SignoForma(PrefijoLempiras);
    ImprimirEn(16, 8.3, QStringLiteral("SUB TOTAL: "));
    ImprimirEn(17.4, 8.3, signo + ImporteDerecha(subtotal, 13));
    ImprimirEn(16, 8.6, QStringLiteral("I.S.V...: "));
    ImprimirEn(17.4, 8.6, signo + ImporteDerecha(impuesto, 13));
    ImprimirEn(16, 8.9, QStringLiteral("TOTAL....: "));
    ImprimirEn(17.4, 8.9, signo + ImporteDerecha(subtotal + impuesto, 13));
    // The words have the row at 9.5 to themselves, below the total at 8.9, so they need no cutting
    // or breaking.
    ImprimirEn(3.5, 9.5, MontoEnLetras(subtotal + impuesto) + NombreMonedaForma(QStringLiteral(" LEMPIRAS")));
}

} // namespace

bool ImprimirFormato35(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.opcion = QStringLiteral("D");
    // ImprimirFilasLempiras chooses base units or presentations by this flag.
    f.leeDesglose = true;
    f.monedaPropia = true;
    f.numero = numero35;
    f.encabezado = encabezado35;
    f.cuerpo = cuerpo35;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
