#pragma once
// A loopback proxy that holds every chunk for a fixed time in each direction, as a link to a
// distant server does, and counts the round trips on the wire: each time the client speaks again
// after the server has answered (or first) is one.
#include <QString>
#include <memory>

namespace tramonta::pruebas
{

class ProxyRetardo
{
public:
    // Forwards 127.0.0.1:<Puerto()> to 127.0.0.1:<destino>, `ms` each way.
    ProxyRetardo(int destino, int ms);
    ~ProxyRetardo();
    ProxyRetardo(const ProxyRetardo&) = delete;
    ProxyRetardo& operator=(const ProxyRetardo&) = delete;

    int Puerto() const;
    QString Origen() const { return QStringLiteral("127.0.0.1,%1").arg(Puerto()); }
    int IdasYVueltas() const;
    int Conexiones() const; // accepted since the last Olvidar
    // Every byte the clients sent, as it crossed the wire.
    QByteArray DelCliente() const;
    // Waits up to `ms` until every connection the server ended has its end passed on to the client.
    bool EsperarCierresDelServidor(int ms) const;
    void Olvidar();

private:
    struct Estado;
    std::shared_ptr<Estado> e_;
};

} // namespace tramonta::pruebas
