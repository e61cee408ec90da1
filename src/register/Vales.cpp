/*
 * Carries a voucher from its input boxes to its printed ticket. The screen builds the boxes here,
 * reads the amount in cents, and issues the voucher once its own checks have passed. Issuing turns
 * the amount into words, takes a number from the server, stores the record under that number and
 * opens the ticket, in that order. The focus filter lets a screen check a box at the moment the
 * user leaves it.
 */
#include "register/Vales.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CajaTexto.h"
#include "platform/text/Formato.h"
#include "register/arMov_ValeCorte.h"
#include "shell/Empresa.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Runs a check when its box loses the focus. The box is its parent, so the filter is deleted
// together with it and needs no other owner.
class FiltroSalida : public QObject
{
public:
    FiltroSalida(CajaTexto* caja, std::function<void()> validar) : QObject(caja), validar_(std::move(validar))
    {
        caja->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            // Switching to another window or opening a popup also sends FocusOut, but the user has
            // not left the field, so the check is skipped.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
                // The check runs before the box handles the event. It refuses by putting the focus
                // back on the box, which the test below detects.
                validar_();
                // Refused: the box keeps the focus, so it must not act as if it had lost it
                // (the text selected for the correction would be dropped).
                if (QApplication::focusWidget() == o)
                    return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> validar_;
};

} // namespace

std::optional<long long> RegistrarVale(const std::function<Comando(long long idVale)>& grabar)
{
    std::optional<long long> numero;
    const bool hecho = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetCajas"))
                                       .Param(QStringLiteral("@OPCION"), QStringLiteral("J")));
        if (rs.Fin() || rs["NUMERO"].esNulo())
            return op.MostrarError(
                QStringLiteral("El servidor no devolvió el número del vale; no se grabó."));
        // The record is built only now, because it needs the number the server has just given.
        const long long id = rs["NUMERO"].aEntero();
        op.Ejecutar(grabar(id));
        // Set only after the record has run, so a failure in between never hands out a number
        // without its voucher.
        numero = id;
    });
    if (!hecho)
        return std::nullopt;
    return numero;
}

bool LetrasDeVale(const Decimal& valor, const QString& moneda, QString& letras)
{
    try {
        // The words are built before `letras` is assigned, so a refused amount leaves the caller's
        // text as it was.
        letras = NumeroALetras(valor).trimmed() + u' ' + moneda.toUpper();
        return true;
    } catch (const ErrorRutina& e) {
        MensajeError(e.mensaje());
        return false;
    }
}

void MarcarEtiquetasDeVale(std::initializer_list<QLabel*> etiquetas)
{
    for (QLabel* e : etiquetas) {
        e->setFrameShape(QFrame::Panel);
        e->setFrameShadow(QFrame::Sunken);
        e->setMinimumHeight(22);
    }
}

CamposDeVale CrearCamposDeVale(QWidget* pantalla)
{
    CamposDeVale c;
    c.valor = new CajaTexto(QStringLiteral("Valor"), pantalla);
    c.valor->FiltroTecla = FiltroImporte;
    c.valor->setAlignment(Qt::AlignRight);
    c.valor->SeleccionarAlEnfocar(true);
    // The handler captures the box pointer itself, because the struct `c` is local to this
    // function.
    CajaTexto* valor = c.valor;
    QObject::connect(valor, &CajaTexto::perdioFoco, valor,
                     [valor] { valor->setText(ImporteAlSalir(valor->text())); });
    c.razon = new CajaTexto(QStringLiteral("Razon"), pantalla);
    c.razon->FiltroTecla = FiltroMayusculas;
    c.razon->SeleccionarAlEnfocar(true);
    c.nombre = new CajaTexto(QStringLiteral("Nombre"), pantalla);
    c.nombre->FiltroTecla = FiltroMayusculas;
    c.nombre->SeleccionarAlEnfocar(true);
    return c;
}

std::optional<Decimal> ImporteDeVale(CajaTexto* valor, const QString& titulo)
{
    const auto v = ImporteEnCentavos(valor->text());
    if (!v) {
        Dialogos::Informar(MensajeImporteRechazado(valor->text(), MensajeImporteExcesivo), titulo);
        return std::nullopt;
    }
    // The box is rewritten from the parsed value, so the text the user sees and the amount
    // returned agree.
    valor->setText(FormatoImporte(*v));
    return v;
}

bool EmitirVale(QWidget* pantalla, const Vale& vale, const std::function<Comando(long long idVale)>& grabar)
{
    arMov_ValeCorte::Datos d;
    if (!LetrasDeVale(vale.valor, vale.monedaEnLetras, d.letras))
        return false;
    const std::optional<long long> numero = RegistrarVale(grabar);
    if (!numero)
        return false;
    // Disabled before the ticket opens, so the same voucher cannot be issued again from this
    // screen meanwhile. If the ticket cannot be shown the screen is enabled again at once.
    pantalla->setEnabled(false);
    d.numero = *numero;
    d.nomCorp = SYSDATA.NOMCORP;
    d.valor = vale.textoValor;
    d.nombre = vale.nombre;
    d.razon = vale.razon;
    d.signo = vale.signo.trimmed() + u'.';
    if (!arMov_ValeCorte::Mostrar(d))
        pantalla->setEnabled(true);
    // True even when the ticket did not open: the voucher is already recorded, and reporting
    // failure would invite a second one.
    return true;
}

void AlSalirDeCaja(CajaTexto* caja, std::function<void()> validar)
{
    // Not a leak: the constructor makes the box the owner of the filter.
    new FiltroSalida(caja, std::move(validar));
}

} // namespace tramonta
