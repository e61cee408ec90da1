// The skeleton of the line-printed layouts: the printer choice, the wrap, the padded amounts and
// the two failure styles (a failure that goes up drops the document and stops the later copies).
#include <gtest/gtest.h>

#include "db/Sesion.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "printformats/MaquetaLineas.h"
#include "printformats/Maquetas.h"
#include "printformats/TicketsFEL.h"
#include "shell/Rutinas.h"
#include "support/Pruebas.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

TEST(EnvolverMaqueta, CortaTrasElUltimoBlancoOEnElAncho)
{
    const QString nueve = QStringLiteral("ABCDEFGHI ");
    struct Caso {
        QString texto;
        int ancho;
        QStringList piezas;
    } casos[] = {
        {QString(), 40, {QString()}},
        {QString(40, u'A'), 40, {QString(40, u'A')}},
        // 41 characters, last blank within the first 40 at position 30.
        {QString(29, u'A') + QStringLiteral(" ") + QString(11, u'B'),
         40,
         {QString(29, u'A') + QStringLiteral(" "), QString(11, u'B')}},
        // "Nombre: " and a name, 45 characters, last blank at 30: 30 and 15.
        {QStringLiteral("Nombre: ") + QString(21, u'C') + QStringLiteral(" ") + QString(15, u'D'),
         40,
         {QStringLiteral("Nombre: ") + QString(21, u'C') + QStringLiteral(" "), QString(15, u'D')}},
        // Nine words of nine letters, each followed by a blank: 40, 40 and 10.
        {nueve.repeated(9), 40, {nueve.repeated(4), nueve.repeated(4), nueve}},
        // No blank within the width: cut at it, and the wrap ends.
        {QString(95, u'E'), 40, {QString(40, u'E'), QString(40, u'E'), QString(15, u'E')}},
        // The rest is not trimmed.
        {QString(39, u'F') + QStringLiteral("  G"),
         40,
         {QString(39, u'F') + QStringLiteral(" "), QStringLiteral(" G")}},
        {QStringLiteral("UNO DOS TRES"),
         5,
         {QStringLiteral("UNO "), QStringLiteral("DOS "), QStringLiteral("TRES")}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Envolver(c.texto, c.ancho), c.piezas) << c.texto.toStdString();
}

TEST(VocabularioMaqueta, ImportesRellenosYFechas)
{
    FijarRegionFormato(RegionFormato::Espanol());
    EXPECT_EQ(FormatoImporte(D("0.5")), "0.50");
    EXPECT_EQ(FormatoImporte(D("1234.5")), "1,234.50");
    EXPECT_EQ(FormatoImporte(D("0.005")), "0.01"); // half away from zero, as a display format rounds
    EXPECT_EQ(FormatoImporte(D("-12.5")), "-12.50");
    EXPECT_EQ(Rellenado(FormatoImporte(D("1234.5")), 15, "I"), QString(7, u' ') + "1,234.50");
    EXPECT_EQ(Rellenado(QStringLiteral(" 12.50 "), 8, "D"), "12.50   ");
    EXPECT_EQ(Rellenado(QString(), 15, "I"), QString(15, u' '));
    EXPECT_EQ(Rellenado(QStringLiteral("1,234,567,890.50"), 15, "I"), "1,234,567,890.50");
    EXPECT_EQ(FormatoFechaHora(QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9))), "05-ago-2024 03:04:09 p.m.");
    EXPECT_EQ(FormatoFechaHora(QDateTime(QDate(2024, 12, 1), QTime(0, 30, 0))), "01-dic-2024 12:30:00 a.m.");
}

class Maqueta : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        Sesion.ArchivoIni = carpeta.archivo(QStringLiteral("Velora.ini"));
        Printer.Reiniciar();
    }

    void ini(const QByteArray& contenido) { EscribirArchivo(Sesion.ArchivoIni, contenido); }

    TempDir carpeta;
    ScriptedDb db;
    ScriptedDialogs cajas;
};

TEST_F(Maqueta, EleccionDeImpresoraPorNombreRecortado)
{
    RecordingPrinter impresoras({"PDF", " TM-T88 ", "TM-T88", "EPSON LX-350"});
    struct Caso {
        QByteArray ini;
        QString seccion;
        QString antes; // the current printer before the choice
        QString despues;
        QStringList avisos;
    } casos[] = {
        // Blanks around the name still find it; of two with the same trimmed name, the first.
        {"[POS]\nPRNFACTURAS=\"  TM-T88  \"\n", "POS", "PDF", " TM-T88 ", {}},
        // Case counts: no match, the current printer stays, and the cashier is told where it prints.
        {"[POS]\nPRNFACTURAS=tm-t88\n",
         "POS",
         "EPSON LX-350",
         "EPSON LX-350",
         {"Aviso: La impresora \"tm-t88\" (PRNFACTURAS de [POS]) no esta instalada; \"prueba\" se imprime "
          "en la impresora \"EPSON LX-350\"."}},
        // No key, no section, no file: it stays too, with nothing to tell.
        {"[POS]\n", "POS", "EPSON LX-350", "EPSON LX-350", {}},
        {"[FEL]\nPRNFACTURAS=TM-T88\n", "FEL", "PDF", " TM-T88 ", {}},
        {"[FEL]\nPRNFACTURAS=TM-T88\n", "POS", "PDF", "PDF", {}},
        {"[POS]\nPRNFACTURAS=\"  \"\n", "POS", "PDF", "PDF", {}},
    };
    for (const Caso& c : casos) {
        cajas.Olvidar();
        ini(c.ini);
        ASSERT_TRUE(SeleccionarImpresora(c.antes));
        {
            MaquetaLineas m(FallasMaqueta::Mensaje, QStringLiteral("prueba"));
            m.ElegirImpresora(c.seccion);
        }
        EXPECT_EQ(Printer.DeviceName(), c.despues) << c.ini.toStdString();
        EXPECT_EQ(cajas.Informaciones(), c.avisos) << c.ini.toStdString();
    }
}

// A small layout whose failures go up to the caller: three header lines, one per item row and a
// total that must not be Null.
void maquetaAlLlamador(const QString& serie, long long numero, const QString& copia)
{
    MaquetaLineas m(FallasMaqueta::AlLlamador, QStringLiteral("Factura %1-%2").arg(serie).arg(numero));
    m.ElegirImpresora(serie);
    if (!m.Leer(LecturaEDocumento(serie, numero)))
        return;
    m.Fuente(QStringLiteral("FontA11"));
    m.Linea([&] { return QStringLiteral("Nit Cliente: ") + m.Concatenado(QStringLiteral("tNit")); });
    for (; !m.Fin(); m.Siguiente())
        m.Linea([&] { return m.Texto(QStringLiteral("Descripcion")); }, Retorno::Si);
    m.Linea([&] { return QStringLiteral("Total: ") + FormatoImporte(m.Numero(QStringLiteral("TOTAL"))); });
    m.Linea(copia);
    m.Terminar();
}

TEST_F(Maqueta, UnFalloQueSubeAnulaElDocumentoYDetieneLaCopia)
{
    ini("[FEL]\nPRNFACTURAS=TM-T88\n");
    RecordingPrinter impresora({"PDF", "TM-T88"});
    FacturaFEL f = FacturaFEL::Demo();
    f.items[1].descripcion = Valor(); // the second row's text cannot be read
    ResponderFactura(db, f);
    Maquetas m = MaquetasActuales();
    m.ImprimirFormato29 = maquetaAlLlamador;
    const Maquetas previas = InstalarMaquetas(m);
    db.Responder("qorGetFacturas2", "01", ScriptedDb::Filas({"Formato"}, {{29}}));

    EXPECT_THROW(EmitirFactura(QStringLiteral("FEL"), 12), ErrorRutina);
    InstalarMaquetas(previas);

    // The first copy was dropped where it failed, the second never started; nothing was shown by
    // the layout itself (the caller says it).
    EXPECT_EQ(impresora.Lineas(),
              QStringList({"documento \"TM-T88\" \"Factura FEL-12\"", "fuente \"FontA11\" 10",
                           "texto 0,0 \"Nit Cliente: 4455667-1\"",
                           "texto 0,240 \"TORNILLO GALVANIZADO 1/4 X 2\\r\"", "cancelado"}));
    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(db.Aperturas().size(), static_cast<size_t>(db.Cierres()));
}

TEST_F(Maqueta, AlLlamadorSinFilasEsUnErrorClaroAntesDeImprimir)
{
    RecordingPrinter impresora;
    FacturaFEL f = FacturaFEL::Demo();
    f.items.clear();
    ResponderFactura(db, f);
    try {
        maquetaAlLlamador(QStringLiteral("FEL"), 7, {});
        FAIL() << "no error";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.mensaje(), "No se encontro la factura FEL-7 para imprimirla");
    }
    EXPECT_TRUE(impresora.Lineas().isEmpty());
}

TEST_F(Maqueta, DosCopiasSonDosDocumentosConSuPropiaHora)
{
    RecordingPrinter impresora;
    ResponderFactura(
        db, FacturaFEL::Demo(),
        {QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9)), QDateTime(QDate(2024, 8, 5), QTime(15, 4, 12))});
    auto copia = [](const QString& etiqueta) {
        MaquetaLineas m(FallasMaqueta::AlLlamador, QStringLiteral("copia"));
        if (!m.Leer(LecturaEDocumento(QStringLiteral("FEL"), 12)))
            return;
        m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
        m.Linea(etiqueta);
        m.Terminar();
    };
    copia(CopiaOriginal);
    copia(CopiaArchivo);
    EXPECT_EQ(impresora.Terminados(), 2);
    EXPECT_EQ(TextosImpresos(impresora.Lineas()),
              QStringList({"Fecha: 05-ago-2024 03:04:09 p.m.", "ORIGINAL - CLIENTE",
                           "Fecha: 05-ago-2024 03:04:12 p.m.", "COPIA - ARCHIVO"}));
}

TEST_F(Maqueta, UnDocumentoLeeLaHoraDelServidorUnaVezParaTodasSusLineas)
{
    RecordingPrinter impresora;
    ResponderFactura(
        db, FacturaFEL::Demo(),
        {QDateTime(QDate(2024, 8, 5), QTime(15, 4, 9)), QDateTime(QDate(2024, 8, 5), QTime(15, 4, 12))});
    {
        MaquetaLineas m(FallasMaqueta::AlLlamador, QStringLiteral("uno"));
        ASSERT_TRUE(m.Leer(LecturaEDocumento(QStringLiteral("FEL"), 12)));
        m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
        m.Linea(QStringLiteral("Serie: FEL"));
        m.Linea([&] { return QStringLiteral("Fecha: ") + HoraServidor(); });
        m.Terminar();
    }
    EXPECT_EQ(
        TextosImpresos(impresora.Lineas()),
        QStringList({"Fecha: 05-ago-2024 03:04:09 p.m.", "Serie: FEL", "Fecha: 05-ago-2024 03:04:09 p.m."}));
    EXPECT_EQ(db.LlamadasA(QStringLiteral("SELECT GETDATE() AS FECHA")).size(), 1u);
}

} // namespace
} // namespace tramonta::pruebas
