#pragma once
// The count of the cash in a register by denomination, as the opening and the closing count both
// make it: the grid `vsData` lists every denomination the server offers, the cashier types how many
// pieces of each there are (whole numbers, in "Cantidad" only), each row shows pieces times face
// value and `lFondoInicial` the total of the count.
//
// Two currencies are never added at face value. Once per opening of the screen it reads the register's
// currency (`Moneda` of qorGetCajas "15" for the register counted), the currencies taken at the desk
// (qorGetMonedas "08"), each one's denominations ("C") and each other currency's rate (LeerTasaDelDia);
// the total is each currency's count at its rate, to the cent, and a second label shows each
// currency's own total when another than the register's is counted. A denomination of no currency
// listed is the register's, and the screen says so once. A read that failed part way is no answer:
// it is read again at the next activation, and until one whole read has succeeded nothing is saved.
// Nor is a count holding a currency without a usable rate, a denomination listed under two
// currencies, or a total that cannot be carried.
//
//   conteo_ = new ConteoDenominaciones(vsData, lFondoInicial, idCaja, this);  // the grid's design
//   conteo_->Reiniciar();               // on load: total 0, "0.00"
//   conteo_->CargarDenominaciones();    // on every activation: the quantities start empty again
//   for (const auto& l : conteo_->LineasContadas()) ...   // when the screen saves
//
// The screen keeps its own Load/Activate; this object only owns the grid's behaviour.
#include <QFrame>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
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
    // `idCaja` holds the id of the register counted, as the register selector writes it.
    ConteoDenominaciones(Rejilla* vsData, Etiqueta* lFondoInicial, Etiqueta* idCaja, QObject* padre);

    // The state of a freshly loaded screen: total 0, the label "0.00", the currencies still to read.
    void Reiniciar();
    // Refills the grid from the server (qorGetMonedas option "09"), in the server's order, with the
    // quantities empty, and recomputes the total; until the currencies have been read whole since
    // Reiniciar it reads them first. A failed read of the denominations leaves the grid with its
    // header row only; every failure has been shown.
    void CargarDenominaciones();
    // Sums the row values into the total and shows it in the label.
    void CalcularFondo();
    // Before a save: the currencies have been read whole, every quantity is a whole number of pieces
    // and every row and the total are carried exactly, so the fund shown is the sum of the lines sent;
    // every currency counted has its rate and its total at that rate can be carried, and no counted
    // denomination is listed under two currencies. False when not (shown, naming the currency or the
    // denomination, and the offending row made current where there is one).
    bool RevisarConteo();

    // A label that shows each currency's total while the count holds more than one, or one other than
    // the register's; hidden otherwise.
    void MostrarPorMoneda(Etiqueta* etiqueta);

    // The total in the register's currency.
    Decimal Fondo() const { return fondo_; }
    // What was counted in each currency, in the grid's order of currencies.
    struct TotalMoneda {
        QString moneda;                 // empty: the currencies could not be read
        Decimal contado;                // in the currency itself
        std::optional<Decimal> tasa;    // units of the register's currency one unit is worth; none: unread
        std::optional<Decimal> enLocal; // `contado` at `tasa`, to the cent; none: no rate, or too large
        bool deCaja = true;             // the register's own currency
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
    Etiqueta* idCaja_;
    Etiqueta* lFondoMonedas_ = nullptr;
    Decimal fondo_;
    struct MonedaFila {
        QString moneda;
        std::optional<Decimal> tasa{Decimal(1)};
        bool deCaja = true;
        QStringList varias; // the currencies that list it, when more than one does: it has no value
    };
    std::vector<MonedaFila> monedaDeFila_; // per data row, row 1 first
    // What the server says of its currencies, read once per opening of the screen.
    struct MonedasConteo {
        QString caja;                                     // the register's currency
        std::map<long long, QStringList> porDenominacion; // denomination id -> the currencies listing it
        std::map<QString, Decimal> tasas;                 // the other currencies whose rate was read
    };
    // The currencies as the server answers them now; nothing when a read failed (shown).
    std::optional<MonedasConteo> leerMonedas();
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
