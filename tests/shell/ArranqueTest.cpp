// The real program as it starts: what only an export, a certification, an upload or a SQL Server
// connection needs is not in its memory at its login window nor at its menu, nor is the stand-in's
// SQLite at its login window. Each case starts the built executable and reads its /proc/<pid>/maps
// once its window reports itself (TRAMONTA_AVISO_VENTANAS).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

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
    ProgramaEnMarcha(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                     const QString& ventana, const QString& credenciales = {})
        : aviso_(carpeta + "/aviso")
    {
        QFile(aviso_).open(QIODevice::WriteOnly);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TRAMONTA_AVISO_VENTANAS", aviso_);
        if (!credenciales.isEmpty())
            env.insert("TRAMONTA_CREDENCIALES", credenciales);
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
    // The settings file sits beside the executable: a copy of it in a folder of its own.
    const QString copia = dir.ruta() + "/tramonta-caja";
    ASSERT_TRUE(QFile::copy(programa(), copia));
    QFile(copia).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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

    ProgramaEnMarcha p(copia, {"-u", "demo", "-p", "demo2024", "-c", "0"}, dir.ruta(), "frmMenu",
                       c.fileName());
    ASSERT_TRUE(p.Visto());
    EXPECT_EQ(p.Cargadas(DeUnaFuncion, std::size(DeUnaFuncion)), QStringList());
}

} // namespace
