#pragma once
// What reaches the page, read back from the PDF that was painted: every text the layout set must
// appear whole where it was set, no two texts may overlap, and nothing may lie beyond the paper.
// The text layer comes from poppler's `pdftotext -bbox-layout` (words with their boxes).
//
//   RecordingPrinter impresora;            // transcripts as before, and
//   impresora.PintarEnPdf();               // every document also painted to a PDF of its own
//   ... print ...
//   EXPECT_TRUE(impresora.PaginasFieles());
//
//   EXPECT_TRUE(InformeFiel(rep));         // a report layout's placed pages, painted and read back
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "platform/printing/Impresora.h"

namespace tramonta
{
class Informe;
struct Pagina;
} // namespace tramonta

namespace tramonta::pruebas
{

// One word of a PDF's text layer, in points from the top left corner of its page.
struct PalabraPdf {
    int pagina = 0; // from 0
    QRectF caja;
    QString texto;
};

struct TextoPdf {
    QList<QSizeF> paginas; // points
    std::vector<PalabraPdf> palabras;
    QString error; // empty when it could be read
};
TextoPdf LeerTextoPdf(const QString& archivo);
// The words of a read PDF's first page by printed line (a shared baseline), left to right.
QStringList RenglonesPrimeraPagina(const TextoPdf& texto);

// One page of a PDF as a grey picture at `ppp` dots to the inch (null when it cannot be made).
QImage PaginaPdfComoImagen(const QString& archivo, int pagina, int ppp = 72);

// A text the layout set, with the box it set it in (points from the paper's top left corner).
struct TextoPuesto {
    int pagina = 0;
    QRectF caja;
    QString texto;
    QString nombre; // the control of a report; empty for a printed line
};

// Texts that a layout's own given positions make overlap: each one whose name or text starts with
// `a` may overlap (and so be read back run together with) each one that starts with `b`. With `b`
// empty, a text that starts with `a` may run beyond the paper (and so be read back cut).
struct SolapeAdmitido {
    QString a;
    QString b;
    const char* porque;
};

// A line drawn on a page (a text's border, a rule), in points from the paper's top left corner.
struct RayaPuesta {
    int pagina = 0;
    QLineF linea;
    double grosor = 0.75;
};

// The check itself, over the texts set and the PDF they were painted into, and the lines drawn
// there: besides whole texts, no overlap and nothing beyond the paper, no ink under a line, no
// word split inside, and no two texts on one line closer than a blank.
::testing::AssertionResult PaginasFieles(const std::vector<TextoPuesto>& puestos, const QString& pdf,
                                         const std::vector<SolapeAdmitido>& admitidos = {},
                                         const std::vector<RayaPuesta>& rayas = {});

// The lines sent to the printer, as texts set: prints that go on the same line right where the
// previous one ended are one text.
std::vector<TextoPuesto> TextosDeTrazos(const std::vector<std::pair<int, Trazo>>& trazos);

// A ticket as the PDF printer gives it: one page of receipt roll (RolloPdf), as long as its lines
// (the last text ends within `lineasFinales` lines of 12 points above the bottom margin) and every
// word of its text layer inside the roll's margins. `palabras` receives the words, when given.
::testing::AssertionResult EsTiraDeRollo(const QString& pdf, int lineasFinales = 3,
                                         std::vector<PalabraPdf>* palabras = nullptr);

// Where a strip of roll printed a text: its characters but blanks as the words `desde` on read them
// back, in order (a line cut at blanks, a word cut where the roll ends). `escala` is the smallest of
// those words' heights over the height of the first word that reads `referencia` (one printed at
// full size in the same font): 1 when nothing was printed smaller. `hallado` false when the text is
// not there.
struct TextoEnTira {
    bool hallado = false;
    double escala = 0;
    int palabras = 0;
    int lineas = 0; // the distinct baselines its words sit on
};
TextoEnTira BuscarEnTira(const std::vector<PalabraPdf>& palabras, const QString& texto,
                         const QString& referencia);

// A customer of 100 characters each; the address ends in a word of 72, longer than the roll.
extern const QString NombreCienLetras;
extern const QString DireccionCienLetras;
// That customer on a strip of roll: the name after `rotuloNombre` whole at the ticket's size on more
// than one line; the address wrapped, its start at full size and its long word smaller, never below
// TamanoMinimoRollo for a ticket whose letter is `puntos` high.
void ComprobarClienteLargoEnTira(const std::vector<PalabraPdf>& palabras, const QString& rotuloNombre,
                                 double puntos);

// A report's placed pages painted into a PDF (as the preview and the printer paint them) and checked.
::testing::AssertionResult InformeFiel(const Informe& informe,
                                       const std::vector<SolapeAdmitido>& admitidos = {});
// The same over pages placed by hand.
::testing::AssertionResult PaginasInformeFieles(const std::vector<Pagina>& paginas,
                                                const std::vector<SolapeAdmitido>& admitidos = {});

// Placed report pages painted into the PDF file `archivo`, as the preview and the printer paint them.
void PintarPaginasEnPdf(const std::vector<Pagina>& paginas, const QString& archivo);

// What a report's painted pages read, control by control: the PDF's words inside each placed text's
// box, in reading order, joined by one blank.
struct TextoLeido {
    int pagina = 0;
    QString seccion;
    QString control;
    QString puesto; // the text the layout set
    QString leido;
};
std::vector<TextoLeido> LeerInformePintado(const Informe& informe);

} // namespace tramonta::pruebas
