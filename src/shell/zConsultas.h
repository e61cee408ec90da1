#pragma once
// The suite's code lookup: a search box over a list. A screen fills ParametrosConsulta (the kind,
// the pick mode, itself and the targets of the mode), and MostrarConsulta() disables it and opens the
// dialog; the pick arrives in the targets and the caller is enabled and focused again when the dialog
// closes. The kinds (caption, columns, call) are the table of ConsultasTipos.h.
#include <QPointer>
#include <QString>
#include <optional>

#include "db/Comando.h"
#include "platform/forms/Pantalla.h"

class QDateEdit;

namespace tramonta
{

class CajaTexto;
class CajaMascara;
class Etiqueta;
class Lista;

// How a screen calls a lookup dialog; one program-wide record, filled by the caller right before it
// opens a lookup. The values stay after the dialog closes, until the next caller overwrites them.
struct RegistroParametrosConsulta {
    short TipoConsulta = 0;
    QString ModoConsulta; // the code lookup turns it into capitals when it opens
    QPointer<Pantalla> FormaLlamadora;
    QPointer<CajaTexto> ControlDestino;
    QPointer<QWidget> ControlDestino2; // any control with a text: a box, a drop-down, a label
    QPointer<QDateEdit> FechaDestino1;
    QPointer<QDateEdit> FechaDestino2;
    QPointer<Etiqueta> EtiquetaDestino1;
    QPointer<Etiqueta> EtiquetaDestino2;
    QPointer<CajaMascara> MascaraDestino; // the ledger-account lookup's target
    std::optional<Comando> SqlConsulta;   // the caller's own call, for the kinds that run one
};
extern RegistroParametrosConsulta ParametrosConsulta;

// Search at once on opening. False at start; some kinds set it, and it outlives the dialog, so a kind
// without a setting behaves as the previous opening left it.
extern bool BuscarAlCargar;

class zConsultas : public Pantalla
{
    Q_OBJECT
public:
    zConsultas();

    CajaTexto* Consulta;
    Lista* lvData;
    Etiqueta* Param1;

    // Runs the kind's call with the current search text and refills the list.
    void BuscarConsulta();
    // The pick of the selected row, as the mode says; nothing on an empty list.
    void Elegir();

protected:
    void Load() override;
    void Unload() override;
    void KeyPress(Tecla& tecla) override;
    void KeyUp(Tecla& tecla) override;
};

// The calling protocol: with ParametrosConsulta filled, disables FormaLlamadora and shows the dialog
// (created anew: it is unloaded whenever it closes).
void MostrarConsulta();

} // namespace tramonta
