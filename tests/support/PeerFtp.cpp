#include "support/PeerFtp.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

namespace tramonta::pruebas
{

struct PeerFtp::Estado {
    QString usuario;
    QString clave;
    QTemporaryDir raiz;
    QProcess proceso;
    int puerto = 0;
};

PeerFtp::PeerFtp(QString usuario, QString clave) : e_(std::make_unique<Estado>())
{
    e_->usuario = std::move(usuario);
    e_->clave = std::move(clave);
    if (!e_->raiz.isValid())
        throw std::runtime_error("el par FTP no pudo crear su carpeta");
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    e_->proceso.setProcessEnvironment(entorno);
    e_->proceso.setProcessChannelMode(QProcess::MergedChannels);
    // Debian's interpreter, which sees the python3-pyftpdlib package.
    e_->proceso.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                       QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"),
                       QStringLiteral("-w"), QStringLiteral("-d"), e_->raiz.path(), QStringLiteral("-u"),
                       e_->usuario, QStringLiteral("-P"), e_->clave});
    if (!e_->proceso.waitForStarted(10000))
        throw std::runtime_error("no se pudo iniciar /usr/bin/python3 -m pyftpdlib");
    static const QRegularExpression listo(QStringLiteral(R"(starting FTP server on 127\.0\.0\.1:(\d+))"));
    QByteArray salida;
    QDeadlineTimer plazo(15000);
    while (!plazo.hasExpired()) {
        if (e_->proceso.state() != QProcess::Running)
            break;
        e_->proceso.waitForReadyRead(int(std::max<qint64>(1, plazo.remainingTime())));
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool PeerFtp::Existe(const QString& ruta) const
{
    return QFileInfo::exists(e_->raiz.filePath(ruta));
}

} // namespace tramonta::pruebas
