/*
 * Lists the closed periods of a register between two dates and opens what belongs to the selected
 * one. Load fills the register combo according to the user's permission; Filtrar checks the input,
 * stores the dates and calls CargarCierres, which fills the grid. Reimprimir and VerRespaldos work
 * from the grid's current row and take the period's id from its hidden column. The grid is thus
 * the link between the steps: its date cells have to stay in ISO form, because both the column's
 * display format and Reimprimir parse them.
 */
#include "register/frmRep_CierreCaja.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "register/ReporteCierre.h"
#include "register/frmRep_CierreRespaldos.h"
#include "shell/Combos.h"
#include "shell/Empresa.h"
#include "shell/Permisos.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"
#include "shell/zCommon.h"

namespace tramonta
{

namespace
{

// Column 0 has an empty heading and no name here, so the data starts at 1. The last value is the
// number of columns and has to grow with them.
enum Columna { ColIdAperturaCierre = 1, ColFecha = 2, ColCaja = 3, ColumnasCierres = 4 };

// A masked date as typed ("15-12-2026"); invalid when incomplete or not a day of the calendar.
QDate fechaDe(const CajaMascara* caja)
{
    return QDate::fromString(caja->Texto(), QStringLiteral("dd-MM-yyyy"));
}

} // namespace

frmRep_CierreCaja::frmRep_CierreCaja() : Pantalla(QStringLiteral("frmRep_CierreCaja"))
{
    Caption(QStringLiteral("Reporte de Cierre de Caja"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    MoverConEnterYEsc(true);

    Label1 = Nombrado(new QLabel(QStringLiteral("Seleccione Caja:"), this), "Label1");
    idCaja = new ComboCodigo(QStringLiteral("idCaja"), this);
    idCaja->setMinimumWidth(240);
    Label2 = Nombrado(new QLabel(QStringLiteral("Fecha Inicial:"), this), "Label2");
    fechaInicial = new CajaMascara(QStringLiteral("fechaInicial"), this);
    Label3 = Nombrado(new QLabel(QStringLiteral("Fecha Final:"), this), "Label3");
    fechaFinal = new CajaMascara(QStringLiteral("fechaFinal"), this);
    for (CajaMascara* f : {fechaInicial, fechaFinal}) {
        f->FijarMascara(QStringLiteral("##-##-####"));
        f->setMaximumWidth(110);
    }
    cFiltrar = Nombrado(new QPushButton(QStringLiteral("Filtrar"), this), "cFiltrar");
    cRespaldos = Nombrado(new QPushButton(QStringLiteral("Ver Respaldos"), this), "cRespaldos");

    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(ColumnasCierres);
    vsData->FijarFilas(1);
    const char* encabezados[] = {"", "idAperturaCierre", "Fecha", "Caja"};
    const int anchos[] = {300, 1320, 960, 960};
    // Both arrays are read up to ColumnasCierres, so a new column needs an entry in each of them.
    for (int c = 0; c < ColumnasCierres; ++c) {
        vsData->FijarTexto(0, c, QString::fromLatin1(encabezados[c]));
        vsData->FijarAnchoColumna(c, anchos[c]);
    }
    // Hidden from the user but still needed: Reimprimir and VerRespaldos read the period's id from
    // it.
    vsData->OcultarColumna(ColIdAperturaCierre);
    vsData->AlinearEncabezado(ColIdAperturaCierre, Rejilla::Alineacion::Izquierda);
    vsData->AlinearColumna(ColFecha, Rejilla::Alineacion::Centro);
    // Changes only how the date is shown. A cell with "2026-12-15T08:30:00" appears as the short
    // date without its time, and a text that is not an ISO date appears as it is.
    vsData->FormatoColumna(ColFecha, [](const QString& t) {
        const QDateTime f = QDateTime::fromString(t, Qt::ISODate);
        return f.isValid() ? Formato(f.date(), QStringLiteral("Short Date")) : t;
    });
    vsData->FijarEditable(false);

    auto* filtro = new QGridLayout;
    filtro->addWidget(Label1, 0, 0);
    filtro->addWidget(idCaja, 0, 1, 1, 3);
    filtro->addWidget(Label2, 1, 0);
    filtro->addWidget(fechaInicial, 1, 1);
    filtro->addWidget(Label3, 1, 2);
    filtro->addWidget(fechaFinal, 1, 3);
    filtro->setColumnStretch(4, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cFiltrar);
    botones->addWidget(cRespaldos);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(filtro);
    todo->addLayout(botones);
    todo->addWidget(vsData, 1);
    resize(520, 420);

    connect(cFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(cRespaldos, &QPushButton::clicked, this, [this] { VerRespaldos(); });
    connect(vsData, &Rejilla::dobleClic, this, [this] { Reimprimir(); });
}

// The permission decides both the query that lists the registers and whether the "TODAS LAS CAJAS"
// text is passed along. The rows below the heading are then dropped, so a new load does not start
// with old results.
void frmRep_CierreCaja::Load()
{
    if (TienePermiso(QStringLiteral("XE01"), Sesion.IdUsuario, true, QString()))
        LlenarCombo(idCaja, QStringLiteral("Descripcion"), QStringLiteral("IdCaja"), Cajas19("17"), true,
                    QStringLiteral("N"), QStringLiteral("TODAS LAS CAJAS"));
    else
        LlenarCombo(idCaja, QStringLiteral("Descripcion"), QStringLiteral("IdCaja"), Cajas19("16"), false,
                    QString(), QString());
    vsData->FijarFilas(1);
}

void frmRep_CierreCaja::Filtrar()
{
    const QDate desde = fechaDe(fechaInicial);
    const QDate hasta = fechaDe(fechaFinal);
    // Shows the message and moves the focus to the control at fault. It returns nothing, which
    // lets each check leave Filtrar with a single return statement.
    auto rechazar = [](const QString& texto, QWidget* foco) {
        MensajeError(texto);
        foco->setFocus();
    };
    if (!desde.isValid())
        return rechazar(QStringLiteral("Ingrese una fecha inicial válida"), fechaInicial);
    if (!hasta.isValid())
        return rechazar(QStringLiteral("Ingrese una fecha final válida"), fechaFinal);
    // A range of one day is valid: 15-12-2026 to 15-12-2026 passes, while 15-12-2026 to 14-12-2026
    // is refused.
    if (hasta < desde)
        return rechazar(QStringLiteral("La fecha final debe ser mayor o igual a la inicial"), fechaInicial);
    if (idCaja->Tag.isEmpty())
        return rechazar(QStringLiteral("Debe seleccionar una caja"), idCaja);
    // Stored only after all the checks, so a refused filter leaves the previous range in place.
    fechaInicial_ = desde;
    fechaFinal_ = hasta;
    CargarCierres();
}

// Uses the stored dates and not the boxes, but reads the register from the combo at the moment of
// the call. Filtrar has to have run first, since without it the dates are null and would be sent
// as empty texts.
void frmRep_CierreCaja::CargarCierres()
{
    // Leaves just the heading row before asking, so a failed call shows an empty list and not the
    // periods of the former filter.
    vsData->FijarFilas(1);
    auto rs = Consultar(
        Cajas19("18")
            .Param(QStringLiteral("@IdCaja"), idCaja->Tag.toLongLong())
            .Param(QStringLiteral("@fechaInicial"), fechaInicial_.toString(QStringLiteral("yyyy-MM-dd")))
            .Param(QStringLiteral("@fechaFinal"), fechaFinal_.toString(QStringLiteral("yyyy-MM-dd"))));
    if (!rs)
        return;
    // Turns a value into cell text: a null becomes an empty cell and a date with time becomes ISO
    // text, the form parsed later.
    auto texto = [](const Valor& v) -> QString {
        if (v.esNulo())
            return QString();
        return v.tipo() == Valor::Tipo::FechaHora ? v.aFechaHora().toString(Qt::ISODate) : v.aTexto();
    };
    for (; !rs->Fin(); rs->Siguiente())
        vsData->AgregarFila(
            {texto((*rs)["IdAperturaCierre"]), texto((*rs)["Fecha"]), texto((*rs)["Descripcion"])});
    vsData->AjustarColumnas(1);
}

// Gathers the report's heading from the current row, the company data and the session. Without a
// current row it does nothing.
void frmRep_CierreCaja::Reimprimir()
{
    if (!vsData->HayFilaActual())
        return;
    const int fila = vsData->FilaActual();
    EncabezadoCierre e;
    e.idAperturaCierre = vsData->Texto(fila, ColIdAperturaCierre).toLongLong();
    e.nomCorp = SYSDATA.NOMCORP;
    e.logo = Pantallas::de<zCommon>()->ListaDeIconos.Imagen(SYSDATA.LOGO_INDEX);
    e.caja = vsData->Texto(fila, ColCaja);
    // If the cell does not parse as an ISO date, its raw text is printed after "Ventas del dia: "
    // in place of the long date.
    const QDateTime fecha = QDateTime::fromString(vsData->Texto(fila, ColFecha), Qt::ISODate);
    e.fecha = QStringLiteral("Ventas del dia: ") +
              (fecha.isValid() ? FechaLarga(fecha.date()) : vsData->Texto(fila, ColFecha));
    e.usuario = Sesion.IdUsuario;
    // The report's date is the server's, not the workstation's. When it is not valid, fechaReporte
    // is left unset and the report is still shown.
    const QDateTime ahora = FechaServidor();
    if (ahora.isValid())
        e.fechaReporte = FormatoFechaHora(ahora);
    MostrarReporteCierre(e);
}

void frmRep_CierreCaja::VerRespaldos()
{
    if (!vsData->HayFilaActual())
        return;
    auto* respaldos = Pantallas::de<frmRep_CierreRespaldos>();
    // The id must be in Tag before the screen opens, because its Activate reads it to fill the
    // list.
    respaldos->Tag = vsData->Texto(vsData->FilaActual(), ColIdAperturaCierre);
    Pantallas::abrirModal(this, respaldos);
}

void frmRep_CierreCaja::Unload()
{
    VolverAlMenu();
}

} // namespace tramonta
