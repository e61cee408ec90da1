// Format 11: the lempira invoice form with the customer block, order, payment condition,
// salesperson and times, one row per line, subtotal, sales tax, total and the total in words.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"

namespace tramonta
{

namespace
{

CamposForma numero11(const Recordset& rs)
{
    return {{16, 2.3, TextoCampo(rs["NUMERO"])}};
}

CamposForma encabezado11(const Recordset& rs)
{
    return {
        {13, 3.5,
         QString(10, u' ') +
             FechaEnPalabras(FechaCampo(rs["Fecha"]), QStringLiteral(" De "), QStringLiteral("#,###"))},
        {0.4, 3.9, TextoCampo(rs["tNit"])},
        {0.4, 4.4, TextoCampo(rs["tNombre"])},
        {0.4, 4.9, TextoCampo(rs["tDireccion"])},
        {0.4, 5.9, QStringLiteral("CODIGO: ") + TextoCampo(rs["tCliente"])},
        {0.6, 7.4, QStringLiteral("PEDIDO: ")},
        {0.6, 7.8, TextoSinBlancosIzquierda(rs["PED_ID"])},
        {4.2, 7.4, QStringLiteral("CONDICIONES DE PAGO: ")},
        {4.2, 7.8, CondicionPago(rs)},
        {8.2, 7.4, QStringLiteral("VENDEDOR: ")},
        {8.2, 7.8, TextoCampo(rs["IdVendedor"])},
        {15.6, 7.4, QStringLiteral("Hora Operado: ") + HoraCampo(rs["Hora_Operado"])},
        {15.6, 7.8, QStringLiteral("Hora Impreso: ") + HoraCampo(rs["Hora_Impreso"])},
    };
}

void cuerpo11(Recordset& rs)
{
    const auto [subtotal, impuesto] = ImprimirFilasLempiras(rs, {9.1, 0.4, 6, 14.8, 17.6, 12, 22});

    const QString signo = SignoForma(PrefijoLempiras);
    // The words end before the captions of the totals at 16 cm; a longer text goes on below.
    ImprimirFilasAntesDe(1, 22.7, 0.4,
                         MontoEnLetras(subtotal + impuesto) + NombreMonedaForma(QStringLiteral(" LEMPIRAS")),
                         16);
    ImprimirEn(16, 22, QStringLiteral("SUB TOTAL: "));
    ImprimirEn(17.6, 22, signo + ImporteDerecha(subtotal, 12));
    ImprimirEn(16, 22.4, QStringLiteral("I.S.V...: "));
    ImprimirEn(17.6, 22.4, signo + ImporteDerecha(impuesto, 12));
    ImprimirEn(16, 22.8, QStringLiteral("TOTAL....: "));
    ImprimirEn(17.6, 22.8, signo + ImporteDerecha(subtotal + impuesto, 12));
}

} // namespace

bool ImprimirFormato11(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.opcion = QStringLiteral("D");
    f.leeDesglose = true;
    f.monedaPropia = true;
    f.numero = numero11;
    f.encabezado = encabezado11;
    f.cuerpo = cuerpo11;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
