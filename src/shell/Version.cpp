#include "shell/Version.h"

#include <QDir>
#include <QProcess>
#include <QTimer>
#include <limits>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Terminar.h"
#include "shell/Ini.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/fLogin.h"
#include "shell/zCommon.h"

namespace tramonta
{

namespace
{

bool iniciarDeVerdad(const QString& programa, const QStringList& argumentos)
{
    // A desktop on Linux has no portable "minimised with the focus": the updater starts detached
    // and brings up its own window.
    return QProcess::startDetached(programa, argumentos);
}

IniciadorProceso& iniciador()
{
    static IniciadorProceso i = iniciarDeVerdad;
    return i;
}

// What the login window holds for the updater: the user and password as typed (or as the command
// line gave them) and the position of the chosen entry.
struct DatosIngreso {
    QString usuario;
    QString clave;
    int entrada = 0;
};

DatosIngreso datosDelIngreso()
{
    DatosIngreso d;
    if (fLogin* login = Pantallas::cargada<fLogin>()) {
        d.usuario = login->tUsuario->text();
        d.clave = login->tClave->text();
        d.entrada = login->IdConexion->Indice();
    }
    return d;
}

void repetirCon(QTimer* timer, long long intervalo)
{
    // The server's value goes to the timer as it is; only what a timer cannot hold is bounded, and
    // 0 (or less) means no further check.
    if (intervalo <= 0)
        return;
    if (intervalo > std::numeric_limits<int>::max())
        intervalo = std::numeric_limits<int>::max();
    timer->setInterval(int(intervalo));
    timer->start();
}

} // namespace

int CompararVersiones(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

bool IniciarProceso(const QString& programa, const QStringList& argumentos)
{
    return iniciador()(programa, argumentos);
}

IniciadorProceso InstalarIniciadorProceso(IniciadorProceso i)
{
    IniciadorProceso previo = iniciador();
    iniciador() = i ? std::move(i) : IniciadorProceso(iniciarDeVerdad);
    return previo;
}

QString ProgramaActualizador()
{
    return QDir(CarpetaPrograma()).filePath(QStringLiteral("Quendal"));
}

QStringList ArgumentosActualizador(const QString& servidor, const QString& usuario, const QString& clave,
                                   int entrada)
{
    return {QStringLiteral("/s"), servidor.trimmed(),
            QStringLiteral("/m"), QStringLiteral("5"),
            QStringLiteral("/u"), usuario,
            QStringLiteral("/p"), clave,
            QStringLiteral("/c"), QString::number(entrada)};
}

bool VerificarActualizacion()
{
    QString esperada;
    if (!EjecutarOperacion([&](Operacion& op) {
            Recordset rs = op.Ejecutar(Comando::Sentencia(QStringLiteral("SELECT TQVER FROM SYSDATA")));
            if (rs.Fin())
                return op.MostrarError(
                    QStringLiteral("No se encontró la configuración de la empresa (SYSDATA)."));
            esperada = rs["TQVER"].textoONada();
        }))
        return false;

    if (CompararVersiones(esperada, Sesion.VersionPrograma) > 0) {
        const DatosIngreso d = datosDelIngreso();
        const QString programa = ProgramaActualizador();
        if (!IniciarProceso(programa, ArgumentosActualizador(Sesion.Servidor, d.usuario, d.clave, d.entrada)))
            MensajeError(QStringLiteral("No se pudo iniciar el programa de actualización %1.").arg(programa));
        Terminar(0);
        return false;
    }
    return ValidaVersion(Sesion.CodigoModulo, Sesion.VersionPrograma);
}

bool ValidaVersion(const QString& modulo, const QString& version)
{
    QTimer* timer = Pantallas::de<zCommon>()->timerVersion;
    const int anterior = timer->isActive() ? timer->interval() : 0;
    // Off for the whole check: a box below must not let a further tick in.
    timer->stop();
    if (!AlVencerTimerVersion())
        AlVencerTimerVersion() = [] { ValidaVersion(Sesion.CodigoModulo, Sesion.VersionPrograma); };

    QString error;
    long long intervalo = 0;
    bool respondio = false;
    try {
        std::shared_ptr<ConexionAbierta> propia = AbrirConexionPropia();
        struct Cierre {
            std::shared_ptr<ConexionAbierta>& c;
            ~Cierre()
            {
                try {
                    c->Cerrar();
                } catch (...) {
                }
            }
        } cierre{propia};
        Recordset rs = propia->Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetVersion"))
                                            .Param(QStringLiteral("@IdModulo"), Valor(modulo))
                                            .Param(QStringLiteral("@Version"), Valor(version)));
        if (rs.Fin()) {
            // No answer is no acceptance.
            error = QStringLiteral("El servidor no devolvió la respuesta de la verificación de versión.");
        } else {
            error = TextoMostrado(rs["Error"]);
            intervalo = NoNulo(rs["Timer"], 0LL);
        }
        rs.Cerrar();
        respondio = true;
    } catch (const ErrorBaseDatos& e) {
        MensajeError(e.mensaje());
    }

    if (!respondio) {
        repetirCon(timer, anterior);
        return false;
    }
    if (!error.isEmpty()) {
        MensajeError(error);
        Terminar(0);
        return false;
    }
    repetirCon(timer, intervalo);
    return true;
}

} // namespace tramonta
