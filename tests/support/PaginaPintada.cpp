/*
 * Checks that a PDF shows, whole and legible, the texts set on it. pintar paints report pages into
 * a PDF and notes the texts and lines it set; TextosDeTrazos builds a like list from prints.
 * PaginasFieles reads the words back, gives each to at most one text and then judges what is
 * missing, split, overlapping, crossed by a line or too close. BuscarEnTira and EsTiraDeRollo do
 * the measuring for roll strips. Positions are compared in points, and the reading needs the
 * programs pdftotext and pdftoppm on the machine.
 */
#include "support/PaginaPintada.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>

#include "platform/reports/Informe.h"
#include "platform/reports/PintarInforme.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

namespace
{

// A twip is 1/1440 of an inch and a point 1/72, so 1440 / 72 = 20.
constexpr double kTwipsPorPunto = 20;

// Form KC turns a drawn "fi" ligature into the two letters. Expected and read words both pass
// through here, because they are compared for equality.
QString normalizado(const QString& s)
{
    // pdftotext gives ligatures and compatibility forms back as they were drawn.
    return s.normalized(QString::NormalizationForm_KC);
}

// Normalising comes before splitting, so a no-break space, which form KC turns into a plain one,
// separates words too.
QStringList palabras(const QString& texto)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return normalizado(texto).split(blancos, Qt::SkipEmptyParts);
}

// A text answers to its control name or to its own beginning, so an admitted overlap can be
// written with either.
bool empiezaCon(const TextoPuesto& t, const QString& prefijo)
{
    return (!t.nombre.isEmpty() && t.nombre.startsWith(prefijo)) || t.texto.trimmed().startsWith(prefijo);
}

// Both orders are tried because which text comes first depends on the order of the words on the
// page. An entry with an empty b admits a's overlap with whatever text it meets, since an empty
// prefix fits them.
bool admitido(const TextoPuesto& x, const TextoPuesto& y, const std::vector<SolapeAdmitido>& admitidos)
{
    for (const SolapeAdmitido& s : admitidos)
        if ((empiezaCon(x, s.a) && empiezaCon(y, s.b)) || (empiezaCon(x, s.b) && empiezaCon(y, s.a)))
            return true;
    return false;
}

// Only an entry with an empty b lets a text run off the paper; one that names two texts speaks of
// their overlap alone.
bool fueraAdmitido(const TextoPuesto& x, const std::vector<SolapeAdmitido>& admitidos)
{
    for (const SolapeAdmitido& s : admitidos)
        if (s.b.isEmpty() && empiezaCon(x, s.a))
            return true;
    return false;
}

// Tells whether a text is on either side of an admitted entry, which excuses words of it that
// cannot be found. The test for an empty b is needed, or such an entry would excuse every text.
bool enAlgunSolape(const TextoPuesto& x, const std::vector<SolapeAdmitido>& admitidos)
{
    for (const SolapeAdmitido& s : admitidos)
        if (empiezaCon(x, s.a) || (!s.b.isEmpty() && empiezaCon(x, s.b)))
            return true;
    return false;
}

// The glyphs' own box: pdftotext's boxes run from the font's ascent to its descent, which the
// next line's box may touch without any ink meeting.
QRectF tinta(const QRectF& c)
{
    // A box 20 wide and 10 high at the origin shrinks to 0.25..19.75 across and 2..8 down, so
    // lines set tight do not count as touching.
    return c.adjusted(0.25, c.height() * 0.2, -0.25, -c.height() * 0.2);
}

// Pages are held from 0 and shown from 1.
QString describir(const TextoPuesto& t)
{
    QString r = QStringLiteral("\"%1\"").arg(t.texto);
    if (!t.nombre.isEmpty())
        r = t.nombre + QLatin1Char(' ') + r;
    return r + QStringLiteral(" (pagina %1, %2,%3 %4x%5 pt)")
                   .arg(t.pagina + 1)
                   .arg(t.caja.x(), 0, 'f', 1)
                   .arg(t.caja.y(), 0, 'f', 1)
                   .arg(t.caja.width(), 0, 'f', 1)
                   .arg(t.caja.height(), 0, 'f', 1);
}

} // namespace

// Rebuilds the first page's lines from loose words: sorts them by bottom edge and then from left
// to right, and starts a new line where the bottom edge moves.
QStringList RenglonesPrimeraPagina(const TextoPdf& texto)
{
    std::vector<PalabraPdf> palabras;
    for (const PalabraPdf& p : texto.palabras)
        if (p.pagina == 0)
            palabras.push_back(p);
    std::sort(palabras.begin(), palabras.end(), [](const PalabraPdf& a, const PalabraPdf& b) {
        // Bottoms 100 and 101 count as one line and are ordered by their left edge; 100 and 112
        // are ordered by height on the page.
        return qAbs(a.caja.bottom() - b.caja.bottom()) > 1.5 ? a.caja.bottom() < b.caja.bottom()
                                                             : a.caja.left() < b.caja.left();
    });
    QStringList lineas;
    // Far above the paper, so the first word opens a line and last() is not called on an empty
    // list.
    double base = -100;
    for (const PalabraPdf& p : palabras) {
        if (qAbs(p.caja.bottom() - base) > 1.5) {
            lineas << QString();
            // The base stays that of the line's first word, so small shifts from word to word do
            // not add up.
            base = p.caja.bottom();
        } else {
            lineas.last() += QLatin1Char(' ');
        }
        lineas.last() += p.texto;
    }
    return lineas;
}

// Returns page sizes and word boxes in points. Callers must look at error first: it is set when
// the program fails, and also when its output breaks off, in which case the words read up to there
// are still returned.
TextoPdf LeerTextoPdf(const QString& archivo)
{
    TextoPdf r;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), archivo, QStringLiteral("-")});
    // A program that could not be started ends up here as well, because waitForFinished then
    // returns false.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.error = QStringLiteral("pdftotext failed on %1: %2")
                      .arg(archivo, QString::fromUtf8(p.readAllStandardError()));
        return r;
    }
    QXmlStreamReader x(p.readAllStandardOutput());
    // Starts at -1 so the first page element makes it 0, the same index its size has in paginas.
    int pagina = -1;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("page")) {
            ++pagina;
            r.paginas << QSizeF(a.value(QLatin1String("width")).toDouble(),
                                a.value(QLatin1String("height")).toDouble());
        } else if (x.name() == QLatin1String("word")) {
            PalabraPdf w;
            w.pagina = pagina;
            const double x0 = a.value(QLatin1String("xMin")).toDouble();
            const double y0 = a.value(QLatin1String("yMin")).toDouble();
            const double x1 = a.value(QLatin1String("xMax")).toDouble();
            const double y1 = a.value(QLatin1String("yMax")).toDouble();
            w.caja = QRectF(QPointF(x0, y0), QPointF(x1, y1));
            w.texto = normalizado(x.readElementText());
            r.palabras.push_back(w);
        }
    }
    if (x.hasError())
        r.error = QStringLiteral("pdftotext gave no readable text layer: ") + x.errorString();
    return r;
}

// Takes pages from 0 while pdftoppm counts from 1. With -singlefile the output name gets no page
// number, so the file is exactly the base name plus .pgm. The image is loaded before the temporary
// folder goes, and a failed run gives a null image.
QImage PaginaPdfComoImagen(const QString& archivo, int pagina, int ppp)
{
    TempDir dir;
    const QString base = dir.archivo(QStringLiteral("pagina"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(ppp), QStringLiteral("-f"),
             QString::number(pagina + 1), QStringLiteral("-l"), QString::number(pagina + 1),
             QStringLiteral("-singlefile"), archivo, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".pgm"));
}

// Turns prints into texts, joining those that carry on the same line, so a word printed in two
// parts is later sought as one.
std::vector<TextoPuesto> TextosDeTrazos(const std::vector<std::pair<int, Trazo>>& trazos)
{
    std::vector<TextoPuesto> r;
    bool sigue = false; // the previous print stayed on its line
    double finX = 0;
    for (const auto& [pagina, t] : trazos) {
        const QString visible = t.visible();
        const double ancho = AnchoTexto(t.fuente, visible);
        const QRectF caja(t.x / kTwipsPorPunto, t.y / kTwipsPorPunto, ancho / kTwipsPorPunto,
                          t.fuente.altoLinea / kTwipsPorPunto);
        // Joined only if the previous print stayed on its line and this one starts where it ended,
        // within one twip. After a print at x 200 that is 400 wide, one at 600 continues it and
        // one at 700 starts a new text.
        if (sigue && !r.empty() && r.back().pagina == pagina &&
            qAbs(r.back().caja.top() - caja.top()) < 0.05 && qAbs(finX - t.x) < 1) {
            r.back().texto += visible;
            r.back().caja = r.back().caja.united(caja);
        } else if (!visible.trimmed().isEmpty()) {
            // A blank print opens no text of its own, though the branch above may add it to one.
            r.push_back({pagina, caja, visible, {}});
        }
        // A print shown shorter than its text does not carry on either, even when it asks for no
        // line break.
        sigue = t.salto == Salto::Ninguno && visible.size() == t.texto.size();
        finX = t.x + ancho;
    }
    return r;
}

::testing::AssertionResult PaginasFieles(const std::vector<TextoPuesto>& puestos, const QString& pdf,
                                         const std::vector<SolapeAdmitido>& admitidos,
                                         const std::vector<RayaPuesta>& rayas)
{
    // An unreadable PDF ends the check at once. From here on failures are gathered, so one run
    // reports them together.
    const TextoPdf leido = LeerTextoPdf(pdf);
    if (!leido.error.isEmpty())
        return ::testing::AssertionFailure() << leido.error.toStdString();
    QStringList fallas;
    std::vector<int> duena(leido.palabras.size(), -1); // which text each word was found in
    const double holgura = 2;                          // points around a box
    for (size_t i = 0; i < puestos.size(); ++i) {
        const TextoPuesto& t = puestos[i];
        // Tested before paginas is indexed. The text is then skipped, so no word is given to it.
        if (t.pagina >= leido.paginas.size()) {
            fallas << QStringLiteral("no page for ") + describir(t);
            continue;
        }
        const QSizeF papel = leido.paginas[t.pagina];
        if ((t.caja.left() < -0.5 || t.caja.top() < -0.5 || t.caja.right() > papel.width() + 0.5 ||
             t.caja.bottom() > papel.height() + 0.5) &&
            !fueraAdmitido(t, admitidos))
            fallas << QStringLiteral("beyond the paper (%1x%2 pt): ").arg(papel.width()).arg(papel.height()) +
                          describir(t);
        // A word counts as near when its centre lies in this zone, so a box that sticks out a
        // little still belongs to the text.
        const QRectF zona = t.caja.adjusted(-holgura, -holgura, holgura, holgura);
        // Candidates in reading order.
        std::vector<size_t> cerca;
        for (size_t w = 0; w < leido.palabras.size(); ++w)
            if (leido.palabras[w].pagina == t.pagina && zona.contains(leido.palabras[w].caja.center()))
                cerca.push_back(w);
        // The order matters for the search for split words below, which joins pieces in this
        // sequence. Tops within one point count as the same line.
        std::sort(cerca.begin(), cerca.end(), [&](size_t a, size_t b) {
            const QRectF& ca = leido.palabras[a].caja;
            const QRectF& cb = leido.palabras[b].caja;
            if (qAbs(ca.top() - cb.top()) > 1)
                return ca.top() < cb.top();
            return ca.left() < cb.left();
        });
        QStringList faltan;
        for (const QString& p : palabras(t.texto)) {
            // Just words without an owner qualify, so a text "10 10" needs two such words on the
            // page and two texts cannot share one.
            auto w = std::find_if(cerca.begin(), cerca.end(),
                                  [&](size_t k) { return duena[k] < 0 && leido.palabras[k].texto == p; });
            if (w != cerca.end()) {
                duena[*w] = static_cast<int>(i);
                continue;
            }
            // Pieces that make the word one after the other: the word was broken inside.
            QStringList piezas;
            // Tries each nearby word as the first piece and adds the following ones while the
            // result still begins the wanted word. "TOTAL" read as "TO" and "TAL" is found this
            // way; owned words are passed over, and one that does not fit ends the attempt.
            for (size_t a = 0; a < cerca.size() && piezas.isEmpty(); ++a) {
                QString junto;
                std::vector<size_t> usadas;
                for (size_t b = a; b < cerca.size(); ++b) {
                    const size_t k = cerca[b];
                    if (duena[k] >= 0)
                        continue;
                    const QString siguiente = junto + leido.palabras[k].texto;
                    if (!p.startsWith(siguiente))
                        break;
                    junto = siguiente;
                    usadas.push_back(k);
                    if (junto == p)
                        break;
                }
                if (junto == p && usadas.size() > 1) {
                    // The pieces get their owner too, so no other text takes them and the checks
                    // further down still cover them.
                    for (size_t k : usadas) {
                        piezas << leido.palabras[k].texto;
                        duena[k] = static_cast<int>(i);
                    }
                }
            }
            // A split word is reported as split and not also as missing. Admitted overlaps do not
            // excuse it, whereas they do excuse missing words.
            if (!piezas.isEmpty())
                fallas << QStringLiteral("a word split inside: \"%1\" reads \"%2\" in %3")
                              .arg(p, piezas.join(QStringLiteral("\" / \"")), describir(t));
            else
                faltan << p;
        }
        if (!faltan.isEmpty() && !enAlgunSolape(t, admitidos)) {
            QStringList vistas;
            for (size_t k : cerca)
                vistas << leido.palabras[k].texto;
            fallas << QStringLiteral("not whole on the page: %1; missing %2; the page has there: %3")
                          .arg(describir(t), faltan.join(QLatin1Char(' ')), vistas.join(QLatin1Char(' ')));
        }
    }
    // No two texts' ink meets.
    std::map<std::pair<int, int>, bool> dichos;
    // The map dichos serves both this check and the one for narrow gaps, so a pair of texts
    // already reported here is not reported again there.
    for (size_t a = 0; a < leido.palabras.size(); ++a) {
        const PalabraPdf& pa = leido.palabras[a];
        const QRectF ca = tinta(pa.caja);
        // Comes before the test for an owner, so a word that no text claimed is also reported when
        // it leaves the paper. It is excused when its centre lies in a text admitted beyond the
        // paper.
        if ((pa.caja.left() < -0.5 || pa.caja.top() < -0.5 ||
             pa.caja.right() > leido.paginas[pa.pagina].width() + 0.5 ||
             pa.caja.bottom() > leido.paginas[pa.pagina].height() + 0.5) &&
            !std::any_of(puestos.begin(), puestos.end(), [&](const TextoPuesto& t) {
                return t.pagina == pa.pagina && fueraAdmitido(t, admitidos) &&
                       t.caja.adjusted(-2, -2, 2, 2).contains(pa.caja.center());
            }))
            fallas << QStringLiteral("word beyond the paper on page %1: \"%2\"")
                          .arg(pa.pagina + 1)
                          .arg(pa.texto);
        // Without an owner there is no text to name, so the word takes no part in the comparison
        // of pairs.
        if (duena[a] < 0)
            continue;
        // Starting after a visits each pair of words once, which is enough because meeting works
        // both ways.
        for (size_t b = a + 1; b < leido.palabras.size(); ++b) {
            const PalabraPdf& pb = leido.palabras[b];
            if (duena[b] < 0 || duena[b] == duena[a] || pb.pagina != pa.pagina ||
                !ca.intersects(tinta(pb.caja)))
                continue;
            const TextoPuesto& x = puestos[duena[a]];
            const TextoPuesto& y = puestos[duena[b]];
            // Ordered, so owners 3 and 5 give the same key as 5 and 3, and two texts are reported
            // once however many of their words meet.
            const auto par = std::minmax(duena[a], duena[b]);
            if (admitido(x, y, admitidos) || dichos[par])
                continue;
            dichos[par] = true;
            fallas << QStringLiteral("overlap: %1 and %2").arg(describir(x), describir(y));
        }
    }
    // No ink under a line: a text's border or a rule drawn across it.
    std::map<std::pair<int, size_t>, bool> rayadas;
    for (size_t a = 0; a < leido.palabras.size(); ++a) {
        if (duena[a] < 0)
            continue;
        const PalabraPdf& pa = leido.palabras[a];
        const QRectF ca = tinta(pa.caja);
        for (size_t r = 0; r < rayas.size(); ++r) {
            const RayaPuesta& ry = rayas[r];
            if (ry.pagina != pa.pagina)
                continue;
            // Half the thickness goes on either side of the line. A level line has no height by
            // itself, and QRectF finds no intersection with an empty rectangle.
            const double media = ry.grosor / 2;
            const QRectF trazo =
                QRectF(ry.linea.p1(), ry.linea.p2()).normalized().adjusted(-media, -media, media, media);
            // The key joins text and line, so a line through five words of one text gives one
            // message.
            if (!trazo.intersects(ca) || rayadas[{duena[a], r}])
                continue;
            rayadas[{duena[a], r}] = true;
            fallas << QStringLiteral("ink under a border or rule (%1,%2 to %3,%4 pt): \"%5\" of %6")
                          .arg(ry.linea.x1(), 0, 'f', 1)
                          .arg(ry.linea.y1(), 0, 'f', 1)
                          .arg(ry.linea.x2(), 0, 'f', 1)
                          .arg(ry.linea.y2(), 0, 'f', 1)
                          .arg(pa.texto, describir(puestos[duena[a]]));
        }
    }
    // Two texts on one line keep at least a blank between them, or they read as one. A blank is a
    // fifth of a word box's height or more in the faces the layouts use.
    for (size_t a = 0; a < leido.palabras.size(); ++a) {
        if (duena[a] < 0)
            continue;
        const PalabraPdf& pa = leido.palabras[a];
        // Runs over all words again from 0, because the gap has a direction: the pair counts only
        // in the order where pb stands to the right.
        for (size_t b = 0; b < leido.palabras.size(); ++b) {
            const PalabraPdf& pb = leido.palabras[b];
            if (b == a || duena[b] < 0 || duena[b] == duena[a] || pb.pagina != pa.pagina)
                continue;
            const double hueco = pb.caja.left() - pa.caja.right(); // pb stands right of pa
            // The smaller box sets the measure. With heights 10 and 12 a blank is 2 points: a gap
            // of 1.5 is reported and one of 2 passes.
            const double blanco = 0.2 * std::min(pa.caja.height(), pb.caja.height());
            const QRectF ca = tinta(pa.caja), cb = tinta(pb.caja);
            // The same line means that the two ink boxes share some height, so words of different
            // sizes can still be neighbours.
            const bool mismaLinea = ca.top() < cb.bottom() && cb.top() < ca.bottom();
            if (!mismaLinea || hueco < -0.5 || hueco >= blanco)
                continue;
            const auto par = std::minmax(duena[a], duena[b]);
            const TextoPuesto& x = puestos[duena[a]];
            const TextoPuesto& y = puestos[duena[b]];
            if (admitido(x, y, admitidos) || dichos[par])
                continue;
            dichos[par] = true;
            fallas << QStringLiteral("a gap narrower than a blank (%1 pt): %2 and %3")
                          .arg(hueco, 0, 'f', 2)
                          .arg(describir(x), describir(y));
        }
    }
    if (fallas.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << pdf.toStdString() << ":\n  " << fallas.join(QStringLiteral("\n  ")).toStdString();
}

// Looks for a text in consecutive words and tells on how many lines it stands and how large it is,
// compared with the height of the word given as reference. The first place where it is found whole
// is the one returned.
TextoEnTira BuscarEnTira(const std::vector<PalabraPdf>& palabras, const QString& texto,
                         const QString& referencia)
{
    TextoEnTira r;
    QString buscado = texto;
    // Blanks are dropped since the strip may break the text anywhere: "AB CD" is found as "AB" and
    // "CD" and also as "ABC" and "D".
    buscado.remove(u' ');
    double alto = 0;
    for (const PalabraPdf& w : palabras)
        if (w.texto == referencia) {
            alto = w.caja.height();
            break;
        }
    // With a blank text or no reference word there is nothing to measure, and the result goes back
    // as it was made.
    if (buscado.isEmpty() || alto <= 0)
        return r;
    for (size_t i = 0; i < palabras.size(); ++i) {
        QString junto;
        size_t j = i;
        // Takes words while they continue the text. Afterwards j is one past the last one taken,
        // so the match covers i to j - 1.
        while (j < palabras.size() && junto.size() < buscado.size() &&
               buscado.startsWith(junto + palabras[j].texto))
            junto += palabras[j++].texto;
        if (junto != buscado)
            continue;
        r.hallado = true;
        r.escala = 1e9;
        r.palabras = int(j - i);
        std::vector<double> bases;
        for (size_t k = i; k < j; ++k) {
            // The smallest word decides: heights 10 and 8 against a reference of 10 give a scale
            // of 0.8. The huge starting value gives way to the first word.
            r.escala = std::min(r.escala, palabras[k].caja.height() / alto);
            const double base = palabras[k].caja.bottom();
            // Bottoms less than 1.5 points apart are one line, so the number of distinct bottoms
            // is the number of lines.
            if (std::none_of(bases.begin(), bases.end(), [&](double b) { return qAbs(b - base) < 1.5; }))
                bases.push_back(base);
        }
        r.lineas = int(bases.size());
        return r;
    }
    return r;
}

::testing::AssertionResult EsTiraDeRollo(const QString& pdf, int lineasFinales,
                                         std::vector<PalabraPdf>* palabras)
{
    // An inch is 72 points and 25.4 mm, so a millimetre is about 2.83 points and 80 mm about
    // 226.8.
    constexpr double puntosPorMm = 72 / 25.4;
    // pdftotext's boxes run from the face's ascent to its descent, a little beyond the line.
    constexpr double holgura = 1.0;
    const TextoPdf t = LeerTextoPdf(pdf);
    if (!t.error.isEmpty())
        return ::testing::AssertionFailure() << t.error.toStdString();
    // Handed over before the checks on the page, so the caller has the words even when one of
    // those fails.
    if (palabras)
        *palabras = t.palabras;
    if (t.paginas.size() != 1)
        return ::testing::AssertionFailure() << t.paginas.size() << " pages in " << pdf.toStdString();
    const QSizeF papel = t.paginas.front();
    if (qAbs(papel.width() - RolloPdf.ancho * puntosPorMm) > 0.5)
        return ::testing::AssertionFailure() << "the page is " << papel.width() << " pt wide, not the roll's "
                                             << RolloPdf.ancho * puntosPorMm;
    // The area inside the roll's margins, measured from the page's real size, so its bottom
    // follows the length of the strip.
    const QRectF dentro(QPointF(RolloPdf.margenLateral * puntosPorMm, RolloPdf.margenSuperior * puntosPorMm),
                        QPointF(papel.width() - RolloPdf.margenLateral * puntosPorMm,
                                papel.height() - RolloPdf.margenInferior * puntosPorMm));
    if (t.palabras.empty())
        return ::testing::AssertionFailure() << "no text in " << pdf.toStdString();
    double fondo = 0;
    for (const PalabraPdf& w : t.palabras) {
        if (!dentro.adjusted(-holgura, -holgura, holgura, holgura).contains(w.caja))
            return ::testing::AssertionFailure()
                   << "\"" << w.texto.toStdString() << "\" at " << w.caja.x() << "," << w.caja.y() << " "
                   << w.caja.width() << "x" << w.caja.height() << " pt lies outside the margins "
                   << dentro.x() << "," << dentro.y() << " " << dentro.width() << "x" << dentro.height();
        fondo = std::max(fondo, w.caja.bottom());
    }
    // Each closing line may take 12 points: with lineasFinales at 3, up to 37 points may stay
    // empty between the last text and the bottom margin.
    if (dentro.bottom() - fondo > lineasFinales * 12.0 + holgura)
        return ::testing::AssertionFailure()
               << "the page runs " << dentro.bottom() - fondo << " pt beyond its last text";
    return ::testing::AssertionSuccess();
}

namespace
{

// puestos and elementos run in parallel, one index for both. The pointers lead into the pages
// given to pintar and hold as long as those pages do.
struct Pintado {
    std::vector<TextoPuesto> puestos;
    std::vector<RayaPuesta> rayas;
    std::vector<const Elemento*> elementos; // the text of each one set
};

QRectF enPuntos(const QRectF& r)
{
    return QRectF(r.topLeft() / kTwipsPorPunto, r.size() / kTwipsPorPunto);
}

// Pages painted into a PDF as the preview and the printer paint them, with what was set on them.
Pintado pintar(const std::vector<Pagina>& paginas, const QString& archivo)
{
    Pintado r;
    QPdfWriter pdf(archivo);
    // The same resolution is passed on to PintarPagina below, so the drawing has to follow the
    // writer if this changes.
    pdf.setResolution(1200);
    // ExactMatch keeps the size from being swapped for a near standard one, and empty margins put
    // the origin at the paper's corner, where the elements' positions start.
    auto papel = [&](const Pagina& p) {
        pdf.setPageLayout(QPageLayout(
            QPageSize(p.papel / kTwipsPorPunto, QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF()));
    };
    // A page's layout has to be in place before the page begins: for the first one before the
    // painter starts, for later ones before newPage.
    papel(paginas.front());
    // Declared after the writer, so it is destroyed first and the PDF is finished when pintar
    // returns and its callers read the file.
    QPainter pintor(&pdf);
    for (size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0) {
            papel(paginas[i]);
            pdf.newPage();
        }
        PintarPagina(pintor, paginas[i], pdf.resolution());
        const int pagina = static_cast<int>(i);
        for (const Elemento& e : paginas[i].elementos) {
            if (e.clase == Elemento::Clase::Linea)
                r.rayas.push_back({pagina,
                                   QLineF(e.linea.p1() / kTwipsPorPunto, e.linea.p2() / kTwipsPorPunto),
                                   e.grosor / kTwipsPorPunto});
            if (e.clase != Elemento::Clase::Texto)
                continue;
            const QRectF c = enPuntos(e.rect);
            // Borders are noted 15 / 20 = 0.75 points thick, as extra lines for the check of ink
            // under a line.
            const double g = 15 / kTwipsPorPunto;
            if (e.bordes.arriba)
                r.rayas.push_back({pagina, QLineF(c.topLeft(), c.topRight()), g});
            if (e.bordes.abajo)
                r.rayas.push_back({pagina, QLineF(c.bottomLeft(), c.bottomRight()), g});
            if (e.bordes.izquierda)
                r.rayas.push_back({pagina, QLineF(c.topLeft(), c.bottomLeft()), g});
            if (e.bordes.derecha)
                r.rayas.push_back({pagina, QLineF(c.topRight(), c.bottomRight()), g});
            // A blank text is not sought on the page, though its borders have already been noted
            // above, as they can still cross other texts.
            if (!e.texto.trimmed().isEmpty()) {
                r.puestos.push_back({pagina, c, e.texto, e.control});
                r.elementos.push_back(&e);
            }
        }
    }
    return r;
}

} // namespace

::testing::AssertionResult PaginasInformeFieles(const std::vector<Pagina>& paginas,
                                                const std::vector<SolapeAdmitido>& admitidos)
{
    // pintar reads the first page without asking, so an empty report has to stop here.
    if (paginas.empty())
        return ::testing::AssertionFailure() << "the report has no pages";
    TempDir dir;
    const QString archivo = dir.archivo(QStringLiteral("informe.pdf"));
    const Pintado p = pintar(paginas, archivo);
    return PaginasFieles(p.puestos, archivo, admitidos, p.rayas);
}

::testing::AssertionResult InformeFiel(const Informe& informe, const std::vector<SolapeAdmitido>& admitidos)
{
    // The caption is added to a failure alone, where it tells which report the messages belong to.
    auto r = PaginasInformeFieles(informe.Pages(), admitidos);
    if (!r)
        r << "\n(report \"" << informe.Caption.toStdString() << "\")";
    return r;
}

// With no pages nothing is written, so the file may not exist afterwards.
void PintarPaginasEnPdf(const std::vector<Pagina>& paginas, const QString& archivo)
{
    if (!paginas.empty())
        pintar(paginas, archivo);
}

// Judges nothing: it pairs each text set on the report with the words read inside its box, for the
// caller to compare.
std::vector<TextoLeido> LeerInformePintado(const Informe& informe)
{
    std::vector<TextoLeido> r;
    if (informe.Pages().empty())
        return r;
    TempDir dir;
    const QString archivo = dir.archivo(QStringLiteral("informe.pdf"));
    const Pintado p = pintar(informe.Pages(), archivo);
    const TextoPdf leido = LeerTextoPdf(archivo);
    for (size_t i = 0; i < p.puestos.size(); ++i) {
        const TextoPuesto& t = p.puestos[i];
        std::vector<const PalabraPdf*> dentro;
        // A tighter margin than in PaginasFieles, half a point instead of two. Words get no owner
        // here, so where boxes overlap one word can appear under two texts.
        const QRectF zona = t.caja.adjusted(-0.5, -0.5, 0.5, 0.5);
        for (const PalabraPdf& w : leido.palabras)
            if (w.pagina == t.pagina && zona.contains(w.caja.center()))
                dentro.push_back(&w);
        std::sort(dentro.begin(), dentro.end(), [](const PalabraPdf* a, const PalabraPdf* b) {
            if (qAbs(a->caja.top() - b->caja.top()) > 1)
                return a->caja.top() < b->caja.top();
            return a->caja.left() < b->caja.left();
        });
        QStringList textos;
        for (const PalabraPdf* w : dentro)
            textos << w->texto;
        // The section comes from the element at the same index as the placed text.
        r.push_back({t.pagina, p.elementos[i]->seccion, t.nombre, t.texto, textos.join(QLatin1Char(' '))});
    }
    return r;
}

// One hundred characters counting blanks, in words short enough to break the line between them.
const QString NombreCienLetras = QStringLiteral(
    "DISTRIBUIDORA COMERCIAL E INDUSTRIAL DE FERRETERIA PINTURAS Y MATERIALES DE CONSTRUCCION EL PORVENIR");
// Also one hundred characters, but the last 72 have no blank, so a strip too narrow for them
// cannot break them at a word's end.
const QString DireccionCienLetras = QStringLiteral(
    "BODEGA 17, KILOMETRO 14.50, WWW.FERRETERIA-PINTURAS-Y-MATERIALES-DE-CONSTRUCCION-EL-PORVENIR.EXAMPLE");

// Checks that a long name and address come out whole. The name must keep its full size and take a
// second line; the address may shrink as a whole, but not below the smallest size for the roll.
void ComprobarClienteLargoEnTira(const std::vector<PalabraPdf>& palabras, const QString& rotuloNombre,
                                 double puntos)
{
    const TextoEnTira nombre =
        BuscarEnTira(palabras, rotuloNombre + NombreCienLetras, QStringLiteral("Serie:"));
    ASSERT_TRUE(nombre.hallado);
    // Scale 1 is the height of the word "Serie:", and 3 % is left for rounding.
    EXPECT_NEAR(nombre.escala, 1, 0.03);
    EXPECT_GE(nombre.lineas, 2);
    const TextoEnTira direccion =
        BuscarEnTira(palabras, QStringLiteral("Direccion: ") + DireccionCienLetras, QStringLiteral("Serie:"));
    ASSERT_TRUE(direccion.hallado);
    // puntos is the type size that scale 1 stands for: at 10 points, a scale of 0.8 means 8 points
    // in print.
    EXPECT_GE(direccion.escala * puntos, TamanoMinimoRollo - 0.2);
    EXPECT_GE(direccion.lineas, 2);
    // Measured apart from the rest because the smallest word sets the scale: the part with blanks
    // must stay at full size even if the long run after it shrinks.
    const TextoEnTira inicio = BuscarEnTira(
        palabras, QStringLiteral("Direccion: BODEGA 17, KILOMETRO 14.50,"), QStringLiteral("Serie:"));
    ASSERT_TRUE(inicio.hallado);
    EXPECT_NEAR(inicio.escala, 1, 0.03);
}

} // namespace tramonta::pruebas
