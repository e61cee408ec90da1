#pragma once
// The count of the cash in a register by denomination, as the opening and the closing count both
// make it: the grid `vsData` lists every denomination the server offers, the cashier types how many
// pieces of each there are (whole numbers, in "Cantidad" only), each row shows pieces times face
// value and `lFondoInicial` the total of the count.
//
// Two currencies are never added at face value. Once per opening of the screen it reads the register's
// currency (qorGetMonedas "03"), the currencies taken at the desk ("08"), each one's denominations
// ("C") and each other currency's rate (qorGetTasas "02"); the total is each currency's count at its
// rate, to the cent, and a second label shows each currency's own total when another than the
// register's is counted. A denomination of no currency listed is the register's, and the screen says
// so once.
//
//   conteo_ = new ConteoDenominaciones(vsData, lFondoInicial, this);  // sets the grid's design up
//   conteo_->Reiniciar();               // on load: total 0, "0.00"
//   conteo_->CargarDenominaciones();    // on every activation: the quantities start empty again
//   for (const auto& l : conteo_->LineasContadas()) ...   // when the screen saves
//
// The screen keeps its own Load/Activate; this object only owns the grid's behaviour.
#include <QFrame>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/forms/Etiqueta.h"
#include "platform/forms/Rejilla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class ConteoDenominaciones : public QObject
{
    Q_OBJECT
public:
    // Columns of the grid.
    enum Columna { IdDen = 1, ValorFacial = 2, Tipo = 3, Denominacion = 4, Cantidad = 5, ValorFila = 6 };
    static constexpr int NumeroColumnas = 7;

    // Gives `vsData` its seven columns, widths, alignments and formats and takes over its edit events.
    ConteoDenominaciones(Rejilla* vsData, Etiqueta* lFondoInicial, QObject* padre);

    // The state of a freshly loaded screen: total 0, the label "0.00", the currencies still to read.
    void Reiniciar();
    // Refills the grid from the server (qorGetMonedas option "09"), in the server's order, with the
    // quantities empty, and recomputes the total; the first time after Reiniciar it reads the
    // currencies first. A failed read leaves the grid with its header row only; the failure has been
    // shown.
    void CargarDenominaciones();
    // Sums the row values into the total and shows it in the label.
    void CalcularFondo();
    // Before a save: every quantity is a whole number of pieces and every row and the total are
    // carried exactly, so the fund shown is the sum of the lines sent, and every currency counted has
    // its rate. False when not (shown, and the offending row made current).
    bool RevisarConteo();

    // A label that shows each currency's total while the count holds more than one, or one other than
    // the register's; hidden otherwise.
    void MostrarPorMoneda(Etiqueta* etiqueta);

    // The total in the register's currency.
    Decimal Fondo() const { return fondo_; }
    // What was counted in each currency, in the grid's order of currencies.
    struct TotalMoneda {
        QString moneda;              // empty: the register's, when the server names none
        Decimal contado;             // in the currency itself
        std::optional<Decimal> tasa; // units of the register's currency one unit is worth; none: unread
        Decimal enLocal;             // `contado` at `tasa`, to the cent
        bool deCaja = true;          // the register's own currency
    };
    std::vector<TotalMoneda> TotalesPorMoneda() const;

    // One saved line per row with a quantity above zero, in row order.
    struct LineaContada {
        Decimal cantidad;
        long long idDenominacion = 0;
    };
    std::vector<LineaContada> LineasContadas() const;

private:
    void despuesDeEditar(int fila, int columna);
    // Pieces times face value of a row; nullopt when the quantity is no whole count (`noEntera`) or
    // the value cannot be carried with its cents.
    std::optional<Decimal> valorDeFila(int fila, bool* noEntera = nullptr) const;
    // The total of every row; nullopt at the first row that cannot be counted or makes the total
    // unrepresentable (`filaMala`).
    std::optional<Decimal> sumarFilas(int* filaMala, bool* noEntera) const;

    Rejilla* vsData_;
    Etiqueta* lFondoInicial_;
    Etiqueta* lFondoMonedas_ = nullptr;
    Decimal fondo_;
    struct MonedaFila {
        QString moneda;
        std::optional<Decimal> tasa{Decimal(1)};
        bool deCaja = true;
    };
    std::vector<MonedaFila> monedaDeFila_; // per data row, row 1 first
    // What the server says of its currencies, read once per opening of the screen.
    struct MonedasConteo {
        QString caja;                                 // the register's currency
        std::map<long long, QString> porDenominacion; // denomination id -> currency
        std::map<QString, Decimal> tasas;             // the other currencies whose rate was read
    };
    void leerMonedas();
    std::optional<MonedasConteo> monedas_;
    bool avisado_ = false; // a denomination of no known currency has been told
};

// The banner at the top of the opening and closing count screens: large bold white text on dark blue.
void EstiloTituloConteo(Etiqueta* titulo);

// The controls the opening and the closing count screens share, laid out the one way both show them:
// the banner, the register and its description, the count grid, the fund total and the two buttons.
struct PantallaConteo {
    Etiqueta* lMoneda;
    Etiqueta* Label1;
    Etiqueta* idCaja;
    Etiqueta* Label2;
    Etiqueta* Descripcion;
    Etiqueta* Label3;
    Etiqueta* lFondoInicial;
    Etiqueta* lFondoMonedas; // each currency's total, when not only the register's is counted
    Rejilla* vsData;
    QFrame* Picture1;
    QPushButton* btActualizar;
    QPushButton* btRegresar;
    ConteoDenominaciones* conteo_;
};

// The screens take these as a base of their own, so the controls keep their names as members.
// Builds them on `pantalla` with its caption as the banner's text and `rotuloFondo` beside the total.
// `junto` (may be null) is a label of the screen's own shown bold at the right of the register.
PantallaConteo CrearPantallaConteo(QWidget* pantalla, const QString& titulo, const QString& rotuloFondo,
                                   Etiqueta* junto);

} // namespace tramonta
