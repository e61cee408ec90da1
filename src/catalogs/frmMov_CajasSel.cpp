/*
 * Lets the user pick a cash register and passes it to the screen of the operation named by the
 * mode in Tag. Each activation reads the register's state and then the list for that mode; Enter
 * or a double-click leads to ElegirCaja, which finds the target screen through the registered
 * creators, fills it, shows it and closes this one. Tag must be set before activation, and the
 * target screens registered before a pick. entregada_ links ElegirCaja with Unload, which decides
 * whether the menu returns.
 */
#include "catalogs/frmMov_CajasSel.h"

#include <QGridLayout>
#include <QHash>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

namespace
{

// The table is built on the first call, so a registration works however early in start-up it
// comes.
QHash<QString, CreadorPantalla>& pantallasDeCaja()
{
    static QHash<QString, CreadorPantalla> p;
    return p;
}

const QString SinRespuesta = QStringLiteral("El servidor no devolvió el resultado de la validación.");

// The parameter name is an argument because the calls spell it differently: "@OPCION" for the
// header and the list, "@Opcion" for the closing check.
Comando getCajas19(const QString& nombreOpcion, const QString& opcion)
{
    return Comando::Procedimiento(QStringLiteral("qorGetCajas19")).Param(nombreOpcion, Valor(opcion));
}

// The hand-over into a label of the next screen, found by its name as every screen names its controls.
void escribirEtiqueta(Pantalla* pantalla, const QString& nombre, const QString& texto)
{
    // Searching for a plain QLabel avoids depending on the target's class. A missing label throws
    // before the target is shown, so it cannot open without its register.
    auto* etiqueta = pantalla->findChild<QLabel*>(nombre);
    if (!etiqueta)
        throw std::logic_error(
            (pantalla->objectName() + QStringLiteral(" has no label ") + nombre).toStdString());
    etiqueta->setText(texto);
}

} // namespace

// Registering a name again replaces the earlier creator.
void RegistrarPantallaDeCaja(const QString& nombre, CreadorPantalla crear)
{
    pantallasDeCaja().insert(nombre, std::move(crear));
}

// A name stored with an empty function counts as not registered, since calling an empty
// std::function would throw.
bool PantallaDeCajaRegistrada(const QString& nombre)
{
    auto it = pantallasDeCaja().constFind(nombre);
    return it != pantallasDeCaja().constEnd() && it.value();
}

frmMov_CajasSel::frmMov_CajasSel() : Pantalla(QStringLiteral("frmMov_CajasSel"))
{
    Caption(QStringLiteral("Seleccione Caja"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("Caja Configurada:"));
    Caja = new Etiqueta(QStringLiteral("Caja"), this,
                        QStringLiteral("No hay caja configurada para este equipo!"));
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Estado:"));
    Estado = new Etiqueta(QStringLiteral("Estado"), this, QStringLiteral("Estado:"));
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Usuario / Fecha:"));
    UFEstado = new Etiqueta(QStringLiteral("UFEstado"), this, QStringLiteral("Usuario / Fecha:"));
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("Confirmada:"));
    Confirmada = new Etiqueta(QStringLiteral("Confirmada"), this, QStringLiteral("Confirmada:"));
    Label5 = new Etiqueta(QStringLiteral("Label5"), this, QStringLiteral("Usuario / Fecha:"));
    UFConfirma = new Etiqueta(QStringLiteral("UFConfirma"), this, QStringLiteral("Usuario / Fecha:"));
    QFont negrita = font();
    negrita.setBold(true);
    for (Etiqueta* valor : {Caja, Estado, UFEstado, Confirmada, UFConfirma})
        valor->setFont(negrita);

    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->setFont(QFont(QStringLiteral("Arial Narrow"), 9));
    lvData->AgregarColumna(QStringLiteral("CODIGO"), 1000);
    lvData->AgregarColumna(QStringLiteral("DESCRIPCION"), 4200);
    // The row that comes with the signal is ignored; ElegirCaja reads the list's own selection.
    connect(lvData, &Lista::dobleClic, this, [this](int) { ElegirCaja(); });

    auto* encabezado = new QGridLayout;
    const std::pair<Etiqueta*, Etiqueta*> filas[] = {
        {Label1, Caja}, {Label2, Estado}, {Label3, UFEstado}, {Label4, Confirmada}, {Label5, UFConfirma}};
    int f = 0;
    for (const auto& [titulo, valor] : filas) {
        encabezado->addWidget(titulo, f, 0);
        // f moves on only here, after the title has used it, so title and value share a row.
        encabezado->addWidget(valor, f++, 1);
    }
    encabezado->setColumnStretch(1, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(encabezado);
    todo->addWidget(lvData, 1);
    resize(460, 380);
}

void frmMov_CajasSel::Load()
{
    // Reset at each load; a 1 left from an earlier hand-over would keep the menu from coming back.
    entregada_ = 0;
}

void frmMov_CajasSel::Activate()
{
    CargarEncabezado();
    CargarCajas();
}

void frmMov_CajasSel::CargarEncabezado()
{
    auto rs = Consultar(getCajas19(QStringLiteral("@OPCION"), QStringLiteral("23")));
    if (!rs)
        return;
    // With several rows the last one stays; with none the labels keep what they show.
    for (; !rs->Fin(); rs->Siguiente()) {
        Caja->Caption((*rs)["CAJA"].textoONada());
        Estado->Caption((*rs)["ESTADO"].textoONada());
        UFEstado->Caption((*rs)["USUARIOESTADO"].textoONada());
        Confirmada->Caption((*rs)["CONFIRMADA"].textoONada());
        UFConfirma->Caption((*rs)["USUARIOCONFIRMA"].textoONada());
    }
}

void frmMov_CajasSel::CargarCajas()
{
    // Cleared before the query, so after a failed one the list is empty and ElegirCaja does
    // nothing.
    lvData->Limpiar();
    // The mode itself is the server option: with Tag "06" the list comes from option "06".
    auto rs = Consultar(getCajas19(QStringLiteral("@OPCION"), Tag));
    if (!rs)
        return;
    for (; !rs->Fin(); rs->Siguiente())
        lvData->AgregarItem((*rs)["IdCaja"].aTexto(), {(*rs)["DESCRIPCION"].aTexto()});
}

// True only when the server returns a row whose Error is Null or empty. A failed query, no row or
// a text all refuse, so a missing answer never lets the closing go on.
bool frmMov_CajasSel::CierrePermitido()
{
    // The check identifies the register on the server; it is not given the chosen one.
    auto rs = Consultar(getCajas19(QStringLiteral("@Opcion"), QStringLiteral("26")));
    if (!rs)
        return false;
    if (rs->Fin()) {
        MensajeError(SinRespuesta);
        return false;
    }
    // Only a text refuses: a Null answer says nothing against the closing.
    const Valor respuesta = (*rs)["Error"];
    const QString error = respuesta.esNulo() ? QString() : respuesta.aTexto();
    if (!error.isEmpty()) {
        MensajeError(error);
        return false;
    }
    return true;
}

// Anything that stops the pick before the hand-over leaves entregada_ at 0. Most of these exits
// also leave the selector open for another try.
void frmMov_CajasSel::ElegirCaja()
{
    if (lvData->Cantidad() == 0)
        return;
    const int fila = lvData->Seleccionado();
    const QString id = lvData->Texto(fila, 0);
    const QString descripcion = lvData->Texto(fila, 1);

    // Maps each mode to the name under which its screen must be registered.
    static const QHash<QString, QString> destinos = {
        {QStringLiteral("01"), QStringLiteral("frmMov_CajasAbrir")},
        {QStringLiteral("02"), QStringLiteral("frmMov_CobrosCon")},
        {QStringLiteral("06"), QStringLiteral("frmMov_CortesCaja")},
        {QStringLiteral("12"), QStringLiteral("frmMov_CajasCerrar")},
        {QStringLiteral("20"), QStringLiteral("frmMov_CajasCerrarConfirma")},
    };
    const QString modo = Tag;
    // A mode outside the table is ignored and the selector stays open.
    if (!destinos.contains(modo))
        return;
    const QString nombre = destinos.value(modo);
    if (!PantallaDeCajaRegistrada(nombre)) {
        // The operation's screen is not in this build: say so and go back to the menu.
        Dialogos::Informar(TextoOperacionNoDisponible, Dialogos::TituloPrograma);
        // entregada_ is still 0 here, so Unload brings the menu back.
        Cerrar();
        return;
    }
    // Asked before the target is created, so a refused closing loads no screen.
    if (modo == QLatin1String("12") && !CierrePermitido())
        return;

    // The registration check above guarantees a callable function here, though it may still return
    // null.
    Pantalla* destino = pantallasDeCaja().value(nombre)();
    if (!destino)
        return;
    // Written before Mostrar, so the target already has its register when it appears. Mode "20"
    // matches no branch and gets nothing.
    if (modo == QLatin1String("01") || modo == QLatin1String("12")) {
        escribirEtiqueta(destino, QStringLiteral("idCaja"), id);
        escribirEtiqueta(destino, QStringLiteral("Descripcion"), descripcion);
    } else if (modo == QLatin1String("02")) {
        destino->Tag = id;
    } else if (modo == QLatin1String("06")) {
        destino->Caption(QStringLiteral("Corte Caja -> ") + descripcion);
    }
    destino->Mostrar();
    // Must come before Cerrar: Unload reads it and would otherwise show the menu as well as the
    // target.
    entregada_ = 1;
    Cerrar();
}

void frmMov_CajasSel::KeyPress(Tecla& tecla)
{
    if (tecla.control != lvData)
        return;
    if (tecla.caracter == QChar(13)) {
        // Zeroing the character marks the key as used up, so it has no further effect.
        tecla.caracter = QChar(0);
        ElegirCaja();
    } else if (tecla.caracter == QChar(27)) {
        tecla.caracter = QChar(0);
        Cerrar();
    }
}

void frmMov_CajasSel::Unload()
{
    if (entregada_ == 0)
        VolverAlMenu();
}

} // namespace tramonta
