#pragma once
// The closing report of one register period: the header with the fund counted at the opening and
// at the closing, the collections and the backing-document summary (three sub-reports that take
// their period from the label IdAperturaCierre), then one line per backing document.
//
//   arMov_CierreCaja& rep = arMov_CierreCaja::Instancia();
//   rep.Preparar();                      // forgets what an earlier caller set
//   rep.Origen = OrigenComando(...option "19" with the period...);
//   rep.etiqueta("NomCorp").Text = ...;  // lCaja, lFecha, IdAperturaCierre, lUsuario, fReportDate
//   rep.imagen("LogCorp").Picture = ...;
//   rep.Show();
#include "platform/reports/Informe.h"

namespace tramonta
{

// The fund by denomination. Its totals run over every line; where the lines carry more than one
// currency sign (`Signo`), each run of consecutive lines of one sign gets totals of its own under it
// instead, so that no total adds two currencies, even two that share a sign.
class arMov_DetalleDen : public Informe
{
public:
    arMov_DetalleDen();

protected:
    void Format(Seccion& s) override;
};

class arMov_DetalleVenta : public Informe
{
public:
    arMov_DetalleVenta();
};

class arMov_ResumenRes : public Informe
{
public:
    arMov_ResumenRes();

protected:
    void GroupFooterFormat(Seccion& s) override;
};

class arMov_CierreCaja : public Informe
{
public:
    arMov_CierreCaja();

    // The program-wide instance, created on first use.
    static arMov_CierreCaja& Instancia();

    // Puts back what callers set (header labels, logo, user, date, data source) as designed, and
    // forgets the pages: a reprint never carries the date line or the period of an earlier one.
    void Preparar();

protected:
    void ReportStart() override;
};

} // namespace tramonta
