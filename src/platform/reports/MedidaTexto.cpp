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

void ColocarLineas(Elemento& e)
{
    e.lineas.clear();
    if (e.texto.isEmpty())
        return;
    const MedidaFuente& m = MedidaTexto::De(e.fuente);
    const double ancho = e.rect.width();
    QStringList lineas = PartirTexto(m, e.texto, ancho, e.ajustar);
    double y = e.rect.top();
    for (int i = 0; i < lineas.size(); ++i) {
        if (i > 0 && y + m.altoLinea > e.rect.bottom() + 1)
            break;
        QString l = lineas[i];
        double w = m.ancho(l);
        // An unwrapped line is cut where its box ends.
        while (!l.isEmpty() && w > ancho) {
            l.chop(1);
            w = m.ancho(l);
        }
        double x = e.rect.left();
        if (e.alineacion == Alineacion::Derecha)
            // A blank's width short of the box where there is room, so that the text never runs
            // into one that starts where the box ends (an amount and the payment type beside it).
            x = e.rect.right() - w - std::clamp(ancho - w, 0.0, MargenDerecho);
        else if (e.alineacion == Alineacion::Centro)
            x = e.rect.left() + (e.rect.width() - w) / 2;
        e.lineas.push_back({x, y, l});
        y += m.altoLinea;
    }
}

} // namespace tramonta
