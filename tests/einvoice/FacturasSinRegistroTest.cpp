// The list of invoices certified or received and not recorded, as this workstation keeps it: programs
// of one account adding entries at the same time, a damaged file, a name that is no plain file, a list
// at its size limit, and a lock another program keeps.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FelPruebas.h"
#include "db/Sesion.h"
#include "einvoice/FacturasSinRegistro.h"
#include "platform/files/ArchivoCompleto.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/Empresa.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class ListaSinRegistro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sesion.CadenaConexion = QStringLiteral(
            "Provider=SQLOLEDB.1;User ID=qor;Initial Catalog=TramontaOne;Data Source=servidor-a");
    }
    // A certified FEL invoice of this connection, as the certification keeps it.
    static FacturaSinRegistro Fel(const QString& serie, long long numero)
    {
        FacturaSinRegistro f;
        f.Serie = serie;
        f.Numero = numero;
        f.Fecha = QStringLiteral("17/12/2026 08:00");
        f.Nit = QStringLiteral("CF");
        f.Cliente = QStringLiteral("CONSUMIDOR FINAL");
        f.Total = QStringLiteral("290.64");
        f.Uuid = QStringLiteral("5E7F9A1B-3A9B-4C1D-8E2F-112233445566");
        f.Resultado = QStringLiteral("true");
        f.Descripcion = QStringLiteral("Certificado");
        f.IdSat = QStringLiteral("983256093");
        f.IdSerieSat = QStringLiteral("5E7F9A1B");
        f.CertificadoB64 = QStringLiteral("PD94bWwgdmVyc2lvbj0iMS4wIj8+PGEvPg==");
        return f;
    }
    static QStringList Claves(const std::vector<FacturaSinRegistro>& l)
    {
        QStringList r;
        for (const FacturaSinRegistro& f : l)
            r << f.Serie + QStringLiteral("-") + QString::number(f.Numero);
        return r;
    }

    TempDir dir;
    const PerfilDePrueba perfil{dir.archivo(QStringLiteral("perfil/Perfil.ini"))};
    ScriptedDialogs cajas;
};

// Two programs of one account add their invoices at the same time, each in its own process: every
// entry of both is in the file afterwards.
TEST_F(ListaSinRegistro, TwoProgramsAddingEntriesAtOnceLoseNoneOfEachOthers)
{
    constexpr int kPorPrograma = 40;
    if (qEnvironmentVariableIsSet("TRAMONTA_LISTA_ESCRIBE")) {
        FijarRutaPerfilUsuario(qEnvironmentVariable("TRAMONTA_LISTA_PERFIL"));
        OlvidarFacturasSinRegistro();
        const QString serie = qEnvironmentVariable("TRAMONTA_LISTA_ESCRIBE");
        // Each has shown its list (as a program that opened its unsigned invoices has), says it is
        // ready and waits for the parent's line, so that both write together.
        EXPECT_TRUE(FacturasSinRegistro().empty());
        std::cout << "LISTO" << std::endl;
        std::string linea;
        std::getline(std::cin, linea);
        for (int i = 1; i <= kPorPrograma; ++i)
            EXPECT_TRUE(AnotarFacturaSinRegistro(Fel(serie, i)));
        EXPECT_TRUE(cajas.Mostradas().empty());
        return;
    }
    QDir().mkpath(QFileInfo(RutaFacturasSinRegistro()).absolutePath());
    std::vector<std::unique_ptr<QProcess>> programas;
    for (const char* serie : {"FELA", "FELB"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TRAMONTA_LISTA_ESCRIBE"), QLatin1String(serie));
        entorno.insert(QStringLiteral("TRAMONTA_LISTA_PERFIL"),
                       dir.archivo(QStringLiteral("perfil/Perfil.ini")));
        p->setProcessEnvironment(entorno);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral(
                     "--gtest_filter=ListaSinRegistro.TwoProgramsAddingEntriesAtOnceLoseNoneOfEachOthers")});
        ASSERT_TRUE(p->waitForStarted(30000));
        programas.push_back(std::move(p));
    }
    for (auto& p : programas) {
        QByteArray dicho;
        while (!dicho.contains("LISTO\n") && p->waitForReadyRead(60000))
            dicho += p->readAllStandardOutput();
        ASSERT_TRUE(dicho.contains("LISTO\n"))
            << dicho.toStdString() << p->readAllStandardError().toStdString();
    }
    for (auto& p : programas)
        p->write("\n");
    for (auto& p : programas) {
        p->closeWriteChannel();
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << salida.toStdString();
        EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
    }
    const QStringList leidas = Claves(FacturasSinRegistro());
    EXPECT_EQ(leidas.size(), 2 * kPorPrograma);
    for (const char* serie : {"FELA", "FELB"})
        for (int i = 1; i <= kPorPrograma; ++i)
            EXPECT_TRUE(leidas.contains(QLatin1String(serie) + QStringLiteral("-") + QString::number(i)))
                << serie << "-" << i;
}

// A file that does not read whole is kept under another name and said once; what reads of it is still
// offered, and the next entry is added to it rather than written over it.
TEST_F(ListaSinRegistro, ADamagedFileIsKeptAsideSaidOnceAndItsReadableEntriesAreStillOffered)
{
    ASSERT_TRUE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 1)));
    ASSERT_TRUE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 2)));
    const QString ruta = RutaFacturasSinRegistro();
    const QByteArray sano = LeerArchivo(ruta);
    const QList<QByteArray> lineas = sano.split('\n');
    ASSERT_EQ(lineas.size(), 4);
    const QByteArray encabezado = lineas[0] + '\n';
    const QByteArray uno = lineas[1] + '\n';
    const QByteArray dos = lineas[2] + '\n';
    struct Caso {
        const char* nombre;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"the last line without its break", encabezado + uno + dos.chopped(1)},
        {"the last line cut short", encabezado + uno + dos.left(20)},
        {"a byte that is not UTF-8", encabezado + uno + "FEL\t3\t\xd1" + dos.mid(6) + dos},
        {"a line that is not ours", encabezado + uno + "[Caja]\n" + dos},
        {"more than the largest list",
         encabezado + uno + dos + QByteArray(TamanoMaximoFacturasSinRegistro, 'x') + "\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const QString& a : ListasSinRegistroApartadas())
            QFile::remove(a);
        EscribirArchivo(ruta, c.bytes);
        OlvidarFacturasSinRegistro();
        cajas.Olvidar();

        const bool conDos = QByteArray(c.nombre) != "the last line without its break" &&
                            QByteArray(c.nombre) != "the last line cut short";
        const QStringList esperadas = conDos ? QStringList{"FEL-1", "FEL-2"} : QStringList{"FEL-1"};
        EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), esperadas);
        EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), esperadas);
        const QStringList apartados = ListasSinRegistroApartadas();
        ASSERT_EQ(apartados.size(), 1);
        EXPECT_EQ(AvisosFacturasSinRegistro(), QStringList{ArchivoSinRegistroDanado.arg(ruta, apartados[0])});
        EXPECT_TRUE(AvisosFacturasSinRegistro().isEmpty()) << "said once";
        EXPECT_TRUE(cajas.Mostradas().empty()) << "the list answers, its caller shows";
        EXPECT_EQ(LeerArchivo(apartados[0]), c.bytes) << "kept as it was";

        // A new start reads the entries again, and says nothing more.
        OlvidarFacturasSinRegistro();
        ASSERT_TRUE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 9)));
        EXPECT_EQ(Claves(FacturasSinRegistro()), esperadas + QStringList{"FEL-9"});
        const QStringList avisos = AvisosFacturasSinRegistro();
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    }
}

// A folder, a FIFO or a link under the file's name is never opened: said once, nothing waits on it,
// and what would have been written is kept for this run.
TEST_F(ListaSinRegistro, ANameThatIsNoPlainFileIsRefusedWithoutWaitingAndEntriesAreKeptForTheRun)
{
    const QString ruta = RutaFacturasSinRegistro();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    const QString otro = dir.archivo(QStringLiteral("otro.txt"));
    EscribirArchivo(otro, "TramontaCaja facturas certificadas sin registro 1\n");
    struct Caso {
        const char* nombre;
        std::function<bool()> crear;
    };
    const Caso casos[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(ruta).constData(), 0600) == 0; }},
        {"a folder", [&] { return QDir().mkdir(ruta); }},
        {"a link to a file", [&] { return QFile::link(otro, ruta); }},
        {"a link to a device", [&] { return QFile::link(QStringLiteral("/dev/zero"), ruta); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(c.crear());
        OlvidarFacturasSinRegistro();
        cajas.Olvidar();

        EXPECT_TRUE(FacturasSinRegistro().empty());
        EXPECT_TRUE(FacturasSinRegistro().empty());
        EXPECT_EQ(AvisosFacturasSinRegistro(), QStringList{ArchivoSinRegistroNoComun.arg(ruta)});
        EXPECT_FALSE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 4)));
        EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), QStringList{"FEL-4"});
        EXPECT_TRUE(QuitarFacturaSinRegistro(QStringLiteral("FEL"), 4));
        EXPECT_TRUE(FacturasSinRegistro().empty());
        const QStringList avisos = AvisosFacturasSinRegistro();
        EXPECT_TRUE(avisos.isEmpty()) << "said once: " << avisos.join(u'\n').toStdString();
        EXPECT_TRUE(cajas.Mostradas().empty());
        QFileInfo nombre(ruta);
        EXPECT_FALSE(nombre.isFile() && !nombre.isSymLink()) << "left as it was";
        if (nombre.isDir() && !nombre.isSymLink())
            QDir().rmdir(ruta);
        else
            QFile::remove(ruta);
    }
    EXPECT_EQ(LeerArchivo(otro), QByteArray("TramontaCaja facturas certificadas sin registro 1\n"));
}

// An entry names its connection: another server or database of the same account does not see it, nor
// remove it.
TEST_F(ListaSinRegistro, AnEntryIsOfferedAndRemovedOnItsOwnConnectionOnly)
{
    ASSERT_TRUE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 1)));
    const QString propia = Sesion.CadenaConexion;
    for (const QString& otra :
         {QStringLiteral(
              "Provider=SQLOLEDB.1;User ID=qor;Initial Catalog=TramontaOne;Data Source=servidor-b"),
          QStringLiteral(
              "Provider=SQLOLEDB.1;User ID=qor;Initial Catalog=TramontaPruebas;Data Source=servidor-a")}) {
        SCOPED_TRACE(otra.toStdString());
        Sesion.CadenaConexion = otra;
        EXPECT_TRUE(FacturasSinRegistroDeEstaConexion().empty());
        EXPECT_TRUE(QuitarFacturaSinRegistro(QStringLiteral("FEL"), 1));
        EXPECT_EQ(Claves(FacturasSinRegistro()), QStringList{"FEL-1"});
    }
    Sesion.CadenaConexion = propia;
    // The same server and database under another company of the suite.
    SYSDATA.IdCliente = 8;
    EXPECT_TRUE(FacturasSinRegistroDeEstaConexion().empty());
    EXPECT_TRUE(QuitarFacturaSinRegistro(QStringLiteral("FEL"), 1));
    EXPECT_EQ(Claves(FacturasSinRegistro()), QStringList{"FEL-1"});
    SYSDATA.IdCliente = 0;
    EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), QStringList{"FEL-1"});
    EXPECT_TRUE(QuitarFacturaSinRegistro(QStringLiteral("FEL"), 1));
    EXPECT_TRUE(FacturasSinRegistro().empty());
    EXPECT_FALSE(QFileInfo::exists(RutaFacturasSinRegistro()));
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// Entries of an earlier file are written back as they were, naming no connection, when the file is
// changed for another entry.
TEST_F(ListaSinRegistro, EntriesOfAnEarlierFileAreKeptWhenTheFileIsWrittenAgain)
{
    const QString ruta = RutaFacturasSinRegistro();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    const QByteArray respuesta = QByteArray("{\"estado\":\"PROCESADO\",\n\t\"x\": 1}").toBase64();
    EscribirArchivo(ruta, "TramontaCaja facturas certificadas sin registro 2\n"
                          "FEL\t9\t17/12/2026 08:00\tCF\tCONSUMIDOR FINAL\t290.64\n"
                          "FSV\t1001\t30/07/2024 14:05\t04567890-1\tMARIA\t26.05\t01\tCODIGO\tPROCESADO\t"
                          "2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8\t" +
                              respuesta + "\n");
    const std::vector<FacturaSinRegistro> antes = FacturasSinRegistro();
    ASSERT_TRUE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 1)));
    OlvidarFacturasSinRegistro();
    const std::vector<FacturaSinRegistro> despues = FacturasSinRegistro();
    ASSERT_EQ(despues.size(), 3u);
    EXPECT_TRUE(LeerArchivo(ruta).startsWith("TramontaCaja facturas certificadas sin registro 3\n"));
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(despues[i].Antigua);
        EXPECT_TRUE(despues[i].Servidor.isEmpty() && despues[i].Base.isEmpty());
        const auto campos = [](const FacturaSinRegistro& f) {
            return QStringList{
                f.Serie,   QString::number(f.Numero), f.Fecha,     f.Nit,    f.Cliente, f.Total,
                f.TipoDte, f.CodigoGeneracion,        f.Respuesta, f.Estado, f.Sello};
        };
        EXPECT_EQ(campos(despues[i]), campos(antes[i]));
    }
    EXPECT_FALSE(despues[2].Antigua);
    EXPECT_EQ(despues[2].Servidor, QStringLiteral("servidor-a"));
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
}

// A list as large as it may be when a certification starts takes the next certified invoice whose
// record failed, even a large one: after a restart every entry is read back and offered, nothing is
// set aside; only then does the list say, before the next certification, that it is full.
TEST_F(ListaSinRegistro, AListAtItsSizeLimitTakesTheNextInvoiceAndOffersItAfterARestart)
{
    ASSERT_TRUE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 1)));
    const QString ruta = RutaFacturasSinRegistro();
    const QList<QByteArray> escritas = LeerArchivo(ruta).split('\n');
    ASSERT_EQ(escritas.size(), 3);
    const QByteArray encabezado = escritas[0] + '\n';
    const QByteArray resto = escritas[1].mid(escritas[1].indexOf('\t', 4));
    ASSERT_TRUE(escritas[1].startsWith("FEL\t1\t"));
    // The entries of FEL-1 on, each as the list writes it, up to its size limit.
    QByteArray lista = encabezado;
    long long n = 0;
    for (;;) {
        const QByteArray linea = "FEL\t" + QByteArray::number(n + 1) + resto + '\n';
        if (lista.size() + linea.size() > LugarFacturasSinRegistro)
            break;
        lista += linea;
        ++n;
    }
    EscribirArchivo(ruta, lista);
    OlvidarFacturasSinRegistro();
    ASSERT_TRUE(LugarParaFacturaSinRegistro()) << "room for one more";

    // A certification of a long invoice: its certified document takes 4 MiB.
    FacturaSinRegistro grande = Fel(QStringLiteral("FELG"), 1);
    grande.CertificadoB64 = QString::fromLatin1(QByteArray(3 << 20, 'x').toBase64());
    const Resultado<void> anotada = AnotarFacturaSinRegistro(grande);
    EXPECT_TRUE(anotada) << anotada.error().toStdString();

    OlvidarFacturasSinRegistro();
    const QStringList leidas = Claves(FacturasSinRegistroDeEstaConexion());
    QStringList esperadas;
    for (long long i = 1; i <= n; ++i)
        esperadas << QStringLiteral("FEL-%1").arg(i);
    esperadas << QStringLiteral("FELG-1");
    EXPECT_EQ(leidas.size(), esperadas.size());
    EXPECT_EQ(leidas, esperadas);
    EXPECT_EQ(FacturasSinRegistro().back().CertificadoB64, grande.CertificadoB64);
    EXPECT_TRUE(ListasSinRegistroApartadas().isEmpty()) << "nothing set aside";
    const QStringList avisos = AvisosFacturasSinRegistro();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();

    // Full now: said before anything more is certified.
    const Resultado<void> lugar = LugarParaFacturaSinRegistro();
    ASSERT_FALSE(lugar);
    EXPECT_EQ(lugar.error(), ArchivoSinRegistroLleno.arg(ruta));
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// An entry that alone would take the file past the size its reader takes is kept for this run only,
// and said; it keeps no later entry out of the file.
TEST_F(ListaSinRegistro, AnEntryTooLargeForTheFileIsKeptForTheRunAndKeepsNoOtherOut)
{
    FacturaSinRegistro enorme = Fel(QStringLiteral("FELG"), 1);
    enorme.CertificadoB64 = QString(TamanoMaximoFacturasSinRegistro * 3 / 4 + 1, u'x');
    const Resultado<void> anotada = AnotarFacturaSinRegistro(enorme);
    ASSERT_FALSE(anotada);
    const QString ruta = RutaFacturasSinRegistro();
    EXPECT_EQ(
        anotada.error(),
        TextoFallaArchivo(ruta, QStringLiteral("la lista pasaria de 32 MiB, lo mas que se lee de ella")) +
            QStringLiteral(". ") + ArchivoSinRegistroSeConserva);
    EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), QStringList{"FELG-1"}) << "offered in this run";

    const Resultado<void> otra = AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 2));
    EXPECT_TRUE(otra) << otra.error().toStdString();
    EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), (QStringList{"FEL-2", "FELG-1"}));
    OlvidarFacturasSinRegistro();
    EXPECT_EQ(Claves(FacturasSinRegistro()), QStringList{"FEL-2"});
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// Another program (a process of its own) holds the list's lock and does not let it go: a change waits
// for it a few seconds only, answers so, and keeps what it could not write for this run, which offers
// it; once the lock is let go the next read writes it, and after a restart nothing is lost.
TEST_F(ListaSinRegistro, ALockHeldByAnotherProgramIsToldAfterAFewSecondsAndNothingIsLost)
{
    if (qEnvironmentVariableIsSet("TRAMONTA_LISTA_CERROJO")) {
        // The other program: it takes the lock, says so, and keeps it until the parent's line, or
        // lets it go after a while and says that instead.
        const int fd = ::open(QFile::encodeName(qEnvironmentVariable("TRAMONTA_LISTA_CERROJO")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        std::cout << "TOMADO" << std::endl;
        pollfd entrada{0, POLLIN, 0};
        if (::poll(&entrada, 1, 30000) == 0)
            std::cout << "SOLTADO SIN AVISO" << std::endl;
        ::close(fd);
        return;
    }
    ASSERT_TRUE(AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 1)));
    const QString cerrojo = QFileInfo(RutaFacturasSinRegistro())
                                .absoluteDir()
                                .filePath(QStringLiteral(".FacturasSinRegistro.lock"));
    QProcess otro;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TRAMONTA_LISTA_CERROJO"), cerrojo);
    otro.setProcessEnvironment(entorno);
    otro.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=ListaSinRegistro."
                               "ALockHeldByAnotherProgramIsToldAfterAFewSecondsAndNothingIsLost")});
    ASSERT_TRUE(otro.waitForStarted(30000));
    QByteArray dicho;
    while (!dicho.contains("TOMADO\n") && otro.waitForReadyRead(60000))
        dicho += otro.readAllStandardOutput();
    ASSERT_TRUE(dicho.contains("TOMADO\n"))
        << dicho.toStdString() << otro.readAllStandardError().toStdString();

    const QString ocupado =
        QStringLiteral("Otro programa tiene tomado el cerrojo %1 y no lo soltó en 3 segundos. ")
            .arg(cerrojo) +
        ArchivoSinRegistroSeConserva;
    const Resultado<void> anotada = AnotarFacturaSinRegistro(Fel(QStringLiteral("FEL"), 2));
    ASSERT_FALSE(anotada);
    EXPECT_EQ(anotada.error(), ocupado);
    const Resultado<void> quitada = QuitarFacturaSinRegistro(QStringLiteral("FEL"), 1);
    ASSERT_FALSE(quitada);
    EXPECT_EQ(quitada.error(), ocupado);
    // This run's list, read without waiting, as if both had been written.
    EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), QStringList{"FEL-2"});

    otro.write("\n");
    otro.closeWriteChannel();
    ASSERT_TRUE(otro.waitForFinished(60000));
    dicho += otro.readAllStandardOutput();
    EXPECT_FALSE(dicho.contains("SOLTADO SIN AVISO")) << "the change waited for the lock to be let go";
    EXPECT_EQ(otro.exitCode(), 0) << dicho.toStdString();

    // The next chance writes what waited.
    EXPECT_EQ(Claves(FacturasSinRegistroDeEstaConexion()), QStringList{"FEL-2"});
    OlvidarFacturasSinRegistro();
    EXPECT_EQ(Claves(FacturasSinRegistro()), QStringList{"FEL-2"});
    const QStringList avisos = AvisosFacturasSinRegistro();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(cajas.Mostradas().empty());
}

} // namespace
