#include "catalogs/frmCat_MonedasData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "catalogs/Catalogos.h"
#include "catalogs/frmCat_MonedasCon.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// A character no key of a keyboard types into a box: a control (a tab, a line break), an invisible
// format mark (the right-to-left marks), a blank other than the plain one, or one outside the
// characters assigned. Pasted into a code, it makes a second currency that looks like the first.
bool esInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return c != U' ';
    default:
        return false;
    }
}

bool tieneInvisibles(const QString& texto)
{
    for (const char32_t c : texto.toUcs4())
        if (esInvisible(c))
            return true;
    return false;
}

} // namespace

frmCat_MonedasData::frmCat_MonedasData() : Pantalla(QStringLiteral("frmCat_MonedasData"))
{
    Caption(QStringLiteral("Monedas"));
    lMoneda = new Etiqueta(QStringLiteral("lMoneda"), this, QStringLiteral("  Monedas"));
    QFont f = lMoneda->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lMoneda->setFont(f);

    IdMoneda = new CajaTexto(QStringLiteral("IdMoneda"), this);
    IdMoneda->setMaxLength(5);
    Descripcion = new CajaTexto(QStringLiteral("Descripcion"), this);
    Descripcion->setMaxLength(50);
    Signo = new CajaTexto(QStringLiteral("Signo"), this);
    Signo->setMaxLength(12);
    for (CajaTexto* c : {IdMoneda, Descripcion, Signo})
        c->SeleccionarAlEnfocar(true);
    chkCaja = Nombrado(new QCheckBox(QStringLiteral("Acepta en Caja?"), this), "chkCaja");
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Codigo:"), this), 0, 0);
    campos->addWidget(IdMoneda, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descripcion:"), this), 1, 0);
    campos->addWidget(Descripcion, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Signo:"), this), 2, 0);
    campos->addWidget(Signo, 2, 1);
    campos->addWidget(chkCaja, 3, 1);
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
    resize(460, 230);
    setTabOrder(IdMoneda, Descripcion);
    setTabOrder(Descripcion, Signo);
    setTabOrder(Signo, chkCaja);
    setTabOrder(chkCaja, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    MoverConEnterYEsc(true);
    connect(btActualizar, &QPushButton::clicked, this, &frmCat_MonedasData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmCat_MonedasData::Activate()
{
    signoGuardado_.reset();
    if (!NuevoRegistro) {
        IdMoneda->setEnabled(false);
        CargarMoneda();
    }
}

void frmCat_MonedasData::CargarMoneda()
{
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@OPCION"), QStringLiteral("D"))
                                   .Param(QStringLiteral("@IDMONEDA"), IdMoneda->text()));
    // A code the server no longer knows leaves the fields as they are.
    if (rs.Fin())
        return;
    Descripcion->setText(TextoMostrado(rs["DESCRIPCION"]));
    Signo->setText(TextoMostrado(rs["SIGNO"]));
    signoGuardado_ = Signo->text();
    chkCaja->setChecked(TextoMostrado(rs["ACEPTA_CAJA"]) == QLatin1String("S"));
}

void frmCat_MonedasData::Grabar()
{
    if (IdMoneda->text().trimmed().isEmpty()) {
        Dialogos::Informar(QStringLiteral("Debe de ingresar un codigo de moneda válido"), TituloError);
        return;
    }
    if (Descripcion->text().trimmed().isEmpty()) {
        Dialogos::Informar(QStringLiteral("Debe de ingresar una descripcion de moneda válida"), TituloError);
        return;
    }
    if (Signo->text().trimmed().isEmpty()) {
        Dialogos::Informar(QStringLiteral("Debe de ingresar un signo de moneda válido"), TituloError);
        return;
    }
    // A code is the key the collections and the denominations find the currency by: it holds only what
    // typed keys write, and no blank. A modification keeps the code stored, whatever it holds, and so
    // a sign stored before this rule may be saved again as it is.
    const QString codigo = IdMoneda->text();
    if (NuevoRegistro && (tieneInvisibles(codigo) || codigo.contains(u' '))) {
        Dialogos::Informar(QStringLiteral("El codigo de moneda tiene espacios o caracteres que no se teclean "
                                          "(tabuladores, marcas invisibles): escribalo de nuevo"),
                           TituloError);
        IdMoneda->setFocus();
        return;
    }
    const QString signo = Signo->text();
    const bool signoSinCambio = !NuevoRegistro && signoGuardado_ && signo == *signoGuardado_;
    if (!signoSinCambio && (tieneInvisibles(signo) || signo != signo.trimmed())) {
        Dialogos::Informar(
            QStringLiteral("El signo de moneda tiene caracteres que no se teclean (tabuladores, "
                           "marcas invisibles) o espacios al inicio o al final: escribalo de nuevo"),
            TituloError);
        Signo->setFocus();
        return;
    }
    {
        Operacion op;
        if (!op.Abierta())
            return;
        Recordset rs = op.Ejecutar(
            Comando::Procedimiento(QStringLiteral("qorSetMonedas"))
                .Param(QStringLiteral("@IDMONEDA"), IdMoneda->text())
                .Param(QStringLiteral("@DESCRIPCION"), Descripcion->text())
                .Param(QStringLiteral("@SIGNO"), Signo->text())
                .Param(QStringLiteral("@ACEPTA_CAJA"),
                       chkCaja->isChecked() ? QStringLiteral("S") : QStringLiteral("N"))
                .Param(QStringLiteral("@OPCION"), NuevoRegistro ? QStringLiteral("E") : QStringLiteral("F")));
        // No answer row means the save cannot be confirmed: treated as a refusal, nothing typed is lost.
        if (rs.Fin()) {
            op.TerminarEspera();
            Dialogos::Informar(QStringLiteral("El servidor no confirmó que la moneda fuera grabada."),
                               TituloError);
            return;
        }
        if (ValorNumerico(rs["ERROR"]) > Decimal(0)) {
            op.TerminarEspera();
            Dialogos::Informar(TextoMostrado(rs["ERRDESC"]), TituloError);
            return;
        }
    }
    if (auto* lista = Pantallas::cargada<frmCat_MonedasCon>())
        lista->tRefresh->start();
    Cerrar();
}

} // namespace tramonta
