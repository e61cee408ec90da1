#pragma once
// The older daily closing report ("REPORTE DIARIO DE VENTAS E INGRESOS"): the final count by
// denomination with the opening and final balances and the over/short difference, then today's
// collected-versus-cut amounts per payment type and currency (arMov_CierresM) and today's cuts
// (arMov_CierresCDet), both for the register of the closing count.
//
//   auto* rep = new arMov_CierresC;      // the opener owns it
//   rep->Origen = ...the count and balances: Denominacion, Cantidad, Total, SInicial, SFinal,
//                    DifCaja, NOMCAJA, REPORTDATE...;
//   rep->etiqueta("NomCorp").Text = ...; rep->imagen("LogCorp").Picture = ...;
//   rep->etiqueta("lUsuario").Text = ...;
//   rep->Show();
//
// Closing the preview unloads the closing count (frmMov_CajasCerrar).
#include "platform/reports/Informe.h"

namespace tramonta
{

// Collected versus cut per payment type within each currency, a total line per currency and the
// grand total of the local amounts (qorGetCajas "27").
class arMov_CierresM : public Informe
{
public:
    arMov_CierresM();
};

// The cuts per currency with their total (qorGetCajas "28").
class arMov_CierresCDet : public Informe
{
public:
    arMov_CierresCDet();
};

class arMov_CierresC : public Informe
{
public:
    arMov_CierresC();

protected:
    void ReportStart() override;
    void PreviewClosed() override;
};

} // namespace tramonta
