// The FEL document against a scripted server: what is read and when, the rules of each line, the
// complements and addendum, escaping, and the failures that stop a build.
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "einvoice/FelDocumento.h"
#include "support/Pruebas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// One procedure serves all the reads, and its @Query argument selects which: 1 and 2 are header
// and lines of FAC, 5 and 6 those of NCDA, 8 the single FESP read and 3 the phrases. Scripted
// replies are keyed by that number.
const QString kProc = QStringLiteral("qorGetFelV2");
// Must match the text of the statement the build sends, because the scripted reply is registered
// under it.
const QString kParametro = QStringLiteral("SELECT Valor FROM Parametros WHERE Parametro = @Parametro");

using Columnas = std::map<QString, Valor>;

// A plain invoice to a registered customer; each test changes what it is about.
Columnas encabezadoFel()
{
    // The values differ from one another where a mix-up would matter: Identidad against tNit,
    // Fecha against FechaFac and Vence, Nit against tNit. TipoPrecio G gives taxable unit 1 and no
    // exemption phrase, and FelE is the scenario code that phrase takes in a bill of exchange.
    return {
        {"Tipo", Valor("FACT")},
        {"Exportacion", Valor("NO")},
        {"NitEspecial", Valor("NO")},
        {"TipoPrecio", Valor("G")},
        {"FelE", Valor("3")},
        {"Vence", Valor(QDateTime(QDate(2024, 4, 2), QTime(0, 0)))},
        {"Fecha", Valor(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)))},
        {"Moneda", Valor("GTQ")},
        {"Establecimiento", Valor("1")},
        {"EMail", Valor("fel@empresa.example")},
        {"Nit", Valor("12345678")},
        {"NombreComercial", Valor("EMPRESA")},
        {"RazonSocial", Valor("EMPRESA, S.A.")},
        {"Direccion", Valor("Zona 9")},
        {"CodigoPostal", Valor("01009")},
        {"Municipio", Valor("GUATEMALA")},
        {"Departamento", Valor("GUATEMALA")},
        {"CodigoE", Valor("EXP1")},
        {"Identidad", Valor("2547896320101")},
        {"tNit", Valor("7654321K")},
        {"tNombre", Valor("CLIENTE")},
        {"tDireccion", Valor("Mixco")},
        {"FEIdTipoDocumento", Valor("NIT")},
        {"FechaFac", Valor(QDateTime(QDate(2024, 2, 1), QTime(9, 0)))},
        {"Cae", Valor("UUID-1")},
        {"FelNumero", Valor("99")},
        {"FelSerie", Valor("S1")},
        {"montoISR", Valor(D("5.00"))},
        {"montoImpuesto", Valor(D("12.00"))},
        {"Precio_Final", Valor(D("112.00"))},
        {"Nif", Valor("NIF1")},
        {"Intcoterm", Valor("FOB")},
        {"Referencia", Valor("REF")},
        {"NumeroPedido", Valor("77")},
        {"tTipoPago", Valor("CONTADO")},
        {"tVendedor", Valor("VENDEDOR")},
        {"CodigoCliente", Valor("C1")},
        {"TelefonoCliente", Valor("2233")},
        {"Instrucciones", Valor("")},
        {"Usuario", Valor("cajero")},
        {"OCCliente", Valor("OC1")},
        {"HechoPor", Valor("super")},
        {"CodigoProveedor", Valor("P1")},
        {"TelefonoProveedor", Valor("5566")},
    };
}

// Turns a map of columns into a recordset of `veces` identical rows. Names and values are pushed
// in the same pass, so position n in one always belongs to position n in the other.
Recordset filas(const Columnas& c, int veces = 1)
{
    QStringList nombres;
    Recordset::Fila fila;
    for (const auto& [k, v] : c) {
        nombres << k;
        fila.push_back(v);
    }
    return ScriptedDb::Filas(nombres, std::vector<Recordset::Fila>(veces, fila));
}

// Amounts are decimal text. A null impuesto stands for a line whose tax comes back Null from the
// server, which is different from "0.00".
struct Item {
    const char* total;
    const char* impuesto;
    const char* descripcion = "Producto";
};

// Builds line rows with quantity 1.00, so one total serves as Precio_Final, Total and
// montoGravable. A null impuesto makes both montoGravable and montoImpuesto Null. The parsed
// decimals are dereferenced unchecked, so the text in a test must be a valid number.
Recordset items(std::initializer_list<Item> lista)
{
    std::vector<Recordset::Fila> f;
    for (const auto& i : lista)
        f.push_back({Valor(D("1.00")), Valor("COD"), Valor(QString::fromUtf8(i.descripcion)),
                     Valor("Product"), Valor(*Decimal::leer(i.total)), Valor(*Decimal::leer(i.total)),
                     i.impuesto ? Valor(*Decimal::leer(i.total)) : Valor::Nulo(Valor::Tipo::Decimal),
                     i.impuesto ? Valor(*Decimal::leer(i.impuesto)) : Valor::Nulo(Valor::Tipo::Decimal)});
    return ScriptedDb::Filas({"Cantidad", "Codigo", "Descripcion", "DescripcionP", "Precio_Final", "Total",
                              "montoGravable", "montoImpuesto"},
                             f);
}

// Tests first change encabezado, frases or lineas and then call construir, which scripts the
// server from them at that moment; a change made afterwards has no effect on that build. A test
// that builds more than once calls db.Olvidar() in between, so that replies and recorded calls
// start afresh.
class FelDocumento : public ::testing::Test
{
protected:
    // The defaults make a document that builds without further setup: one phrase with its two
    // fields, and one line of 112.00 with 12.00 of tax.
    void SetUp() override
    {
        Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
        encabezado = encabezadoFel();
        frases = ScriptedDb::Filas({"Valor"}, {{Valor("1,1")}});
        lineas = items({{"112.00", "12.00"}});
    }

    // Scripts the reads of the kind and builds.
    DocumentoFEL construir(const QString& tipo = QStringLiteral("FAC"), const QString& adendas = {})
    {
        if (tipo == QLatin1String("FAC")) {
            db.Responder(kProc, QStringLiteral("1"), filas(encabezado));
            db.Responder(kProc, QStringLiteral("2"), lineas);
        } else if (tipo == QLatin1String("NCDA")) {
            db.Responder(kProc, QStringLiteral("5"), filas(encabezado));
            db.Responder(kProc, QStringLiteral("6"), lineas);
        } else {
            // One read serves header and lines.
            Columnas c = encabezado;
            // The line columns are added to a copy, so encabezado stays a pure header for the next
            // build. Precio_Final and montoImpuesto are already header columns and serve the line
            // too, and `lineas` plays no part for this kind.
            c["Cantidad"] = Valor(D("1.00"));
            c["Codigo"] = Valor("COD");
            c["Descripcion"] = Valor("Producto");
            c["DescripcionP"] = Valor("Product");
            c["Total"] = Valor(D("112.00"));
            c["montoGravable"] = Valor(D("100.00"));
            db.Responder(kProc, QStringLiteral("8"), filas(c));
        }
        // Scripted for every kind, even those that do not ask for phrases, so a test can show that
        // the read was not made by looking at the calls instead of relying on a missing reply.
        db.Responder(kProc, QStringLiteral("3"), frases);
        // With empty `adendas` the setting gets no scripted reply at all, which is different from
        // a row holding an empty text.
        if (!adendas.isEmpty())
            db.ResponderSentencia(kParametro, ScriptedDb::Filas({"Valor"}, {{Valor(adendas)}}));
        // Series A and number 15 are fixed here, and the expected calls and error messages in the
        // tests repeat them.
        return ConstruirFEL(tipo, QStringLiteral("A"), 15);
    }

    // Renders the recorded calls as text, in the order they were made. A procedure shows its name
    // and arguments; a plain statement is taken to be a parameter lookup and shows only the value
    // of its first parameter, so it must have one.
    QStringList llamadasFel() const
    {
        QStringList r;
        for (const auto& l : db.Llamadas())
            r << (l.procedimiento ? l.describir()
                                  : QStringLiteral("Parametro ") + l.parametros.at(0).valor.describir());
        return r;
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
    // Tests overwrite single columns by name. A changed column lasts until it is set again, so a
    // loop has to set each column it depends on in every pass.
    Columnas encabezado;
    Recordset frases;
    // Used by FAC and NCDA only.
    Recordset lineas;
};

// The lines holding `texto`, without their CR LF.
QStringList lineasCon(const QString& xml, const QString& texto)
{
    // Matches by substring, so a search text without its opening bracket also finds closing tags.
    // Indentation is kept, which lets the callers check it as part of the line.
    QStringList r;
    for (const QString& l : xml.split(QStringLiteral("\r\n")))
        if (l.contains(texto))
            r << l;
    return r;
}

// The calls must come in this order: header, addendum setting, phrases, lines. A note is looked up
// by number alone, without a series. FESP asks no phrases and runs query 8 twice, once for the
// header and once for the lines.
TEST_F(FelDocumento, EachKindReadsItsHeaderPhrasesAndLinesOnTwoConnections)
{
    // Several lines: the addendum setting is still read once per document.
    lineas = items({{"112.00", "12.00"}, {"56.00", "6.00"}, {"28.00", "3.00"}});
    struct Caso {
        const char* tipo;
        QStringList llamadas;
        size_t aperturas;
    };
    // The form llamadasFel gives to the lookup of the FelAdendas setting.
    const QString adendas = QStringLiteral("Parametro Texto:'FelAdendas'");
    for (const auto& c : {
             Caso{"FAC",
                  {"qorGetFelV2 @Query=Entero:1 @Serie=Texto:'A' @Numero=Entero:15", adendas,
                   "qorGetFelV2 @Query=Entero:3",
                   "qorGetFelV2 @Query=Entero:2 @Serie=Texto:'A' @Numero=Entero:15"},
                  3},
             Caso{"NCDA",
                  {"qorGetFelV2 @Query=Entero:5 @Numero=Entero:15", adendas, "qorGetFelV2 @Query=Entero:3",
                   "qorGetFelV2 @Query=Entero:6 @Numero=Entero:15"},
                  3},
             Caso{"FESP",
                  {"qorGetFelV2 @Query=Entero:8 @Serie=Texto:'A' @Numero=Entero:15", adendas,
                   "qorGetFelV2 @Query=Entero:8 @Serie=Texto:'A' @Numero=Entero:15"},
                  3},
         }) {
        db.Olvidar();
        construir(QLatin1String(c.tipo));
        // Comparing the joined text checks the calls, their order and their number at once, so a
        // setting read once per line would show up as extra rows.
        EXPECT_EQ(llamadasFel().join(QLatin1Char('\n')).toStdString(),
                  c.llamadas.join(QLatin1Char('\n')).toStdString())
            << c.tipo;
        // Header, its addendum setting, the phrases and lines.
        EXPECT_EQ(db.Aperturas().size(), c.aperturas) << c.tipo;
        for (const auto& a : db.Aperturas()) {
            EXPECT_EQ(a.cursor, QString()) << c.tipo;
            EXPECT_EQ(a.tiempoComando, 0) << c.tipo;
        }
        // The shared connection must be closed again after each kind, or the next user of it would
        // find it open.
        EXPECT_FALSE(Conexion.Abierta()) << c.tipo;
    }
}

TEST_F(FelDocumento, TheReceiverTakesTheFirstRuleThatApplies)
{
    // The three middle fields go into the header columns of the same meaning; receptor is the
    // whole opening tag expected, with its attributes in their written order.
    struct Caso {
        const char* tipo;
        const char* nitEspecial;
        const char* exportacion;
        const char* documento;
        const char* receptor;
    };
    const char* nit =
        R"(<dte:Receptor CorreoReceptor="fel@empresa.example" IDReceptor="7654321K" NombreReceptor="CLIENTE">)";
    const char* ext =
        R"(<dte:Receptor CorreoReceptor="fel@empresa.example" IDReceptor="7654321K" NombreReceptor="CLIENTE" TipoEspecial="EXT">)";
    const char* cui =
        R"(<dte:Receptor CorreoReceptor="fel@empresa.example" IDReceptor="7654321K" NombreReceptor="CLIENTE" TipoEspecial="CUI">)";
    // A special invoice takes its receiver's number from Identidad instead of tNit, always as CUI,
    // whatever the other columns say.
    const char* identidad =
        R"(<dte:Receptor CorreoReceptor="fel@empresa.example" IDReceptor="2547896320101" NombreReceptor="CLIENTE" TipoEspecial="CUI">)";
    // The cases show the precedence: FESP first, then export, which gives EXT even when the
    // document type is CUI, then the special NIT of a note, and last the document type itself. A
    // plain NIT gets no TipoEspecial attribute.
    for (const auto& c : {
             Caso{"FAC", "NO", "NO", "NIT", nit},
             Caso{"FAC", "NO", "NO", "CUI", cui},
             Caso{"FAC", "NO", "NO", "EXT", ext},
             Caso{"FAC", "NO", "SI", "NIT", ext},
             Caso{"FAC", "NO", "SI", "CUI", ext},
             Caso{"FAC", "SI", "NO", "CUI", cui}, // the special-NIT column counts for notes only
             Caso{"NCDA", "SI", "NO", "CUI", ext},
             Caso{"NCDA", "NO", "NO", "CUI", cui},
             Caso{"FESP", "SI", "SI", "EXT", identidad},
             Caso{"FAC", "NO", "NO", "DPI", nit}, // an unlisted document type is written as a NIT
             Caso{"FAC", "NO", "NO", "cui", nit}, // comparisons are exact
             Caso{"FAC", "NO", "NO", "", nit},
         }) {
        db.Olvidar();
        // All three columns are set on each pass because encabezado keeps the values of the
        // previous case.
        encabezado["NitEspecial"] = Valor(c.nitEspecial);
        encabezado["Exportacion"] = Valor(c.exportacion);
        encabezado["FEIdTipoDocumento"] = Valor(c.documento);
        const QString xml = construir(QLatin1String(c.tipo)).xml;
        // Comparing with a list of one also proves that the receiver is written once. The trailing
        // space in the search text leaves the closing tag out.
        EXPECT_EQ(lineasCon(xml, QStringLiteral("<dte:Receptor ")),
                  QStringList{QStringLiteral("        ") + QLatin1String(c.receptor)})
            << c.tipo << " " << c.nitEspecial << " " << c.exportacion << " " << c.documento;
    }
}

TEST_F(FelDocumento, PhrasesGetTwoOrFourAttributesAndTheExemptionPhraseFollows)
{
    // A phrase row is one text split at commas: scenario, phrase type, and optionally resolution
    // number and date. So "1,4" becomes CodigoEscenario 1 and TipoFrase 4, with the last two
    // attributes left off.
    frases = ScriptedDb::Filas({"Valor"}, {{Valor("1,4")}, {Valor("2,1,12345,2019-05-01")}});
    struct Caso {
        const char* tipo;
        const char* Tipo;
        const char* precio;
        const char* exportacion;
        // Phrases expected after the two that come from the server, without indentation or closing
        // tag, which the loop below adds.
        QStringList extra;
    };
    const QString f1 =
        QStringLiteral(R"(          <dte:Frase CodigoEscenario="1" TipoFrase="4"></dte:Frase>)");
    const QString f2 = QStringLiteral(
        R"(          <dte:Frase CodigoEscenario="2" TipoFrase="1" NumeroResolucion="12345" FechaResolucion="2019-05-01"></dte:Frase>)");
    // The extra phrase depends on TipoPrecio N, and the credit note shows that it is not added to
    // notes. Its scenario is 1 for an export; otherwise a bill of exchange takes it from FelE,
    // here 3.
    for (const auto& c : {
             Caso{"FAC", "FACT", "G", "NO", {}},
             Caso{"FAC", "FCAM", "N", "NO", {R"(<dte:Frase CodigoEscenario="3" TipoFrase="4">)"}},
             // the scenario code is read for bills of exchange only
             Caso{"FAC", "FACT", "N", "NO", {R"(<dte:Frase CodigoEscenario="" TipoFrase="4">)"}},
             Caso{"FAC", "FACT", "N", "SI", {R"(<dte:Frase CodigoEscenario="1" TipoFrase="4">)"}},
             Caso{"NCDA", "NCRE", "N", "NO", {}},
         }) {
        db.Olvidar();
        encabezado["Tipo"] = Valor(c.Tipo);
        encabezado["TipoPrecio"] = Valor(c.precio);
        encabezado["Exportacion"] = Valor(c.exportacion);
        const QStringList l = construir(QLatin1String(c.tipo)).xml.split(QStringLiteral("\r\n"));
        // Looks for a line equal to the whole text, indentation included. The result is -1 when
        // there is none, so the ASSERT has to come before the lines that index from it.
        const qsizetype inicio = l.indexOf(QStringLiteral("        <dte:Frases>"));
        ASSERT_GE(inicio, 0) << c.Tipo;
        EXPECT_EQ(l[inicio + 1], f1);
        EXPECT_EQ(l[inicio + 2], f2);
        qsizetype i = inicio + 3;
        for (const QString& e : c.extra)
            EXPECT_EQ(l[i++], QStringLiteral("          ") + e + QStringLiteral("</dte:Frase>")) << c.Tipo;
        // After the expected extras the very next line must close the element, which proves that
        // no further phrase was written.
        EXPECT_EQ(l[i], QStringLiteral("        </dte:Frases>"))
            << c.tipo << " " << c.Tipo << " " << c.precio;
    }
}

TEST_F(FelDocumento, NoPhraseRowsGiveAnEmptyBodiedPhrasesElement)
{
    // Column names without rows: the read succeeds and returns nothing, which is not an error. The
    // element is still written, opened and closed on separate lines.
    frases = ScriptedDb::Filas({"Valor"});
    const QString xml = construir().xml;
    EXPECT_TRUE(xml.contains(QStringLiteral("        <dte:Frases>\r\n        </dte:Frases>\r\n")));
}

TEST_F(FelDocumento, APhraseWithoutItsTwoFieldsStopsTheBuild)
{
    // "1" has no comma, so the phrase type is missing.
    frases = ScriptedDb::Filas({"Valor"}, {{Valor("1")}});
    try {
        construir();
        FAIL() << "built";
    } catch (const ErrorDocumentoFEL& e) {
        // The message quotes the offending row, so whoever maintains the phrases can find it.
        EXPECT_TRUE(e.mensaje().contains(QStringLiteral("'1'"))) << e.mensaje().toStdString();
        // Nothing has been displayed yet, so reporting the error is left to the caller.
        EXPECT_FALSE(e.mostrado());
    }
    // Phrases are read before lines, so a bad phrase ends the build before query 2 is sent.
    EXPECT_TRUE(db.LlamadasA(kProc, QStringLiteral("2")).empty());
    EXPECT_FALSE(Conexion.Abierta());
}

TEST_F(FelDocumento, APaymentNoteHasNoPhrasesNoTaxesButItsSumsRun)
{
    encabezado["Tipo"] = Valor("NABN");
    // The second line has a Null tax. The total still adds both lines: 10.10 + 20.20 = 30.30,
    // written as 30.3.
    lineas = items({{"10.10", "1.10"}, {"20.20", nullptr}});
    const QString xml = construir(QStringLiteral("NCDA")).xml;
    // The phrases are scripted, so an empty list means that the build did not ask for them for
    // NABN.
    EXPECT_TRUE(db.LlamadasA(kProc, QStringLiteral("3")).empty());
    EXPECT_FALSE(xml.contains(QStringLiteral("Frases")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Impuesto")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Complemento")));
    EXPECT_TRUE(xml.contains(QStringLiteral("          <dte:GranTotal>30.3</dte:GranTotal>\r\n")));
}

TEST_F(FelDocumento, LinesAreNumberedAndTheSumsWrittenWithoutTrailingZeros)
{
    // The totals are chosen to end in zeros. The amounts give 0.10 + 0.20 + 99.70 = 100.00,
    // written 100, and the taxes 0.01 + 0 + 10.69 = 10.70, written 10.7.
    lineas = items({{"0.10", "0.01"}, {"0.20", nullptr}, {"99.70", "10.69"}});
    const QString xml = construir().xml;
    EXPECT_EQ(lineasCon(xml, QStringLiteral("NumeroLinea")),
              (QStringList{R"(          <dte:Item BienOServicio="B" NumeroLinea="1">)",
                           R"(          <dte:Item BienOServicio="B" NumeroLinea="2">)",
                           R"(          <dte:Item BienOServicio="B" NumeroLinea="3">)"}));
    // A Null tax is written empty and counts 0.
    EXPECT_EQ(lineasCon(xml, QStringLiteral("dte:MontoImpuesto")),
              (QStringList{"               <dte:MontoImpuesto>0.01</dte:MontoImpuesto>",
                           "               <dte:MontoImpuesto></dte:MontoImpuesto>",
                           "               <dte:MontoImpuesto>10.69</dte:MontoImpuesto>"}));
    // Only the totals are trimmed to 10.7 here; the name IVA and the single total element are part
    // of the expected line.
    EXPECT_EQ(
        lineasCon(xml, QStringLiteral("TotalMontoImpuesto")),
        QStringList{
            R"(            <dte:TotalImpuesto NombreCorto="IVA" TotalMontoImpuesto="10.7"></dte:TotalImpuesto>)"});
    EXPECT_EQ(lineasCon(xml, QStringLiteral("GranTotal")),
              QStringList{"          <dte:GranTotal>100</dte:GranTotal>"});
}

TEST_F(FelDocumento, ExemptPricesGiveTaxableUnitTwo)
{
    // Only the exact text N counts as exempt: the lower-case n gives unit 1, just as G does.
    for (const char* precio : {"N", "G", "n"}) {
        db.Olvidar();
        encabezado["TipoPrecio"] = Valor(precio);
        const QString xml = construir().xml;
        EXPECT_EQ(lineasCon(xml, QStringLiteral("CodigoUnidadGravable")),
                  QStringList{
                      QStringLiteral("               <dte:CodigoUnidadGravable>%1</dte:CodigoUnidadGravable>")
                          .arg(QLatin1String(precio) == QLatin1String("N") ? "2" : "1")})
            << precio;
    }
}

TEST_F(FelDocumento, TheDescriptionFollowsExportAndAddendum)
{
    struct Caso {
        const char* tipo;
        const char* exportacion;
        const char* adendas;
        const char* descripcion;
    };
    // For an invoice the addendum setting wins over export: with 1 the text is code, bar and
    // Descripcion even when Exportacion is SI. With 0, export selects DescripcionP. A note ignores
    // the setting and follows export alone.
    for (const auto& c : {
             Caso{"FAC", "SI", "1", "COD|Producto"},
             Caso{"FAC", "SI", "0", "Product"},
             Caso{"FAC", "NO", "1", "COD|Producto"},
             Caso{"FAC", "NO", "0", "Producto"},
             Caso{"NCDA", "NO", "1", "Producto"},
             Caso{"NCDA", "SI", "1", "Product"},
         }) {
        db.Olvidar();
        encabezado["Exportacion"] = Valor(c.exportacion);
        const QString xml = construir(QLatin1String(c.tipo), QLatin1String(c.adendas)).xml;
        // The tag opens and closes on one line, so searching for the name with its closing bracket
        // finds that line once.
        EXPECT_EQ(lineasCon(xml, QStringLiteral("dte:Descripcion>")),
                  QStringList{QStringLiteral("           <dte:Descripcion><![CDATA[%1]]></dte:Descripcion>")
                                  .arg(QLatin1String(c.descripcion))})
            << c.tipo << " " << c.exportacion << " " << c.adendas;
    }
}

TEST_F(FelDocumento, TheIssueTimeCarriesTheFixedOffset)
{
    // The server's time, 14:05:09, is written unchanged with -06:00 after it; it is not converted
    // from or to another zone.
    const QString xml = construir().xml;
    EXPECT_EQ(
        lineasCon(xml, QStringLiteral("<dte:DatosGenerales")),
        QStringList{
            R"(        <dte:DatosGenerales CodigoMoneda="GTQ" FechaHoraEmision="2024-03-03T14:05:09-06:00" Tipo="FACT"></dte:DatosGenerales>)"});
    db.Olvidar();
    // Export adds Exp="SI" between the currency and the issue time; a domestic document leaves the
    // attribute out instead of writing NO.
    encabezado["Exportacion"] = Valor("SI");
    EXPECT_EQ(
        lineasCon(construir().xml, QStringLiteral("<dte:DatosGenerales")),
        QStringList{
            R"(        <dte:DatosGenerales CodigoMoneda="GTQ" Exp="SI" FechaHoraEmision="2024-03-03T14:05:09-06:00" Tipo="FACT"></dte:DatosGenerales>)"});
}

TEST_F(FelDocumento, EscapedValuesParseBackToWhatTheServerSent)
{
    // Holds the characters that need care in an attribute, the CDATA terminator both alone and
    // preceded by more brackets, and a letter outside ASCII.
    const QString raro = QStringLiteral("A & B <C> \"D\" 'E' ]]> F ]]]]> ñ");
    encabezado["tNombre"] = Valor(raro);
    encabezado["tDireccion"] = Valor(raro);
    encabezado["Referencia"] = Valor(raro);
    encabezado["Instrucciones"] = Valor(raro);
    // Splitting at the comma must come before escaping and leave the rest alone: the two fields
    // are 1&2 and <4>.
    frases = ScriptedDb::Filas({"Valor"}, {{Valor(QStringLiteral("1&2,<4>"))}});
    // Written out instead of using items() because the code needs a quotation mark, which items()
    // cannot supply.
    lineas = ScriptedDb::Filas({"Cantidad", "Codigo", "Descripcion", "DescripcionP", "Precio_Final", "Total",
                                "montoGravable", "montoImpuesto"},
                               {{Valor(D("1")), Valor("X\"Y"), Valor(raro), Valor(""), Valor(D("1")),
                                 Valor(D("1")), Valor(D("1")), Valor(D("0"))}});
    // The addendum is switched on so that Referencia and Observaciones are written and the
    // description carries the code.
    const QString xml = construir(QStringLiteral("FAC"), QStringLiteral("1")).xml;
    // Attribute values stand in double quotes, so the double quote is escaped and the apostrophe
    // can stay as it is.
    EXPECT_TRUE(xml.contains(
        QStringLiteral(R"(NombreReceptor="A &amp; B &lt;C&gt; &quot;D&quot; 'E' ]]&gt; F ]]]]&gt; ñ")")));
    // Inside CDATA nothing can be escaped, so each terminator is cut in two: the section closes
    // after the brackets and a new one opens with the > that followed them. Without this the text
    // would end the section early and break the document.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dte:Direccion><![CDATA[A & B <C> \"D\" 'E' ]]]]><![CDATA[> F "
                                            "]]]]]]><![CDATA[> ñ]]></dte:Direccion>")));

    std::map<QString, QStringList> textos;
    QStringList nombres;
    QStringList frasesLeidas;
    // The exact text above pins the form; parsing it back shows that a reader recovers the
    // original values.
    QXmlStreamReader r(xml);
    QString actual;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            actual = r.qualifiedName().toString();
            if (actual == QLatin1String("dte:Receptor"))
                nombres << r.attributes().value(QStringLiteral("NombreReceptor")).toString();
            if (actual == QLatin1String("dte:Frase"))
                frasesLeidas << r.attributes().value(QStringLiteral("CodigoEscenario")).toString()
                             << r.attributes().value(QStringLiteral("TipoFrase")).toString();
            // readElementText joins neighbouring CDATA sections into one text and moves the reader
            // to the end tag, so the split is invisible here. It accepts only elements without
            // children, which holds for these four.
            if (actual == QLatin1String("dte:Direccion") || actual == QLatin1String("Referencia") ||
                actual == QLatin1String("Observaciones") || actual == QLatin1String("dte:Descripcion"))
                textos[actual] << r.readElementText();
        }
    }
    // The loop also ends when the parser meets malformed XML, so without this check a broken
    // document would look like one with missing values.
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString() << " at line " << r.lineNumber();
    EXPECT_EQ(nombres, QStringList{raro});
    EXPECT_EQ(frasesLeidas, (QStringList{"1&2", "<4>"}));
    // Two addresses in document order: the issuer's first, then the receiver's.
    EXPECT_EQ(textos["dte:Direccion"], (QStringList{"Zona 9", raro}));
    EXPECT_EQ(textos["Referencia"], QStringList{raro});
    // Observaciones is filled from the Instrucciones column.
    EXPECT_EQ(textos["Observaciones"], QStringList{raro});
    EXPECT_EQ(textos["dte:Descripcion"], QStringList{QStringLiteral("X\"Y|") + raro});
}

TEST_F(FelDocumento, ExportComplementCutsBothAddressesTo70Characters)
{
    encabezado["Exportacion"] = Valor("SI");
    // 90 characters, with the letter changing at 60, so the cut text is 60 a's and 10 b's and can
    // be told from the full one.
    const QString direccion = QString(60, QLatin1Char('a')) + QString(30, QLatin1Char('b'));
    encabezado["tDireccion"] = Valor(direccion);
    const QString xml = construir().xml;
    const QString corta = direccion.left(70);
    // The terminator right after the text keeps the uncut address from matching. The two hits are
    // in the complement, while the receiver keeps all 90 characters, as the next check shows.
    EXPECT_EQ(lineasCon(xml, QStringLiteral("<![CDATA[") + corta + QStringLiteral("]]>")).size(), 2);
    EXPECT_EQ(
        lineasCon(xml, QStringLiteral("<dte:Direccion><![CDATA[") + direccion + QStringLiteral("]]>")).size(),
        1);
    EXPECT_TRUE(xml.contains(QStringLiteral("        </dte:Totales>\r\n       <dte:Complementos>\r\n         "
                                            "   <dte:Complemento IDComplemento=\"Exportacion\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "            </dte:Complemento>\r\n       </dte:Complementos>\r\n      </dte:DatosEmision>")));
}

TEST_F(FelDocumento, WhichComplementsEachDocumentGets)
{
    struct Caso {
        const char* tipo;
        const char* Tipo;
        const char* exportacion;
        QStringList nombres; // NombreComplemento, in order
    };
    // When a document is both an export and a bill of exchange, the export complement comes first.
    // NABN gets none although it is built by the same kind as the credit and debit notes.
    for (const auto& c : {
             Caso{"FAC", "FACT", "NO", {}},
             Caso{"FAC", "FACT", "SI", {"Exportacion"}},
             Caso{"FAC", "FCAM", "NO", {"Cambiaria"}},
             Caso{"FAC", "FCAM", "SI", {"Exportacion", "Cambiaria"}},
             Caso{"FAC", "FPEQ", "SI", {}}, // the fragment is built, but no rule writes it
             Caso{"NCDA", "NCRE", "NO", {"Notas"}},
             Caso{"NCDA", "NDEB", "NO", {"Notas"}},
             Caso{"NCDA", "NABN", "NO", {}},
             Caso{"FESP", "FESP", "NO", {"Especial"}},
         }) {
        db.Olvidar();
        encabezado["Tipo"] = Valor(c.Tipo);
        encabezado["Exportacion"] = Valor(c.exportacion);
        const QString xml = construir(QLatin1String(c.tipo)).xml;
        QStringList nombres;
        // The space after the name keeps the enclosing Complementos element out of the result. The
        // two section calls then take the text between the quotes that follow NombreComplemento.
        for (const QString& l : lineasCon(xml, QStringLiteral("<dte:Complemento ")))
            nombres << l.section(QStringLiteral("NombreComplemento=\""), 1).section(QLatin1Char('"'), 0, 0);
        EXPECT_EQ(nombres, c.nombres) << c.tipo << " " << c.Tipo << " " << c.exportacion;
        // Both complements of an export bill share one container, and with no complement the
        // container is left out altogether.
        EXPECT_EQ(xml.count(QStringLiteral("<dte:Complementos>")), c.nombres.isEmpty() ? 0 : 1) << c.Tipo;
        EXPECT_EQ(xml.count(QStringLiteral("</dte:Complementos>")), c.nombres.isEmpty() ? 0 : 1) << c.Tipo;
    }
}

TEST_F(FelDocumento, TheNoteReferenceSitsOnOneLineWithVersionZero)
{
    encabezado["Tipo"] = Valor("NCRE");
    const QString xml = construir(QStringLiteral("NCDA")).xml;
    // The reference comes from the original invoice's columns: FechaFac with its time dropped, Cae
    // as the authorization, FelNumero and FelSerie. The adjustment reason is a fixed text. One
    // long match checks the spacing and line breaks between the elements too.
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "        </dte:Totales>\r\n"
        "        <dte:Complementos>\r\n"
        "            <dte:Complemento IDComplemento=\"Notas\" NombreComplemento=\"Notas\" "
        "URIComplemento=\"http://www.sat.gob.gt/fel/notas.xsd\"> <cno:ReferenciasNota "
        "xmlns:cno=\"http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0\" "
        "FechaEmisionDocumentoOrigen=\"2024-02-01\" MotivoAjuste=\"Devoluciones y Rebajas sobre ventas\" "
        "NumeroAutorizacionDocumentoOrigen=\"UUID-1\" NumeroDocumentoOrigen=\"99\" "
        "SerieDocumentoOrigen=\"S1\" "
        "Version=\"0.0\" xsi:schemaLocation=\"http://www.sat.gob.gt/face2/ComplementoReferenciaNota/0.1.0\">"
        "</cno:ReferenciasNota>\r\n"
        "            </dte:Complemento>\r\n"
        "        </dte:Complementos>\r\n"
        "      </dte:DatosEmision>\r\n")))
        << xml.toStdString();
}

TEST_F(FelDocumento, TheBillOfExchangeOwesTheGrandTotalOnItsDueDate)
{
    encabezado["Tipo"] = Valor("FCAM");
    // 100.50 + 49.50 = 150.00, so the instalment and the grand total must both read 150, in the
    // same trimmed form.
    lineas = items({{"100.50", "10.77"}, {"49.50", "5.30"}});
    const QString xml = construir().xml;
    EXPECT_EQ(lineasCon(xml, QStringLiteral("GranTotal")),
              QStringList{"          <dte:GranTotal>150</dte:GranTotal>"});
    EXPECT_EQ(lineasCon(xml, QStringLiteral("cfc:MontoAbono")),
              QStringList{"                <cfc:MontoAbono>150</cfc:MontoAbono>"});
    // Vence is a date and time, but only its date part is written.
    EXPECT_EQ(lineasCon(xml, QStringLiteral("cfc:FechaVencimiento")),
              QStringList{"                <cfc:FechaVencimiento>2024-04-02</cfc:FechaVencimiento>"});
    // Checks the exact indentation of both tags: seven spaces before the opening one and eight
    // before the closing one.
    EXPECT_EQ(lineasCon(xml, QStringLiteral("dte:Complementos>")),
              (QStringList{"       <dte:Complementos>", "        </dte:Complementos>"}));
}

TEST_F(FelDocumento, TheSpecialInvoiceWithholdsIsrAndVat)
{
    // The amounts are in the header because the one row of this kind serves the lines as well:
    // 1000.00 - 44.64 - 107.14 = 848.22.
    encabezado["Precio_Final"] = Valor(D("1000.00"));
    encabezado["montoISR"] = Valor(D("44.64"));
    encabezado["montoImpuesto"] = Valor(D("107.14"));
    const QString xml = construir(QStringLiteral("FESP")).xml;
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "                 <cfe:RetencionISR>44.64</cfe:RetencionISR>\r\n"
        "                 <cfe:RetencionIVA>107.14</cfe:RetencionIVA>\r\n"
        "                 <cfe:TotalMenosRetenciones>848.22</cfe:TotalMenosRetenciones>\r\n")));
    // No phrases for a special invoice.
    EXPECT_TRUE(db.LlamadasA(kProc, QStringLiteral("3")).empty());
    EXPECT_FALSE(xml.contains(QStringLiteral("Frases")));
}

TEST_F(FelDocumento, TheAddendumIsWrittenOnlyWhenTheSettingIsOne)
{
    // The setting is compared exactly: a leading space or a second digit is enough to leave the
    // addendum out. For the empty text construir scripts no reply, so that pass covers a setting
    // without a scripted row.
    for (const char* valor : {"0", "", "S", " 1", "11"}) {
        db.Olvidar();
        const QString xml = construir(QStringLiteral("FAC"), QLatin1String(valor)).xml;
        EXPECT_FALSE(xml.contains(QStringLiteral("Adenda"))) << valor;
    }
    db.Olvidar();
    const QString xml = construir(QStringLiteral("FAC"), QStringLiteral("1")).xml;
    // The addendum follows the closed DTE element and stays inside SAT, as the next check on the
    // end of the document confirms.
    EXPECT_TRUE(xml.contains(
        QStringLiteral("    </dte:DTE>\r\n<dte:Adenda>\r\n   <Referencia>REF</Referencia>\r\n")));
    EXPECT_TRUE(xml.endsWith(
        QStringLiteral("   <Nif>NIF1</Nif>\r\n</dte:Adenda>\r\n  </dte:SAT>\r\n</dte:GTDocumento>\r\n")));
}

TEST_F(FelDocumento, APaymentNoteAddendumCarriesTheOriginalDocument)
{
    // These five fields hold the same data that the Notas complement carries for a credit note. A
    // payment note has no such complement, so its addendum is where they appear.
    const QString referencia =
        QStringLiteral("   <FechaEmisionDocumentoOrigen>2024-02-01</FechaEmisionDocumentoOrigen>\r\n"
                       "   <MotivoAjuste>Devoluciones y Rebajas sobre ventas</MotivoAjuste>\r\n"
                       "   <NumeroAutorizacionDocumentoOrigen>UUID-1</NumeroAutorizacionDocumentoOrigen>\r\n"
                       "   <NumeroDocumentoOrigen>99</NumeroDocumentoOrigen>\r\n"
                       "   <SerieDocumentoOrigen>S1</SerieDocumentoOrigen>\r\n");
    const QString comun =
        QStringLiteral("<dte:Adenda>\r\n   <CodigoCliente>C1</CodigoCliente>\r\n"
                       "   <TelefonoCliente>2233</TelefonoCliente>\r\n"
                       "   <Referencia>REF</Referencia>\r\n   <HechoPor>super</HechoPor>\r\n");
    encabezado["Tipo"] = Valor("NABN");
    EXPECT_TRUE(construir(QStringLiteral("NCDA"), QStringLiteral("1"))
                    .xml.contains(comun + referencia + "</dte:Adenda>"));
    db.Olvidar();
    encabezado["Tipo"] = Valor("NCRE");
    // Finding the closing tag directly after the common fields proves that a credit note's
    // addendum does not repeat the reference.
    EXPECT_TRUE(construir(QStringLiteral("NCDA"), QStringLiteral("1")).xml.contains(comun + "</dte:Adenda>"));
}

TEST_F(FelDocumento, NullsAreWrittenEmpty)
{
    // The whole attribute value becomes empty: a Null date must not leave the fixed offset
    // standing alone.
    encabezado["Fecha"] = Valor::Nulo(Valor::Tipo::FechaHora);
    encabezado["tNombre"] = Valor::Nulo();
    // Only a bill of exchange writes a due date, so the Null in Vence needs this type to be seen.
    encabezado["Tipo"] = Valor("FCAM");
    encabezado["Vence"] = Valor::Nulo(Valor::Tipo::FechaHora);
    const QString xml = construir().xml;
    EXPECT_TRUE(xml.contains(QStringLiteral("FechaHoraEmision=\"\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("NombreReceptor=\"\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cfc:FechaVencimiento></cfc:FechaVencimiento>")));
}

TEST_F(FelDocumento, FailuresStopTheBuildWithNothingLeftOpen)
{
    // No header row.
    db.Responder(kProc, QStringLiteral("1"), ScriptedDb::Filas({"Tipo"}));
    try {
        ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("A"), 15);
        FAIL() << "built without a header";
    } catch (const ErrorDocumentoFEL& e) {
        EXPECT_EQ(e.mensaje(), QStringLiteral("No se encontraron los datos del documento FAC A-15"));
    }
    // The build stops after the header read, before the setting or the phrases, and closes the one
    // connection it had opened.
    EXPECT_EQ(db.Llamadas().size(), 1u);
    EXPECT_EQ(db.Cierres(), 1);

    // A connection that does not open: its message is shown once, and nothing is read.
    db.Olvidar();
    db.FallarApertura(QStringLiteral("Servidor no disponible"));
    try {
        ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("A"), 15);
        FAIL() << "built without a connection";
    } catch (const ErrorDocumentoFEL& e) {
        // True because the failed opening has already shown its message, so the caller can tell
        // that it need not show it again.
        EXPECT_TRUE(e.mostrado());
    }
    EXPECT_TRUE(db.Llamadas().empty());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Servidor no disponible"});

    // A failing read reaches the caller as it came.
    db.Olvidar();
    db.Responder(kProc, QStringLiteral("1"), filas(encabezado));
    // Header and phrases get their replies so that the build gets as far as the lines, where the
    // failure is placed.
    db.Responder(kProc, QStringLiteral("3"), frases);
    db.FallarComando(kProc, QStringLiteral("2"), QStringLiteral("Tiempo de espera agotado"));
    // The database error is not wrapped in ErrorDocumentoFEL, so a caller has to be ready for both
    // types.
    EXPECT_THROW(ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("A"), 15), ErrorBaseDatos);
    EXPECT_FALSE(Conexion.Abierta());

    // A missing column, likewise.
    db.Olvidar();
    // A copy, so that the fixture's header keeps its Moneda column.
    Columnas sinMoneda = encabezado;
    sinMoneda.erase("Moneda");
    db.Responder(kProc, QStringLiteral("1"), filas(sinMoneda));
    EXPECT_THROW(ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("A"), 15), ErrorBaseDatos);

    // An unknown kind reads nothing.
    db.Olvidar();
    // The kind is compared with case, so "fac" is unknown. It is rejected before any read.
    EXPECT_THROW(ConstruirFEL(QStringLiteral("fac"), QStringLiteral("A"), 15), ErrorDocumentoFEL);
    EXPECT_TRUE(db.Llamadas().empty());
}

} // namespace
