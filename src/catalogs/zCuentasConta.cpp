/*
 * Looks up ledger accounts and returns the picked one to the box that asked for it. Callers fill
 * ParametrosConsulta and then call MostrarCuentasConta; Load runs the query with an empty filter,
 * Enter in the filter box runs it again with the typed text, and Elegir writes the chosen account
 * back and closes.
 */
#include "catalogs/zCuentasConta.h"

#include <QVBoxLayout>

#include "db/Operacion.h"
#include "platform/forms/CajaMascara.h"
#include "platform/forms/Pantallas.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"

namespace tramonta
{

zCuentasConta::zCuentasConta() : Pantalla(QStringLiteral("zCuentasConta"))
{
    Caption(QStringLiteral("Consulta de Cuentas Contables"));
    txtFiltro = new CajaTexto(QStringLiteral("txtFiltro"), this);
    txtFiltro->setMaxLength(150);
    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->setFont(QFont(QStringLiteral("Arial Narrow")));
    vsData->FijarColumnas(4);
    vsData->FijarFilas(1);
    vsData->FijarTexto(0, 1, QStringLiteral("Cuenta"));
    vsData->FijarTexto(0, 2, QStringLiteral("Descripcion"));
    vsData->FijarTexto(0, 3, QStringLiteral("Tipo"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(txtFiltro);
    l->addWidget(vsData);
    resize(620, 440);
    connect(vsData, &Rejilla::dobleClic, this, &zCuentasConta::Elegir);
}

// Turns the lookup type into a server option: type 2, used by the card-operator screen, gives
// "05". An unknown type gives no command, and LlenarCuentas then shows just the heading.
std::optional<Comando> zCuentasConta::ConsultaCuentas(int tipo, const QString& cuenta)
{
    QString opcion;
    switch (tipo) {
    case 1:
        opcion = QStringLiteral("03");
        break;
    case 2:
        opcion = QStringLiteral("05");
        break;
    case 3:
        opcion = QStringLiteral("09");
        break;
    default:
        return std::nullopt;
    }
    return Comando::Procedimiento(QStringLiteral("qorGetContaCuentas"))
        .Param(QStringLiteral("@Opcion"), opcion)
        .Param(QStringLiteral("@Cuenta"), cuenta);
}

void zCuentasConta::Load()
{
    consulta_ = ConsultaCuentas(ParametrosConsulta.TipoConsulta, QString());
    LlenarCuentas();
}

void zCuentasConta::LlenarCuentas()
{
    vsData->FijarFilas(1);
    if (!consulta_)
        return;
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(*consulta_);
    // The account is formatted as it enters the grid, so Elegir passes on the formatted text.
    for (; !rs.Fin(); rs.Siguiente())
        vsData->AgregarFila({FormatoCuenta(TextoMostrado(rs["IdCuenta"])), TextoMostrado(rs["Cuenta"]),
                             TextoMostrado(rs["TipoCuenta"])});
    rs.Cerrar();
    vsData->AjustarColumnas(1, 3);
}

void zCuentasConta::Elegir()
{
    if (!vsData->HayFilaActual())
        return;
    // The account is written only in mode "MED" with a target set; otherwise the screen closes
    // without returning anything.
    if (ParametrosConsulta.ModoConsulta == QLatin1String("MED") && ParametrosConsulta.MascaraDestino)
        ParametrosConsulta.MascaraDestino->FijarTexto(vsData->Texto(vsData->FilaActual(), 1));
    Cerrar();
}

void zCuentasConta::KeyPress(Tecla& t)
{
    const ushort c = t.caracter.unicode();
    if (t.control == txtFiltro && c == 13) {
        // Clearing the character keeps the Enter from being handled again.
        t.caracter = QChar();
        // The text exactly as typed, blanks included.
        consulta_ = ConsultaCuentas(ParametrosConsulta.TipoConsulta, txtFiltro->text());
        LlenarCuentas();
    } else if (t.control == vsData && c == 13) {
        t.caracter = QChar();
        Elegir();
    } else if (t.control == vsData && c == 27) {
        t.caracter = QChar();
        // Esc in the grid goes back to the filter instead of closing.
        txtFiltro->setFocus();
    }
}

void zCuentasConta::KeyUp(Tecla& t)
{
    // The heading counts as a row, so more than 1 means there is at least one account.
    if (t.control == txtFiltro && t.Es(Qt::Key_Down) && vsData->Filas() > 1) {
        vsData->setFocus();
        vsData->setCurrentCell(0, 0);
    }
}

void zCuentasConta::Unload()
{
    Pantalla* llamadora = ParametrosConsulta.FormaLlamadora;
    // Enables and focuses the requesting screen only when it is not the one that Llamador()
    // returns.
    if (llamadora && llamadora != Llamador()) {
        llamadora->setEnabled(true);
        llamadora->DarFoco();
    }
}

// FormaLlamadora must already be set, as it becomes the owner of the modal screen.
void MostrarCuentasConta()
{
    auto* dialogo = Pantallas::de<zCuentasConta>();
    Pantallas::abrirModal(ParametrosConsulta.FormaLlamadora, dialogo);
}

} // namespace tramonta
