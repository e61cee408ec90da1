#pragma once
// What a screen puts into the closing report before it shows it (the layout itself lives in
// arMov_CierreCaja.h, apart from the screens' own widgets).
#include <QImage>
#include <QString>

namespace tramonta
{

struct EncabezadoCierre {
    long long idAperturaCierre = 0;
    QString nomCorp;
    QImage logo;
    QString caja;
    QString fecha; // the date line: a reprint's only, empty at the close
    QString usuario;
    QString fechaReporte;
};

// Prepares the program-wide closing report afresh (nothing of an earlier caller stays), runs it
// for the period and shows its preview without blocking. False when it could not run (shown).
bool MostrarReporteCierre(const EncabezadoCierre& encabezado);

} // namespace tramonta
