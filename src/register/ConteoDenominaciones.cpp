/*
 * Counts a register's cash by denomination and turns the count into one fund in the register's
 * currency. CargarDenominaciones fills the grid and, beside it, monedaDeFila_, which holds the
 * currency and rate of grid row f at index f - 1; the two must be rebuilt together. An edited
 * quantity is checked and the fund recomputed through TotalesPorMoneda and CalcularFondo. Those
 * two leave out what they cannot value, so a screen has to get true from RevisarConteo before it
 * saves LineasContadas. CrearPantallaConteo builds the widgets of such a screen around one
 * ConteoDenominaciones.
 */
#include "register/ConteoDenominaciones.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Formato.h"
#include "register/TasaDelDia.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString FormatoCantidad = QStringLiteral("#,###.##");
constexpr int AnchoColumna = 960;
const QString MensajeSinMoneda =
    QStringLiteral("No se encontro la moneda de: %1. Se cuentan en la moneda de la caja.");
const QString MensajeSinTasa =
    QStringLiteral("No se pudo leer la tasa de cambio de %1: su conteo no se puede valorar.");
const QString MensajeTasaExcesiva =
    QStringLiteral("El conteo de %1 a su tasa de cambio (%2) es demasiado grande, no se puede registrar.");
const QString MensajeDosMonedas = QStringLiteral(
    "La denominacion %1 esta en mas de una moneda (%2): no se sabe en cual contarla y el conteo no "
    "se puede grabar.");
const QString MensajeMonedasSinLeer = QStringLiteral(
    "No se pudieron leer las monedas de las denominaciones: el conteo no se puede grabar. Se leen de "
    "nuevo cuando vuelva a esta pantalla desde otra ventana.");
const QString MensajeSinMonedaCaja = QStringLiteral("El servidor no devolvio la moneda de la caja %1.");

} // namespace

// Shapes the grid and wires its editing; no denominations are loaded yet. The grid and the labels
// are kept as plain pointers, so they have to live as long as this object is used. The text of
// idCaja is read later, by leerMonedas, not here.
ConteoDenominaciones::ConteoDenominaciones(Rejilla* vsData, Etiqueta* lFondoInicial, Etiqueta* idCaja,
                                           QObject* padre)
    : QObject(padre), vsData_(vsData), lFondoInicial_(lFondoInicial), idCaja_(idCaja)
{
    vsData_->FijarColumnas(NumeroColumnas);
    vsData_->FijarFilas(1);
    const QString encabezados[] = {QString(),
                                   QStringLiteral("IdDen"),
                                   QStringLiteral("Valor"),
                                   QStringLiteral("Tipo"),
                                   QStringLiteral("Denominacion"),
                                   QStringLiteral("Cantidad"),
                                   QStringLiteral("Valor")};
    for (int c = 0; c < NumeroColumnas; ++c) {
        vsData_->FijarTexto(0, c, encabezados[c]);
        vsData_->FijarAnchoColumna(c, c == 0 ? 300 : AnchoColumna);
    }
    vsData_->AlinearEncabezado(IdDen, Rejilla::Alineacion::Izquierda);
    for (int c : {Cantidad, ValorFila}) {
        vsData_->AlinearColumna(c, Rejilla::Alineacion::Derecha);
        vsData_->AlinearEncabezado(c, Rejilla::Alineacion::Derecha);
        vsData_->FormatoColumna(c, [](const QString& t) { return FormatoDeCelda(t, FormatoCantidad); });
    }
    // Hidden but still read: LineasContadas takes the id from one and valorDeFila the face value
    // from the other, so neither column can be dropped.
    vsData_->OcultarColumna(IdDen);
    vsData_->OcultarColumna(ValorFacial);
    // The cashier moves from cell to cell and types the quantity where it belongs.
    vsData_->SeleccionarPorFilas(false);
    vsData_->FijarEditable(true);
    vsData_->AntesDeEditar = [](int, int columna, bool& cancelar) { cancelar = columna != Cantidad; };
    vsData_->TeclaEnEdicion = [](int, int, QChar& caracter) {
        caracter = QChar(SoloEnteros(caracter.unicode()));
    };
    connect(vsData_, &Rejilla::despuesDeEditar, this, &ConteoDenominaciones::despuesDeEditar);
}

// Leaves the rows as they are. With monedas_ emptied, RevisarConteo refuses the count until
// CargarDenominaciones has read the currencies again, so a load has to follow, once idCaja shows
// the register.
void ConteoDenominaciones::Reiniciar()
{
    fondo_ = Decimal();
    lFondoInicial_->Caption(ImporteCero());
    // A new opening of the screen reads the currencies again.
    monedas_.reset();
    avisado_ = false;
}

// Optional: without a label, or with a null one, CalcularFondo shows only the total. The label
// starts hidden, and from then on CalcularFondo decides when it appears.
void ConteoDenominaciones::MostrarPorMoneda(Etiqueta* etiqueta)
{
    lFondoMonedas_ = etiqueta;
    if (lFondoMonedas_)
        lFondoMonedas_->setVisible(false);
}

namespace
{

// Trims but keeps the case, because the code goes back to the server as a parameter; the callers
// upper-case it for comparing.
QString codigoMoneda(const Valor& v)
{
    return v.textoONada().trimmed();
}

} // namespace

// Reads, in one operation, the register's currency, the list of currencies, the denominations of
// each and the day's rate of the foreign ones. Returns nothing if the operation fails, so
// CargarDenominaciones tries again at its next call. A missing rate is no failure: the currency
// just stays out of `tasas`.
std::optional<ConteoDenominaciones::MonedasConteo> ConteoDenominaciones::leerMonedas()
{
    MonedasConteo m;
    QStringList rechazos;
    const long long caja = ValorNumerico(idCaja_->Caption()).parteEntera();
    const bool leidas = EjecutarOperacion([&](Operacion& op) {
        Recordset rc = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                       .Param(QStringLiteral("@Opcion"), QStringLiteral("15"))
                                       .Param(QStringLiteral("@IdCaja"), caja));
        // An `Error` here refuses the register's receipts (a register not open takes none); the count
        // asks only for the register's currency, and takes it wherever the answer names it.
        const QString error = rc.Fin() || !rc.TieneColumna(QStringLiteral("Error"))
                                  ? QString()
                                  : rc["Error"].textoONada().trimmed();
        // Upper case like `clave` below; otherwise the register's own currency might not be
        // recognised and would be treated as a foreign one.
        m.caja = rc.Fin() ? QString() : codigoMoneda(rc["Moneda"]).toUpper();
        rc.Cerrar();
        // Without the register's currency no row could be told local from foreign, so the reading
        // ends here. The server's own error text is preferred to the general message.
        if (m.caja.isEmpty())
            return op.MostrarError(error.isEmpty() ? MensajeSinMonedaCaja.arg(caja) : error);
        Recordset lista = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                          .Param(QStringLiteral("@Opcion"), QStringLiteral("08")));
        // The codes are copied out first, so that this list is closed before the calls made for
        // each currency.
        QStringList codigos;
        for (; !lista.Fin(); lista.Siguiente()) {
            const QString codigo = codigoMoneda(lista["IdMoneda"]);
            if (!codigo.isEmpty() && !codigos.contains(codigo, Qt::CaseInsensitive))
                codigos << codigo;
        }
        lista.Cerrar();
        for (const QString& codigo : codigos) {
            const QString clave = codigo.toUpper();
            // Asked for the register's currency too, ahead of the skip below: its denominations
            // would otherwise be missing from porDenominacion and be reported as having no
            // currency.
            Recordset den = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                            .Param(QStringLiteral("@OPCION"), QStringLiteral("C"))
                                            .Param(QStringLiteral("@IDMONEDA"), codigo));
            for (; !den.Fin(); den.Siguiente()) {
                // Keeps every currency that claims the denomination instead of the last one: an id
                // listed under both GTQ and USD ends with two entries, which is how
                // CargarDenominaciones recognises an ambiguous row.
                QStringList& de = m.porDenominacion[ValorNumerico(den["IDTABLA"]).parteEntera()];
                if (!de.contains(clave))
                    de << clave;
            }
            den.Cerrar();
            // The register's own currency is worth 1: no rate to read.
            if (clave == m.caja)
                continue;
            const Resultado<Decimal> tasa = LeerTasaDelDia(op, codigo);
            // A currency without its rate can still be counted, but not saved (RevisarConteo).
            if (tasa)
                m.tasas[clave] = *tasa;
            else
                rechazos << tasa.error();
        }
    });
    // Part of an answer is none: what was not read would count at face value.
    if (!leidas)
        return std::nullopt;
    // Shown after the operation has ended, and only when its answer is going to be used.
    for (const QString& r : rechazos)
        Dialogos::Informar(r, QStringLiteral("ERROR"));
    return m;
}

// Rebuilds the grid with blank quantities, so whatever had been typed is lost. idCaja must already
// show the register, because the currencies are read for that id.
void ConteoDenominaciones::CargarDenominaciones()
{
    vsData_->FijarFilas(1);
    monedaDeFila_.clear();
    // Once per opening of the screen, and again at each activation until one read is whole: which
    // currency each denomination is of, and each one's rate.
    if (!monedas_)
        monedas_ = leerMonedas();
    QStringList sinMoneda;
    const bool leida = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                       .Param(QStringLiteral("@Opcion"), QStringLiteral("09")));
        for (; !rs.Fin(); rs.Siguiente()) {
            // Each row added here needs exactly one push_back to monedaDeFila_ on whichever path
            // follows; a missing one would shift the currency of all the rows after it.
            vsData_->AgregarFila({TextoMostrado(rs["IdTabla"]), TextoMostrado(rs["Valor"]),
                                  TextoMostrado(rs["TipoD"]), TextoMostrado(rs["Denominacion"])});
            MonedaFila f;
            if (!monedas_) {
                // Currencies unread: no row has a value the fund may take.
                f.tasa = std::nullopt;
                // Marked as foreign and without a rate, so the count shows as "(sin tasa)" and
                // adds nothing to the fund.
                f.deCaja = false;
                monedaDeFila_.push_back(f);
                continue;
            }
            const auto it = monedas_->porDenominacion.find(ValorNumerico(rs["IdTabla"]).parteEntera());
            if (it == monedas_->porDenominacion.end()) {
                // Of no currency the server lists: the register's.
                f.moneda = monedas_->caja;
                sinMoneda
                    << (TextoMostrado(rs["TipoD"]) + u' ' + TextoMostrado(rs["Denominacion"])).trimmed();
            } else if (it->second.size() > 1) {
                // Which of them it is, nothing says: it is valued in none.
                f.varias = it->second;
                // The joined name, such as "GTQ/USD", gives these rows a total of their own, apart
                // from the rows that are surely of either currency.
                f.moneda = it->second.join(u'/');
                f.tasa = std::nullopt;
                f.deCaja = false;
            } else {
                f.moneda = it->second.front();
                f.deCaja = f.moneda == monedas_->caja;
                if (!f.deCaja) {
                    const auto t = monedas_->tasas.find(f.moneda);
                    // With no rate the row can still be counted, but CalcularFondo leaves it out
                    // and RevisarConteo refuses the save.
                    f.tasa = t == monedas_->tasas.end() ? std::nullopt : std::optional(t->second);
                }
            }
            monedaDeFila_.push_back(f);
        }
        rs.Cerrar();
    });
    // A read that broke off may have left some rows; a partial list would let a count pass as
    // complete, so grid and currencies are both emptied.
    if (!leida) {
        vsData_->FijarFilas(1);
        monedaDeFila_.clear();
    }
    vsData_->AjustarColumnas(1);
    // The cashier starts typing at the first quantity.
    if (vsData_->Filas() > 1)
        vsData_->setCurrentCell(0, Cantidad - 1);
    // The quantities are gone, so is their total: nothing counted before may be saved with this grid.
    CalcularFondo();
    if (leida && !sinMoneda.isEmpty() && !avisado_) {
        avisado_ = true;
        MensajeError(MensajeSinMoneda.arg(sinMoneda.join(QStringLiteral(", "))));
    }
}

// Quantity times face value, in the denomination's own currency: 5 of 100 give 500. Nothing comes
// back when the text is no count or the product is too large, and noEntera tells the two apart:
// true for "12a", false for a run of digits too long to hold. An untouched row has to give zero
// rather than nothing, or sumarFilas would stop at it.
std::optional<Decimal> ConteoDenominaciones::valorDeFila(int fila, bool* noEntera) const
{
    const QString texto = vsData_->Texto(fila, Cantidad);
    const auto cantidad = CantidadTecleada(texto);
    // Digits only that the exact type cannot hold are a count too large, not a wrong one.
    if (noEntera)
        *noEntera = !cantidad &&
                    !std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!cantidad)
        return std::nullopt;
    // Two limits apply: the multiplication itself may overflow and throw, and a product that fits
    // may still fail ImporteRepresentable. Both end as no value with noEntera false, which the
    // callers word as an amount too large.
    try {
        const Decimal valor = *cantidad * ValorNumerico(vsData_->Texto(fila, ValorFacial));
        if (ImporteRepresentable(valor))
            return valor;
    } catch (const ErrorDesbordeDecimal&) {
    }
    return std::nullopt;
}

// Tests whether the whole grid can be carried; it stops at the first row without a value or at
// which the running sum stops fitting, and names it in filaMala. It adds face values across
// currencies with no rate applied, so the result is not the fund, and both callers only look at
// whether there is one.
std::optional<Decimal> ConteoDenominaciones::sumarFilas(int* filaMala, bool* noEntera) const
{
    Decimal suma;
    for (int f = 1; f < vsData_->Filas(); ++f) {
        const auto valor = valorDeFila(f, noEntera);
        if (valor) {
            try {
                suma += *valor;
                if (ImporteRepresentable(suma))
                    continue;
            } catch (const ErrorDesbordeDecimal&) {
            }
            // This row has a valid quantity; it is the sum that does not fit, so the refusal must
            // speak of size.
            if (noEntera)
                *noEntera = false;
        }
        if (filaMala)
            *filaMala = f;
        return std::nullopt;
    }
    return suma;
}

// Runs after a cell edit: a refused quantity is wiped together with its row value, an accepted one
// gets its value written beside it, and in both cases the fund is worked out again.
void ConteoDenominaciones::despuesDeEditar(int fila, int columna)
{
    if (columna != Cantidad)
        return;
    // A paste or a program reaches the cell past the key filter: what cannot be counted, or a row
    // whose value the total could not carry exactly, does not stay in the grid.
    int filaMala = 0;
    bool noEntera = false;
    if (!sumarFilas(&filaMala, &noEntera) && filaMala == fila) {
        vsData_->FijarTexto(fila, Cantidad, QString());
        vsData_->FijarTexto(fila, ValorFila, QString());
        // Told once the cell's edit has returned: a box up inside it lets the screen be closed
        // under the edit still running. A screen closed before then takes the message with it.
        const QString mensaje = noEntera ? MensajeCantidadNoEntera : MensajeImporteExcesivo;
        // The text is captured by value because the locals it was chosen from are gone by the time
        // the event loop runs this.
        QMetaObject::invokeMethod(
            this, [mensaje] { MensajeError(mensaje); }, Qt::QueuedConnection);
    } else {
        const auto valor = valorDeFila(fila);
        // The exact value: the old runtime's 15 digits would show "2E+15" and the total would lose it.
        vsData_->FijarTexto(
            fila, ValorFila,
            vsData_->Texto(fila, Cantidad).isEmpty() || !valor ? QString() : valor->normalizado().qtexto());
    }
    vsData_->AjustarColumnas(1);
    // Needed after a refusal too, since wiping the cell changes the total as much as a new
    // quantity does.
    CalcularFondo();
}

// One entry for each currency with something counted, in the order the grid first shows it. The
// rate is applied at the end to the sum, not row by row: 2 of 20 and 1 of 10 in USD make contado
// 50, and ValorarATasa is called once, with 50.
std::vector<ConteoDenominaciones::TotalMoneda> ConteoDenominaciones::TotalesPorMoneda() const
{
    // The total is what the lines a save sends add up to, never a sum of shown texts.
    std::vector<TotalMoneda> totales;
    for (int f = 1; f < vsData_->Filas(); ++f) {
        const auto valor = valorDeFila(f);
        if (!valor || valor->esCero())
            continue;
        // The grid's row 0 is the heading, hence the shift by one. A row with no entry falls back
        // to a default MonedaFila.
        const size_t i = static_cast<size_t>(f - 1);
        const MonedaFila m = i < monedaDeFila_.size() ? monedaDeFila_[i] : MonedaFila();
        auto it = std::find_if(totales.begin(), totales.end(),
                               [&m](const TotalMoneda& t) { return t.moneda == m.moneda; });
        if (it == totales.end())
            it = totales.insert(totales.end(),
                                TotalMoneda{m.moneda, Decimal(), m.tasa, std::nullopt, m.deCaja});
        const Decimal suma = it->contado + *valor;
        // A row that would make the sum too large is left out here without a word; refusing the
        // count is the task of RevisarConteo, which runs sumarFilas over the same values first.
        if (ImporteRepresentable(suma))
            it->contado = suma;
    }
    // enLocal stays empty when there is no rate and also when the conversion yields no value; the
    // callers tell the cases apart by looking at `tasa`.
    for (TotalMoneda& t : totales)
        if (t.tasa)
            t.enLocal = ValorarATasa(t.contado, *t.tasa);
    return totales;
}

// Starts from zero each time and reads the grid again, so it can be called at any moment without
// counting twice. Currencies without a local value are skipped, which means the total shown may be
// less than what was counted until RevisarConteo accepts it.
void ConteoDenominaciones::CalcularFondo()
{
    fondo_ = Decimal();
    const auto totales = TotalesPorMoneda();
    for (const TotalMoneda& t : totales) {
        if (!t.enLocal)
            continue;
        const Decimal suma = fondo_ + *t.enLocal;
        if (ImporteRepresentable(suma))
            fondo_ = suma;
    }
    lFondoInicial_->Caption(FormatoImporte(fondo_));
    if (!lFondoMonedas_)
        return;
    // The register's currency alone: the total says it all, as it always did.
    const bool varias =
        std::any_of(totales.begin(), totales.end(), [](const TotalMoneda& t) { return !t.deCaja; });
    QStringList partes;
    for (const TotalMoneda& t : totales) {
        QString parte = t.moneda + u' ' + FormatoImporte(t.contado);
        // The register's currency needs no conversion. For the others the brackets hold the local
        // value or the reason there is none: if USD 50.00 is worth 387.50, the caption may read
        // "GTQ 300.00 + USD 50.00 (387.50)".
        if (!t.deCaja)
            parte += t.enLocal ? QStringLiteral(" (") + FormatoImporte(*t.enLocal) + u')'
                     : t.tasa  ? QStringLiteral(" (demasiado grande)")
                               : QStringLiteral(" (sin tasa)");
        // Trimmed because a row whose currencies were not read has no name, which would leave a
        // blank in front of the amount.
        partes << parte.trimmed();
    }
    lFondoMonedas_->Caption(varias ? partes.join(QStringLiteral(" + ")) : QString());
    lFondoMonedas_->setVisible(varias);
}

// The gate before a save. It checks in turn that each row can be counted, that the currencies were
// read, that no counted row is of several currencies, and that each currency has a rate and fits
// in the fund. The first failure is told to the cashier and returns false, with the cursor placed
// on the row when one is to blame.
bool ConteoDenominaciones::RevisarConteo()
{
    int filaMala = 0;
    bool noEntera = false;
    if (!sumarFilas(&filaMala, &noEntera)) {
        MensajeError(noEntera ? MensajeCantidadNoEntera : MensajeImporteExcesivo);
        // setCurrentCell counts neither the heading row nor the first column: grid row 3 is its
        // row 2.
        vsData_->setCurrentCell(filaMala - 1, Cantidad - 1);
        return false;
    }
    // Ahead of the rate check, where the same rows would be refused for lacking the rate of a
    // currency with no name. An empty count is refused here as well.
    if (!monedas_) {
        MensajeError(MensajeMonedasSinLeer);
        return false;
    }
    // Only rows with something counted matter; an ambiguous denomination left blank does not block
    // the save. These rows have no rate either, so this has to run before the rate check for the
    // message to name the real cause.
    for (int f = 1; f < vsData_->Filas(); ++f) {
        const size_t i = static_cast<size_t>(f - 1);
        const auto valor = valorDeFila(f);
        if (i >= monedaDeFila_.size() || monedaDeFila_[i].varias.isEmpty() || !valor || valor->esCero())
            continue;
        MensajeError(MensajeDosMonedas.arg(
            (vsData_->Texto(f, Tipo) + u' ' + vsData_->Texto(f, Denominacion)).trimmed(),
            monedaDeFila_[i].varias.join(QStringLiteral(", "))));
        vsData_->setCurrentCell(f - 1, Cantidad - 1);
        return false;
    }
    // Brings fondo_ and the labels in line with the grid that was just checked.
    CalcularFondo();
    // A currency without a rate, or whose count at its rate cannot be carried, would be left out of
    // the fund.
    Decimal fondo;
    // The same addition as in CalcularFondo, but strict: what is skipped there is refused here.
    // When the loop ends, no counted currency has been left out of fondo_.
    for (const TotalMoneda& t : TotalesPorMoneda()) {
        if (!t.tasa) {
            MensajeError(MensajeSinTasa.arg(t.moneda));
            return false;
        }
        // Stays empty both when the currency has no local value and when the addition overflows,
        // so one test and one message serve the two.
        std::optional<Decimal> suma;
        if (t.enLocal) {
            try {
                suma = fondo + *t.enLocal;
            } catch (const ErrorDesbordeDecimal&) {
            }
        }
        if (!suma || !ImporteRepresentable(*suma)) {
            MensajeError(MensajeTasaExcesiva.arg(t.moneda, FormatoTasa(*t.tasa)));
            return false;
        }
        fondo = *suma;
    }
    return true;
}

// The lines a save sends: how many pieces of which denomination id, with neither value nor
// currency. Blank, zero and unreadable quantities are skipped silently, so RevisarConteo has to
// come first for a bad cell to be noticed.
std::vector<ConteoDenominaciones::LineaContada> ConteoDenominaciones::LineasContadas() const
{
    std::vector<LineaContada> lineas;
    for (int f = 1; f < vsData_->Filas(); ++f) {
        const auto cantidad = CantidadTecleada(vsData_->Texto(f, Cantidad));
        if (cantidad && *cantidad > Decimal())
            lineas.push_back({*cantidad, ValorNumerico(vsData_->Texto(f, IdDen)).parteEntera()});
    }
    return lineas;
}

void EstiloTituloConteo(Etiqueta* titulo)
{
    QFont f = titulo->font();
    // Scales the font the label already has, which must therefore be set in points: 9 becomes
    // 14.4.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    titulo->setFont(f);
    // Without this Qt does not paint the palette's Window colour behind a child widget, and the
    // white text would lose its dark ground.
    titulo->setAutoFillBackground(true);
    QPalette fondo = titulo->palette();
    fondo.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    fondo.setColor(QPalette::WindowText, Qt::white);
    titulo->setPalette(fondo);
    titulo->setMinimumHeight(36);
}

// Builds and arranges the widgets, and returns plain pointers to them; those it creates belong to
// `p` or its children, so Qt deletes them with it. No button is connected and no denomination
// loaded: the caller does both, after filling in idCaja. `junto` is an optional label of the
// caller's, shown beside the register id, and may be null.
PantallaConteo CrearPantallaConteo(QWidget* p, const QString& titulo, const QString& rotuloFondo,
                                   Etiqueta* junto)
{
    PantallaConteo c;
    // Set before the labels are made, because the title and the total take their sizes from the
    // font they find: 9 points give 12.6 for the total.
    p->setFont(QFont(QStringLiteral("Tahoma"), 9));
    c.lMoneda = new Etiqueta(QStringLiteral("lMoneda"), p, QStringLiteral("  ") + titulo);
    EstiloTituloConteo(c.lMoneda);

    QFont negrita = p->font();
    negrita.setBold(true);
    c.Label1 = new Etiqueta(QStringLiteral("Label1"), p, QStringLiteral("CAJA:"));
    c.idCaja = new Etiqueta(QStringLiteral("idCaja"), p);
    c.Label2 = new Etiqueta(QStringLiteral("Label2"), p, QStringLiteral("DESCRIPCION:"));
    c.Descripcion = new Etiqueta(QStringLiteral("Descripcion"), p);
    c.Label3 = new Etiqueta(QStringLiteral("Label3"), p, rotuloFondo);
    c.lFondoInicial = new Etiqueta(QStringLiteral("lFondoInicial"), p, ImporteCero());
    for (Etiqueta* e : {c.idCaja, c.Descripcion, c.Label3, junto})
        if (e)
            e->setFont(negrita);
    QFont total = negrita;
    total.setPointSizeF(total.pointSizeF() * 1.4);
    c.lFondoInicial->setFont(total);
    c.lFondoInicial->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.lFondoInicial->setMinimumWidth(140);
    c.lFondoMonedas = new Etiqueta(QStringLiteral("lFondoMonedas"), p);
    c.lFondoMonedas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    c.vsData = new Rejilla(QStringLiteral("vsData"), p);
    // Comes after the grid and the labels, whose pointers it keeps, and has `p` as parent so that
    // it goes away with them.
    c.conteo_ = new ConteoDenominaciones(c.vsData, c.lFondoInicial, c.idCaja, p);
    c.conteo_->MostrarPorMoneda(c.lFondoMonedas);

    c.Picture1 = Nombrado(new QFrame(p), "Picture1");
    c.Picture1->setFrameShape(QFrame::StyledPanel);
    c.btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), c.Picture1), "btActualizar");
    c.btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), c.Picture1), "btRegresar");
    auto* botones = new QHBoxLayout(c.Picture1);
    botones->addStretch(1);
    botones->addWidget(c.btActualizar);
    botones->addWidget(c.btRegresar);

    auto* datos = new QGridLayout;
    datos->addWidget(c.Label1, 0, 0);
    datos->addWidget(c.idCaja, 0, 1);
    datos->addWidget(c.Label2, 1, 0);
    // With the extra label in a third column, the description spans two columns to use the width
    // beneath it.
    if (junto) {
        datos->addWidget(junto, 0, 2);
        datos->addWidget(c.Descripcion, 1, 1, 1, 2);
    } else {
        datos->addWidget(c.Descripcion, 1, 1);
    }
    datos->setColumnStretch(1, 1);
    auto* fondo = new QHBoxLayout;
    fondo->addStretch(1);
    fondo->addWidget(c.Label3);
    fondo->addWidget(c.lFondoInicial);
    // Installs itself as the layout of `p`, which must not have one yet. `datos` and `fondo` have
    // no parent until addLayout hands them over.
    auto* todo = new QVBoxLayout(p);
    todo->addWidget(c.lMoneda);
    todo->addLayout(datos);
    // The only stretch in the column, so the extra height of a larger window goes to the grid.
    todo->addWidget(c.vsData, 1);
    todo->addLayout(fondo);
    todo->addWidget(c.lFondoMonedas);
    todo->addWidget(c.Picture1);
    p->resize(560, 520);
    return c;
}

} // namespace tramonta
