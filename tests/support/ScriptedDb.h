#pragma once
// A database for screen and routine tests: answers scripted rows per procedure and option, records
// every call as it was made, and fails an open or a command on demand.
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <vector>

#include "db/Conexion.h"

namespace tramonta::pruebas
{

struct LlamadaRegistrada {
    QString texto; // procedure name or statement text
    bool procedimiento = true;
    std::vector<Parametro> parametros;
    OpcionesApertura apertura; // of the connection it ran on

    // "qorGetCajas @Opcion=Texto:'03' @IdCaja=Entero:5"
    QString describir() const;
    const Valor* parametro(const QString& nombre) const;
};

class ScriptedDb
{
public:
    ScriptedDb();  // installs itself as the way connections open
    ~ScriptedDb(); // restores the real back ends
    ScriptedDb(const ScriptedDb&) = delete;
    ScriptedDb& operator=(const ScriptedDb&) = delete;

    // Answer of a procedure (any case), for one option (@Opcion, or @Query) or for all when empty.
    // Several answers for the same key are given out in order; the last one stays until a new
    // answer is scripted for that key.
    void Responder(const QString& procedimiento, const QString& opcion, const Recordset& respuesta);
    void Responder(const QString& procedimiento, const Recordset& respuesta)
    {
        Responder(procedimiento, {}, respuesta);
    }
    // Answer of a procedure and option when its parameter `parametro` holds `valor` (texts compared
    // trimmed, without regard to case); it comes before the answers above and stays.
    void ResponderSi(const QString& procedimiento, const QString& opcion, const QString& parametro,
                     const QString& valor, const Recordset& respuesta);
    // Answer of a plain statement, found by its text.
    void ResponderSentencia(const QString& texto, const Recordset& respuesta);
    // The next `veces` opens fail with the driver text `mensaje`.
    void FallarApertura(const QString& mensaje, int veces = 1);
    // Calls of this procedure and option fail with `mensaje`.
    void FallarComando(const QString& procedimiento, const QString& opcion, const QString& mensaje);
    // Calls of this procedure and option are answered again.
    void DejarDeFallar(const QString& procedimiento, const QString& opcion);

    const std::vector<LlamadaRegistrada>& Llamadas() const { return llamadas_; }
    std::vector<LlamadaRegistrada> LlamadasA(const QString& procedimiento, const QString& opcion = {}) const;
    // describir() of each of those calls, in order.
    QStringList DescripcionesA(const QString& procedimiento, const QString& opcion = {}) const;
    QStringList Descripciones() const;
    const std::vector<OpcionesApertura>& Aperturas() const { return aperturas_; }
    int Cierres() const { return cierres_; }
    void Olvidar();

    // Builds an answer: column names and rows of values.
    static Recordset Filas(const QStringList& columnas, std::vector<Recordset::Fila> filas = {});
    // One row with a text `Error` column (empty = success).
    static Recordset Error(const QString& texto = {});

private:
    class Conectada;
    static QString clave(const QString& procedimiento, const QString& opcion);
    struct Cola;
    static void encolar(Cola& cola, const Recordset& respuesta);
    Recordset responder(const Comando& comando, const OpcionesApertura& apertura);

    struct Cola {
        std::deque<Recordset> respuestas;
        bool ultimaUsada = false; // the one left has been given out at least once
    };
    std::map<QString, Cola> respuestas_;
    struct PorParametro {
        QString parametro, valor;
        Recordset respuesta;
    };
    std::map<QString, std::vector<PorParametro>> porParametro_;
    std::map<QString, QString> fallos_;
    std::deque<QString> fallosApertura_;
    std::vector<LlamadaRegistrada> llamadas_;
    std::vector<OpcionesApertura> aperturas_;
    int cierres_ = 0;
};

QString OpcionDe(const Comando& comando);

} // namespace tramonta::pruebas
