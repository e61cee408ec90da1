/*
 * Puts bytes on disk so that a reader finds a complete file or the earlier state, and turns errno
 * values into Spanish sentences for the caller. The whole-file path runs from the temporary's
 * constructor through `Escribir` or an outside writer to `Colocar`, which flushes, renames and
 * then flushes the folder; the destructor removes whatever was not placed. Appending works on the
 * file itself and cuts it back on failure. Reading is bounded and refuses whatever is not a
 * regular file. The lock is a descriptor held under `flock`, to be taken before a
 * read-change-write cycle and kept until the new content is placed.
 */
#include "platform/files/ArchivoCompleto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tramonta
{

namespace
{

// 0 or the errno of the write that fell short (a write that takes nothing counts as a full disk).
int escribirTodo(int fd, const char* datos, qsizetype largo)
{
    // `write` may accept only part of a block: if 4096 of 10000 bytes are taken, `datos` moves on
    // by 4096 and the loop asks for the other 5904. Empty data gives 0 without a call.
    while (largo > 0) {
        const ssize_t n = ::write(fd, datos, size_t(largo));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        datos += n;
        largo -= n;
    }
    return 0;
}

// The new name is itself a write of the folder: it must reach the disk too.
void sincronizarCarpeta(const QString& carpeta)
{
    // A folder that cannot be opened is passed over: by now the file has its new name, so there is
    // no placement left to refuse.
    const int d = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

int renombrarSinReemplazar(const char* de, const char* a)
{
    // The kernel checks and renames in one step, so no other program can create the name in
    // between. Only the errors that mean the flag is unsupported lead to the `link` route; a taken
    // name returns EEXIST here.
    if (::renameat2(AT_FDCWD, de, AT_FDCWD, a, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the flag: a second name is made only where none is.
    if (::link(de, a) != 0)
        return errno;
    ::unlink(de);
    return 0;
}

// The cause of a failed read: the system's words, where they speak of a write, said of a read.
QString causaDeLectura(int numero)
{
    // Only the codes whose text in `CausaDelSistema` mentions writing are reworded; the others
    // read the same in both directions.
    switch (numero) {
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para leerlo");
    case EIO:
        return QStringLiteral("falló la lectura del disco");
    default:
        return CausaDelSistema(numero);
    }
}

} // namespace

QString TextoFallaArchivo(const QString& ruta, const QString& causa)
{
    // Both values go in one `arg` call, which replaces in a single pass: a path holding "%2" keeps
    // it, where two chained calls would put the cause inside the path.
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, causa);
}

QString TextoFallaLectura(const QString& ruta, const QString& causa)
{
    return QStringLiteral("No se pudo leer el archivo %1: %2").arg(ruta, causa);
}

QString CausaDelSistema(int numero)
{
    switch (numero) {
    case ENOSPC:
        return QStringLiteral("no queda espacio en el disco");
    case EDQUOT:
        return QStringLiteral("se agotó el espacio en disco permitido al usuario");
    case EFBIG:
        return QStringLiteral("el archivo es más grande de lo que el sistema permite");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para escribir allí");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la carpeta no existe");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura");
    case EIO:
        return QStringLiteral("falló la escritura en el disco");
    case EEXIST:
        return QStringLiteral("ya existe un archivo con ese nombre");
    case EISDIR:
        return QStringLiteral("el nombre es el de una carpeta");
    case ELOOP:
        return QStringLiteral("el nombre es un enlace");
    default:
        return QStringLiteral("error del sistema %1 (%2)")
            .arg(numero)
            .arg(QString::fromLocal8Bit(std::strerror(numero)));
    }
}

ArchivoTemporal::ArchivoTemporal(const QString& carpeta, const QString& sufijo)
{
    const QByteArray final = QFile::encodeName(sufijo);
    // `mkostemps` overwrites the six X's in this buffer and needs the suffix length in bytes to
    // find them: with ".pdf" it is told 4. The name actually created is therefore read back from
    // `plantilla`.
    QByteArray plantilla =
        QFile::encodeName(QDir(carpeta).filePath(QStringLiteral(".tramonta-XXXXXX"))) + final;
    // Created 0600 under a name no other file has.
    fd_ = ::mkostemps(plantilla.data(), int(final.size()), O_CLOEXEC);
    if (fd_ < 0) {
        // `ruta_` stays empty and `fd_` stays -1, so the other methods return false without
        // touching this cause, and a caller may chain them and ask for `Causa()` once at the end.
        fallar(errno);
        return;
    }
    ruta_ = QFile::decodeName(plantilla);
}

ArchivoTemporal::~ArchivoTemporal()
{
    descartar();
}

// The two conditions are separate because a placed file has its descriptor closed already and must
// keep its name, while a failed creation has neither descriptor nor path.
void ArchivoTemporal::descartar()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!colocado_ && !ruta_.isEmpty())
        ::unlink(QFile::encodeName(ruta_).constData());
}

bool ArchivoTemporal::fallar(int numero, const QString& causa)
{
    // Records the failure and returns false, so a method can end with `return fallar(...)`. An
    // explicit cause wins over the errno text.
    numero_ = numero;
    causa_ = causa.isEmpty() ? CausaDelSistema(numero) : causa;
    return false;
}

bool ArchivoTemporal::Escribir(const QByteArray& bytes)
{
    if (fd_ < 0)
        return false;
    if (const int e = escribirTodo(fd_, bytes.constData(), bytes.size()))
        return fallar(e);
    return true;
}

// Looks at the file through `fd_`, not through its path. An outside writer must therefore write
// into the existing file; if it put a new one under the name, this check would still see the old
// one.
bool ArchivoTemporal::ComprobarPdf()
{
    if (fd_ < 0)
        return false;
    struct stat st {
    };
    if (::fstat(fd_, &st) != 0)
        return fallar(errno);
    // Only the tail is read: for 5000 bytes, the 1024 that start at offset 3976. A shorter file is
    // read whole.
    const off_t largo = std::min<off_t>(st.st_size, 1024);
    QByteArray cola(qsizetype(largo), '\0');
    if (largo > 0 && ::pread(fd_, cola.data(), size_t(largo), st.st_size - largo) != ssize_t(largo))
        return fallar(errno ? errno : EIO);
    // `strchr` also finds the terminating NUL of its list, so without the last condition trailing
    // zero bytes would be trimmed as if they were blanks.
    while (!cola.isEmpty() && std::strchr(" \t\r\n", cola.back()) && cola.back() != '\0')
        cola.chop(1);
    if (cola.endsWith("%%EOF") && cola.contains("startxref"))
        return true;
    // The writer does not say why it stopped; the same write at the same place does.
    errno = 0;
    // When this probe succeeds it leaves one more byte in the file and `e` is 0, so the cause says
    // only that the PDF is incomplete. The method returns false either way, and the file is not to
    // be placed.
    const ssize_t n = ::pwrite(fd_, "\n", 1, st.st_size);
    const int e = n == 1 ? 0 : (n < 0 ? errno : ENOSPC);
    QString causa = QStringLiteral("el PDF quedó incompleto, sin su final");
    if (e != 0)
        causa += QStringLiteral(" (") + CausaDelSistema(e) + QLatin1Char(')');
    return fallar(e, causa);
}

bool ArchivoTemporal::Colocar(const QString& destino, Colocacion modo)
{
    if (fd_ < 0)
        return false;
    // The content must reach the disk before the rename; otherwise a power cut could leave the
    // final name on a file whose data was never stored.
    if (::fsync(fd_) != 0)
        return fallar(errno);
    const QByteArray de = QFile::encodeName(ruta_);
    const QByteArray a = QFile::encodeName(destino);
    // Replacing a link would not write through it, but a link, a FIFO or a device under the name was
    // put there by someone on purpose.
    struct stat st {
    };
    // A failing `lstat` is the usual case of a free name and falls through; other troubles with
    // the path show up in the rename.
    if (::lstat(a.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return fallar(EEXIST, QStringLiteral("ya hay allí algo que no es un archivo común (un enlace, "
                                             "una carpeta o un dispositivo)"));
    const int e = modo == Colocacion::Reemplazar ? (::rename(de.constData(), a.constData()) == 0 ? 0 : errno)
                                                 : renombrarSinReemplazar(de.constData(), a.constData());
    if (e != 0)
        return fallar(e);
    // Set before anything else can end the object's life, since the destructor unlinks unplaced
    // files. With `fd_` at -1 afterwards, a second `Colocar` or `Escribir` returns false.
    colocado_ = true;
    ::close(fd_);
    fd_ = -1;
    sincronizarCarpeta(QFileInfo(destino).absolutePath());
    return true;
}

Resultado<void> GrabarArchivoCompleto(const QString& ruta, const QByteArray& bytes, Colocacion modo)
{
    // The temporary goes in the destination's own folder because `rename` cannot cross file
    // systems.
    ArchivoTemporal t(QFileInfo(ruta).absolutePath());
    if (!t.Abierto() || !t.Escribir(bytes) || !t.Colocar(ruta, modo))
        return Falla{TextoFallaArchivo(ruta, t.Causa())};
    return {};
}

Resultado<void> AnexarArchivo(const QString& ruta, const QByteArray& bytes, const QByteArray& inicio)
{
    const QByteArray r = QFile::encodeName(ruta);
    const int banderas = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool creado = true;
    // Exclusive creation comes first so that `creado` is certain; a plain O_CREAT would not tell a
    // new file from an old one. The second open does not follow links, and O_NONBLOCK keeps a FIFO
    // without a reader from holding the program.
    int fd = ::open(r.constData(), banderas | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        creado = false;
        fd = ::open(r.constData(), banderas);
    }
    if (fd < 0)
        return Falla{TextoFallaArchivo(ruta, CausaDelSistema(errno))};
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Falla{TextoFallaArchivo(ruta, QStringLiteral("no es un archivo común"))};
    }
    ::fchmod(fd, 0600);
    // The length before writing serves twice: zero means `inicio` goes in front, and on failure it
    // is where the file is cut back to.
    const off_t antes = st.st_size;
    const QByteArray datos = antes == 0 ? inicio + bytes : bytes;
    int e = escribirTodo(fd, datos.constData(), datos.size());
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    if (e != 0) {
        // Half a line would run into the next one written.
        ::ftruncate(fd, antes);
        ::fsync(fd);
    }
    ::close(fd);
    if (e != 0) {
        // An empty file that was already there stays; only one made by this call is removed.
        if (creado && antes == 0)
            ::unlink(r.constData());
        return Falla{TextoFallaArchivo(ruta, CausaDelSistema(e))};
    }
    return {};
}

Resultado<ArchivoLeido> LeerArchivoComun(const QString& ruta, qint64 maximo)
{
    ArchivoLeido r;
    const QByteArray n = QFile::encodeName(ruta);
    struct stat st {
    };
    if (::lstat(n.constData(), &st) != 0) {
        // Its folder missing, or a file in the folder's place: nothing under the name either.
        if (errno == ENOENT || errno == ENOTDIR)
            return r;
        return Falla{TextoFallaLectura(ruta, causaDeLectura(errno))};
    }
    if (!S_ISREG(st.st_mode)) {
        r.lectura = Lectura::NoComun;
        return r;
    }
    // Not blocking and not through a link: the name may have changed since it was looked at.
    const int fd = ::open(n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The file went away between `lstat` and `open`; `r` still holds its initial `Falta`.
        if (errno == ENOENT)
            return r;
        if (errno == ELOOP) {
            r.lectura = Lectura::NoComun;
            return r;
        }
        return Falla{TextoFallaLectura(ruta, causaDeLectura(errno))};
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.lectura = Lectura::NoComun;
        return r;
    }
    r.lectura = Lectura::Leido;
    r.bytes.reserve(qsizetype(std::min<qint64>(maximo, st.st_size)) + 1);
    char bloque[65536];
    for (;;) {
        const ssize_t leidos = ::read(fd, bloque, sizeof bloque);
        if (leidos < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            return Falla{TextoFallaLectura(ruta, causaDeLectura(e))};
        }
        if (leidos == 0)
            break;
        // With `maximo` 100000 and a first read of 65536, 34464 bytes still fit; a second read of
        // 50000 adds just those and sets `mayor`. A file of exactly 100000 bytes never exceeds
        // `cabe`, and the next read returns 0, so `mayor` stays false.
        const qint64 cabe = maximo - r.bytes.size();
        r.bytes.append(bloque, qsizetype(std::min<qint64>(cabe, leidos)));
        if (leidos > cabe) {
            r.mayor = true;
            break;
        }
    }
    ::close(fd);
    return r;
}

Resultado<CerrojoArchivo> TomarCerrojoArchivo(const QString& ruta, std::chrono::milliseconds espera)
{
    const QByteArray n = QFile::encodeName(ruta);
    const int fd = ::open(n.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return Falla{QStringLiteral("No se pudo abrir el cerrojo %1: %2").arg(ruta, CausaDelSistema(errno))};
    // From here the object owns the descriptor, so every failure return below closes it.
    CerrojoArchivo cerrojo(fd);
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Falla{QStringLiteral("El cerrojo %1 no es un archivo común").arg(ruta)};
    // Asked again and again rather than waited for, so that the wait has an end.
    const auto hasta = std::chrono::steady_clock::now() + espera;
    for (;;) {
        // The lock belongs to this opening of the file, so a second call for the same path waits
        // even inside one process. The attempt comes before the clock is checked: an `espera` of
        // zero still tries once.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return cerrojo;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Falla{
                QStringLiteral("No se pudo tomar el cerrojo %1: %2").arg(ruta, CausaDelSistema(errno))};
        if (std::chrono::steady_clock::now() >= hasta) {
            // Rounded up, so 1500 ms is reported as 2 seconds and a wait of 500 ms as 1, not 0.
            const auto segundos = std::chrono::ceil<std::chrono::seconds>(espera).count();
            return Falla{QStringLiteral("Otro programa tiene tomado el cerrojo %1 y no lo soltó en %2")
                             .arg(ruta, segundos == 1 ? QStringLiteral("1 segundo")
                                                      : QStringLiteral("%1 segundos").arg(segundos))};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The source is left with -1; otherwise its destructor would close the descriptor and release the
// lock under the new owner.
CerrojoArchivo::CerrojoArchivo(CerrojoArchivo&& otro) noexcept : fd_(std::exchange(otro.fd_, -1)) {}

CerrojoArchivo& CerrojoArchivo::operator=(CerrojoArchivo&& otro) noexcept
{
    // Assigning over a held lock releases it first. Without the self-check, an object assigned to
    // itself would close its own descriptor and keep the dead number.
    if (this != &otro) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(otro.fd_, -1);
    }
    return *this;
}

CerrojoArchivo::~CerrojoArchivo()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace tramonta
