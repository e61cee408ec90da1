#pragma once
// What the collection and invoicing areas of the stand-in share: an order as the cash desk sees it
// and what has been collected on it.
#include <optional>

#include "db/sqlite/ConexionSqlite.h"

namespace tramonta
{

struct PedidoEnCaja {
    QString serie;
    long long numero = 0;
    QString estado; // 'CAJA' waiting, 'VENTAS' released, 'FACTURADO'
    long long idCaja = 0;
    QString idCliente;
    QString nombre;
    QString idMoneda;
    Decimal valor;
    long long idTipoPago = 0;
    Decimal impuesto; // percent
};

std::optional<PedidoEnCaja> LeerPedidoEnCaja(const ContextoProcedimiento& ctx, const QString& serie,
                                             long long numero);
// The order whose series and number are the parameters named.
std::optional<PedidoEnCaja> LeerPedidoDeParametros(const ContextoProcedimiento& ctx, const char* serie,
                                                   const char* numero);
// Every payment taken on the order, in its own currency's value (change included: what was tendered).
Decimal CobradoPedido(const ContextoProcedimiento& ctx, const QString& serie, long long numero);
// A payment the server cannot take is refused with an error, never left out without a word: an order
// that is missing or not waiting at the desk, or an amount at or below zero. The order's series and
// number are those of the parameters named.
// A payment that names the register it is taken at (@NUMERO) is refused at another register than
// the order's.
void RechazarPago(const ContextoProcedimiento& ctx, const std::optional<PedidoEnCaja>& pedido,
                  const char* serie, const char* numero, const Decimal& pago);
// What the order still owes: its value less every payment taken on it. An order that owes nothing
// takes no payment: a second till's payment of a paid order is refused.
Decimal SaldoAPagar(const ContextoProcedimiento& ctx, const PedidoEnCaja& pedido);

// Each payment (CobrosPagos.IdEquipo) records the workstation that took it: the calling workstation
// of its call. A database made before that column gets it.
void AsegurarEquipoDeCobros(sqlite3* db);
// The workstation that took the order's latest payment: the till the customer paid at, which
// invoices the order. Empty when the order has no payment, or its payment records no workstation.
QString EquipoQueCobro(const ContextoProcedimiento& ctx, const QString& serie, long long numero);
// Why the calling workstation may not finish (invoice, clear) an order that another workstation
// collected, in the server's words; empty when it may.
QString CobradoEnOtroEquipo(const ContextoProcedimiento& ctx, const PedidoEnCaja& pedido);

} // namespace tramonta
