#pragma once
// The paging engine of a report: lays its sections out row by row over pages (or, for a sub-report,
// into one band), with group breaks, sums, growing fields and sections split across a page's foot.
// Only Informe runs it; Informe.h stays the report's model.
#include <QString>
#include <vector>

#include "platform/reports/Informe.h"
#include "platform/reports/MedidaTexto.h"

namespace tramonta
{

class Maquetador
{
public:
    // `paginado` false: a sub-report's band, without pages.
    Maquetador(Informe& inf, bool paginado) : inf_(inf), paginado_(paginado) {}

    void Ejecutar();
    Banda banda;

private:
    // A new page with its header and, above its body, the headers that repeat of the groups open
    // (`abiertos`, the groups open now when not given).
    void nuevaPagina(bool conCabecera = true, const std::vector<bool>* abiertos = nullptr);
    void cerrarPagina();
    // Closes the page and opens the next (nuevaPagina's `abiertos`) for the section being placed, whose
    // sub-report bands and control moves go on with it.
    void seguirEnPaginaNueva(const std::vector<bool>* abiertos = nullptr);
    void colocar(Seccion& s);
    void vincular(Seccion& s);
    void emitir(Seccion& s, double y, double alto, double limite, std::vector<Elemento>* salida = nullptr);
    void partir(Seccion& s, double alto);
    // Notes where the run that a footer keeps with starts, as `s` is about to be placed.
    void anotar(const Seccion& s);
    // Moves what was placed from the mark on to the top of a new page; answers whether it did.
    bool llevarMarcaAPaginaNueva();
    size_t indiceGrupo(const Seccion& cabecera) const;
    // The height of control `i` of `s` as it prints; for a wrapping field also its fitted text.
    double altoDe(Control& c, Seccion& s, size_t i, const TextoAjustado** ajuste = nullptr);
    const TextoAjustado& ajustado(const Campo& f, const Seccion& s, size_t i);
    double crecer(Seccion& s);
    void reiniciarSumas(size_t grupo);
    void acumular();
    double cuerpoAbajo() const
    {
        const double pie = inf_.PageFooter.Visible ? inf_.PageFooter.Height : 0;
        return inf_.Papel.height() - inf_.Margenes.inferior - pie;
    }
    std::vector<Elemento>& destino() { return paginado_ ? inf_.paginas_.back().elementos : banda.elementos; }

    Informe& inf_;
    bool paginado_;
    double y_ = 0;
    double arribaCuerpo_ = 0;
    int bandas_ = 0;
    size_t porPagina_ = 0; // the most elements a page has held so far, reserved for the next one
    std::vector<Campo*> sumas_;
    std::vector<Banda> hijos_; // sub-report bands of the section being placed
    // How far each control of the section being placed moves down, in the order of its controls.
    std::vector<double> bajadas_;
    // What crecer() works in, kept from section to section.
    std::vector<double> crece_, altos_;
    std::vector<size_t> orden_;
    // The last fit of each wrapping field, by its place in its section, with what it was fitted
    // from: its height and its lines come from one fit.
    struct Ajuste {
        const Seccion* seccion = nullptr;
        QString texto;
        EstadoFuente fuente;
        double ancho = 0;
        Alineacion alineacion = Alineacion::Izquierda;
        Bordes bordes;
        TextoAjustado hecho;
    };
    std::vector<Ajuste> ajustes_;
    // Where the last detail line starts on its page, or the group headers placed right above it when
    // it was its group's first: what a footer that does not fit under it takes to the next page.
    struct Marca {
        bool valida = false;
        size_t pagina = 0;
        size_t indice = 0; // its first element on that page
        double y = 0;
        std::vector<bool> abiertos; // the groups open at its line, their headers outside it
    };
    Marca marca_;
    bool cabeceraEnMarca_ = false; // the mark starts at group headers still waiting for their line
    std::vector<bool> abiertos_;   // groups whose header is placed and whose footer is not yet
    bool repitiendo_ = false;      // placing the headers a new page repeats
};

} // namespace tramonta
