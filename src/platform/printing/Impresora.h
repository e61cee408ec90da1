#pragma once
// The program's printer object `Printer`: one current printer for the whole run, the font the next
// lines print in, the current position, lines, pages and documents. A document starts with its
// first output and goes to the printer at EndDoc. The installed printers are the CUPS queues and
// the virtual printer "PDF", which writes each document as a file into a folder.
//
// What reaches paper goes through a back end: QPainter on QPrinter for real printers and PDF files,
// or a recorder that writes a transcript (tests install it).
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/printing/Fuentes.h"
#include "platform/text/Medidas.h"

namespace tramonta
{

// A failure of the printer (it cannot be reached, a file cannot be written). The document it
// happened in is discarded.
class ErrorImpresora : public std::runtime_error
{
public:
    explicit ErrorImpresora(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje)
    {
    }
    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// Unit of CurrentX and CurrentY (the old runtime's ScaleMode values).
enum class Escala { Twips = 1, Centimetros = 7 };

// What Print does after its text: end the line (the next print starts at the left margin of the
// next line) or stay on it, right after the text.
enum class Salto { Linea, Ninguno };

inline constexpr double TwipsPorCentimetro = 1440 / 2.54;

// One print, as a back end receives it.
struct Trazo {
    double x = 0; // twips from the left edge of the printable area
    double y = 0; // twips from its top edge to the top of the line
    Escala escala = Escala::Twips;
    double xEscala = 0; // the same position in the unit the layout uses
    double yEscala = 0;
    QString texto; // as the layout gave it
    Salto salto = Salto::Linea;
    EstadoFuente estado;
    FuenteResuelta fuente;
    QColor color = Qt::black;

    // The text without the carriage returns it may end in: they move nothing but the carriage.
    QString visible() const;
};

// What the old Printer.Line and PaintPicture drew: a line, a frame, a filled rectangle or a
// picture, in twips from the top left corner of the printable area.
struct Figura {
    enum class Clase { Linea, Marco, Relleno, Imagen };
    Clase clase = Clase::Linea;
    QLineF linea; // Linea
    QRectF rect;  // the others
    QColor color = Qt::black;
    double grosor = 15; // twips, Linea and Marco
    QImage imagen;
    bool estirar = false; // Imagen: fill the rectangle instead of keeping the proportions
};

struct PedidoDocumento {
    QString impresora;
    QString titulo;
    std::optional<QSizeF> papel; // millimetres; none = the printer's own paper
    // A line-printed ticket: the PDF printer gives it one page of receipt roll (RolloPdf), as long
    // as its lines; a real printer breaks its pages where its driver fills them.
    bool rollo = false;
};

// The receipt roll the PDF printer stands in for, in millimetres: its width and the margins a
// receipt printer keeps around what it prints.
struct MedidasRollo {
    double ancho = 80;
    double margenLateral = 4;
    double margenSuperior = 4;
    double margenInferior = 4;
    // A strip longer than this goes on on a further page.
    double largoMaximo = 5000;
};
inline constexpr MedidasRollo RolloPdf{};

// The smallest size, in points, a word too wide for the roll is printed in: below it a thermal
// printer's dots leave no legible mark.
inline constexpr double TamanoMinimoRollo = 6;

// The lines a whole line of text prints in on a roll `ancho` twips wide: one when it fits; else cut
// at the last blank before which it fits (the blank goes with the cut). A word wider than the roll by
// itself is a line of its own, which the roll prints smaller; one too wide even at
// TamanoMinimoRollo is cut where that size fills the roll.
QStringList PiezasDeRollo(const FuenteResuelta& fuente, const QString& texto, double ancho);

// One document on its way to a printer.
class DocumentoImpresion
{
public:
    virtual ~DocumentoImpresion() = default;
    // Printable area of the current page, in twips.
    virtual QSizeF AreaImprimible() const = 0;
    virtual void Escribir(const Trazo& trazo) = 0;
    // A back end that cannot draw ignores it.
    virtual void Dibujar(const Figura& figura) { (void)figura; }
    // The width in twips a line may take on a strip of receipt roll (a line-printed ticket on the
    // PDF printer); 0 for any other document, whose lines print as they come.
    virtual double AnchoRollo() const { return 0; }
    // `automatica`: the page was full.
    virtual void PaginaNueva(bool automatica) = 0;
    // Paper for the pages that follow the current one.
    virtual void CambiarPapel(const QSizeF& milimetros) = 0;
    // Sends the document; throws ErrorImpresora when it could not.
    virtual void Terminar() = 0;
    // Drops the document; never throws.
    virtual void Abortar() = 0;
};

// Where the installed printers come from and how a document reaches one.
class ProveedorImpresoras
{
public:
    virtual ~ProveedorImpresoras() = default;
    // Device names in the system's order.
    virtual QStringList Instaladas() = 0;
    virtual QString PorDefecto() = 0;
    // Starts a document (the first page is open); throws ErrorImpresora when it cannot.
    virtual std::unique_ptr<DocumentoImpresion> Abrir(const PedidoDocumento& pedido) = 0;
};

// Replaces the printers (tests); null restores the system's. The printer object starts afresh on
// the default printer. Answers the previous provider.
std::shared_ptr<ProveedorImpresoras> InstalarImpresoras(std::shared_ptr<ProveedorImpresoras> proveedor);

// The virtual printer and the folder it writes into (default ~/TramontaCaja/pdf).
inline const QString ImpresoraPdf = QStringLiteral("PDF");
void FijarCarpetaPdf(const QString& carpeta);
QString CarpetaPdf();

// A name that is safe as one file name inside a folder: "/", "\", NUL and control characters
// become "_", and so do leading dots (no ".", "..", nor hidden file); "" becomes "_".
QString NombreArchivoSeguro(const QString& nombre);

// Device names of the installed printers, in the system's order.
QStringList ImpresorasInstaladas();
// The system's default printer.
QString ImpresoraPorDefecto();

// The first installed printer whose device name, blanks trimmed at both ends, equals `nombre`
// trimmed the same way (exact, case-sensitive) becomes the current printer. With no match the
// current printer stays as it is, and the answer is false.
bool SeleccionarImpresora(const QString& nombre);

class Impresora
{
public:
    Impresora() = default;
    ~Impresora();
    Impresora(const Impresora&) = delete;
    Impresora& operator=(const Impresora&) = delete;

    // The current printer; the system's default until one is chosen.
    QString DeviceName() const;
    // Makes `dispositivo` current, as a fresh printer object: default font, position and paper. A
    // document left open by an earlier job is dropped.
    void Elegir(const QString& dispositivo);

    QString FontName() const { return fuente_.nombre; }
    void FontName(const QString& nombre);
    double FontSize() const { return fuente_.tamano; }
    void FontSize(double puntos);
    bool FontBold() const { return fuente_.negrita; }
    void FontBold(bool negrita);
    bool FontItalic() const { return fuente_.cursiva; }
    void FontItalic(bool cursiva);

    // Colour of the texts printed from now on; black on a fresh printer object.
    QColor ForeColor() const { return color_; }
    void ForeColor(const QColor& color) { color_ = color; }

    Escala ScaleMode() const { return escala_; }
    void ScaleMode(Escala escala) { escala_ = escala; }
    // Position of the next print in the unit of ScaleMode, from the top left corner of the
    // printable area; y is the top of the line.
    double CurrentX() const { return aEscala(x_); }
    void CurrentX(double x) { x_ = aTwips(x); }
    double CurrentY() const { return aEscala(y_); }
    void CurrentY(double y) { y_ = aTwips(y); }

    // Prints `texto` at the current position in the current font. On a receipt roll (AnchoRollo) a
    // whole line too wide for it prints in the lines PiezasDeRollo gives. A line that would end below the
    // printable area goes on on a new page, at its distance below the foot (at its top when it
    // straddles the foot), and later positions count from there: the lines of a form longer than its
    // paper fill whole pages, one after another. A position above the page's start is one on the
    // current page. Throws ErrorImpresora; the document stays open without that line, and the caller
    // decides whether it goes on or is dropped.
    void Print(const QString& texto = {}, Salto salto = Salto::Linea);
    // Draws a line, frame, fill or picture on the current page; the position stays. Throws
    // ErrorImpresora, as Print does.
    void Dibujar(const Figura& figura);
    // Ends the page; the next print starts at the top of a new one.
    void NewPage();
    // Ends the document and sends it to the printer; nothing to do without one.
    void EndDoc();
    // Drops the document being printed; nothing reaches the printer.
    void KillDoc();
    bool DocumentoAbierto() const { return static_cast<bool>(documento_); }

    // Paper of a size of its own, in millimetres: for the document about to start, or for the
    // pages after the current one. Lasts until another printer is chosen.
    void FijarPapel(const QSizeF& milimetros);
    std::optional<QSizeF> Papel() const { return papel_; }
    // Back to the printer's own paper for the next document.
    void QuitarPapel() { papel_.reset(); }

    // Name of the next document, as the spooler shows it; the PDF printer names its file after
    // it. It serves one document: EndDoc and KillDoc clear it.
    void TituloDocumento(const QString& titulo) { titulo_ = titulo; }
    QString TituloDocumento() const { return titulo_; }
    // The next document is a line-printed ticket (see PedidoDocumento::rollo). It serves one
    // document, as the title does.
    void DocumentoDeRollo(bool rollo) { rollo_ = rollo; }
    bool DocumentoDeRollo() const { return rollo_; }

    // Back to the default printer with fresh settings (after the printers changed).
    void Reiniciar();

private:
    double aEscala(double twips) const;
    double aTwips(double valor) const;
    const FuenteResuelta& resuelta();
    void imprimirLinea(const FuenteResuelta& fuente, const QString& texto, Salto salto);
    void abrirSiHaceFalta();

    mutable std::optional<QString> dispositivo_;
    EstadoFuente fuente_;
    std::optional<FuenteResuelta> resuelta_;
    QColor color_ = Qt::black;
    Escala escala_ = Escala::Twips;
    double x_ = 0;
    double y_ = 0;
    // Twips: where the current page starts among the positions the layout gives (pages begun because
    // a line did not fit).
    double origen_ = 0;
    std::optional<QSizeF> papel_;
    QString titulo_;
    bool rollo_ = false;
    std::unique_ptr<DocumentoImpresion> documento_;
};

// The program-wide printer object.
extern Impresora Printer;

} // namespace tramonta
