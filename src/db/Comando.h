#pragma once
// One command for the server: a stored procedure or a plain statement, with its named, typed
// parameters in the order they are given. Values never become part of the command text.
#include <QString>
#include <vector>

#include "db/Valor.h"

namespace tramonta
{

struct Parametro {
    QString nombre; // with its "@"
    Valor valor;
};

class Comando
{
public:
    enum class Clase { Procedimiento, Sentencia };

    static Comando Procedimiento(const QString& nombre) { return Comando(Clase::Procedimiento, nombre); }
    // A fixed statement text; its values go in as parameters named in the text ("@IdCaja").
    static Comando Sentencia(const QString& texto) { return Comando(Clase::Sentencia, texto); }

    Comando& Param(const QString& nombre, const Valor& valor)
    {
        parametros_.push_back(
            {nombre.startsWith(QLatin1Char('@')) ? nombre : QLatin1Char('@') + nombre, valor});
        return *this;
    }

    Clase clase() const { return clase_; }
    bool esProcedimiento() const { return clase_ == Clase::Procedimiento; }
    const QString& texto() const { return texto_; }
    const std::vector<Parametro>& parametros() const { return parametros_; }
    // The parameter of that name, compared without regard to case ("@" optional); null when absent.
    const Valor* parametro(const QString& nombre) const;

private:
    Comando(Clase c, const QString& t) : clase_(c), texto_(t) {}
    Clase clase_;
    QString texto_;
    std::vector<Parametro> parametros_;
};

} // namespace tramonta
