/*
 * Lists the other currencies with a check box each and records which are worth less than the
 * current one. Activation reads the list and ticks the rows whose code appears in the MONVAL text;
 * after that, each change of a box goes straight to qorSetMonedas through Marcado. lMoneda's Tag
 * names the current currency in both directions and must be set before activation.
 */
#include "catalogs/frmCat_MonedasVal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "catalogs/AnchosColumnas.h"
#include "db/Operacion.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
const QString CodigoListaValores = QStringLiteral("-CMV");
}

// The hyphens keep a code from matching inside a longer one: in "-USD-MXN-", "usd" is found but
// "US" is not. The first and last codes need their outer hyphens too, so "USD-MXN" contains
// neither.
bool EstaEnMonVal(const QString& monval, const QString& codigo)
{
    if (monval.isEmpty())
        return false;
    return monval.contains(QLatin1Char('-') + codigo.trimmed() + QLatin1Char('-'), Qt::CaseInsensitive);
}

frmCat_MonedasVal::frmCat_MonedasVal() : Pantalla(QStringLiteral("frmCat_MonedasVal"))
{
    Caption(QStringLiteral("Valor de la Moneda"));
    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral("  VALOR DE LA MONEDA"));
    QFont f = lMoneda->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lMoneda->setFont(f);
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("INSTRUCCIONES"));
    Label2 = new Etiqueta(QStringLiteral("Label2"), this,
                          QStringLiteral("Marque aquellas monedas que valgan menos que la actual."));

    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->FijarCasillas(true);
    lvData->AgregarColumna(QStringLiteral("Codigo"), 1440, QStringLiteral("C1"));
    lvData->AgregarColumna(QStringLiteral("Descripcion"), 1440, QStringLiteral("C2"));

    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lMoneda);
    todo->addWidget(Label1);
    todo->addWidget(Label2);
    todo->addWidget(lvData, 1);
    todo->addLayout(pie);
    resize(480, 380);

    connect(lvData, &Lista::itemMarcado, this, &frmCat_MonedasVal::Marcado);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmCat_MonedasVal::Load()
{
    // Unload writes the widths back under this same list code, so the two calls have to keep using
    // one constant.
    LeerAnchosColumnas(lvData, CodigoListaValores);
}

void frmCat_MonedasVal::Activate()
{
    CargarMonedas();
}

void frmCat_MonedasVal::CargarMonedas()
{
    lvData->Limpiar();
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                       .Param(QStringLiteral("@OPCION"), QStringLiteral("E"))
                                       .Param(QStringLiteral("@IDMONEDA"), lMoneda->Tag));
        // The column is looked for once, before the loop, because the result may come without it;
        // in that case the currencies are still listed, with no box ticked from here.
        const bool hayMonVal = rs.TieneColumna(QStringLiteral("MONVAL"));
        for (; !rs.Fin(); rs.Siguiente()) {
            const QString codigo = TextoMostrado(rs["IDMONEDA"]);
            const int item = lvData->AgregarItem(codigo, {TextoMostrado(rs["DESCRIPCION"])});
            if (hayMonVal && EstaEnMonVal(TextoMostrado(rs["MONVAL"]), codigo))
                lvData->Marcar(item, true);
        }
    });
}

// Option "G" stores a tick and "H" takes it back. The other currency is identified by the text of
// column 0, so that column must go on holding the plain code.
void frmCat_MonedasVal::Marcado(int item, bool marcado)
{
    lvData->Seleccionar(item);
    Consultar(Comando::Procedimiento(QStringLiteral("qorSetMonedas"))
                  .Param(QStringLiteral("@OPCION"), marcado ? QStringLiteral("G") : QStringLiteral("H"))
                  .Param(QStringLiteral("@IDMONEDA"), lMoneda->Tag)
                  .Param(QStringLiteral("@IDMONEDA2"), lvData->Texto(item, 0)));
}

void frmCat_MonedasVal::Unload()
{
    EscribirAnchosColumnas(lvData, CodigoListaValores);
}

} // namespace tramonta
