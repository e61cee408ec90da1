#pragma once
// Every command the database layer sends to the stand-in while one of these lives: the round trips
// an operation makes, counted on the connection itself.
#include <QStringList>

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
    QStringList enviadas;
};

} // namespace tramonta::pruebas
