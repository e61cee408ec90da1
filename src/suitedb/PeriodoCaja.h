#pragma once
// What the stand-in's register-period procedures share: the register this workstation works as,
// with its open period, and what a register collected. The cut, the closing and the collection
// reports all read the collections here, so a supervisor sees one figure wherever he looks.
//
// A workstation works as the register whose period it opened last and is still open; when none is
// open on it, as the first register set up for it, on that register's open period (another till of
// the register). A collection is a payment (CobrosPagos) of an
// active invoice (Facturas), counted on the invoice's register and at the invoice's date. A payment
// is kept in the order's currency; what it is worth in the base currency is reckoned at the rate the
// collection converted with.
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text/Decimal.h"

struct sqlite3;

namespace tramonta
{

class ContextoProcedimiento;

struct CajaDelEquipo {
    long long caja = 0; // 0: the workstation is set up for no register
    QString descripcion;
    long long periodo = 0; // 0: no period of the register is open
    QDateTime apertura;
};

CajaDelEquipo LeerCajaDelEquipo(const ContextoProcedimiento& ctx);
// The period open on this workstation's register; 0 when none is.
inline long long PeriodoAbiertoDelEquipo(const ContextoProcedimiento& ctx)
{
    return LeerCajaDelEquipo(ctx).periodo;
}

// The invoice columns the collections read (Estado, Otros); a database made before them gets them.
void AsegurarColumnasFacturas(sqlite3* db);

// Units of the base currency one unit of another currency was worth to the desk's collections.
class TasasDeCobro
{
public:
    explicit TasasDeCobro(sqlite3* db);
    const QString& base() const { return base_; }
    // The base currency, or no currency given.
    bool esBase(const QString& moneda) const;

    // At a moment, as the collection screen was given it then: the latest collection rate entered by
    // that moment, else the cash rate to the base currency, else the first collection rate entered
    // later. The base currency, and a currency with no rate at all, are worth 1.
    Decimal enMomento(const QString& moneda, const QDateTime& momento);
    // The base currency, or one with a rate of some kind (a collection rate or the cash rate).
    bool tieneTasa(const QString& moneda);
    // What one payment of an order in `monedaPedido` converted with: a payment received in the base
    // currency carries that rate itself (`tasa`); any other, the rate in force when it was taken.
    Decimal dePago(const QString& monedaPedido, const QString& monedaRecibida, const Decimal& tasa,
                   const QDateTime& fecha);
    // What an order's collection converted with: its first payment's rate; an order without payments,
    // the rate in force at `fecha`.
    Decimal dePedido(const QString& serie, long long numero, const QString& moneda, const QDateTime& fecha);

private:
    struct Historial {
        std::vector<std::pair<QDateTime, Decimal>> cobro; // in the order entered
        std::optional<Decimal> contado;
    };
    const Historial& historial(const QString& moneda);

    sqlite3* db_;
    QString base_;
    std::map<QString, Historial> historiales_;
};

struct PagoCobrado {
    long long caja = 0;
    QString nomCaja;
    QString serie; // the invoice
    long long numero = 0;
    QDateTime fecha;
    QString codCliente, cliente, usuario;
    QString tipo;   // EFECTIVO, CHEQUE or TARJETA
    QString moneda; // the currency received
    Decimal valor;  // in the currency received
    Decimal total;  // in the base currency
    Decimal tasa;   // what one unit of the currency received was worth in the base currency here
};

// A balance of an order's currency in the currency received at `tasa` units of it per unit, as the
// cash screen asks for it: converted, and raised to the cent that covers the balance.
Decimal CubrirSaldo(const Decimal& saldo, const Decimal& tasa);

// The collections of one register (0: every register) from `desde` to `hasta`, both included; an
// invalid bound leaves that side open. A payment in the order's own currency, or in the base
// currency, counts what stayed in the drawer: what was tendered less the change, given back in that
// same currency; a payment in the base currency that settled an order in another one, the balance
// the cash screen asked for (CubrirSaldo). Any other payment that got change is followed by a row of the
// change, given in the base currency and taken off its cash.
std::vector<PagoCobrado> PagosCobrados(sqlite3* db, long long caja, const QDateTime& desde = {},
                                       const QDateTime& hasta = {});

struct LineaCobrada {
    QString moneda, tipo;
    Decimal valor, total;
    // The rate its collections converted with, when they all used one; empty when they used several.
    std::optional<Decimal> tasa;
};

// The collections summed by currency and payment type: the base currency first, then by currency
// and type.
std::vector<LineaCobrada> LineasCobradas(sqlite3* db, const std::vector<PagoCobrado>& pagos);

// Units of the base currency one unit of `moneda` counted in the drawer is worth in period `periodo`:
// the rate its cash collections of the period converted with, as the closing result reckons the count;
// without any, the collection rate in force at the period's close (now while it is open). The base
// currency is worth 1. The count grid, the closing result and the closing report all value a count so.
Decimal TasaDeConteo(sqlite3* db, long long periodo, const QString& moneda);

// The short code the reports and the cuts use for a payment type: EFE, CHQ, TC.
QString CodigoTipoPago(const QString& tipo);

} // namespace tramonta
