// Building and emitting (indented) a tax document of about 500 lines through the JSON layer, against
// the same document built and dumped with nlohmann's ordered_json directly. Both must give the same
// text; the ratio and its goal are printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Razones.h"
#include "platform/net/ObjetoJson.h"

using namespace tramonta;
using Json = nlohmann::ordered_json;

namespace
{

// Sets the document's size: an item prints as 19 lines, its 17 fields and two braces, so 22 items
// give 418, and with the other sections the indented text comes to 503.
constexpr int kLineas = 22;

// Both builders walk this table in the same order, so a name added or moved here changes the two
// documents alike. Each name also forms its value: "nit" under "emisor" holds "nit de emisor".
const QString kNombres[] = {
    QStringLiteral("nit"),          QStringLiteral("nrc"),           QStringLiteral("nombre"),
    QStringLiteral("codActividad"), QStringLiteral("descActividad"), QStringLiteral("telefono"),
    QStringLiteral("correo"),       QStringLiteral("codEstable"),    QStringLiteral("codPuntoVenta")};

// Gives UTF-8, the encoding nlohmann expects. Its conversions run inside Directo, so their cost
// counts in the direct side's time.
std::string s(const QString& t)
{
    return t.toStdString();
}

// Each nested object or array is appended empty, then fetched by its index and filled. Nothing is
// stored back into the parent afterwards, so the result relies on the fetched object writing
// through to the document. Keys must be added in the order Directo uses, since main compares the
// texts byte for byte.
ObjetoJson ConCapa()
{
    ObjetoJson doc;
    doc.AgregarObjeto(QStringLiteral("identificacion"));
    // The entry just appended is the last one, so its index is the count less one; fetch it before
    // anything else is appended to doc.
    ObjetoJson id = doc.ObjetoEn(doc.Cantidad() - 1);
    id.AgregarEntero(QStringLiteral("version"), 1);
    id.AgregarTexto(QStringLiteral("ambiente"), QStringLiteral("00"));
    id.AgregarTexto(QStringLiteral("tipoDte"), QStringLiteral("01"));
    id.AgregarTexto(QStringLiteral("numeroControl"), QStringLiteral("DTE-01-M001P001-000000000000123"));
    id.AgregarTexto(QStringLiteral("codigoGeneracion"),
                    QStringLiteral("6F1C0E2A-4B7D-4C55-9A0B-2D3E4F5A6B7C"));
    id.AgregarEntero(QStringLiteral("tipoModelo"), 1);
    id.AgregarEntero(QStringLiteral("tipoOperacion"), 1);
    id.AgregarNulo(QStringLiteral("tipoContingencia"));
    id.AgregarNulo(QStringLiteral("motivoContin"));
    id.AgregarTexto(QStringLiteral("fecEmi"), QStringLiteral("2024-07-30"));
    id.AgregarTexto(QStringLiteral("horEmi"), QStringLiteral("14:05:09"));
    id.AgregarTexto(QStringLiteral("tipoMoneda"), QStringLiteral("USD"));
    doc.AgregarNulo(QStringLiteral("documentoRelacionado"));
    for (const QString& seccion : {QStringLiteral("emisor"), QStringLiteral("receptor")}) {
        doc.AgregarObjeto(seccion);
        ObjetoJson e = doc.ObjetoEn(doc.Cantidad() - 1);
        for (const QString& n : kNombres)
            e.AgregarTexto(n, n + QStringLiteral(" de ") + seccion);
        e.AgregarObjeto(QStringLiteral("direccion"));
        // The nine texts take indexes 0 to 8, so the address is at 9, which is Cantidad() - 1 with
        // ten entries.
        ObjetoJson dir = e.ObjetoEn(e.Cantidad() - 1);
        dir.AgregarTexto(QStringLiteral("departamento"), QStringLiteral("06"));
        dir.AgregarTexto(QStringLiteral("municipio"), QStringLiteral("14"));
        dir.AgregarTexto(QStringLiteral("complemento"),
                         QStringLiteral("Calle \"La Mascota\" #5, San Salvador"));
    }
    doc.AgregarNulo(QStringLiteral("otrosDocumentos"));
    doc.AgregarNulo(QStringLiteral("ventaTercero"));
    doc.AgregarArreglo(QStringLiteral("cuerpoDocumento"));
    ArregloJson cuerpo = doc.ArregloEn(doc.Cantidad() - 1);
    for (int n = 1; n <= kLineas; ++n) {
        cuerpo.AgregarObjeto();
        // Items are numbered from 1 but indexed from 0: at n = 3 the array holds three entries and
        // this fetches index 2.
        ObjetoJson l = cuerpo.ObjetoEn(cuerpo.Cantidad() - 1);
        l.AgregarEntero(QStringLiteral("numItem"), n);
        l.AgregarEntero(QStringLiteral("tipoItem"), 1);
        l.AgregarNulo(QStringLiteral("numeroDocumento"));
        l.AgregarNumero(QStringLiteral("cantidad"), Decimal(n));
        l.AgregarTexto(QStringLiteral("codigo"), QStringLiteral("ART-%1").arg(n));
        l.AgregarNulo(QStringLiteral("codTributo"));
        l.AgregarEntero(QStringLiteral("uniMedida"), 59);
        l.AgregarTexto(QStringLiteral("descripcion"),
                       QStringLiteral("Artículo número %1 de la lista").arg(n));
        // The trailing zero must not reach the text: Directo stores the double 11.3, which prints
        // as 11.3, and 11.30 here would make main stop. The parsing of the literal is part of the
        // time measured.
        l.AgregarNumero(QStringLiteral("precioUni"), Decimal::leer("11.30").value());
        l.AgregarNumero(QStringLiteral("montoDescu"), Decimal(0));
        l.AgregarNumero(QStringLiteral("ventaNoSuj"), Decimal(0));
        l.AgregarNumero(QStringLiteral("ventaExenta"), Decimal(0));
        l.AgregarNumero(QStringLiteral("ventaGravada"), Decimal::leer("22.60").value());
        l.AgregarNulo(QStringLiteral("tributos"));
        l.AgregarNumero(QStringLiteral("psv"), Decimal(0));
        l.AgregarNumero(QStringLiteral("noGravado"), Decimal(0));
        l.AgregarNumero(QStringLiteral("ivaItem"), Decimal::leer("2.6").value());
    }
    doc.AgregarObjeto(QStringLiteral("resumen"));
    ObjetoJson r = doc.ObjetoEn(doc.Cantidad() - 1);
    for (int k = 0; k < 20; ++k)
        r.AgregarNumero(QStringLiteral("total%1").arg(k), Decimal::leer("452.25").value());
    r.AgregarTexto(QStringLiteral("totalLetras"), QStringLiteral("CUATROCIENTOS CINCUENTA Y DOS 25/100"));
    r.AgregarEntero(QStringLiteral("condicionOperacion"), 1);
    r.AgregarArreglo(QStringLiteral("pagos"));
    ArregloJson pagos = r.ArregloEn(r.Cantidad() - 1);
    pagos.AgregarObjeto();
    // The array has just received its single payment, so index 0 is that one.
    ObjetoJson p = pagos.ObjetoEn(0);
    p.AgregarTexto(QStringLiteral("codigo"), QStringLiteral("01"));
    p.AgregarNumero(QStringLiteral("montoPago"), Decimal::leer("452.25").value());
    doc.AgregarNulo(QStringLiteral("extension"));
    doc.AgregarNulo(QStringLiteral("apendice"));
    // Asks for the indented form, which has to match dump(2) on the other side; compact text would
    // fail the comparison in main.
    doc.FijarCompacto(false);
    return doc;
}

// Relies on ordered_json keeping keys in insertion order; the plain json type would sort them and
// the texts would differ.
Json Directo()
{
    Json doc = Json::object();
    // ordered_json keeps an object's members in a vector, so adding a key to doc may move the
    // earlier ones and leave this reference dangling. Finish with id before the next doc[...] that
    // adds a key; the same holds for e, dir, cuerpo and r below.
    Json& id = doc["identificacion"] = Json::object();
    id["version"] = 1;
    id["ambiente"] = "00";
    id["tipoDte"] = "01";
    id["numeroControl"] = "DTE-01-M001P001-000000000000123";
    id["codigoGeneracion"] = "6F1C0E2A-4B7D-4C55-9A0B-2D3E4F5A6B7C";
    id["tipoModelo"] = 1;
    id["tipoOperacion"] = 1;
    id["tipoContingencia"] = nullptr;
    id["motivoContin"] = nullptr;
    id["fecEmi"] = "2024-07-30";
    id["horEmi"] = "14:05:09";
    id["tipoMoneda"] = "USD";
    doc["documentoRelacionado"] = nullptr;
    for (const char* seccion : {"emisor", "receptor"}) {
        Json& e = doc[seccion] = Json::object();
        for (const QString& n : kNombres)
            e[s(n)] = s(n) + " de " + seccion;
        Json& dir = e["direccion"] = Json::object();
        dir["departamento"] = "06";
        dir["municipio"] = "14";
        dir["complemento"] = "Calle \"La Mascota\" #5, San Salvador";
    }
    doc["otrosDocumentos"] = nullptr;
    doc["ventaTercero"] = nullptr;
    Json& cuerpo = doc["cuerpoDocumento"] = Json::array();
    for (int n = 1; n <= kLineas; ++n) {
        Json l = Json::object();
        l["numItem"] = n;
        l["tipoItem"] = 1;
        l["numeroDocumento"] = nullptr;
        // Stays an integer on purpose of the text: a double holding 1 would be dumped as 1.0,
        // while the whole amounts must print without decimals.
        l["cantidad"] = n;
        l["codigo"] = "ART-" + std::to_string(n);
        l["codTributo"] = nullptr;
        l["uniMedida"] = 59;
        l["descripcion"] = "Artículo número " + std::to_string(n) + " de la lista";
        l["precioUni"] = 11.3;
        l["montoDescu"] = 0;
        l["ventaNoSuj"] = 0;
        l["ventaExenta"] = 0;
        l["ventaGravada"] = 22.6;
        l["tributos"] = nullptr;
        l["psv"] = 0;
        l["noGravado"] = 0;
        l["ivaItem"] = 2.6;
        // The item is complete before it goes in, and moving it spares a copy of its 17 fields.
        cuerpo.push_back(std::move(l));
    }
    Json& r = doc["resumen"] = Json::object();
    for (int k = 0; k < 20; ++k)
        r["total" + std::to_string(k)] = 452.25;
    r["totalLetras"] = "CUATROCIENTOS CINCUENTA Y DOS 25/100";
    r["condicionOperacion"] = 1;
    // The inner braces hold pairs that start with a string, so they make one object; Json::array
    // then keeps it as the sole element of a list.
    r["pagos"] = Json::array({Json{{"codigo", "01"}, {"montoPago", 452.25}}});
    doc["extension"] = nullptr;
    doc["apendice"] = nullptr;
    return doc;
}

// Each pass builds, emits and frees a whole document, so the ratio covers construction as well as
// writing the text.
void Capa(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ConCapa().EmitirUtf8());
}

void NlohmannDirecto(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(Directo().dump(2));
}

} // namespace

// The function names become the benchmark names, and main pairs them by those strings; rename one
// and the pair in Agregar must follow.
BENCHMARK(Capa);
BENCHMARK(NlohmannDirecto);

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QCoreApplication app(argc, argv);
    const std::string capa = ConCapa().EmitirUtf8();
    const std::string directo = Directo().dump(2);
    // Checked before any timing, since a ratio between different documents would mean nothing.
    // Both texts go to stderr and the run ends with 1.
    if (capa != directo) {
        std::fprintf(stderr, "the two documents differ:\n%s\n----\n%s\n", capa.c_str(), directo.c_str());
        return 1;
    }
    // The text does not end in a newline, so the lines are the newlines plus one: 502 newlines
    // make 503 lines.
    std::printf("document: %zu lines, %zu bytes\n", size_t(std::count(capa.begin(), capa.end(), '\n') + 1),
                capa.size());
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    // The first name is divided by the second: 120 µs for the layer against 100 µs for nlohmann
    // gives 1.2, the goal itself.
    razones.Agregar("Capa", "NlohmannDirecto", "layer / nlohmann per document", 1.2);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
