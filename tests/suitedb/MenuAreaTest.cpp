/*
 * Runs the procedures behind the menu, the version check and the users' passwords against a
 * database file made for each test. A test calls them through one helper that opens the global
 * connection for a single call, so what one call leaves for the next is only what it stored. The
 * menu tests turn each result into a list of option codes and compare it with the expected one.
 * Favourites are the exception to plain reading: the tests add and remove them, then list the
 * groups again to see what changed.
 */
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "suitedb/SuiteDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class MenuArea : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        // The session is global, so each test has to point it at its own file before its first
        // call; favourites and passwords changed in one test then don't reach another.
        Sesion.CadenaConexion = CadenaSuiteDb(dir.archivo("menu.db"));
    }
    // Runs before the members are destroyed, so the connection is closed while dir still exists.
    void TearDown() override { CerrarConexion(); }

    // The result is built before the guard goes out of scope, and callers read its rows
    // afterwards. The opening is checked with EXPECT_TRUE because ASSERT_TRUE can't be used in a
    // function that returns a value.
    Recordset Llamar(const Comando& c)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }
    // The group "FV" stands for the user's favourites; the other groups list the options that the
    // user may open.
    Recordset Opciones(const QString& grupo, const QString& usuario = QStringLiteral("demo"))
    {
        return Llamar(Comando::Procedimiento("qorGetMenu")
                          .Param("@Opcion", QStringLiteral("B"))
                          .Param("@IdPadre", grupo)
                          .Param("@IdUsuario", usuario)
                          .Param("@IdModulo", QStringLiteral("TQ")));
    }
    // Keeps the rows' order and any repeated code, so comparing with a list also checks the order
    // and that nothing comes twice.
    static QStringList Codigos(Recordset rs)
    {
        QStringList r;
        for (; !rs.Fin(); rs.Siguiente())
            r << rs["IdMenu"].aTexto();
        return r;
    }

    TempDir dir;
    ScriptedDialogs cajas;
};

TEST_F(MenuArea, OffersEveryOptionCodeOfTheModuleInItsGroups)
{
    Recordset grupos = Llamar(Comando::Procedimiento("qorGetMenu")
                                  .Param("@Opcion", QStringLiteral("A"))
                                  .Param("@IdModulo", QStringLiteral("TQ")));
    EXPECT_EQ(Codigos(grupos), (QStringList{"XC", "XM", "XR", "XA"}));

    // Joins the groups in the order asked: 4 codes from XC, 9 from XM and 4 from XR. XA is offered
    // as a group but adds no code for this user.
    QStringList todas;
    for (const char* g : {"XC", "XM", "XR", "XA"})
        todas << Codigos(Opciones(QString::fromLatin1(g)));
    EXPECT_EQ(todas, (QStringList{"XC00", "XC01", "XC02", "XC03", "XM00", "XM01", "XM02", "XM03", "XM04",
                                  "XM05", "XM06", "XM07", "XM08", "XR00", "XR01", "XR02", "XR03"}))
        << "the options the supervisor demo sees, in their groups' order: a new option adds its code here, "
           "with its row in src/suitedb/Menu.cpp and demo's permission in src/suitedb/Usuarios.cpp";
    EXPECT_TRUE(Codigos(Opciones("FV")).isEmpty());
}

TEST_F(MenuArea, AGroupListsOnlyTheOptionsTheUserMayOpen)
{
    struct Caso {
        const char* usuario;
        const char* grupo;
        QStringList codigos;
    };
    // A user without permissions in a group, or one unknown like "nadie", gets an empty list and
    // not an error. "DEMO" gets the four XR options of "demo", so the user's id is matched without
    // regard to case.
    const Caso casos[] = {
        {"cajero", "XM", {"XM00", "XM01", "XM02", "XM03", "XM05", "XM06"}},
        {"cajero", "XC", {}},
        {"cajero", "XR", {"XR00", "XR01", "XR02"}},
        {"nuevo", "XM", {"XM01"}},
        {"nadie", "XM", {}},
        {"DEMO", "XR", {"XR00", "XR01", "XR02", "XR03"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Codigos(Opciones(QString::fromLatin1(c.grupo), QString::fromLatin1(c.usuario))), c.codigos)
            << c.usuario << " " << c.grupo;
}

TEST_F(MenuArea, FavouritesBelongToTheirUserAndAreRemovedByTheirOwnId)
{
    Recordset xc = Opciones("XC");
    const QStringList catalogos = Codigos(xc);
    long long monedas = xc["IdTabla"].aEntero();
    // Adding takes the option's IdTabla, the number of its row, and not its menu code.
    auto agregar = [&](const QString& usuario, long long id) {
        Llamar(Comando::Procedimiento("qorSetMenu")
                   .Param("@Opcion", QStringLiteral("A"))
                   .Param("@IdUsuario", usuario)
                   .Param("@IdTabla", id));
    };
    agregar("demo", monedas);
    agregar("demo", monedas); // once only
    agregar("demo", 0);       // not an option: nothing
    // A second user keeps the same option, so the removal at the end can show that only demo's
    // favourite goes.
    agregar("otro", monedas);

    Recordset fav = Opciones("FV");
    ASSERT_EQ(Codigos(fav), QStringList{"XC00"});
    fav.Primero();
    long long idFavorito = fav["IdTabla"].aEntero();
    // A favourite has an id of its own, different from the option's. Removal depends on this,
    // since it is given an id and no user.
    EXPECT_NE(idFavorito, monedas);

    // A removal that names a plain option removes nothing, neither the option nor a favourite.
    Llamar(Comando::Procedimiento("qorSetMenu")
               .Param("@Opcion", QStringLiteral("B"))
               .Param("@IdTabla", monedas));
    EXPECT_EQ(Codigos(Opciones("FV")), QStringList{"XC00"});
    EXPECT_EQ(Codigos(Opciones("XC")), catalogos);

    Llamar(Comando::Procedimiento("qorSetMenu")
               .Param("@Opcion", QStringLiteral("B"))
               .Param("@IdTabla", idFavorito));
    EXPECT_TRUE(Codigos(Opciones("FV")).isEmpty());
    EXPECT_EQ(Codigos(Opciones("FV", "otro")), QStringList{"XC00"});
}

TEST_F(MenuArea, SearchMatchesTheTextLiterallyAndNeverListsFavourites)
{
    Recordset xc = Opciones("XC");
    // Makes XC00 a favourite first, so a search that listed favourites would bring it twice below.
    Llamar(Comando::Procedimiento("qorSetMenu")
               .Param("@Opcion", QStringLiteral("A"))
               .Param("@IdUsuario", QStringLiteral("demo"))
               .Param("@IdTabla", xc["IdTabla"].aEntero()));
    auto buscar = [&](const QString& texto) {
        return Codigos(Llamar(Comando::Procedimiento("qorGetMenu")
                                  .Param("@Opcion", QStringLiteral("C"))
                                  .Param("@Consulta", texto)
                                  .Param("@IdModulo", QStringLiteral("TQ"))));
    };
    EXPECT_EQ(buscar("CAJA"), (QStringList{"XC02", "XM00", "XM02", "XM03", "XR01", "XR02", "XR03"}));
    EXPECT_EQ(buscar("moneda"), QStringList{"XC00"});
    // In an SQL LIKE pattern "%" would match every option; taken literally it matches none.
    EXPECT_TRUE(buscar("%").isEmpty());
    // An empty text matches every option of the module once, as the table holds them.
    QStringList opciones =
        Codigos(Llamar(Comando::Sentencia("SELECT IdMenu FROM Menu WHERE IdModulo = 'TQ' AND IdPadre IN "
                                          "('XC', 'XM', 'XR', 'XA')")));
    // Both lists are sorted because the order is not checked here; a repeated or lacking code
    // still makes them differ.
    QStringList halladas = buscar("");
    opciones.sort();
    halladas.sort();
    EXPECT_EQ(halladas, opciones);
    // Keeps the comparison above from passing with two empty lists; 17 is the count of options
    // that demo sees, 4 + 9 + 4.
    EXPECT_GE(halladas.size(), 17);
}

TEST_F(MenuArea, TheVersionGateAcceptsTheProgramsVersionOnly)
{
    auto version = [&](const QString& v) {
        return Llamar(Comando::Procedimiento("qorGetVersion")
                          .Param("@IdModulo", QStringLiteral("TQ"))
                          .Param("@Version", v));
    };
    Recordset bien = version("1.0.0.550");
    EXPECT_EQ(bien["Error"].aTexto(), "");
    EXPECT_GT(bien["Timer"].aEntero(), 0);
    // Only the last part differs, and by one, so the match has to be on the whole version. A
    // refusal brings a text in Error and a Timer of 0.
    Recordset mal = version("1.0.0.549");
    EXPECT_FALSE(mal["Error"].aTexto().isEmpty());
    EXPECT_EQ(mal["Timer"].aEntero(), 0);
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(MenuArea, APasswordChangeNeedsTheCurrentPasswordAndMeetsTheDemand)
{
    // Returns the ERROR column, which here is 1 when the password was changed and 0 when it was
    // refused, the reverse of what its name suggests.
    auto cambiar = [&](const QString& usuario, const QString& clave, const QString& nueva) {
        return Llamar(Comando::Procedimiento("qorSetUsuarios")
                          .Param("@IDUSUARIO", usuario)
                          .Param("@CLAVE", clave)
                          .Param("@NUEVA", nueva)
                          .Param("@OPCION", QStringLiteral("02")))["ERROR"]
            .aEntero();
    };
    auto ingresar = [&](const QString& usuario, const QString& clave) {
        return Llamar(Comando::Procedimiento("qorGetUsuarios")
                          .Param("@Opcion", QStringLiteral("03"))
                          .Param("@IdUsuario", usuario)
                          .Param("@Contrasena", clave)
                          .Param("@Modulo", QStringLiteral("TQ")));
    };
    EXPECT_EQ(cambiar("nuevo", "otra", "Nueva2025"), 0);
    EXPECT_EQ(cambiar("nadie", "nuevo2024", "Nueva2025"), 0);
    // After the two refusals, one for a wrong current password and one for an unknown user, the
    // old password still gets in and the demand for a new one still stands.
    EXPECT_EQ(ingresar("nuevo", "nuevo2024")["ResetPassword"].aEntero(), 1);

    // The accepted change has three effects, checked in turn: the old password is refused, the new
    // one gets in, and ResetPassword goes from 1 to 0.
    EXPECT_EQ(cambiar("nuevo", "nuevo2024", "Nueva2025"), 1);
    EXPECT_FALSE(ingresar("nuevo", "nuevo2024")["Error"].aTexto().isEmpty());
    Recordset ok = ingresar("nuevo", "Nueva2025");
    EXPECT_EQ(ok["Error"].aTexto(), "");
    EXPECT_EQ(ok["ResetPassword"].aEntero(), 0);
}

} // namespace
