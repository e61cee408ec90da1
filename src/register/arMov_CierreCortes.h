#pragma once
// The older closing report of a register's period: the opening and closing data, the period's cuts
// per currency (system amount, vouchers, deposited amount, difference, bank, account, slip) with a
// total per currency, and in its report footer the vouchers issued, per currency, read by
// the sub-layout from the closing's number.
//
//   auto* rep = new arMov_CierreCortes;   // the opener owns it
//   rep->Origen = ...the closing and its cuts (columns below)...;
//   rep->NumeroCierre = 41;               // the closing whose vouchers the footer lists
//   rep->etiqueta("NomCorp").Text = ...; rep->imagen("LogCorp").Picture = ...;
//   rep->etiqueta("lUsuario").Text = ...;
//   rep->Show();
//
// Main source columns: NOMCAJA, FECHA_CAJA, HORA_ABRE, USUARIO_ABRE, MONEDAS_A, BILLETES_A,
// HORA_CIERRA, USUARIO_CIERRA, MONEDAS_C, BILLETES_C, IDMONEDA, DESCRIPCION, IDCORTE, FECHA_OPERA,
// TIPO, VALORSIS, VALORVAL, VALORDEP, DIFERENCIA, BANCO, CUENTA, BOLETA, REPORTDATE.
// Closing the preview unloads the closing count (frmMov_CajasCerrar).
#include "platform/reports/Informe.h"

namespace tramonta
{

// The vouchers of one closing, per currency with their total (qorGetCajas "O").
class arMov_CierreVales : public Informe
{
public:
    arMov_CierreVales();

protected:
    void ReportStart() override;
};

class arMov_CierreCortes : public Informe
{
public:
    arMov_CierreCortes();

    // The closing whose vouchers the report footer lists; the opener sets it before the run.
    long long NumeroCierre = 0;

protected:
    void ReportStart() override;
    void PreviewClosed() override;
};

} // namespace tramonta
