#pragma once
// What the login tests share: the company row the suite answers to SELECT * FROM SYSDATA, events
// run for a few rounds so that the queued steps of a login settle, and the fixture of a login screen.
#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/fLogin.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

inline Recordset FilaSysData()
{
    return ScriptedDb::Filas(
        {"eServicio", "NOMCORP", "LOGO_INDEX", "IdAgencia", "XHTTP", "XFTP", "ContaFormatoCuentas",
         "IdCliente", "LOGO", "TQVER"},
        {{Valor(""), Valor("Empresa Demo"), Valor(3), Valor("gt"), Valor("h"), Valor("f"), Valor("#-##"),
          Valor(5), Valor::Nulo(Valor::Tipo::Bytes), Valor("1.0.0.550")}});
}

// Three rounds of pending events, no deferred deletions.
inline void procesarTresRondas()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A login screen `P` under test: a fresh session of module TQ, version 1.0.0.550; the program's folder
// one of the test's own, holding `ini` as its settings file; the program's end recorded in
// `terminado`; the status bar, the menu shown (with whether the login screen is still loaded) and the
// password change written into `pasos`, to which each test adds the steps it follows. The hooks, the
// session and the company are put back at the end.
template <class P> class PruebaIngreso : public ::testing::Test
{
protected:
    explicit PruebaIngreso(QByteArray ini) : ini_(std::move(ini)) {}

    void SetUp() override
    {
        Sesion = RegistroSesion();
        Sesion.CodigoModulo = "TQ";
        Sesion.VersionPrograma = "1.0.0.550";
        FijarCarpetaPrograma(dir.ruta());
        EscribirArchivo(dir.archivo("Velora.ini"), ini_, 0644);
        previo_ = InstalarTerminar([this](int c) { terminado.push_back(c); });
        PasosDelIngreso& p = PasosIngreso();
        p.BarraDeEstado = [this](const QString& u, const QString& c, const QString& v) {
            pasos << "barra " + u + "|" + c + "|" + v;
        };
        p.MostrarMenu = [this] {
            pasos << QStringLiteral("mostrar %1").arg(Pantallas::cargada<P>() != nullptr);
        };
        p.PedirCambioClave = [this] { pasos << "clave"; };
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesarTresRondas();
        PasosIngreso() = PasosDelIngreso();
        InstalarTerminar(previo_);
        FijarCarpetaPrograma({});
        Sesion = RegistroSesion();
        SYSDATA = RegistroSysData();
    }

    P* Abrir()
    {
        P* f = Pantallas::de<P>();
        f->Mostrar();
        procesarTresRondas();
        return f;
    }

    TempDir dir;
    ScriptedDialogs cajas;
    QStringList pasos;
    std::vector<int> terminado;

private:
    QByteArray ini_;
    FuncionTerminar previo_;
};

} // namespace tramonta::pruebas
