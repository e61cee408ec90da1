#pragma once
// Report layouts written in code, in place of the report designer.
//
// How to write a layout (a screen writer's note)
// -----------------------------------------------
//   class arRep_Ejemplo : public Informe {
//   public:
//       arRep_Ejemplo() : Informe(QStringLiteral("Reporte de ejemplo")) {
//           ReportHeader.Height = 1545;
//           ReportHeader.AgregarEtiqueta("NomCorp", 1440, 0, 7920, 360, "").Font.tamano = 14.5;
//           Seccion& gh = AgregarGrupo("ghAgrupa", "gfAgrupa", "CAJA"); // key settable per run
//           gh.Height = 750;
//           Detail.Height = 150;
//           Detail.AgregarCampo("Field7", 9720, 0, 1080, 180, "TOTAL", "#,##0.00").Alignment =
//               Alineacion::Derecha;
//           Campo& sub = Pie(gh).AgregarCampo("Field8", 9720, 90, 1080, 180, "TOTAL", "#,##0.00");
//           sub.SummaryType = Campo::Resumen::SumaGrupo;     // reset when ghAgrupa breaks
//           PageFooter.AgregarCampo("Field11", 9540, 450, 450, 180).SummaryType =
//               Campo::Resumen::NumeroPagina;                  // TotalPaginas for "DE: n"
//       }
//   protected:
//       void ReportStart() override { Margenes = {360, 360, 360, 360}; AgregarHerramienta("Excel"); }
//       void DetailBeforePrint() override { Detail.BackColor = ...; }
//   };
//
//   The caller (a screen):
//       rep.Origen = OrigenComando(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "09"));
//       rep.etiqueta("NomCorp").Text = ...;   // controls are found by name: control(), etiqueta(),
//       rep.Grupo("ghAgrupa").DataField = "SERIE"; // campo(), imagen(), subInforme()
//       rep.Show();               // runs and opens the preview, without blocking; or
//       rep.PrintReport(3);       // runs and prints 3 copies on the current `Printer`, no dialog
//                                 // (or on rep.DeviceName when set); Restart() before a reprint
//                                 // with changed labels (each copy = its own print run)
//   OrigenComando lives in db/OrigenInforme.h (the Comando runs on the shared `Conexion`); a
//   failed open or command is shown and Run/Show/PrintReport answer false / null.
//   Closing the preview calls PreviewClosed() (unload your program-wide instance there).
//   A collections report with the spreadsheet tool derives from InformeExportable instead.
//
// Units are twips (1440 to the inch), positions from the top left corner of their section. A run
// (Run) calls ReportStart, lays out every section in pages (PageStart on each page,
// DetailBeforePrint before each detail row, Format before every section, GroupFooterFormat before
// every group footer), resolves the page count and calls ReportEnd. Pages() holds what was placed;
// Dump() writes it as text for golden tests.
//
// A sub-report area gets a fresh child layout at each run (usually in ReportStart) with its own
// Origen; the child reads the parent's controls through Padre(). The child is laid out as one band
// (its page sections are not used) that grows the parent's section; a section whose sub-report does
// not fit goes on over the next pages. Any other section never splits: it moves to the next page,
// and one taller than a whole page is cut at the page's foot. A group or report footer that does not
// fit under the last detail line takes that line with it to the next page (with the group headers
// printed just above it, when it was its group's first), so a total is never alone at a page's top.
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/printing/Fuentes.h"
#include "platform/reports/DatosInforme.h"

namespace tramonta
{

class Informe;
class Seccion;
class VistaPrevia;

enum class Alineacion { Izquierda, Centro, Derecha };

struct Bordes {
    bool izquierda = false;
    bool arriba = false;
    bool derecha = false;
    bool abajo = false;
    static Bordes Todos() { return {true, true, true, true}; }
    bool alguno() const { return izquierda || arriba || derecha || abajo; }
};

class Control
{
public:
    enum class Clase { EtiquetaInforme, Campo, Imagen, Linea, Caja, SubInforme };
    Control(Clase clase, QString nombre, double left, double top, double width, double height);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Clase clase() const { return clase_; }
    const QString& Name() const { return nombre_; }
    Seccion* seccion() const { return seccion_; }

    double Left, Top, Width, Height;
    bool Visible = true;

private:
    friend class Seccion;
    Clase clase_;
    QString nombre_;
    Seccion* seccion_ = nullptr;
};

// A label: its text in its box, wrapped at blanks unless told otherwise; a word (an amount) wider
// than its box prints in a smaller letter, and the lines below the box do not print.
class EtiquetaInforme : public Control
{
public:
    EtiquetaInforme(QString nombre, double l, double t, double w, double h, QString texto = {});
    QString Text;
    EstadoFuente Font; // Arial 10 unless set
    Alineacion Alignment = Alineacion::Izquierda;
    QColor BackColor; // invalid = transparent
    QColor ForeColor = Qt::black;
    Bordes Border; // thin black lines on the sides asked
    bool WordWrap = true;

protected:
    EtiquetaInforme(Clase clase, QString nombre, double l, double t, double w, double h);
};

// A bound field: the column's value of the current row through the old runtime's Format, or a sum,
// or the page number / count. Its Text is what it shows once bound (hooks may read or change it).
class Campo : public EtiquetaInforme
{
public:
    enum class Resumen {
        Ninguno,
        SumaGrupo,   // the column summed since the last break of SummaryGroup
        SumaInforme, // the column summed over the report so far, never reset
        NumeroPagina,
        TotalPaginas,
    };
    Campo(QString nombre, double l, double t, double w, double h, QString dataField = {},
          QString formato = {});
    QString DataField;    // column, without regard to case; empty = keeps its Text
    QString OutputFormat; // as `Formato` takes it
    Resumen SummaryType = Resumen::Ninguno;
    // Group header whose break resets a SumaGrupo; empty = the group of the footer it sits in.
    QString SummaryGroup;

    // Numeric value behind the text, for the spreadsheet export.
    bool tieneNumero = false;
    Decimal numero;
    Decimal acumulado;     // running state of a sum
    int columnaDatos = -1; // the DataField's column in this run's rows
};

class Imagen : public Control
{
public:
    Imagen(QString nombre, double l, double t, double w, double h);
    QImage Picture;
    bool Estirar = false; // false keeps the picture's proportions inside the box
};

// A line between two points of its section (x1,y1)-(x2,y2).
class Linea : public Control
{
public:
    Linea(QString nombre, double x1, double y1, double x2, double y2);
    double X1, Y1, X2, Y2;
    QColor LineColor = Qt::black;
    double LineWeight = 15; // twips
};

// A rectangle: thin frame and an optional fill.
class Caja : public Control
{
public:
    Caja(QString nombre, double l, double t, double w, double h);
    QColor BackColor; // invalid = transparent
    QColor LineColor = Qt::black;
    double LineWeight = 15;
};

// An area that shows another layout.
class SubInforme : public Control
{
public:
    SubInforme(QString nombre, double l, double t, double w, double h);
    ~SubInforme() override;
    // Gives the area a fresh layout (the previous one is dropped); answers it.
    template <class T, class... A> T& Nuevo(A&&... args)
    {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T& r = *p;
        FijarInforme(std::move(p));
        return r;
    }
    void FijarInforme(std::unique_ptr<Informe> informe);
    Informe* Report() const { return informe_.get(); }

private:
    std::unique_ptr<Informe> informe_;
};

class Seccion
{
public:
    enum class Tipo { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
    Seccion(Informe* informe, Tipo tipo, QString nombre);
    ~Seccion();
    Seccion(const Seccion&) = delete;
    Seccion& operator=(const Seccion&) = delete;

    Tipo tipo() const { return tipo_; }
    const QString& Name() const { return nombre_; }
    Informe* informe() const { return informe_; }

    double Height = 0;
    bool Visible = true;
    QColor BackColor; // invalid = transparent
    // Group headers: the column whose change starts a new group; empty = one group for all rows.
    QString DataField;
    // Group headers: printed again at the top of every page its group goes on to, so the lines and
    // the total there sit under their titles.
    bool RepetirEnCadaPagina = false;

    EtiquetaInforme& AgregarEtiqueta(const QString& nombre, double l, double t, double w, double h,
                                     const QString& texto = {});
    Campo& AgregarCampo(const QString& nombre, double l, double t, double w, double h,
                        const QString& dataField = {}, const QString& formato = {});
    Imagen& AgregarImagen(const QString& nombre, double l, double t, double w, double h);
    Linea& AgregarLinea(const QString& nombre, double x1, double y1, double x2, double y2);
    Caja& AgregarCaja(const QString& nombre, double l, double t, double w, double h);
    SubInforme& AgregarSubInforme(const QString& nombre, double l, double t, double w, double h);

    Control* Buscar(const QString& nombre) const;
    const std::vector<std::unique_ptr<Control>>& Controles() const { return controles_; }

private:
    template <class T> T& agregar(std::unique_ptr<T> c);
    Informe* informe_;
    Tipo tipo_;
    QString nombre_;
    std::vector<std::unique_ptr<Control>> controles_;
};

// One thing placed on a page, in twips from the paper's top left corner.
struct Elemento {
    enum class Clase { Fondo, Texto, Linea, Caja, Imagen };
    Clase clase = Clase::Texto;
    QString seccion;
    QString control; // empty for a section's back colour
    QRectF rect;
    QLineF linea;
    QString texto;
    EstadoFuente fuente;
    Alineacion alineacion = Alineacion::Izquierda;
    QColor fondo;
    QColor color = Qt::black;
    Bordes bordes;
    double grosor = 15;
    bool ajustar = true;
    QImage imagen;
    bool estirar = false;
    // Lines of a text as they print: start x and top y of each, in twips.
    struct LineaTexto {
        double x = 0;
        double y = 0;
        QString texto;
    };
    std::vector<LineaTexto> lineas;
    bool totalPaginas = false; // text filled once the pages are counted
    QString formato;
    bool esNumero = false;
    double numero = 0;
    int banda = 0; // which placed section it belongs to (one per section instance)
};

struct Pagina {
    QSizeF papel; // twips
    std::vector<Elemento> elementos;
};

struct Margenes {
    double izquierdo = 1440;
    double derecho = 1440;
    double superior = 1440;
    double inferior = 1440;
};

class Informe
{
public:
    explicit Informe(QString caption = {});
    virtual ~Informe();
    Informe(const Informe&) = delete;
    Informe& operator=(const Informe&) = delete;

    QString Caption; // the preview window's caption
    Seccion ReportHeader;
    Seccion PageHeader;
    Seccion Detail;
    Seccion PageFooter;
    Seccion ReportFooter;

    // Adds a group below the existing ones (the first added is the outermost); answers its header.
    Seccion& AgregarGrupo(const QString& cabecera, const QString& pie, const QString& dataField = {});
    Seccion& Grupo(const QString& cabecera); // by header name; throws std::out_of_range
    Seccion& Pie(const Seccion& cabecera);

    // Paper in twips: Letter portrait (12240 x 15840) unless set.
    QSizeF Papel{12240, 15840};
    void FijarPapelPulgadas(double ancho, double alto) { Papel = QSizeF(ancho * 1440, alto * 1440); }
    tramonta::Margenes Margenes;
    double PrintWidth = 0; // as designed; informative
    OrigenDatos Origen;    // none = the detail prints once, unbound

    // Controls by name, in any section; throw std::out_of_range for a missing name or other kind.
    Control* Buscar(const QString& nombre) const;
    Control& control(const QString& nombre) const;
    EtiquetaInforme& etiqueta(const QString& nombre) const; // labels and fields
    Campo& campo(const QString& nombre) const;
    Imagen& imagen(const QString& nombre) const;
    SubInforme& subInforme(const QString& nombre) const;
    Seccion* SeccionPorNombre(const QString& nombre) const;
    std::vector<Seccion*> Secciones() const; // in layout order

    // The layout that shows this one in a sub-report area, null for a main layout.
    Informe* Padre() const { return padre_; }

    // Runs the report. A failure of its data source is shown (MensajeError) and answers false;
    // the pages then hold what was placed before it.
    bool Run();
    bool Generado() const { return generado_; }
    // Forgets the pages: the next print or preview runs again.
    void Restart() { generado_ = false; }
    const std::vector<Pagina>& Pages() const { return paginas_; }
    int PageNumber() const { return static_cast<int>(paginas_.size()); }
    // Current row of the run (0-based): the first already for the report header and the first
    // page header; -1 before them and for an empty source.
    int FilaActual() const { return fila_; }
    const TablaDatos& Datos() const { return datos_; }
    // Value of a column in the current row (Null outside a run or for a missing column).
    Dato ValorColumna(const QString& columna) const;

    // "pagina seccion control x,y wxh "texto"" lines.
    QString Dump() const;

    // Runs when not run yet and prints `copias` documents without a dialog, on the printer named
    // by DeviceName (taken as given, not matched against the installed ones) or, when that is
    // empty, on the current Printer, which is left as it was. A printer failure is shown and
    // answers false.
    bool PrintReport(int copias = 1);
    QString DeviceName;
    // Runs when not run yet and shows the preview without blocking; answers the window. Showing
    // again after a new run refreshes the same window.
    VistaPrevia* Show();
    VistaPrevia* Vista() const;
    // Closes the preview, as the user would.
    void CerrarVista();

    // Preview toolbar tools added at run time, by caption (a caption already there is not repeated).
    void AgregarHerramienta(const QString& caption);
    const QStringList& Herramientas() const { return herramientas_; }

    // Hooks.
    virtual void ReportStart() {}
    virtual void PageStart() {}
    virtual void Format(Seccion&) {}
    virtual void GroupFooterFormat(Seccion&) {}
    virtual void DetailBeforePrint() {}
    virtual void ReportEnd() {}
    virtual void ToolbarClick(const QString& caption) { (void)caption; }
    virtual void PreviewClosed() {}

private:
    friend class SubInforme;
    friend class VistaPrevia;
    friend class Maquetador;

    Informe* padre_ = nullptr;
    struct ParGrupo {
        std::unique_ptr<Seccion> cabecera;
        std::unique_ptr<Seccion> pie;
    };
    std::vector<ParGrupo> grupos_;
    std::vector<Pagina> paginas_;
    TablaDatos datos_;
    int fila_ = -1;
    bool generado_ = false;
    QStringList herramientas_;
    VistaPrevia* vista_ = nullptr;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

// The band of a child layout, laid out without pages: its elements from (0,0) and its height.
struct Banda {
    std::vector<Elemento> elementos;
    double alto = 0;
};

} // namespace tramonta
