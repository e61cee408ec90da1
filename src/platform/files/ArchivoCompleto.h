#pragma once
// Result files written whole or not at all. The bytes go to a new file under a temporary name in the
// destination's folder, are checked, flushed to the disk and only then renamed into place, so that a
// full disk or a failed write never leaves half a document under the name a person looks for. Each
// helper answers a `Resultado` (platform/text/Resultado.h): done, or the failure as one Spanish
// sentence that names the file and the cause ("No se pudo escribir el archivo <ruta>: <causa>"), for
// the caller's box; it shows nothing itself.
//
//     const Resultado<void> r = GrabarArchivoCompleto(ruta, bytes);
//     if (!r)
//         MensajeError(r.error());
//
// A writer that writes the file itself (QPrinter) writes into an `ArchivoTemporal`'s path, and the
// result is checked and placed through it. A log that only grows uses `AnexarArchivo`. A file that
// several running programs change (read, change, write whole) is changed under a lock taken with
// `TomarCerrojoArchivo`, which waits a bounded time, and read with `LeerArchivoComun`.
#include <QByteArray>
#include <QString>
#include <chrono>

#include "platform/text/Resultado.h"

namespace tramonta
{

// "No se pudo escribir el archivo <ruta>: <causa>".
QString TextoFallaArchivo(const QString& ruta, const QString& causa);
// "No se pudo leer el archivo <ruta>: <causa>".
QString TextoFallaLectura(const QString& ruta, const QString& causa);

// The cause of a failed system call (an errno value), in Spanish.
QString CausaDelSistema(int numero);

enum class Colocacion {
    Reemplazar,    // a file already under the name is replaced
    SinReemplazar, // the name must be free: EEXIST otherwise, and nothing is touched
};

class ArchivoTemporal
{
public:
    // Creates a new empty file, its owner's only, named ".tramonta-XXXXXX" + `sufijo` in `carpeta`.
    explicit ArchivoTemporal(const QString& carpeta, const QString& sufijo = QString());
    // Removes the file unless it was placed.
    ~ArchivoTemporal();
    ArchivoTemporal(const ArchivoTemporal&) = delete;
    ArchivoTemporal& operator=(const ArchivoTemporal&) = delete;

    bool Abierto() const { return fd_ >= 0; }
    const QString& Ruta() const { return ruta_; }

    // Appends every byte; false on a short write.
    bool Escribir(const QByteArray& bytes);

    // A PDF is whole when it ends with its trailer (the cross-reference offset and "%%EOF"). When it
    // does not, the write that failed is tried again at its end to learn why.
    bool ComprobarPdf();

    // Flushes the file to the disk and gives it the name `destino`, in the same folder. A name that
    // exists and is not a plain file (a link, a FIFO, a device) is never replaced.
    bool Colocar(const QString& destino, Colocacion modo = Colocacion::Reemplazar);

    // The last failure: errno (0 for a check that failed) and its cause in Spanish.
    int Numero() const { return numero_; }
    const QString& Causa() const { return causa_; }

private:
    bool fallar(int numero, const QString& causa = QString());
    void descartar();

    QString ruta_;
    int fd_ = -1;
    bool colocado_ = false;
    int numero_ = 0;
    QString causa_;
};

// Writes `bytes` as the whole content of `ruta`; the failure is its sentence.
Resultado<void> GrabarArchivoCompleto(const QString& ruta, const QByteArray& bytes,
                                      Colocacion modo = Colocacion::Reemplazar);

// Adds `bytes` at the end of the log `ruta`, creating it (its owner's only) with `inicio` in front
// when it is missing or empty. A short write is undone: the file is cut back to where it ended, so
// the lines already there stay exactly as they were. The failure is its sentence.
Resultado<void> AnexarArchivo(const QString& ruta, const QByteArray& bytes,
                              const QByteArray& inicio = QByteArray());

enum class Lectura {
    Leido,   // `bytes` holds the file, or its first `maximo` bytes
    Falta,   // nothing under the name
    NoComun, // a folder, a FIFO, a device or a link: never opened for reading, so nothing waits on it
};

struct ArchivoLeido {
    Lectura lectura = Lectura::Falta;
    QByteArray bytes;
    bool mayor = false; // the file holds more than `maximo` bytes
};

// Reads a file the program keeps for itself, at most `maximo` bytes. What is under the name, or the
// failed read's sentence ("No se pudo leer el archivo <ruta>: <causa>").
Resultado<ArchivoLeido> LeerArchivoComun(const QString& ruta, qint64 maximo);

// An exclusive lock on the file `ruta`, held while the object lives: programs that read, change and
// write back one file take turns, so that none writes back a copy missing what another added
// meanwhile. The system lets it go when its holder's process ends, however it ends.
class CerrojoArchivo
{
public:
    CerrojoArchivo(CerrojoArchivo&& otro) noexcept;
    CerrojoArchivo& operator=(CerrojoArchivo&& otro) noexcept;
    ~CerrojoArchivo();

private:
    friend Resultado<CerrojoArchivo> TomarCerrojoArchivo(const QString&, std::chrono::milliseconds);
    explicit CerrojoArchivo(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Takes the lock on `ruta` (created empty, its owner's only, when missing), waiting for its holder at
// most `espera`: a holder that keeps it longer (another program stopped in the middle of a change)
// never freezes this one. The failure is its sentence; past the wait, "Otro programa tiene tomado el
// cerrojo <ruta> y no lo soltó en <n> segundos".
Resultado<CerrojoArchivo> TomarCerrojoArchivo(const QString& ruta, std::chrono::milliseconds espera);

} // namespace tramonta
