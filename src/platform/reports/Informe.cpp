/*
 * Builds a report layout as a tree and runs it into pages. An Informe owns its five fixed sections
 * and its group pairs, each section owns its controls, and a sub-report area owns a child layout
 * that points back to its parent. Lookups by name walk the sections in layout order and then check
 * the control's kind before casting. Run hands the layout to Maquetador, then fills in the
 * page-count texts, refreshes an open preview and calls ReportEnd. Dump only reads the resulting
 * pages.
 */
#include "platform/reports/Informe.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/dialogs/Dialogos.h"
#include "platform/printing/ImpresoraGrabadora.h"
#include "platform/reports/Maquetador.h"
#include "platform/reports/MedidaTexto.h"
#include "platform/reports/VistaPrevia.h"
#include "platform/text/Formato.h"

namespace tramonta
{

// ---- controls -------------------------------------------------------------------------------

Control::Control(Clase clase, QString nombre, double l, double t, double w, double h)
    : Left(l), Top(t), Width(w), Height(h), clase_(clase), nombre_(std::move(nombre))
{
}

Control::~Control() = default;

EtiquetaInforme::EtiquetaInforme(QString nombre, double l, double t, double w, double h, QString texto)
    : Control(Clase::EtiquetaInforme, std::move(nombre), l, t, w, h), Text(std::move(texto))
{
}

// Lets a derived class pass its own Clase. Campo comes through here with Clase::Campo, which is
// how etiqueta() and campo() can later tell a field from a plain label. Text starts empty on this
// path.
EtiquetaInforme::EtiquetaInforme(Clase clase, QString nombre, double l, double t, double w, double h)
    : Control(clase, std::move(nombre), l, t, w, h)
{
}

Campo::Campo(QString nombre, double l, double t, double w, double h, QString dataField, QString formato)
    : EtiquetaInforme(Clase::Campo, std::move(nombre), l, t, w, h), DataField(std::move(dataField)),
      OutputFormat(std::move(formato))
{
}

Imagen::Imagen(QString nombre, double l, double t, double w, double h)
    : Control(Clase::Imagen, std::move(nombre), l, t, w, h)
{
}

// The base box is the rectangle around both ends, while X1 to Y2 keep the direction given. From
// (100,50) to (20,90) gives Left 20, Top 50, Width 80, Height 40. The box is worked out only here:
// changing X1 to Y2 later does not move it.
Linea::Linea(QString nombre, double x1, double y1, double x2, double y2)
    : Control(Clase::Linea, std::move(nombre), std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1),
              std::abs(y2 - y1)),
      X1(x1), Y1(y1), X2(x2), Y2(y2)
{
}

Caja::Caja(QString nombre, double l, double t, double w, double h)
    : Control(Clase::Caja, std::move(nombre), l, t, w, h)
{
}

SubInforme::SubInforme(QString nombre, double l, double t, double w, double h)
    : Control(Clase::SubInforme, std::move(nombre), l, t, w, h)
{
}

// Defined here because the header only declares Informe ahead of this class, and unique_ptr needs
// the complete type to delete the child.
SubInforme::~SubInforme() = default;

void SubInforme::FijarInforme(std::unique_ptr<Informe> informe)
{
    // The previous child is destroyed by this assignment, so references that Nuevo gave out
    // earlier are dead afterwards. A null pointer just empties the area.
    informe_ = std::move(informe);
    // The parent is reached through the area's section, which agregar() sets. An area must
    // therefore be in a section before it gets its child, or the child's Padre() stays null.
    if (informe_ && seccion())
        informe_->padre_ = seccion()->informe();
}

// ---- sections -------------------------------------------------------------------------------

Seccion::Seccion(Informe* informe, Tipo tipo, QString nombre)
    : informe_(informe), tipo_(tipo), nombre_(std::move(nombre))
{
}

Seccion::~Seccion() = default;

// Single way into controles_ for the Agregar methods: it records the owning section and takes
// ownership. The vector holds pointers, so the reference returned stays valid when more controls
// are added.
template <class T> T& Seccion::agregar(std::unique_ptr<T> c)
{
    // Taken before the move below, which leaves c empty.
    T& r = *c;
    c->seccion_ = this;
    controles_.push_back(std::move(c));
    return r;
}

EtiquetaInforme& Seccion::AgregarEtiqueta(const QString& n, double l, double t, double w, double h,
                                          const QString& texto)
{
    return agregar(std::make_unique<EtiquetaInforme>(n, l, t, w, h, texto));
}

Campo& Seccion::AgregarCampo(const QString& n, double l, double t, double w, double h,
                             const QString& dataField, const QString& formato)
{
    return agregar(std::make_unique<Campo>(n, l, t, w, h, dataField, formato));
}

Imagen& Seccion::AgregarImagen(const QString& n, double l, double t, double w, double h)
{
    return agregar(std::make_unique<Imagen>(n, l, t, w, h));
}

Linea& Seccion::AgregarLinea(const QString& n, double x1, double y1, double x2, double y2)
{
    return agregar(std::make_unique<Linea>(n, x1, y1, x2, y2));
}

Caja& Seccion::AgregarCaja(const QString& n, double l, double t, double w, double h)
{
    return agregar(std::make_unique<Caja>(n, l, t, w, h));
}

SubInforme& Seccion::AgregarSubInforme(const QString& n, double l, double t, double w, double h)
{
    return agregar(std::make_unique<SubInforme>(n, l, t, w, h));
}

// Names are not checked for duplicates when added; the control added first wins.
Control* Seccion::Buscar(const QString& nombre) const
{
    for (const auto& c : controles_)
        if (c->Name().compare(nombre, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// ---- the layout -----------------------------------------------------------------------------

Informe::Informe(QString caption)
    : Caption(std::move(caption)),
      ReportHeader(this, Seccion::Tipo::ReportHeader, QStringLiteral("ReportHeader")),
      PageHeader(this, Seccion::Tipo::PageHeader, QStringLiteral("PageHeader")),
      Detail(this, Seccion::Tipo::Detail, QStringLiteral("Detail")),
      PageFooter(this, Seccion::Tipo::PageFooter, QStringLiteral("PageFooter")),
      ReportFooter(this, Seccion::Tipo::ReportFooter, QStringLiteral("ReportFooter"))
{
}

// The flag is cleared first, for a Run still on the stack that holds its own copy of it. The
// preview is held by a raw pointer, so it has to be released explicitly.
Informe::~Informe()
{
    *vivo_ = false;
    if (vista_)
        VistaPrevia::Soltar(vista_);
}

// The key column goes on the header only; the footer is reached through Pie(). Both sections live
// on the heap, so references to them survive later groups being added.
Seccion& Informe::AgregarGrupo(const QString& cabecera, const QString& pie, const QString& dataField)
{
    ParGrupo g;
    g.cabecera = std::make_unique<Seccion>(this, Seccion::Tipo::GroupHeader, cabecera);
    g.cabecera->DataField = dataField;
    g.pie = std::make_unique<Seccion>(this, Seccion::Tipo::GroupFooter, pie);
    grupos_.push_back(std::move(g));
    return *grupos_.back().cabecera;
}

Seccion& Informe::Grupo(const QString& cabecera)
{
    for (auto& g : grupos_)
        if (g.cabecera->Name().compare(cabecera, Qt::CaseInsensitive) == 0)
            return *g.cabecera;
    throw std::out_of_range("no group header " + cabecera.toStdString());
}

// Matches by address, not by name: the argument must be the very header returned by AgregarGrupo
// or Grupo, and a header of another layout throws.
Seccion& Informe::Pie(const Seccion& cabecera)
{
    for (auto& g : grupos_)
        if (g.cabecera.get() == &cabecera)
            return *g.pie;
    throw std::out_of_range("not a group header of this layout");
}

// Footers are taken in reverse so that the innermost group closes first. With groups A and B added
// in that order, the result is report header, page header, A and B headers, detail, B and A
// footers, page footer, report footer.
std::vector<Seccion*> Informe::Secciones() const
{
    auto* self = const_cast<Informe*>(this);
    std::vector<Seccion*> r{&self->ReportHeader, &self->PageHeader};
    for (const auto& g : grupos_)
        r.push_back(g.cabecera.get());
    r.push_back(&self->Detail);
    for (auto it = grupos_.rbegin(); it != grupos_.rend(); ++it)
        r.push_back(it->pie.get());
    r.push_back(&self->PageFooter);
    r.push_back(&self->ReportFooter);
    return r;
}

Seccion* Informe::SeccionPorNombre(const QString& nombre) const
{
    for (Seccion* s : Secciones())
        if (s->Name().compare(nombre, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

// When two sections hold the same name, the one earlier in layout order answers. Child layouts of
// sub-reports are not searched.
Control* Informe::Buscar(const QString& nombre) const
{
    for (Seccion* s : Secciones())
        if (Control* c = s->Buscar(nombre))
            return c;
    return nullptr;
}

Control& Informe::control(const QString& nombre) const
{
    Control* c = Buscar(nombre);
    if (!c)
        throw std::out_of_range("no control " + nombre.toStdString());
    return *c;
}

// Accepts both kinds because Campo derives from EtiquetaInforme. The check on clase() is what
// makes the unchecked static_cast valid; the other typed lookups work the same way.
EtiquetaInforme& Informe::etiqueta(const QString& nombre) const
{
    Control& c = control(nombre);
    if (c.clase() != Control::Clase::EtiquetaInforme && c.clase() != Control::Clase::Campo)
        throw std::out_of_range(nombre.toStdString() + " is not a label");
    return static_cast<EtiquetaInforme&>(c);
}

Campo& Informe::campo(const QString& nombre) const
{
    Control& c = control(nombre);
    if (c.clase() != Control::Clase::Campo)
        throw std::out_of_range(nombre.toStdString() + " is not a field");
    return static_cast<Campo&>(c);
}

Imagen& Informe::imagen(const QString& nombre) const
{
    Control& c = control(nombre);
    if (c.clase() != Control::Clase::Imagen)
        throw std::out_of_range(nombre.toStdString() + " is not a picture");
    return static_cast<Imagen&>(c);
}

SubInforme& Informe::subInforme(const QString& nombre) const
{
    Control& c = control(nombre);
    if (c.clase() != Control::Clase::SubInforme)
        throw std::out_of_range(nombre.toStdString() + " is not a sub-report");
    return static_cast<SubInforme&>(c);
}

Dato Informe::ValorColumna(const QString& columna) const
{
    return datos_.Valor(fila_, datos_.Columna(columna));
}

void Informe::AgregarHerramienta(const QString& caption)
{
    // The comparison is case-sensitive, unlike the lookups of sections and controls.
    if (!herramientas_.contains(caption))
        herramientas_ << caption;
    if (vista_)
        vista_->ActualizarHerramientas();
}

bool Informe::Run()
{
    // Cleared first, so a run that fails leaves the report marked as not generated.
    generado_ = false;
    Maquetador m(*this, true);
    try {
        m.Ejecutar();
    } catch (const ErrorDatosInforme& e) {
        // An error with an empty message ends the run with false and shows nothing. Other
        // exception types pass through to the caller.
        if (!e.mensaje().isEmpty())
            MensajeError(e.mensaje());
        return false;
    }
    const QString total = QString::number(paginas_.size());
    for (Pagina& p : paginas_)
        for (Elemento& e : p.elementos)
            if (e.totalPaginas) {
                // The count is known only now that layout has finished. With 12 pages, a field
                // without a format shows "12"; otherwise the number goes through Formato.
                e.texto = e.formato.isEmpty()
                              ? total
                              : Formato(Decimal(static_cast<long long>(paginas_.size())), e.formato);
                // Line positions depend on the text, so they are computed again for the new one.
                ColocarLineas(e);
            }
    // Reset before ReportEnd, so that hook has no current row.
    fila_ = -1;
    generado_ = true;
    if (vista_)
        vista_->Refrescar();
    // ReportEnd may destroy this layout. The local copy keeps the flag alive so it can still be
    // read afterwards; no member may be touched after the hook, and the answer is false if the
    // layout is gone.
    const std::shared_ptr<bool> vivo = vivo_;
    ReportEnd();
    return *vivo;
}

// Writes elements in the order they were placed. Fonts, text colour, alignment, borders and line
// weights are left out, so a comparison of dumps does not notice changes in them.
QString Informe::Dump() const
{
    auto n = [](double v) { return NumeroTranscripcion(v, 1); };
    QString r;
    for (size_t i = 0; i < paginas_.size(); ++i) {
        const Pagina& p = paginas_[i];
        r += QStringLiteral("pagina %1 %2x%3\n").arg(i + 1).arg(n(p.papel.width()), n(p.papel.height()));
        for (const Elemento& e : p.elementos) {
            // The dash keeps the third column filled for elements without a control. Both names go
            // in through one arg call, so a percent sequence inside a name is not taken for a
            // placeholder.
            QString l = QStringLiteral("%1 %2 %3 ")
                            .arg(i + 1)
                            .arg(e.seccion, e.control.isEmpty() ? QStringLiteral("-") : e.control);
            switch (e.clase) {
            case Elemento::Clase::Fondo:
                l += QStringLiteral("fondo %1,%2 %3x%4 %5")
                         .arg(n(e.rect.x()), n(e.rect.y()), n(e.rect.width()), n(e.rect.height()),
                              e.fondo.name());
                break;
            case Elemento::Clase::Texto:
                // The text is substituted together with the numbers for the same reason: a "%1"
                // printed in a report stays as it is.
                l += QStringLiteral("texto %1,%2 %3x%4 %5")
                         .arg(n(e.rect.x()), n(e.rect.y()), n(e.rect.width()), n(e.rect.height()),
                              TextoTranscripcion(e.texto));
                if (e.fondo.isValid())
                    l += QStringLiteral(" fondo ") + e.fondo.name();
                break;
            case Elemento::Clase::Linea:
                l += QStringLiteral("linea %1,%2 %3,%4")
                         .arg(n(e.linea.x1()), n(e.linea.y1()), n(e.linea.x2()), n(e.linea.y2()));
                break;
            case Elemento::Clase::Caja:
                l += QStringLiteral("caja %1,%2 %3x%4")
                         .arg(n(e.rect.x()), n(e.rect.y()), n(e.rect.width()), n(e.rect.height()));
                if (e.fondo.isValid())
                    l += QStringLiteral(" fondo ") + e.fondo.name();
                break;
            case Elemento::Clase::Imagen:
                // The last pair is the picture's own size in pixels, not twips like the box before
                // it.
                l += QStringLiteral("imagen %1,%2 %3x%4 %5x%6")
                         .arg(n(e.rect.x()), n(e.rect.y()), n(e.rect.width()), n(e.rect.height()))
                         .arg(e.imagen.width())
                         .arg(e.imagen.height());
                break;
            }
            r += l + QLatin1Char('\n');
        }
    }
    return r;
}

VistaPrevia* Informe::Vista() const
{
    return vista_;
}

} // namespace tramonta
