/*
 * Asks for a register and a date range and opens the matching collections report in a preview.
 * Load fills the register list and the dates, Activate words the caption after Tag, and the
 * "Imprimir" button runs Imprimir, which checks the choices before it touches a layout. Tag has to
 * hold its mode before the screen is activated, since both the caption and the choice of layout
 * depend on it.
 */
#include "register/frmRep_CobrosCaja.h"

#include "db/OrigenInforme.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/InformesCobros.h"
#include "register/LogoEmpresa.h"
#include "register/frmRep_Cobros.h"
#include "shell/Combos.h"
#include "shell/Empresa.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

frmRep_CobrosCaja::frmRep_CobrosCaja() : Pantalla(QStringLiteral("frmRep_CobrosCaja"))
{
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    Label3 = Nombrado(new QLabel(QStringLiteral("Seleccionar caja:"), this), "Label3");
    idCaja = new ComboCodigo(QStringLiteral("idCaja"), this);
    idCaja->setMinimumWidth(220);
    Label1 = Nombrado(new QLabel(QStringLiteral("FECHA INICIAL:"), this), "Label1");
    fInicial = SelectorFecha("fInicial", this);
    Label2 = Nombrado(new QLabel(QStringLiteral("FECHA FINAL:"), this), "Label2");
    fFinal = SelectorFecha("fFinal", this);
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    cSalida = new QPushButton(QStringLiteral("Salida"), this);
    cSalida->setObjectName(QStringLiteral("cSalida"));

    DisponerFiltro(this, {{Label3, idCaja}, {Label1, fInicial}, {Label2, fFinal}}, cImprimir, cSalida);

    // ComboCodigo copies the chosen register's id into its Tag.
    connect(cImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(cSalida, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmRep_CobrosCaja::Load()
{
    LlenarCombo(idCaja, QStringLiteral("Descripcion"), QStringLiteral("IdCaja"),
                Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                    .Param(QStringLiteral("@opcion"), QStringLiteral("08")),
                false, QString(), QString());
    // Both ends start at today, so printing without touching the dates covers a single day.
    fInicial->setDate(QDate::currentDate());
    fFinal->setDate(QDate::currentDate());
}

void frmRep_CobrosCaja::Activate()
{
    // Any other Tag leaves the caption as it was, although Imprimir still handles it like "PC2".
    if (Tag == QLatin1String("PC"))
        Caption(QStringLiteral("Reporte pagos criterios"));
    else if (Tag == QLatin1String("PC2"))
        Caption(QStringLiteral("Reporte de cobros Facturas criterios"));
}

void frmRep_CobrosCaja::Imprimir()
{
    // The report is filtered by the id in the combo's Tag; an empty one would turn into register 0
    // in the toLongLong below.
    if (idCaja->Tag.isEmpty()) {
        Dialogos::Informar(QStringLiteral("No ha seleccionado caja a consultar"), Dialogos::TituloPrograma);
        return;
    }
    const QDate desde = fInicial->date();
    const QDate hasta = fFinal->date();
    // Equal dates pass and give a one-day report; only an inverted range stops here.
    if (desde > hasta) {
        Dialogos::AvisarError(QStringLiteral("fecha inicial no puede ser mayor a fecha final"),
                              Dialogos::TituloPrograma);
        return;
    }
    const bool pagos = Tag == QLatin1String("PC");
    // The casts give both branches one type, as the conditional needs. The reference names a
    // layout that lives outside this method, so it has to be reset before it is filled again.
    InformeExportable& rep = pagos ? static_cast<InformeExportable&>(InformeCobrosXCaja())
                                   : static_cast<InformeExportable&>(InformeCobrosCajaFac());
    rep.Restart();
    rep.NuevaEjecucion();
    // One procedure serves both modes, told apart by @opcion. With Tag "PC" and 1 to 31 March 2024
    // it receives "01", "2024-03-01" and "2024-03-31".
    rep.Origen = OrigenComando(
        Comando::Procedimiento(QStringLiteral("qorRepCajaCobros"))
            .Param(QStringLiteral("@opcion"), pagos ? QStringLiteral("01") : QStringLiteral("02"))
            .Param(QStringLiteral("@fini"), desde.toString(QStringLiteral("yyyy-MM-dd")))
            .Param(QStringLiteral("@ffinal"), hasta.toString(QStringLiteral("yyyy-MM-dd")))
            .Param(QStringLiteral("@idcaja"), idCaja->Tag.toLongLong()));
    rep.etiqueta(QStringLiteral("NomCorp")).Text = SYSDATA.NOMCORP;
    rep.imagen(QStringLiteral("LogCorp")).Picture = LogoEmpresa();
    rep.etiqueta(QStringLiteral("lRangos")).Text =
        QStringLiteral(" DEL ") + Formato(desde, QStringLiteral("Short Date")) + QStringLiteral("  AL  ") +
        Formato(hasta, QStringLiteral("Short Date"));
    rep.etiqueta(QStringLiteral("lTipo")).Text = idCaja->Texto();
    rep.etiqueta(QStringLiteral("lUsuario")).Text = Sesion.IdUsuario;
    rep.Show();
}

void frmRep_CobrosCaja::Unload()
{
    VolverAlMenu();
}

} // namespace tramonta
