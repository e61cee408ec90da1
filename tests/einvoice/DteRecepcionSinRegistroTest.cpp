// A reception the tax authority processed and whose record the server did not confirm, over the SQL
// link to the TDS bridge: the cashier is told, nothing prints, the reception is kept in this
// workstation's file; the next issue, in a new run, records what was kept (or finds it recorded) and
// prints, and the tax authority is posted the document once.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DtePruebas.h"
#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "db/tds/ConexionTds.h"
#include "einvoice/DteCertificacion.h"
#include "einvoice/FelCertificacion.h"
#include "einvoice/frmMov_FacturasSinFirma.h"
#include "platform/files/ArchivoCompleto.h"
#include "platform/printing/Impresora.h"
#include "platform/settings/PerfilUsuario.h"
#include "printformats/EmitirFactura.h"
#include "printformats/FormasSalvador.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

const QString kDocumentoFsv = QStringLiteral("01 FSV-1001");

// How the write of the reception fails.
enum class Corte {
    Ninguno,
    Perdida,   // the server ran it, its answer lost with the link
    Cortada,   // the link cut as the call arrived, before the server ran it
    Rechazada, // the server refuses it with an error
};

class RecepcionSinRegistro : public PruebaDte
{
protected:
    void SetUp() override
    {
        PruebaDte::SetUp();
        FijarCertificarDTE(CertificarDTE);
        grabadora = InstalarImpresoras(nullptr);
        FijarCarpetaPdf(salida.ruta());
    }
    void TearDown() override
    {
        FijarCarpetaPdf(QString());
        InstalarImpresoras(grabadora);
        FijarCertificarDTE({});
        PruebaDte::TearDown();
    }
    void Ajustes() { EscribirArchivo(Sesion.ArchivoIni, "[FSV]\nPRNFACTURAS=PDF\n[Caja]\nCaja=1\n"); }
    QStringList pdfs() const { return QDir(salida.ruta()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    void Cortar(DemoPorPuente& demo, Corte corte)
    {
        switch (corte) {
        case Corte::Perdida:
            demo.Puente().Peer().CortarTrasLlamadaA(QStringLiteral("qorSetFESalvador"), QStringLiteral("3"));
            break;
        case Corte::Cortada:
            demo.Puente().Peer().CortarEnLlamadaA(QStringLiteral("qorSetFESalvador"), QStringLiteral("3"));
            break;
        case Corte::Rechazada:
            Sentencia(QStringLiteral("CREATE TRIGGER sinRecepcion BEFORE INSERT ON DteIntercambios "
                                     "WHEN NEW.Opcion = 3 BEGIN SELECT RAISE(ABORT, 'sin recepcion'); END"));
            break;
        case Corte::Ninguno:
            break;
        }
    }
    void QuitarRechazo() { Sentencia(QStringLiteral("DROP TRIGGER IF EXISTS sinRecepcion")); }
    // The program ends and starts again: its screens, sessions and what it kept in memory go.
    void NuevoArranque()
    {
        Pantallas::descargarTodas();
        CerrarConexion();
        CerrarSesionesRetenidas();
        OlvidarFacturasSinRegistro();
    }
    // The rows of the unsigned-invoices screen that are FSV-1001.
    int VecesListada()
    {
        frmMov_FacturasSinFirma f;
        f.GetFacturasSinFirma();
        int n = 0;
        for (int r = 1; r < f.vsData->Filas(); ++r)
            n += f.vsData->Texto(r, 1) == QLatin1String("FSV") &&
                 f.vsData->Texto(r, 2) == QLatin1String("1001");
        return n;
    }

    TempDir salida;
    std::shared_ptr<ProveedorImpresoras> grabadora;
};

// The reception's record fails on the first issue in each way, and on the second as well where the
// case says so; the issue after that, in a new run, prints. What the server ends with is the one
// reception the peer answered, recorded once.
TEST_F(RecepcionSinRegistro, AReceptionWhoseRecordFailsIsKeptAndRecordedOnceWithoutASecondPost)
{
    const std::string respuesta = Procesado();
    const QString sello = QString::fromStdString(nlohmann::json::parse(respuesta)["selloRecibido"]);
    struct Caso {
        const char* nombre;
        Corte primero;
        Corte segundo;
    };
    const Caso casos[] = {
        {"answer lost after the write ran", Corte::Perdida, Corte::Ninguno},
        {"link cut before the write ran", Corte::Cortada, Corte::Ninguno},
        {"write refused by the server", Corte::Rechazada, Corte::Ninguno},
        {"link cut before the write twice", Corte::Cortada, Corte::Cortada},
        {"write refused, then its answer lost", Corte::Rechazada, Corte::Perdida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        PruebaDte::Reiniciar();
        Ajustes();
        for (const QString& a : pdfs())
            QFile::remove(QDir(salida.ruta()).filePath(a));
        const QString lista = RutaFacturasSinRegistro();
        ASSERT_TRUE(lista.startsWith(dir.ruta())) << lista.toStdString();
        DemoPorPuente demo(dir.archivo(QStringLiteral("suite.db")));

        Cortar(demo, c.primero);
        EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)),
                  ResultadoEmision::NoCertificada);
        QuitarRechazo();

        EXPECT_TRUE(pdfs().isEmpty());
        // The one true box: received, to be issued again; nothing says the signing failed.
        QStringList vistas = cajas.Informaciones();
        ASSERT_EQ(vistas.size(), 1) << vistas.join(u'\n').toStdString();
        EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("Error: ") +
                                         RecibidoSinRegistro.arg(kDocumentoFsv, sello, QString())))
            << vistas[0].toStdString();
        EXPECT_EQ(vistas[0].contains(QStringLiteral("sin recepcion")), c.primero == Corte::Rechazada);
        EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")),
                  c.primero == Corte::Perdida ? 4 : 3);

        // Kept in this workstation's file, its owner's only, with no secret in it.
        {
            QFile archivo(lista);
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
            const QByteArray bytes = archivo.readAll();
            EXPECT_EQ(bytes.count("\nFSV\t1001\t"), 1) << bytes.toStdString();
            EXPECT_TRUE(bytes.contains(sello.toUtf8()));
            EXPECT_FALSE(bytes.contains(ClavePrueba.toUtf8()) || bytes.contains("tok3n-Secreto"));
            EXPECT_EQ(archivo.permissions() &
                          ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                      QFile::Permissions());
        }

        // A new run reads it back whole, and the unsigned-invoices screen offers the invoice once.
        NuevoArranque();
        const std::vector<FacturaSinRegistro> kept = FacturasSinRegistro();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].Serie, QStringLiteral("FSV"));
        EXPECT_EQ(kept[0].Numero, 1001);
        EXPECT_EQ(kept[0].TipoDte, QStringLiteral("01"));
        EXPECT_EQ(kept[0].CodigoGeneracion, QStringLiteral("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01"));
        EXPECT_EQ(kept[0].Respuesta, QString::fromStdString(respuesta));
        EXPECT_EQ(kept[0].Estado, QStringLiteral("PROCESADO"));
        EXPECT_EQ(kept[0].Sello, sello);
        EXPECT_EQ(VecesListada(), 1);

        if (c.segundo != Corte::Ninguno) {
            // Failing again: told again, kept, not printed, nothing posted.
            cajas.Olvidar();
            Cortar(demo, c.segundo);
            EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)),
                      ResultadoEmision::NoCertificada);
            QuitarRechazo();
            vistas = cajas.Informaciones();
            ASSERT_EQ(vistas.size(), 1) << vistas.join(u'\n').toStdString();
            EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("Error: ") +
                                             RecibidoSinRegistro.arg(kDocumentoFsv, sello, QString())))
                << vistas[0].toStdString();
            EXPECT_TRUE(pdfs().isEmpty());
            EXPECT_TRUE(QFile::exists(lista));
            NuevoArranque();
            ASSERT_EQ(FacturasSinRegistro().size(), 1u);
        }

        cajas.Olvidar();
        EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::Impresa);
        EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(pdfs().size(), CopiasFormato41().size()) << "one issue's copies";
        EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")), 4);

        // The tax authority was posted the document once, with one token; the server keeps the
        // reception it answered, once.
        EXPECT_EQ(token->Peticiones().size(), 1u);
        EXPECT_EQ(recepcion->Peticiones().size(), 1u);
        std::vector<Guardado> recepciones;
        for (const Guardado& g : Guardados())
            if (g.opcion == 3)
                recepciones.push_back(g);
        ASSERT_EQ(recepciones.size(), 1u);
        EXPECT_EQ(recepciones[0].Recibido.textoONada(), sello);
        EXPECT_EQ(recepciones[0].Respuesta.textoONada(), QStringLiteral("PROCESADO"));
        EXPECT_EQ(recepciones[0].JSonRespuesta.textoONada(), QString::fromStdString(respuesta));

        EXPECT_FALSE(QFile::exists(lista)) << "nothing waits any more";
        OlvidarFacturasSinRegistro();
        EXPECT_TRUE(FacturasSinRegistro().empty());
        EXPECT_EQ(VecesListada(), 0);
    }
}

// This workstation's file cannot be written (its folder's place is taken by a file): the cashier is
// told that too, after the reception's box (and no box of the dispatcher's follows), and this run still
// records the kept reception at the next issue, without a second post.
TEST_F(RecepcionSinRegistro, AReceptionNotRecordedWhoseFileCannotBeWrittenIsKeptForThisRun)
{
    Ajustes();
    {
        QFile ocupado(dir.archivo(QStringLiteral("ocupado")));
        ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    }
    FijarRutaPerfilUsuario(dir.archivo(QStringLiteral("ocupado/Perfil.ini")));
    const QString ruta = RutaFacturasSinRegistro();
    const QString sello =
        QString::fromStdString(nlohmann::json::parse(Procesado())["selloRecibido"].get<std::string>());
    DemoPorPuente demo(dir.archivo(QStringLiteral("suite.db")));
    Cortar(demo, Corte::Cortada);

    EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::NoCertificada);

    const QStringList vistas = cajas.Informaciones();
    ASSERT_EQ(vistas.size(), 2) << vistas.join(u'\n').toStdString();
    EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("Error: ") +
                                     RecibidoSinRegistro.arg(kDocumentoFsv, sello, QString())))
        << vistas[0].toStdString();
    EXPECT_TRUE(vistas[1].startsWith(QStringLiteral("Error: ") + TextoFallaArchivo(ruta, QString())))
        << vistas[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_TRUE(pdfs().isEmpty());

    cajas.Olvidar();
    EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::Impresa);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(pdfs().size(), CopiasFormato41().size());
    EXPECT_EQ(recepcion->Peticiones().size(), 1u);
    EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")), 4);
    EXPECT_TRUE(FacturasSinRegistro().empty());
}

// The list of invoices certified and not recorded has no room left: the cashier is told before the
// document is posted to the tax authority (no token asked for either), nothing prints, and the list is
// left as it was.
TEST_F(RecepcionSinRegistro, AFullListOfInvoicesNotRecordedIsSaidBeforeAnythingIsPosted)
{
    Ajustes();
    const QString ruta = RutaFacturasSinRegistro();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    const QByteArray lista = ListaSinRegistroLlena();
    EscribirArchivo(ruta, lista);
    OlvidarFacturasSinRegistro();

    EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::NoCertificada);
    EXPECT_EQ(token->Peticiones().size(), 0u);
    EXPECT_EQ(recepcion->Peticiones().size(), 0u);
    const QStringList vistas = cajas.Informaciones();
    ASSERT_FALSE(vistas.isEmpty());
    EXPECT_EQ(vistas[0], QStringLiteral("Error: ") + ArchivoSinRegistroLleno.arg(ruta));
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(LeerArchivo(ruta), lista) << "the list left as it was";
}

// Two connections under one account, each with its FSV-1001: the reception kept on the first is not
// recorded on the second, whose signed document is posted to the tax authority and recorded there, and
// it stays kept; back on the first it is recorded as it came, without a post, and printed.
TEST_F(RecepcionSinRegistro, AReceptionKeptOnOneConnectionIsRecordedAndRemovedOnThatConnectionOnly)
{
    Ajustes();
    const QString primera = Sesion.CadenaConexion;
    // On the stand-in itself, beside the first (which may be reached through the bridge).
    const QString segunda = CadenaSuiteDb(dir.archivo(QStringLiteral("segunda.db")));
    const QString sello =
        QString::fromStdString(nlohmann::json::parse(Procesado())["selloRecibido"].get<std::string>());
    Sentencia(QStringLiteral("CREATE TRIGGER sinRecepcion BEFORE INSERT ON DteIntercambios "
                             "WHEN NEW.Opcion = 3 BEGIN SELECT RAISE(ABORT, 'sin recepcion'); END"));
    EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::NoCertificada);
    QuitarRechazo();
    ASSERT_EQ(FacturasSinRegistro().size(), 1u);
    EXPECT_EQ(recepcion->Peticiones().size(), 1u);

    // The second connection's document was signed and never received.
    Sesion.CadenaConexion = segunda;
    FijarParametro("FESVFirmador", firmador->Url(QStringLiteral("/firmardocumento/")));
    FijarParametro("FESVToken", token->Url(QStringLiteral("/seguridad/auth")));
    FijarParametro("FESVRecepcion", recepcion->Url(QStringLiteral("/fesv/recepciondte")));
    FijarParametro("FESVAmbiente", QStringLiteral("00"));
    FirmadoAntes(QStringLiteral("FSV"), 1001, QStringLiteral("01"),
                 QString::fromStdString(R"({"status":"OK","body":")" + FirmaPrueba + R"("})"));
    cajas.Olvidar();
    EXPECT_TRUE(FacturasSinRegistroDeEstaConexion().empty());
    EXPECT_EQ(VecesListada(), 1) << "its own row, once";
    EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::Impresa);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(recepcion->Peticiones().size(), 2u) << "posted on its own connection";
    EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")), 4);
    const std::vector<FacturaSinRegistro> quedan = FacturasSinRegistro();
    ASSERT_EQ(quedan.size(), 1u) << "the first connection's reception stays";
    EXPECT_EQ(quedan[0].Sello, sello);

    Sesion.CadenaConexion = primera;
    cajas.Olvidar();
    EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")), 3);
    EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::Impresa);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(recepcion->Peticiones().size(), 2u) << "recorded as kept, not posted again";
    EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")), 4);
    EXPECT_TRUE(FacturasSinRegistro().empty());
}

// The program is killed between the record of the reception and its answer (the server stored it):
// started again, the list offers the invoice, and its issue prints it once; the tax authority was
// posted the document once. The first run is a process of its own, with its own peers.
TEST_F(RecepcionSinRegistro, AProgramKilledBetweenTheRecordAndItsAnswerPrintsTheInvoiceOnceAfterARestart)
{
    if (qEnvironmentVariableIsSet("TRAMONTA_MUERE_TRAS_RECEPCION")) {
        const QString suite = qEnvironmentVariable("TRAMONTA_MUERE_TRAS_RECEPCION");
        Ajustes();
        Sesion.CadenaConexion = qEnvironmentVariable("TRAMONTA_CADENA_PRUEBA");
        FijarRutaPerfilUsuario(qEnvironmentVariable("TRAMONTA_PERFIL_PRUEBA"));
        OlvidarFacturasSinRegistro();
        InstalarAbridor([suite](const OpcionesApertura& op) -> std::shared_ptr<ConexionAbierta> {
            return std::make_shared<ConexionQueMuere>(
                AbrirSqlite(suite, op), QStringLiteral("qorSetFESalvador"), QStringLiteral("3"));
        });
        FijarParametro("FESVFirmador", firmador->Url(QStringLiteral("/firmardocumento/")));
        FijarParametro("FESVToken", token->Url(QStringLiteral("/seguridad/auth")));
        FijarParametro("FESVRecepcion", recepcion->Url(QStringLiteral("/fesv/recepciondte")));
        EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1));
        InstalarAbridor({});
        ADD_FAILURE() << "the record ran and the program lived on";
        return;
    }
    Ajustes();
    ASSERT_TRUE(MuereEnOtroPrograma("TRAMONTA_MUERE_TRAS_RECEPCION", dir.archivo(QStringLiteral("suite.db")),
                                    dir.archivo(QStringLiteral("perfil/Perfil.ini"))));
    // Received and recorded on the server.
    EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")), 4);

    // Kept on this workstation, and offered once.
    const std::vector<FacturaSinRegistro> kept = FacturasSinRegistroDeEstaConexion();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Serie + QStringLiteral("-") + QString::number(kept[0].Numero),
              QStringLiteral("FSV-1001"));
    EXPECT_EQ(VecesListada(), 1) << "offered after the restart";
    EXPECT_EQ(EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1)), ResultadoEmision::Impresa);
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(pdfs().size(), CopiasFormato41().size()) << "one issue's copies";
    EXPECT_EQ(token->Peticiones().size(), 0u);
    EXPECT_EQ(recepcion->Peticiones().size(), 0u);
    int recepciones = 0;
    for (const Guardado& g : Guardados())
        recepciones += g.opcion == 3;
    EXPECT_EQ(recepciones, 1) << "the reception the first run posted, recorded once";
    EXPECT_FALSE(QFileInfo::exists(RutaFacturasSinRegistro())) << "nothing waits any more";
    EXPECT_EQ(VecesListada(), 0);
}

} // namespace
