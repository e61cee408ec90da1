#pragma once
// The voucher that both voucher screens print: its number, the amount with the currency's sign, the
// company that hands the money out, the amount in words with the currency, the reason and the
// receiver's signature line, on a sheet 5.5 inches high.
//
//   arMov_ValeCorte::Datos d;            // the texts as the screen composes them
//   d.numero = 17; d.signo = "Q."; d.valor = "1,500.00"; d.letras = "UN MIL ... CON 00/100 QUETZALES"; ...
//   arMov_ValeCorte::Mostrar(d);         // a voucher of its own, its preview shown without blocking
//
// Each voucher is its own layout; it goes away by itself when its preview closes, after unloading
// both voucher screens (each shows the menu again as it unloads).
#include "platform/reports/Informe.h"

namespace tramonta
{

class arMov_ValeCorte : public Informe
{
public:
    arMov_ValeCorte();
    ~arMov_ValeCorte() override;

    struct Datos {
        long long numero = 0;
        QString nomCorp;
        QString signo;  // with its "."
        QString valor;  // as the screen's amount box shows it
        QString letras; // the amount in words, a blank and the currency in upper case
        QString razon;
        QString nombre;
    };

    // A new voucher filled with `d`, run and shown without blocking; null when it could not be shown
    // (it is gone then).
    static arMov_ValeCorte* Mostrar(const Datos& d);
    // The voucher shown last whose preview is still open, or null.
    static arMov_ValeCorte* Abierto();

protected:
    void ReportStart() override;
    void PreviewClosed() override;
};

} // namespace tramonta
