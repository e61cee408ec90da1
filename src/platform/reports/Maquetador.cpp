/*
 * Lays out a report as positioned elements, over pages or, for a sub-report, in one band without
 * page breaks. Ejecutar walks the rows and sends each section to colocar, which binds its fields,
 * measures it with crecer, breaks the page if needed and has emitir make the elements. The
 * sections share y_, the running position, and crecer leaves in hijos_ and bajadas_ what emitir
 * needs for the same section, so nothing may overwrite them in between. The mark in marca_
 * remembers where the last group headers or detail line began, so that they can still move to a
 * new page.
 */
#include "platform/reports/Maquetador.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>

#include "platform/text/Formato.h"

namespace tramonta
{

namespace
{

void recorrerCampos(Informe& inf, const std::function<void(Campo&)>& f)
{
    for (Seccion* s : inf.Secciones())
        for (const auto& c : s->Controles())
            if (c->clase() == Control::Clase::Campo)
                f(static_cast<Campo&>(*c));
}

// Whether two values fall in one group, as their keys compare, without building a text's key: a
// text's key is the only one that starts with a letter.
bool mismaClave(const Dato& a, const Dato& b)
{
    // A text matches only an equal text, so a null followed by an empty text starts a new group.
    if (a.clase == Dato::Clase::Texto || b.clase == Dato::Clase::Texto)
        return a.clase == b.clase && a.texto == b.texto;
    return a.clave() == b.clave();
}

// A null gives an empty text even when the field has a format.
QString textoDe(const Dato& v, const QString& formato)
{
    switch (v.clase) {
    case Dato::Clase::Nulo:
        return {};
    case Dato::Clase::Numero:
        return formato.isEmpty() ? v.numero.qtextoVB() : Formato(v.numero, formato);
    case Dato::Clase::Fecha:
        return formato.isEmpty() ? v.aTexto() : Formato(v.fecha, formato);
    case Dato::Clase::Texto:
        return formato.isEmpty() ? v.texto : Formato(v.texto, formato);
    }
    return {};
}

} // namespace

void Maquetador::Ejecutar()
{
    inf_.paginas_.clear();
    inf_.fila_ = -1;
    inf_.datos_ = TablaDatos();
    recorrerCampos(inf_, [this](Campo& c) {
        if (c.SummaryType == Campo::Resumen::SumaGrupo || c.SummaryType == Campo::Resumen::SumaInforme) {
            c.acumulado = Decimal();
            sumas_.push_back(&c);
        }
    });

    // The hook runs before the source is called and before the first page reads the margins, so
    // what it sets for either still counts in this run.
    inf_.ReportStart();
    const bool ligado = static_cast<bool>(inf_.Origen);
    if (ligado)
        inf_.datos_ = inf_.Origen();
    // A report without a source runs as if it had one row, so its groups and detail print once. A
    // source with no rows skips both, and only the headers and footers of report and page are
    // left.
    const int filas = ligado ? inf_.datos_.Filas() : 1;
    recorrerCampos(inf_, [this](Campo& c) {
        c.columnaDatos = c.DataField.isEmpty() ? -1 : inf_.datos_.Columna(c.DataField);
    });

    // The report header and the first page header are bound to the first row (an empty source
    // leaves them empty), as the designer printed them.
    if (inf_.datos_.Filas() > 0)
        inf_.fila_ = 0;
    if (paginado_) {
        // On the first page the report header comes before the page header.
        nuevaPagina(false);
        colocar(inf_.ReportHeader);
        colocar(inf_.PageHeader);
        // The first page's body starts below both headers; the fit tests in colocar compare y_
        // with this to tell whether the page already holds something.
        arribaCuerpo_ = y_;
    } else {
        colocar(inf_.ReportHeader);
    }

    const size_t g = inf_.grupos_.size();
    // Marks the groups whose header has been placed and whose footer has not; nuevaPagina repeats
    // headers by it.
    abiertos_.assign(g, false);
    std::vector<int> columnasGrupo(g);
    for (size_t i = 0; i < g; ++i) {
        const QString& df = inf_.grupos_[i].cabecera->DataField;
        columnasGrupo[i] = df.isEmpty() ? -1 : inf_.datos_.Columna(df);
    }
    for (int r = 0; r < filas; ++r) {
        // Index of the outermost group to open again. Row 0 opens all of them with nothing to
        // close. Later the first changed group takes the inner ones with it: with three groups and
        // a change in group 1, footers 2 and 1 print, then headers 1 and 2. Without a change it
        // equals g and neither loop runs.
        size_t quiebre = 0;
        if (r > 0) {
            quiebre = g;
            for (size_t i = 0; i < g; ++i) {
                const int col = columnasGrupo[i];
                if (col >= 0 && !mismaClave(inf_.datos_.Valor(r, col), inf_.datos_.Valor(r - 1, col))) {
                    quiebre = i;
                    break;
                }
            }
            // Footers are bound to the row before the break, the last one of the group they close.
            inf_.fila_ = r - 1;
            for (size_t i = g; i-- > quiebre;) {
                colocar(*inf_.grupos_[i].pie);
                // Cleared only after the footer is placed: if the footer goes to a new page, the
                // group still counts as open and its header can be repeated above it.
                abiertos_[i] = false;
            }
        }
        inf_.fila_ = r;
        for (size_t i = quiebre; i < g; ++i) {
            // The sums are cleared after the old footers have printed them and before the new row
            // is added, so a group sum placed in its own header prints zero.
            reiniciarSumas(i);
            colocar(*inf_.grupos_[i].cabecera);
            // Set after the header is placed; otherwise a page break caused by this very header
            // would print it twice on the new page.
            abiertos_[i] = true;
        }
        // Adding comes before the detail, so a sum placed in the detail is a running one that
        // includes its own row: values 10 and 5 print 10, then 15.
        acumular();
        colocar(inf_.Detail);
    }
    if (filas > 0) {
        // No later row is there to cause the last break, so the groups still open are closed here,
        // innermost first. The report footer is then bound to the last row too.
        inf_.fila_ = filas - 1;
        for (size_t i = g; i-- > 0;) {
            colocar(*inf_.grupos_[i].pie);
            abiertos_[i] = false;
        }
    }
    colocar(inf_.ReportFooter);
    // A band has no page footer; its final y_ is the height the parent's section must make room
    // for.
    if (paginado_)
        cerrarPagina();
    else
        banda.alto = y_;
}

// A group sum belongs to the group whose header it names, ignoring case, or, when it names none,
// to the group in whose footer it sits. One that names none and sits elsewhere is not reset here
// and runs on through the report.
void Maquetador::reiniciarSumas(size_t grupo)
{
    const QString& cab = inf_.grupos_[grupo].cabecera->Name();
    const Seccion* pie = inf_.grupos_[grupo].pie.get();
    for (Campo* c : sumas_) {
        if (c->SummaryType != Campo::Resumen::SumaGrupo)
            continue;
        const bool suyo = c->SummaryGroup.isEmpty() ? c->seccion() == pie
                                                    : c->SummaryGroup.compare(cab, Qt::CaseInsensitive) == 0;
        if (suyo)
            c->acumulado = Decimal();
    }
}

void Maquetador::acumular()
{
    // A value that does not convert to a number adds nothing, and a sum without a column stays at
    // zero.
    for (Campo* c : sumas_) {
        Decimal n;
        if (c->columnaDatos >= 0 && inf_.datos_.Valor(inf_.fila_, c->columnaDatos).comoNumero(n))
            c->acumulado += n;
    }
}

// Starts a page at the top margin. PageStart runs before the page header is placed, so a hook can
// still hide it for this page. With conCabecera false the caller places the headers itself, as the
// first page needs.
void Maquetador::nuevaPagina(bool conCabecera, const std::vector<bool>* abiertos)
{
    Pagina& p = inf_.paginas_.emplace_back();
    p.papel = inf_.Papel;
    // A page is built where it stays: room for as much as the fullest page so far.
    p.elementos.reserve(porPagina_);
    y_ = inf_.Margenes.superior;
    inf_.PageStart();
    if (conCabecera)
        colocar(inf_.PageHeader);
    // Set before the headers are repeated: the first of them then stands at the top of the body,
    // where colocar does not break the page again.
    arribaCuerpo_ = y_;
    if (!conCabecera)
        return;
    // The repeated headers open the page's body: what follows them is its first line.
    const std::vector<bool>& repetir = abiertos ? *abiertos : abiertos_;
    // Keeps anotar from taking a repeated header for the start of a new run.
    repitiendo_ = true;
    for (size_t i = 0; i < repetir.size(); ++i)
        if (repetir[i] && inf_.grupos_[i].cabecera->RepetirEnCadaPagina)
            colocar(*inf_.grupos_[i].cabecera);
    repitiendo_ = false;
    arribaCuerpo_ = y_;
}

void Maquetador::seguirEnPaginaNueva(const std::vector<bool>* abiertos)
{
    // The page's header is placed in between: the section's own state waits aside.
    std::vector<Banda> hijos = std::move(hijos_);
    std::vector<double> bajadas = std::move(bajadas_);
    // The old page is closed first, because its footer goes to the page that is last in the list.
    cerrarPagina();
    nuevaPagina(true, abiertos);
    hijos_ = std::move(hijos);
    bajadas_ = std::move(bajadas);
}

// Gives the number of groups when the section is not one of their headers, so the loop in anotar
// then has nothing to do.
size_t Maquetador::indiceGrupo(const Seccion& cabecera) const
{
    for (size_t i = 0; i < inf_.grupos_.size(); ++i)
        if (inf_.grupos_[i].cabecera.get() == &cabecera)
            return i;
    return inf_.grupos_.size();
}

void Maquetador::anotar(const Seccion& s)
{
    if (!paginado_ || repitiendo_)
        return;
    const bool cabecera = s.tipo() == Seccion::Tipo::GroupHeader;
    if (!cabecera && &s != &inf_.Detail)
        return;
    if (!cabeceraEnMarca_) {
        marca_.valida = true;
        marca_.pagina = inf_.paginas_.size() - 1;
        marca_.indice = destino().size();
        marca_.y = y_;
        // Copied as it stands when the run begins: a run that is a plain detail line keeps its
        // groups open here, so their headers are repeated above it.
        marca_.abiertos = abiertos_;
    }
    cabeceraEnMarca_ = cabecera;
    if (cabecera) {
        // Its header moves with the run: the new page does not repeat it.
        for (size_t k = indiceGrupo(s); k < marca_.abiertos.size(); ++k)
            marca_.abiertos[k] = false;
    }
}

// Takes the elements from the mark onwards off the page, starts a new page and puts them below its
// headers. With the mark at 12000, y_ at 12600 and the new body line at 1500, the elements move by
// -10500 and y_ ends at 2100. When it returns false nothing has changed.
bool Maquetador::llevarMarcaAPaginaNueva()
{
    // Only what the page holds below something else moves: a run that opens its page stays.
    if (!marca_.valida || marca_.pagina + 1 != inf_.paginas_.size() || marca_.y <= arribaCuerpo_)
        return false;
    std::vector<Elemento>& pagina = destino();
    const auto desde = pagina.begin() + static_cast<std::ptrdiff_t>(marca_.indice);
    std::vector<Elemento> llevados(std::make_move_iterator(desde), std::make_move_iterator(pagina.end()));
    // Removed before the page is closed, since closing appends the page footer after them.
    pagina.erase(desde, pagina.end());
    const double alto = y_ - marca_.y;
    const std::vector<bool> abiertos = marca_.abiertos;
    seguirEnPaginaNueva(&abiertos);
    const double baja = y_ - marca_.y;
    for (Elemento& e : llevados) {
        e.rect.translate(0, baja);
        e.linea.translate(0, baja);
        for (auto& l : e.lineas)
            l.y += baja;
    }
    // The mark follows the run to its new place at the top of the body, so a second attempt on the
    // same run finds nothing above it and leaves it there.
    marca_.pagina = inf_.paginas_.size() - 1;
    marca_.indice = destino().size();
    marca_.y = y_;
    destino().insert(destino().end(), std::make_move_iterator(llevados.begin()),
                     std::make_move_iterator(llevados.end()));
    y_ += alto;
    return true;
}

// Places the page footer by its foot and not at y_: with paper 15840 high, a bottom margin of 360
// and a footer of 600 it starts at 14880. It bypasses colocar, so it causes no page break and
// keeps its designed height.
void Maquetador::cerrarPagina()
{
    Seccion& pie = inf_.PageFooter;
    vincular(pie);
    inf_.Format(pie);
    if (!pie.Visible) {
        porPagina_ = std::max(porPagina_, destino().size());
        return;
    }
    const double y = inf_.Papel.height() - inf_.Margenes.inferior - pie.Height;
    // The page footer keeps its place and its controls theirs.
    std::vector<double> bajadas = std::move(bajadas_);
    // With the list empty, emitir takes a shift of 0 for each control.
    bajadas_.clear();
    emitir(pie, y, pie.Height, inf_.Papel.height() - inf_.Margenes.inferior);
    bajadas_ = std::move(bajadas);
    porPagina_ = std::max(porPagina_, destino().size());
}

// Writes the current row's values into the fields themselves, where measuring and emitir read
// them. A plain field without a column keeps the text it has, so a text set by a hook survives.
void Maquetador::vincular(Seccion& s)
{
    for (const auto& c : s.Controles()) {
        if (c->clase() != Control::Clase::Campo)
            continue;
        Campo& f = static_cast<Campo&>(*c);
        switch (f.SummaryType) {
        case Campo::Resumen::Ninguno: {
            if (f.columnaDatos < 0)
                break;
            const Dato& v = inf_.datos_.Valor(inf_.fila_, f.columnaDatos);
            f.Text = textoDe(v, f.OutputFormat);
            f.tieneNumero = v.clase == Dato::Clase::Numero;
            if (f.tieneNumero)
                f.numero = v.numero;
            break;
        }
        case Campo::Resumen::SumaGrupo:
        case Campo::Resumen::SumaInforme:
            f.Text = f.OutputFormat.isEmpty() ? f.acumulado.qtextoVB() : Formato(f.acumulado, f.OutputFormat);
            f.tieneNumero = true;
            f.numero = f.acumulado;
            break;
        // The page is not settled yet, as the section may still move to the next one; emitir fills
        // in the page number.
        case Campo::Resumen::NumeroPagina:
        case Campo::Resumen::TotalPaginas:
            f.tieneNumero = false;
            break;
        }
    }
}

// Keeps the last wrapping for each control position, because crecer measures a field and emitir
// then needs the same lines again. Controls at the same position in different sections share a
// slot, which is why the section is part of the test. Whatever else is passed to AjustarTexto must
// be compared here too, or stale lines would be printed.
const TextoAjustado& Maquetador::ajustado(const Campo& f, const Seccion& s, size_t i)
{
    if (i >= ajustes_.size())
        ajustes_.resize(i + 1);
    Ajuste& a = ajustes_[i];
    const bool mismosBordes = a.bordes.izquierda == f.Border.izquierda &&
                              a.bordes.arriba == f.Border.arriba && a.bordes.derecha == f.Border.derecha &&
                              a.bordes.abajo == f.Border.abajo;
    if (a.seccion != &s || a.ancho != f.Width || a.alineacion != f.Alignment || !mismosBordes ||
        !(a.fuente == f.Font) || a.texto != f.Text) {
        a.seccion = &s;
        a.texto = f.Text;
        a.fuente = f.Font;
        a.ancho = f.Width;
        a.alineacion = f.Alignment;
        a.bordes = f.Border;
        a.hecho = AjustarTexto(f.Font, f.Text, f.Width, f.Alignment, f.Border, true);
    }
    return a.hecho;
}

// Gives the height a control needs now. A wrapping field takes its designed height or its lines,
// whichever is more: three lines of 240 in a box of 300 need 720. A sub-report is run here and its
// band added to hijos_, so it must be measured just once per placing; emitir calls this for fields
// only.
double Maquetador::altoDe(Control& c, Seccion& s, size_t i, const TextoAjustado** ajuste)
{
    if (c.clase() == Control::Clase::Campo) {
        Campo& f = static_cast<Campo&>(c);
        if (f.WordWrap && f.SummaryType == Campo::Resumen::Ninguno && !f.Text.isEmpty()) {
            const TextoAjustado& a = ajustado(f, s, i);
            if (ajuste)
                *ajuste = &a;
            const double n = static_cast<double>(a.lineas.size());
            return std::max(f.Height, n * MedidaTexto::De(a.fuente).altoLinea);
        }
    } else if (c.clase() == Control::Clase::SubInforme) {
        SubInforme& sr = static_cast<SubInforme&>(c);
        Banda b;
        if (Informe* hijo = sr.Report()) {
            Maquetador m(*hijo, false);
            m.Ejecutar();
            b = std::move(m.banda);
        }
        const double alto = std::max(sr.Height, b.alto);
        // Added even when there is no report to run, since emitir pairs bands with sub-report
        // controls by order.
        hijos_.push_back(std::move(b));
        return alto;
    }
    return c.Height;
}

double Maquetador::crecer(Seccion& s)
{
    // A control that grows (a sub-report, a wrapping field) pushes every control that starts at or
    // below its designed foot down by its growth, and the section by as much: what was designed
    // under it keeps its distance. Pushes add up down the section.
    const auto& cs = s.Controles();
    const size_t n = cs.size();
    // Work lists kept between calls. A sub-report measured in the loop runs in its own Maquetador
    // and does not touch them.
    std::vector<double>& crece = crece_;
    std::vector<double>& altos = altos_;
    crece.assign(n, 0);
    altos.assign(n, 0);
    bool algunoCrece = false;
    for (size_t i = 0; i < n; ++i) {
        Control& c = *cs[i];
        if (!c.Visible) {
            if (c.clase() == Control::Clase::SubInforme)
                hijos_.emplace_back(); // keeps the bands in step with the areas
            continue;
        }
        altos[i] = altoDe(c, s, i);
        double base = c.Height;
        // A box lower than one line of its font prints that line where it stands; only the lines
        // after it push.
        if (c.clase() == Control::Clase::Campo)
            base = std::max(base, MedidaTexto::De(static_cast<Campo&>(c).Font).altoLinea);
        // A box of 200 with a font line of 240 and two lines of text needs 480 and pushes by 240,
        // not by 280.
        crece[i] = std::max(0.0, altos[i] - base);
        algunoCrece = algunoCrece || crece[i] > 0;
    }
    // Reset before the early return as well, or emitir would apply the shifts of the section
    // before.
    bajadas_.assign(n, 0);
    if (!algunoCrece) {
        // Nothing pushes: every control keeps its place.
        double alto = s.Height;
        for (size_t i = 0; i < n; ++i)
            if (cs[i]->Visible)
                alto = std::max(alto, cs[i]->Top + altos[i]);
        return alto;
    }
    // The controls from the top down, those at one height in their order (a stable insertion sort:
    // a section holds a few dozen at most).
    std::vector<size_t>& orden = orden_;
    orden.resize(n);
    for (size_t i = 0; i < n; ++i) {
        size_t k = i;
        for (; k > 0 && cs[orden[k - 1]]->Top > cs[i]->Top; --k)
            orden[k] = orden[k - 1];
        orden[k] = i;
    }
    double empuje = 0; // how far the section's foot moves
    double alto = s.Height;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = orden[k];
        const Control& c = *cs[i];
        // Going from the top down, the shift of each control above is already final. If A (0 to
        // 300) grows by 200 and B (300 to 600) by 100, B moves by 200 and a control at 600 by 300.
        // Growing controls side by side do not add up: the larger push counts. The 0.5 lets edges
        // that nearly touch count as one below the other.
        for (size_t j = 0; j < k; ++j) {
            const size_t g = orden[j];
            if (crece[g] > 0 && cs[g]->Top + cs[g]->Height <= c.Top + 0.5)
                bajadas_[i] = std::max(bajadas_[i], bajadas_[g] + crece[g]);
        }
        if (!c.Visible)
            continue;
        empuje = std::max(empuje, bajadas_[i] + crece[i]);
        alto = std::max(alto, c.Top + bajadas_[i] + altos[i]);
    }
    // The designed space at the foot is kept: in a section of 1000 pushed by 300 the result is at
    // least 1300.
    return std::max(alto, s.Height + empuje);
}

// Binding comes first and the hooks after it, so a hook sees the row's values and can replace
// them. Visible is read only after the hooks, which may therefore hide the section for this row; a
// hidden section takes no room, though its hooks have run.
void Maquetador::colocar(Seccion& s)
{
    vincular(s);
    inf_.Format(s);
    if (s.tipo() == Seccion::Tipo::GroupFooter)
        inf_.GroupFooterFormat(s);
    if (&s == &inf_.Detail)
        inf_.DetailBeforePrint();
    if (!s.Visible)
        return;

    hijos_.clear();
    const double alto = crecer(s);

    double limite = std::numeric_limits<double>::infinity();
    // The page header is exempt because nuevaPagina places it, and a break here would start yet
    // another page. A band keeps the infinite limit and is not cut.
    if (paginado_ && s.tipo() != Seccion::Tipo::PageHeader) {
        // A sub-report that does not fit goes on over the next pages rather than being cut.
        const bool conHijos =
            std::any_of(hijos_.begin(), hijos_.end(), [](const Banda& b) { return b.alto > 0; });
        // Splitting is for a section that already stands at the top of the body or would not fit
        // on a whole one. With a body of 14000 and 3000 left, a section of 5000 goes to the next
        // page in one piece, while one of 20000 starts here and flows on.
        if (conHijos && y_ + alto > cuerpoAbajo() &&
            (y_ <= arribaCuerpo_ || alto > cuerpoAbajo() - arribaCuerpo_)) {
            anotar(s);
            partir(s, alto);
            return;
        }
        // A footer goes over with the last line it closes, and a first line with its group's headers.
        const bool pie = s.tipo() == Seccion::Tipo::GroupFooter || s.tipo() == Seccion::Tipo::ReportFooter;
        const bool primera = &s == &inf_.Detail && cabeceraEnMarca_;
        if (y_ + alto > cuerpoAbajo() && y_ > arribaCuerpo_ && (pie || primera))
            llevarMarcaAPaginaNueva();
        // Tested again, because the run may have stayed where it was or left too little room after
        // moving. At the top of the body no break is made: a section taller than the page would
        // only leave an empty page behind.
        if (y_ + alto > cuerpoAbajo() && y_ > arribaCuerpo_) {
            seguirEnPaginaNueva();
        }
        // What does not fit on a whole page is cut at the page's foot.
        limite = cuerpoAbajo();
    }
    // Noted after any break and before the elements are made, so the mark holds the final page and
    // the index of the section's first element.
    anotar(s);
    emitir(s, y_, alto, limite);
    // A section cut at the foot moves y_ to the foot and no further.
    y_ += std::min(alto, limite - y_);
}

// Lays the section out as one uncut strip, then deals its pieces out over the pages, moving a
// piece that crosses the foot whole to the next page.
void Maquetador::partir(Seccion& s, double alto)
{
    std::vector<Elemento> piezas;
    const double y0 = y_;
    emitir(s, y0, alto, std::numeric_limits<double>::infinity(), &piezas);
    // The shift only suits pieces taken from the top down; the stable sort keeps pieces at one
    // height in drawing order.
    std::stable_sort(piezas.begin(), piezas.end(),
                     [](const Elemento& a, const Elemento& b) { return a.rect.top() < b.rect.top(); });
    double desplazamiento = 0;
    bool algoEnPagina = y_ > arribaCuerpo_;
    for (Elemento& e : piezas) {
        if (e.clase == Elemento::Clase::Fondo) {
            // The section's colour stays on the page it starts on.
            e.rect.setBottom(std::min(e.rect.bottom(), cuerpoAbajo()));
            destino().push_back(std::move(e));
            continue;
        }
        const double arriba = e.rect.top() + desplazamiento;
        const double abajo = e.rect.bottom() + desplazamiento;
        // The second condition stops a piece taller than the body from asking for page after page;
        // it stays and is cut at the foot.
        if (abajo > cuerpoAbajo() + 0.5 && algoEnPagina) {
            // The page is changed directly, without saving hijos_ and bajadas_: emitir has already
            // used them for this section.
            cerrarPagina();
            nuevaPagina();
            // Brings the piece to the top of the new body, and later ones with it: a piece at
            // 14500 and a body starting at 1500 give a shift of -13000, so the next piece at 14900
            // lands at 1900.
            desplazamiento += arribaCuerpo_ - arriba;
            algoEnPagina = false;
        }
        e.rect.translate(0, desplazamiento);
        e.linea.translate(0, desplazamiento);
        for (auto& l : e.lineas)
            l.y += desplazamiento;
        if (e.rect.top() >= cuerpoAbajo())
            continue;
        e.rect.setBottom(std::min(e.rect.bottom(), cuerpoAbajo()));
        algoEnPagina = true;
        destino().push_back(std::move(e));
    }
    y_ = std::min(y0 + alto + desplazamiento, cuerpoAbajo());
}

// Makes the elements of a measured section at y0 and cuts them at limite. They go to the current
// page or band, or to salida when partir still has to spread them. The sub-report bands are moved
// out of hijos_, so each measuring serves one call.
void Maquetador::emitir(Seccion& s, double y0, double alto, double limite, std::vector<Elemento>* salida)
{
    std::vector<Elemento>& out = salida ? *salida : destino();
    const int bandaId = ++bandas_;
    const double x0 = paginado_ ? inf_.Margenes.izquierdo : 0;
    const double abajo = std::min(y0 + alto, limite);
    const int pagina = inf_.PageNumber();
    // Each element is made where it stays, at the end of its page or band.
    auto base = [&](Elemento::Clase clase, const QString& control) -> Elemento& {
        // The reference holds only until another element is added, so each one is filled in before
        // the next is made.
        Elemento& e = out.emplace_back();
        e.clase = clase;
        e.seccion = s.Name();
        e.control = control;
        e.banda = bandaId;
        return e;
    };
    if (s.BackColor.isValid()) {
        Elemento& e = base(Elemento::Clase::Fondo, QString());
        const double ancho = paginado_ ? inf_.Papel.width() - inf_.Margenes.izquierdo - inf_.Margenes.derecho
                                       : inf_.PrintWidth;
        e.rect = QRectF(x0, y0, ancho, abajo - y0);
        e.fondo = s.BackColor;
    }
    size_t hijo = 0;
    const auto& controles = s.Controles();
    for (size_t i = 0; i < controles.size(); ++i) {
        Control& c = *controles[i];
        const double top = c.Top + (i < bajadas_.size() ? bajadas_[i] : 0);
        if (c.clase() == Control::Clase::SubInforme) {
            Banda b = hijo < hijos_.size() ? std::move(hijos_[hijo]) : Banda();
            // Counted for a hidden sub-report too, for which crecer left an empty band.
            ++hijo;
            if (!c.Visible)
                continue;
            for (Elemento& e : b.elementos) {
                // The child was laid out from 0,0, so its elements are shifted to where the
                // sub-report control stands in this section.
                e.rect.translate(x0 + c.Left, y0 + top);
                e.linea.translate(x0 + c.Left, y0 + top);
                for (auto& l : e.lineas) {
                    l.x += x0 + c.Left;
                    l.y += y0 + top;
                }
                if (e.rect.top() >= abajo && e.clase != Elemento::Clase::Linea)
                    continue;
                if (e.clase == Elemento::Clase::Linea && e.linea.y1() > abajo)
                    continue;
                e.rect.setBottom(std::min(e.rect.bottom(), abajo));
                e.banda = bandaId;
                // The name grows into a path on the way out: a Detail inside b, itself inside a,
                // ends as a/b/Detail.
                e.seccion = c.Name() + QLatin1Char('/') + e.seccion;
                out.push_back(std::move(e));
            }
            continue;
        }
        if (!c.Visible)
            continue;
        const QRectF r(x0 + c.Left, y0 + top, c.Width, c.Height);
        if (r.top() >= abajo)
            continue;
        switch (c.clase()) {
        case Control::Clase::EtiquetaInforme:
        case Control::Clase::Campo: {
            EtiquetaInforme& et = static_cast<EtiquetaInforme&>(c);
            Elemento& e = base(Elemento::Clase::Texto, c.Name());
            double h = c.Height;
            const TextoAjustado* ajuste = nullptr;
            if (c.clase() == Control::Clase::Campo) {
                Campo& f = static_cast<Campo&>(c);
                // Written only now that the section's page is settled.
                if (f.SummaryType == Campo::Resumen::NumeroPagina)
                    f.Text = f.OutputFormat.isEmpty() ? QString::number(pagina)
                                                      : Formato(Decimal(pagina), f.OutputFormat);
                // The total is unknown until the last page is made, so the element is flagged and
                // gets no lines below.
                e.totalPaginas = f.SummaryType == Campo::Resumen::TotalPaginas;
                e.formato = f.OutputFormat;
                e.esNumero = f.tieneNumero;
                e.numero = f.numero.aDouble();
                // Asks again for the grown height and, for a wrapped field, the lines already
                // computed, which spares a second wrapping.
                h = altoDe(c, s, i, &ajuste);
            }
            e.rect = QRectF(r.left(), r.top(), r.width(), std::min(h, abajo - r.top()));
            e.texto = et.Text;
            e.fuente = et.Font;
            e.alineacion = et.Alignment;
            e.fondo = et.BackColor;
            e.color = et.ForeColor;
            e.bordes = et.Border;
            e.ajustar = et.WordWrap;
            if (ajuste)
                ColocarLineas(e, *ajuste);
            else if (!e.totalPaginas)
                ColocarLineas(e);
            break;
        }
        case Control::Clase::Imagen: {
            Imagen& im = static_cast<Imagen&>(c);
            // An empty picture leaves no element at all.
            if (im.Picture.isNull())
                break;
            Elemento& e = base(Elemento::Clase::Imagen, c.Name());
            e.rect = QRectF(r.left(), r.top(), r.width(), std::min(r.height(), abajo - r.top()));
            e.imagen = im.Picture;
            e.estirar = im.Estirar;
            break;
        }
        case Control::Clase::Linea: {
            Linea& ln = static_cast<Linea&>(c);
            Elemento& e = base(Elemento::Clase::Linea, c.Name());
            // The line's ends have their own coordinates, so only the push from crecer is added to
            // them.
            const double baja = top - c.Top;
            e.linea = QLineF(x0 + ln.X1, y0 + ln.Y1 + baja, x0 + ln.X2, y0 + ln.Y2 + baja);
            // Normalized because a line may be drawn upwards or leftwards, while partir sorts and
            // cuts by the top and bottom of this rectangle.
            e.rect = QRectF(e.linea.p1(), e.linea.p2()).normalized();
            e.color = ln.LineColor;
            e.grosor = ln.LineWeight;
            break;
        }
        case Control::Clase::Caja: {
            Caja& cj = static_cast<Caja&>(c);
            Elemento& e = base(Elemento::Clase::Caja, c.Name());
            e.rect = QRectF(r.left(), r.top(), r.width(), std::min(r.height(), abajo - r.top()));
            e.fondo = cj.BackColor;
            e.color = cj.LineColor;
            e.grosor = cj.LineWeight;
            break;
        }
        case Control::Clase::SubInforme:
            break;
        }
    }
}

} // namespace tramonta
