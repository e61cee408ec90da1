#include "register/frmMov_CajasCerrar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "register/frmMov_CajasCerrarFin.h"
#include "shell/RegistroOpciones.h"

namespace tramonta
{

namespace
{

const QString SinRespuesta = QStringLiteral("El servidor no devolvió el resultado del conteo de cierre.");
const QString ConteoIncompleto =
    QStringLiteral("No se grabó todo el detalle de denominaciones del conteo de cierre. Vuelva a "
                   "grabar el conteo antes de ver el resultado del cierre.");

} // namespace

frmMov_CajasCerrar::frmMov_CajasCerrar() : Pantalla(QStringLiteral("frmMov_CajasCerrar"))
{
    Caption(QStringLiteral("Cierre de Caja"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral("  Cierre de Caja"));
    EstiloTituloConteo(lMoneda);

    QFont negrita = font();
    negrita.setBold(true);
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("CAJA:"));
    idCaja = new Etiqueta(QStringLiteral("idCaja"), this);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("DESCRIPCION:"));
    Descripcion = new Etiqueta(QStringLiteral("Descripcion"), this);
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Fondo Final"));
    lFondoInicial = new Etiqueta(QStringLiteral("lFondoInicial"), this, QStringLiteral("0.00"));
    for (Etiqueta* e : {idCaja, Descripcion, Label3})
        e->setFont(negrita);
    QFont total = negrita;
    total.setPointSizeF(total.pointSizeF() * 1.4);
    lFondoInicial->setFont(total);
    lFondoInicial->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lFondoInicial->setMinimumWidth(140);

    vsData = new Rejilla(QStringLiteral("vsData"), this);
    conteo_ = new ConteoDenominaciones(vsData, lFondoInicial, this);

    Picture1 = Nombrado(new QFrame(this), "Picture1");
    Picture1->setFrameShape(QFrame::StyledPanel);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), Picture1), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), Picture1), "btRegresar");
    auto* botones = new QHBoxLayout(Picture1);
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);

    auto* datos = new QGridLayout;
    datos->addWidget(Label1, 0, 0);
    datos->addWidget(idCaja, 0, 1);
    datos->addWidget(Label2, 1, 0);
    datos->addWidget(Descripcion, 1, 1);
    datos->setColumnStretch(1, 1);
    auto* fondoFinal = new QHBoxLayout;
    fondoFinal->addStretch(1);
    fondoFinal->addWidget(Label3);
    fondoFinal->addWidget(lFondoInicial);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lMoneda);
    todo->addLayout(datos);
    todo->addWidget(vsData, 1);
    todo->addLayout(fondoFinal);
    todo->addWidget(Picture1);
    resize(560, 520);

    connect(btActualizar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_CajasCerrar::Load()
{
    conteo_->Reiniciar();
}

void frmMov_CajasCerrar::Activate()
{
    CargarDenominaciones();
}

void frmMov_CajasCerrar::Unload()
{
    VolverAlMenu();
}

void frmMov_CajasCerrar::Grabar()
{
    if (!EjecutarYComprobar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                                .Param(QStringLiteral("@OPCION"), QStringLiteral("10"))
                                .Param(QStringLiteral("@idUSUARIO"), Sesion.IdUsuario)
                                .Param(QStringLiteral("@Fondo"), conteo_->FondoDeEtiqueta()),
                            SinRespuesta))
        return;
    if (!grabarLineas()) {
        // A result computed from a partial count would be wrong: the cashier saves it again.
        MensajeError(ConteoIncompleto);
        return;
    }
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
