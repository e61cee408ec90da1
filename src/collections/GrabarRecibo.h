#pragma once
// A cash receipt as it is stored: the header, its cash and cheque lines and the documents it settles,
// taken from the receipt screen once its checks have passed, and saved by one routine.
//
//   Recibo r = ...;                         // built from what the screen shows
//   const auto hecho = GrabarRecibo(r);     // header, then every line, then every document
//   if (hecho.estado == ReciboGrabado::Estado::Completo) ImprimirRecibo(r.transaccion, hecho.numero);
#include <QDate>
#include <QString>
#include <vector>

#include "platform/text/Decimal.h"

namespace tramonta
{

struct Recibo {
    // One payment line, in its own currency at its rate to the register's currency.
    struct Linea {
        QString idMoneda;
        Decimal valor;
        Decimal tasa;
        Decimal total;
        // Cheque lines only.
        QString banco;
        QString numeroCheque;
    };
    // One open document of the customer, settled in full.
    struct Abono {
        QString cxc;
        long long numero = 0;
        Decimal saldo;
    };

    QString transaccion; // the register's receipt transaction type
    QDate fecha;
    QString idCliente;
    QString monedaCaja;
    Decimal valor;
    QString idUsuario;
    QString concepto;
    QString descripcion;
    long long idCaja = 0;
    std::vector<Linea> efectivo;
    std::vector<Linea> cheques;
    std::vector<Abono> abonos;
};

struct ReciboGrabado {
    enum class Estado {
        NoGrabado,  // nothing stored; the reason has been shown
        Incompleto, // the header stands but a later step failed; shown, and it must not be printed
        Completo,
    };
    Estado estado = Estado::NoGrabado;
    long long numero = 0; // the receipt number the server gave, once the header was stored
};

// Stores the header (qorSetCajas "09"), then each cash line ("10"), each cheque line ("11") and each
// settled document ("12"), every call on a connection of its own. Stops at the first failure and
// shows it (title "Error"); nothing is sent twice.
ReciboGrabado GrabarRecibo(const Recibo& recibo);

} // namespace tramonta
