#include "einvoice/frmMov_FacturasSinFirma.h"

#include <stdexcept>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "einvoice/FelCertificacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Twips.h"
#include "platform/text/Formato.h"
#include "printformats/EmitirFactura.h"
#include "printformats/MaquetaLineas.h"
#include "printformats/TicketsFEL.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
enum Columna { Serie = 1, Numero, Fecha, Nit, Cliente, Importe };

VarianteTicketFEL VarianteRetenedor(VarianteTicketFEL v)
{
    v.leyendas = {QStringLiteral("AGENTE RETENEDOR, NO EFECTUAR RETENSION")};
    v.conCobrado = false;
    return v;
}
} // namespace

QString UsuarioTodasLasCajas()
{
    return LeerIni(Sesion.ArchivoIni, QStringLiteral("Caja"), QStringLiteral("UsuarioTodasCajas"),
                   QStringLiteral("jbrenal"));
}

frmMov_FacturasSinFirma::frmMov_FacturasSinFirma() : Pantalla(QStringLiteral("frmMov_FacturasSinFirma"))
{
    Caption(QStringLiteral("Facturas sin firma electronica - Doble click en factura para generar firma"));
    vsData = new Rejilla(QStringLiteral("vsData"), this);
    vsData->FijarColumnas(7);
    vsData->FijarFilas(1);
    const char* encabezados[] = {"", "Serie", "Numero", "Fecha", "Nit", "Cliente", "Valor"};
    for (int c = 1; c <= Importe; ++c) {
        vsData->FijarTexto(0, c, QString::fromLatin1(encabezados[c]));
        vsData->FijarAnchoColumna(c, 960);
    }
    vsData->FijarAnchoColumna(0, 150);
    vsData->FijarAnchoColumna(Importe, 1215);
    vsData->AlinearColumna(Importe, Rejilla::Alineacion::Derecha);
    vsData->AlinearEncabezado(Importe, Rejilla::Alineacion::Derecha);
    vsData->FormatoColumna(Importe, [](const QString& t) {
        return t.isEmpty() ? t : tramonta::Formato(ValorNumerico(t), QStringLiteral("#,###.##"));
    });
    Command1 = new QPushButton(QStringLiteral("Actualizar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    vsData->setGeometry(TwipsAPixeles(120), TwipsAPixelesVertical(120), TwipsAPixeles(11055),
                        TwipsAPixelesVertical(4335));
    Command1->setGeometry(TwipsAPixeles(4898), TwipsAPixelesVertical(4680), TwipsAPixeles(1455),
                          TwipsAPixelesVertical(615));
    resize(TwipsAPixeles(11250), TwipsAPixelesVertical(5505));
    connect(Command1, &QPushButton::clicked, this, [this] { GetFacturasSinFirma(); });
    connect(vsData, &Rejilla::dobleClic, this, [this] { vsData_DblClick(); });
}

void frmMov_FacturasSinFirma::Load()
{
    GetFacturasSinFirma();
}

void frmMov_FacturasSinFirma::GetFacturasSinFirma()
{
    vsData->FijarFilas(1);
    Comando llamada = Comando::Procedimiento(QStringLiteral("qorGetEDocumento"))
                          .Param(QStringLiteral("@Opcion"), QStringLiteral("02"));
    const QString todas = UsuarioTodasLasCajas();
    if (!todas.isEmpty() && Sesion.IdUsuario == todas)
        llamada.Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario);
    else
        llamada.Param(QStringLiteral("@IdCaja"),
                      ValorNumerico(LeerIni(Sesion.ArchivoIni, QStringLiteral("Caja"), QStringLiteral("Caja"),
                                            QString()))
                          .parteEntera());
    // A failed call has been shown; the grid keeps the rows read up to there.
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(llamada);
        for (; !rs.Fin(); rs.Siguiente())
            vsData->AgregarFila({TextoMostrado(rs["Serie"]), TextoMostrado(rs["Numero"]),
                                 TextoMostrado(rs["Fecha"]), TextoMostrado(rs["tNit"]),
                                 TextoMostrado(rs["tNombre"]), TextoMostrado(rs["Total"])});
    });
    // Invoices of this connection certified or received whose record is not confirmed or which have not
    // printed since, in this run or an earlier one: the server may count them as signed, yet nothing
    // has printed them; a double-click records and prints them.
    for (const FacturaSinRegistro& f : FacturasSinRegistroDeEstaConexion()) {
        bool listada = false;
        for (int r = 1; r < vsData->Filas() && !listada; ++r)
            listada = vsData->Texto(r, Serie) == f.Serie &&
                      ValorNumerico(vsData->Texto(r, Numero)).parteEntera() == f.Numero;
        if (!listada)
            vsData->AgregarFila({f.Serie, QString::number(f.Numero), f.Fecha, f.Nit, f.Cliente, f.Total});
    }
    vsData->AjustarColumnas(1);
    // What the list has to say of its file (set aside, not a plain file, unreadable), once.
    for (const QString& aviso : AvisosFacturasSinRegistro())
        MensajeError(aviso);
}

void frmMov_FacturasSinFirma::vsData_DblClick()
{
    const int fila = vsData->FilaActual();
    if (fila < 1 || vsData->Filas() <= 1)
        return;
    const QString serie = vsData->Texto(fila, Serie);
    const long long numero = ValorNumerico(vsData->Texto(fila, Numero)).parteEntera();
    if (GetParametro(QStringLiteral("FEL")) == QLatin1String("S")) {
        // The invoice stays listed after a failure, so it can be tried again. What went wrong the
        // issue has said itself, once; an unknown format it passes over in silence.
        try {
            // Printed means recorded too: the issue prints only an invoice the server counts as certified.
            if (EmitirFactura(serie, numero, {}, {}, {}) == ResultadoEmision::Impresa)
                if (const Resultado<void> quitada = QuitarFacturaSinRegistro(serie, numero); !quitada)
                    MensajeError(quitada.error());
        } catch (const FallaMostrada&) {
            // Its box has been shown.
        } catch (const std::exception& e) {
            MensajeError(QString::fromUtf8(e.what()));
        }
    }
    GetFacturasSinFirma();
}

void frmMov_FacturasSinFirma::Unload()
{
    VolverAlMenu();
}

void ImprimirTicketRetenedor(const QString& serie, long long numero)
{
    ImprimirTicketFEL(serie, numero, VarianteRetenedor(VarianteFormato250()));
}

void ImprimirTicketRetenedorCopia(const QString& serie, long long numero, const QString& copia)
{
    ImprimirTicketCopiaFEL(serie, numero, copia, VarianteRetenedor(VarianteFormato251()));
}

} // namespace tramonta
