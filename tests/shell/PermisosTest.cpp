/*
 * Runs the permission, workstation, register and account checks against a scripted database and
 * scripted message boxes. Each test queues the server's answers first, calls the check, then
 * compares its result, the procedure call as sent and the boxes shown. Answers are queued under a
 * procedure name, in places with an option code too, and repeated answers for one key are used up
 * in the order they were queued.
 */
#include <gtest/gtest.h>

#include "shell/Permisos.h"
#include "shell/Rutinas.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// GoogleTest builds a new fixture for each test, so queued answers, recorded calls and boxes do
// not carry over from one test to the next.
class PermisosTest : public ::testing::Test
{
protected:
    ScriptedDb db;
    ScriptedDialogs cajas;
};

// One row with the single column ERROR, the shape TienePermiso reads: 1 grants and 0 refuses.
Recordset Numero(long long n)
{
    return ScriptedDb::Filas({"ERROR"}, {{Valor(n)}});
}

TEST_F(PermisosTest, TienePermisoAsksWithTheThreeParameters)
{
    db.Responder("qorPermisos", Numero(1));
    EXPECT_TRUE(TienePermiso("XM01", "ana", false, ""));
    ASSERT_EQ(db.Llamadas().size(), 1u);
    // The procedure gets the user before the menu option, the reverse of the C++ arguments, and
    // the silent flag is not sent.
    EXPECT_EQ(db.Llamadas()[0].describir(),
              "qorPermisos @USUARIO=Texto:'ana' @IDMENU=Texto:'XM01' @Especial=Texto:''");
    EXPECT_FALSE(db.Aperturas()[0].ladoServidor);
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(PermisosTest, ARefusalIsShownOnceUnderERRORUnlessSilent)
{
    db.Responder("qorPermisos", Numero(0));
    db.Responder("qorPermisos", Numero(0));
    db.Responder("qorPermisos", ScriptedDb::Filas({"ERROR"}, {{Valor::Nulo(Valor::Tipo::Entero)}}));
    EXPECT_FALSE(TienePermiso("XC00", "ana", false, ""));
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"ERROR: NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA"});
    cajas.Olvidar();
    EXPECT_FALSE(TienePermiso("XE01", "ana", true, ""));
    EXPECT_TRUE(cajas.Mostradas().empty());
    // An answer without the number grants nothing either.
    EXPECT_FALSE(TienePermiso("XC00", "ana", true, ""));
}

TEST_F(PermisosTest, WorkstationAndRegisterChecksShowTheServersTextUnchanged)
{
    // Each check gets two answers: the first carries a text and refuses, the second lets it pass.
    db.Responder("qorGetCajas", "42", ScriptedDb::Error("El equipo CAJA-07 no esta autorizado"));
    db.Responder("qorGetCajas", "42", ScriptedDb::Error(""));
    db.Responder("qorGetCajas19", "03", ScriptedDb::Error("La caja no tiene apertura"));
    db.Responder("qorGetCajas19", "03", ScriptedDb::Error(""));
    EXPECT_FALSE(ValidaEquipoCaja());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: El equipo CAJA-07 no esta autorizado"});
    EXPECT_EQ(db.Llamadas()[0].describir(),
              "qorGetCajas @Opcion=Texto:'42' @IdEquipo=Texto:'" + NombreEquipo() + "'");

    cajas.Olvidar();
    EXPECT_FALSE(ValidaCajas());
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: La caja no tiene apertura"});
    // Olvidar clears the boxes, not the database's calls, so this second call sits at index 1.
    EXPECT_EQ(db.Llamadas()[1].describir(), "qorGetCajas19 @Opcion=Texto:'03'");

    cajas.Olvidar();
    EXPECT_TRUE(ValidaEquipoCaja());
    EXPECT_TRUE(ValidaCajas());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(PermisosTest, ValidaCuentaSendsTheDigitsAndNamesTheField)
{
    db.Responder("qorGetContaCuentas", "07", ScriptedDb::Filas({"IdCuenta"}, {{Valor("101001")}}));
    // Columns without a row mean that the account was not found.
    db.Responder("qorGetContaCuentas", "07", ScriptedDb::Filas({"IdCuenta"}));
    EXPECT_TRUE(ValidaCuenta("1-01-001", "Cuenta de Comision"));
    EXPECT_EQ(db.Llamadas()[0].describir(), "qorGetContaCuentas @Opcion=Texto:'07' @IdCuenta=Texto:'101001'");
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_FALSE(ValidaCuenta("1-01-00_", "Cuenta de Retencion"));
    // The hyphens and the unfilled mask place are dropped, so five digits go out and the server
    // still decides.
    EXPECT_EQ(db.Llamadas()[1].parametro("@IdCuenta")->aTexto(), "10100");
    EXPECT_EQ(cajas.Informaciones(), QStringList{QString::fromUtf8("Error: Cuenta de Retencion Inválida")});
}

TEST_F(PermisosTest, AFailedOpenOrCommandIsShownAndRefuses)
{
    db.FallarApertura("Servidor no disponible");
    // Silent mode hides a refusal, not a failure: the box appears although the flag is true.
    EXPECT_FALSE(TienePermiso("XC00", "ana", true, ""));
    EXPECT_EQ(cajas.Informaciones(), QStringList{"Error: Servidor no disponible"});
    cajas.Olvidar();
    db.FallarComando("qorGetCajas", "42", "No se encontró el procedimiento");
    EXPECT_FALSE(ValidaEquipoCaja());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{QString::fromUtf8("Error: No se encontró el procedimiento")});
    cajas.Olvidar();
    EXPECT_FALSE(ValidaCajas()); // no row at all
    EXPECT_EQ(cajas.Informaciones().size(), 1);
}

} // namespace
