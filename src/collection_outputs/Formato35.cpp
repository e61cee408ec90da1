// Format 35: format 11's content on a shorter lempira form, rows 0.3 cm apart and amounts in 13
// characters.
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/FormatosMatriz.h"

namespace tramonta
{

namespace
{

void numero35(Recordset& rs)
{
    ImprimirEn(16, 1.3, TextoCampo(rs["NUMERO"]));
}

void cuerpo35(Recordset& rs)
{
    ImprimirEn(10, 2.2,
               FechaEnPalabras(FechaCampo(rs["Fecha"]), QStringLiteral(" De "), QStringLiteral("#,###")));
    ImprimirEn(1.4, 2.2,
               TextoCampo(rs["tNit"]) + QStringLiteral("     CODIGO: ") + TextoCampo(rs["tCliente"]));
    ImprimirEn(1.4, 2.5, TextoCampo(rs["tNombre"]));
    ImprimirEn(1.4, 2.8, TextoCampo(rs["tDireccion"]));
    ImprimirEn(1.4, 3.9, QStringLiteral("PEDIDO: "));
    ImprimirEn(1.4, 4.2, TextoSinBlancosIzquierda(rs["PED_ID"]));
    ImprimirEn(5.2, 3.9, QStringLiteral("CONDICIONES DE PAGO: "));
    ImprimirEn(5.2, 4.2, CondicionPago(rs));
    ImprimirEn(8.5, 3.9, QStringLiteral("VENDEDOR: "));
    ImprimirEn(8.5, 4.2, TextoCampo(rs["IdVendedor"]));
    ImprimirEn(12.5, 3.9, QStringLiteral("Hora Operado: ") + HoraCampo(rs["Hora_Operado"]));
    ImprimirEn(12.5, 4.2, QStringLiteral("Hora Impreso: ") + HoraCampo(rs["Hora_Impreso"]));

    const auto [subtotal, impuesto] = ImprimirFilasLempiras(rs, {5.0, 0.3, 5.8, 14.6, 17.4, 13, 8.3});

    ImprimirEn(16, 8.3, QStringLiteral("SUB TOTAL: "));
    ImprimirEn(17.4, 8.3, PrefijoLempiras + ImporteDerecha(subtotal, 13));
    ImprimirEn(16, 8.6, QStringLiteral("I.S.V...: "));
    ImprimirEn(17.4, 8.6, PrefijoLempiras + ImporteDerecha(impuesto, 13));
    ImprimirEn(16, 8.9, QStringLiteral("TOTAL....: "));
    ImprimirEn(17.4, 8.9, PrefijoLempiras + ImporteDerecha(subtotal + impuesto, 13));
    ImprimirEn(3.5, 9.5, MontoEnLetras(subtotal + impuesto) + QStringLiteral(" LEMPIRAS"));
}

} // namespace

bool ImprimirFormato35(const QString& serie, long long numero, double largo)
{
    DefinicionForma f;
    f.opcion = QStringLiteral("D");
    f.leeDesglose = true;
    f.numero = numero35;
    f.cuerpo = cuerpo35;
    return ImprimirFormaMatriz(serie, numero, largo, f);
}

} // namespace tramonta
