/*
 * Hands the database builder its parts: each call returns an AreaSuite by value, such as the one
 * AreaApertura fills with a name, a table creator and a registrar of procedure options. The order
 * of these declarations has no effect, but the order of creation does: the seed of AreaBoletas
 * reads CajasAperturaCierre, which must already exist by then.
 */
#pragma once
// One function per area of the stand-in database; SuiteDb.cpp lists them in creation order.
#include "suitedb/SuiteDb.h"

namespace tramonta
{
AreaSuite AreaEmpresa();
AreaSuite AreaUsuarios();
AreaSuite AreaEquiposCaja();
AreaSuite AreaContabilidad();
AreaSuite AreaSeries();
AreaSuite AreaCajas();
AreaSuite AreaConsultas();
AreaSuite AreaMonedas();
AreaSuite AreaMenu();
AreaSuite AreaSubCajas();
AreaSuite AreaEquiposAutorizados();
AreaSuite AreaOperadoresTC();
AreaSuite AreaPedidos();
AreaSuite AreaCajasPeriodo();
AreaSuite AreaCobros();
AreaSuite AreaFacturas();
AreaSuite AreaRecibos();
AreaSuite AreaCheques();
AreaSuite AreaTurnos();
AreaSuite AreaEleccionesConsulta();
AreaSuite AreaDteSalvador();
AreaSuite AreaFormasSalvador();
AreaSuite AreaFel();
AreaSuite AreaApertura();
AreaSuite AreaFacturasEmision();
AreaSuite AreaFacturasMatriz();
AreaSuite AreaFacturasSinFirma();
AreaSuite AreaFelCertificacion();
AreaSuite AreaReportesCobros();
AreaSuite AreaFacturasRegistro();
AreaSuite AreaVales();
AreaSuite AreaFacturasRegionales();
AreaSuite AreaRespaldos();
AreaSuite AreaCierre();
AreaSuite AreaCierreConfirmacion();
AreaSuite AreaBoletas();
AreaSuite AreaCortes();
} // namespace tramonta
