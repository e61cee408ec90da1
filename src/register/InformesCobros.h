#pragma once
// The three collection report layouts and their preview with the spreadsheet tool. Each is one
// program-wide instance, made on first use; the filter screens prepare and run them.
#include <QColor>

#include "platform/reports/InformeExportable.h"

namespace tramonta
{

// The collected invoices of a date range grouped by register, series or user: a subtotal per group,
// a grand total, the detail rows alternately silver and white across groups and pages.
class arRep_CobrosCaja : public InformeExportable
{
public:
    arRep_CobrosCaja();

    void ReportStart() override;
    void DetailBeforePrint() override;

private:
    QColor colorFila_;
};

// One register's payments of a date range, one row per payment, with the cash and card totals.
class arRep_CobrosXCaja : public InformeExportable
{
public:
    arRep_CobrosXCaja();
};

// One register's invoices of a date range with their amounts in quetzales and in dollars, and the
// totals by payment type in both currencies.
class arRep_CobrosCajaFac : public InformeExportable
{
public:
    arRep_CobrosCajaFac();

    void ReportStart() override;
};

// The program-wide instances, created on first use.
arRep_CobrosCaja& InformeCobrosCaja();
arRep_CobrosXCaja& InformeCobrosXCaja();
arRep_CobrosCajaFac& InformeCobrosCajaFac();

// The rights notice at the foot of the collection reports.
extern const QString AvisoDerechos;

} // namespace tramonta
