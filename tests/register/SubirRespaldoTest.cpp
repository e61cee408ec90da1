// The upload of a backing document's PDF against a loopback FTP peer: folder and name on the
// server, the bytes as sent, a second upload replacing the first, the record of the upload, and
// every refusal before or while connecting, with nothing recorded.
#include "register/SubirRespaldo.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include "Comun.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "support/PeerFtp.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

// Both sample files start with a %PDF- header and hold bare \n line ends and non-printing bytes.
// The comparison on the server is byte for byte, so a transfer that translated line ends or
// treated the content as text would show up.
const QByteArray Pdf1 = QByteArray("%PDF-1.4\n% respaldo 1045\n") + QByteArray(2000, '\x01') + "\n%%EOF\n";
// With 70,000 filler bytes this file is larger than 64 KiB (65,536), so one buffer of that size
// cannot carry it. The byte 0xfe does not occur in valid UTF-8, so a detour through a string would
// damage it.
const QByteArray Pdf2 = QByteArray("%PDF-1.7\n% segunda version\n") + QByteArray(70000, '\xfe') + "\n%%EOF\n";

// Each test gets a new FTP peer, two new folders and new scripted database and dialogs. SYSDATA is
// global and outlives the fixture, which is why it is saved and put back.
class SubidaRespaldo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FijarCarpetaPrograma(programa.ruta());
        puerto(ftp.Puerto());
        credenciales(ftp.Clave());
        qputenv("TRAMONTA_CREDENCIALES", programa.archivo("credenciales").toUtf8());
        // Saved before the first assignment below; TearDown restores this copy.
        previo = SYSDATA;
        SYSDATA.XFTP = QStringLiteral("127.0.0.1");
        // Client 1 and agency gt give the folder name 1.gt that the tests look for on the server.
        SYSDATA.IdCliente = 1;
        SYSDATA.IdAgencia = QStringLiteral("gt");
        Sesion.IdUsuario = QStringLiteral("super");
        // Despite its name, this is the answer under which the upload is expected to succeed. A
        // failing record is scripted with FallarComando instead.
        db.Responder("qorSetCajas19", "14", ScriptedDb::Error());
    }
    void TearDown() override
    {
        SYSDATA = previo;
        qunsetenv("TRAMONTA_CREDENCIALES");
        FijarCarpetaPrograma({});
    }
    // Tests call this again after SetUp to point the next upload at another port.
    void puerto(int p)
    {
        EscribirIni(RutaVeloraIni(), QStringLiteral("FTP"), QStringLiteral("PUERTO"), QString::number(p));
    }
    void credenciales(const QString& clave)
    {
        EscribirArchivo(programa.archivo("credenciales"), ("clave_ftp = " + clave + "\n").toUtf8());
    }
    // Writes the file and returns its path, so that a test can use it directly as an argument. The
    // user's files live in locales, apart from the credentials in programa.
    QString archivo(const QString& nombre, const QByteArray& bytes)
    {
        EscribirArchivo(locales.archivo(nombre), bytes, 0644);
        return locales.archivo(nombre);
    }
    size_t registros() const { return db.LlamadasA("qorSetCajas19", "14").size(); }
    // Lists files as well as folders at the server's root, so an empty result also rules out a PDF
    // stored outside its folder.
    QStringList carpetasEnServidor() const
    {
        return QDir(ftp.Raiz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    PeerFtp ftp;
    TempDir programa;
    TempDir locales;
    ScriptedDb db;
    ScriptedDialogs cajas;
    RegistroSysData previo;
};

TEST_F(SubidaRespaldo, GuardaElPdfComoSuIdEnLaCarpetaDeLaInstalacionYLoRegistra)
{
    // The local name has spaces and says nothing of the id; the name on the server comes from the
    // second argument.
    EXPECT_TRUE(SubirRespaldo(archivo("deposito del lunes.pdf", Pdf1), "1045"));
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("\n").toStdString();
    EXPECT_TRUE(ftp.Existe("1.gt"));
    EXPECT_EQ(ftp.Leer("1.gt/1045.pdf"), Pdf1);
    ASSERT_EQ(registros(), 1u);
    // The id is passed in as text but must reach the procedure as an integer, while the option
    // stays text.
    EXPECT_EQ(db.LlamadasA("qorSetCajas19", "14")[0].describir(),
              "qorSetCajas19 @Opcion=Texto:'14' @IdTabla=Entero:1045 @IdUsuario=Texto:'super'");

    // The same document again: the folder is there already, the new file replaces the old one.
    EXPECT_TRUE(SubirRespaldo(archivo("corregido.PDF", Pdf2), "1045"));
    // The second local file ends in .PDF in capitals: it is accepted, and the server name keeps
    // its lower-case extension.
    EXPECT_EQ(ftp.Leer("1.gt/1045.pdf"), Pdf2);
    EXPECT_EQ(carpetasEnServidor(), QStringList({"1.gt"}));
    // Exactly one file may remain: neither a partial upload nor a second name beside 1045.pdf.
    EXPECT_EQ(QDir(ftp.Raiz() + "/1.gt").entryList(QDir::Files), QStringList({"1045.pdf"}));
    EXPECT_EQ(registros(), 2u);
}

TEST_F(SubidaRespaldo, ElDocumentoYaGuardadoNoSeEnviaNiSeRegistra)
{
    puerto(1); // nothing listens there: any attempt would show a connection error
    // SinDocumentoNuevo takes the place of a path and means there is nothing to send, which counts
    // as success.
    EXPECT_TRUE(SubirRespaldo(SinDocumentoNuevo, "1045"));
    EXPECT_TRUE(cajas.Mostradas().empty());
    EXPECT_TRUE(db.Llamadas().empty());
    EXPECT_TRUE(carpetasEnServidor().isEmpty());
}

TEST_F(SubidaRespaldo, UnPuertoQueRechazaDaElMensajeDeConexionYNoRegistra)
{
    // A port nobody listens on: taken from the system, then let go.
    QTcpServer sondeo;
    ASSERT_TRUE(sondeo.listen(QHostAddress::LocalHost, 0));
    // Read before close(), because a closed QTcpServer reports port 0.
    const int libre = sondeo.serverPort();
    sondeo.close();
    puerto(libre);
    EXPECT_FALSE(SubirRespaldo(archivo("a.pdf", Pdf1), "1045"));
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Error");
    EXPECT_TRUE(cajas.Mostradas()[0].texto.startsWith("Error al conectarse a:127.0.0.1'. Description: "))
        << cajas.Mostradas()[0].texto.toStdString();
    // The fixed prefix alone is not enough: the text must go on with a description of the error.
    EXPECT_GT(cajas.Mostradas()[0].texto.size(),
              QString("Error al conectarse a:127.0.0.1'. Description: ").size());
    EXPECT_EQ(registros(), 0u);
}

TEST_F(SubidaRespaldo, UnaClaveRechazadaNoSubeNiRegistraYNoMuestraLaClave)
{
    // Overwrites the password SetUp took from the peer, so the connection opens but the login is
    // refused.
    credenciales("otra-clave-secreta");
    EXPECT_FALSE(SubirRespaldo(archivo("a.pdf", Pdf1), "1045"));
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    const QString texto = cajas.Mostradas()[0].texto;
    EXPECT_TRUE(texto.startsWith("Error al conectarse a:127.0.0.1'. Description: ")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("otra-clave-secreta"));
    EXPECT_TRUE(carpetasEnServidor().isEmpty());
    EXPECT_EQ(registros(), 0u);
}

TEST_F(SubidaRespaldo, LoQueNoSePuedeEnviarSeRechazaAntesDeConectarse)
{
    struct Caso {
        const char* nombre;
        QString archivo;
        QString idTabla;
        QString agencia;
        int cliente;
        const char* mensaje; // start of what the user is told
    };
    // Each row spoils one thing. respaldo.txt has PDF content under the wrong extension, while
    // falso.pdf has the right extension but starts with MZ, so both name and content have to be
    // checked.
    const Caso casos[] = {
        {"no es pdf", archivo("respaldo.txt", Pdf1), "1045", "gt", 1,
         "El documento de respaldo debe ser un archivo PDF"},
        {"pdf falso", archivo("falso.pdf", "MZ no soy un pdf"), "1045", "gt", 1, "El archivo "},
        {"no existe", locales.archivo("no-esta.pdf"), "1045", "gt", 1,
         "No se pudo leer el documento de respaldo"},
        {"id con letras", archivo("a.pdf", Pdf1), "10/45", "gt", 1, "El número de respaldo"},
        {"id vacio", archivo("a.pdf", Pdf1), "", "gt", 1, "El número de respaldo"},
        {"agencia con barra", archivo("a.pdf", Pdf1), "1045", "g/t", 1, "El código de país"},
        {"agencia subiendo", archivo("a.pdf", Pdf1), "1045", "..", 1, "El código de país"},
        {"agencia con puntos", archivo("a.pdf", Pdf1), "1045", "../x", 1, "El código de país"},
        {"agencia vacia", archivo("a.pdf", Pdf1), "1045", "", 1, "El código de país"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Forgets the previous row's message, so that the count of one below belongs to this row.
        cajas.Olvidar();
        SYSDATA.IdAgencia = c.agencia;
        SYSDATA.IdCliente = c.cliente;
        EXPECT_FALSE(SubirRespaldo(c.archivo, c.idTabla));
        ASSERT_EQ(cajas.Mostradas().size(), 1u);
        // The expected texts hold accented letters in UTF-8 and must be decoded as such before
        // comparing.
        EXPECT_TRUE(cajas.Mostradas()[0].texto.startsWith(QString::fromUtf8(c.mensaje)))
            << cajas.Mostradas()[0].texto.toStdString();
    }
    EXPECT_TRUE(carpetasEnServidor().isEmpty());
    EXPECT_TRUE(QDir(ftp.Raiz() + "/..").exists());
    EXPECT_EQ(registros(), 0u);
}

TEST_F(SubidaRespaldo, LaCarpetaEsElNumeroSinCerosYElCodigoDePais)
{
    EXPECT_EQ(CarpetaRespaldos(23, "sv"), "23.sv");
    EXPECT_EQ(CarpetaRespaldos(1, "gt"), "1.gt");
    EXPECT_EQ(CarpetaRespaldos(1, "g.t"), "");
    // A trailing newline has to be refused too; a regular expression that ends in $ would let it
    // pass.
    EXPECT_EQ(CarpetaRespaldos(1, "gt\n"), "");
}

TEST_F(SubidaRespaldo, SinClaveEnLasCredencialesNoSeConecta)
{
    // Replaces the credentials with a file that has another key but no clave_ftp.
    EscribirArchivo(programa.archivo("credenciales"), "clave_sql = x\n");
    EXPECT_FALSE(SubirRespaldo(archivo("a.pdf", Pdf1), "1045"));
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_TRUE(carpetasEnServidor().isEmpty());
    EXPECT_EQ(registros(), 0u);
}

TEST_F(SubidaRespaldo, UnRegistroFallidoSeMuestraYRespondeFallo)
{
    db.FallarComando("qorSetCajas19", "14", "Deadlock victim");
    EXPECT_FALSE(SubirRespaldo(archivo("a.pdf", Pdf1), "1045"));
    // The upload comes before the record and is not undone when the record fails: the caller gets
    // false, yet the PDF is already on the server. Sending it again replaces it.
    EXPECT_EQ(ftp.Leer("1.gt/1045.pdf"), Pdf1);
    ASSERT_EQ(cajas.Informaciones().size(), 1);
    EXPECT_TRUE(cajas.Informaciones()[0].contains("Deadlock victim"));
}

} // namespace
} // namespace tramonta::pruebas
