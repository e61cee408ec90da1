// The invoice issue on the demo database: the certified demo invoices of formats 301 and 250 go
// through the dispatcher and print their tickets; a series without format and an invoice that does
// not exist are said.
#include <gtest/gtest.h>

#include "EmisionEnDemo.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "printformats/MaquetaLineas.h"
#include "printformats/TicketsFEL.h"
#include "suitedb/SuiteDb.h"
#include "support/CasosDemo.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Offers the printers PDF and TM-T88 and sends invoices to TM-T88 through [POS], so the tests read
// their tickets as recorded printer lines.
class EmisionDemo : public PruebaEmisionDemo
{
protected:
    EmisionDemo()
        : PruebaEmisionDemo("[POS]\nPRNFACTURAS=TM-T88\n", {QStringLiteral("PDF"), QStringLiteral("TM-T88")})
    {
    }
};

TEST_F(EmisionDemo, LaFacturaDeFormato301ImprimeSuTicket)
{
    EmitirFactura(QStringLiteral("FELT"), 1);

    // The recorder gets one entry per certification, so this also shows that the invoice was
    // certified once and as type FAC.
    EXPECT_EQ(certificadas, QStringList{"FAC FELT-1"});
    // A message box would mean that the issue stopped or complained; its texts are printed to show
    // why.
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    // One finished document is one copy. It is an ASSERT because the line checks below would only
    // add noise without a ticket.
    ASSERT_EQ(impresora.Terminados(), 1);
    const QStringList t = textos();
    // Each entry must equal a whole printed line, padding included: the amounts after "Q." fill 15
    // places, so 87.50 has ten spaces before it.
    for (const char* linea :
         {"TRAMONTA", "NIT: 12345678", "Nit Cliente: CF", "Nombre: CONSUMIDOR FINAL", "Serie: 7D1E3B5A",
          "Numero: 2718281828", "Pedido: PCA-9002", "Referencia: PCA-9002", "CANTIDAD: 2   CODIGO:A-1001",
          "P/U: Q. 12.50  ST/L: Q. 25.00", "OFERTA", "Total : Q.          87.50", "Pago  : Q.          87.50",
          "Cambio: Q.           0.00", "OCHENTA Y SIETE CON 50/100", "7D1E3B5A-2C4D-4E6F-8A9B-1C2D3E4F5A6B",
          "FECHA CERTFICACION: 05-ago-2024 11:41:12 a.m.", "Cajero: cajero"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(linea))) << linea;
    // The withholding notice belongs to the format 250 ticket, tested next, and must not appear on
    // this one.
    EXPECT_FALSE(t.contains(QStringLiteral("Agente de Retención de IVA")));
    // EmitirFactura must leave the shared connection closed once it is done.
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(EmisionDemo, LaFacturaDeFormato250ImprimeSuTicketConRetencion)
{
    // Series FELB leads the dispatcher to format 250; only the series and the number are given
    // here, never the format.
    EmitirFactura(QStringLiteral("FELB"), 1);

    EXPECT_EQ(certificadas, QStringList{"FAC FELB-1"});
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    ASSERT_EQ(impresora.Terminados(), 1);
    const QStringList t = textos();
    // The figures agree with each other: 12 units at 22.50 give the 270.00 of that line, and the
    // amount in words repeats the total of 1,287.50.
    for (const char* linea : {"Agente de Retención de IVA", "Nombre: FERRETERIA EL MARTILLO, S.A.",
                              "Direccion: 6A AVENIDA 12-34 ZONA 1", "VARILLA CORRUGADA 3/8 X 6 M GRADO 40",
                              "P/U: Q. 22.50  ST/L: Q. 270.00", "Total : Q.       1,287.50",
                              "UN MIL DOSCIENTOS OCHENTA Y SIETE CON 50/100", "Califica nuestro servicio"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(linea))) << linea;
}

// A dollar invoice (as order PCA-1004 is invoiced) prints its amounts under the dollar sign: the
// currency and the total are the ones stored with the invoice.
TEST_F(EmisionDemo, UnaFacturaEnDolaresImprimeSusImportesEnDolares)
{
    // Rows without their currency (the strict stand-in) print the ticket's own "Q.".
    const QString signo = SuiteEstricta() ? QStringLiteral("Q.") : QStringLiteral("US$");
    ASSERT_TRUE(AbrirConexion());
    // The amount stored is that of the single line inserted next: 2 x 282.89 = 565.78.
    Conexion.Ejecutar(Comando::Sentencia(
        "INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, "
        "IdUsuario, "
        "IdCliente, Nombre, IdMoneda, Valor, Impuesto, IdTipoPago) VALUES ('FELT', 7, 'F', "
        "'2024-08-05 12:00:00', 'PCA', 1004, 1, 'cajero', 'C00001', 'CONSUMIDOR FINAL', 'USD', '565.78', 12, "
        "1)"));
    Conexion.Ejecutar(Comando::Sentencia("INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, "
                                         "Cantidad, Precio) VALUES ('FELT', 7, 1, 'MOTOSIERRA 18 PULGADAS', "
                                         "'2', '282.89')"));
    Conexion.Ejecutar(
        Comando::Sentencia("INSERT INTO FacturasFEL VALUES ('FELT', 7, '5B0C2D4E', 1618033988, "
                           "'5B0C2D4E-1A2B-4C3D-8E9F-0A1B2C3D4E5F', '2024-08-05 12:01:00', NULL)"));
    // Read back from the database so that the expected total comes from what was stored, not from
    // the literal in the INSERT.
    Recordset guardada = Conexion.Ejecutar(
        Comando::Sentencia("SELECT IdMoneda, Valor FROM Facturas WHERE Serie = 'FELT' AND Numero = 7"));
    const QString moneda = guardada["IdMoneda"].aTexto();
    const QString total = FormatoImporte(guardada["Valor"].aDecimal());
    // Closed before issuing, because EmitirFactura works with the same global Conexion.
    CerrarConexion();
    // If the currency had not been stored as USD, the checks on the sign below would prove
    // nothing.
    ASSERT_EQ(moneda, QStringLiteral("USD"));

    EmitirFactura(QStringLiteral("FELT"), 7);

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    const QStringList t = textos();
    // The total is padded on the left to 15 places: 565.78 takes six, so nine spaces follow the
    // sign.
    EXPECT_TRUE(t.contains(QStringLiteral("Total : ") + signo + Rellenado(total, 15, QStringLiteral("I"))))
        << t.join(u'\n').toStdString();
    // One arg() replaces both %1, so the unit price and the line total must carry the same sign.
    EXPECT_TRUE(t.contains(QStringLiteral("P/U: %1 282.89  ST/L: %1 565.78").arg(signo)))
        << t.join(u'\n').toStdString();
    // The other currency's sign must not appear on any line, which catches a ticket that mixes the
    // two.
    EXPECT_TRUE(
        t.filter(signo == QLatin1String("Q.") ? QStringLiteral("US$") : QStringLiteral("Q.")).isEmpty())
        << t.join(u'\n').toStdString();
}

TEST_F(EmisionDemo, SinCertificacionNoSeImprimeNada)
{
    // Takes out the certifier that SetUp installed. Without one the issue ends before printing and
    // shows no message.
    FijarCertificarFEL({});
    EmitirFactura(QStringLiteral("FELB"), 1);
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(EmisionDemo, SerieDesconocidaOFacturaInexistenteSeDicen)
{
    // Two different failures: the first series has no print format, so no layout is chosen; the
    // second has one, but invoice 999 does not exist. Neither may send anything to the printer,
    // and each must give its own message, in this order.
    EmitirFactura(QStringLiteral("NOEXISTE"), 1);
    EmitirFactura(QStringLiteral("FELT"), 999);
    EXPECT_TRUE(impresora.Lineas().isEmpty());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList({"Error: La serie NOEXISTE no tiene formato de impresion",
                           "Tramonta Caja: No se encontro la factura FELT-999 para imprimirla"}));
}

TEST_F(EmisionDemo, ElDocumentoElectronicoTraeLasColumnasDeLosTickets)
{
    SALTAR_SIN_COLUMNAS_EXTRA("qorGetEDocumento \"01\" Moneda");
    ASSERT_TRUE(AbrirConexion());
    // FELB-1 exists and FELB-77 does not. The second read must still answer the full set of
    // columns, with no rows.
    Recordset rs = Conexion.Ejecutar(LecturaEDocumento(QStringLiteral("FELB"), 1));
    Recordset vacio = Conexion.Ejecutar(LecturaEDocumento(QStringLiteral("FELB"), 77));
    CerrarConexion();
    for (const char* c :
         {"Cobrado",    "TOTAL",      "Cae",      "FechaCert",  "NombreComercial", "Direccion", "RazonSocial",
          "Nit",        "tNit",       "tNombre",  "tDireccion", "IdSerieSat",      "IdSat",     "SERIE_PED",
          "NUMERO_PED", "Referencia", "Cantidad", "IdArticulo", "Descripcion",     "Tipo",      "Empaque",
          "Medida",     "Precio",     "TLinea",   "Moneda"}) {
        EXPECT_TRUE(rs.TieneColumna(QString::fromLatin1(c))) << c;
        EXPECT_TRUE(vacio.TieneColumna(QString::fromLatin1(c))) << c;
    }
    // One row per invoice line; the invoice's own data, such as TOTAL, can be read from the row of
    // any line.
    EXPECT_EQ(rs.Filas(), 3);
    EXPECT_EQ(vacio.Filas(), 0);
    // Exact amounts: the line totals are quantity times price to the cent.
    EXPECT_EQ(rs["TOTAL"].aDecimal(), D("1287.50"));
    // The Recordset stands on its first row here, so this is the first line's amount, while TOTAL
    // above is that of the whole invoice.
    EXPECT_EQ(rs["TLinea"].aDecimal(), D("987.50"));
    EXPECT_EQ(rs["FechaCert"].aFechaHora(), QDateTime(QDate(2024, 8, 5), QTime(10, 15, 30)));
    EXPECT_EQ(rs["Moneda"].aTexto(), QStringLiteral("GTQ"));
}

} // namespace
} // namespace tramonta::pruebas
