/*
 * Records the commands the database layer sends, by a route chosen at construction. Without the
 * bridge it installs an opener that wraps each SQLite connection in a recorder; over the bridge it
 * installs nothing and reads the peer's own log from the point reached at construction. Both
 * routes describe a command in the same form, so one expected list serves either run.
 */
#include "support/LlamadasEnviadas.h"

#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "support/PuenteTds.h"

namespace tramonta::pruebas
{

namespace
{

// Writes into a list it does not own, so a wrapped connection must not execute anything after the
// LlamadasEnviadas object has ended.
class Contada : public ConexionAbierta
{
public:
    Contada(std::shared_ptr<ConexionAbierta> c, QStringList& l) : c_(std::move(c)), l_(l) {}
    Recordset Ejecutar(const Comando& comando) override
    {
        QString d = comando.texto().simplified();
        for (const Parametro& p : comando.parametros())
            if (p.nombre.compare(QLatin1String("@Opcion"), Qt::CaseInsensitive) == 0)
                d += QLatin1Char(' ') + p.valor.textoONada();
        // Noted before it is forwarded, so a command that throws is still listed.
        l_ << d;
        return c_->Ejecutar(comando);
    }
    void Cerrar() override { c_->Cerrar(); }

private:
    std::shared_ptr<ConexionAbierta> c_;
    QStringList& l_;
};

// A request as the peer received it, described as the stand-in's opener describes a command.
QString describirRecibida(const LlamadaTds& l)
{
    if (l.procedimiento.isEmpty())
        return l.lote.simplified();
    // A parameterised statement travels as the first parameter of sp_executesql, so it is
    // described by its own text, as it is without the bridge.
    if (l.envoltorio.isEmpty() &&
        l.procedimiento.compare(QLatin1String("sp_executesql"), Qt::CaseInsensitive) == 0)
        return l.parametros.empty() ? QString() : l.parametros.front().valor.value_or(QString()).simplified();
    QString d = l.procedimiento;
    if (const ParametroTds* p = l.parametro(QStringLiteral("@Opcion")))
        d += QLatin1Char(' ') + p->valor.value_or(QString());
    return d;
}

} // namespace

LlamadasEnviadas::LlamadasEnviadas() : porPuente_(PorPuente())
{
    if (porPuente_) {
        // The peer's log may already hold earlier calls; with 4 in it, Enviadas starts at index 4.
        previasDelPeer_ = PuenteComun().Peer().Llamadas().size();
        return;
    }
    InstalarAbridor([this](const OpcionesApertura& op) -> std::shared_ptr<ConexionAbierta> {
        // The stand-in's connection string names its file as "sqlite:<path>".
        const QString origen = LeerCadenaConexion(op.cadena).value(QStringLiteral("data source"));
        // Drops the seven characters of "sqlite:", so "sqlite:/tmp/a.db" opens "/tmp/a.db".
        return std::make_shared<Contada>(AbrirSqlite(origen.mid(7), op), contadas_);
    });
}

// The installed opener holds a pointer to this object, so it has to be taken out before the object
// is gone.
LlamadasEnviadas::~LlamadasEnviadas()
{
    // Over the bridge the way connections open is the bridge's, set by the test's fixture.
    if (!porPuente_)
        InstalarAbridor({});
}

QStringList LlamadasEnviadas::Enviadas() const
{
    if (!porPuente_)
        return contadas_;
    QStringList r;
    const std::vector<LlamadaTds> recibidas = PuenteComun().Peer().Llamadas();
    for (std::size_t i = previasDelPeer_; i < recibidas.size(); ++i)
        r << describirRecibida(recibidas[i]);
    return r;
}

} // namespace tramonta::pruebas
