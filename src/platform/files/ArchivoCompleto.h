#pragma once
// Result files written whole or not at all. The bytes go to a new file under a temporary name in the
// destination's folder, are checked, flushed to the disk and only then renamed into place, so that a
// full disk or a failed write never leaves half a document under the name a person looks for. A
// failure removes the temporary file and is answered as one Spanish sentence that names the file and
// the cause ("No se pudo escribir el archivo <ruta>: <causa>"), for the caller's box.
//
//     const QString falla = GrabarArchivoCompleto(ruta, bytes);
//     if (!falla.isEmpty())
//         MensajeError(falla);
//
// A writer that writes the file itself (QPrinter) writes into an `ArchivoTemporal`'s path, and the
// result is checked and placed through it. A log that only grows uses `AnexarArchivo`. A file that
// several running programs change (read, change, write whole) is changed under a `CerrojoArchivo`
// and read with `LeerArchivoComun`.
#include <QByteArray>
#include <QString>

namespace tramonta
{

// "No se pudo escribir el archivo <ruta>: <causa>".
QString TextoFallaArchivo(const QString& ruta, const QString& causa);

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

// Writes `bytes` as the whole content of `ruta`. Answers "" or the failure's sentence.
QString GrabarArchivoCompleto(const QString& ruta, const QByteArray& bytes,
                              Colocacion modo = Colocacion::Reemplazar);

// Adds `bytes` at the end of the log `ruta`, creating it (its owner's only) with `inicio` in front
// when it is missing or empty. A short write is undone: the file is cut back to where it ended, so
// the lines already there stay exactly as they were. Answers "" or the failure's sentence.
QString AnexarArchivo(const QString& ruta, const QByteArray& bytes, const QByteArray& inicio = QByteArray());

enum class Lectura {
    Leido,   // `bytes` holds the file, or its first `maximo` bytes
    Falta,   // nothing under the name
    NoComun, // a folder, a FIFO, a device or a link: never opened for reading, so nothing waits on it
    Fallida, // it could not be read (`causa`)
};

struct ArchivoLeido {
    Lectura lectura = Lectura::Falta;
    QByteArray bytes;
    bool mayor = false; // the file holds more than `maximo` bytes
    QString causa;
};

// Reads a file the program keeps for itself, at most `maximo` bytes.
ArchivoLeido LeerArchivoComun(const QString& ruta, qint64 maximo);

// An exclusive lock on the file `ruta` (created empty, its owner's only, when missing), held while the
// object lives: programs that read, change and write back one file take turns, so that none writes
// back a copy missing what another added meanwhile. It waits for the holder; the system lets it go
// when its holder's process ends, however it ends.
class CerrojoArchivo
{
public:
    explicit CerrojoArchivo(const QString& ruta);
    ~CerrojoArchivo();
    CerrojoArchivo(const CerrojoArchivo&) = delete;
    CerrojoArchivo& operator=(const CerrojoArchivo&) = delete;

    bool Tomado() const { return fd_ >= 0; }
    // Why it could not be taken, in Spanish.
    const QString& Causa() const { return causa_; }

private:
    int fd_ = -1;
    QString causa_;
};

} // namespace tramonta
