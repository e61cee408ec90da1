#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/settings/ArchivoIni.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const QByteArray Ejemplo = "; estaciones de caja\r\n"
                           "[GENERAL]\r\n"
                           "CONEXIONES=2\r\n"
                           "\r\n"
                           "[Conexion1]\r\n"
                           "Nombre = Central  \r\n"
                           "SERVER=srv01,1433\r\n"
                           "DATABASE=\r\n"
                           "WS1=\"  con blancos  \"\r\n"
                           "WS2='x'\r\n"
                           "URL=http://h/a=b\r\n"
                           "\r\n"
                           "[CAJA]\r\n"
                           "CAJA=7\r\n"
                           "[caja]\r\n"
                           "CAJA=9\r\n";

struct CasoLectura {
    const char* seccion;
    const char* clave;
    const char* defecto;
    const char* esperado;
};

TEST(ArchivoIni, ReadsWithTheRulesOfThePrivateProfileCalls)
{
    TempDir dir;
    QString ruta = dir.archivo("Velora.ini");
    EscribirArchivo(ruta, Ejemplo, 0644);
    ArchivoIni ini(ruta);
    const CasoLectura casos[] = {
        {"GENERAL", "CONEXIONES", "0", "2"},
        {"general", "conexiones", "0", "2"},          // names ignore case
        {"CONEXION1", "NOMBRE", "", "Central"},       // blanks around key and value dropped
        {"CONEXION1", "DATABASE", "TramontaOne", ""}, // present but empty: not the default
        {"CONEXION1", "WS1", "", "  con blancos  "},  // enclosing quotes removed
        {"CONEXION1", "WS2", "", "x"},
        {"CONEXION1", "URL", "", "http://h/a=b"}, // split at the first "="
        {"CONEXION1", "WEBSERVICE", "0", "0"},    // missing key
        {"CONEXION2", "NOMBRE", "nada", "nada"},  // missing section
        {"FEL", "DEBUG", "0  ", "0"},             // trailing blanks of the default dropped
        {"CAJA", "CAJA", "0", "7"},               // the first of two sections of one name
        {"", "estaciones de caja", "d", "d"},     // comments are no keys
    };
    for (const auto& c : casos)
        EXPECT_EQ(ini.Leer(c.seccion, c.clave, c.defecto), QString::fromUtf8(c.esperado))
            << c.seccion << "/" << c.clave;
    EXPECT_EQ(ArchivoIni(dir.archivo("no-existe.ini")).Leer("GENERAL", "CONEXIONES", "0"), "0");
    EXPECT_TRUE(ArchivoIni(dir.archivo("no-existe.ini")).Leer("A", "B").isEmpty());
}

TEST(ArchivoIni, LongValuesComeBackCutTo254Characters)
{
    TempDir dir;
    ArchivoIni ini(dir.archivo("x.ini"));
    QString largo = QString(300, QLatin1Char('a'));
    ASSERT_TRUE(ini.Escribir("S", "K", largo));
    EXPECT_EQ(ini.Leer("S", "K"), QString(254, QLatin1Char('a')));
    EXPECT_EQ(ini.Leer("S", "OTRA", largo).size(), 254);
    EXPECT_TRUE(Contenido(ini.ruta()).contains(largo.toUtf8())); // the file keeps the whole value
}

TEST(ArchivoIni, WritingCreatesFileSectionAndKeyAndKeepsTheRest)
{
    TempDir dir;
    QString ruta = dir.archivo("Velora.ini");
    ArchivoIni ini(ruta);
    ASSERT_TRUE(ini.Escribir("GENERAL", "CONEXIONES", "1"));
    EXPECT_EQ(Contenido(ruta), "[GENERAL]\nCONEXIONES=1\n");
    ASSERT_TRUE(ini.Escribir("CONEXION1", "NOMBRE", "Demo"));
    ASSERT_TRUE(ini.Escribir("general", "Otra", "x"));       // new key goes into the existing section
    ASSERT_TRUE(ini.Escribir("General", "conexiones", "2")); // existing key replaced in place
    EXPECT_EQ(Contenido(ruta), "[GENERAL]\nCONEXIONES=2\nOtra=x\n\n[CONEXION1]\nNOMBRE=Demo\n");

    QString otra = dir.archivo("otra.ini");
    EscribirArchivo(otra, Ejemplo, 0644);
    ArchivoIni ejemplo(otra);
    ASSERT_TRUE(ejemplo.Escribir("CONEXION1", "WEBSERVICE", "1"));
    QByteArray esperado = Ejemplo;
    esperado.replace("URL=http://h/a=b\r\n", "URL=http://h/a=b\r\nWEBSERVICE=1\r\n");
    EXPECT_EQ(Contenido(otra), esperado); // comments, blank lines and CRLF endings kept
}

TEST(ArchivoIni, LineBreaksInAValueAreWrittenAsBlanks)
{
    TempDir dir;
    ArchivoIni ini(dir.archivo("x.ini"));
    ASSERT_TRUE(ini.Escribir("POS", "PRNFACTURAS", "linea 1\r\nlinea 2\n[GENERAL]"));
    EXPECT_EQ(ini.Leer("POS", "PRNFACTURAS"), "linea 1  linea 2 [GENERAL]");
    EXPECT_EQ(ini.Leer("GENERAL", "x", "d"), "d");
}

TEST(ArchivoIni, NamesThatWouldBreakTheFileAreRefused)
{
    TempDir dir;
    ArchivoIni ini(dir.archivo("x.ini"));
    for (const char* nombre : {"A]B", "[A", "A\nB", "A\rB", "", "  "}) {
        EXPECT_FALSE(ini.Escribir(nombre, "K", "v")) << nombre;
        EXPECT_FALSE(ini.Escribir("S", nombre, "v")) << nombre;
    }
    EXPECT_FALSE(ini.Escribir("S", "K=1", "v"));
    // A key read as a comment line would report a write that can never be read back.
    for (const char* clave : {";K", "  ;K", ";"})
        EXPECT_FALSE(ini.Escribir("S", clave, "v")) << clave;
    EXPECT_FALSE(QFileInfo::exists(ini.ruta()));
    // Elsewhere in a key the ";" is an ordinary character.
    ASSERT_TRUE(ini.Escribir("S", "K;1", "v"));
    EXPECT_EQ(ini.Leer("S", "K;1"), "v");
}

TEST(ArchivoIni, AFolderThatCannotBeWrittenChangesNothing)
{
    TempDir dir;
    ArchivoIni ini(dir.archivo("falta/x.ini"));
    EXPECT_FALSE(ini.Escribir("S", "K", "v"));
    EXPECT_EQ(ini.Leer("S", "K", "d"), "d");
}

TEST(ArchivoIni, ReadsFilesWrittenInTheWindowsCodePage)
{
    TempDir dir;
    QString ruta = dir.archivo("x.ini");
    EscribirArchivo(ruta,
                    "[CONEXION1]\r\nNOMBRE=Compa\xf1"
                    "\xed"
                    "a\r\n",
                    0644);
    EXPECT_EQ(ArchivoIni(ruta).Leer("CONEXION1", "NOMBRE"), QString::fromUtf8("Compañía"));
    ASSERT_TRUE(ArchivoIni(ruta).Escribir("CONEXION1", "SERVER", "ñ"));
    EXPECT_EQ(ArchivoIni(ruta).Leer("CONEXION1", "NOMBRE"), QString::fromUtf8("Compañía"));
    EXPECT_EQ(ArchivoIni(ruta).Leer("CONEXION1", "SERVER"), QString::fromUtf8("ñ"));
}

// A file carried over from a Windows till keeps its code page: the euro and the other characters of
// bytes 0x80-0x9F read as Windows shows them, and a write changes only the entry it writes.
TEST(ArchivoIni, AWindowsFileIsReadInItsCodePageAndWrittenBackInIt)
{
    TempDir dir;
    const QString ruta = dir.archivo("Velora.ini");
    const QByteArray antes = "; caja \x93principal\x94\r\n"
                             "[EMPRESA]\r\n"
                             "SIGNO=\x80\r\n"
                             "NOMBRE=Compa\xf1\xed"
                             "a \x96 Tienda\r\n"
                             "RARO=\x81\x8d\r\n"
                             "CAJA=1\r\n";
    EscribirArchivo(ruta, antes, 0644);
    ArchivoIni ini(ruta);
    struct Caso {
        const char* clave;
        QString esperado;
    };
    const Caso casos[] = {{"SIGNO", QString::fromUtf8("€")},
                          {"NOMBRE", QString::fromUtf8("Compañía – Tienda")},
                          {"RARO", QString(QChar(0x81)) + QChar(0x8D)}};
    for (const auto& c : casos)
        EXPECT_EQ(ini.Leer("EMPRESA", c.clave), c.esperado) << c.clave;

    // What the code page cannot carry is refused, never written as "?": the file stays as it was.
    struct Rechazo {
        const char* seccion;
        const char* clave;
        const char* valor;
    };
    for (const Rechazo& r : {Rechazo{"EMPRESA", "CAJA", "2 ñ € ő"}, Rechazo{"EMPRESA", "CAJA", "日本"},
                             Rechazo{"EMPRESA", "CAJA", "caja 😀"}, Rechazo{"ŁÓDŹ", "CAJA", "2"},
                             Rechazo{"EMPRESA", "CAJAΩ", "2"}}) {
        EXPECT_FALSE(ini.Escribir(QString::fromUtf8(r.seccion), QString::fromUtf8(r.clave),
                                  QString::fromUtf8(r.valor)))
            << r.seccion << " " << r.clave << "=" << r.valor;
        EXPECT_EQ(Contenido(ruta), antes);
    }
    EXPECT_EQ(ini.Leer("EMPRESA", "CAJA"), "1");

    ASSERT_TRUE(ini.Escribir("EMPRESA", "CAJA", QString::fromUtf8("2 ñ € – Š")));
    QByteArray despues = antes;
    despues.replace("CAJA=1", "CAJA=2 \xf1 \x80 \x96 \x8a");
    EXPECT_EQ(Contenido(ruta), despues) << "only the written entry changes";
}

TEST(ArchivoIni, SeveralWritesReachTheFileAllOrNone)
{
    TempDir dir;
    const QString ruta = dir.archivo("Velora.ini");
    const QByteArray antes = "[GENERAL]\r\nCONEXIONES=1\r\n[CONEXION1]\r\nNOMBRE=Compa\xf1ia\r\n";
    EscribirArchivo(ruta, antes, 0644);
    ArchivoIni ini(ruta);
    // The second entry's name is past the code page, its server and the count are not: none is written.
    EXPECT_FALSE(ini.EscribirTodo({{"CONEXION2", "SERVER", "srv02"},
                                   {"CONEXION2", "NOMBRE", QString::fromUtf8("Sucursal 東京")},
                                   {"GENERAL", "CONEXIONES", "2"}}));
    EXPECT_EQ(Contenido(ruta), antes);
    // A name a section cannot take, after values that could be written, likewise.
    EXPECT_FALSE(ini.EscribirTodo({{"CONEXION2", "SERVER", "srv02"}, {"CONEX[2]", "NOMBRE", "x"}}));
    EXPECT_EQ(Contenido(ruta), antes);

    ASSERT_TRUE(ini.EscribirTodo({{"CONEXION2", "NOMBRE", QString::fromUtf8("Sucursal Peñas")},
                                  {"CONEXION2", "SERVER", "srv02"},
                                  {"GENERAL", "CONEXIONES", "2"}}));
    EXPECT_EQ(Contenido(ruta).toStdString(),
              std::string("[GENERAL]\r\nCONEXIONES=2\r\n[CONEXION1]\r\nNOMBRE=Compa\xf1ia\r\n"
                          "\r\n[CONEXION2]\r\nNOMBRE=Sucursal Pe\xf1"
                          "as\r\nSERVER=srv02\r\n"));
}

TEST(ArchivoIni, AUtf8FileStaysUtf8WithItsByteOrderMark)
{
    TempDir dir;
    const QString ruta = dir.archivo("x.ini");
    EscribirArchivo(ruta, "\xef\xbb\xbf[A]\nSIGNO=\xe2\x82\xac\n", 0644);
    ASSERT_TRUE(ArchivoIni(ruta).Escribir("A", "B", QString::fromUtf8("ñ")));
    EXPECT_EQ(Contenido(ruta), QByteArray("\xef\xbb\xbf[A]\nSIGNO=\xe2\x82\xac\nB=\xc3\xb1\n"));
}

} // namespace
