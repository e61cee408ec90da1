#pragma once
// What the two order-search tests share: the pending orders of register 1 shown with an empty list,
// F1 and F2 wired to the real search screens, keys sent as the user types them.
#include "CobroPruebas.h"
#include "Teclas.h"
#include "collections/frmMov_CobrosScan.h"
#include "collections/frmMov_CobrosSearch.h"

namespace tramonta::pruebas
{

class PruebaBusqueda : public PruebaCobro
{
protected:
    void SetUp() override
    {
        PruebaCobro::SetUp();
        PantallasCobro() = {};
        PantallasCobro().CobrosScan = []() -> Pantalla* { return Pantallas::de<frmMov_CobrosScan>(); };
        PantallasCobro().CobrosSearch = []() -> Pantalla* { return Pantallas::de<frmMov_CobrosSearch>(); };
        db.Responder("qorGetCajas", "07",
                     ScriptedDb::Filas({"ERR", "SERIE", "NUMERO", "FECHA", "TNOMBRE", "IDMONEDA", "VALOR"}));
        db.Responder("qorGetPedidosPos", "B", Encabezado("125.50", "0.00"));
    }
    void TearDown() override
    {
        PantallasCobro() = PantallasCobroDelPrograma();
        PruebaCobro::TearDown();
    }

    // The pending orders shown, the focus in their list, the refresh running.
    frmMov_CobrosCon* abrirPendientes()
    {
        auto* con = Pantallas::de<frmMov_CobrosCon>();
        con->Tag = QStringLiteral("1");
        con->Mostrar();
        procesar();
        con->lvData->setFocus();
        return con;
    }

    // The pending orders given back: enabled, the active screen, refreshing again.
    static void esperarDevueltos(frmMov_CobrosCon* con)
    {
        EXPECT_TRUE(con->isEnabled());
        EXPECT_EQ(Pantallas::activa(), con);
        EXPECT_TRUE(con->tRefresh->isActive());
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    }
    // The order handed over: the collection screen shown with it, the pending orders still waiting.
    static void esperarEntregado(frmMov_CobrosCon* con, const QString& serie, const QString& numero,
                                 const QString& cliente)
    {
        auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
        ASSERT_NE(cobro, nullptr);
        EXPECT_TRUE(cobro->isVisible());
        EXPECT_EQ(cobro->Serie->Caption(), serie);
        EXPECT_EQ(cobro->Numero->Caption(), numero);
        EXPECT_EQ(cobro->Cliente->Caption(), cliente);
        EXPECT_FALSE(con->isEnabled());
        EXPECT_FALSE(con->tRefresh->isActive());
        // Its close gives the pending orders back.
        cobro->Cerrar();
        procesar();
        EXPECT_TRUE(con->isEnabled());
        EXPECT_TRUE(con->tRefresh->isActive());
    }
};

inline Recordset PedidoAceptado(const char* nombre)
{
    return ScriptedDb::Filas({"error", "tNombre"}, {{Valor(""), Valor(nombre)}});
}
inline Recordset PedidoNegado(const char* texto)
{
    return ScriptedDb::Filas({"error", "tNombre"}, {{Valor(texto), Valor()}});
}

} // namespace tramonta::pruebas
