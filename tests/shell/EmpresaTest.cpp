/*
 * Checks how the company row, single parameters and the FEL settings reach the globals SYSDATA and
 * ParametrosFEL. A test first queues answers under the exact SQL text, then calls the loader, then
 * compares the globals with the calls, openings and boxes that the database and dialog doubles
 * recorded. Answers queued under one text come back in the order they were queued, so the loader
 * calls must follow that order. The globals outlive a test, which is why the fixture resets them
 * around it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "shell/Rutinas.h"
#include "shell/zCommon.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// The 40 by 20 size is not square and is checked again in the logo test, where it shows that the
// picture in the list is this one.
QByteArray Png()
{
    QImage img(40, 20, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// FilaCompleta follows the same order, and the tests change cells by position: 0 to 2 must hold a
// value, 3 to 7 may be null, 8 is the logo.
const QStringList Columnas{"eServicio",           "NOMCORP",   "LOGO_INDEX", "IdAgencia", "XHTTP", "XFTP",
                           "ContaFormatoCuentas", "IdCliente", "LOGO",       "TQVER"};

Recordset::Fila FilaCompleta()
{
    return {Valor("http://srv/RegistraFactura.asmx"),
            Valor("Empresa Demo"),
            Valor(4),
            Valor("sv"),
            Valor("docs.example"),
            Valor("ftp.example"),
            Valor("#-##-###"),
            Valor(23),
            Valor::Nulo(Valor::Tipo::Bytes),
            Valor("1.0.0.550")};
}

class EmpresaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion = RegistroSesion();
        // Has to follow the reset, since the login stamp sends this user as its parameter.
        Sesion.IdUsuario = "ana";
        SYSDATA = RegistroSysData();
    }
    void TearDown() override
    {
        // Screens are unloaded and pending events run before the globals are cleared, so events a
        // test left behind run here and not in the next test.
        Pantallas::descargarTodas();
        QApplication::processEvents();
        Sesion = RegistroSesion();
        SYSDATA = RegistroSysData();
        ParametrosFEL = RegistroParametrosFEL();
    }
    // Each call queues one more answer behind those already waiting.
    void ConFila(const Recordset::Fila& fila)
    {
        db.ResponderSentencia("SELECT * FROM SYSDATA", ScriptedDb::Filas(Columnas, {fila}));
    }

    ScriptedDb db;
    ScriptedDialogs cajas;
};

TEST_F(EmpresaTest, LoadsTheRowAndStampsTheLastLoginWithAParameter)
{
    ConFila(FilaCompleta());
    ASSERT_TRUE(CargarSysData());
    EXPECT_EQ(SYSDATA.eServicio, "http://srv/RegistraFactura.asmx");
    EXPECT_EQ(SYSDATA.NOMCORP, "Empresa Demo");
    EXPECT_EQ(SYSDATA.LOGO_INDEX, 4); // no logo: the stored position stays
    EXPECT_EQ(SYSDATA.IdAgencia, "sv");
    EXPECT_EQ(SYSDATA.XHTTP, "docs.example");
    EXPECT_EQ(SYSDATA.XFTP, "ftp.example");
    EXPECT_EQ(SYSDATA.ContaFormatoCuentas, "#-##-###");
    EXPECT_EQ(SYSDATA.IdCliente, 23);
    // The mask "#-##-###" deals the six digits into groups of 1, 2 and 3: 1, 01 and 001.
    EXPECT_EQ(FormatoCuenta("101001"), "1-01-001"); // the account mask follows the settings

    ASSERT_EQ(db.Llamadas().size(), 2u);
    EXPECT_FALSE(db.Llamadas()[0].procedimiento);
    const LlamadaRegistrada& sello = db.Llamadas()[1];
    EXPECT_FALSE(sello.procedimiento);
    EXPECT_EQ(sello.texto, "UPDATE Usuarios SET LastLogin = GETDATE() WHERE IdUsuario = @IdUsuario");
    ASSERT_EQ(sello.parametros.size(), 1u);
    // The description carries the type, so this also shows that the user went as a text parameter
    // and not inside the statement.
    EXPECT_EQ(sello.parametros[0].valor.describir(), "Texto:'ana'");
    EXPECT_EQ(db.Aperturas().size(), 1u); // both on the same connection
    EXPECT_FALSE(db.Aperturas()[0].ladoServidor);
    EXPECT_EQ(db.Aperturas()[0].tiempoComando, 0);
    EXPECT_FALSE(Conexion.Abierta());
    EXPECT_EQ(Pantallas::cargada<zCommon>(), nullptr); // created only for a logo
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(EmpresaTest, NullsReadAsEmptyOrZeroWhereAllowed)
{
    Recordset::Fila fila = FilaCompleta();
    // Each null keeps the type of its column: text for 3 to 6, integer for IdCliente at 7.
    for (int c : {3, 4, 5, 6})
        fila[size_t(c)] = Valor::Nulo(Valor::Tipo::Texto);
    fila[7] = Valor::Nulo(Valor::Tipo::Entero);
    ConFila(fila);
    ASSERT_TRUE(CargarSysData());
    EXPECT_EQ(SYSDATA.IdAgencia, "");
    EXPECT_EQ(SYSDATA.XHTTP, "");
    EXPECT_EQ(SYSDATA.XFTP, "");
    EXPECT_EQ(SYSDATA.ContaFormatoCuentas, "");
    EXPECT_EQ(SYSDATA.IdCliente, 0);
}

TEST_F(EmpresaTest, NullsWhereTheRowMustHoldAValueStopTheLogin)
{
    // Queues three rows with one null each: eServicio, then NOMCORP, then LOGO_INDEX, the one
    // integer among them.
    for (int c : {0, 1, 2}) {
        Recordset::Fila fila = FilaCompleta();
        fila[size_t(c)] = Valor::Nulo(c == 2 ? Valor::Tipo::Entero : Valor::Tipo::Texto);
        ConFila(fila);
    }
    // Fourth in the queue is a result with columns but no rows, met by the call after the loop.
    db.ResponderSentencia("SELECT * FROM SYSDATA", ScriptedDb::Filas(Columnas));
    for (int c : {0, 1, 2}) {
        cajas.Olvidar();
        // Clears the recorded calls so that each round counts from zero; the queued answers have
        // to survive it, as the next round still needs its row.
        db.Olvidar();
        EXPECT_FALSE(CargarSysData());
        ASSERT_EQ(cajas.Informaciones().size(), 1);
        // The message ends with the column at fault, so the round with c = 2 must end in
        // "LOGO_INDEX.".
        EXPECT_TRUE(cajas.Informaciones()[0].endsWith(Columnas[c] + "."))
            << cajas.Informaciones()[0].toStdString();
        EXPECT_EQ(db.Llamadas().size(), 1u); // no stamp
    }
    cajas.Olvidar();
    EXPECT_FALSE(CargarSysData());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: No se encontraron los datos de la empresa (SYSDATA)."});
}

TEST_F(EmpresaTest, ALogoBecomesImage27OfTheSharedList)
{
    Recordset::Fila fila = FilaCompleta();
    fila[8] = Valor::Bytes(Png());
    ConFila(fila);
    // The second answer is the same row with bytes that decode to no image; it waits for the
    // second load below.
    fila[8] = Valor::Bytes("no es una imagen");
    ConFila(fila);
    ASSERT_TRUE(CargarSysData());
    // The row stores 4; a logo that can be decoded replaces it with its own position in the list.
    EXPECT_EQ(SYSDATA.LOGO_INDEX, 27);
    zCommon* z = Pantallas::cargada<zCommon>();
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(z->isVisible());
    // Count and position are both 27, so positions start at 1 and the logo is the last entry.
    EXPECT_EQ(z->ListaDeIconos.Cantidad(), 27);
    EXPECT_EQ(z->ListaDeIconos.Clave(27), "OX");
    EXPECT_EQ(z->ListaDeIconos.Imagen(SYSDATA.LOGO_INDEX).size(), QSize(40, 20));
    EXPECT_EQ(z->ListaDeIconos.Imagen("OX").size(), QSize(40, 20));
    EXPECT_FALSE(z->Image1->pixmap().isNull());

    // Bytes that are no picture leave the stored position.
    SYSDATA = RegistroSysData();
    // SYSDATA was reset just before, so the 4 below can come only from the second row and the 27
    // of the first load cannot linger.
    ASSERT_TRUE(CargarSysData());
    EXPECT_EQ(SYSDATA.LOGO_INDEX, 4);
}

TEST_F(EmpresaTest, GetParametroReadsOneValueWithAParameter)
{
    const QString sql = "SELECT Valor FROM Parametros WHERE Parametro = @Parametro";
    db.ResponderSentencia(sql, ScriptedDb::Filas({"Valor"}, {{Valor("S")}}));
    // Null and a missing row both come back as an empty text, so a caller cannot tell them apart.
    db.ResponderSentencia(sql, ScriptedDb::Filas({"Valor"}, {{Valor::Nulo()}}));
    db.ResponderSentencia(sql, ScriptedDb::Filas({"Valor"}));
    EXPECT_EQ(GetParametro("FEL"), "S");
    EXPECT_EQ(GetParametro("CCF"), "");       // Null
    EXPECT_EQ(GetParametro("FESVToken"), ""); // no row
    ASSERT_EQ(db.Llamadas().size(), 3u);
    EXPECT_EQ(db.Llamadas()[0].parametro("@Parametro")->describir(), "Texto:'FEL'");
    // Each call opens the connection for itself and closes it, unlike CargarSysData, which runs
    // its two statements on one opening.
    EXPECT_EQ(db.Aperturas().size(), 3u);
    EXPECT_FALSE(Conexion.Abierta());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

TEST_F(EmpresaTest, CargarParametrosFELReadsSixParametersAndTheDebugSwitch)
{
    TempDir dir;
    // Nothing has been written to this file yet, so the first load finds no FEL section and DEBUG
    // must come out 0.
    Sesion.ArchivoIni = dir.archivo("Velora.ini");
    const QString sql = "SELECT Valor FROM Parametros WHERE Parametro = @Parametro";
    // The six values all differ, so fields filled in the wrong order would show.
    for (const char* v : {"usr1", "usr2", "clave1", "clave2", "a@b.example", "1234567-8"})
        db.ResponderSentencia(sql, ScriptedDb::Filas({"Valor"}, {{Valor(v)}}));
    CargarParametrosFEL();
    EXPECT_EQ(ParametrosFEL.FelUsuario1, "usr1");
    EXPECT_EQ(ParametrosFEL.FelUsuario2, "usr2");
    EXPECT_EQ(ParametrosFEL.FelPassword1, "clave1");
    EXPECT_EQ(ParametrosFEL.FelPassword2, "clave2");
    EXPECT_EQ(ParametrosFEL.FelMail1, "a@b.example");
    EXPECT_EQ(ParametrosFEL.corpNIT, "1234567-8");
    EXPECT_EQ(ParametrosFEL.DEBUG, 0); // no FEL section
    QStringList claves;
    for (const auto& l : db.Llamadas())
        claves << l.parametro("@Parametro")->aTexto();
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(claves, (QStringList{"FelUsuario1", "FelUsuario2", "FelPassword1", "FelPassword2", "FelMail1",
                                   "corpNIT"}));

    // Only a whole number counts; anything else, a fraction or trailing letters included, is 0.
    for (auto [texto, esperado] : {std::pair{"1", 1},
                                   {"abc", 0},
                                   {"2x", 0},
                                   {"1x", 0},
                                   {"1.5", 0},
                                   {"1,0", 0},
                                   {"", 0},
                                   {"0", 0},
                                   {"2", 2},
                                   {"-1", -1},
                                   {"70000", 0}}) {
        EscribirIni(Sesion.ArchivoIni, "fel", "debug", texto);
        // Each load must set DEBUG afresh: after "1" gives 1, "abc" has to bring it back to 0.
        // 70000 is a whole number but also gives 0, so there is an upper bound. The six answers
        // were queued once, so these rounds look at DEBUG alone.
        CargarParametrosFEL();
        EXPECT_EQ(ParametrosFEL.DEBUG, esperado) << texto;
    }
}

} // namespace
