/*
 * Takes over the opening of connections while the object lives, so that commands end up in
 * responder(). There a call is recorded first, then matched against the scripted failures, the
 * answers tied to a parameter's value and the queued answers, in that order. Scripting and lookup
 * meet through text keys, so both sides must build them alike.
 */
#include "support/ScriptedDb.h"

namespace tramonta::pruebas
{

// @Opcion wins when both are present, even if its text is empty.
QString OpcionDe(const Comando& comando)
{
    for (const char* n : {"@Opcion", "@Query"})
        if (const Valor* v = comando.parametro(QString::fromLatin1(n)))
            return v->textoONada();
    return {};
}

QString LlamadaRegistrada::describir() const
{
    QStringList partes{texto};
    for (const auto& p : parametros)
        partes << p.nombre + QLatin1Char('=') + p.valor.describir();
    return partes.join(QLatin1Char(' '));
}

// The pointer leads into this record and is lost with it; one reached through Llamadas() may also
// be lost when a later call is recorded.
const Valor* LlamadaRegistrada::parametro(const QString& nombre) const
{
    QString buscado = nombre.startsWith(QLatin1Char('@')) ? nombre : QLatin1Char('@') + nombre;
    for (const auto& p : parametros)
        if (p.nombre.compare(buscado, Qt::CaseInsensitive) == 0)
            return &p.valor;
    return nullptr;
}

// Holds a bare pointer to the ScriptedDb, so it must not be used once that is gone. The opening
// options are kept to be recorded with its commands.
class ScriptedDb::Conectada : public ConexionAbierta
{
public:
    Conectada(ScriptedDb* db, OpcionesApertura op) : db_(db), op_(std::move(op)) {}
    Recordset Ejecutar(const Comando& comando) override { return db_->responder(comando, op_); }
    void Cerrar() override { ++db_->cierres_; }

private:
    ScriptedDb* db_;
    OpcionesApertura op_;
};

ScriptedDb::ScriptedDb()
{
    InstalarAbridor([this](const OpcionesApertura& op) -> std::shared_ptr<ConexionAbierta> {
        // Noted before a scripted failure is thrown, so failed opens appear in Aperturas() too.
        aperturas_.push_back(op);
        if (!fallosApertura_.empty()) {
            QString m = fallosApertura_.front();
            fallosApertura_.pop_front();
            throw ErrorBaseDatos(m);
        }
        return std::make_shared<Conectada>(this, op);
    });
}

ScriptedDb::~ScriptedDb()
{
    // Closing comes first, while the opener and the counters a Conectada reports to are still in
    // place.
    CerrarConexion();
    InstalarAbridor({});
}

QString ScriptedDb::clave(const QString& procedimiento, const QString& opcion)
{
    // qorGetCajas with option 03 gives qorgetcajas|03. The option keeps its case, so it must be
    // scripted exactly as the calls send it.
    return procedimiento.toLower() + QLatin1Char('|') + opcion;
}

void ScriptedDb::encolar(Cola& cola, const Recordset& respuesta)
{
    // A last answer already given out yields to the new one. With A and B scripted, three calls
    // get A, B, B; scripting C then makes the next call get C. Answers not yet given out stay
    // ahead of the new one.
    if (cola.ultimaUsada && cola.respuestas.size() == 1)
        cola.respuestas.clear();
    cola.ultimaUsada = false;
    cola.respuestas.push_back(respuesta);
}

void ScriptedDb::Responder(const QString& procedimiento, const QString& opcion, const Recordset& respuesta)
{
    encolar(respuestas_[clave(procedimiento, opcion)], respuesta);
}

void ScriptedDb::ResponderSi(const QString& procedimiento, const QString& opcion, const QString& parametro,
                             const QString& valor, const Recordset& respuesta)
{
    // Rules are tried in the order scripted and are not used up, so if two match a call the
    // earlier one answers.
    porParametro_[clave(procedimiento, opcion)].push_back({parametro, valor.trimmed(), respuesta});
}

void ScriptedDb::ResponderSentencia(const QString& texto, const Recordset& respuesta)
{
    encolar(respuestas_[QStringLiteral("sql|") + texto.simplified().toLower()], respuesta);
}

void ScriptedDb::FallarApertura(const QString& mensaje, int veces)
{
    for (int i = 0; i < veces; ++i)
        fallosApertura_.push_back(mensaje);
}

void ScriptedDb::FallarComando(const QString& procedimiento, const QString& opcion, const QString& mensaje)
{
    fallos_[clave(procedimiento, opcion)] = mensaje;
}

void ScriptedDb::DejarDeFallar(const QString& procedimiento, const QString& opcion)
{
    // Removes just this key: a failure scripted with an empty option goes on applying to the
    // procedure's calls.
    fallos_.erase(clave(procedimiento, opcion));
}

Recordset ScriptedDb::responder(const Comando& comando, const OpcionesApertura& apertura)
{
    llamadas_.push_back({comando.texto(), comando.esProcedimiento(), comando.parametros(), apertura});
    QString opcion = OpcionDe(comando);
    std::vector<QString> claves;
    if (comando.esProcedimiento()) {
        claves = {clave(comando.texto(), opcion), clave(comando.texto(), {})};
    } else {
        claves = {QStringLiteral("sql|") + comando.texto().simplified().toLower()};
        // The clock query gets the current time unless the test has scripted an answer for it.
        if (comando.texto().simplified().compare(QLatin1String("SELECT GETDATE() AS FECHA"),
                                                 Qt::CaseInsensitive) == 0 &&
            !respuestas_.count(claves[0]))
            return Filas({QStringLiteral("FECHA")}, {{Valor(QDateTime::currentDateTime())}});
    }
    // Both keys are checked before answers are sought, so a failure for the empty option also
    // stops calls whose own option has an answer.
    for (const auto& k : claves) {
        auto f = fallos_.find(k);
        if (f != fallos_.end())
            throw ErrorBaseDatos(f->second);
    }
    for (const auto& k : claves) {
        auto pp = porParametro_.find(k);
        if (pp == porParametro_.end())
            continue;
        for (const PorParametro& r : pp->second)
            if (const Valor* v = comando.parametro(r.parametro);
                v && v->textoONada().trimmed().compare(r.valor, Qt::CaseInsensitive) == 0)
                return r.respuesta;
    }
    for (const auto& k : claves) {
        auto it = respuestas_.find(k);
        if (it == respuestas_.end() || it->second.respuestas.empty())
            continue;
        auto& cola = it->second;
        // Copied before the pop destroys it. The last answer is marked as used instead of removed,
        // and so goes on answering.
        Recordset r = cola.respuestas.front();
        if (cola.respuestas.size() > 1)
            cola.respuestas.pop_front();
        else
            cola.ultimaUsada = true;
        return r;
    }
    // A call without a scripted answer gets a default Recordset, not an error; Llamadas() still
    // shows it.
    return Recordset();
}

std::vector<LlamadaRegistrada> ScriptedDb::LlamadasA(const QString& procedimiento,
                                                     const QString& opcion) const
{
    std::vector<LlamadaRegistrada> r;
    for (const auto& l : llamadas_) {
        if (l.texto.compare(procedimiento, Qt::CaseInsensitive) != 0)
            continue;
        if (!opcion.isEmpty()) {
            const Valor* o = l.parametro(QStringLiteral("@Opcion"));
            if (!o)
                o = l.parametro(QStringLiteral("@Query"));
            if (!o || o->textoONada() != opcion)
                continue;
        }
        r.push_back(l);
    }
    return r;
}

QStringList ScriptedDb::DescripcionesA(const QString& procedimiento, const QString& opcion) const
{
    QStringList r;
    for (const auto& l : LlamadasA(procedimiento, opcion))
        r << l.describir();
    return r;
}

QStringList ScriptedDb::Descripciones() const
{
    QStringList r;
    for (const auto& l : llamadas_)
        r << l.describir();
    return r;
}

void ScriptedDb::Olvidar()
{
    // Scripted answers and failures stay, and answers already used up do not come back.
    llamadas_.clear();
    aperturas_.clear();
    cierres_ = 0;
}

Recordset ScriptedDb::Filas(const QStringList& columnas, std::vector<Recordset::Fila> filas)
{
    return Recordset(columnas, std::move(filas));
}

Recordset ScriptedDb::Error(const QString& texto)
{
    return Filas({QStringLiteral("Error")}, {{Valor(texto)}});
}

} // namespace tramonta::pruebas
