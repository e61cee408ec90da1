#pragma once
// One SQL Server session: its db-lib process and the thread of its own its calls run on, each within
// its limit (see HiloTds). For the other files of the back end only.
#include <QString>
#include <functional>
#include <memory>

#include "db/Conexion.h"
#include "db/tds/DbLib.h"
#include "db/tds/HiloTds.h"

namespace tramonta::tds
{

// The library's side of one session, touched only on the session's thread (or, once that thread has
// been abandoned, by whichever thread comes back last).
struct ProcesoTds {
    DBPROCESS* proc = nullptr;
    int fd = -1;    // its socket
    int tiempo = 0; // the command limit set on it
    bool muerto = false;
};

// One SQL Server session: its process and the thread its calls run on.
class SesionTds
{
public:
    SesionTds(QString servidor, int tiempo) : servidor_(std::move(servidor)), tiempo_(tiempo) {}
    ~SesionTds();

    // Opens the process; throws ErrorBaseDatos.
    void Abrir(std::function<DBPROCESS*()> abrir, int segundos);

    Recordset Ejecutar(const Comando& comando, int segundos);

    bool Fallida() const { return fallida_; }

    // Fit to be handed to the next operation: nothing failed on it, and its socket has nothing to
    // read (an idle session's server sends nothing; a closed or reset one reads as ready).
    bool Sana() const;

private:
    // A call did not come back: the session is never used again; its socket is shut so that a
    // library waiting on it returns, and its process is closed by whichever call comes back.
    void soltar();

    QString servidor_;
    int tiempo_;
    HiloTds hilo_;
    std::shared_ptr<ProcesoTds> proceso_ = std::make_shared<ProcesoTds>();
    int socketVisto_ = -1;
    bool perdida_ = false;
    bool fallida_ = false;
};

} // namespace tramonta::tds
