#pragma once
// The backing documents of a register period in a grid `vsRespaldos`, one design shared by the cut
// screen, the closing confirmation and the closing backing-documents report. Each of those screens
// owns its grid and its public `getRespaldos`; this object gives the grid its 14 columns and does
// the refill with the screen's query:
//
//   vsRespaldos = new Rejilla(QStringLiteral("vsRespaldos"), this);
//   respaldos_ = new ListaRespaldos(vsRespaldos, this);
//   void frmMov_CortesCaja::getRespaldos() { respaldos_->LlenarDelCorte(); }               // "09"
//   void frmMov_CajasCerrarConfirma::getRespaldos() {
//   respaldos_->LlenarDelPeriodo(ValorNumerico(Tag).parteEntera()); }  // "19"
//   ...
//   const QString id = respaldos_->IdTablaActual();   // empty: no action, nothing shown
//
// The cut screen lets the cashier edit the shown text in place: vsRespaldos->FijarEditable(true).
#include <QObject>
#include <QString>
#include <optional>

#include "db/Comando.h"
#include "platform/forms/Rejilla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class ListaRespaldos : public QObject
{
    Q_OBJECT
public:
    enum Columna {
        IdTabla = 1,
        Moneda = 2,
        Tipo = 3,
        NumeroBolsa = 4,
        Banco = 5,
        Cuenta = 6,
        NumeroBoleta = 7,
        Efectivo = 8,
        ChequesPropios = 9,
        ChequesOtros = 10,
        SubTotal = 11,
        Tasa = 12,
        Total = 13
    };
    static constexpr int NumeroColumnas = 14;

    // Gives `vsRespaldos` its columns, headers, widths, alignments and formats, with the header row only.
    ListaRespaldos(Rejilla* vsRespaldos, QObject* padre);

    // The cut's query: qorGetCajas19 "09" (the server knows the register and its period).
    static Comando ConsultaCorte();
    // The closing's query: qorGetCajas19 "19" with the period's @IdAperturaCierre.
    static Comando ConsultaPeriodo(long long idAperturaCierre);

    // Refills the grid: header row only, one row per record in the server's order, widths of columns
    // 1 to 13 fitted. A failed query has been shown and leaves the header row only.
    void Llenar(const Comando& consulta);
    void LlenarDelCorte() { Llenar(ConsultaCorte()); }
    void LlenarDelPeriodo(long long idAperturaCierre) { Llenar(ConsultaPeriodo(idAperturaCierre)); }

    // The IdTabla (hidden column 1) of the current row; empty when the grid holds no data row or no
    // data row is current (the rule of every row action: then do nothing and show nothing).
    QString IdTablaActual() const;

    // The rate of the current row's document as the server listed it; nullopt when the row has no
    // usable rate (none, not a number, not above 0) or there is no current data row.
    std::optional<Decimal> TasaActual() const;

    Rejilla* Grid() const { return vsRespaldos_; }

private:
    Rejilla* vsRespaldos_;
};

} // namespace tramonta
