#pragma once
// What the FEL tests share: the demo database in a folder of its own, and golden documents kept as
// the ISO-8859-1 bytes the signer receives (CR LF and all).
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "einvoice/FelCertificacion.h"
#include "platform/settings/PerfilUsuario.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{

inline QString RutaDorado(const QString& nombre)
{
    return QStringLiteral(TRAMONTA_GOLDEN_DIR "/") + nombre;
}

inline QByteArray LeerArchivo(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Compares with the golden file; TRAMONTA_ACTUALIZAR_DORADOS=1 writes it instead.
inline ::testing::AssertionResult CoincideConDoradoBytes(const QByteArray& bytes, const QString& nombre)
{
    const QString ruta = RutaDorado(nombre);
    const char* actualizar = std::getenv("TRAMONTA_ACTUALIZAR_DORADOS");
    if (actualizar && QByteArray(actualizar) == "1") {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << ruta.toStdString();
        f.write(bytes);
        return ::testing::AssertionSuccess();
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "no golden file " << ruta.toStdString() << " (TRAMONTA_ACTUALIZAR_DORADOS=1 writes it)";
    const QByteArray esperado = f.readAll();
    if (esperado == bytes)
        return ::testing::AssertionSuccess();
    const QList<QByteArray> a = esperado.split('\n');
    const QList<QByteArray> b = bytes.split('\n');
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure()
           << nombre.toStdString() << ": first difference at line " << (i + 1)
           << "\n  expected: " << (i < a.size() ? a[i].toStdString() : std::string("<end>"))
           << "\n  actual:   " << (i < b.size() ? b[i].toStdString() : std::string("<end>"));
}

// The certified document as a certifier returns it, in Base64: the document sent (its XML text as
// built, in the ISO-8859-1 bytes the signer receives) with the tax authority's element that names the
// authorisation, with the series and number given; with no document, that element alone.
inline std::string CertificadoB64(const std::string& uuid, const std::string& serie,
                                  const std::string& numero, const QString& documento = {})
{
    const std::string autorizacion = "<dte:NumeroAutorizacion Numero=\"" + numero + "\" Serie=\"" + serie +
                                     "\">" + uuid + "</dte:NumeroAutorizacion>";
    if (!documento.isEmpty()) {
        QByteArray xml = documento.toLatin1();
        const qsizetype fin = xml.indexOf("</dte:DTE>");
        if (fin >= 0)
            xml.insert(fin, QByteArray::fromStdString("<dte:Certificacion>" + autorizacion +
                                                      "</dte:Certificacion>"));
        return xml.toBase64().toStdString();
    }
    const std::string xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"
                            "<dte:GTDocumento xmlns:dte=\"http://www.sat.gob.gt/dte/fel/0.2.0\"><dte:SAT>"
                            "<dte:DTE><dte:Certificacion>" +
                            autorizacion +
                            "</dte:Certificacion></dte:DTE></dte:SAT>"
                            "</dte:GTDocumento>";
    return QByteArray::fromStdString(xml).toBase64().toStdString();
}

// The FEL document given as another customer's: receiver 99999999, grand total 1.00, issued
// 2020-01-01.
inline QString DocumentoDeOtroCliente(QString documento)
{
    documento.replace(QRegularExpression(QStringLiteral("IDReceptor=\"[^\"]*\"")),
                      QStringLiteral("IDReceptor=\"99999999\""));
    documento.replace(QRegularExpression(QStringLiteral("<dte:GranTotal>[^<]*<")),
                      QStringLiteral("<dte:GranTotal>1.00<"));
    documento.replace(QRegularExpression(QStringLiteral("FechaHoraEmision=\"[^\"]*\"")),
                      QStringLiteral("FechaHoraEmision=\"2020-01-01T00:00:00-06:00\""));
    return documento;
}

// A document's text without its XML declaration: what can be copied inside another document.
inline QString SinDeclaracion(const QString& documento)
{
    QString d = documento;
    d.remove(QRegularExpression(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*")));
    return d;
}

// The first element `nombre` (as written, prefix and all) of a document's text, whole.
inline QString ElementoDe(const QString& documento, const QString& nombre)
{
    const qsizetype inicio = documento.indexOf(u'<' + nombre);
    const QString cierre = QStringLiteral("</") + nombre + u'>';
    const qsizetype fin = documento.indexOf(cierre, inicio);
    if (inicio < 0 || fin < 0)
        return {};
    return documento.mid(inicio, fin + cierre.size() - inicio);
}

// A stand-in connection whose process dies right after the server ran a call of `procedimiento` with
// that @Opcion, before the program reads its answer: a program killed between a record and its answer.
class ConexionQueMuere : public ConexionAbierta
{
public:
    ConexionQueMuere(std::shared_ptr<ConexionAbierta> c, QString procedimiento, QString opcion)
        : c_(std::move(c)), procedimiento_(std::move(procedimiento)), opcion_(std::move(opcion))
    {
    }
    Recordset Ejecutar(const Comando& comando) override
    {
        Recordset r = c_->Ejecutar(comando);
        const Valor* opcion = comando.parametro(QStringLiteral("@Opcion"));
        if (comando.esProcedimiento() && comando.texto() == procedimiento_ && opcion &&
            opcion->aTexto() == opcion_)
            ::raise(SIGKILL);
        return r;
    }
    void Cerrar() override { c_->Cerrar(); }

private:
    std::shared_ptr<ConexionAbierta> c_;
    QString procedimiento_, opcion_;
};

// Runs the current test again in a program of its own, with `variable` set to the database's file (the
// test's branch that dies on the way) and this session's connection and profile given to it, and
// waits for it to be killed.
inline ::testing::AssertionResult MuereEnOtroPrograma(const char* variable, const QString& base,
                                                      const QString& perfil)
{
    const ::testing::TestInfo* prueba = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess programa;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QLatin1String(variable), base);
    entorno.insert(QStringLiteral("TRAMONTA_CADENA_PRUEBA"), Sesion.CadenaConexion);
    entorno.insert(QStringLiteral("TRAMONTA_PERFIL_PRUEBA"), perfil);
    entorno.remove(QStringLiteral("TRAMONTA_PUENTE_TDS"));
    programa.setProcessEnvironment(entorno);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=%1.%2")
                        .arg(QLatin1String(prueba->test_suite_name()), QLatin1String(prueba->name()))});
    if (!programa.waitForFinished(120000))
        return ::testing::AssertionFailure() << "the program did not finish";
    const QString salida = QString::fromUtf8(programa.readAll());
    if (programa.exitStatus() != QProcess::CrashExit)
        return ::testing::AssertionFailure() << "the program lived on: " << salida.toStdString();
    return ::testing::AssertionSuccess();
}

// The user's profile folder, with the list of certified invoices not recorded, inside a test's own
// folder; this run's list is dropped on the way in and out.
class PerfilDePrueba
{
public:
    explicit PerfilDePrueba(const QString& ruta)
    {
        FijarRutaPerfilUsuario(ruta);
        OlvidarFacturasSinRegistro();
    }
    ~PerfilDePrueba()
    {
        FijarRutaPerfilUsuario({});
        OlvidarFacturasSinRegistro();
    }
    PerfilDePrueba(const PerfilDePrueba&) = delete;
    PerfilDePrueba& operator=(const PerfilDePrueba&) = delete;
};

// The damaged lists of certified invoices not recorded set aside beside the list's file.
inline QStringList ListasSinRegistroApartadas()
{
    const QFileInfo lista(RutaFacturasSinRegistro());
    QStringList r;
    for (const QString& n : lista.absoluteDir().entryList({lista.fileName() + QStringLiteral(".danado-*")}))
        r << lista.absoluteDir().filePath(n);
    return r;
}

// A list of certified invoices not recorded just past the size at which it takes no more: FEL
// certifications of another connection, each line as the list writes it.
inline QByteArray ListaSinRegistroLlena()
{
    const QByteArray certificado = QByteArray(20000, 'c').toBase64().toBase64();
    QByteArray lista = "TramontaCaja facturas certificadas sin registro 3\n";
    for (int n = 1; lista.size() <= LugarFacturasSinRegistro; ++n)
        lista += "FEL\t" + QByteArray::number(n) +
                 "\t17/12/2026 08:00\tCF\tCONSUMIDOR FINAL\t290.64\tC\totro-servidor\tOtraBase\t\t\t"
                 "5E7F9A1B-3A9B-4C1D-8E2F-112233445566\ttrue\tQ2VydGlmaWNhZG8=\t983256093\t5E7F9A1B\t" +
                 certificado + "\n";
    return lista;
}

// The demo database, fresh for each test.
class PruebaFelDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo(QStringLiteral("suite.db")));
        Sesion.IdUsuario = QStringLiteral("cajero1");
    }
    void FijarAdendas(const QString& valor)
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Conexion.Ejecutar(
            Comando::Sentencia(
                QStringLiteral("UPDATE Parametros SET Valor = @v WHERE Parametro = 'FelAdendas'"))
                .Param(QStringLiteral("@v"), Valor(valor)));
    }
    TempDir dir;
    const PerfilDePrueba perfil{dir.archivo(QStringLiteral("perfil/Perfil.ini"))};
    ScriptedDialogs cajas;
};

} // namespace tramonta::pruebas
