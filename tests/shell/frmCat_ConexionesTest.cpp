/*
 * Tests the window that edits the list of connections and the form for a single entry, both
 * reached from the login window. The list is loaded from Velora.ini into a grid and all changes
 * stay there, with Tag going from "N" to "S", until the window closes. Closing writes the file if
 * Tag is "S", then enables the login window and reloads its list in either case. Most tests
 * therefore open the list through AbrirDesdeLogin, press toolbar keys, close it, and compare the
 * grid, the file and the login list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "Ingreso.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "platform/settings/ArchivoIni.h"
#include "shell/Ini.h"
#include "shell/fLogin.h"
#include "shell/frmCat_Conexiones.h"
#include "shell/frmCat_ConexionesData.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Entry 1 has all the keys, and its DATABASE differs from the one the list writes. Entries 2 and 3
// lack several keys, so the tests can see which defaults are shown and later written.
const QByteArray TresEntradas = "[GENERAL]\r\nCONEXIONES=3\r\n"
                                "[CONEXION1]\r\nNOMBRE=Central\r\nSERVER=srv01\r\nDATABASE=Otra\r\n"
                                "WS1=http://a\r\nWS2=http://b\r\nWEBSERVICE=0\r\n"
                                "[CONEXION2]\r\nNOMBRE=Sucursal\r\nSERVER=srv02,1433\r\n"
                                "[CONEXION3]\r\nNOMBRE=Web\r\nSERVER=srv03\r\nWEBSERVICE=1\r\n";

class frmCat_ConexionesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion = RegistroSesion();
        FijarCarpetaPrograma(dir.ruta());
        // The file must exist before the login window opens, because both the login and the list
        // read it when they load.
        EscribirArchivo(ini(), TresEntradas, 0644);
        previo = InstalarTerminar([this](int c) { terminado.push_back(c); });
        ConectarConexiones();
    }
    void TearDown() override
    {
        // Windows are unloaded and their pending events run while the folder and the handlers are
        // still those of the test. The end handler captures this fixture, so it cannot stay
        // installed.
        Pantallas::descargarTodas();
        procesarTresRondas();
        PasosIngreso() = PasosDelIngreso();
        InstalarTerminar(previo);
        FijarCarpetaPrograma({});
        Sesion = RegistroSesion();
    }

    QString ini() const { return dir.archivo("Velora.ini"); }
    QString leer(const QString& seccion, const QString& clave) const
    {
        // The default "<falta>" tells a missing key from an empty one: a result of "" proves that
        // the key is there without a value.
        return ArchivoIni(ini()).Leer(seccion, clave, "<falta>");
    }
    QByteArray contenido() const
    {
        // Raw bytes, so that a file meant to stay untouched is compared with its line endings and
        // encoding included.
        QFile f(ini());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // The login window with the list opened from its button.
    frmCat_Conexiones* AbrirDesdeLogin()
    {
        login = Pantallas::de<fLogin>();
        login->Mostrar();
        // Lets the activation of the login window take place before the click. With AutoIngreso
        // set, the first automatic login runs here.
        procesarTresRondas();
        login->cEmpresas->click();
        procesarTresRondas();
        return Pantallas::cargada<frmCat_Conexiones>();
    }
    QStringList columna(int c) const
    {
        QStringList r;
        auto* l = Pantallas::cargada<frmCat_Conexiones>();
        // Starts at row 1 because row 0 holds the headings. The list must be loaded, since the
        // pointer is used without a check.
        for (int f = 1; f < l->vsData->Filas(); ++f)
            r << l->vsData->Texto(f, c);
        return r;
    }

    TempDir dir;
    ScriptedDialogs cajas;
    // Null until AbrirDesdeLogin has run.
    fLogin* login = nullptr;
    std::vector<int> terminado;
    FuncionTerminar previo;
};

TEST_F(frmCat_ConexionesTest, TheLoginButtonOpensTheListWithTheEntriesOfTheFile)
{
    frmCat_Conexiones* l = AbrirDesdeLogin();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(login->isEnabled());
    EXPECT_EQ(l->Caption(), "Empresas");
    // "N" means nothing has changed yet; the first real change sets "S", and that decides whether
    // closing writes the file.
    EXPECT_EQ(l->Tag, "N");
    EXPECT_EQ(l->Toolbar1->Claves(), (QStringList{"N", "M", "E", "U", "B", "S"}));
    EXPECT_EQ(l->Toolbar1->Boton("U")->toolTip(), "Subir Prioriodad");
    // Three entries plus the row of headings.
    ASSERT_EQ(l->vsData->Filas(), 4);
    QStringList encabezados;
    for (int c = 1; c < l->vsData->Columnas(); ++c)
        encabezados << l->vsData->Texto(0, c);
    EXPECT_EQ(encabezados, (QStringList{"#", "Empresa", "Servidor", "WS1", "WS2", "WebService"}));
    EXPECT_EQ(columna(1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(columna(2), (QStringList{"Central", "Sucursal", "Web"}));
    EXPECT_EQ(columna(3), (QStringList{"srv01", "srv02,1433", "srv03"}));
    EXPECT_EQ(columna(4), (QStringList{"http://a", "", ""}));
    EXPECT_FALSE(l->vsData->Casilla(1, 6));
    EXPECT_FALSE(l->vsData->Casilla(2, 6)); // no key: "0"
    EXPECT_TRUE(l->vsData->Casilla(3, 6));
}

TEST_F(frmCat_ConexionesTest, RemovingTwoOfThreeEntriesWritesOneEntryAndTheCount)
{
    frmCat_Conexiones* l = AbrirDesdeLogin();
    l->vsData->FijarFilaActual(2);
    // First answer is No: the question names the entry from column 2, and neither the rows nor Tag
    // may change.
    cajas.ResponderNo();
    l->Toolbar1->Pulsar("E");
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::SiNo);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "Desea eliminar la conexion [Sucursal]?");
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Eliminar?");
    EXPECT_EQ(l->vsData->Filas(), 4); // No keeps it
    EXPECT_EQ(l->Tag, "N");

    // Two answers are queued, one for each removal that follows. Removing row 2 and then row 1
    // leaves Web, which is renumbered from 3 to 1.
    cajas.ResponderSi(2);
    l->Toolbar1->Pulsar("E");
    l->vsData->FijarFilaActual(1);
    l->Toolbar1->Pulsar("E");
    EXPECT_EQ(columna(1), QStringList{"1"});
    EXPECT_EQ(columna(2), QStringList{"Web"});
    EXPECT_EQ(l->Tag, "S");
    EXPECT_EQ(contenido(), TresEntradas); // nothing written before the list closes

    l->Toolbar1->Pulsar("S");
    procesarTresRondas();
    EXPECT_EQ(Pantallas::cargada<frmCat_Conexiones>(), nullptr);
    EXPECT_EQ(leer("GENERAL", "CONEXIONES"), "1");
    EXPECT_EQ(leer("CONEXION1", "NOMBRE"), "Web");
    EXPECT_EQ(leer("CONEXION1", "SERVER"), "srv03");
    // Entry 3 had no DATABASE key; saving gives every entry the main catalogue.
    EXPECT_EQ(leer("CONEXION1", "DATABASE"), "TramontaOne");
    // Written as an empty key: a key left out would read "<falta>".
    EXPECT_EQ(leer("CONEXION1", "WS1"), "");
    EXPECT_EQ(leer("CONEXION1", "WEBSERVICE"), "1");
    // The old sections beyond the count stay and are no longer read.
    EXPECT_EQ(leer("CONEXION2", "NOMBRE"), "Sucursal");
    EXPECT_EQ(leer("CONEXION3", "NOMBRE"), "Web");
    // The login window has its list back, reloaded.
    EXPECT_TRUE(login->isEnabled());
    // Only the count in GENERAL limits what the login lists, so the leftover sections 2 and 3 do
    // not show up.
    ASSERT_EQ(login->IdConexion->Cantidad(), 1);
    EXPECT_EQ(login->IdConexion->Texto(), "Web");
    EXPECT_TRUE(terminado.empty());
}

TEST_F(frmCat_ConexionesTest, ReorderingKeepsTheNumbersAndRenumbersTheSections)
{
    frmCat_Conexiones* l = AbrirDesdeLogin();
    struct Paso {
        int fila;
        const char* boton;
        int seleccion;
        const char* orden;
    } pasos[] = {
        {1, "U", 1, "Central Sucursal Web"}, // the first cannot go up
        {3, "B", 3, "Central Sucursal Web"}, // the last cannot go down
        {3, "U", 2, "Central Web Sucursal"}, {2, "U", 1, "Web Central Sucursal"},
        {1, "B", 2, "Central Web Sucursal"},
    };
    // Each step works on the order left by the one before. From "Central Sucursal Web", "U" on row
    // 3 gives "Central Web Sucursal" and the selection follows the entry to row 2. The numbers in
    // column 1 stay 1, 2, 3 because they belong to the position, not to the entry.
    for (const Paso& p : pasos) {
        l->vsData->FijarFilaActual(p.fila);
        l->Toolbar1->Pulsar(p.boton);
        EXPECT_EQ(columna(2).join(' '), p.orden) << p.boton << " on " << p.fila;
        EXPECT_EQ(l->vsData->FilaActual(), p.seleccion) << p.boton << " on " << p.fila;
        EXPECT_EQ(columna(1), (QStringList{"1", "2", "3"}));
        // Holds because the two steps that cannot move come first; after a real move Tag stays
        // "S".
        if (p.seleccion == p.fila) {
            EXPECT_EQ(l->Tag, "N");
        }
    }
    EXPECT_EQ(l->Tag, "S");
    // The box travels with its entry.
    EXPECT_TRUE(l->vsData->Casilla(2, 6));
    EXPECT_EQ(l->vsData->Texto(2, 3), "srv03");

    // The close box saves just as the "S" button does.
    l->close();
    procesarTresRondas();
    EXPECT_EQ(leer("GENERAL", "CONEXIONES"), "3");
    const char* nombres[] = {"Central", "Web", "Sucursal"};
    const char* servidores[] = {"srv01", "srv03", "srv02,1433"};
    const char* web[] = {"0", "1", "0"};
    for (int i = 0; i < 3; ++i) {
        // Sections are numbered from 1, so index 0 is CONEXION1.
        const QString s = DatosConexion::Seccion(i + 1);
        EXPECT_EQ(leer(s, "NOMBRE"), nombres[i]);
        EXPECT_EQ(leer(s, "SERVER"), servidores[i]);
        // Entry 1 had DATABASE=Otra in the file; saving replaces it.
        EXPECT_EQ(leer(s, "DATABASE"), "TramontaOne");
        EXPECT_EQ(leer(s, "WEBSERVICE"), web[i]);
    }
    EXPECT_EQ(leer("CONEXION1", "WS2"), "http://b");
    // The combo counts from 0, so index 1 is the second section, now Web.
    EXPECT_EQ(login->IdConexion->Columna(1, 1), "srv03");
}

TEST_F(frmCat_ConexionesTest, AnUnchangedCloseWritesNothingButReloadsTheLoginList)
{
    frmCat_Conexiones* l = AbrirDesdeLogin();
    // Index 2 no longer exists after the reload to two entries, so the selection must go back to
    // the first.
    login->IdConexion->Seleccionar(2);
    // Changed behind the list's back: the login window must show the file as it is now.
    const QByteArray otro = "[GENERAL]\nCONEXIONES=2\n[CONEXION1]\nNOMBRE=Uno\n[CONEXION2]\nNOMBRE=Dos\n";
    EscribirArchivo(ini(), otro, 0644);
    l->Toolbar1->Pulsar("S");
    procesarTresRondas();
    // Tag was still "N", so the newer content must not be overwritten with the older grid.
    EXPECT_EQ(contenido(), otro);
    EXPECT_TRUE(login->isEnabled());
    ASSERT_EQ(login->IdConexion->Cantidad(), 2);
    EXPECT_EQ(login->IdConexion->Indice(), 0);
    EXPECT_EQ(login->IdConexion->Texto(), "Uno");
}

TEST_F(frmCat_ConexionesTest, TheAutomaticLoginAfterTheListUsesTheMendedList)
{
    // Has to exist before the login window opens, since the automatic login already asks the
    // database at that point.
    ScriptedDb db;
    // A refusal keeps the login window open, which the rest of the test needs.
    db.Responder("qorGetUsuarios", "03", ScriptedDb::Error("Clave incorrecta"));
    Sesion.AutoIngreso = 1;
    Sesion.UsuarioCmd = "ana";
    Sesion.ClaveCmd = "x";
    // The index stays "0" for both attempts. What changes is the entry found there: srv01 at
    // first, and srv02,1433 once row 2 has moved up.
    Sesion.ConexionCmd = "0";
    frmCat_Conexiones* l = AbrirDesdeLogin();
    ASSERT_EQ(db.Aperturas().size(), 1u); // the first activation tried the old first entry
    EXPECT_TRUE(db.Aperturas()[0].cadena.contains("Data Source=srv01"));
    l->vsData->FijarFilaActual(2);
    l->Toolbar1->Pulsar("U");
    l->Toolbar1->Pulsar("S");
    procesarTresRondas();
    // The second attempt starts when the list closes. The file must be saved and the login list
    // reloaded before that, or srv01 would be tried again.
    ASSERT_EQ(db.Aperturas().size(), 2u);
    EXPECT_TRUE(db.Aperturas()[1].cadena.contains("Data Source=srv02,1433"));
}

TEST_F(frmCat_ConexionesTest, NewAndModifiedEntriesGoIntoTheGrid)
{
    frmCat_Conexiones* l = AbrirDesdeLogin();
    l->Toolbar1->Pulsar("N");
    auto* d = Pantallas::cargada<frmCat_ConexionesData>();
    ASSERT_NE(d, nullptr);
    // The list is disabled while the form is open, in the same way as the login window under the
    // list.
    EXPECT_FALSE(l->isEnabled());
    EXPECT_EQ(d->Caption(), "Detalle de Conexion");
    EXPECT_EQ(d->pTag->Caption(), "N");
    // The next number is the count of entries plus one, here 3 + 1.
    EXPECT_EQ(d->Correlativo->text(), "4");
    EXPECT_TRUE(d->Correlativo->isReadOnly());
    d->Descripcion->setText("Bodega");
    d->Servidor->setText("srv04");
    d->WS1->setText("w1");
    d->WebService->setChecked(true);
    d->btActualizar->click();
    procesarTresRondas();
    EXPECT_EQ(Pantallas::cargada<frmCat_ConexionesData>(), nullptr);
    EXPECT_TRUE(l->isEnabled());
    // The new row alone marks the list as changed; the file is still untouched at this point.
    EXPECT_EQ(l->Tag, "S");
    ASSERT_EQ(l->vsData->Filas(), 5);
    EXPECT_EQ(l->vsData->Texto(4, 1), "4");
    EXPECT_EQ(l->vsData->Texto(4, 2), "Bodega");
    EXPECT_EQ(l->vsData->Texto(4, 4), "w1");
    EXPECT_TRUE(l->vsData->Casilla(4, 6));

    // Put back by hand so that the "S" expected below can only come from the modification.
    l->Tag = "N";
    l->vsData->FijarFilaActual(3);
    l->Toolbar1->Pulsar("M");
    d = Pantallas::cargada<frmCat_ConexionesData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pTag->Caption(), "M");
    // In the modify case the form's Tag carries the grid row to write back to, while pTag holds
    // the mode, "N" or "M".
    EXPECT_EQ(d->Tag, "3");
    EXPECT_EQ(d->Correlativo->text(), "3");
    EXPECT_EQ(d->Descripcion->text(), "Web");
    EXPECT_EQ(d->Servidor->text(), "srv03");
    EXPECT_TRUE(d->WebService->isChecked());
    d->Correlativo->setText("9"); // "#" is not rewritten
    d->Descripcion->setText("Web nueva");
    d->WebService->setChecked(false);
    d->btActualizar->click();
    procesarTresRondas();
    EXPECT_EQ(l->vsData->Texto(3, 1), "3");
    EXPECT_EQ(l->vsData->Texto(3, 2), "Web nueva");
    EXPECT_FALSE(l->vsData->Casilla(3, 6));
    // Modifying rewrites row 3 in place and adds none.
    EXPECT_EQ(l->vsData->Filas(), 5);
    EXPECT_EQ(l->Tag, "S");

    // "Salir" changes nothing.
    l->Tag = "N";
    l->Toolbar1->Pulsar("M");
    // The form was unloaded after the last edit, so the pointer has to be fetched again.
    d = Pantallas::cargada<frmCat_ConexionesData>();
    d->Descripcion->setText("Otra cosa");
    d->btRegresar->click();
    procesarTresRondas();
    EXPECT_TRUE(l->isEnabled());
    EXPECT_EQ(l->vsData->Texto(3, 2), "Web nueva");
    EXPECT_EQ(l->Tag, "N");
}

TEST_F(frmCat_ConexionesTest, DescriptionAndServerNeedFiveCharactersAndTheServerNoConnectionStringSyntax)
{
    frmCat_Conexiones* l = AbrirDesdeLogin();
    struct Caso {
        const char* descripcion;
        const char* servidor;
        const char* mensaje; // null = accepted
    } casos[] = {
        {"Cuat", "srv01", "Error: La descripcion debe ser mayor a 5 caracteres"},
        {"", "", "Error: La descripcion debe ser mayor a 5 caracteres"},
        {"Cinco", "srv1", "Error: El servidor debe contener mas de 5 caracteres"},
        {"  a  ", "   b ", nullptr}, // blanks count
        {"Cinco", "srv01", nullptr},
        // A server name that would add keys of its own to the connection string.
        {"Cinco", "host;User ID=sa;Initial Catalog=master",
         "Error: El servidor no puede contener \";\", \"=\" ni caracteres de control"},
        {"Cinco", "srv01=x", "Error: El servidor no puede contener \";\", \"=\" ni caracteres de control"},
        {"Cinco", "srv01\x01x", "Error: El servidor no puede contener \";\", \"=\" ni caracteres de control"},
        {"Cinco", "srv01\\CAJAS,1433", nullptr},
    };
    // Five characters is the smallest accepted length, blanks included: "Cuat" has 4 and fails,
    // while "Cinco" and "  a  " have 5 and pass. With both fields empty just the description is
    // reported, so it is checked first. A backslash and a comma are allowed in the server, as an
    // instance name and a port need them.
    for (const Caso& c : casos) {
        cajas.Olvidar();
        // Taken anew in each round, because every accepted case adds a row that stays.
        const int filas = l->vsData->Filas();
        l->Toolbar1->Pulsar("N");
        auto* d = Pantallas::cargada<frmCat_ConexionesData>();
        ASSERT_NE(d, nullptr);
        d->Descripcion->setText(c.descripcion);
        d->Servidor->setText(c.servidor);
        d->btActualizar->click();
        procesarTresRondas();
        if (c.mensaje) {
            EXPECT_EQ(cajas.Informaciones(), QStringList{c.mensaje}) << c.descripcion;
            // A refused form stays open with its contents, so the test closes it before the next
            // round presses "N" again.
            EXPECT_EQ(Pantallas::cargada<frmCat_ConexionesData>(), d);
            EXPECT_EQ(l->vsData->Filas(), filas);
            d->Cerrar();
            procesarTresRondas();
        } else {
            EXPECT_TRUE(cajas.Mostradas().empty()) << c.descripcion;
            EXPECT_EQ(Pantallas::cargada<frmCat_ConexionesData>(), nullptr);
            EXPECT_EQ(l->vsData->Filas(), filas + 1);
        }
    }
}

TEST_F(frmCat_ConexionesTest, RowActionsWithoutAnEntryDoNothing)
{
    EscribirArchivo(ini(), "", 0644);
    frmCat_Conexiones* l = AbrirDesdeLogin();
    // With an empty file the headings are the only row, so there is no entry for a key to act on.
    ASSERT_EQ(l->vsData->Filas(), 1);
    for (const char* b : {"M", "E", "U", "B"})
        l->Toolbar1->Pulsar(b);
    // "E" in particular must not ask its question without an entry to name.
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_EQ(Pantallas::cargada<frmCat_ConexionesData>(), nullptr);
    EXPECT_EQ(l->Tag, "N");
    l->Toolbar1->Pulsar("N");
    EXPECT_EQ(Pantallas::cargada<frmCat_ConexionesData>()->Correlativo->text(), "1");
}

TEST_F(frmCat_ConexionesTest, AListTheFileCannotCarryWritesNothingAtAll)
{
    // A file kept in the Windows code page (the "\xf1" is not UTF-8): a name outside that code page
    // cannot reach it, and then neither may the rest of the list.
    const QByteArray ansi = "[GENERAL]\r\nCONEXIONES=1\r\n"
                            "[CONEXION1]\r\nNOMBRE=Compa\xf1ia\r\nSERVER=srv01\r\n";
    EscribirArchivo(ini(), ansi, 0644);
    frmCat_Conexiones* l = AbrirDesdeLogin();
    l->Toolbar1->Pulsar("N");
    auto* d = Pantallas::cargada<frmCat_ConexionesData>();
    d->Descripcion->setText(QString::fromUtf8("Sucursal \u6771\u4eac"));
    d->Servidor->setText("srv02");
    // The form accepts the name, as it has no knowledge of the file's encoding; the failure shows
    // when the list closes and tries to save.
    d->btActualizar->click();
    l->Toolbar1->Pulsar("S");
    procesarTresRondas();
    // The bytes must be unchanged, count included. A partial write could leave CONEXIONES=2 with
    // no matching second entry.
    EXPECT_EQ(contenido(), ansi);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: No se pudo grabar el archivo de configuración"));
    // A failed save still closes the list and gives the login window back, so the user is not left
    // with a disabled window.
    EXPECT_TRUE(login->isEnabled());
}

TEST_F(frmCat_ConexionesTest, AFileThatCannotBeWrittenIsReported)
{
    // A folder where the file should be: nothing can be written there.
    QFile::remove(ini());
    ASSERT_TRUE(QDir(dir.ruta()).mkdir("Velora.ini"));
    frmCat_Conexiones* l = AbrirDesdeLogin();
    l->Toolbar1->Pulsar("N");
    auto* d = Pantallas::cargada<frmCat_ConexionesData>();
    d->Descripcion->setText("Central");
    // Exactly five characters, enough for the form to accept the entry and let the test reach the
    // save.
    d->Servidor->setText("srv01");
    d->btActualizar->click();
    l->Toolbar1->Pulsar("S");
    procesarTresRondas();
    // A single message for the whole save, not one for each key that could not be written.
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith("Error: No se pudo grabar el archivo de configuración"));
    EXPECT_TRUE(login->isEnabled());
}

} // namespace
