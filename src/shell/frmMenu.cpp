/*
 * Shows the main menu: groups on one side, the options of the chosen group on the other, both read
 * through qorGetMenu. ConectarMenu has to run before a login, because the login chain reaches this
 * window through the hooks it fills. A click or Enter on an option ends in EjecutarOpcion, which
 * checks the permission, hides the menu and opens the screen by its code; the function handed over
 * in Load brings the menu back. The lists keep their codes in columns of zero width, and the
 * handlers read them from there. Closing the menu ends the program.
 */
#include "shell/frmMenu.h"

#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Terminar.h"
#include "platform/forms/Twips.h"
#include "shell/Empresa.h"
#include "shell/Permisos.h"
#include "shell/Rutinas.h"
#include "shell/Version.h"
#include "shell/fLogin.h"
#include "shell/frmSys_Password.h"
#include "shell/zCommon.h"

namespace tramonta
{

namespace
{

// Favourites is a group that CargarMenu adds itself, while the administration code is compared
// with the group asked for, to add the password option to it.
const QString GrupoFavoritos = QStringLiteral("FV");
const QString GrupoAdministracion = QStringLiteral("XA");

// The menu's options and the mode each hands its screen.
const QHash<QString, QString>& tablaOpciones()
{
    // Built on the first call and kept. An empty text means that the option exists but hands over
    // no mode: XM02 gives "06", XC00 gives an empty text.
    static const QHash<QString, QString> t = {
        {QStringLiteral("XC00"), {}},
        {QStringLiteral("XC01"), {}},
        {QStringLiteral("XC02"), {}},
        {QStringLiteral("XC03"), {}},
        {QStringLiteral("XM00"), QStringLiteral("01")},
        {QStringLiteral("XM01"), QStringLiteral("02")},
        {QStringLiteral("XM02"), QStringLiteral("06")},
        {QStringLiteral("XM03"), QStringLiteral("12")},
        {QStringLiteral("XM04"), QStringLiteral("20")},
        {QStringLiteral("XM05"), {}},
        {QStringLiteral("XM06"), QStringLiteral("I")},
        {QStringLiteral("XM07"), QStringLiteral("V")},
        {QStringLiteral("XM08"), {}},
        {QStringLiteral("XR00"), {}},
        {QStringLiteral("XR01"), QStringLiteral("PC")},
        {QStringLiteral("XR02"), QStringLiteral("PC2")},
        {QStringLiteral("XR03"), {}},
        {OpcionCambiarClave, {}},
    };
    return t;
}

const QString TextoNoDisponible = QStringLiteral("Esta opción no está disponible en esta versión.");

// The lists hold ids as text, while the procedure's parameter gets a whole number: "12" becomes
// 12.
Valor idTabla(const QString& texto)
{
    return Valor(ValorNumerico(texto).parteEntera());
}

} // namespace

QString TagDeOpcion(const QString& codigo)
{
    // A code missing from the table also gives an empty text, so this cannot tell an unknown
    // option from one without a mode; EsOpcionDelMenu does that.
    return tablaOpciones().value(codigo);
}

bool EsOpcionDelMenu(const QString& codigo)
{
    return tablaOpciones().contains(codigo);
}

void ConectarMenu()
{
    // Registered under the same code that the forced password change and the administration group
    // use, so both open the same screen through EjecutarOpcion.
    RegistrarOpcion(OpcionCambiarClave, AbridorDePantalla<frmSys_Password>(OpcionCambiarClave));
    PasosDelIngreso& pasos = PasosIngreso();
    // Asking for the window is enough to create and load it, and its Load reads the groups; it is
    // not shown until MostrarMenu runs.
    pasos.CargarMenu = [] { Pantallas::de<frmMenu>(); };
    pasos.VerificarActualizacion = [] { return VerificarActualizacion(); };
    pasos.BarraDeEstado = [](const QString& usuario, const QString& conexion, const QString& version) {
        BarraEstado* barra = Pantallas::de<frmMenu>()->SBMain;
        // Panels are numbered from 1 in the order the constructor adds them: user, database,
        // version. Inserting a panel before these would shift the texts.
        barra->FijarPanel(1, usuario);
        barra->FijarPanel(2, conexion);
        barra->FijarPanel(3, version);
    };
    pasos.MostrarMenu = [] { Pantallas::de<frmMenu>()->Mostrar(); };
    // The demand is met before the menu can be used: the menu hides behind the password dialog.
    pasos.PedirCambioClave = [] { Pantallas::de<frmMenu>()->EjecutarOpcion(OpcionCambiarClave); };
}

frmMenu::frmMenu() : Pantalla(QStringLiteral("frmMenu"))
{
    Caption(QStringLiteral("Tramonta Caja ®"));

    pLogo = new Etiqueta(QStringLiteral("pLogo"), this);
    pLogo->setFixedSize(72, 72);
    pLogo->setAlignment(Qt::AlignCenter);
    lEmpresa = new Etiqueta(QStringLiteral("lEmpresa"), this);
    QFont grande = lEmpresa->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    grande.setBold(true);
    lEmpresa->setFont(grande);

    QFont titulo = font();
    titulo.setBold(true);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("MENU"));
    Label2->setFont(titulo);
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("OPCIONES"));
    Label3->setFont(titulo);

    lvMenu = new Lista(QStringLiteral("lvMenu"), this);
    // A width of 0 keeps the group code out of sight, but it is still what Texto(item, 0) returns
    // when the group is opened.
    lvMenu->AgregarColumna(QStringLiteral("IdMenu"), 0);
    lvMenu->AgregarColumna(QStringLiteral("Nombre"), 3000);
    lvMenu->setHeaderHidden(true);
    lvOpciones = new Lista(QStringLiteral("lvOpciones"), this);
    // Two hidden keys with different uses: column 0 is the id the favourites are stored by, column
    // 1 the code that opens the screen.
    lvOpciones->AgregarColumna(QStringLiteral("IdTabla"), 0);
    lvOpciones->AgregarColumna(QStringLiteral("IdMenu"), 0);
    lvOpciones->AgregarColumna(QStringLiteral("Nombre"), 4500);
    lvOpciones->setHeaderHidden(true);

    Consulta = new CajaTexto(QStringLiteral("Consulta"), this);
    Consulta->setToolTip(QStringLiteral("Ingrese su consulta y presione Enter"));
    Consulta->SeleccionarAlEnfocar(true);

    SBMain = new BarraEstado(QStringLiteral("SBMain"), this);
    SBMain->AgregarPanel(QStringLiteral("Usuario Conectado"), BarraEstado::Estilo::Texto, 3000);
    SBMain->AgregarPanel(QStringLiteral("Base de Datos"), BarraEstado::Estilo::Texto, 2500);
    SBMain->AgregarPanel(QStringLiteral("Version del Modulo"), BarraEstado::Estilo::Texto, 1500);
    SBMain->AgregarPanel({}, BarraEstado::Estilo::Fecha, 1300);
    SBMain->AgregarPanel({}, BarraEstado::Estilo::Hora, 1100);

    mnMain = new QMenu(QStringLiteral("Opciones"), this);
    mnMain->setObjectName(QStringLiteral("mnMain"));
    mnFav[0] = mnMain->addAction(QStringLiteral("Agregar a Favoritos"));
    mnFav[1] = mnMain->addAction(QStringLiteral("Eliminar de Favoritos"));
    // Both actions get the same object name, so they are told apart by their index in mnFav: 0
    // adds, 1 removes.
    for (QAction* a : mnFav)
        a->setObjectName(QStringLiteral("mnFav"));

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(pLogo);
    cabecera->addWidget(lEmpresa, 1);
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Label2);
    izquierda->addWidget(lvMenu, 1);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Label3);
    derecha->addWidget(Consulta);
    derecha->addWidget(lvOpciones, 1);
    auto* listas = new QHBoxLayout;
    listas->addLayout(izquierda, 2);
    listas->addLayout(derecha, 3);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addLayout(listas, 1);
    todo->addWidget(SBMain);
    resize(AnchoMenu, AltoMenu);

    // The button is ignored here, so a right click on a group lists its options just as a left one
    // does.
    connect(lvMenu, &Lista::clic, this,
            [this](int item, Qt::MouseButton) { CargarOpciones(lvMenu->Texto(item, 0)); });
    // Two signals share the work: the press records the button and the height, and the click then
    // acts on them, so the press has to arrive first.
    connect(lvOpciones, &Lista::ratonAbajo, this, &frmMenu::alPulsar);
    connect(lvOpciones, &Lista::clic, this, [this](int item, Qt::MouseButton) { alHacerClic(item); });
    connect(Consulta, &QLineEdit::returnPressed, this, &frmMenu::BuscarOpciones);
    connect(mnFav[0], &QAction::triggered, this, &frmMenu::agregarFavorito);
    connect(mnFav[1], &QAction::triggered, this, &frmMenu::eliminarFavorito);
    connect(Label2, &Etiqueta::clic, this, &frmMenu::numeroEnLetras);
}

void frmMenu::Load()
{
    // This is how a screen opened from the menu gives it back. It looks for a loaded menu and does
    // not create one, so it does nothing once the menu is gone. Enabling comes before the focus,
    // which a disabled window cannot take.
    FijarVolverAlMenu([] {
        if (frmMenu* m = Pantallas::cargada<frmMenu>()) {
            m->setEnabled(true);
            m->Mostrar();
            m->DarFoco();
        }
    });
    CargarMenu();
}

void frmMenu::Activate()
{
    // The logo and the name are read each time the window becomes active, not when it is built,
    // because SYSDATA may be filled after the window has been loaded.
    QImage logo = Pantallas::de<zCommon>()->ListaDeIconos.Imagen(SYSDATA.LOGO_INDEX);
    // A logo larger than its box is shown whole, made smaller.
    if (logo.width() > pLogo->width() || logo.height() > pLogo->height())
        logo = logo.scaled(pLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Proportions are kept: in the box of 72 by 72 a logo of 144 by 72 is drawn as 72 by 36. A
    // logo that already fits keeps its size.
    pLogo->setPixmap(QPixmap::fromImage(logo));
    lEmpresa->Caption(SYSDATA.NOMCORP);
}

void frmMenu::Unload()
{
    // Opening an option hides the menu without closing it, so this is reached when the menu itself
    // is closed.
    Terminar(0);
}

// At the till the keyboard is the main input: Enter does what a left click does on the selected
// group or option; the options of a group take the focus so the arrows go on there.
void frmMenu::KeyDown(Tecla& tecla)
{
    // The keypad flag is masked out so that Enter on the numeric pad counts as well; with Ctrl,
    // Alt or Shift the key is left alone.
    if (!tecla.EsEnter() || (tecla.modificadores & ~Qt::KeypadModifier))
        return;
    if (tecla.control == lvMenu) {
        // The key is taken before the selection is checked, so Enter on the list goes no further
        // even when no group is selected.
        tecla.Cancelar();
        const int grupo = lvMenu->Seleccionado();
        if (grupo < 0)
            return;
        CargarOpciones(lvMenu->Texto(grupo, 0));
        // A group without options leaves the focus on the groups, where the arrows are still
        // useful.
        if (lvOpciones->Cantidad() > 0) {
            lvOpciones->Seleccionar(0);
            lvOpciones->setFocus(Qt::OtherFocusReason);
        }
    } else if (tecla.control == lvOpciones) {
        tecla.Cancelar();
        // An option is run by its code in column 1, not by the id in column 0.
        const int item = lvOpciones->Seleccionado();
        if (item >= 0)
            EjecutarOpcion(lvOpciones->Texto(item, 1));
    }
}

void frmMenu::CargarMenu()
{
    // Emptied before the connection is tried: if that fails, the list stays blank, without even
    // the favourites group.
    lvMenu->Limpiar();
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMenu"))
                                   .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("A")))
                                   .Param(QStringLiteral("@IdModulo"), Valor(QStringLiteral("TQ"))));
    // The first argument goes to column 0 and the braces fill the columns after it, so the group
    // code ends up in the hidden column.
    for (; !rs.Fin(); rs.Siguiente())
        lvMenu->AgregarItem(rs["IdMenu"].textoONada(), {rs["Nombre"].textoONada()});
    rs.Cerrar();
    // Added after the server's groups, so it comes last. Opening it follows the same path as the
    // others, with "FV" sent as the parent group.
    lvMenu->AgregarItem(GrupoFavoritos, {QStringLiteral("Favoritos")});
}

void frmMenu::agregarOpciones(Recordset& rs)
{
    // Reads from the current row to the end and closes the recordset, so the caller must not use
    // it afterwards. Both the group list and the search end here, which keeps their columns alike.
    for (; !rs.Fin(); rs.Siguiente())
        lvOpciones->AgregarItem(rs["IdTabla"].textoONada(),
                                {rs["IdMenu"].textoONada(), rs["Nombre"].textoONada()});
    rs.Cerrar();
}

void frmMenu::CargarOpciones(const QString& grupo)
{
    lvOpciones->Limpiar();
    {
        // The inner block ends the operation once its rows are in the list. If the connection does
        // not open, the return leaves the method, so the fixed option below is not added either.
        Operacion op;
        if (!op.Abierta())
            return;
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMenu"))
                                       .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("B")))
                                       .Param(QStringLiteral("@IdPadre"), Valor(grupo))
                                       .Param(QStringLiteral("@IdUsuario"), Valor(Sesion.IdUsuario))
                                       .Param(QStringLiteral("@IdModulo"), Valor(QStringLiteral("TQ"))));
        agregarOpciones(rs);
    }
    // The password option comes from the program and not from the server. It has no favourites id
    // of its own and carries "0" in that column.
    if (grupo == GrupoAdministracion)
        lvOpciones->AgregarItem(QStringLiteral("0"),
                                {OpcionCambiarClave, QStringLiteral("Cambiar Clave de Acceso")});
}

void frmMenu::BuscarOpciones()
{
    lvOpciones->Limpiar();
    Operacion op;
    if (!op.Abierta())
        return;
    // The search sends the text and the module but no user, so what it finds is not narrowed by
    // user here; the permission is tested when an option is run.
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMenu"))
                                   .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("C")))
                                   .Param(QStringLiteral("@Consulta"), Valor(Consulta->text()))
                                   .Param(QStringLiteral("@IdModulo"), Valor(Sesion.CodigoModulo)));
    agregarOpciones(rs);
}

void frmMenu::alPulsar(Qt::MouseButton boton, QPoint posicion)
{
    // The click signal does not bring the position, and the context menu needs the height of the
    // press, so both values wait here until alHacerClic.
    boton_ = boton;
    posicionY_ = posicion.y();
}

void frmMenu::alHacerClic(int item)
{
    // A click on the empty part of the list has no item to work on and is dropped.
    if (lvOpciones->Cantidad() == 0 || item < 0)
        return;
    if (boton_ == Qt::LeftButton) {
        EjecutarOpcion(lvOpciones->Texto(item, 1));
        return;
    }
    if (boton_ != Qt::RightButton)
        return;
    const int grupo = lvMenu->Seleccionado();
    // The index is tested first so that no text is asked for row -1. With no group selected the
    // list counts as ordinary, and adding is offered.
    const bool favoritos = grupo >= 0 && lvMenu->Texto(grupo, 0) == GrupoFavoritos;
    // Exactly one of the two actions is enabled: removing inside favourites, adding elsewhere.
    mnFav[0]->setEnabled(!favoritos);
    mnFav[1]->setEnabled(favoritos);
    // Offsets are in twips, 1440 to the inch, so 1000 is about 67 pixels at 96 dots per inch.
    const QPoint lugar(lvOpciones->mapTo(this, QPoint(0, 0)).x() + TwipsAPixeles(1000),
                       posicionY_ + TwipsAPixelesVertical(300));
    // The point was worked out inside this window, while popup expects screen coordinates.
    mnMain->popup(mapToGlobal(lugar));
}

void frmMenu::EjecutarOpcion(const QString& codigo)
{
    // Changing one's own password skips the permission test, since the server can demand it from a
    // user who has no right to other options.
    if (codigo != OpcionCambiarClave && !TienePermiso(codigo, Sesion.IdUsuario, false, QString()))
        return;
    // Hidden before the screen opens. From here on, a path that opens nothing has to show the menu
    // again: the exception, and the end of this method.
    Ocultar();
    bool abierta = false;
    try {
        abierta = AbrirOpcion(codigo);
    } catch (...) {
        // The failure is shown by the caller's handler; the menu must not stay hidden behind it.
        Mostrar();
        throw;
    }
    // The menu stays hidden behind the opened screen until the function set in Load shows it
    // again.
    if (abierta)
        return;
    // A code of the table that opened nothing gets an explanation; a code outside it just brings
    // the menu back without a message.
    if (EsOpcionDelMenu(codigo))
        Dialogos::Informar(TextoNoDisponible, Dialogos::TituloPrograma);
    Mostrar();
}

void frmMenu::agregarFavorito()
{
    const int item = lvOpciones->Seleccionado();
    if (item < 0)
        return;
    // The favourite is stored for the logged-in user under the id in column 0, not under the
    // option code.
    Consultar(Comando::Procedimiento(QStringLiteral("qorSetMenu"))
                  .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("A")))
                  .Param(QStringLiteral("@IdUsuario"), Valor(Sesion.IdUsuario))
                  .Param(QStringLiteral("@IdTabla"), idTabla(lvOpciones->Texto(item, 0))));
}

void frmMenu::eliminarFavorito()
{
    const int item = lvOpciones->Seleccionado();
    if (item < 0)
        return;
    // Read before the row is removed, because the index would then point to the next option or to
    // none.
    const Valor id = idTabla(lvOpciones->Texto(item, 0));
    lvOpciones->QuitarItem(item);
    Consultar(Comando::Procedimiento(QStringLiteral("qorSetMenu"))
                  .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("B")))
                  .Param(QStringLiteral("@IdTabla"), id));
}

void frmMenu::numeroEnLetras()
{
    // A small tool opened by a click on the "MENU" title: the typed text is turned into a number,
    // starting from a proposed 0, and shown written out in words.
    const QString valor =
        Dialogos::PedirTexto(QStringLiteral("Valor"), QStringLiteral("Valor"), QStringLiteral("0"));
    Dialogos::Mensaje(NumeroALetras(ValorNumerico(valor)));
}

} // namespace tramonta
