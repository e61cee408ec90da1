#include "platform/reports/ExportarXls.h"

#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <tuple>
#include <vector>

#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "platform/files/ArchivoCompleto.h"
#include "platform/loader/BibliotecaDinamica.h"

namespace tramonta
{

std::vector<CeldaXls> CeldasDeInforme(const std::vector<Pagina>& paginas)
{
    // Columns: every left edge a text starts at, to the nearest 15 twips. A report has a few of
    // them, met again on every row: they are gathered in a short sorted list as the pages are read
    // once, each cell holding its left edge until the list is whole and its column is known.
    auto clave = [](double v) { return static_cast<long>(std::lround(v / 15.0)); };
    std::vector<long> izquierdas;
    std::vector<long> bordes; // each cell's left edge
    std::vector<CeldaXls> celdas;
    // A page's texts in the order their cells go: by placed section in the order of its first text,
    // then top to bottom, then by column; of two texts at one place the later one is the cell.
    struct Lugar {
        int seccion;
        long top;
        long izquierda;
        size_t orden;
        const Elemento* e;
    };
    std::vector<Lugar> lugares;
    std::vector<std::pair<int, int>> secciones; // a band and its place among the page's
    int fila = -1;
    for (const Pagina& p : paginas) {
        lugares.clear();
        secciones.clear();
        for (const Elemento& e : p.elementos) {
            if (e.clase != Elemento::Clase::Texto || e.texto.isEmpty())
                continue;
            // Texts of one band come together: the last band found is looked at first.
            int s = -1;
            for (size_t k = secciones.size(); k-- > 0;)
                if (secciones[k].first == e.banda) {
                    s = secciones[k].second;
                    break;
                }
            if (s < 0) {
                s = static_cast<int>(secciones.size());
                secciones.emplace_back(e.banda, s);
            }
            const long x = clave(e.rect.left());
            const auto i = std::lower_bound(izquierdas.begin(), izquierdas.end(), x);
            if (i == izquierdas.end() || *i != x)
                izquierdas.insert(i, x);
            lugares.push_back({s, clave(e.rect.top()), x, lugares.size(), &e});
        }
        std::sort(lugares.begin(), lugares.end(), [](const Lugar& a, const Lugar& b) {
            return std::tie(a.seccion, a.top, a.izquierda, a.orden) <
                   std::tie(b.seccion, b.top, b.izquierda, b.orden);
        });
        for (size_t i = 0; i < lugares.size(); ++i) {
            const Lugar& l = lugares[i];
            if (i == 0 || l.seccion != lugares[i - 1].seccion || l.top != lugares[i - 1].top)
                ++fila;
            // The last text at a place is its cell.
            if (i + 1 < lugares.size() && lugares[i + 1].seccion == l.seccion &&
                lugares[i + 1].top == l.top && lugares[i + 1].izquierda == l.izquierda)
                continue;
            CeldaXls c;
            c.fila = fila;
            bordes.push_back(l.izquierda);
            c.numero = l.e->esNumero;
            c.valor = l.e->numero;
            c.texto = l.e->texto;
            c.dosDecimales = l.e->formato.contains(QLatin1String("0.00"));
            celdas.push_back(std::move(c));
        }
    }
    for (size_t i = 0; i < celdas.size(); ++i)
        celdas[i].columna = static_cast<int>(
            std::lower_bound(izquierdas.begin(), izquierdas.end(), bordes[i]) - izquierdas.begin());
    return celdas;
}

namespace
{

class Flujo
{
public:
    void u8(unsigned v) { datos_.append(static_cast<char>(v & 0xff)); }
    void u16(unsigned v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    void f64(double v)
    {
        quint64 b;
        std::memcpy(&b, &v, 8);
        u32(static_cast<quint32>(b & 0xffffffffu));
        u32(static_cast<quint32>(b >> 32));
    }
    void bytes(const QByteArray& b) { datos_.append(b); }
    void reservar(qsizetype n) { datos_.reserve(n); }
    int size() const { return static_cast<int>(datos_.size()); }
    const QByteArray& datos() const { return datos_; }
    void poner32(int pos, quint32 v) { qToLittleEndian<quint32>(v, datos_.data() + pos); }

    // One record: type, length, body.
    void registro(unsigned tipo, const QByteArray& cuerpo)
    {
        u16(tipo);
        u16(static_cast<unsigned>(cuerpo.size()));
        bytes(cuerpo);
    }

private:
    QByteArray datos_;
};

QByteArray cuerpo(const std::function<void(Flujo&)>& f)
{
    Flujo x;
    f(x);
    return x.datos();
}

void textoCorto(Flujo& f, const QString& s)
{
    const QString t = s.left(255);
    f.u8(static_cast<unsigned>(t.size()));
    f.u8(0x01);
    for (QChar c : t)
        f.u16(c.unicode());
}

void bof(Flujo& f, unsigned tipo)
{
    f.registro(0x0809, cuerpo([&](Flujo& x) {
                   x.u16(0x0600);
                   x.u16(tipo);
                   x.u16(0x0DBB);
                   x.u16(0x07CC);
                   x.u32(0);
                   x.u32(0x06);
               }));
}

// Shared string table, split in CONTINUE records where it passes the record size limit; a string
// that is cut goes on after its own option byte.
void tablaTextos(Flujo& f, const QStringList& textos, int usos)
{
    constexpr int kMax = 8224;
    QList<QByteArray> registros;
    QByteArray actual;
    {
        Flujo x;
        x.u32(static_cast<quint32>(usos));
        x.u32(static_cast<quint32>(textos.size()));
        actual = x.datos();
    }
    for (const QString& s : textos) {
        if (actual.size() + 3 + 2 > kMax) { // header and at least one character stay together
            registros << actual;
            actual.clear();
        }
        Flujo h;
        h.u16(static_cast<unsigned>(s.size()));
        h.u8(0x01);
        actual += h.datos();
        qsizetype i = 0;
        while (i < s.size()) {
            const int cabe = (kMax - static_cast<int>(actual.size())) / 2;
            if (cabe <= 0) {
                registros << actual;
                actual.clear();
                actual.append('\x01');
                continue;
            }
            const qsizetype n = std::min<qsizetype>(cabe, s.size() - i);
            Flujo c;
            for (qsizetype k = 0; k < n; ++k)
                c.u16(s[i + k].unicode());
            actual += c.datos();
            i += n;
        }
    }
    registros << actual;
    for (int i = 0; i < registros.size(); ++i)
        f.registro(i == 0 ? 0x00FC : 0x003C, registros[i]);
}

QByteArray libro(const std::vector<CeldaXls>& celdas, const QString& hoja)
{
    // Each distinct text once in the shared table; each text cell's place in it is found once.
    QStringList textos;
    QHash<QString, int> indice;
    indice.reserve(static_cast<qsizetype>(
        std::count_if(celdas.begin(), celdas.end(), [](const CeldaXls& c) { return !c.numero; })));
    std::vector<int> lugares(celdas.size(), 0);
    int usos = 0;
    int filas = 0, columnas = 0;
    for (size_t i = 0; i < celdas.size(); ++i) {
        const CeldaXls& c = celdas[i];
        filas = std::max(filas, c.fila + 1);
        columnas = std::max(columnas, c.columna + 1);
        if (c.numero)
            continue;
        ++usos;
        const auto hecho = indice.constFind(c.texto);
        if (hecho != indice.constEnd()) {
            lugares[i] = *hecho;
            continue;
        }
        lugares[i] = static_cast<int>(textos.size());
        indice.insert(c.texto, lugares[i]);
        textos << c.texto;
    }

    Flujo f;
    // The cells' records and the shared texts, with room for the records around them: the book is
    // written without growing its buffer again and again.
    qsizetype largo = 4096 + static_cast<qsizetype>(celdas.size()) * 18;
    for (const QString& t : textos)
        largo += 3 + 2 * t.size();
    f.reservar(largo + largo / 8);
    bof(f, 0x0005);
    f.registro(0x0042, cuerpo([](Flujo& x) { x.u16(1200); })); // CODEPAGE: UTF-16
    f.registro(0x003D, cuerpo([](Flujo& x) {                   // WINDOW1
                   x.u16(0);
                   x.u16(0);
                   x.u16(0x3000);
                   x.u16(0x2000);
                   x.u16(0x0038);
                   x.u16(0);
                   x.u16(0);
                   x.u16(1);
                   x.u16(0x0258);
               }));
    f.registro(0x0022, cuerpo([](Flujo& x) { x.u16(0); })); // DATEMODE 1900
    for (int i = 0; i < 4; ++i)
        f.registro(0x0031, cuerpo([](Flujo& x) { // FONT Arial 10
                       x.u16(200);
                       x.u16(0);
                       x.u16(0x7FFF);
                       x.u16(400);
                       x.u16(0);
                       x.u8(0);
                       x.u8(0);
                       x.u8(0);
                       x.u8(0);
                       textoCorto(x, QStringLiteral("Arial"));
                   }));
    auto xf = [&](unsigned formato, bool estilo) {
        f.registro(0x00E0, cuerpo([&](Flujo& x) {
                       x.u16(0);
                       x.u16(formato);
                       x.u16(estilo ? 0xFFF5 : 0x0001);
                       x.u8(0x20);
                       x.u8(0);
                       x.u8(0);
                       x.u8(estilo ? 0x00 : 0x04);
                       x.u32(0);
                       x.u32(0);
                       x.u16(0x20C0);
                   }));
    };
    for (int i = 0; i < 15; ++i)
        xf(0, true);
    xf(0, false);                            // 15: general
    xf(4, false);                            // 16: #,##0.00
    f.registro(0x0293, cuerpo([](Flujo& x) { // STYLE Normal
                   x.u16(0x8000);
                   x.u8(0);
                   x.u8(0xFF);
               }));
    const int posHoja = f.size() + 4; // where BOUNDSHEET's offset goes
    f.registro(0x0085, cuerpo([&](Flujo& x) {
                   x.u32(0);
                   x.u8(0);
                   x.u8(0);
                   textoCorto(x, hoja);
               }));
    tablaTextos(f, textos, usos);
    f.registro(0x000A, {});

    f.poner32(posHoja, static_cast<quint32>(f.size()));
    bof(f, 0x0010);
    f.registro(0x0200, cuerpo([&](Flujo& x) { // DIMENSIONS
                   x.u32(0);
                   x.u32(static_cast<quint32>(filas));
                   x.u16(0);
                   x.u16(static_cast<unsigned>(columnas));
                   x.u16(0);
               }));
    // The cells' records are written in place, each with its fixed length: NUMBER (row, column,
    // format, value) and LABELSST (row, column, format, the text's place in the table).
    for (size_t i = 0; i < celdas.size(); ++i) {
        const CeldaXls& c = celdas[i];
        f.u16(c.numero ? 0x0203 : 0x00FD);
        f.u16(c.numero ? 14 : 10);
        f.u16(static_cast<unsigned>(c.fila));
        f.u16(static_cast<unsigned>(c.columna));
        if (c.numero) {
            f.u16(c.dosDecimales ? 16 : 15);
            f.f64(c.valor);
        } else {
            f.u16(15);
            f.u32(static_cast<quint32>(lugares[i]));
        }
    }
    // The window settings follow the cell table.
    f.registro(0x023E, cuerpo([](Flujo& x) { // WINDOW2
                   x.u16(0x06B6);
                   x.u16(0);
                   x.u16(0);
                   x.u16(0x40);
                   x.u16(0);
                   x.u16(0);
                   x.u16(0);
                   x.u32(0);
               }));
    f.registro(0x000A, {});
    return f.datos();
}

// The OLE2 container's library, opened the first time a workbook is written; the GObject and GLib
// functions come through it, from the libraries it brings.
struct FuncionesGsf {
    decltype(&gsf_init) iniciar;
    decltype(&gsf_output_memory_new) memoria;
    decltype(&gsf_output_memory_get_bytes) bytes;
    decltype(&gsf_output_size) tamano;
    decltype(&gsf_outfile_msole_new) contenedor;
    decltype(&gsf_outfile_new_child) hijo;
    decltype(&gsf_output_write) escribir;
    decltype(&gsf_output_close) cerrar;
    decltype(&gsf_output_error) error;
    decltype(&g_object_unref) soltar;
};

const FuncionesGsf* funcionesGsf(QString& error)
{
    static std::once_flag una;
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_GSF, "la biblioteca de archivos de Excel (libgsf)");
    static FuncionesGsf f{};
    static const FuncionesGsf* tabla = nullptr;
    std::call_once(una, [] {
        if (b.Buscar(f.iniciar, "gsf_init") && b.Buscar(f.memoria, "gsf_output_memory_new") &&
            b.Buscar(f.bytes, "gsf_output_memory_get_bytes") && b.Buscar(f.tamano, "gsf_output_size") &&
            b.Buscar(f.contenedor, "gsf_outfile_msole_new") && b.Buscar(f.hijo, "gsf_outfile_new_child") &&
            b.Buscar(f.escribir, "gsf_output_write") && b.Buscar(f.cerrar, "gsf_output_close") &&
            b.Buscar(f.error, "gsf_output_error") && b.Buscar(f.soltar, "g_object_unref")) {
            f.iniciar();
            tabla = &f;
        }
    });
    if (!tabla)
        error = b.Error();
    return tabla;
}

} // namespace

Resultado<void> EscribirXls(const QString& archivo, const std::vector<CeldaXls>& celdas, const QString& hoja)
{
    for (const CeldaXls& c : celdas)
        if (c.fila > 65535 || c.columna > 255)
            return Falla{QStringLiteral(
                "El reporte tiene más filas o columnas de las que caben en una hoja de Excel")};
    const QByteArray datos = libro(celdas, hoja.isEmpty() ? QStringLiteral("Hoja1") : hoja.left(31));

    QString sinBiblioteca;
    const FuncionesGsf* g = funcionesGsf(sinBiblioteca);
    if (!g)
        return Falla{TextoFallaArchivo(archivo, sinBiblioteca)};
    // The container is built in memory and the file written whole from it, as every result file is.
    GsfOutput* memoria = g->memoria();
    if (!memoria)
        return Falla{QStringLiteral("No se pudo escribir el archivo %1").arg(archivo)};
    GsfOutfile* ole = g->contenedor(memoria);
    if (!ole) {
        g->soltar(memoria);
        return Falla{QStringLiteral("No se pudo escribir el archivo %1").arg(archivo)};
    }
    GsfOutput* flujo = g->hijo(ole, "Workbook", FALSE);
    bool bien = flujo && g->escribir(flujo, static_cast<size_t>(datos.size()),
                                     reinterpret_cast<const guint8*>(datos.constData()));
    if (flujo) {
        bien = g->cerrar(flujo) && bien;
        g->soltar(flujo);
    }
    bien = g->cerrar(reinterpret_cast<GsfOutput*>(ole)) && bien;
    QString mensaje;
    QByteArray contenedor;
    if (bien) {
        contenedor =
            QByteArray(reinterpret_cast<const char*>(g->bytes(reinterpret_cast<GsfOutputMemory*>(memoria))),
                       static_cast<qsizetype>(g->tamano(memoria)));
    } else {
        const GError* e = g->error(reinterpret_cast<GsfOutput*>(ole));
        mensaje = QStringLiteral("No se pudo escribir el archivo %1").arg(archivo);
        if (e && e->message)
            mensaje += QStringLiteral(": ") + QString::fromUtf8(e->message);
    }
    g->soltar(ole);
    g->soltar(memoria);
    if (!bien)
        return Falla{mensaje};
    return GrabarArchivoCompleto(archivo, contenedor);
}

Resultado<void> ExportarXls(const Informe& informe, const QString& archivo)
{
    return EscribirXls(archivo, CeldasDeInforme(informe.Pages()));
}

} // namespace tramonta
