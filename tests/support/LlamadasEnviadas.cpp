#include "support/LlamadasEnviadas.h"

#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"

namespace tramonta::pruebas
{

namespace
{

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
        l_ << d;
        return c_->Ejecutar(comando);
    }
    void Cerrar() override { c_->Cerrar(); }

private:
    std::shared_ptr<ConexionAbierta> c_;
    QStringList& l_;
};

} // namespace

LlamadasEnviadas::LlamadasEnviadas()
{
    InstalarAbridor([this](const OpcionesApertura& op) -> std::shared_ptr<ConexionAbierta> {
        // The stand-in's connection string names its file as "sqlite:<path>".
        const QString origen = LeerCadenaConexion(op.cadena).value(QStringLiteral("data source"));
        return std::make_shared<Contada>(AbrirSqlite(origen.mid(7), op), enviadas);
    });
}

LlamadasEnviadas::~LlamadasEnviadas()
{
    InstalarAbridor({});
}

} // namespace tramonta::pruebas
