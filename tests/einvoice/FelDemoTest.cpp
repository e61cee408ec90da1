// Every kind of FEL document built from the demo database, byte for byte as the signer receives it.
#include "FelPruebas.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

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
        FijarAdendas(c.adendas ? QStringLiteral("1") : QStringLiteral("0"));
        const DocumentoFEL d = ConstruirFEL(QLatin1String(c.tipo), QLatin1String(c.serie), c.numero);
        EXPECT_EQ(d.Tipo, QLatin1String(c.Tipo)) << c.dorado;
        EXPECT_TRUE(CoincideConDoradoBytes(TextoABytes(d.xml), QLatin1String(c.dorado)));
        EXPECT_TRUE(cajas.Mostradas().empty()) << c.dorado;
    }
}

} // namespace
