#pragma once
// The main menu: the module's groups and the options of a group (or of a search) as the server
// offers them to the user, the favourites, the permission check before an option opens, and the
// status bar with who is connected where. Closing it ends the program.
#include <QMenu>
#include <QPoint>
#include <QString>
#include <array>

#include "db/Recordset.h"
#include "platform/forms/BarraEstado.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

// The size in pixels the menu window opens at.
inline constexpr int AnchoMenu = 760;
inline constexpr int AltoMenu = 520;

// The option that changes the password; the menu adds it to the group "XA" itself.
inline const QString OpcionCambiarClave = QStringLiteral("ZZZ");

// The mode an option hands its screen through the screen's Tag ("XM00" -> "01"...); empty for the
// options that hand none.
QString TagDeOpcion(const QString& codigo);
// Whether the code is one of the menu's options (a screen answers to it, or will).
bool EsOpcionDelMenu(const QString& codigo);

// The opener of an option whose screen is T: creates the screen on first use (its Load runs), writes
// the option's mode into its Tag where the option has one, and shows it without blocking.
//   RegistrarOpcion("XM00", AbridorDePantalla<frmMov_CajasSel>("XM00"));
template <class T> AbridorOpcion AbridorDePantalla(const QString& codigo)
{
    return [codigo] {
        T* pantalla = Pantallas::de<T>();
        const QString tag = TagDeOpcion(codigo);
        if (!tag.isEmpty())
            pantalla->Tag = tag;
        pantalla->Mostrar();
    };
}

// Registers the password change as the option "ZZZ" and fills the steps of the login chain that
// belong here: loading the menu, the version check, the status bar, showing the menu, and the
// password dialog when the login demands a new password. The program's start calls it once.
void ConectarMenu();

class frmMenu : public Pantalla
{
    Q_OBJECT
public:
    frmMenu();

    Lista* lvMenu;     // column 0 the group code (hidden), column 1 its name
    Lista* lvOpciones; // column 0 IdTabla, column 1 the option code (both hidden), column 2 its name
    CajaTexto* Consulta;
    BarraEstado* SBMain; // 1 user, 2 connection entry, 3 version, 4 date, 5 time
    Etiqueta* pLogo;
    Etiqueta* lEmpresa; // the company name
    Etiqueta* Label2;   // "MENU": a number in words
    Etiqueta* Label3;   // "OPCIONES"
    QMenu* mnMain;
    std::array<QAction*, 2> mnFav; // 0 "Agregar a Favoritos", 1 "Eliminar de Favoritos"

    void CargarMenu();
    void CargarOpciones(const QString& grupo);
    void BuscarOpciones();

    // What a left click on an option does: the permission check (not for the password change),
    // then the menu hides and the option's screen opens.
    void EjecutarOpcion(const QString& codigo);

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyDown(Tecla& tecla) override;

private:
    void alPulsar(Qt::MouseButton boton, QPoint posicion);
    void alHacerClic(int item);
    void agregarFavorito();
    void eliminarFavorito();
    void numeroEnLetras();
    void agregarOpciones(Recordset& rs);

    Qt::MouseButton boton_ = Qt::NoButton;
    int posicionY_ = 0; // pixels within lvOpciones
};

} // namespace tramonta
