/*
 * Runs a small Python FTP server as a child process and gives a test its port, account and folder.
 * The constructor passes the script on the command line, then reads the child's output until the
 * line announcing the port appears, so a constructed object already has a listening server.
 * Uploads land in a temporary folder that the reading methods open straight from disk, without
 * going through FTP. All state sits in one private struct, whose lifetime bounds the process, the
 * folder and the TLS trust.
 */
#include "support/PeerFtp.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <stdexcept>

#include "support/PeerHttp.h"

namespace tramonta::pruebas
{

namespace
{

// The server: the folder, the user and the mode as arguments, the password from the environment.
const char* const ServidorFtp = R"(import logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
# libcurl starts a data connection's handshake as soon as it connects, before STOR; pyftpdlib's data
# channel would take that early read for a hang-up and close.
class DatosTls(TLS_DTPHandler):
    def readable(self):
        return True if self._ssl_accepting else super().readable()
class SinProtP(TLS_FTPHandler):
    def ftp_PROT(self, line):
        self.respond("534 Request denied for policy reasons.")
raiz, usuario, modo = sys.argv[1], sys.argv[2], sys.argv[3]
usuarios = DummyAuthorizer()
usuarios.add_user(usuario, os.environ["CLAVE_PAR_FTP"], raiz, perm="elradfmwMT")
if modo in ("tls", "tls-sin-prot"):
    manejador = SinProtP if modo == "tls-sin-prot" else TLS_FTPHandler
    manejador.certfile, manejador.keyfile = sys.argv[4], sys.argv[5]
    manejador.tls_control_required = True
    manejador.tls_data_required = True
    manejador.dtp_handler = DatosTls
else:
    manejador = FTPHandler
manejador.authorizer = usuarios
logging.basicConfig(stream=sys.stderr, level=logging.INFO)
servidor = FTPServer(("127.0.0.1", 0), manejador)
print("starting FTP server on 127.0.0.1:%d" % servidor.address[1], flush=True)
servidor.serve_forever()
)";

} // namespace

// Members are destroyed in reverse order, so the process goes before the folder it serves. This
// also cleans up when the constructor throws, since the destructor of PeerFtp does not run then.
struct PeerFtp::Estado {
    QString usuario;
    QString clave;
    QTemporaryDir raiz;
    QProcess proceso;
    int puerto = 0;
    // Stays empty for a plain server, which needs no certificate.
    std::optional<ConfianzaTls> confianza;
};

PeerFtp::PeerFtp(QString usuario, QString clave, ModoFtpPeer modo) : e_(std::make_unique<Estado>())
{
    e_->usuario = std::move(usuario);
    e_->clave = std::move(clave);
    if (!e_->raiz.isValid())
        throw std::runtime_error("el par FTP no pudo crear su carpeta");
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("CLAVE_PAR_FTP"), e_->clave);
    e_->proceso.setProcessEnvironment(entorno);
    // The port line goes to stdout and the Python log to stderr; merged, both reach the loop below
    // and the text of the final exception.
    e_->proceso.setProcessChannelMode(QProcess::MergedChannels);
    // With -c, Python sets sys.argv[0] to "-c", so the folder is argv[1], the user argv[2], the
    // mode argv[3], and the certificate and key, for TLS only, argv[4] and argv[5].
    QStringList argumentos{QStringLiteral("-c"), QString::fromUtf8(ServidorFtp), e_->raiz.path(),
                           e_->usuario};
    if (modo != ModoFtpPeer::EnClaro) {
        const CertificadoPrueba& c = CertificadoComun();
        argumentos << (modo == ModoFtpPeer::Tls ? QStringLiteral("tls") : QStringLiteral("tls-sin-prot"))
                   << c.certificado << c.clave;
        e_->confianza.emplace();
    } else {
        argumentos << QStringLiteral("claro");
    }
    // Debian's interpreter, which sees the python3-pyftpdlib and python3-openssl packages.
    e_->proceso.start(QStringLiteral("/usr/bin/python3"), argumentos);
    if (!e_->proceso.waitForStarted(10000))
        throw std::runtime_error("no se pudo iniciar /usr/bin/python3 -m pyftpdlib");
    static const QRegularExpression listo(QStringLiteral(R"(starting FTP server on 127\.0\.0\.1:(\d+))"));
    QByteArray salida;
    QDeadlineTimer plazo(15000);
    while (!plazo.hasExpired()) {
        if (e_->proceso.state() != QProcess::Running)
            break;
        // The deadline may pass after the loop's check, so the wait is kept at 1 ms or more.
        e_->proceso.waitForReadyRead(int(std::max<qint64>(1, plazo.remainingTime())));
        // Output can arrive in pieces, so the match runs over everything read so far.
        salida += e_->proceso.readAll();
        auto m = listo.match(QString::fromUtf8(salida));
        if (m.hasMatch()) {
            e_->puerto = m.captured(1).toInt();
            return;
        }
    }
    e_->proceso.kill();
    e_->proceso.waitForFinished(5000);
    throw std::runtime_error("el par FTP no arrancó: " + salida.toStdString());
}

PeerFtp::~PeerFtp()
{
    // Up to 5 seconds for a polite stop, then a kill; the folder still exists meanwhile, as the
    // state is released after this body.
    if (e_->proceso.state() != QProcess::NotRunning) {
        e_->proceso.terminate();
        if (!e_->proceso.waitForFinished(5000)) {
            e_->proceso.kill();
            e_->proceso.waitForFinished(5000);
        }
    }
}

int PeerFtp::Puerto() const
{
    return e_->puerto;
}

const QString& PeerFtp::Usuario() const
{
    return e_->usuario;
}

const QString& PeerFtp::Clave() const
{
    return e_->clave;
}

QString PeerFtp::Raiz() const
{
    return e_->raiz.path();
}

QByteArray PeerFtp::Leer(const QString& ruta) const
{
    QFile f(e_->raiz.filePath(ruta));
    // A missing file and an empty one both give empty bytes; Existe tells them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool PeerFtp::Existe(const QString& ruta) const
{
    // True for a folder as well as for a file.
    return QFileInfo::exists(e_->raiz.filePath(ruta));
}

} // namespace tramonta::pruebas
