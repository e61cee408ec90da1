// Each dot-matrix form on the same three-line invoice against its golden transcript, with offsets
// that tell a field printed at its plain position (offset once) from one written FX + n (twice).
#include "collection_outputs/FormatosMatriz.h"
#include "FormasPruebas.h"

namespace tramonta::pruebas
{
namespace
{

struct CasoDorado {
    const char* nombre;
    LayoutMatriz layout;
    const char* opcion;
    const char* serie;
    const char* desglose;
    const char* seccion; // of the offsets
    bool cobroAbierto;   // the collection screen afterwards
};

class FormatosDorados : public PruebaForma
{
};

const std::vector<CasoDorado>& casosDorados()
{
    static const std::vector<CasoDorado> casos = {
        {"formato11.txt", ImprimirFormato11, "D", "FM11", "S", "FM11", false},
        {"formato25.txt", ImprimirFormato25, "O", "FM25", "", "FM25", false},
        {"formato15.txt", ImprimirFormato15, "O", "FM15", "", "FM15", false},
        {"formato35.txt", ImprimirFormato35, "D", "FM35", "N", "FM35", false},
        {"formato19.txt", ImprimirFormato19, "D", "FM19", "N", "FAC", true},
        {"formato37.txt", ImprimirFormato37, "D", "FM37", "S", "FM37", false},
        {"formato38.txt", ImprimirFormato38, "D", "FM38", "N", "FM38", false},
        {"formato_pos.txt", ImprimirFormatoPOS, "D", "FM11", "N", "POS", false},
    };
    return casos;
}

TEST_F(FormatosDorados, CadaFormatoCoincideConSuDorado)
{
    for (const CasoDorado& c : casosDorados()) {
        SCOPED_TRACE(c.nombre);
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
        const QString serie = QString::fromLatin1(c.serie);
        // The printer always from the series' section; the offsets from the layout's own.
        const QString seccion = QString::fromLatin1(c.seccion);
        const QString impresora_ = QStringLiteral("[%1]\nPRNFACTURAS= EPSON FX-890 \n").arg(serie);
        const QString desplazamientos = QStringLiteral("FX=0.5\nFY=0.25\n");
        Ini((seccion == serie ? impresora_ + desplazamientos
                              : impresora_ + QStringLiteral("[%1]\n").arg(seccion) + desplazamientos)
                .toUtf8());
        Responder(QString::fromLatin1(c.opcion),
                  c.opcion[0] == 'D' ? FacturaD(serie, QString::fromLatin1(c.desglose)) : FacturaO(serie));
        Cobro();
        db.Olvidar();

        EXPECT_TRUE(c.layout(serie, 1507, 11));

        EXPECT_TRUE(CoincideConDorado(impresora.Transcripcion(), Dorado(QString::fromLatin1(c.nombre))));
        EXPECT_EQ(impresora.Terminados(), 1);
        EXPECT_TRUE(cajas.Mostradas().empty());
        EXPECT_EQ(CobroAbierto(), c.cobroAbierto);
        const auto llamadas = db.LlamadasA("qorGetFacturas", QString::fromLatin1(c.opcion));
        ASSERT_EQ(llamadas.size(), 1u);
        // A form that names a currency asks the invoice's own once, on the same connection.
        const bool nombraMoneda =
            c.layout != ImprimirFormato15 && c.layout != ImprimirFormato25 && c.layout != ImprimirFormatoPOS;
        EXPECT_EQ(db.DescripcionesA("qorGetFacturas", "09"),
                  nombraMoneda
                      ? QStringList{QStringLiteral("qorGetFacturas @Opcion=Texto:'09' @Serie=Texto:'%1' "
                                                   "@Numero=Entero:1507")
                                        .arg(serie)}
                      : QStringList{});
        EXPECT_EQ(db.DescripcionesA("qorGetFacturas").size(), nombraMoneda ? 2 : 1);
        EXPECT_EQ(llamadas[0].describir(),
                  QStringLiteral("qorGetFacturas @OPCION=Texto:'%1' @SERIE=Texto:'%2' "
                                 "@NUMERO=Entero:1507")
                      .arg(QString::fromLatin1(c.opcion), serie));
        const bool servidor = c.layout == ImprimirFormato25 || c.layout == ImprimirFormatoPOS;
        EXPECT_EQ(llamadas[0].apertura.ladoServidor, servidor);
        EXPECT_EQ(llamadas[0].apertura.tiempoComando, 0);
        EXPECT_EQ(db.Cierres(), 1);
        Pantallas::descargarTodas();
    }
}

// At their plain positions (no offsets) every form prints whole on its 8-inch paper, but for what
// the layouts' own given positions do.
TEST_F(FormatosDorados, CadaFormatoSaleEnteroEnSuPapel)
{
    const std::vector<SolapeAdmitido> admitidos = {
        // The POS form prints series and number at 17 cm in a font too wide for the 20.32 cm paper.
        {QStringLiteral("FM11-"), QString(), "series and number at 17 cm in a wide font"},
    };
    for (const CasoDorado& c : casosDorados()) {
        SCOPED_TRACE(c.nombre);
        RecordingPrinter impresora({ImpresoraPdf, QStringLiteral("EPSON FX-890")});
        impresora.PintarEnPdf();
        const QString serie = QString::fromLatin1(c.serie);
        Ini(QStringLiteral("[%1]\nPRNFACTURAS=EPSON FX-890\n").arg(serie).toUtf8());
        Responder(QString::fromLatin1(c.opcion),
                  c.opcion[0] == 'D' ? FacturaD(serie, QString::fromLatin1(c.desglose)) : FacturaO(serie));
        Cobro();
        EXPECT_TRUE(c.layout(serie, 1507, 11));
        EXPECT_TRUE(impresora.PaginasFieles(admitidos));
        Pantallas::descargarTodas();
    }
}

} // namespace
} // namespace tramonta::pruebas
