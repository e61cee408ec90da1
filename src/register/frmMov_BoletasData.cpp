/*
 * Takes in a new deposit slip and saves it. The three combos form a chain: Load fills the
 * currencies, choosing one fills the banks, and choosing a bank fills the accounts, each step
 * passing the chosen code from the combo's Tag to the next query. Grabar then checks the fields
 * from top to bottom, stops at the first one that fails, and sends the slip in a single server
 * call. The screen closes when the server accepts it; otherwise it stays open with what was typed.
 */
#include "register/frmMov_BoletasData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "register/AyudasCaja.h"
#include "shell/Combos.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString SinRespuestaBoleta = QStringLiteral("El servidor no confirmó que la boleta fuera grabada.");

// Builds one of the three amount boxes, so that they share length, key filter and rewriting on
// exit. The box belongs to `padre`. It is also the context object of its own connection, so the
// handler, which holds the bare pointer, ends together with the box.
CajaTexto* cajaDeImporte(const QString& nombre, QWidget* padre)
{
    auto* caja = new CajaTexto(nombre, padre);
    caja->setMaxLength(20);
    caja->PegarEntero(true);
    caja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caja->FiltroTecla = FiltroImporte;
    // Written back with two decimals when left; an empty box stays empty, and one that cannot be
    // carried stays as typed for the save to refuse.
    QObject::connect(caja, &CajaTexto::perdioFoco, caja, [caja] {
        if (!caja->text().isEmpty())
            caja->setText(ImporteAlSalir(caja->text()));
    });
    return caja;
}

bool soloDigitos(const QString& t)
{
    // isDigit also accepts the decimal digits of other scripts, hence the second test, which
    // limits the text to ASCII: "0123" passes, "12a" and "-5" do not. An empty text passes as
    // well, so a caller that needs a number must ask for it separately, as Grabar does with its
    // zero test.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

} // namespace

frmMov_BoletasData::frmMov_BoletasData() : Pantalla(QStringLiteral("frmMov_BoletasData"))
{
    Caption(QStringLiteral("Boletas de Deposito"));
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("Moneda:"));
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Banco:"));
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Cuenta:"));
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("Boleta:"));
    Label5 = new Etiqueta(QStringLiteral("Label5"), this, QStringLiteral("Efectivo:"));
    Label6 = new Etiqueta(QStringLiteral("Label6"), this, QStringLiteral("Cheques Propios:"));
    Label7 = new Etiqueta(QStringLiteral("Label7"), this, QStringLiteral("Cheques Otros:"));
    IdMoneda = new ComboCodigo(QStringLiteral("IdMoneda"), this);
    IdBanco = new ComboCodigo(QStringLiteral("IdBanco"), this);
    IdCuenta = new ComboCodigo(QStringLiteral("IdCuenta"), this);
    NumeroBoleta = new CajaTexto(QStringLiteral("NumeroBoleta"), this);
    NumeroBoleta->setMaxLength(30);
    NumeroBoleta->FiltroTecla = FiltroEnteros;
    ValorEfe = cajaDeImporte(QStringLiteral("ValorEfe"), this);
    ValorChP = cajaDeImporte(QStringLiteral("ValorChP"), this);
    ValorChO = cajaDeImporte(QStringLiteral("ValorChO"), this);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    // The two arrays run in parallel: entry i of each makes row i of the grid, so a new field
    // needs its label and its control at the same position, and the loop's 7 raised.
    Etiqueta* etiquetas[] = {Label1, Label2, Label3, Label4, Label5, Label6, Label7};
    QWidget* controles[] = {IdMoneda, IdBanco, IdCuenta, NumeroBoleta, ValorEfe, ValorChP, ValorChO};
    for (int i = 0; i < 7; ++i) {
        campos->addWidget(etiquetas[i], i, 0);
        campos->addWidget(controles[i], i, 1);
    }
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addStretch(1);
    todo->addLayout(botones);
    resize(420, 300);
    QWidget* orden[] = {IdMoneda, IdBanco,  IdCuenta,     NumeroBoleta, ValorEfe,
                        ValorChP, ValorChO, btActualizar, btRegresar};
    // Links each control to the one before it, starting at 1 because the first has no predecessor:
    // IdMoneda to IdBanco, IdBanco to IdCuenta, and so on down to the two buttons.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    MoverConEnterYEsc(true);
    // The handlers ignore the index that the signal carries and work from the combo's Tag.
    connect(IdMoneda, &ComboCodigo::elegido, this, [this](int) { elegirMoneda(); });
    connect(IdBanco, &ComboCodigo::elegido, this, [this](int) { elegirBanco(); });
    connect(btActualizar, &QPushButton::clicked, this, &frmMov_BoletasData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_BoletasData::Load()
{
    // Only the currencies are loaded here; banks and accounts cannot be asked for until the choice
    // before them is made.
    LlenarCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("08")),
                false, {}, {});
}

void frmMov_BoletasData::elegirMoneda()
{
    LlenarCombo(IdBanco, QStringLiteral("Banco"), QStringLiteral("Codigo"),
                Comando::Procedimiento(QStringLiteral("qorGetBancosCatalogo"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("20"))
                    .Param(QStringLiteral("@IdMoneda"), IdMoneda->Tag),
                false, {}, {});
    // The accounts listed so far belong to a bank chosen under the previous currency. Without this
    // step such an account could be saved together with the new currency; elegirBanco fills the
    // list again.
    PrepararCombo(IdCuenta);
}

void frmMov_BoletasData::elegirBanco()
{
    // The query takes just the bank, whose own list was already narrowed to the currency. The
    // IdTabla kept behind each account is what Grabar sends as @IdBancoCuenta.
    LlenarCombo(IdCuenta, QStringLiteral("Cuenta"), QStringLiteral("IdTabla"),
                Comando::Procedimiento(QStringLiteral("qorGetBancosCatalogo"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("21"))
                    .Param(QStringLiteral("@IdBanco"), IdBanco->Tag),
                false, {}, {});
}

void frmMov_BoletasData::Grabar()
{
    // Tag holds the code of the chosen entry and is empty while nothing is chosen, so the three
    // tests look at it and not at the text on view.
    if (IdMoneda->Tag.isEmpty())
        return MensajeError(QStringLiteral("Debe seleccionar una moneda"));
    if (IdBanco->Tag.isEmpty())
        return MensajeError(QStringLiteral("Debe seleccionar un banco"));
    if (IdCuenta->Tag.isEmpty())
        return MensajeError(QStringLiteral("Debe seleccionar una cuenta"));
    // The number is sent exactly as typed (up to 30 digits), never through a binary number.
    const Decimal boleta = ValorNumerico(NumeroBoleta->text());
    // Refuses a number made of zeros, such as "000", as well as a missing one.
    if (boleta.esCero())
        return MensajeError(QStringLiteral("El numero de boleta es obligatorio"));
    // Typing lets only digits in; a pasted text with anything else would be cut to its leading
    // digits and stored as another number.
    if (!soloDigitos(NumeroBoleta->text()))
        return MensajeError(QStringLiteral("El numero de boleta solo puede tener digitos"));
    // Each amount is sent as the box shows it: never negative (a paste gets past the key filter),
    // never beyond what the exact decimal carries.
    Decimal importes[3];
    CajaTexto* cajas[] = {ValorEfe, ValorChP, ValorChO};
    // An amount that cannot be sent ends the save here, before anything has reached the server.
    for (int i = 0; i < 3; ++i) {
        const auto v =
            ImporteParaGrabar(cajas[i], AvisoImporteExcesivo, AvisoImporteNegativo, AvisoImporteNoEsMonto);
        if (!v)
            return;
        importes[i] = *v;
    }
    // The names follow the order of `cajas`: cash, own cheques, other cheques. Changing one order
    // without the other would store an amount under the wrong kind.
    const auto& [efectivo, propios, otros] = importes;
    try {
        // None of the amounts is negative by now, so the sum is zero only when all three are:
        // 500.00 in cash alone goes through, and 100 cannot be cancelled by -100. The sum can
        // overflow even though each amount fits by itself, hence the catch.
        if ((efectivo + propios + otros).esCero())
            return MensajeError(QStringLiteral("El valor del deposito no puede ser cero"));
    } catch (const ErrorDesbordeDecimal&) {
        return MensajeError(AvisoImporteExcesivo);
    }

    // The three parts are sent without their total. On a refusal the screen stays open, so the
    // user can correct the slip and save again.
    if (!EjecutarYComprobar(
            Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                .Param(QStringLiteral("@Opcion"), QStringLiteral("03"))
                .Param(QStringLiteral("@IdBancoCuenta"), ValorNumerico(IdCuenta->Tag).parteEntera())
                .Param(QStringLiteral("@IdMoneda"), IdMoneda->Tag)
                .Param(QStringLiteral("@NumeroBoleta"), boleta)
                .Param(QStringLiteral("@ValorEFE"), efectivo)
                .Param(QStringLiteral("@ValorCHP"), propios)
                .Param(QStringLiteral("@valorCHO"), otros),
            SinRespuestaBoleta))
        return;
    Cerrar();
}

} // namespace tramonta
