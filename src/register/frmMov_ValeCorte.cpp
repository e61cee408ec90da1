/*
 * Records a voucher against the money a register holds in one currency. Activate calls GetMon,
 * which lists the currencies of the register numbered in Tag and then calls GetDispMon for the
 * availability of the first; a choice made by the user calls GetDispMon again. Grabar checks the
 * fields against disponible_ and passes the amount to GrabarVale, which issues the voucher through
 * EmitirVale. The combo's selection, disponible_ and xMon belong together, so a change of
 * selection has to be followed by GetDispMon.
 */
#include "register/frmMov_ValeCorte.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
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
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

} // namespace

frmMov_ValeCorte::frmMov_ValeCorte() : Pantalla(QStringLiteral("frmMov_ValeCorte"))
{
    Caption(QStringLiteral("Canje de Vales"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral(" Canje de Vales"));
    EstiloTituloConteo(lMoneda);
    cbMoneda = Nombrado(new QComboBox(this), "cbMoneda");
    cbMoneda->setFont(QFont(QStringLiteral("Courier New"), 9));
    cbMoneda->setMinimumWidth(260);
    Disponible = new Etiqueta(QStringLiteral("Disponible"), this, ImporteCero());
    Disponible->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    xMon = new Etiqueta(QStringLiteral("xMon"), this);
    const CamposDeVale cajas = CrearCamposDeVale(this);
    Valor = cajas.valor;
    Razon = cajas.razon;
    Nombre = cajas.nombre;
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
    MarcarEtiquetasDeVale({Disponible, xMon});

    auto* campos = new QGridLayout;
    int fila = 0;
    // Adds one row to the grid and moves fila on, so the order of the calls is the order on the
    // screen. Here junto goes to the right of the control, and both share the width equally.
    auto rotulo = [&](const char* nombre, const char* texto, QWidget* control, QWidget* junto = nullptr) {
        campos->addWidget(Nombrado(new QLabel(QString::fromUtf8(texto), this), nombre), fila, 0);
        if (junto) {
            auto* par = new QHBoxLayout;
            par->addWidget(control, 1);
            par->addWidget(junto, 1);
            campos->addLayout(par, fila, 1);
        } else {
            campos->addWidget(control, fila, 1);
        }
        ++fila;
    };
    rotulo("Label1", "Moneda:", cbMoneda);
    rotulo("Label2", "Disponible:", Disponible, xMon);
    rotulo("Label3", "Valor:", Valor);
    rotulo("Label4", "Razon o Motivo:", Razon);
    rotulo("Label5", "Entregado a:", Nombre);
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
    resize(460, 300);
    setTabOrder(cbMoneda, Valor);
    setTabOrder(Valor, Razon);
    setTabOrder(Razon, Nombre);
    setTabOrder(Nombre, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    MoverConEnterYEsc(true);
    // The activated signal comes only from a choice by the user, not from a change made in code.
    // GetMon therefore calls GetDispMon itself after filling the list.
    connect(cbMoneda, &QComboBox::activated, this, [this] { GetDispMon(); });
    connect(btActualizar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

// The list is rebuilt each time, so a currency chosen earlier gives way to the first one. Valor,
// Razon and Nombre keep their text.
void frmMov_ValeCorte::Activate()
{
    GetMon();
}

void frmMov_ValeCorte::Unload()
{
    VolverAlMenu();
}

// Relies on GetMon having padded the id to five characters: for a shorter id the padding is part
// of what is returned and sent.
QString frmMov_ValeCorte::monedaElegida() const
{
    return cbMoneda->currentText().left(5);
}

// Measures the id stored as the entry's data, not the visible text. An id such as "ABCDEF" has 6
// characters and would travel as "ABCDE", so it is refused. With nothing selected the data is
// empty and the answer is true, which is why GetDispMon tests the index separately.
bool frmMov_ValeCorte::monedaEnviable()
{
    // The register's currency travels as the entry's first 5 characters: a longer id would be sent
    // cut, as another currency.
    const QString id = cbMoneda->currentData().toString();
    if (id.size() <= 5)
        return true;
    Dialogos::Informar(
        QStringLiteral("EL CODIGO DE LA MONEDA %1 TIENE MAS DE 5 CARACTERES; NO SE PUEDE OPERAR").arg(id),
        TituloVale);
    return false;
}

void frmMov_ValeCorte::GetMon()
{
    // Emptied before the query, so that a failed call leaves no currencies of an earlier register
    // in the list.
    cbMoneda->clear();
    std::optional<Recordset> rs =
        Consultar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                      .Param(QStringLiteral("@OPCION"), QStringLiteral("J"))
                      .Param(QStringLiteral("@NUMERO"), ValorNumerico(Tag).parteEntera()));
    if (rs)
        for (; !rs->Fin(); rs->Siguiente()) {
            const Recordset& r = *rs;
            QString id = r["IDMONEDA"].textoONada();
            try {
                id = Rellenar(id, 5, QStringLiteral("D"));
            } catch (const ErrorRutina&) {
                // An id longer than the column is listed as it is.
            }
            // The visible text starts with the padded id, which monedaElegida cuts out. The data
            // keeps the id as the server sent it, so that monedaEnviable can see its true length.
            cbMoneda->addItem(id + QStringLiteral(" - ") + r["DESCRIPCION"].textoONada(),
                              r["IDMONEDA"].textoONada());
        }
    if (cbMoneda->count() > 0)
        cbMoneda->setCurrentIndex(0);
    // Called for an empty list too, since it also resets the amount and the currency labels.
    GetDispMon();
}

// Everything is reset before the first possible return. A currency that cannot be sent, a failed
// call or an empty answer thus leaves nothing available, instead of the amount of the previous
// currency.
void frmMov_ValeCorte::GetDispMon()
{
    disponible_ = Decimal();
    Disponible->Caption(FormatoImporte(Decimal()));
    xMon->Caption(QString());
    xMon->Tag.clear();
    // Without a currency there is nothing to ask: nothing is available.
    if (cbMoneda->currentIndex() < 0 || !monedaEnviable())
        return;
    std::optional<Recordset> rs =
        Consultar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                      .Param(QStringLiteral("@OPCION"), QStringLiteral("K"))
                      .Param(QStringLiteral("@IDMONEDA"), monedaElegida())
                      .Param(QStringLiteral("@NUMERO"), ValorNumerico(Tag).parteEntera()));
    if (!rs || rs->Fin())
        return;
    const Recordset& r = *rs;
    disponible_ = ValorNumerico(r["DISPONIBLE"]);
    Disponible->Caption(FormatoImporte(disponible_));
    // xMon holds two values: the description as its caption and the sign in its Tag. GrabarVale
    // reads both for the voucher.
    xMon->Caption(r["DESCRIPCION"].textoONada());
    xMon->Tag = r["SIGNO"].textoONada();
}

// The currency is tested first because GetDispMon leaves nothing available for one that cannot be
// sent; the user would otherwise be told of a lack of funds instead of the real reason.
void frmMov_ValeCorte::Grabar()
{
    if (!monedaEnviable())
        return;
    const auto valor = ImporteDeVale(Valor, TituloVale);
    if (!valor)
        return;
    // Equal amounts pass: with 200 available, 200 is accepted and 200.01 is not. An empty currency
    // list also ends here for a positive amount, as disponible_ is then zero.
    if (disponible_ < *valor) {
        Dialogos::Informar(QStringLiteral("NO HAY DISPONIBILIDAD EN CAJA PARA OPERAR ESTE VALE"), TituloVale);
        return;
    }
    // Counted without outer spaces, so a name made of blanks is refused however long it is.
    if (Nombre->text().trimmed().size() < 5) {
        Dialogos::Informar(QStringLiteral("INGRESE UN NOMBRE VALIDO!"), TituloVale);
        return;
    }
    if (Razon->text().trimmed().size() < 5) {
        Dialogos::Informar(QStringLiteral("INGRESE UNA RAZON VALIDA!"), TituloVale);
        return;
    }
    // A pasted negative amount is no voucher either.
    if (valor->signo() <= 0) {
        Dialogos::Informar(QStringLiteral("INGRESE UN VALOR MAYOR A CERO!"), TituloVale);
        return;
    }
    GrabarVale(*valor);
}

void frmMov_ValeCorte::GrabarVale(const Decimal& valor)
{
    const Vale vale{valor, xMon->Caption(), xMon->Tag, Valor->text(), Nombre->text(), Razon->text()};
    // EmitirVale supplies the voucher's id for the command. The register number and the currency
    // are formed exactly as in GetDispMon, so the voucher is recorded against the same balance
    // that was checked.
    EmitirVale(this, vale, [&](long long idVale) {
        return Comando::Procedimiento(QStringLiteral("qorSetCajas"))
            .Param(QStringLiteral("@OPCION"), QStringLiteral("K"))
            .Param(QStringLiteral("@IDVALE"), idVale)
            .Param(QStringLiteral("@NUMERO"), ValorNumerico(Tag).parteEntera())
            .Param(QStringLiteral("@FECHA"), lMoneda->Tag)
            .Param(QStringLiteral("@NOMBRE"), Nombre->text())
            .Param(QStringLiteral("@RAZON"), Razon->text())
            .Param(QStringLiteral("@IDMONEDA"), monedaElegida())
            .Param(QStringLiteral("@VALOR"), valor);
    });
}

} // namespace tramonta
