#pragma once
// An FTP server for one test: Debian's pyftpdlib on 127.0.0.1, on a port the system picks, serving a
// temporary folder of its own with write access for one user and password. By default it speaks
// explicit TLS only (AUTH TLS before the login, PROT P for every transfer) with CertificadoComun(),
// which the network settings trust while the peer lives; `EnClaro` is a plain server. It starts in
// the constructor (throws when it cannot) and is stopped with the object.
//
// Usage:
//     PeerFtp ftp;                                          // user "ftpCajas"
//     DestinoFtp d{"127.0.0.1", ftp.Puerto(), ftp.Usuario(), ftp.Clave()};
//     ... SubirArchivoFtp(d, "1.gt", "25.pdf", ruta) ...
//     EXPECT_EQ(ftp.Leer("1.gt/25.pdf"), bytes);
#include <QByteArray>
#include <QString>
#include <memory>

namespace tramonta::pruebas
{

// `TlsSinProtP`: explicit TLS and the login, then "534" to PROT P, as a server that will not
// encrypt its data connections.
enum class ModoFtpPeer { Tls, EnClaro, TlsSinProtP };

class PeerFtp
{
public:
    explicit PeerFtp(QString usuario = QStringLiteral("ftpCajas"),
                     QString clave = QStringLiteral("clave-ftp-de-prueba"),
                     ModoFtpPeer modo = ModoFtpPeer::Tls);
    explicit PeerFtp(ModoFtpPeer modo)
        : PeerFtp(QStringLiteral("ftpCajas"), QStringLiteral("clave-ftp-de-prueba"), modo)
    {
    }
    ~PeerFtp();
    PeerFtp(const PeerFtp&) = delete;
    PeerFtp& operator=(const PeerFtp&) = delete;

    int Puerto() const;
    const QString& Usuario() const;
    const QString& Clave() const;
    // The account's top folder on disk.
    QString Raiz() const;
    // The bytes of a file under the top folder; empty when it is missing.
    QByteArray Leer(const QString& ruta) const;
    bool Existe(const QString& ruta) const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

} // namespace tramonta::pruebas
