// Two workstations on the demo database: each till is known to the server by the name its login
// carries (directly, and over the TDS bridge as a SQL Server knows it), so what the server records of
// a till is recorded under that till's own name.
#include "CajaEnDemo.h"
#include "Comun.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "register/frmMov_CajasAbrir.h"
#include "shell/Rutinas.h"
#include "suitedb/SuiteDb.h"
#include "support/CasosDemo.h"
#include "support/OtroEquipo.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

class DosEquiposDemo : public PruebaCajaDemo
{
protected:
    DosEquiposDemo() : PruebaCajaDemo("cajero") {}

    static QString leerTexto(const char* sql, long long id)
    {
        QString r = QStringLiteral("(sin fila)");
        EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
            Recordset rs = op.Ejecutar(Comando::Sentencia(QString::fromLatin1(sql)).Param("@id", id));
            if (!rs.Fin())
                r = rs["v"].textoONada();
        }));
        return r;
    }
    // The register the cut offers this till (qorGetCajas19 "06"), as "id DESCRIPCION"; empty for none.
    static QString cajaDelCorte()
    {
        QStringList r;
        EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
            Recordset rs = op.Ejecutar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "06"));
            for (; !rs.Fin(); rs.Siguiente())
                r << rs["IdCaja"].textoONada() + u' ' + rs["DESCRIPCION"].textoONada();
        }));
        return r.join(" | ");
    }
};

// This computer's till works CAJA PRINCIPAL; the till CAJA2, authorised for CAJA EXPRESS only, opens
// it through the opening screen. The period is recorded under CAJA2, and each till's cut offers its
// own register; over the bridge each session's login named its till.
TEST_F(DosEquiposDemo, ARegisterOpenedAtAnotherTillIsRecordedUnderThatTillsName)
{
    AutorizarEquipo(Sesion.CadenaConexion, 2, EquipoOtraCaja);
    {
        EquipoDelPrograma otra(EquipoOtraCaja);
        auto* a = Pantallas::de<frmMov_CajasAbrir>();
        a->idCaja->Caption("2");
        a->Descripcion->Caption("CAJA EXPRESS");
        a->Mostrar();
        procesar();
        ASSERT_EQ(a->IdAperturaCierre->Caption(), "2");
        Teclado{a->vsData}.escribir(1, ConteoDenominaciones::Cantidad, "3");
        cajas.ResponderSi();
        a->btActualizar->click();
        procesar();
        ASSERT_EQ(cajas.Informaciones(), QStringList{"Apertura: Caja aperturada exitosamente"});
        EXPECT_EQ(cajaDelCorte(), "2 CAJA EXPRESS");
    }
    EXPECT_EQ(leerTexto("SELECT IdEquipo AS v FROM CajasAperturaCierre WHERE IdAperturaCierre = @id", 2),
              EquipoOtraCaja);
    EXPECT_EQ(leerTexto("SELECT IdEquipo AS v FROM CajasAperturaCierre WHERE IdAperturaCierre = @id", 1),
              NombreEquipo());
    EXPECT_EQ(cajaDelCorte(), "1 CAJA PRINCIPAL");

    if (PorPuente()) {
        QStringList hosts;
        for (const LoginTds& l : PuenteComun().Peer().Logins())
            if (!hosts.contains(l.host))
                hosts << l.host;
        EXPECT_TRUE(hosts.contains(EquipoOtraCaja)) << hosts.join(' ').toStdString();
        EXPECT_TRUE(hosts.contains(NombreEquipo())) << hosts.join(' ').toStdString();
    }
}

// A till that works no register is told so under its own name, not this computer's.
TEST_F(DosEquiposDemo, ATillSetUpForNoRegisterIsRefusedUnderItsOwnName)
{
    EquipoDelPrograma otra(QStringLiteral("CAJA9"));
    QString error;
    EXPECT_TRUE(EjecutarOperacion([&](Operacion& op) {
        error =
            op.Ejecutar(Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "26"))["Error"].textoONada();
    }));
    EXPECT_EQ(error, "El equipo CAJA9 no tiene caja asignada.");
    EXPECT_EQ(cajaDelCorte(), "");
}

} // namespace
} // namespace tramonta::pruebas
