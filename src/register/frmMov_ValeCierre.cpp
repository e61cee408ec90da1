/*
 * Takes the user from a cut's number to a recorded voucher. Leaving IDCorte runs IDCorte_Validate,
 * which has GetDisp query the server and fill the labels together with corte_ and disponible_.
 * Grabar then tests the typed fields against that state and hands the amount to GrabarVale, which
 * gives EmitirVale the voucher's texts and a function that builds the recording command. The
 * labels, corte_ and disponible_ must describe the same cut at all times, so they are filled
 * together in GetDisp and emptied together in LimpiarCorte.
 */
#include "register/frmMov_ValeCierre.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "register/ConteoDenominaciones.h"
#include "register/Vales.h"
#include "register/arMov_ValeCorte.h"
#include "shell/Empresa.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

} // namespace

frmMov_ValeCierre::frmMov_ValeCierre() : Pantalla(QStringLiteral("frmMov_ValeCierre"))
{
    Caption(QStringLiteral("Canje de Vales"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral(" Canje de Vales"));
    EstiloTituloConteo(lMoneda);

    IDCorte = new CajaTexto(QStringLiteral("IDCorte"), this);
    IDCorte->FiltroTecla = [](QChar c, CajaTexto&) { return QChar(SoloNumeros(c.unicode())); };
    Boleta = new Etiqueta(QStringLiteral("Boleta"), this);
    NuevaBoleta = new CajaTexto(QStringLiteral("NuevaBoleta"), this);
    NuevaBoleta->FiltroTecla = FiltroMayusculas;
    IdMoneda = new Etiqueta(QStringLiteral("IdMoneda"), this);
    xMon = new Etiqueta(QStringLiteral("xMon"), this);
    Disponible = new Etiqueta(QStringLiteral("Disponible"), this);
    Disponible->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const CamposDeVale cajas = CrearCamposDeVale(this);
    Valor = cajas.valor;
    Razon = cajas.razon;
    Nombre = cajas.nombre;
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
    MarcarEtiquetasDeVale({Boleta, IdMoneda, xMon, Disponible});

    auto* campos = new QGridLayout;
    int fila = 0;
    // Adds one row to the grid. fila is captured by reference and grows with each call, so the
    // calls below fix the order on the screen. A widget passed as junto goes to the left of the
    // control, which is why the currency sign stands before the available amount.
    auto rotulo = [&](const char* nombre, const char* texto, QWidget* control, QWidget* junto = nullptr) {
        campos->addWidget(Nombrado(new QLabel(QString::fromUtf8(texto), this), nombre), fila, 0);
        if (junto) {
            auto* par = new QHBoxLayout;
            par->addWidget(junto);
            par->addWidget(control, 1);
            campos->addLayout(par, fila, 1);
        } else {
            campos->addWidget(control, fila, 1);
        }
        ++fila;
    };
    rotulo("Label1", "No. de Corte:", IDCorte);
    rotulo("Label2", "Boleta Original:", Boleta);
    rotulo("Label3", "Nueva Boleta:", NuevaBoleta);
    rotulo("Label4", "Moneda:", IdMoneda);
    rotulo("Label5", "Disponible:", Disponible, xMon);
    rotulo("Label6", "Valor:", Valor);
    rotulo("Label7", "Razon o Motivo:", Razon);
    rotulo("Label8", "Entregado a:", Nombre);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lMoneda);
    todo->addLayout(campos);
    todo->addStretch(1);
    todo->addLayout(botones);
    resize(460, 360);
    // Each call places its second widget after its first, so the pairs have to be set in sequence
    // for the chain to hold.
    setTabOrder(IDCorte, NuevaBoleta);
    setTabOrder(NuevaBoleta, Valor);
    setTabOrder(Valor, Razon);
    setTabOrder(Razon, Nombre);
    setTabOrder(Nombre, btActualizar);
    setTabOrder(btActualizar, btRegresar);
    // The screen starts with no cut loaded and nothing available, so Grabar refuses a positive
    // amount until GetDisp has found a cut.
    LimpiarCorte();

    MoverConEnterYEsc(true);
    AlSalirDeCaja(IDCorte, [this] { IDCorte_Validate(); });
    connect(btActualizar, &QPushButton::clicked, this, [this] {
        // The click that moved the focus out of a refused cut number is cancelled with it.
        if (corteRechazado_ && QApplication::focusWidget() == IDCorte)
            return;
        Grabar();
    });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_ValeCierre::Unload()
{
    VolverAlMenu();
}

// Empties the cut's labels and both values in one step. What the user typed stays: the cut number,
// the new slip and the voucher's own fields are not touched.
void frmMov_ValeCierre::LimpiarCorte()
{
    corte_ = Decimal();
    disponible_ = Decimal();
    Boleta->Caption(QString());
    IdMoneda->Caption(QString());
    IdMoneda->Tag.clear();
    xMon->Caption(QString());
    Disponible->Caption(QString());
}

// Only the first row of the answer is used. The result reads backwards for a getter: false means
// loaded, and IDCorte_Validate stores true as a refusal.
bool frmMov_ValeCierre::GetDisp()
{
    const Decimal numero = ValorNumerico(IDCorte->text());
    std::optional<Recordset> rs = Consultar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                                .Param(QStringLiteral("@OPCION"), QStringLiteral("M"))
                                                .Param(QStringLiteral("@NUMERO"), numero));
    if (rs && !rs->Fin()) {
        const Recordset& r = *rs;
        // Kept only once the server has answered with a row, so GrabarVale sends the number that
        // was looked up and not whatever the box holds by then.
        corte_ = numero;
        disponible_ = ValorNumerico(r["VALORDEP"]);
        Disponible->Caption(FormatoImporte(disponible_));
        IdMoneda->Caption(r["DESCRIPCION"].textoONada());
        IdMoneda->Tag = r["IDMONEDA"].textoONada();
        Boleta->Caption(r["BOLETA"].textoONada());
        xMon->Caption(r["SIGNO"].textoONada());
        return false;
    }
    LimpiarCorte();
    // A call that could not run has told why already.
    if (rs)
        Dialogos::Informar(QStringLiteral("CORTE INVALIDO O NO EN EFECTIVO"), TituloVale);
    return true;
}

// Runs when the focus leaves IDCorte. A refused number brings the focus back with its text
// selected, so that typing replaces it.
void frmMov_ValeCierre::IDCorte_Validate()
{
    // "Salir" leaves without checking the number.
    if (QApplication::focusWidget() == btRegresar)
        return;
    // The flag outlives this call because the click handler of btActualizar reads it: with the
    // focus back in IDCorte, the click that caused the check must not go on to Grabar.
    corteRechazado_ = GetDisp();
    if (corteRechazado_) {
        IDCorte->setFocus(Qt::OtherFocusReason);
        IDCorte->SeleccionarTodo();
    }
}

// The first check that fails ends the attempt, so at most one is reported at a time and nothing is
// sent before all have passed.
void frmMov_ValeCierre::Grabar()
{
    const auto valor = ImporteDeVale(Valor, TituloVale);
    if (!valor) {
        Valor->setFocus();
        return;
    }
    // The comparison uses the unrounded value and not the label. With 500 available, 500 passes
    // and 500.01 is refused; -20 also passes here and is caught by the sign check further down.
    if (disponible_ < *valor) {
        Dialogos::Informar(QStringLiteral("NO HAY DISPONIBILIDAD EN CORTE PARA OPERAR ESTE VALE"),
                           TituloVale);
        return;
    }
    // Outer spaces do not count towards the five characters: " Ana  " counts as 3 and is refused,
    // "Maria" passes. The trimming serves the test alone; GrabarVale sends the text as typed.
    if (Nombre->text().trimmed().size() < 5) {
        Dialogos::Informar(QStringLiteral("INGRESE UN NOMBRE VALIDO!"), TituloVale);
        Nombre->setFocus();
        return;
    }
    if (Razon->text().trimmed().size() < 5) {
        Dialogos::Informar(QStringLiteral("INGRESE UNA RAZON VALIDA!"), TituloVale);
        Razon->setFocus();
        return;
    }
    // A pasted negative amount is no voucher either.
    if (valor->signo() <= 0) {
        Dialogos::Informar(QStringLiteral("INGRESE UN VALOR MAYOR A CERO!"), TituloVale);
        Valor->setFocus();
        return;
    }
    if (NuevaBoleta->text().trimmed().isEmpty()) {
        Dialogos::Informar(QStringLiteral("INGRESE UN NUMERO DE BOLETA VALIDO"), TituloVale);
        NuevaBoleta->setFocus();
        return;
    }
    GrabarVale(*valor);
}

// Expects an amount that Grabar has already checked; it makes no checks of its own.
void frmMov_ValeCierre::GrabarVale(const Decimal& valor)
{
    // The voucher carries the amount twice, as a number and as the text typed in Valor. Its
    // currency description and sign come from the labels GetDisp filled.
    const Vale vale{valor,         IdMoneda->Caption(), xMon->Caption(),
                    Valor->text(), Nombre->text(),      Razon->text()};
    // The command is built inside a function because it needs the voucher's id, which EmitirVale
    // passes in.
    EmitirVale(this, vale, [&](long long idVale) {
        return Comando::Procedimiento(QStringLiteral("qorSetCajas"))
            .Param(QStringLiteral("@OPCION"), QStringLiteral("L"))
            .Param(QStringLiteral("@IDVALE"), idVale)
            .Param(QStringLiteral("@CORTE"), corte_)
            .Param(QStringLiteral("@FECHA"), lMoneda->Tag)
            .Param(QStringLiteral("@NOMBRE"), Nombre->text())
            .Param(QStringLiteral("@RAZON"), Razon->text())
            .Param(QStringLiteral("@NUEVABOLETA"), NuevaBoleta->text())
            .Param(QStringLiteral("@BOLETA"), Boleta->Caption())
            .Param(QStringLiteral("@VALOR"), valor);
    });
}

} // namespace tramonta
