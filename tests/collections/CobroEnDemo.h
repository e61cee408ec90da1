#pragma once
// The collection road on the demo database, wired as the program wires it at start: the
// pending-orders screen hands an order over to the collection screen, and each invoice handed to the
// output step is kept as "SERIE-NUMBER". Both hooks are undone at the end.
#include <QString>
#include <QStringList>

#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "support/CajaDemo.h"

namespace tramonta::pruebas
{

class CobroEnDemo : public CajaDemo
{
protected:
    void SetUp() override
    {
        CajaDemo::SetUp();
        FijarSalidaFactura([this](const QString& serie, long long numero) {
            facturas << serie + QLatin1Char('-') + QString::number(numero);
        });
    }
    void TearDown() override
    {
        CajaDemo::TearDown();
        PantallasCobro() = PantallasCobroDelPrograma();
        FijarSalidaFactura({});
    }

    QStringList facturas;
};

} // namespace tramonta::pruebas
