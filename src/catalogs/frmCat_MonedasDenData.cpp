/*
 * Edits one denomination and saves it through qorSetMonedas. The caller fills the Tags and boxes
 * first; Activate then builds the type list and selects the entry that cbTipo's Tag asks for.
 * Grabar checks the description and the value in turn, stops at the first failure with a message,
 * and closes the screen only when the server call succeeds. The same call serves additions and
 * modifications, told apart by the screen's own Tag.
 */
#include "catalogs/frmCat_MonedasDenData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "catalogs/Catalogos.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/text/Formato.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{
// The first letter of each entry is the type code: Grabar sends the leftmost character, so "M.-
// Monedas" is stored as "M". Changing the start of these texts changes what is saved.
const QString Monedas = QStringLiteral("M.- Monedas");
const QString Billetes = QStringLiteral("B.- Billetes");
} // namespace

frmCat_MonedasDenData::frmCat_MonedasDenData() : Pantalla(QStringLiteral("frmCat_MonedasDenData"))
{
    Caption(QStringLiteral("Denominaciones"));
    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this);
    QFont f = lMoneda->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lMoneda->setFont(f);

    cbTipo = new ComboConTag(QStringLiteral("cbTipo"), this);
    Descripcion = new CajaTexto(QStringLiteral("Descripcion"), this);
    Descripcion->setMaxLength(50);
    Descripcion->SeleccionarAlEnfocar(true);
    Descripcion->FiltroTecla = FiltroMayusculas;
    Valor = new CajaTexto(QStringLiteral("Valor"), this);
    Valor->setMaxLength(12);
    Valor->SeleccionarAlEnfocar(true);
    Valor->FiltroTecla = FiltroImporte;
    btActualizar = new BotonConTag(QStringLiteral("btActualizar"), QStringLiteral("Grabar"), this);
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Tipo:"), this), 0, 0);
    campos->addWidget(cbTipo, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descripcion:"), this), 1, 0);
    campos->addWidget(Descripcion, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Valor:"), this), 2, 0);
    campos->addWidget(Valor, 2, 1);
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
    resize(440, 210);
    setTabOrder(cbTipo, Descripcion);
    setTabOrder(Descripcion, Valor);
    setTabOrder(Valor, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    MoverConEnterYEsc(true);
    // The amount is also rewritten on leaving the box, but Grabar parses the text again and does
    // not depend on this having happened.
    connect(Valor, &CajaTexto::perdioFoco, this, [this] { Valor->setText(ImporteAlSalir(Valor->text())); });
    connect(btActualizar, &QPushButton::clicked, this, &frmCat_MonedasDenData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

// The entries are rebuilt on each activation, so they do not pile up. A Tag of "B" selects index
// 1, the notes; any other Tag, an empty one included, selects index 0, the coins.
void frmCat_MonedasDenData::Activate()
{
    cbTipo->clear();
    cbTipo->addItem(Monedas);
    cbTipo->addItem(Billetes);
    cbTipo->setCurrentIndex(cbTipo->Tag == QLatin1String("B") ? 1 : 0);
}

void frmCat_MonedasDenData::Grabar()
{
    // Blanks at either end do not count towards the three characters: "  AB " counts as two and is
    // refused.
    if (Descripcion->text().trimmed().size() < 3) {
        Dialogos::Informar(QStringLiteral("DEBE INGRESAR UNA DESCRIPCION"), TituloError);
        return;
    }
    // The face value counts every piece of the register's counts: it is sent as the box shows it,
    // never negative (a paste gets past the key filter), never beyond the exact decimal.
    const auto leido = ImporteEnCentavos(Valor->text());
    if (!leido) {
        Dialogos::Informar(MensajeImporteRechazado(Valor->text(), MensajeImporteExcesivo), TituloError);
        return;
    }
    const Decimal valor = *leido;
    // Zero is tested apart from the sign because it has a message of its own; past both tests the
    // value is strictly positive.
    if (valor.esCero()) {
        Dialogos::Informar(QStringLiteral("EL VALOR NO PUEDE SER CERO"), TituloError);
        return;
    }
    if (valor.signo() < 0) {
        Dialogos::Informar(MensajeImporteNegativo, TituloError);
        return;
    }
    // The box is rewritten from the parsed value before the call, so if saving fails and the
    // screen stays open, it shows the amount that was sent.
    if (!Valor->text().isEmpty())
        Valor->setText(FormatoImporte(valor));
    // The key travels as text in btActualizar's Tag and is turned into a whole number here. When
    // the call fails the screen stays open with the entries intact, ready for another attempt.
    if (!Consultar(Comando::Procedimiento(QStringLiteral("qorSetMonedas"))
                       .Param(QStringLiteral("@OPCION"), Tag)
                       .Param(QStringLiteral("@IDMONEDA"), lMoneda->Tag)
                       .Param(QStringLiteral("@DENOMINACION"), Descripcion->text())
                       .Param(QStringLiteral("@VALOR"), valor)
                       .Param(QStringLiteral("@TIPO"), cbTipo->currentText().left(1))
                       .Param(QStringLiteral("@IDTABLA"), ValorNumerico(btActualizar->Tag).parteEntera())))
        return;
    Cerrar();
}

} // namespace tramonta
