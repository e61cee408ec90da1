#pragma once
// The list of the connection entries of the settings file, opened from the login window's
// "Administrar Empresas": entries are added, modified, removed and moved up or down in the grid, and
// the whole list is written back to the file when the list closes after a change. Closing it in
// any way gives the login window back with its list of entries reloaded.
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"

namespace tramonta
{

class frmCat_Conexiones : public Pantalla
{
    Q_OBJECT
public:
    // Grid columns; row r (from 1) is entry r.
    enum Columna { colNumero = 1, colEmpresa, colServidor, colWS1, colWS2, colWebService };

    frmCat_Conexiones();

    BarraHerramientas* Toolbar1;
    Rejilla* vsData;

    // Fills the grid from the settings file.
    void GetConexiones();
    // Writes every grid row as entry 1..n and the count n, then reloads the login window's list.
    // False when the file could not be written (the user has been told).
    bool GuardarConexiones();

    void NuevaConexion();
    void ModificarConexion();
    void EliminarConexion();
    void SubirPrioridad();
    void BajarPrioridad();
    // "#" = 1, 2, ... from the top.
    void Renumerar();

    // The change flag lives in Tag: "N" as loaded, "S" after any change to the grid.

protected:
    void Load() override;
    void Unload() override;

private:
    void Boton(const QString& clave);
    // Swaps the entry cells of two rows; "#" stays with the position.
    void Intercambiar(int fila1, int fila2);
};

// Fills the login window's hook that opens the connection list. The program's start calls it once.
void ConectarConexiones();

} // namespace tramonta
