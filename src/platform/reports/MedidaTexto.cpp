#include "platform/reports/MedidaTexto.h"

#include <QImage>
#include <algorithm>
#include <vector>

#include "platform/reports/Informe.h"

namespace tramonta
{

namespace
{

const QImage& superficieTwips()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int puntosPorMetro = qRound(1440 / 0.0254);
        i.setDotsPerMeterX(puntosPorMetro);
        i.setDotsPerMeterY(puntosPorMetro);
        return i;
    }();
    return img;
}

} // namespace

double MedidaFuente::ancho(const QString& texto) const
{
    if (fuente.residente())
        return fuente.paso * texto.size();
    return medidas->horizontalAdvance(texto);
}

double MedidaFuente::cota(const QString& texto) const
{
    if (fuente.residente())
        return fuente.paso * texto.size();
    double w = 0;
    for (const QChar c : texto) {
        if (c.unicode() > 0xFF)
            return -1;
        w += avances[c.unicode()];
    }
    // Kerning moves a pair of letters by a sliver of a letter; this much covers it.
    return w * 1.03 + 1;
}

const MedidaFuente& MedidaTexto::De(const EstadoFuente& estado)
{
    // A layout uses a handful of fonts: the last one asked is checked first.
    static std::vector<std::pair<EstadoFuente, std::unique_ptr<MedidaFuente>>> cache;
    static size_t ultima = 0;
    if (ultima < cache.size() && cache[ultima].first == estado)
        return *cache[ultima].second;
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].first == estado) {
            ultima = i;
            return *cache[i].second;
        }
    auto m = std::make_unique<MedidaFuente>();
    m->fuente = ResolverFuente(estado);
    m->medidas = std::make_unique<QFontMetricsF>(m->fuente.fuente, &superficieTwips());
    m->altoLinea = m->fuente.altoLinea;
    m->blanco = m->ancho(QStringLiteral(" "));
    for (int c = 0; c < 256; ++c)
        m->avances[c] = static_cast<float>(m->medidas->horizontalAdvance(QChar(c)));
    cache.emplace_back(estado, std::move(m));
    ultima = cache.size() - 1;
    return *cache.back().second;
}

QStringList PartirTexto(const MedidaFuente& m, const QString& texto, double ancho, bool ajustar)
{
    QStringList r;
    const bool partido = texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'));
    if (!partido && (!ajustar || m.ancho(texto) <= ancho)) {
        r << texto;
        return r;
    }
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList parrafos = t.split(QLatin1Char('\n'));
    for (const QString& p : parrafos) {
        if (!ajustar || m.ancho(p) <= ancho) {
            r << p;
            continue;
        }
        QString resto = p;
        while (!resto.isEmpty()) {
            if (m.ancho(resto) <= ancho) {
                r << resto;
                break;
            }
            // Longest prefix that fits.
            qsizetype lo = 1, hi = resto.size();
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (m.ancho(resto.left(mid)) <= ancho)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            qsizetype corte = lo;
            const qsizetype blanco = resto.left(lo + 1).lastIndexOf(QLatin1Char(' '));
            if (blanco > 0)
                corte = blanco;
            r << resto.left(corte);
            resto = resto.mid(corte);
            while (resto.startsWith(QLatin1Char(' ')))
                resto.remove(0, 1);
        }
    }
    return r;
}

namespace
{

// What an amount prints as: digits with their thousands commas, a point, a sign.
bool esImporte(const QString& t)
{
    bool digito = false;
    for (const QChar c : t) {
        if (c.isDigit())
            digito = true;
        else if (!QStringView(u",.-+()").contains(c))
            return false;
    }
    return digito;
}

// The longest piece of the text that may not break: a word, or a whole line when lines must not wrap.
double masAncho(const MedidaFuente& m, const QStringList& parrafos, bool ajustar)
{
    double w = 0;
    for (const QString& p : parrafos) {
        if (!ajustar) {
            w = std::max(w, m.ancho(p));
            continue;
        }
        for (const QString& palabra : p.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            w = std::max(w, m.ancho(palabra));
    }
    return w;
}

QString cortar(const MedidaFuente& m, QString l, double ancho)
{
    while (!l.isEmpty() && m.ancho(l) > ancho)
        l.chop(1);
    return l;
}

bool conSaltos(const QString& texto)
{
    return texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r'));
}

// A left-aligned text of one line that surely fits its box as it is, told without shaping it: it
// prints whole in its own letter, `izquierda` twips into its box.
bool cabeSinMedir(const MedidaFuente& m, const QString& texto, double ancho, const Bordes& bordes,
                  double& izquierda)
{
    izquierda = bordes.izquierda ? Sangria : 0;
    // A left-aligned line keeps a blank clear of its box's end, so that it never reads together with
    // a text that starts where its box ends.
    const double derecha = bordes.derecha ? Sangria : m.blanco;
    const double cota = m.cota(texto);
    return cota >= 0 && cota <= std::max(1.0, ancho - izquierda - derecha) && !conSaltos(texto);
}

} // namespace

TextoAjustado AjustarTexto(const EstadoFuente& fuente, const QString& texto, double ancho,
                           Alineacion alineacion, const Bordes& bordes, bool ajustar)
{
    TextoAjustado r;
    r.fuente = fuente;
    r.izquierda = bordes.izquierda ? Sangria : 0;
    // A left-aligned line keeps a blank clear of its box's end (see cabeSinMedir).
    auto derecha = [&](const MedidaFuente& m) {
        if (alineacion == Alineacion::Derecha)
            return MargenDerecho;
        if (bordes.derecha)
            return Sangria;
        return alineacion == Alineacion::Izquierda ? m.blanco : 0.0;
    };
    auto sitio = [&](const MedidaFuente& m) { return std::max(1.0, ancho - r.izquierda - derecha(m)); };
    const MedidaFuente* m = &MedidaTexto::De(fuente);
    r.derecha = derecha(*m);
    if (!conSaltos(texto)) {
        // A left-aligned line needs no width of its own once it surely fits.
        double izquierda = 0;
        if (alineacion == Alineacion::Izquierda && cabeSinMedir(*m, texto, ancho, bordes, izquierda)) {
            r.lineas << texto;
            return r;
        }
        const double w = m->ancho(texto);
        if (w <= sitio(*m)) {
            r.lineas << texto;
            r.anchoUnico = w;
            return r;
        }
    }
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList parrafos = t.split(QLatin1Char('\n'));
    // A word wider than the room steps the letter down until it fits; when even the smallest
    // letter cannot hold it, the designed letter stays (and the word is cut below) unless it is an
    // amount, which prints whole in the smallest letter.
    if (!m->fuente.residente() && masAncho(*m, parrafos, ajustar) > sitio(*m)) {
        EstadoFuente f = fuente;
        bool cabe = false;
        for (double tam = fuente.tamano - PasoTamano; tam >= TamanoMinimo - 1e-9; tam -= PasoTamano) {
            f.tamano = tam;
            const MedidaFuente& menor = MedidaTexto::De(f);
            if (masAncho(menor, parrafos, ajustar) <= sitio(menor)) {
                cabe = true;
                break;
            }
        }
        if (cabe || esImporte(t.trimmed())) {
            r.fuente = f;
            m = &MedidaTexto::De(f);
        }
    }
    r.derecha = derecha(*m);
    const double util = sitio(*m);
    for (const QString& p : parrafos) {
        if (esImporte(p.trimmed())) {
            r.lineas << p; // never cut: at worst it runs past its box's left side
            continue;
        }
        if (!ajustar) {
            // Only a line that the smallest letter cannot hold is cut, where its box ends.
            r.lineas << (m->ancho(p) <= util ? p : cortar(*m, p, ancho - r.izquierda));
            continue;
        }
        r.lineas << PartirTexto(*m, p, util, true);
    }
    return r;
}

void ColocarLineas(Elemento& e)
{
    e.lineas.clear();
    if (e.texto.isEmpty())
        return;
    if (e.alineacion == Alineacion::Izquierda) {
        // Most report texts: one line that surely fits, placed without fitting it.
        double izquierda = 0;
        if (cabeSinMedir(MedidaTexto::De(e.fuente), e.texto, e.rect.width(), e.bordes, izquierda)) {
            e.lineas.push_back({e.rect.left() + izquierda, e.rect.top(), e.texto});
            return;
        }
    }
    ColocarLineas(e, AjustarTexto(e.fuente, e.texto, e.rect.width(), e.alineacion, e.bordes, e.ajustar));
}

void ColocarLineas(Elemento& e, const TextoAjustado& a)
{
    e.lineas.clear();
    if (e.texto.isEmpty())
        return;
    const MedidaFuente& m = MedidaTexto::De(a.fuente);
    double y = e.rect.top();
    // A single line in a smaller letter stands on the line the designed one would have stood on.
    if (!(a.fuente == e.fuente) && a.lineas.size() == 1)
        y += MedidaTexto::De(e.fuente).medidas->ascent() - m.medidas->ascent();
    e.fuente = a.fuente;
    for (int i = 0; i < a.lineas.size(); ++i) {
        if (i > 0 && y + m.altoLinea > e.rect.bottom() + 1)
            break;
        const QString& l = a.lineas[i];
        double x = e.rect.left() + a.izquierda;
        if (e.alineacion != Alineacion::Izquierda) {
            // A text that fitted whole was measured while it was fitted.
            const double w = a.anchoUnico >= 0 ? a.anchoUnico : m.ancho(l);
            if (e.alineacion == Alineacion::Derecha)
                x = e.rect.right() - a.derecha - w;
            else
                x = e.rect.left() + a.izquierda + (e.rect.width() - a.izquierda - a.derecha - w) / 2;
        }
        e.lineas.push_back({x, y, l});
        y += m.altoLinea;
    }
}

} // namespace tramonta
