// The collection reports on the demo database, as a supervisor runs them: the menu's options open
// the filter screens, each report shows the stand-in's collections of the last days in its preview
// and goes to a spreadsheet file. TRAMONTA_CAPTURA=<folder> keeps a picture of each preview.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "CajaEnDemo.h"
#include "Comun.h"

#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/reports/VistaPrevia.h"
#include "register/InformesCobros.h"
#include "register/frmRep_Cobros.h"
#include "register/frmRep_CobrosCaja.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

class ReportesCobrosDemo : public PruebaCajaDemo
{
protected:
    ReportesCobrosDemo() : PruebaCajaDemo("supervisor") {}

    void SetUp() override
    {
        PruebaCajaDemo::SetUp();
        // As the program's start wires them: the option writes its mode into Tag.
        opcion("XR00", [] { Pantallas::de<frmRep_Cobros>()->Mostrar(); });
        for (const char* modo : {"PC", "PC2"})
            opcion(modo[2] ? "XR02" : "XR01", [m = QString::fromLatin1(modo)] {
                auto* f = Pantallas::de<frmRep_CobrosCaja>();
                f->Tag = m;
                f->Mostrar();
            });
    }
    void TearDown() override
    {
        for (Informe* r : std::initializer_list<Informe*>{&InformeCobrosCaja(), &InformeCobrosXCaja(),
                                                          &InformeCobrosCajaFac()})
            r->CerrarVista();
        PruebaCajaDemo::TearDown();
    }
    void exportar(Informe& rep, const QString& herramienta, const char* nombre)
    {
        VistaPrevia* v = rep.Vista();
        ASSERT_NE(v, nullptr);
        const QString captura = qEnvironmentVariable("TRAMONTA_CAPTURA");
        if (!captura.isEmpty()) {
            v->resize(1000, 1100);
            procesar();
            v->grab().save(captura + QStringLiteral("/") + QLatin1String(nombre) + QStringLiteral(".png"));
        }
        cajas.ResponderArchivo(dir.archivo(QLatin1String(nombre)));
        v->Herramienta(herramienta)->trigger();
        procesar();
        EXPECT_TRUE(QFile::exists(dir.archivo(QLatin1String(nombre) + QStringLiteral(".xls"))));
    }
};

TEST_F(ReportesCobrosDemo, TheSupervisorRunsAndExportsEachReportFromTheMenu)
{
    ASSERT_TRUE(AbrirOpcion("XR00"));
    auto* cobros = Pantallas::de<frmRep_Cobros>();
    cobros->fInicial->setDate(QDate::currentDate().addDays(-4));
    cobros->cImprimir->click();
    procesar();
    arRep_CobrosCaja& grupos = InformeCobrosCaja();
    ASSERT_FALSE(grupos.Pages().empty());
    // The demo's collected invoices, all of CAJA PRINCIPAL's open period: the annulled one is left out.
    EXPECT_EQ(grupos.Datos().Filas(), 7);
    exportar(grupos, QStringLiteral("Excel"), "cobros");

    for (const char* opcion : {"XR01", "XR02"}) {
        SCOPED_TRACE(opcion);
        ASSERT_TRUE(AbrirOpcion(QString::fromLatin1(opcion)));
        auto* f = Pantallas::de<frmRep_CobrosCaja>();
        ASSERT_EQ(f->idCaja->Cantidad(), 2);
        f->idCaja->Seleccionar(0);
        f->fInicial->setDate(QDate::currentDate().addDays(-4));
        f->cImprimir->click();
        procesar();
        const bool pagos = QLatin1String(opcion) == QLatin1String("XR01");
        InformeExportable& rep = pagos ? static_cast<InformeExportable&>(InformeCobrosXCaja())
                                       : static_cast<InformeExportable&>(InformeCobrosCajaFac());
        EXPECT_EQ(rep.Datos().Filas(), 7); // one payment per invoice
        exportar(rep, QStringLiteral("EXCEL"), pagos ? "pagos" : "facturas");
    }
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(u'\n').toStdString();
}

} // namespace
} // namespace tramonta::pruebas
