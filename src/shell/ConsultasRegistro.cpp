/*
 * Sends the row picked in the lookup dialog to the server procedure of the current mode and then
 * updates the calling screen. RegistrarEleccion chooses the branch; its helpers reach the screen
 * through the shared ParametrosConsulta.FormaLlamadora, by child, property or method name, and
 * throw std::runtime_error when something is missing. Branches that update the screen look up its
 * members before the call and write to them after it. The call itself goes through aceptada, where
 * the answer decides, or through sinRespuesta, where it is enough that the call went through.
 */
#include "shell/ConsultasRegistro.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <optional>
#include <stdexcept>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Rejilla.h"
#include "shell/Rutinas.h"
#include "shell/zConsultas.h"

namespace tramonta
{

namespace
{

// The purchase-order family: the same call with its own tag, code parameter and grid column.
struct ModoOrdenCompra {
    const char* modo;
    const char* tag;
    // Name of the parameter that carries the picked code, sent as a whole number.
    const char* parametro;
    // Column of vsData that receives the picked name; it must be below the grid's column count.
    int columna;
};
// The parameter alone does not tell the modes apart: ESP1 and ESP8 both send @IdTransporte and
// differ in tag (TR, TRL) and column (17, 22).
constexpr ModoOrdenCompra ModosOrdenCompra[] = {
    {"ESP1", "TR", "@IdTransporte", 17},  {"ESP2", "BO", "@IdBodega", 20},
    {"ESP5", "AF", "@IdAFiscal", 11},     {"ESP6", "PAF", "@IdPAF", 21},
    {"ESP8", "TRL", "@IdTransporte", 22}, {"ESP9", "GA", "@IdAfiscal", 23},
};

// Gives a pointer into the constant table, valid as long as the program runs. Null means that the
// mode is not of the purchase-order family, which both public functions use as their first test.
const ModoOrdenCompra* modoOrdenCompra(const QString& modo)
{
    for (const ModoOrdenCompra& m : ModosOrdenCompra)
        if (modo == QLatin1String(m.modo))
            return &m;
    return nullptr;
}

// Each of these has its own branch in RegistrarEleccion, and the two must be kept in step: a mode
// listed here without a branch would close the dialog with nothing recorded.
const char* const OtrosModos[] = {"ESP7", "ESP10", "ESP11", "PRA", "ESP12", "ESP13", "ESP14",
                                  "32",   "35",    "36",    "37",  "ATP",   "ESP15"};

// Never returns, so callers can use a pointer right after testing it, with no else branch.
[[noreturn]] void faltaEnLlamadora(const QString& que)
{
    throw std::runtime_error(
        QStringLiteral("La pantalla que abrió la consulta no ofrece %1.").arg(que).toStdString());
}

Pantalla& llamadora()
{
    Pantalla* p = ParametrosConsulta.FormaLlamadora;
    if (!p)
        faltaEnLlamadora(QStringLiteral("sus datos"));
    return *p;
}

// The child must match in name and in class: a box called IdDua that is not a CajaTexto counts as
// missing. The search also goes down into nested containers.
template <class W> W* control(const QString& nombre)
{
    W* w = llamadora().findChild<W*>(nombre);
    if (!w)
        faltaEnLlamadora(nombre);
    return w;
}

QString valorDe(const char* nombre)
{
    // An unknown property gives an invalid QVariant, which is the failure here; a property that
    // holds an empty text passes and is returned as such.
    const QVariant v = llamadora().property(nombre);
    if (!v.isValid())
        faltaEnLlamadora(QString::fromLatin1(nombre));
    return v.toString();
}

// The operation is there before anything is recorded, so that a link is never left half done.
void exigirOperacion(const char* operacion)
{
    // Qt looks methods up by full signature, so "getGastosProv" is searched as "getGastosProv()";
    // a method that requires arguments is not found.
    const QByteArray firma = QByteArray(operacion) + "()";
    if (llamadora().metaObject()->indexOfMethod(firma.constData()) < 0)
        faltaEnLlamadora(QString::fromLatin1(operacion));
}

// The direct connection runs the method inside this call, so the screen's operation has finished
// when RegistrarEleccion returns.
void invocar(const char* operacion)
{
    if (!QMetaObject::invokeMethod(&llamadora(), operacion, Qt::DirectConnection))
        faltaEnLlamadora(QString::fromLatin1(operacion));
}

// A box of the calling screen receives a text: a text box, a drop-down, a label, or a date box
// (which takes the text as a date when it reads as one).
void escribir(const QString& nombre, const QString& texto)
{
    // Looked up as a plain widget because the screen decides the class of the box; the casts below
    // find out which one it is. Another class is a failure.
    QWidget* w = control<QWidget>(nombre);
    if (auto* caja = qobject_cast<QLineEdit*>(w))
        caja->setText(texto);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentText(texto);
    else if (auto* etiqueta = qobject_cast<QLabel*>(w))
        etiqueta->setText(texto);
    else if (auto* fecha = qobject_cast<QDateEdit*>(w)) {
        // The text has to follow the box's own display format. With dd/MM/yyyy, "31/02/2024" is no
        // date and the box keeps the one it had.
        const QDate d = QDate::fromString(texto, fecha->displayFormat());
        if (d.isValid())
            fecha->setDate(d);
    } else
        faltaEnLlamadora(nombre);
}

// Whole numbers as the old runtime converted a text (half to even); what is no number is 0.
Valor entero(const QString& texto)
{
    // For example, "2.5" gives 2 and "3.5" gives 4.
    return Valor(ValorNumerico(texto).redondeadoPar(0).parteEntera());
}

// Keeps the decimals that entero would round away; used for @IdArancel and @IdCuota.
Valor numero(const QString& texto)
{
    return Valor(ValorNumerico(texto));
}

// Starts every call made here, so @Opcion is always the first parameter and the branches chain
// theirs behind it.
Comando llamada(const char* procedimiento, const char* opcion)
{
    return Comando::Procedimiento(QString::fromLatin1(procedimiento))
        .Param(QStringLiteral("@Opcion"), Valor(QString::fromLatin1(opcion)));
}

// A call whose answer's Error column decides; true on success, false after showing the failure or
// the refusal. Without an answer row the link cannot be confirmed: a refusal, and the dialog stays
// open.
bool aceptada(const Comando& comando)
{
    return EjecutarYComprobar(comando,
                              QStringLiteral("El servidor no confirmó que la elección quedara registrada."));
}

// A call whose answer is not read: any outcome of the server is success.
bool sinRespuesta(const Comando& comando)
{
    // Only an empty result from Consultar counts as failure; an Error column in the answer is not
    // looked at.
    return Consultar(comando).has_value();
}

// The margin typed in the input box, when it reads as a number.
std::optional<Decimal> leerMargen(QString texto)
{
    texto = texto.trimmed();
    // Commas are dropped as grouping signs and never act as the decimal sign: "1,250.5" is read as
    // 1250.5 and "12,5" as 125.
    texto.remove(QLatin1Char(','));
    return Decimal::leer(texto);
}

} // namespace

QString FilaConsulta::sub(int n) const
{
    if (n == 1)
        return nombre;
    // Sub-item 2 is extras[0]. With two extras, n = 3 reads extras[1], while n = 4 asks for index
    // 2 and gives an empty text, as does n below 1.
    return n >= 2 && n - 2 < extras.size() ? extras[n - 2] : QString();
}

bool EsModoQueRegistra(const QString& modo)
{
    if (modoOrdenCompra(modo))
        return true;
    for (const char* m : OtrosModos)
        if (modo == QLatin1String(m))
            return true;
    return false;
}

// Every branch returns, so a pick makes at most one server call. A false return comes before any
// change to the screen, which therefore still shows the old values.
bool RegistrarEleccion(zConsultas& dialogo, const QString& modo, const FilaConsulta& fila)
{
    const Valor usuario(Sesion.IdUsuario);
    const QString& codigo = fila.codigo;

    if (const ModoOrdenCompra* m = modoOrdenCompra(modo)) {
        Rejilla* vsData = control<Rejilla>(QStringLiteral("vsData"));
        // The dialog's Tag holds the grid row as text; a Tag that is no number points to row 0.
        const int r = int(ValorNumerico(dialogo.Tag).redondeadoPar(0).parteEntera());
        const QString orden = vsData->Texto(r, 1);
        // Tested before the call, so that a grid too narrow for the mode records nothing. ESP9
        // writes to column 23 and needs at least 24 columns.
        if (m->columna >= vsData->Columnas())
            faltaEnLlamadora(QStringLiteral("la columna %1 de vsData").arg(m->columna));
        if (!sinRespuesta(llamada("qorSetOrdenesCompra", "Z")
                              .Param(QStringLiteral("@Numero"), entero(orden))
                              .Param(QStringLiteral("@Tag"), Valor(QString::fromLatin1(m->tag)))
                              .Param(QString::fromLatin1(m->parametro), entero(codigo))
                              .Param(QStringLiteral("@IdUsuario"), usuario)))
            return false;
        // The grid shows the name, while the server received the code.
        vsData->FijarTexto(r, m->columna, fila.nombre);
        return true;
    }

    // The calling screen is neither read nor updated in this mode. The article is identified by
    // its code together with the type in sub-item 2.
    if (modo == QLatin1String("ESP7"))
        return sinRespuesta(llamada("qorSetAranceles", "03")
                                .Param(QStringLiteral("@IdArancel"), numero(dialogo.Tag))
                                .Param(QStringLiteral("@IdArticulo"), Valor(codigo))
                                .Param(QStringLiteral("@IdTipoArticulo"), entero(fila.sub(2)))
                                .Param(QStringLiteral("@IdUSuario"), usuario));

    if (modo == QLatin1String("ESP10")) {
        // Sent as text, so leading zeros survive; the picked expense code goes as a whole number.
        const QString proveedor = valorDe("IdProveedor");
        exigirOperacion("getGastosProv");
        if (!sinRespuesta(llamada("qorSetProveedores", "07")
                              .Param(QStringLiteral("@IdProveedor"), Valor(proveedor))
                              .Param(QStringLiteral("@IdGasto"), entero(codigo))))
            return false;
        invocar("getGastosProv");
        return true;
    }

    if (modo == QLatin1String("ESP11")) {
        const QString prorrateo = valorDe("Numero");
        auto* idDua = control<CajaTexto>(QStringLiteral("IdDua"));
        // The results are dropped on purpose: the loop only makes a missing box fail before the
        // link is recorded.
        for (const char* caja : {"TipoDua", "FechaDua", "VenceDua"})
            control<QWidget>(QString::fromLatin1(caja));
        if (!aceptada(llamada("qorSetProrrateos", "01")
                          .Param(QStringLiteral("@IdProrrateo"), entero(prorrateo))
                          .Param(QStringLiteral("@IdDua"), entero(codigo))))
            return false;
        idDua->Tag = codigo;
        idDua->setText(fila.nombre);
        // The row must bring type, date and expiry as sub-items 2, 3 and 4. A missing one arrives
        // as an empty text, which clears a text box but leaves a date box unchanged.
        escribir(QStringLiteral("TipoDua"), fila.sub(2));
        escribir(QStringLiteral("FechaDua"), fila.sub(3));
        escribir(QStringLiteral("VenceDua"), fila.sub(4));
        return true;
    }

    if (modo == QLatin1String("PRA"))
        return aceptada(llamada("qorSetFormulas", "09")
                            .Param(QStringLiteral("@IdFormula"), entero(dialogo.Tag))
                            .Param(QStringLiteral("@IdArticulo"), Valor(codigo))
                            .Param(QStringLiteral("@IdTipoArticulo"), entero(fila.sub(2)))
                            .Param(QStringLiteral("@IdUsuario"), usuario));

    if (modo == QLatin1String("ESP12")) {
        exigirOperacion("getDataDVCte");
        // The group comes from the calling screen's Tag, not the dialog's, as a whole number; the
        // customer code stays text.
        if (!aceptada(llamada("qorSetVentasDV", "03")
                          .Param(QStringLiteral("@IdGrupoDescripcion"), entero(llamadora().Tag))
                          .Param(QStringLiteral("@IdCliente"), Valor(codigo))
                          .Param(QStringLiteral("@IdUsuario"), usuario)))
            return false;
        invocar("getDataDVCte");
        return true;
    }

    if (modo == QLatin1String("ESP13") || modo == QLatin1String("ESP14")) {
        // ESP13 calls option "03" with @IdBo and ESP14 option "07" with @IdCliente. The screen's
        // Tag goes as text in both, without the rounding used in the modes below.
        const bool bo = modo == QLatin1String("ESP13");
        return sinRespuesta(
            llamada("qorSetVendedores", bo ? "03" : "07")
                .Param(bo ? QStringLiteral("@IdBo") : QStringLiteral("@IdCliente"), Valor(llamadora().Tag))
                .Param(QStringLiteral("@IdVendedor"), Valor(codigo))
                .Param(QStringLiteral("@IdUsuario"), usuario));
    }

    if (modo == QLatin1String("32"))
        return sinRespuesta(llamada("qorSetDespachosCD", "03")
                                .Param(QStringLiteral("@IdCD"), entero(llamadora().Tag))
                                .Param(QStringLiteral("@Serie"), Valor(codigo)));

    if (modo == QLatin1String("35") || modo == QLatin1String("36") || modo == QLatin1String("37")) {
        // Option and parameter are chosen separately and have to stay paired: 35 is "03" with
        // @IdBodega, 36 is "08" with @IdOperario, 37 is "09" with @IdAdministrador.
        const char* opcion = modo == QLatin1String("35") ? "03" : modo == QLatin1String("36") ? "08" : "09";
        const QString parametro = modo == QLatin1String("35")   ? QStringLiteral("@IdBodega")
                                  : modo == QLatin1String("36") ? QStringLiteral("@IdOperario")
                                                                : QStringLiteral("@IdAdministrador");
        return sinRespuesta(llamada("qorSetWmsAlmacenes", opcion)
                                .Param(QStringLiteral("@IdAlmacen"), entero(llamadora().Tag))
                                .Param(parametro, Valor(codigo))
                                .Param(QStringLiteral("@IdUsuario"), usuario));
    }

    // A row without sub-item 2 sends 0 as the article type, since entero turns an empty text into
    // 0.
    if (modo == QLatin1String("ATP"))
        return aceptada(llamada("qorSetArticulosCuotas", "03")
                            .Param(QStringLiteral("@IdArticulo"), Valor(codigo))
                            .Param(QStringLiteral("@IdTipoArticulo"), entero(fila.sub(2)))
                            .Param(QStringLiteral("@IdUsuario"), usuario)
                            .Param(QStringLiteral("@IdCuota"), numero(llamadora().Tag)));

    if (modo == QLatin1String("ESP15")) {
        // The margin is asked for before anything is sent. The picked row plays no part in this
        // mode: the customer is read from the dialog's Param1 label.
        const std::optional<Decimal> margen = leerMargen(Dialogos::PedirTexto(
            QStringLiteral("Ingrese % de Margen"), QStringLiteral("% Margen"), QStringLiteral("0")));
        if (!margen) {
            MensajeError(QStringLiteral("No se recibio un valor numerico aceptable"));
            return false;
        }
        return sinRespuesta(llamada("qorSetClienteInterno", "03")
                                .Param(QStringLiteral("@IdCliente"), Valor(dialogo.Param1->Caption()))
                                .Param(QStringLiteral("@Margen"), Valor(*margen))
                                .Param(QStringLiteral("@IdUsuario"), usuario));
    }

    return true;
}

} // namespace tramonta
