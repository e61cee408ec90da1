// The real program as it starts: what only an export, a certification, an upload or a SQL Server
// connection needs is not in its memory at its login window nor at its menu, nor is the stand-in's
// SQLite at its login window; no Qt plugin left in its folder is loaded. Each case starts the built
// executable and reads its /proc/<pid>/maps (or a planted plugin's mark) once its window reports
// itself (TRAMONTA_AVISO_VENTANAS).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <utility>
#include <vector>

#include "support/TempDir.h"

using namespace tramonta::pruebas;

namespace
{

// The libraries that must wait for their feature, by the start of their file name: the export's
// (libgsf with GIO and libxml2, libxlsxwriter with minizip), the network's (libcurl with its TLS,
// Kerberos, LDAP and SSH stacks), SQL Server's (db-lib with GnuTLS).
const char* const DeUnaFuncion[] = {
    "libcurl",   "libgsf",   "libgio-2",       "libxml2", "libxlsxwriter", "libminizip", "libsybdb",
    "libgnutls", "libkrb5.", "libgssapi_krb5", "libldap", "libssh2",       "libnghttp2", "librtmp",
};

class ProgramaEnMarcha
{
public:
    // Starts `programa` with `argumentos` in `carpeta` and waits up to 30 s for its window `ventana`.
    // `ambiente`: variables set besides (or in place of) the offscreen platform.
    ProgramaEnMarcha(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                     const QString& ventana, const QString& credenciales = {},
                     const std::vector<std::pair<QString, QString>>& ambiente = {})
        : aviso_(carpeta + "/aviso")
    {
        QFile(aviso_).open(QIODevice::WriteOnly);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TRAMONTA_AVISO_VENTANAS", aviso_);
        if (!credenciales.isEmpty())
            env.insert("TRAMONTA_CREDENCIALES", credenciales);
        for (const auto& [nombre, valor] : ambiente)
            env.insert(nombre, valor);
        p_.setProcessEnvironment(env);
        p_.setWorkingDirectory(carpeta);
        p_.start(programa, argumentos);
        if (!p_.waitForStarted(10000))
            return;
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 30000 && p_.state() == QProcess::Running) {
            QFile f(aviso_);
            if (f.open(QIODevice::ReadOnly) && f.readAll().split('\n').contains(ventana.toUtf8())) {
                visto_ = true;
                break;
            }
            QThread::msleep(20);
        }
    }
    ~ProgramaEnMarcha()
    {
        p_.kill();
        p_.waitForFinished(5000);
    }

    bool Visto() const { return visto_ && p_.state() == QProcess::Running; }

    // The libraries of `nombres` that the process has mapped now.
    QStringList Cargadas(const char* const* nombres, size_t cuantos)
    {
        QFile f(QStringLiteral("/proc/%1/maps").arg(p_.processId()));
        QStringList hallados;
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no maps)")};
        const QByteArray mapas = f.readAll();
        for (size_t i = 0; i < cuantos; ++i)
            if (mapas.contains(QByteArray("/") + nombres[i]))
                hallados << QString::fromLatin1(nombres[i]);
        return hallados;
    }

private:
    QString aviso_;
    QProcess p_;
    bool visto_ = false;
};

QString programa()
{
    return QCoreApplication::applicationDirPath() + "/../bin/tramonta-caja";
}

// The program copied into `dir` with its settings file beside it (one stand-in connection) and a
// credentials file of its own, as an installation has them (the settings file sits beside the
// executable): `copia` and `credenciales` name them.
void Instalar(const TempDir& dir, QString* copia, QString* credenciales)
{
    *copia = dir.ruta() + "/tramonta-caja";
    ASSERT_TRUE(QFile::copy(programa(), *copia));
    QFile(*copia).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile ini(dir.ruta() + "/Velora.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[GENERAL]\nCONEXIONES=1\n\n[CONEXION1]\nNOMBRE=Demo\nSERVER=sqlite:%1/suite.db\n"
                       "DATABASE=TramontaOne\nWS1=\nWS2=\nWEBSERVICE=0\n\n[CAJA]\nCAJA=1\n")
            .arg(dir.ruta())
            .toUtf8());
    ini.close();
    QFile c(dir.ruta() + "/credenciales");
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("clave_sql = sin-uso\n");
    c.close();
    c.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    *credenciales = c.fileName();
}

TEST(StartUp, TheLoginWindowIsUpWithoutTheLibrariesOfExportsCertificationsAndSqlServer)
{
    ASSERT_TRUE(QFileInfo::exists(programa())) << programa().toStdString();
    TempDir dir;
    ProgramaEnMarcha p(programa(), {}, dir.ruta(), "fLogin");
    ASSERT_TRUE(p.Visto());
    const char* const conClaves[] = {"libcrypto", "libssl"};
    const char* const delSustituto[] = {"libsqlite3"};
    EXPECT_EQ(p.Cargadas(DeUnaFuncion, std::size(DeUnaFuncion)), QStringList());
    // Nor the stand-in's password hashing: no password has been checked yet.
    EXPECT_EQ(p.Cargadas(conClaves, std::size(conClaves)), QStringList());
    // Nor the stand-in's SQLite: no file of it has been opened yet.
    EXPECT_EQ(p.Cargadas(delSustituto, std::size(delSustituto)), QStringList());
    // Once the start's check of the network library has answered, as before.
    QThread::msleep(1000);
    ASSERT_TRUE(p.Visto());
    EXPECT_EQ(p.Cargadas(DeUnaFuncion, std::size(DeUnaFuncion)), QStringList());
    EXPECT_EQ(p.Cargadas(conClaves, std::size(conClaves)), QStringList());
    EXPECT_EQ(p.Cargadas(delSustituto, std::size(delSustituto)), QStringList());
}

// Logged in from the command line on a stand-in database of its own, as the demo runs it.
TEST(StartUp, TheMenuIsUpWithoutTheLibrariesOfExportsCertificationsAndSqlServer)
{
    ASSERT_TRUE(QFileInfo::exists(programa())) << programa().toStdString();
    TempDir dir;
    QString copia, credenciales;
    ASSERT_NO_FATAL_FAILURE(Instalar(dir, &copia, &credenciales));

    ProgramaEnMarcha p(copia, {"-u", "demo", "-p", "demo2024", "-c", "0"}, dir.ruta(), "frmMenu",
                       credenciales);
    ASSERT_TRUE(p.Visto());
    EXPECT_EQ(p.Cargadas(DeUnaFuncion, std::size(DeUnaFuncion)), QStringList());
}

// Plugins of our own, each leaving a mark in a file when a process loads it, planted in the folders Qt
// searches inside the program's folder: a picture-format plugin (the logo is read at the login) and a
// platform plugin that the start asks for first ("marcatramonta;offscreen"), which Qt loads while the
// application object is built. The program's folder is the copy's own, writable as an installation's
// is. Neither is loaded, nor are they from a folder that a qt.conf planted there names; the platform
// plugin in a folder that QT_PLUGIN_PATH names is.
TEST(StartUp, APluginPlantedInTheProgramsFolderIsNeverLoadedOneInQtPluginPathIs)
{
    ASSERT_TRUE(QFileInfo::exists(programa())) << programa().toStdString();
    TempDir dir;
    QString copia, credenciales;
    ASSERT_NO_FATAL_FAILURE(Instalar(dir, &copia, &credenciales));
    auto plantar = [](const QString& carpeta, const char* sub, const char* plugin) {
        QDir().mkpath(carpeta + "/" + sub);
        return QFile::copy(QString::fromUtf8(plugin), carpeta + "/" + sub + "/libmarca.so");
    };
    for (const char* sub : {"imageformats", "platforms", "styles", "iconengines"})
        ASSERT_TRUE(
            plantar(dir.ruta(), sub,
                    QByteArray(sub) == "platforms" ? TRAMONTA_MARCA_PLATAFORMA : TRAMONTA_MARCA_IMAGEN));
    const QString marca = dir.ruta() + "/marca";
    auto marcas = [&] {
        QFile f(marca);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };
    {
        ProgramaEnMarcha p(
            copia, {"-u", "demo", "-p", "demo2024", "-c", "0"}, dir.ruta(), "frmMenu", credenciales,
            {{"QT_QPA_PLATFORM", "marcatramonta;offscreen"}, {"TRAMONTA_MARCA_PLUGIN", marca}});
        ASSERT_TRUE(p.Visto());
        EXPECT_EQ(marcas(), QStringList());
    }

    // Nor from a folder that a qt.conf beside the program names as Qt's own.
    TempDir otra;
    ASSERT_TRUE(plantar(otra.ruta(), "platforms", TRAMONTA_MARCA_PLATAFORMA));
    ASSERT_TRUE(plantar(otra.ruta(), "imageformats", TRAMONTA_MARCA_IMAGEN));
    {
        QFile conf(dir.ruta() + "/qt.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("[Paths]\nPrefix=%1\nPlugins=%1\n").arg(otra.ruta()).toUtf8());
        conf.close();
        ProgramaEnMarcha p(
            copia, {"-u", "demo", "-p", "demo2024", "-c", "0"}, dir.ruta(), "frmMenu", credenciales,
            {{"QT_QPA_PLATFORM", "marcatramonta;offscreen"}, {"TRAMONTA_MARCA_PLUGIN", marca}});
        ASSERT_TRUE(p.Visto());
        EXPECT_EQ(marcas(), QStringList());
        ASSERT_TRUE(QFile::remove(dir.ruta() + "/qt.conf"));
    }

    // The environment is whoever starts the program's: a folder it names is searched.
    TempDir nombrada;
    ASSERT_TRUE(plantar(nombrada.ruta(), "platforms", TRAMONTA_MARCA_PLATAFORMA));
    ProgramaEnMarcha p(copia, {}, dir.ruta(), "fLogin", credenciales,
                       {{"QT_QPA_PLATFORM", "marcatramonta;offscreen"},
                        {"TRAMONTA_MARCA_PLUGIN", marca},
                        {"QT_PLUGIN_PATH", nombrada.ruta()}});
    ASSERT_TRUE(p.Visto());
    EXPECT_EQ(marcas(), QStringList{"platforms"});
}

} // namespace
