#pragma once
// Every command the database layer sends while one of these lives: the round trips an operation
// makes, counted on the connection itself, or over the TDS bridge on the wire the bridge's peer
// received.
#include <QStringList>
#include <cstddef>

namespace tramonta::pruebas
{

class LlamadasEnviadas
{
public:
    LlamadasEnviadas();
    ~LlamadasEnviadas();
    LlamadasEnviadas(const LlamadasEnviadas&) = delete;
    LlamadasEnviadas& operator=(const LlamadasEnviadas&) = delete;

    // In the order sent: "procedure option" (the value of @Opcion, in any case) or the statement's
    // text with its blanks simplified.
    QStringList Enviadas() const;

private:
    QStringList contadas_;
    bool porPuente_ = false;
    std::size_t previasDelPeer_ = 0;
};

} // namespace tramonta::pruebas
