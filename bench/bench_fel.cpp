// Building the FEL document of a 1,000-line invoice on the stand-in database through the real
// database layer, and its Base64 form for the signing request: the whole step as the certification
// runs it, each half on its own, and the database reads alone (header, phrases, lines and the addendum
// setting). Two anchors: the same reads with the same tree built by pugixml from their rows,
// serialised and given its Base64 form, all in this process; and the same tree built and serialised by
// Python's lxml from data it holds, run beside it, with and without the Base64 form of its bytes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Razones.h"

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "einvoice/Base64.h"
#include "einvoice/FelDocumento.h"
#include "einvoice/FelTexto.h"
#include "shell/Empresa.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;

namespace
{

// The recursive INSERT in preparar() spells out its own 1000. Both must change together, or the
// count check there aborts the run.
constexpr int Lineas = 1000;
// Path of the XML that preparar() writes and that BM_AnclaLxml hands to the Python script, so it
// is empty until preparar() has run.
QString documento;

void ejecutar(const QString& sql)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(Comando::Sentencia(sql));
}

// The value stays in the database after the call, so each benchmark that builds or reads the
// document sets it before its loop. Otherwise a run with "1" would carry its addenda into the next
// one. It is an UPDATE alone: without a FelAdendas row it changes nothing.
void fijarAdendas(const char* valor)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(
        Comando::Sentencia(QStringLiteral("UPDATE Parametros SET Valor = @v WHERE Parametro = 'FelAdendas'"))
            .Param(QStringLiteral("@v"), Valor(QString::fromLatin1(valor))));
}

// The pugixml anchor: the builder's reads, then the same tree made from their rows with pugixml, its
// lines' indentation as text nodes, written in ISO-8859-1. It covers the case the bench builds (an
// invoice of type FACT, not exported, without addenda).
struct Nodo {
    // A pugi::xml_node is a light handle into the document, so a Nodo can be returned and copied
    // by value and still write to the same element. It is usable only while the xml_document it
    // came from lives.
    pugi::xml_node e;
    std::string blancos; // "\r\n" and the indentation of the element's own lines

    // The line break and spaces go into the parent as a text node before the child, because the
    // document is saved raw and the writer adds no layout of its own.
    Nodo hijo(const char* nombre, int sangria)
    {
        e.append_child(pugi::node_pcdata)
            .set_value((std::string("\r\n") + std::string(size_t(sangria), ' ')).c_str());
        // With empty blancos a leaf's closing tag follows its content directly. An element whose
        // closing tag goes on its own line comes from abierto().
        return {e.append_child(nombre), {}};
    }
    // The two widths are separate because the opening and closing tags need not line up: dte:SAT
    // with 3 and 2 opens after three spaces and closes after two.
    Nodo abierto(const char* nombre, int sangria, int cierre)
    {
        Nodo n = hijo(nombre, sangria);
        n.blancos = "\r\n" + std::string(size_t(cierre), ' ');
        return n;
    }
    // Appends at the end of the element, so it has to follow its last child. A child added later
    // would land after the closing tag's indentation.
    void cerrar() { e.append_child(pugi::node_pcdata).set_value(blancos.c_str()); }
    Nodo& atributo(const char* nombre, const char* valor)
    {
        e.append_attribute(nombre).set_value(valor);
        return *this;
    }
    // pugixml holds its text as UTF-8 in memory, hence toUtf8() here and in texto() and cdata().
    // The change to ISO-8859-1 happens once, when the document is saved. The temporary bytes may
    // go after the call because set_value() copies them.
    Nodo& atributo(const char* nombre, const QString& valor)
    {
        return atributo(nombre, valor.toUtf8().constData());
    }
    void texto(const char* nombre, int sangria, const QString& valor)
    {
        hijo(nombre, sangria).e.append_child(pugi::node_pcdata).set_value(valor.toUtf8().constData());
    }
    void cdata(const char* nombre, int sangria, const QString& valor)
    {
        hijo(nombre, sangria).e.append_child(pugi::node_cdata).set_value(valor.toUtf8().constData());
    }
};

// pugixml delivers its output in blocks of n bytes without a terminator, so they are appended by
// length.
struct EscritorCadena : pugi::xml_writer {
    std::string bytes;
    void write(const void* datos, size_t n) override { bytes.append(static_cast<const char*>(datos), n); }
};

QString columna(const Recordset& rs, const char* nombre)
{
    return rs[nombre].textoONada();
}

// Runs one of the three reads of the document: 1 the header, 2 the lines, 3 the phrases. The
// caller must have opened the connection, and series FB, number 9001 is the row that preparar()
// inserts.
Recordset leerFel(int query)
{
    Comando c =
        Comando::Procedimiento(QStringLiteral("qorGetFelV2")).Param(QStringLiteral("@Query"), Valor(query));
    // The phrases are not asked for by document, so query 3 goes without series and number.
    if (query != 3)
        c.Param(QStringLiteral("@Serie"), Valor(QStringLiteral("FB")))
            .Param(QStringLiteral("@Numero"), Valor(9001));
    return Conexion.Ejecutar(c);
}

// Has to follow ConstruirFEL element by element: preparar() compares the two results and aborts on
// a difference, so a change in the program's document needs the same change here. Reads and tree
// building alternate, and both fall inside the time of BM_AnclaPugixml.
std::string construirPugixml()
{
    pugi::xml_document doc;
    pugi::xml_node declaracion = doc.append_child(pugi::node_declaration);
    declaracion.append_attribute("version") = "1.0";
    declaracion.append_attribute("encoding") = "iso-8859-1";
    // The root is made directly, not through abierto(), since no element encloses it to hold the
    // indentation before it. Its blancos is a bare line break, which puts its closing tag at the
    // margin.
    Nodo raiz{doc.append_child("dte:GTDocumento"), "\r\n"};
    raiz.atributo("xmlns:ds", "http://www.w3.org/2000/09/xmldsig#")
        .atributo("xmlns:dte", fel::kNsDte)
        .atributo("xmlns:n1", "urn:tramonta:fel:sin-uso")
        .atributo("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance")
        .atributo("Version", "0.1")
        .atributo("xsi:schemaLocation", fel::kNsDte);
    // The uneven widths from here on (3 and 2, or 12 for dte:Cantidad beside 11 for its siblings)
    // are deliberate values: canonico() keeps the white space between elements, so one space more
    // or less makes preparar() abort.
    Nodo sat = raiz.abierto("dte:SAT", 3, 2);
    sat.atributo("ClaseDocumento", "dte");
    Nodo dte = sat.abierto("dte:DTE", 4, 4);
    dte.atributo("ID", "DatosCertificados");
    Nodo emision = dte.abierto("dte:DatosEmision", 6, 6);
    emision.atributo("ID", "DatosEmision");

    if (!AbrirConexion())
        std::abort();
    {
        CierreConexion cierre;
        Recordset enc = leerFel(1);
        // The stored time is written as it stands with a fixed offset, without conversion:
        // 2026-12-15 10:30:00 becomes 2026-12-15T10:30:00-06:00.
        const QDateTime fecha = enc["Fecha"].aFechaHora();
        emision.hijo("dte:DatosGenerales", 8)
            .atributo("CodigoMoneda", columna(enc, "Moneda"))
            .atributo("FechaHoraEmision",
                      fecha.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1String("-06:00"))
            .atributo("Tipo", columna(enc, "Tipo"));
        Nodo emisor = emision.abierto("dte:Emisor", 8, 8);
        emisor.atributo("AfiliacionIVA", "GEN")
            .atributo("CodigoEstablecimiento", columna(enc, "Establecimiento"))
            .atributo("CorreoEmisor", columna(enc, "EMail"))
            .atributo("NITEmisor", columna(enc, "Nit"))
            .atributo("NombreComercial", columna(enc, "NombreComercial"))
            .atributo("NombreEmisor", columna(enc, "RazonSocial"));
        Nodo direccion = emisor.abierto("dte:DireccionEmisor", 10, 10);
        direccion.cdata("dte:Direccion", 12, columna(enc, "Direccion"));
        direccion.texto("dte:CodigoPostal", 12, columna(enc, "CodigoPostal"));
        direccion.texto("dte:Municipio", 12, columna(enc, "Municipio"));
        direccion.texto("dte:Departamento", 12, columna(enc, "Departamento"));
        direccion.texto("dte:Pais", 12, QStringLiteral("GT"));
        direccion.cerrar();
        emisor.cerrar();
        Nodo receptor = emision.abierto("dte:Receptor", 8, 8);
        receptor.atributo("CorreoReceptor", columna(enc, "EMail"))
            .atributo("IDReceptor", columna(enc, "tNit"))
            .atributo("NombreReceptor", columna(enc, "tNombre"));
        Nodo dirReceptor = receptor.abierto("dte:DireccionReceptor", 10, 10);
        dirReceptor.cdata("dte:Direccion", 12, columna(enc, "tDireccion"));
        dirReceptor.texto("dte:CodigoPostal", 12, QStringLiteral("0"));
        dirReceptor.texto("dte:Municipio", 12, QStringLiteral("GUATEMALA"));
        dirReceptor.texto("dte:Departamento", 12, QStringLiteral("GUATEMALA"));
        dirReceptor.texto("dte:Pais", 12, QStringLiteral("GT"));
        dirReceptor.cerrar();
        receptor.cerrar();
        // The value is not used, as this tree has no addenda. The read is made so that the anchor
        // bears the same database work as the builder.
        benchmark::DoNotOptimize(GetParametro(QStringLiteral("FelAdendas")));
    }
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Recordset frases = leerFel(3);
    Nodo nodoFrases = emision.abierto("dte:Frases", 8, 8);
    for (; !frases.Fin(); frases.Siguiente()) {
        // Valor holds comma-separated parts: scenario, phrase type and, optionally, resolution
        // number and date. "1,2" gives CodigoEscenario 1 and TipoFrase 2 and no resolution.
        // value() yields an empty text for a missing part, while f[2] and f[3] need the size check
        // below.
        const QStringList f = columna(frases, "Valor").split(QLatin1Char(','));
        Nodo frase = nodoFrases.hijo("dte:Frase", 10);
        frase.atributo("CodigoEscenario", f.value(0)).atributo("TipoFrase", f.value(1));
        if (f.size() >= 4)
            frase.atributo("NumeroResolucion", f[2]).atributo("FechaResolucion", f[3]);
    }
    nodoFrases.cerrar();
    Nodo items = emision.abierto("dte:Items", 8, 8);
    Recordset lineas = leerFel(2);
    Decimal impuesto;
    Decimal total;
    // NumeroLinea is the position in the recordset, counted from 1, and is not read from the row.
    for (int n = 1; !lineas.Fin(); lineas.Siguiente(), ++n) {
        Nodo item = items.abierto("dte:Item", 10, 10);
        item.atributo("BienOServicio", "B").atributo("NumeroLinea", std::to_string(n).c_str());
        item.texto("dte:Cantidad", 12, columna(lineas, "Cantidad"));
        item.texto("dte:UnidadMedida", 11, QStringLiteral("UND"));
        item.cdata("dte:Descripcion", 11, columna(lineas, "Descripcion"));
        item.texto("dte:PrecioUnitario", 11, columna(lineas, "Precio_Final"));
        item.texto("dte:Precio", 11, columna(lineas, "Total"));
        item.texto("dte:Descuento", 11, QStringLiteral("0.00"));
        Nodo impuestos = item.abierto("dte:Impuestos", 11, 11);
        Nodo uno = impuestos.abierto("dte:Impuesto", 13, 13);
        uno.texto("dte:NombreCorto", 15, QStringLiteral("IVA"));
        uno.texto("dte:CodigoUnidadGravable", 15, QStringLiteral("1"));
        uno.texto("dte:MontoGravable", 15, columna(lineas, "montoGravable"));
        uno.texto("dte:MontoImpuesto", 15, columna(lineas, "montoImpuesto"));
        uno.cerrar();
        impuestos.cerrar();
        item.texto("dte:Total", 11, columna(lineas, "Total"));
        item.cerrar();
        // The tax and grand totals are added up from the rows while they are read, so dte:Totales
        // can only be written after this loop.
        impuesto += lineas["montoImpuesto"].aDecimal();
        total += lineas["Total"].aDecimal();
    }
    items.cerrar();
    Nodo totales = emision.abierto("dte:Totales", 8, 8);
    Nodo totalImpuestos = totales.abierto("dte:TotalImpuestos", 10, 10);
    totalImpuestos.hijo("dte:TotalImpuesto", 12)
        .atributo("NombreCorto", "IVA")
        .atributo("TotalMontoImpuesto", impuesto.qtextoVB());
    totalImpuestos.cerrar();
    totales.texto("dte:GranTotal", 10, total.qtextoVB());
    totales.cerrar();
    emision.cerrar();
    dte.cerrar();
    sat.cerrar();
    raiz.cerrar();
    EscritorCadena salida;
    // Raw format leaves the text nodes as the only layout, and an element without content is
    // written as a start and an end tag instead of the short form. The last argument is what
    // converts the bytes; the encoding named in the declaration is just text to the writer.
    doc.save(salida, "", pugi::format_raw | pugi::format_no_empty_element_tags, pugi::encoding_latin1);
    // A member of a local is not moved implicitly on return. Without std::move the whole document
    // would be copied inside the timed loop.
    return std::move(salida.bytes);
}

// A document in canonical form: attributes by name, CDATA as text, nothing outside the root.
void canonico(const pugi::xml_node& n, std::string& t)
{
    // Writes the children of n, not n itself, so calling it on the document starts at the root
    // element. Declarations, comments and processing instructions match neither branch and are
    // left out.
    for (pugi::xml_node h : n.children()) {
        if (h.type() == pugi::node_pcdata || h.type() == pugi::node_cdata) {
            // Text is escaped again so that it cannot pass for markup: a<b gives a&lt;b whether it
            // came from CDATA or from escaped text, and the two forms compare equal.
            for (const char* c = h.value(); *c; ++c)
                t += *c == '&' ? "&amp;" : *c == '<' ? "&lt;" : *c == '>' ? "&gt;" : std::string(1, *c);
        } else if (h.type() == pugi::node_element) {
            std::vector<std::pair<std::string, std::string>> atributos;
            for (pugi::xml_attribute a : h.attributes())
                atributos.emplace_back(a.name(), a.value());
            std::sort(atributos.begin(), atributos.end());
            t += '<';
            t += h.name();
            for (const auto& [nombre, valor] : atributos)
                t += ' ' + nombre + "=\"" + valor + '"';
            t += '>';
            canonico(h, t);
            t += "</";
            t += h.name();
            t += '>';
        }
    }
}

std::string canonico(const QByteArray& bytes)
{
    // parse_default drops text made only of white space; parse_ws_pcdata keeps it, which brings
    // the indentation into the comparison. The encoding is given explicitly, as both documents
    // arrive as Latin-1 bytes.
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()),
                         pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration,
                         pugi::encoding_latin1))
        std::abort();
    std::string t;
    canonico(doc, t);
    return t;
}

// Runs once before the benchmarks, and its order matters: the session's connection string must be
// set before the first statement, and both inserts must be done before the first build.
void preparar(const QString& carpeta)
{
    PrepararSuiteDb();
    Sesion.IdUsuario = QStringLiteral("bench");
    Sesion.CadenaConexion = CadenaSuiteDb(carpeta + QStringLiteral("/suite.db"));
    // Type FACT, not exported, is the case construirPugixml() covers. The accents and the
    // ampersand in the names put the Latin-1 conversion and the escaping to work.
    ejecutar(QStringLiteral(R"(
INSERT INTO FelDocumentos (IdDocumento, Clase, Serie, Numero, Tipo, Exportacion, TipoPrecio, Fecha, Moneda,
    tNit, tNombre, tDireccion, FEIdTipoDocumento, Referencia, NumeroPedido, tTipoPago, tVendedor,
    CodigoCliente, Usuario)
VALUES (9001, 'FAC', 'FB', 9001, 'FACT', 'NO', 'G', '2026-12-15 10:30:00', 'GTQ', '7654321K',
    'Ferretería El Martillo & Cía', '12 Calle 3-40 Zona 1, Mixco', 'NIT', 'PED-9001', '9001', 'CONTADO',
    'MARÍA PÉREZ', 'C-0042', 'bench'))"));
    ejecutar(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO FelDocumentosLineas
SELECT 9001, i, printf('%d.00', 1 + i % 7), printf('ART-%05d', i), printf('Artículo de ferretería número %d', i),
       NULL, printf('%d.%02d', 10 + i % 90, i % 100), printf('%d.%02d', (1 + i % 7) * (10 + i % 90), i % 100),
       printf('%d.%02d', 9 + i % 80, i % 100), printf('%d.%02d', 1 + i % 10, i % 100)
FROM n)"));
    const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
    // The space after the name keeps the enclosing dte:Items element out of the count.
    if (d.xml.count(QStringLiteral("<dte:Item ")) != Lineas) {
        std::fprintf(stderr, "expected %d lines\n", Lineas);
        std::abort();
    }
    // The pugixml tree has no addenda, so the build it is compared with must have none either. The
    // file for lxml is written from d, built before this setting.
    fijarAdendas("0");
    const QByteArray programa =
        ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001).xml.toLatin1();
    const std::string pugixml = construirPugixml();
    if (canonico(programa) != canonico(QByteArray::fromStdString(pugixml))) {
        std::fprintf(stderr, "the pugixml tree differs from the program's document\n");
        std::abort();
    }
    documento = carpeta + QStringLiteral("/fel.xml");
    QFile f(documento);
    if (!f.open(QIODevice::WriteOnly) || f.write(d.xml.toLatin1()) < 0)
        std::abort();
}

// An invariant rate counts 1,000 lines for each iteration, and kInvert turns lines per second into
// seconds per line: an iteration of 5 ms shows as 5 microseconds.
void porLinea(benchmark::State& state)
{
    state.counters["lineas"] = Lineas;
    state.counters["por_linea"] = benchmark::Counter(Lineas, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

void BM_ConstruirYCodificar(benchmark::State& state)
{
    // Timing begins with the loop, so the UPDATE is not measured.
    fijarAdendas(state.range(0) ? "1" : "0");
    qsizetype largo = 0;
    for (auto _ : state) {
        const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
        const QString b = CodificarBase64(d.xml);
        largo = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    state.counters["base64"] = double(largo);
    porLinea(state);
}
BENCHMARK(BM_ConstruirYCodificar)->Arg(0)->Arg(1)->ArgName("adendas")->Unit(benchmark::kMillisecond);

void BM_Construir(benchmark::State& state)
{
    fijarAdendas("0");
    for (auto _ : state) {
        const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
        benchmark::DoNotOptimize(d.xml.constData());
    }
    porLinea(state);
}
BENCHMARK(BM_Construir)->Unit(benchmark::kMillisecond);

void BM_Codificar(benchmark::State& state)
{
    fijarAdendas("0");
    // Built once outside the loop, so that the encoding alone is timed.
    const DocumentoFEL d = ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FB"), 9001);
    for (auto _ : state) {
        const QString b = CodificarBase64(d.xml);
        benchmark::DoNotOptimize(b.constData());
    }
    state.counters["xml"] = double(d.xml.size());
    porLinea(state);
}
BENCHMARK(BM_Codificar)->Unit(benchmark::kMillisecond);

// The reads of one build without writing anything: the database layer's share.
void BM_SoloLecturas(benchmark::State& state)
{
    fijarAdendas("0");
    for (auto _ : state) {
        // The same order of reads as in construirPugixml(), but with the connection opened for
        // each query, where that function opens it twice in all.
        for (int q : {1, 3, 2}) {
            if (!AbrirConexion())
                std::abort();
            CierreConexion cierre;
            Comando c = Comando::Procedimiento(QStringLiteral("qorGetFelV2"))
                            .Param(QStringLiteral("@Query"), Valor(q));
            if (q != 3)
                c.Param(QStringLiteral("@Serie"), Valor(QStringLiteral("FB")))
                    .Param(QStringLiteral("@Numero"), Valor(9001));
            Recordset rs = Conexion.Ejecutar(c);
            benchmark::DoNotOptimize(rs.Filas());
        }
        benchmark::DoNotOptimize(GetParametro(QStringLiteral("FelAdendas")));
    }
    porLinea(state);
}
BENCHMARK(BM_SoloLecturas)->Unit(benchmark::kMillisecond);

// The reads of one build and the same tree built by pugixml from their rows, serialised, and its
// bytes' Base64 form: what the build and its encoding do, with a library's tree and writer.
void BM_AnclaPugixml(benchmark::State& state)
{
    fijarAdendas("0");
    qsizetype largo = 0;
    for (auto _ : state) {
        const std::string xml = construirPugixml();
        // fromRawData() wraps the string's bytes without copying them, so xml must outlive the
        // call. The Base64 result is an array of its own.
        const QByteArray b = QByteArray::fromRawData(xml.data(), qsizetype(xml.size())).toBase64();
        largo = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    state.counters["base64"] = double(largo);
    porLinea(state);
}
BENCHMARK(BM_AnclaPugixml)->Unit(benchmark::kMillisecond);

// The anchor: Python's lxml builds and serialises the same tree (checked against the program's
// document in canonical form before timing), and with base64:1 gives its bytes' Base64 form too;
// each iteration is the CPU time of one of its builds.
void BM_AnclaLxml(benchmark::State& state)
{
    QProcess python;
    // The script prints "listo" once it is ready, then answers each request line with one line.
    // Its start-up and its check of the document stay outside the loop.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TRAMONTA_BENCH_DIR "/fel_lxml.py"), documento});
    if (!python.waitForReadyRead(30000) || python.readLine().trimmed() != "listo") {
        python.kill();
        python.waitForFinished();
        state.SkipWithError("the lxml build did not start (is python3-lxml installed?)");
        return;
    }
    // An empty line asks for the build alone.
    const QByteArray pedido = state.range(0) ? "base64\n" : "\n";
    for (auto _ : state) {
        python.write(pedido);
        // waitForReadyRead() may return with part of a line, hence the loop until a whole one is
        // there. It also sends the pending request, as no event loop runs here to do it.
        while (!python.canReadLine())
            if (!python.waitForReadyRead(30000)) {
                state.SkipWithError("the lxml build stopped answering");
                return;
            }
        const QList<QByteArray> r = python.readLine().trimmed().split(' ');
        // The first field of the answer is the time in seconds, the unit SetIterationTime() takes.
        // With UseManualTime this replaces the measured time, so the trip through the pipes is not
        // counted.
        state.SetIterationTime(r.value(0).toDouble());
    }
    // Closing the script's standard input gives it the end of its requests, so that it can finish
    // by itself before the wait.
    python.closeWriteChannel();
    python.waitForFinished();
    porLinea(state);
}
BENCHMARK(BM_AnclaLxml)->Arg(0)->Arg(1)->ArgName("base64")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QCoreApplication app(argc, argv);
    // Holds the database and fel.xml and deletes them when destroyed, so it has to live until the
    // benchmarks have run.
    QTemporaryDir carpeta;
    preparar(carpeta.path());
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    // The anchor's manual time is Python's CPU time of one build; the build is compared on CPU too.
    razones.Agregar("BM_Construir", "BM_AnclaLxml/base64:0", "FEL build / lxml build, 1,000 lines", 2.0,
                    bench::Reloj::Cpu, bench::Reloj::Real);
    // The names must include the argument names, as in adendas:0, since that is how the library
    // names each run. It reports manual time as real time, so the anchor is read on Reloj::Real;
    // its CPU figure would be that of this process waiting for Python.
    razones.Agregar("BM_ConstruirYCodificar/adendas:0", "BM_AnclaLxml/base64:1",
                    "FEL build + Base64 / lxml build + base64, 1,000 lines", 2.0, bench::Reloj::Cpu,
                    bench::Reloj::Real);
    // Both sides run in this process, so no separate clocks are needed here.
    razones.Agregar("BM_ConstruirYCodificar/adendas:0", "BM_AnclaPugixml",
                    "FEL reads + build + Base64 / the same reads + pugixml build + Base64, 1,000 lines", 1.5);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
