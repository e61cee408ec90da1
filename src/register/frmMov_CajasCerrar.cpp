#include "register/frmMov_CajasCerrar.h"

#include <map>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "register/frmMov_CajasCerrarFin.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString SinRespuestaConteo =
    QStringLiteral("El servidor no devolvio el resultado del conteo de cierre.");
const QString ConteoIncompleto =
    QStringLiteral("No se grabo todo el detalle de denominaciones del conteo de cierre. Vuelva a "
                   "grabar el conteo antes de ver el resultado del cierre.");

} // namespace

frmMov_CajasCerrar::frmMov_CajasCerrar() : Pantalla(QStringLiteral("frmMov_CajasCerrar"))
{
    Caption(QStringLiteral("Cierre de Caja"));
    static_cast<PantallaConteo&>(*this) =
        CrearPantallaConteo(this, Caption(), QStringLiteral("Fondo Final"), nullptr);

    connect(btActualizar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_CajasCerrar::Load()
{
    conteo_->Reiniciar();
}

void frmMov_CajasCerrar::Activate()
{
    // A count not closed yet is kept across the reload: back from a result that did not close (an
    // order still waits to be invoiced, the close was refused), the cashier closes on it without
    // typing it again.
    std::map<QString, QString> tecleado;
    for (int f = 1; f < vsData->Filas(); ++f)
        if (const QString t = vsData->Texto(f, ConteoDenominaciones::Cantidad); !t.isEmpty())
            tecleado[vsData->Texto(f, ConteoDenominaciones::IdDen)] = t;
    CargarDenominaciones();
    for (int f = 1; f < vsData->Filas(); ++f) {
        const auto it = tecleado.find(vsData->Texto(f, ConteoDenominaciones::IdDen));
        if (it == tecleado.end())
            continue;
        vsData->FijarTexto(f, ConteoDenominaciones::Cantidad, it->second);
        emit vsData->despuesDeEditar(f, ConteoDenominaciones::Cantidad);
    }
}

void frmMov_CajasCerrar::Unload()
{
    VolverAlMenu();
}

void frmMov_CajasCerrar::Grabar()
{
    if (!conteo_->RevisarConteo())
        return;
    grabado_.reset();
    if (!EjecutarYComprobar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                                .Param(QStringLiteral("@OPCION"), QStringLiteral("10"))
                                .Param(QStringLiteral("@idUSUARIO"), Sesion.IdUsuario)
                                .Param(QStringLiteral("@Fondo"), conteo_->Fondo().normalizado()),
                            SinRespuestaConteo))
        return;
    if (!grabarLineas()) {
        // A result computed from a partial count would be wrong: the cashier saves it again.
        MensajeError(ConteoIncompleto);
        return;
    }
    std::vector<LineaGrabada> grabado;
    for (const auto& linea : conteo_->LineasContadas())
        for (int f = 1; f < vsData->Filas(); ++f)
            if (ValorNumerico(vsData->Texto(f, ConteoDenominaciones::IdDen)).parteEntera() ==
                linea.idDenominacion) {
                grabado.push_back(
                    {ValorNumerico(vsData->Texto(f, ConteoDenominaciones::ValorFacial)), linea.cantidad});
                break;
            }
    grabado_ = std::move(grabado);
    setEnabled(false);
    Pantallas::de<frmMov_CajasCerrarFin>()->Mostrar();
}

bool frmMov_CajasCerrar::grabarLineas()
{
    for (const auto& linea : conteo_->LineasContadas()) {
        // The line's answer is not read; only a call that could not run stops the rest.
        if (!Consultar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                           .Param(QStringLiteral("@Opcion"), QStringLiteral("11"))
                           .Param(QStringLiteral("@Cantidad"), linea.cantidad)
                           .Param(QStringLiteral("@IdDenominacion"), linea.idDenominacion)))
            return false;
    }
    return true;
}

} // namespace tramonta
