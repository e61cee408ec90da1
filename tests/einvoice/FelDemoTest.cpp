// Every kind of FEL document built from the demo database, byte for byte as the signer receives it.
#include "FelPruebas.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The first three fields are the arguments to ConstruirFEL and adendas sets the addendum setting
// beforehand. Tipo is the document type expected back, and dorado names the golden file, which
// also labels a failure.
struct CasoDemo {
    const char* tipo;
    const char* serie;
    int numero;
    bool adendas;
    const char* Tipo;
    const char* dorado;
};

const CasoDemo kCasos[] = {
    {"FAC", "FA", 1001, false, "FACT", "fact_nit.xml"},
    {"FAC", "FA", 1002, false, "FACT", "fact_cf.xml"},
    {"FAC", "FX", 2001, false, "FACT", "fact_exportacion.xml"},
    {"FAC", "FC", 3001, false, "FCAM", "fcam_exportacion.xml"},
    {"FAC", "FC", 3002, false, "FCAM", "fcam.xml"},
    {"NCDA", "", 501, false, "NCRE", "ncre.xml"},
    {"NCDA", "", 502, false, "NABN", "nabn.xml"},
    {"FESP", "FE", 4001, false, "FESP", "fesp.xml"},
    {"FAC", "FP", 5001, false, "FPEQ", "fpeq.xml"},
    {"FAC", "FA", 1001, true, "FACT", "fact_nit_adenda.xml"},
    {"FAC", "FC", 3001, true, "FCAM", "fcam_exportacion_adenda.xml"},
    {"NCDA", "", 501, true, "NCRE", "ncre_adenda.xml"},
    {"NCDA", "", 502, true, "NABN", "nabn_adenda.xml"},
    {"FESP", "FE", 4001, true, "FESP", "fesp_adenda.xml"},
};

class FelDemo : public PruebaFelDemo
{
};

TEST_F(FelDemo, EachKindOfDocumentMatchesItsGoldenByteForByte)
{
    for (const auto& c : kCasos) {
        // Set on every pass, because the value is read during the build and would otherwise carry
        // over from the row before.
        FijarAdendas(c.adendas ? QStringLiteral("1") : QStringLiteral("0"));
        const DocumentoFEL d = ConstruirFEL(QLatin1String(c.tipo), QLatin1String(c.serie), c.numero);
        EXPECT_EQ(d.Tipo, QLatin1String(c.Tipo)) << c.dorado;
        EXPECT_TRUE(CoincideConDoradoBytes(TextoABytes(d.xml), QLatin1String(c.dorado)));
        EXPECT_TRUE(cajas.Mostradas().empty()) << c.dorado;
    }
}

// An invoice the collection road made: a plain invoice to the order's customer, read from the
// invoice itself.
TEST_F(FelDemo, AnInvoiceMadeAtTheRegisterIsAPlainInvoiceToItsCustomer)
{
    // ASSERT rather than EXPECT, since the inserts below cannot run without a connection.
    ASSERT_TRUE(AbrirConexion());
    {
        // The inner block ends this guard's life before ConstruirFEL runs, as the build opens
        // connections of its own.
        CierreConexion cierre;
        Conexion.Ejecutar(Comando::Sentencia(QStringLiteral(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
VALUES ('FEL', 1, 'F', '2026-12-15 09:15:00', 'PCA', 120, 1, 'cajero1', 'C00002', 'FERRETERIA EL MARTILLO, S.A.',
        'GTQ', 206, 12, 1))")));
        // The lines agree with the header's Valor: 1 x 35.00 + 2 x 85.50 = 206.
        Conexion.Ejecutar(Comando::Sentencia(QStringLiteral(R"(
INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio) VALUES
    ('FEL', 1, 1, 'TORNILLO 1/4 X 2" (CIENTO)', 1, 35.00),
    ('FEL', 1, 2, 'MARTILLO DE UÑA 16 OZ', 2, 85.50))")));
    }
    const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FEL"), 1);
    EXPECT_EQ(d.Tipo, QStringLiteral("FACT"));
    EXPECT_TRUE(CoincideConDoradoBytes(TextoABytes(d.xml), QStringLiteral("fact_caja.xml")));
    // The sum is written without decimals, 206 and not 206.00.
    EXPECT_TRUE(d.xml.contains(QStringLiteral("<dte:GranTotal>206</dte:GranTotal>")));
}

} // namespace
