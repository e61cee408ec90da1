// Format 11: the lempira invoice form with the customer block, order, payment condition,
// salesperson and times, one row per line, subtotal, sales tax, total and the total in words.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"

namespace tramonta
{

namespace
{

void numero11(Recordset& rs)
{
    ImprimirEn(16, 2.3, TextoCampo(rs["NUMERO"]));
}

void cuerpo11(Recordset& rs)
{
    ImprimirEn(13, 3.5,
               QString(10, u' ') +
                   FechaEnPalabras(FechaCampo(rs["Fecha"]), QStringLiteral(" De "), QStringLiteral("#,###")));
    ImprimirEn(0.4, 3.9, TextoCampo(rs["tNit"]));
    ImprimirEn(0.4, 4.4, TextoCampo(rs["tNombre"]));
    ImprimirEn(0.4, 4.9, TextoCampo(rs["tDireccion"]));
    ImprimirEn(0.4, 5.9, QStringLiteral("CODIGO: ") + TextoCampo(rs["tCliente"]));
    ImprimirEn(0.6, 7.4, QStringLiteral("PEDIDO: "));
    ImprimirEn(0.6, 7.8, TextoSinBlancosIzquierda(rs["PED_ID"]));
    ImprimirEn(4.2, 7.4, QStringLiteral("CONDICIONES DE PAGO: "));
    ImprimirEn(4.2, 7.8, CondicionPago(rs));
    ImprimirEn(8.2, 7.4, QStringLiteral("VENDEDOR: "));
    ImprimirEn(8.2, 7.8, TextoCampo(rs["IdVendedor"]));
    ImprimirEn(15.6, 7.4, QStringLiteral("Hora Operado: ") + HoraCampo(rs["Hora_Operado"]));
    ImprimirEn(15.6, 7.8, QStringLiteral("Hora Impreso: ") + HoraCampo(rs["Hora_Impreso"]));

    const auto [subtotal, impuesto] = ImprimirFilasLempiras(rs, {9.1, 0.4, 6, 14.8, 17.6, 12, 22});

    ImprimirEn(1, 22.7, MontoEnLetras(subtotal + impuesto) + QStringLiteral(" LEMPIRAS"));
    ImprimirEn(16, 22, QStringLiteral("SUB TOTAL: "));
    ImprimirEn(17.6, 22, PrefijoLempiras + ImporteDerecha(subtotal, 12));
    ImprimirEn(16, 22.4, QStringLiteral("I.S.V...: "));
    ImprimirEn(17.6, 22.4, PrefijoLempiras + ImporteDerecha(impuesto, 12));
    ImprimirEn(16, 22.8, QStringLiteral("TOTAL....: "));
    ImprimirEn(17.6, 22.8, PrefijoLempiras + ImporteDerecha(subtotal + impuesto, 12));
}

} // namespace

bool ImprimirFormato11(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.opcion = QStringLiteral("D");
    f.leeDesglose = true;
    f.numero = numero11;
    f.cuerpo = cuerpo11;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
