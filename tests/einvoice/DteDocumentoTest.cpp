/*
 * Exercises ConstruirDTE, which turns a series, a number and a document type into a JSON document.
 * Most tests script the header and item rows that the database would return, build the document,
 * then read values by path or search the emitted text. Others make a query fail or leave out data,
 * and expect no document and a single message. A second group builds from the demo database,
 * compares the bytes with golden files and runs a Python script that checks them against a JSON
 * schema. The last test checks that script on its own.
 */
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

#include "FelPruebas.h"
#include "einvoice/DteDocumento.h"
#include "support/ScriptedDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The parse result is dereferenced without a test, so the text must be a valid decimal. Amounts
// start as text so that a figure such as 0.125 reaches the code exactly, which the rounding cases
// depend on.
Valor ValorDecimal(const char* t)
{
    return Valor(*Decimal::leer(t));
}

// The text needs both date and time in exactly this pattern. With the date alone, fromString gives
// an invalid QDateTime, hence the "00:00:00" on the dates that have no time.
Valor ValorFecha(const char* t)
{
    return Valor(QDateTime::fromString(QString::fromLatin1(t), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A header row with every column the document reads; tests change what they are about.
std::map<QString, Valor> encabezadoDte()
{
    std::map<QString, Valor> c;
    auto t = [&](const char* n, const char* v) { c[QString::fromLatin1(n)] = Valor(QString::fromUtf8(v)); };
    // Zero days means cash: the credit note case expects condicionOperacion "1" from this value,
    // while the cases that set 30 expect "2".
    c[QStringLiteral("Dias")] = Valor(0);
    c[QStringLiteral("Percepcion")] = ValorDecimal("0");
    t("FESVTipoDTE", "01");
    t("Control", "DTE-01-M001P001-000000000000001");
    t("IdDocumento", "A1B2C3D4-0000-4000-8000-000000000001");
    // An afternoon hour, so that a 12-hour format would show: horEmi must read 14:05:00 and not
    // 02:05:00.
    c[QStringLiteral("Fecha")] = ValorFecha("2024-07-30 14:05:00");
    t("TipoCCF", "03");
    // A credit note repeats this number in documentoRelacionado and on its body line.
    t("NumCCF", "CCF-1");
    c[QStringLiteral("FechaCCF")] = ValorFecha("2024-07-01 00:00:00");
    t("nit", "06142803901121");
    t("nrc", "1234567");
    t("RazonSocial", "EMISOR");
    t("codActividad", "46900");
    t("descActividad", "Venta");
    t("FESVTipoEstablecimiento", "01");
    t("Region1Code", "06");
    t("LocalityCode", "14");
    t("DireccionRS", "Calle 1");
    t("telefono", "22604000");
    t("correo", "e@x.sv");
    t("FEIDTipoDocumento", "13");
    // For type 14 this value, and not reNit, is expected as the excluded subject's numDocumento.
    t("FENumeroDocumento", "04567890-1");
    t("reNit", "06140101951015");
    t("reNrc", "2345678");
    t("reIdActividad", "47190");
    t("reActividad", "Comercio");
    t("Actividad", "Comercio");
    t("reNombre", "CLIENTE");
    t("expPais", "9483");
    t("expPaisNombre", "GUATEMALA");
    c[QStringLiteral("expPersona")] = Valor(1);
    t("reDireccion", "Av 2");
    t("reDepartamento", "05");
    t("reMunicipio", "01");
    t("reTelefono", "22889900");
    t("reMail", "c@x.sv");
    t("TipoRE", "03");
    c[QStringLiteral("GeneracionRE")] = Valor(2);
    t("NumeroRE", "N-1");
    c[QStringLiteral("FechaRe")] = ValorFecha("2024-07-30 00:00:00");
    // Types 07 and 14 have no item query, so their single body line takes its amount from here:
    // montoSujetoGrav in one, compra in the other.
    c[QStringLiteral("Monto")] = ValorDecimal("20.00");
    t("CodigoRetencion", "22");
    c[QStringLiteral("IvaRetenido")] = ValorDecimal("0.20");
    t("Descripcion", "Retencion");
    return c;
}

// Makes a recordset of one row. The columns come out in the map's key order and not in the order
// encabezadoDte fills them; name and value are added in the same pass, so the two lists stay
// aligned.
Recordset fila(const std::map<QString, Valor>& c)
{
    QStringList columnas;
    Recordset::Fila valores;
    for (const auto& [k, v] : c) {
        columnas << k;
        valores.push_back(v);
    }
    return ScriptedDb::Filas(columnas, {valores});
}

struct Articulo {
    const char* cantidad;
    const char* precioFinal;
    const char* precio;
    const char* impuesto;
};

// Descriptions are numbered by position, ARTICULO 1, ARTICULO 2 and so on, which lets a test see
// whether the row order was kept. An empty list still gives a recordset with its columns, but with
// no rows.
Recordset articulos(std::vector<Articulo> filas)
{
    std::vector<Recordset::Fila> v;
    int n = 0;
    for (const auto& a : filas)
        v.push_back({Valor(1), ValorDecimal(a.cantidad), Valor(QStringLiteral("ARTICULO %1").arg(++n)),
                     ValorDecimal(a.precioFinal), ValorDecimal(a.precio), ValorDecimal(a.impuesto)});
    return ScriptedDb::Filas({"tipoItem", "Cantidad", "Descripcion", "Precio_Final", "Precio", "Impuesto"},
                             v);
}

// ConstruirDTE takes neither a database nor a dialog object as argument, so the two doubles are
// members here and are in place before each test body runs.
class DocumentoDte : public ::testing::Test
{
protected:
    // Builds a document from the standard header with the given changes laid over it. A change can
    // replace or add a column but not remove one, so the missing-column case prepares its own
    // header. The type goes only to ConstruirDTE; FESVTipoDTE in the row stays "01" unless the
    // caller changes it too.
    std::optional<ObjetoJson> construir(const char* tipo, std::map<QString, Valor> cambios = {},
                                        std::vector<Articulo> items = {{"2", "11.30", "10", "1.30"}})
    {
        std::map<QString, Valor> c = encabezadoDte();
        for (auto& [k, v] : cambios)
            c[k] = v;
        // Registered without an option, so this reply serves the header query under whichever
        // option the type uses: 6, 10, 17 or 19.
        db.Responder(QStringLiteral("qorGetFESalvador"), fila(c));
        // Option 7 brings the items of an invoice and option 11 those of a credit note. Both get
        // the same rows, so this helper works for either without looking at the type.
        db.Responder(QStringLiteral("qorGetFESalvador"), QStringLiteral("7"), articulos(items));
        db.Responder(QStringLiteral("qorGetFESalvador"), QStringLiteral("11"), articulos(items));
        return ConstruirDTE(QStringLiteral("FSV"), 1001, QString::fromLatin1(tipo), QStringLiteral("00"));
    }

    ScriptedDb db;
    ScriptedDialogs dialogos;
};

// The worked examples: one item of 2 at 11.30 with 1.30 of tax per unit, no perception, cash.
TEST_F(DocumentoDte, TheWorkedInvoiceAndTaxCreditVoucherMatchTheirGoldenText)
{
    for (const char* tipo : {"01", "03"}) {
        SCOPED_TRACE(tipo);
        // The header's own type is changed along with the argument, so that the row and the
        // requested type agree in the golden text.
        auto doc = construir(tipo, {{QStringLiteral("FESVTipoDTE"), Valor(QString::fromLatin1(tipo))}});
        ASSERT_TRUE(doc);
        // The golden comparison uses the non-compact form, plus a final line break added by hand.
        // The comparison is by bytes, so both matter.
        doc->FijarCompacto(false);
        EXPECT_TRUE(CoincideConDoradoBytes(doc->Emitir().toUtf8() + '\n',
                                           QStringLiteral("dte-ejemplo-%1.json").arg(QLatin1String(tipo))));
    }
    EXPECT_TRUE(dialogos.Mostradas().empty());
}

TEST_F(DocumentoDte, QueriesByTypeWithTheirParameters)
{
    // The call texts include parameter names, types and order, so a change in any of these fails
    // the test.
    struct Caso {
        const char* tipo;
        const char* encabezado;
        const char* items; // "" = none
    };
    for (const Caso& c :
         std::vector<Caso>{{"01",
                            "qorGetFESalvador @Opcion=Entero:6 @Serie=Texto:'FSV' "
                            "@Numero=Entero:1001 @TipoDTE=Texto:'01'",
                            "qorGetFESalvador @Opcion=Entero:7 @Serie=Texto:'FSV' @Numero=Entero:1001"},
                           {"04",
                            "qorGetFESalvador @Opcion=Entero:19 @Serie=Texto:'FSV' "
                            "@Numero=Entero:1001 @TipoDTE=Texto:'04'",
                            "qorGetFESalvador @Opcion=Entero:7 @Serie=Texto:'FSV' @Numero=Entero:1001"},
                           {"05",
                            "qorGetFESalvador @Opcion=Entero:10 @Serie=Texto:'FSV' "
                            "@Numero=Entero:1001 @TipoDTE=Texto:'05'",
                            "qorGetFESalvador @Opcion=Entero:11 @Serie=Texto:'FSV' @Numero=Entero:1001"},
                           {"07", "qorGetFESalvador @Opcion=Entero:17 @Numero=Entero:1001", ""},
                           {"14", "qorGetFESalvador @Opcion=Entero:17 @Numero=Entero:1001", ""}}) {
        SCOPED_TRACE(c.tipo);
        // Clears the calls recorded for the previous type before the next build; otherwise
        // Descripciones would return those as well and the list would not match.
        db.Olvidar();
        ASSERT_TRUE(construir(c.tipo));
        // The list is compared in order: the header query first, then the items. Types 07 and 14
        // stop after the header, and their query carries no series.
        QStringList esperado = {QString::fromLatin1(c.encabezado)};
        if (*c.items)
            esperado << QString::fromLatin1(c.items);
        EXPECT_EQ(db.Descripciones(), esperado);
    }
}

// What a case changes and the paths it checks, with their expected text.
struct CasoDte {
    const char* nombre;
    const char* tipo;
    // Laid over the standard header by construir, so a row names just the columns its case is
    // about.
    std::map<QString, Valor> cambios;
    std::vector<Articulo> items;
    // Pairs of path and text. Numbers are compared as the document writes them, without trailing
    // zeros: 22.60 is "22.6" and 20.00 is "20".
    std::vector<std::pair<const char*, const char*>> esperado;
};

// The export row separates the two prices: the line is 2 x 11.30 = 22.6, the totals are 2 x 10 =
// 20, and the payment is again 22.6. In the perception row, 0.125 becomes 0.12, so the payable
// total is 22.60 + 0.12 = 22.72, while montoTotalOperacion stays at 22.6. In the two-item row, the
// second line keeps 3 x 0.132301 = 0.396903 unrounded; the sum 0.972124 is cut to 0.97 only in the
// total.
TEST_F(DocumentoDte, SumsRoundingsAndTermsAsATable)
{
    // The eight-decimal row hits exact halves from both sides. 1.125 x 0.132301 = 0.148838625
    // stays at ...862 because 2 is even; 1.125 x 0.132303 = 0.148840875 goes up to ...088 because
    // 7 is odd; 0.5 x 0.00000003 = 0.000000015 goes up to 0.00000002. Rounding halves up would
    // break the first, and truncating the other two. Likewise 0.12345 to four places must give
    // 0.1234.
    const std::vector<CasoDte> casos = {
        {"export invoice: lines at Precio_Final, totals at Precio",
         "11",
         {},
         {{"2", "11.30", "10", "1.30"}},
         {{"cuerpoDocumento[0].precioUni", "11.3"},
          {"cuerpoDocumento[0].ventaGravada", "22.6"},
          {"cuerpoDocumento[0].tributos[0]", "C3"},
          {"resumen.totalGravada", "20"},
          {"resumen.totalPagar", "20"},
          {"resumen.pagos[0].montoPago", "22.6"},
          {"resumen.totalLetras", "VEINTE CON 00/100"}}},
        {"30-day terms on an invoice",
         "01",
         {{QStringLiteral("Dias"), Valor(30)}},
         {{"2", "11.30", "10", "1.30"}},
         {{"resumen.condicionOperacion", "2"},
          {"resumen.pagos[0].codigo", "02"},
          {"resumen.pagos[0].plazo", "01"},
          {"resumen.pagos[0].periodo", "30"}}},
        {"30-day terms on a tax credit voucher",
         "03",
         {{QStringLiteral("Dias"), Valor(30)}},
         {{"2", "11.30", "10", "1.30"}},
         {{"resumen.condicionOperacion", "2"}, {"resumen.pagos[0].codigo", "02"}}},
        {"perception 0.125 rounds half to even to 0.12",
         "03",
         {{QStringLiteral("Percepcion"), ValorDecimal("0.125")}},
         {{"2", "11.30", "10", "1.30"}},
         {{"resumen.ivaPerci1", "0.12"},
          {"resumen.totalPagar", "22.72"},
          {"resumen.pagos[0].montoPago", "22.72"},
          {"resumen.montoTotalOperacion", "22.6"}}},
        {"1.1 x 3 is written 3.3",
         "01",
         {},
         {{"3", "1.1", "1", "0.1"}},
         {{"cuerpoDocumento[0].ventaGravada", "3.3"},
          {"cuerpoDocumento[0].ivaItem", "0.3"},
          {"resumen.totalPagar", "3.3"},
          {"resumen.totalIva", "0.3"}}},
        {"two rows in the query's order, unrounded tax per line",
         "01",
         {},
         {{"1", "5.00", "4.424779", "0.575221"}, {"3", "1.15", "1.017699", "0.132301"}},
         {{"cuerpoDocumento[0].numItem", "1"},
          {"cuerpoDocumento[1].numItem", "2"},
          {"cuerpoDocumento[1].descripcion", "ARTICULO 2"},
          {"cuerpoDocumento[1].ivaItem", "0.396903"},
          {"cuerpoDocumento[1].precioUni", "1.15"},
          {"resumen.totalIva", "0.97"},
          {"resumen.totalPagar", "8.45"}}},
        {"tax per line to the 8 decimals the schema allows, half to even",
         "01",
         {},
         {{"1.125", "1.15", "1.017699", "0.132301"},
          {"1.125", "1.15", "1.017699", "0.132303"},
          {"0.5", "1", "0.9", "0.00000003"}},
         {{"cuerpoDocumento[0].ivaItem", "0.14883862"},
          {"cuerpoDocumento[1].ivaItem", "0.14884088"},
          {"cuerpoDocumento[2].ivaItem", "0.00000002"},
          {"cuerpoDocumento[0].cantidad", "1.125"}}},
        {"line amounts to four places, half to even",
         "03",
         {},
         {{"1", "1", "0.12345", "0"}},
         {{"cuerpoDocumento[0].precioUni", "0.1234"}, {"resumen.totalGravada", "0.12"}}},
        {"credit note: related document and the voucher's number on each line",
         "05",
         {},
         {{"2", "11.30", "10", "1.30"}},
         {{"documentoRelacionado[0].numeroDocumento", "CCF-1"},
          {"documentoRelacionado[0].tipoGeneracion", "2"},
          {"documentoRelacionado[0].fechaEmision", "2024-07-01"},
          {"cuerpoDocumento[0].numeroDocumento", "CCF-1"},
          {"resumen.montoTotalOperacion", "22.6"},
          {"resumen.condicionOperacion", "1"}}},
        {"remittance note: one total in words, its own total",
         "04",
         {},
         {{"2", "11.30", "10", "1.30"}},
         {{"receptor.tipoDocumento", "36"},
          {"receptor.bienTitulo", "02"},
          {"resumen.montoTotalOperacion", "22.6"},
          {"resumen.totalLetras", "VEINTIDOS CON 60/100"}}},
        {"retention voucher from the header",
         "07",
         {},
         {},
         {{"cuerpoDocumento[0].montoSujetoGrav", "20"},
          {"cuerpoDocumento[0].tipoDoc", "2"},
          {"resumen.totalIVAretenido", "0.2"},
          {"resumen.totalIVAretenidoLetras", "CERO CON 20/100"}}},
        {"excluded subject from the header",
         "14",
         {{QStringLiteral("Monto"), ValorDecimal("150.00")}},
         {},
         {{"sujetoExcluido.numDocumento", "04567890-1"},
          {"cuerpoDocumento[0].compra", "150"},
          {"resumen.totalPagar", "150"},
          {"resumen.totalLetras", "CIENTO CINCUENTA CON 00/100"}}},
        {"issue time on the 24-hour clock",
         "01",
         {},
         {{"2", "11.30", "10", "1.30"}},
         {{"identificacion.fecEmi", "2024-07-30"}, {"identificacion.horEmi", "14:05:00"}}},
    };
    for (const CasoDte& c : casos) {
        // Puts the case's name in the failure message, since the paths and values alone don't tell
        // which row they came from.
        SCOPED_TRACE(c.nombre);
        auto doc = construir(c.tipo, c.cambios, c.items);
        // An ASSERT leaves the whole test, so a row that builds nothing also ends the rows after
        // it. It has to come before doc is dereferenced.
        ASSERT_TRUE(doc);
        for (const auto& [ruta, valor] : c.esperado)
            EXPECT_EQ(doc->TextoDe(QString::fromLatin1(ruta)), QString::fromUtf8(valor)) << ruta;
    }
}

TEST_F(DocumentoDte, MembersThatEachTypeCarriesOrLeavesOut)
{
    auto exp = construir("11");
    ASSERT_TRUE(exp);
    // Emitted in the default compact form. The searches below depend on it, because their patterns
    // have no space after the colon.
    const QString t = exp->Emitir();
    // The key must be spelled exactly this way in the export type; the next check makes sure the
    // other form is not written as well.
    EXPECT_TRUE(t.contains(QLatin1String("\"motivoContigencia\":null")));
    EXPECT_FALSE(t.contains(QLatin1String("motivoContin\"")));
    // Existe asks whether the member is there at all, which is different from being there with a
    // null value.
    EXPECT_FALSE(exp->Existe(QStringLiteral("documentoRelacionado")));
    EXPECT_FALSE(exp->Existe(QStringLiteral("extension")));
    EXPECT_FALSE(exp->Existe(QStringLiteral("receptor.direccion")));
    EXPECT_FALSE(exp->Existe(QStringLiteral("cuerpoDocumento[0].tipoItem")));
    EXPECT_EQ(exp->TextoDe(QStringLiteral("emisor.regimen")), QStringLiteral("EX-1.1000.000"));
    // Checks the order of the members: nombre has to be the first one in the export receptor.
    EXPECT_EQ(exp->ObjetoDe(QStringLiteral("receptor")).NombreEn(0), QStringLiteral("nombre"));
    // Counted in the text because a key written twice would not show when read by path.
    EXPECT_EQ(t.count(QLatin1String("\"nombre\":\"CLIENTE\"")), 1);

    auto fac = construir("01");
    ASSERT_TRUE(fac);
    EXPECT_FALSE(fac->Existe(QStringLiteral("receptor.nombreComercial")));
    EXPECT_TRUE(fac->Existe(QStringLiteral("documentoRelacionado")));

    auto rem = construir("04");
    ASSERT_TRUE(rem);
    // The count covers the whole text, so a second totalLetras at any level would fail.
    EXPECT_EQ(rem->Emitir().count(QLatin1String("totalLetras")), 1);
}

TEST_F(DocumentoDte, TextsAreKeptAsTheyAreAndNullTextsBecomeJsonNull)
{
    // The name has an accent, quotes, a backslash and a trailing space: TextoDe must give it back
    // untouched, space included, and Emitir must escape just the quotes and the backslash. The
    // empty Valor stands for a database null in the phone column.
    auto doc =
        construir("03", {{QStringLiteral("reNombre"), Valor(QStringLiteral("FERRETERÍA \"EL\" \\ 1 "))},
                         {QStringLiteral("reTelefono"), Valor()}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->TextoDe(QStringLiteral("receptor.nombre")), QStringLiteral("FERRETERÍA \"EL\" \\ 1 "));
    EXPECT_TRUE(doc->Emitir().contains(QStringLiteral("\"nombre\":\"FERRETERÍA \\\"EL\\\" \\\\ 1 \"")));
    // The null phone keeps its place before correo and is written as null, neither dropped nor
    // turned into an empty string.
    EXPECT_TRUE(doc->Emitir().contains(QLatin1String("\"telefono\":null,\"correo\":\"c@x.sv\"")));
}

TEST_F(DocumentoDte, AnItemQueryWithoutRowsGivesAnEmptyBodyAndZeroTotals)
{
    // Only the item query comes back empty here. That is a valid document with zero totals,
    // whereas a header query without rows stops the build.
    auto doc = construir("01", {}, {});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->TamanoArreglo(QStringLiteral("cuerpoDocumento")), 0);
    EXPECT_EQ(doc->TextoDe(QStringLiteral("resumen.totalPagar")), QStringLiteral("0"));
    EXPECT_EQ(doc->TextoDe(QStringLiteral("resumen.totalLetras")), QStringLiteral("CERO CON 00/100"));
}

// A thousand millions and more in words: the plural of the millions follows their whole count, and an
// amount past a 32-bit whole part is a document like any other, within the schema's 200 characters.
TEST_F(DocumentoDte, TheTotalInWordsIsRightFromAThousandMillionsOn)
{
    // 2001000000 is 2001 millions, hence DOS MIL UN MILLONES. 3000000000 is above 2147483647, the
    // largest signed 32-bit integer. The export item has equal prices and no tax because that type
    // takes its totals from Precio. The two spaces before CON are part of the expected text in
    // these amounts, which have nothing below the million.
    struct Caso {
        const char* tipo;
        Articulo item;
        const char* total;
        const char* letras;
    } casos[] = {
        {"01",
         {"1", "1000000000.00", "884955752.21", "115044247.79"},
         "1000000000",
         "UN MIL MILLONES  CON 00/100"},
        {"01",
         {"1", "2001000000.00", "1770796460.18", "230203539.82"},
         "2001000000",
         "DOS MIL UN MILLONES  CON 00/100"},
        {"01",
         {"1", "3000000000.00", "2654867256.64", "345132743.36"},
         "3000000000",
         "TRES MIL MILLONES  CON 00/100"},
        {"03",
         {"1", "3000000000.00", "2654867256.64", "345132743.36"},
         "3000000000",
         "TRES MIL MILLONES  CON 00/100"},
        {"11", {"1", "3000000000.00", "3000000000.00", "0"}, "3000000000", "TRES MIL MILLONES  CON 00/100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.total);
        auto doc = construir(c.tipo, {}, {c.item});
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->TextoDe(QStringLiteral("resumen.totalPagar")), QString::fromLatin1(c.total));
        const QString letras = doc->TextoDe(QStringLiteral("resumen.totalLetras"));
        EXPECT_EQ(letras, QString::fromLatin1(c.letras));
        EXPECT_LE(letras.size(), 200);
    }
}

TEST_F(DocumentoDte, WhatCannotBeReadStopsTheDocumentWithAMessage)
{
    struct Caso {
        const char* nombre;
        // Scripts the replies for one failure on a database of its own, instead of going through
        // construir, which would register a complete set of good replies.
        std::function<void(ScriptedDb&)> preparar;
        const char* tipo;
        const char* mensaje; // part of the text shown
    };
    const std::vector<Caso> casos = {
        {"no header row",
         [](ScriptedDb& db) { db.Responder("qorGetFESalvador", ScriptedDb::Filas({"Dias"})); }, "01",
         "No se encontraron los datos del documento electrónico FSV-1001"},
        {"a missing column",
         [](ScriptedDb& db) {
             auto c = encabezadoDte();
             c.erase(QStringLiteral("Control"));
             db.Responder("qorGetFESalvador", fila(c));
         },
         "01", "Control"},
        {"a Null date",
         [](ScriptedDb& db) {
             // The null is typed as a date, so what fails is the lack of a value and not the
             // column's type. Type 14 reads no items, so the header is the only reply needed.
             auto c = encabezadoDte();
             c[QStringLiteral("Fecha")] = Valor::Nulo(Valor::Tipo::FechaHora);
             db.Responder("qorGetFESalvador", fila(c));
         },
         "14", "La columna 'Fecha' no tiene valor"},
        {"a Null quantity",
         [](ScriptedDb& db) {
             // A good header comes first, so that the build gets as far as the item query and
             // fails on the quantity.
             db.Responder("qorGetFESalvador", fila(encabezadoDte()));
             db.Responder("qorGetFESalvador", "7",
                          ScriptedDb::Filas(
                              {"tipoItem", "Cantidad", "Descripcion", "Precio_Final", "Precio", "Impuesto"},
                              {{Valor(1), Valor::Nulo(Valor::Tipo::Decimal), Valor("X"), ValorDecimal("1"),
                                ValorDecimal("1"), ValorDecimal("0")}}));
         },
         "01", "La columna 'Cantidad' no tiene valor"},
        {"a failed item query",
         [](ScriptedDb& db) {
             db.Responder("qorGetFESalvador", fila(encabezadoDte()));
             // Just option 7 fails, after the header has been read. The database's own error text
             // must reach the message.
             db.FallarComando("qorGetFESalvador", "7", "Tiempo de espera agotado");
         },
         "01", "Tiempo de espera agotado"},
        {"a type outside the list", [](ScriptedDb&) {}, "06", "Tipo de documento electrónico no válido: 06"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // New doubles for each case, so that neither replies nor messages carry over and the count
        // of one below refers to this case alone. They must exist before preparar and ConstruirDTE
        // run.
        ScriptedDb base;
        ScriptedDialogs cajas;
        c.preparar(base);
        EXPECT_FALSE(
            ConstruirDTE(QStringLiteral("FSV"), 1001, QString::fromLatin1(c.tipo), QStringLiteral("00")));
        // Must be an ASSERT: with an EXPECT the test would go on and index an empty list when no
        // message was shown.
        ASSERT_EQ(cajas.Mostradas().size(), 1u);
        EXPECT_TRUE(cajas.Mostradas()[0].texto.contains(QString::fromUtf8(c.mensaje)))
            << cajas.Mostradas()[0].texto.toStdString();
    }
}

TEST_F(DocumentoDte, AConnectionThatDoesNotOpenIsShownOnceAndNothingIsBuilt)
{
    // Fails the opening of the connection rather than a command, so no call may be recorded and
    // the user sees one message, not one per query.
    db.FallarApertura(QStringLiteral("No se pudo conectar con el servidor"));
    EXPECT_FALSE(ConstruirDTE(QStringLiteral("FSV"), 1001, QStringLiteral("01"), QStringLiteral("00")));
    EXPECT_EQ(dialogos.Mostradas().size(), 1u);
    EXPECT_TRUE(db.Llamadas().empty());
}

// ---------------------------------------------------------------- the demo database

class DocumentoDteDemo : public PruebaFelDemo
{
};

// The type also names the golden file, dte-demo-01.json for "01", and esquema names the schema
// file without its extension.
struct DemoDte {
    const char* serie;
    int numero;
    const char* tipo;
    const char* esquema;
};

const std::vector<DemoDte> documentosDemo = {
    {"FSV", 1001, "01", "fe-fc-v1"},  {"CSV", 2001, "03", "fe-ccf-v3"}, {"RSV", 3001, "04", "fe-nr-v3"},
    {"NSV", 4001, "05", "fe-nc-v3"},  {"CRSV", 6001, "07", "fe-cr-v1"}, {"XSV", 5001, "11", "fe-fex-v1"},
    {"FSE", 7001, "14", "fe-fse-v1"},
};

// Every type built on the stand-in, as golden text and against the tax authority's schema. The
// first-generation schema of the excluded-subject invoice still names its party "receptor".
TEST_F(DocumentoDteDemo, EveryTypeBuiltOnTheDemoDatabaseMatchesItsGoldenAndValidates)
{
    TempDir salida;
    for (const DemoDte& d : documentosDemo) {
        SCOPED_TRACE(d.tipo);
        auto doc = ConstruirDTE(QString::fromLatin1(d.serie), d.numero, QString::fromLatin1(d.tipo),
                                QStringLiteral("00"));
        ASSERT_TRUE(doc);
        doc->FijarCompacto(false);
        // The same bytes serve the golden comparison and, through a copy, the schema check.
        const QByteArray texto = doc->Emitir().toUtf8() + '\n';
        EXPECT_TRUE(
            CoincideConDoradoBytes(texto, QStringLiteral("dte-demo-%1.json").arg(QLatin1String(d.tipo))));

        QByteArray paraEsquema = texto;
        // Renamed in the copy, after the golden comparison, so the golden file keeps
        // sujetoExcluido. The quotes and the colon in the pattern limit the change to the member's
        // name.
        if (QLatin1String(d.tipo) == QLatin1String("14"))
            paraEsquema.replace("\"sujetoExcluido\":", "\"receptor\":");
        const QString ruta = salida.archivo(QStringLiteral("%1.json").arg(QLatin1String(d.tipo)));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(paraEsquema);
        // Closing flushes the buffered bytes to disk; the script is another process and could
        // otherwise read an incomplete file.
        f.close();

        QProcess p;
        // The script takes the schema first and the document second. Both fixed paths are found
        // relative to the golden directory, which is a string macro joined to the literals at
        // compile time.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(TRAMONTA_GOLDEN_DIR "/../validar_dte.py"),
                 QStringLiteral(TRAMONTA_GOLDEN_DIR "/../mh/%1.json").arg(QLatin1String(d.esquema)), ruta});
        // False if the process could not start or is still running after 60 seconds; only past
        // this point does the exit code mean anything.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString()
                                   << p.readAllStandardError().toStdString();
    }
}

// The validator itself: decimal multipleOf, and binary junk refused.
TEST(ValidadorDte, ChecksMultiplesInDecimalAndRefusesBinaryJunk)
{
    TempDir dir;
    const QString esquema = dir.archivo(QStringLiteral("e.json"));
    QFile fe(esquema);
    ASSERT_TRUE(fe.open(QIODevice::WriteOnly));
    // A minimal schema with a single rule: m must be a multiple of 0.01.
    fe.write(R"({"$schema":"http://json-schema.org/draft-07/schema#","type":"object",)"
             R"("properties":{"m":{"type":"number","multipleOf":0.01}}})");
    fe.close();
    // 1.15 is exactly 115 steps of 0.01 in decimal, but neither number is exact in binary, where
    // the remainder would not be zero. 0.30000000000000004 is what 0.1 + 0.2 gives in a double,
    // and 0.001 is smaller than one step; both must be refused.
    for (const auto& [valor, valido] : std::vector<std::pair<const char*, bool>>{
             {"1.15", true}, {"19.99", true}, {"0.30000000000000004", false}, {"0.001", false}}) {
        SCOPED_TRACE(valor);
        const QString doc = dir.archivo(QStringLiteral("d.json"));
        QFile fd(doc);
        // The same file is rewritten for each value, so it has to start empty: the tail of a
        // longer value left behind a shorter one would spoil the JSON.
        ASSERT_TRUE(fd.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The value is joined as text and never passes through a double, so the script receives
        // exactly the digits listed above.
        fd.write(QByteArray("{\"m\":") + valor + "}");
        fd.close();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(TRAMONTA_GOLDEN_DIR "/../validar_dte.py"), esquema, doc});
        ASSERT_TRUE(p.waitForFinished(60000));
        // Compared in both directions: a valid value that is refused fails the test just as a bad
        // one that is accepted.
        EXPECT_EQ(p.exitCode() == 0, valido) << p.readAllStandardOutput().toStdString();
    }
}

} // namespace
