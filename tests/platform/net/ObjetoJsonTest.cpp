/*
 * Pins how a JSON object is loaded, read by path, built member by member and written back, mostly
 * by comparing the exact text that comes out. Content enters through `Cargar`, the `Agregar` calls
 * or `FijarTexto`, and leaves through `TextoDe` or `Emitir`. Objects and arrays taken out of a
 * document are references into it: writing through one changes the parent, while `AgregarCopia`
 * cuts that link. The index that `[i]` stands for in a path is state of the object, set with
 * `FijarIndice` before the read. Three of the tests share the sample response at the top.
 */
#include <gtest/gtest.h>

#include "platform/net/ObjetoJson.h"

namespace tramonta
{
namespace
{

// Members are chosen for the edge they exercise, and the tests repeat their values and array
// sizes, so a change here must be followed there. The number spellings matter: 22.60, 2e3 and
// 1.5E20 must come back as 22.6, 2000 and 150000000000000000000.
const char* kRespuesta = R"({
  "resultado": true,
  "descripcion": "Documento con errores",
  "cantidad_errores": 2,
  "monto": 22.60,
  "exacto": 0.1,
  "nada": null,
  "body": {"token": "Bearer eyJ.x", "vence": 86400, "anidado": {"nivel": "tres"}},
  "descripcion_errores": [
    {"mensaje_error": "NIT no válido", "fuente": 1},
    {"mensaje_error": "Fecha fuera de rango \"hoy\"", "fuente": 2.5}
  ],
  "triple": 3.3000000000000003,
  "largo": 123456789012345.67,
  "chico": 1e-7,
  "enorme": 1.5E20,
  "exponenteEntero": 2e3,
  "negativo": -0.50,
  "entero": 20240730140509,
  "falso": false,
  "vacio": [],
  "textos": ["a", "b"]
})";

// `indice` takes effect where the path says `[i]`; a path with a literal index, such as
// `descripcion_errores[1].fuente`, gives the same text whatever its value.
struct CasoRuta {
    const char* ruta;
    int indice;
    const char* esperado;
};

TEST(ObjetoJson, LecturaPorRutaIndiceBooleanosYNumeros)
{
    ObjetoJson o;
    ASSERT_TRUE(o.Cargar(QString::fromUtf8(kRespuesta)));
    const CasoRuta casos[] = {
        {"descripcion", 0, "Documento con errores"},
        {"resultado", 0, "true"},
        {"cantidad_errores", 0, "2"},
        {"monto", 0, "22.6"}, // as written: no trailing zero
        {"exacto", 0, "0.1"},
        {"triple", 0, "3.3"}, // at most 15 significant digits
        {"largo", 0, "123456789012346"},
        {"chico", 0, "0.0000001"}, // never an exponent
        {"enorme", 0, "150000000000000000000"},
        {"exponenteEntero", 0, "2000"},
        {"negativo", 0, "-0.5"},
        {"entero", 0, "20240730140509"},
        {"falso", 0, "false"},
        {"nada", 0, ""}, // null reads empty
        {"body.token", 0, "Bearer eyJ.x"},
        {"body.vence", 0, "86400"},
        {"body.anidado.nivel", 0, "tres"},
        {"body", 0, ""}, // an object has no text
        {"descripcion_errores[i].mensaje_error", 0, "NIT no válido"},
        {"descripcion_errores[i].mensaje_error", 1, "Fecha fuera de rango \"hoy\""},
        {"descripcion_errores[i].fuente", 1, "2.5"},
        {"descripcion_errores[1].fuente", 0, "2.5"},
        {"descripcion_errores[i].mensaje_error", 2, ""}, // beyond the array
        {"descripcion_errores[i].mensaje_error", -1, ""},
        {"textos[1]", 0, "b"},
        {"falta", 0, ""},
        {"body.falta", 0, ""},
        {"descripcion.token", 0, ""}, // through a string
        {"body..token", 0, ""},
        {"[0]", 0, ""},
        {"descripcion_errores[x]", 0, ""},
        {"descripcion_errores[0", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : casos) {
        // The index stays in the object between reads, so each case sets its own, 0 included;
        // otherwise a case would inherit the -1 or 2 of an earlier one.
        o.FijarIndice(c.indice);
        // Missing members, indexes out of range and malformed paths all read as empty text, the
        // same as a null. A caller cannot tell these apart from the text alone.
        EXPECT_EQ(o.TextoDe(QString::fromUtf8(c.ruta)), QString::fromUtf8(c.esperado))
            << c.ruta << " con i = " << c.indice;
    }
    EXPECT_EQ(o.TamanoArreglo(QStringLiteral("descripcion_errores")), 2);
    EXPECT_EQ(o.TamanoArreglo(QStringLiteral("vacio")), 0);
    // For a missing member or one that is no array, the test asks just for a size that is not
    // positive, so callers should not rely on exactly 0 there. An array that is present but empty
    // gives 0.
    EXPECT_LE(o.TamanoArreglo(QStringLiteral("falta")), 0);
    EXPECT_LE(o.TamanoArreglo(QStringLiteral("body")), 0); // not an array
}

// A double and the text it must be written as, without passing through a parser.
struct CasoNumero {
    double valor;
    const char* esperado;
};

// TextoDe escribe también números y booleanos: EsTexto dice si el miembro es una cadena.
TEST(ObjetoJson, EsTextoSoloParaCadenas)
{
    ObjetoJson o;
    ASSERT_TRUE(o.Cargar(QLatin1String(kRespuesta)));
    const std::pair<const char*, bool> casos[] = {
        {"descripcion", true},
        {"body.token", true},
        {"descripcion_errores[0].mensaje_error", true},
        {"resultado", false},
        {"cantidad_errores", false},
        {"monto", false},
        {"nada", false},
        {"body", false},
        {"descripcion_errores", false},
        {"no_existe", false},
        {"body.no_existe", false},
    };
    for (const auto& [ruta, esTexto] : casos)
        EXPECT_EQ(o.EsTexto(QLatin1String(ruta)), esTexto) << ruta;
}

TEST(ObjetoJson, NumerosConQuinceCifrasSinExponenteNiCerosFinales)
{
    // Rounding to 15 significant digits hides binary noise: 1.1 * 3 is held as 3.3000000000000003
    // and comes out as 3.3. The digits before the point count too, so 123456789012345.67 has none
    // left for decimals and rounds up to 123456789012346. Negative zero loses its sign.
    const CasoNumero casos[] = {
        {1.1 * 3, "3.3"},
        {0.1 + 0.2, "0.3"},
        {22.6, "22.6"},
        {2.50, "2.5"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.0, "0"},
        {-13.45, "-13.45"},
        {1e-7, "0.0000001"},
        {1.5e20, "150000000000000000000"},
        {123456789012345.67, "123456789012346"},
        {0.123456789012345678, "0.123456789012346"},
        {2.675, "2.675"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoNumeroJson(c.valor), c.esperado) << c.valor;
    // 99999999999999.99 has 16 significant digits: written with 15.
    EXPECT_EQ(TextoNumeroJson(99999999999999.99), "100000000000000");
}

TEST(ObjetoJson, NumerosAgregadosComoTextoDecimalEnteroYDouble)
{
    ObjetoJson o;
    // The text is stored as a number, not as a string: it is written without quotes and without
    // its trailing zero, 22.6.
    EXPECT_TRUE(o.AgregarNumero(QStringLiteral("texto"), QStringLiteral("22.60")));
    EXPECT_TRUE(o.AgregarNumero(QStringLiteral("entero"), QStringLiteral("20240730140509")));
    EXPECT_TRUE(o.AgregarNumero(QStringLiteral("decimal"), Decimal::leer("11.30").value()));
    EXPECT_TRUE(o.AgregarNumero(QStringLiteral("doble"), 1.1 * 3));
    EXPECT_TRUE(o.AgregarNumero(QStringLiteral("cero"), QStringLiteral("0")));
    // This is 2^53 + 1, the first positive integer a double cannot hold. Passing through a double
    // would turn it into 9007199254740992, so integers need a path of their own, free of the
    // 15-digit rounding.
    EXPECT_TRUE(o.AgregarEntero(QStringLiteral("grande"), 9007199254740993LL));
    // A text that is not a number returns false but still leaves the member behind, as null. The
    // next member is added normally after it, as the emitted text below shows.
    EXPECT_FALSE(o.AgregarNumero(QStringLiteral("malo"), QStringLiteral("12abc")));
    EXPECT_TRUE(o.AgregarTexto(QStringLiteral("despues"), QStringLiteral("x")));
    EXPECT_EQ(o.Emitir(),
              QStringLiteral(R"({"texto":22.6,"entero":20240730140509,"decimal":11.3,"doble":3.3,)"
                             R"("cero":0,"grande":9007199254740993,"malo":null,"despues":"x"})"));
    EXPECT_EQ(o.NombreEn(o.Cantidad() - 1), QStringLiteral("despues"));
}

TEST(ObjetoJson, ElOrdenDeLosMiembrosSobreviveCargaYEmision)
{
    const QString texto = QStringLiteral(
        R"({"zeta":1,"alfa":{"y":true,"b":null,"a":[3,"dos",{"k":"v"}]},"medio":"ñandú \"citado\"\n","beta":[]})");
    ObjetoJson o;
    ASSERT_TRUE(o.Cargar(texto));
    // Output is compact by default, so a text without spaces comes back identical. Neither the
    // top-level members nor those of the nested objects may be sorted: zeta stays ahead of alfa,
    // and "y" ahead of "b" and "a".
    EXPECT_EQ(o.Emitir(), texto);
    ASSERT_EQ(o.Cantidad(), 4);
    EXPECT_EQ(o.NombreEn(0), QStringLiteral("zeta"));
    EXPECT_EQ(o.NombreEn(3), QStringLiteral("beta"));

    o.FijarCompacto(false);
    const QString indentado = o.Emitir();
    // Two spaces per level, one space after the colon, and an empty array kept on one line as
    // `[]`.
    EXPECT_EQ(indentado, QStringLiteral("{\n"
                                        "  \"zeta\": 1,\n"
                                        "  \"alfa\": {\n"
                                        "    \"y\": true,\n"
                                        "    \"b\": null,\n"
                                        "    \"a\": [\n"
                                        "      3,\n"
                                        "      \"dos\",\n"
                                        "      {\n"
                                        "        \"k\": \"v\"\n"
                                        "      }\n"
                                        "    ]\n"
                                        "  },\n"
                                        "  \"medio\": \"ñandú \\\"citado\\\"\\n\",\n"
                                        "  \"beta\": []\n"
                                        "}"));
    // The layout must not alter the content: loading the indented form and writing it compactly
    // gives the first text again.
    ObjetoJson otra;
    ASSERT_TRUE(otra.Cargar(indentado));
    EXPECT_EQ(otra.Emitir(), texto);
}

TEST(ObjetoJson, UnaCargaFallidaDejaElObjetoVacio)
{
    // The brackets balance, so it is depth alone that makes this text unacceptable. A recursive
    // parser without a limit could exhaust the stack on it. The string must outlive the loop
    // below, which holds a pointer into it.
    const std::string hondo = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // `[1,2]` and `"texto"` are valid JSON, but their root is not an object, so they are refused
    // as well.
    for (const char* malo :
         {"no es json", "", "[1,2]", "\"texto\"", "{\"a\":1,", "<html>error</html>", hondo.c_str()}) {
        ObjetoJson o;
        // A member from before the load shows that a failure clears the object rather than leaving
        // its old content, which a caller could mistake for the new answer.
        o.AgregarTexto(QStringLiteral("previo"), QStringLiteral("x"));
        EXPECT_FALSE(o.Cargar(QString::fromUtf8(malo))) << malo;
        EXPECT_EQ(o.Cantidad(), 0) << malo;
        EXPECT_EQ(o.Emitir(), QStringLiteral("{}")) << malo;
        EXPECT_EQ(o.TextoDe(QStringLiteral("previo")), QString()) << malo;
    }
}

TEST(ObjetoJson, ConstruccionConLosMiembrosRecienAgregadosYCopiaProfunda)
{
    ObjetoJson doc;
    doc.AgregarObjeto(QStringLiteral("identificacion"));
    // `Cantidad() - 1` is the member just added, since new ones go at the end. What is written
    // through `id` from here on lands in `doc`.
    ObjetoJson id = doc.ObjetoEn(doc.Cantidad() - 1);
    id.AgregarEntero(QStringLiteral("version"), 1);
    id.AgregarTexto(QStringLiteral("ambiente"), QStringLiteral("00"));
    doc.AgregarNulo(QStringLiteral("documentoRelacionado"));
    doc.AgregarArreglo(QStringLiteral("cuerpoDocumento"));
    ArregloJson cuerpo = doc.ArregloEn(doc.Cantidad() - 1);
    // The parent grows after the references were taken: they still write into their own members.
    doc.AgregarBooleano(QStringLiteral("activo"), true);
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(cuerpo.AgregarObjeto());
        ObjetoJson linea = cuerpo.ObjetoEn(cuerpo.Cantidad() - 1);
        linea.AgregarEntero(QStringLiteral("numItem"), n);
        linea.AgregarNulo(QStringLiteral("codigo"));
    }
    // Both references are used again after `doc` has gained members, and `tipoMoneda` must still
    // appear inside `identificacion`.
    id.AgregarTexto(QStringLiteral("tipoMoneda"), QStringLiteral("USD"));
    cuerpo.AgregarTexto(QStringLiteral("suelto"));

    ObjetoJson pedido;
    pedido.AgregarTexto(QStringLiteral("nit"), QStringLiteral("06141234567890"));
    pedido.AgregarCopia(QStringLiteral("dteJson"), doc);
    // Added after the copy was made, so it must show in `doc` and not under `dteJson`.
    doc.AgregarTexto(QStringLiteral("despues"), QStringLiteral("no llega a la copia"));
    // The source lies inside the object that is growing: member 1 of `pedido` is `dteJson`, whose
    // member 0 is `identificacion`. The copy must come out whole even though adding a member may
    // move the storage it is read from.
    pedido.AgregarCopia(QStringLiteral("yoMismo"), pedido.ObjetoEn(1).ObjetoEn(0));

    EXPECT_EQ(
        pedido.Emitir(),
        QStringLiteral(R"({"nit":"06141234567890","dteJson":{"identificacion":{"version":1,"ambiente":"00",)"
                       R"("tipoMoneda":"USD"},"documentoRelacionado":null,"cuerpoDocumento":[{"numItem":1,)"
                       R"("codigo":null},{"numItem":2,"codigo":null},"suelto"],"activo":true},)"
                       R"("yoMismo":{"version":1,"ambiente":"00","tipoMoneda":"USD"}})"));
    EXPECT_EQ(doc.TextoDe(QStringLiteral("despues")), QStringLiteral("no llega a la copia"));
    EXPECT_EQ(pedido.TextoDe(QStringLiteral("dteJson.despues")), QString());
    EXPECT_EQ(cuerpo.TextoEn(2), QStringLiteral("suelto"));
}

TEST(ObjetoJson, FijarTextoCreaOReemplazaYRechazaRutasInservibles)
{
    ObjetoJson o;
    ASSERT_TRUE(o.Cargar(QStringLiteral(R"({"a":{"b":1},"lista":[{"x":"1"}],"s":"t"})")));
    // An existing value is replaced whatever its type: the number 1 becomes the text "uno".
    EXPECT_TRUE(o.FijarTexto(QStringLiteral("a.b"), QStringLiteral("uno")));
    // Objects missing along the way are created, here `nuevo` and `hondo`.
    EXPECT_TRUE(o.FijarTexto(QStringLiteral("nuevo.hondo.c"), QStringLiteral("creado")));
    EXPECT_TRUE(o.FijarTexto(QStringLiteral("lista[0].x"), QStringLiteral("2")));
    o.FijarIndice(0);
    EXPECT_TRUE(o.FijarTexto(QStringLiteral("lista[i].y"), QStringLiteral("3")));
    // Writing is stricter with arrays than with objects: an array is not extended to reach an
    // index, nor created when absent. A text in the middle of the path is not turned into an
    // object either.
    EXPECT_FALSE(o.FijarTexto(QStringLiteral("lista[5].x"), QStringLiteral("no")));
    EXPECT_FALSE(o.FijarTexto(QStringLiteral("s.dentro"), QStringLiteral("no")));
    EXPECT_FALSE(o.FijarTexto(QStringLiteral("otra[0]"), QStringLiteral("no")));
    EXPECT_FALSE(o.FijarTexto(QStringLiteral(""), QStringLiteral("no")));
    // The refused paths must leave no trace, not even a half-built `otra`. The new member goes
    // last, after `s`.
    EXPECT_EQ(o.Emitir(), QStringLiteral(R"({"a":{"b":"uno"},"lista":[{"x":"2","y":"3"}],"s":"t",)"
                                         R"("nuevo":{"hondo":{"c":"creado"}}})"));
}

TEST(ObjetoJson, ReferenciasQueYaNoSonObjetoNoFallan)
{
    ObjetoJson o;
    o.AgregarObjeto(QStringLiteral("a"));
    ObjetoJson a = o.ObjetoEn(0);
    EXPECT_TRUE(a.Valido());
    // Replacing the member with a text leaves `a` pointing at something that is no longer an
    // object. From then on it must report itself invalid, refuse writes and read as empty, without
    // touching the text that took its place.
    o.FijarTexto(QStringLiteral("a"), QStringLiteral("ahora texto"));
    EXPECT_FALSE(a.Valido());
    EXPECT_FALSE(a.AgregarTexto(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_EQ(a.Cantidad(), 0);
    EXPECT_EQ(a.Emitir(), QStringLiteral("{}"));
    EXPECT_FALSE(o.ObjetoEn(7).Valido());
    // Member 0 exists but is a text, so the array reference is invalid and its count is -1, which
    // sets it apart from an empty array's 0.
    EXPECT_FALSE(o.ArregloEn(0).Valido());
    EXPECT_EQ(o.ArregloEn(0).Cantidad(), -1);
    EXPECT_FALSE(o.ObjetoDe(QStringLiteral("no.hay")).Valido());
    EXPECT_EQ(o.Emitir(), QStringLiteral(R"({"a":"ahora texto"})"));
}

TEST(ObjetoJson, TextosConCaracteresDeControlYUnicode)
{
    ObjetoJson o;
    o.AgregarTexto(QStringLiteral("t"), QStringLiteral("a\"b\\c/d\te\x01\r\n€"));
    EXPECT_EQ(o.Emitir(), QStringLiteral("{\"t\":\"a\\\"b\\\\c/d\\te\\u0001\\r\\n€\"}"));
    ObjetoJson r;
    ASSERT_TRUE(r.Cargar(o.Emitir()));
    EXPECT_EQ(r.TextoDe(QStringLiteral("t")), QStringLiteral("a\"b\\c/d\te\x01\r\n€"));
}

TEST(ObjetoJson, ObjetoYArregloTomadosPorRuta)
{
    ObjetoJson o;
    ASSERT_TRUE(o.Cargar(QString::fromUtf8(kRespuesta)));
    ObjetoJson body = o.ObjetoDe(QStringLiteral("body"));
    ASSERT_TRUE(body.Valido());
    // Paths given to a reference start at that object, not at the document's root.
    EXPECT_EQ(body.TextoDe(QStringLiteral("anidado.nivel")), QStringLiteral("tres"));
    ArregloJson errores = o.ArregloDe(QStringLiteral("descripcion_errores"));
    ASSERT_EQ(errores.Cantidad(), 2);
    EXPECT_EQ(errores.ObjetoEn(1).TextoDe(QStringLiteral("fuente")), QStringLiteral("2.5"));
    // A reference taken by path writes into the document, just like one taken by position.
    body.AgregarTexto(QStringLiteral("extra"), QStringLiteral("e"));
    EXPECT_EQ(o.TextoDe(QStringLiteral("body.extra")), QStringLiteral("e"));
}

// An object grows past every size its members' storage had (1 to 40 members), with objects, arrays
// and repeated names among them: each member keeps its place, its value and what hangs below it.
TEST(ObjetoJson, UnObjetoQueCreceConservaCadaMiembroYLoQueCuelgaDeEl)
{
    ObjetoJson doc;
    QString esperado = QStringLiteral("{");
    for (int n = 0; n < 40; ++n) {
        // n = 6, 13, 20, 27 and 34 share the name `repetido`. The first of them, 6, is divisible
        // by 3 and so is an object, which the last check relies on.
        const QString nombre =
            n % 7 == 6 ? QStringLiteral("repetido") : QStringLiteral("miembro_numero_%1").arg(n);
        if (n > 0)
            esperado += QLatin1Char(',');
        esperado += QStringLiteral("\"%1\":").arg(nombre);
        if (n % 3 == 0) {
            doc.AgregarObjeto(nombre);
            ObjetoJson o = doc.ObjetoEn(doc.Cantidad() - 1);
            o.AgregarTexto(QStringLiteral("descripcion_larga_del_miembro"),
                           QStringLiteral("valor %1").arg(n));
            esperado += QStringLiteral("{\"descripcion_larga_del_miembro\":\"valor %1\"}").arg(n);
        } else if (n % 3 == 1) {
            doc.AgregarArreglo(nombre);
            doc.ArregloEn(doc.Cantidad() - 1).AgregarTexto(QStringLiteral("elemento %1").arg(n));
            esperado += QStringLiteral("[\"elemento %1\"]").arg(n);
        } else {
            doc.AgregarEntero(nombre, n);
            esperado += QString::number(n);
        }
    }
    esperado += QLatin1Char('}');
    // The first references still write into their own members after all that growth.
    doc.ObjetoEn(0).AgregarNulo(QStringLiteral("despues"));
    // The quote before `valor 0` keeps the replacement to the first member: the text of member 30
    // ends in `valor 30"}` and does not match.
    esperado.replace(QStringLiteral("\"valor 0\"}"), QStringLiteral("\"valor 0\",\"despues\":null}"));

    // Repeated names are kept as separate members, so all 40 count.
    EXPECT_EQ(doc.Cantidad(), 40);
    EXPECT_EQ(doc.Emitir(), esperado);
    EXPECT_EQ(doc.TextoDe(QStringLiteral("miembro_numero_39.descripcion_larga_del_miembro")),
              QStringLiteral("valor 39"));
    EXPECT_EQ(doc.TextoDe(QStringLiteral("repetido.descripcion_larga_del_miembro")),
              QStringLiteral("valor 6"))
        << "the first of the name";
}

} // namespace
} // namespace tramonta
