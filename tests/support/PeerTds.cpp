/*
 * Plays a SQL Server on the loopback for tests: it speaks TDS, answers procedure calls and batches
 * from scripts or a handler, and records what clients sent. One thread accepts sockets and queues
 * them; a worker takes each and runs its whole conversation in Impl::conversar, from pre-login
 * through optional TLS and login to the requests. Canal hides whether bytes pass through TLS, and
 * leerMensaje and enviarMensaje join and split packets. A single mutex guards the scripts, limits
 * and records shared with the test's calls. Encryption, message size and idle limits are read once
 * per connection, so set them before the client connects.
 */
#include "support/PeerTds.h"
#include "support/EscuchaLoopback.h"
#include "support/TramaTds.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tramonta::pruebas
{

namespace
{
// send may take only a part of the buffer, hence the loop. MSG_NOSIGNAL makes a write to a closed
// connection return an error instead of raising SIGPIPE, which would end the test program.
bool escribirTodo(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Waits up to `plazo` ms (negative: without a limit) for bytes to read; false when none came.
bool esperarBytes(int fd, int plazo)
{
    // Without a limit there is nothing to time: the blocking recv that follows does the waiting.
    if (plazo < 0)
        return true;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, plazo);
        if (r < 0 && errno == EINTR)
            continue;
        // A hang-up or a socket error also counts as ready; the recv that follows reports it.
        return r > 0;
    }
}

// Reads n bytes; false on the end of the connection, or when `plazo` ms pass without a byte.
bool leerTodo(int fd, char* p, size_t n, int plazo)
{
    // The limit applies to each wait, not to the whole read: with 1000 ms, a client that sends one
    // byte every 900 ms never runs into it.
    while (n > 0) {
        if (!esperarBytes(fd, plazo))
            return false;
        ssize_t k = ::recv(fd, p, n, 0);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// One connection's bytes: in the clear, or through TLS once the handshake (carried inside PRELOGIN
// packets, as TDS does) is over.
class Canal
{
public:
    // The descriptor is only borrowed: Impl::atender closes it once the conversation, and this
    // object with it, is over.
    explicit Canal(int fd) : fd_(fd) {}
    ~Canal()
    {
        // This also frees the two BIOs, which SSL_set_bio handed over to ssl_, so they must not be
        // freed separately.
        if (ssl_)
            SSL_free(ssl_);
    }
    Canal(const Canal&) = delete;
    Canal& operator=(const Canal&) = delete;

    bool cifrado() const { return cifrado_; }
    // How long a read waits for the client's next byte before the connection is given up as idle.
    void plazo(int ms) { plazo_ = ms; }
    // The suite the handshake came to, as OpenSSL names it; empty without TLS.
    QString suite() const { return ssl_ ? QString::fromLatin1(SSL_get_cipher_name(ssl_)) : QString(); }
    // After the login of an ENCRYPT_OFF answer, the rest goes in the clear.
    void dejarTls() { cifrado_ = false; }

    // Under TLS, SSL_read draws on entrada_ alone. When that runs dry it reports WANT_READ,
    // alimentar brings more bytes from the socket, and the read is tried again. The end of the
    // connection, a time-out and a TLS error all give false.
    bool leer(char* p, size_t n)
    {
        if (!cifrado_)
            return leerTodo(fd_, p, n, plazo_);
        while (n > 0) {
            int k = SSL_read(ssl_, p, int(n));
            if (k > 0) {
                p += k;
                n -= size_t(k);
                continue;
            }
            if (SSL_get_error(ssl_, k) != SSL_ERROR_WANT_READ || !alimentar())
                return false;
        }
        return true;
    }

    // SSL_write leaves its records in the memory BIO salida_, which grows as needed; nothing
    // reaches the client until volcar sends them.
    bool escribir(const char* p, size_t n)
    {
        if (!cifrado_)
            return escribirTodo(fd_, p, n);
        if (SSL_write(ssl_, p, int(n)) != int(n))
            return false;
        return volcar(false);
    }

    // The server's side of the handshake; `primero` is the payload of the client's first PRELOGIN
    // packet after the pre-login exchange.
    bool apretonDeManos(SSL_CTX* ctx, const QByteArray& primero)
    {
        // Memory BIOs keep OpenSSL away from the socket, because the handshake's bytes have to be
        // put into TDS packets and taken out of them here.
        ssl_ = SSL_new(ctx);
        entrada_ = BIO_new(BIO_s_mem());
        salida_ = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl_, entrada_, salida_);
        SSL_set_accept_state(ssl_);
        // leerMensaje has already read this packet from the socket, so its payload must go in by
        // hand before the first step.
        BIO_write(entrada_, primero.constData(), int(primero.size()));
        for (;;) {
            int r = SSL_do_handshake(ssl_);
            // What the step wrote goes out before its result is looked at: the step that returns 1
            // may have written the server's last flight, and one that fails may have written an
            // alert.
            if (!volcar(true))
                return false;
            if (r == 1)
                break;
            if (SSL_get_error(ssl_, r) != SSL_ERROR_WANT_READ)
                return false;
            // FreeTDS wraps its handshake in PRELOGIN packets, but sends its last flight (TLS 1.3) as
            // bare records: a record's first byte (0x14-0x18) is never a packet type of TDS (0x12).
            unsigned char cab[8];
            // Five bytes are a whole TLS record header and less than the eight of a TDS header, so
            // either kind can be recognised without reading past it.
            if (!leerTodo(fd_, reinterpret_cast<char*>(cab), 5, plazo_))
                return false;
            QByteArray d;
            if (cab[0] == 0x12) {
                if (!leerTodo(fd_, reinterpret_cast<char*>(cab) + 5, 3, plazo_))
                    return false;
                // The length is big-endian and includes the 8 header bytes: 0x01 0x2C is 300,
                // which leaves 292 of payload.
                int largo = (cab[2] << 8) | cab[3];
                if (largo < 8)
                    return false;
                d = QByteArray(largo - 8, '\0');
            } else {
                // For a bare record the header belongs to TLS too, so it is passed on; its bytes 3
                // and 4 hold the length of the rest.
                BIO_write(entrada_, cab, 5);
                d = QByteArray((cab[3] << 8) | cab[4], '\0');
            }
            if (!leerTodo(fd_, d.data(), size_t(d.size()), plazo_))
                return false;
            BIO_write(entrada_, d.constData(), int(d.size()));
        }
        // From here on leer and escribir go through TLS; the handshake itself used the socket
        // directly.
        cifrado_ = true;
        return true;
    }

private:
    // What TLS has written goes out: inside PRELOGIN packets during the handshake, as it is after.
    bool volcar(bool enPaquetes)
    {
        char buf[16384];
        int n;
        while ((n = BIO_read(salida_, buf, sizeof buf)) > 0) {
            if (!enPaquetes) {
                if (!escribirTodo(fd_, buf, size_t(n)))
                    return false;
                continue;
            }
            for (int desde = 0; desde < n;) {
                // A packet holds at most 4096 bytes with its header: 5000 bytes of handshake go
                // out as 4088 and 912.
                int k = std::min(n - desde, 4096 - 8);
                int largo = k + 8;
                char cab[8] = {0x12, 0x01, char(largo >> 8), char(largo & 0xFF), 0, 0, 0, 0};
                if (!escribirTodo(fd_, cab, 8) || !escribirTodo(fd_, buf + desde, size_t(k)))
                    return false;
                desde += k;
            }
        }
        return true;
    }

    // Moves whatever one recv gives, up to 16 KB, into entrada_. That may be less than a whole TLS
    // record, in which case leer asks again.
    bool alimentar()
    {
        char buf[16384];
        for (;;) {
            if (!esperarBytes(fd_, plazo_))
                return false;
            ssize_t k = ::recv(fd_, buf, sizeof buf, 0);
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                return false;
            BIO_write(entrada_, buf, int(k));
            return true;
        }
    }

    int fd_;
    SSL* ssl_ = nullptr;
    BIO* entrada_ = nullptr;
    BIO* salida_ = nullptr;
    // False before the handshake and again after dejarTls. ssl_ outlives that change, so suite()
    // can still name the suite.
    bool cifrado_ = false;
    int plazo_ = -1;
};

// One whole message: the packets up to the one marked end-of-message, of at most `maximo` bytes;
// `excedido` says that reading stopped because the message went past them.
bool leerMensaje(Canal& c, quint8& tipo, QByteArray& cuerpo, qint64 maximo, bool& excedido)
{
    cuerpo.clear();
    excedido = false;
    for (;;) {
        unsigned char cab[8];
        if (!c.leer(reinterpret_cast<char*>(cab), 8))
            return false;
        tipo = cab[0];
        int largo = (cab[2] << 8) | cab[3];
        // A shorter length would not even cover the header and would make the payload size below
        // negative.
        if (largo < 8)
            return false;
        // Judged by the announced length, before memory is taken or the payload is read. With a
        // limit of 1000 and 900 bytes gathered, a packet of 108 (100 of payload) still fits, and
        // one of 109 stops the reading.
        if (cuerpo.size() + largo - 8 > maximo) {
            excedido = true;
            return false;
        }
        QByteArray d(largo - 8, '\0');
        if (!c.leer(d.data(), size_t(d.size())))
            return false;
        cuerpo += d;
        if (cab[1] & 0x01)
            return true;
    }
}

// Splits the body into packets of at most tds::kTamanoPaquete bytes, the size that respuestaLogin
// announces to the client; only the last one is marked end-of-message.
bool enviarMensaje(Canal& c, quint8 tipo, const QByteArray& cuerpo)
{
    const int porPaquete = tds::kTamanoPaquete - 8;
    int desde = 0;
    quint8 id = 1;
    // The body runs at least once, so an empty message still goes out as one packet with just its
    // header.
    do {
        int n = std::min<int>(porPaquete, int(cuerpo.size()) - desde);
        bool ultimo = desde + n >= cuerpo.size();
        int largo = n + 8;
        QByteArray paquete;
        paquete.reserve(largo);
        // The packet number fills one byte: it starts at 1 and wraps from 255 to 0 in a long
        // answer.
        const char cab[8] = {
            char(tipo), char(ultimo ? 0x01 : 0x00), char(largo >> 8), char(largo & 0xFF), 0, 0x34, char(id++),
            0};
        paquete.append(cab, 8).append(cuerpo.constData() + desde, n);
        if (!c.escribir(paquete.constData(), size_t(paquete.size())))
            return false;
        desde += n;
    } while (desde < cuerpo.size());
    return true;
}

} // namespace

// ---- scripts and records ----

RespuestaTds& RespuestaTds::Resultado(std::vector<ColumnaTds> columnas, std::vector<FilaTds> filas)
{
    // Each Parte carries one kind of content, and Impl::responder writes them in the order they
    // were added. Returning the object lets calls be chained.
    Parte p;
    p.resultado = ResultadoTds{std::move(columnas), std::move(filas)};
    partes.push_back(std::move(p));
    return *this;
}

RespuestaTds& RespuestaTds::Error(const QString& texto, int numero, int clase)
{
    Parte p;
    // The class decides how the message counts: above 10 responder adds a DONE with the error bit,
    // and at 10 or below the message goes out alone.
    p.mensaje = MensajeTds{texto, numero, clase, 1};
    partes.push_back(std::move(p));
    return *this;
}

RespuestaTds& RespuestaTds::Crudo(const QByteArray& bytes)
{
    // These bytes enter the answer as they are, and no DONE is written after them, unlike after a
    // result or a count.
    Parte p;
    p.crudo = bytes;
    partes.push_back(std::move(p));
    return *this;
}

RespuestaTds& RespuestaTds::Cuenta(quint64 filas)
{
    Parte p;
    p.cuenta = filas;
    partes.push_back(std::move(p));
    return *this;
}

RespuestaTds& RespuestaTds::Aviso(const QString& texto, int numero)
{
    Parte p;
    // Class 0 keeps this below the threshold at which responder reports an error.
    p.mensaje = MensajeTds{texto, numero, 0, 1};
    partes.push_back(std::move(p));
    return *this;
}

// An output parameter @p of type decimal with precision 10, scale 2 and value 5.00 reads @p
// decimal(10,2)='5.00' OUTPUT; one without a value ends in =NULL, unquoted, which tells it from
// the text 'NULL'.
QString ParametroTds::describir() const
{
    QString t = tipo;
    if (tipo == QLatin1String("decimal") || tipo == QLatin1String("numeric"))
        t += QStringLiteral("(%1,%2)").arg(precision).arg(escala);
    QString v = valor ? QLatin1Char('\'') + *valor + QLatin1Char('\'') : QStringLiteral("NULL");
    return nombre + QLatin1Char(' ') + t + QLatin1Char('=') + v +
           (salida ? QStringLiteral(" OUTPUT") : QString());
}

// The name may come with or without its @, in any case. The pointer leads into this call's own
// parametros, so it holds only while they stay unchanged; null when there is no such parameter.
const ParametroTds* LlamadaTds::parametro(const QString& nombre) const
{
    QString buscado = nombre.startsWith(QLatin1Char('@')) ? nombre : QLatin1Char('@') + nombre;
    for (const auto& p : parametros)
        if (p.nombre.compare(buscado, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QStringList LlamadaTds::describir() const
{
    QStringList r;
    for (const auto& p : parametros)
        r << p.describir();
    return r;
}

class PeerTds::Impl
{
public:
    explicit Impl(quint16 puerto)
    {
        const EscuchaLoopback e = EscucharEnLoopback(64, puerto);
        escucha_ = e.socket;
        puerto_ = e.puerto;
        // Started last, since the thread reads escucha_ right away.
        aceptador_ = std::thread([this] { aceptar(); });
    }

    ~Impl()
    {
        parar_ = true;
        // The accepting thread ends first, so that no socket or worker is added while the rest is
        // taken down.
        aceptador_.join();
        ::close(escucha_);
        std::vector<std::thread> hilos;
        {
            std::lock_guard<std::mutex> g(m_);
            // shutdown wakes a worker blocked on the socket but leaves the descriptor open, for
            // that worker to close in atender.
            for (int fd : abiertos_)
                ::shutdown(fd, SHUT_RDWR);
            // No worker has taken these sockets, so they are closed here. The queue must be
            // emptied too, or a worker would go on to serve a closed descriptor.
            for (int fd : pendientes_)
                ::close(fd);
            pendientes_.clear();
            // Moved out so that the joins below run without the mutex, which the workers need in
            // order to finish.
            hilos.swap(hilos_);
        }
        trabajo_.notify_all();
        for (auto& h : hilos)
            h.join();
    }

    quint16 puerto_ = 0;
    // Guards the state that the test's calls and the peer's threads share. puerto_ is set before
    // any thread starts and is read without it.
    mutable std::mutex m_;
    // Notified when a call is recorded and when a connection ends; EsperarSinConexiones waits on
    // it.
    mutable std::condition_variable cambio_;
    std::vector<LlamadaTds> llamadas_;
    std::vector<LoginTds> logins_;
    std::vector<int> prelogins_;
    QMap<QString, RespuestaTds> guiones_; // keys in lower case
    // While unset, any user and password are accepted.
    std::optional<std::pair<QString, QString>> credencial_;
    ManejadorTds manejador_;
    std::vector<PreparacionTds> preparaciones_;
    // The cut that is armed, if any: a procedure and, optionally, the value its @Opcion must have.
    // The name is cleared when the cut happens, so it serves for one call.
    QString cortarA_, cortarOpcion_;
    QString cortarTrasA_, cortarTrasOpcion_;
    // Counts batches and procedure calls that could be read, but not pre-logins, logins,
    // attentions or transaction requests.
    int peticiones_ = 0;
    bool mudo_ = false;
    CifradoPeerTds modo_ = CifradoPeerTds::Ninguno;
    // Shared, because a running connection keeps the context it began with even when Cifrar puts
    // another in its place.
    std::shared_ptr<SSL_CTX> ctx_;
    int enClaro_ = 0;
    int fallosTls_ = 0;
    int aceptadas_ = 0;
    // Sockets accepted and not yet closed, including those still waiting in pendientes_;
    // maxConexiones_ limits their number.
    std::vector<int> abiertos_;
    // Each open connection holds a thread and its message: both are bounded, and a connection that
    // sends nothing is closed (soon while it has not logged in, later once it has).
    int maxConexiones_ = kMaxConexionesTds;
    qint64 maxMensaje_ = kMaxMensajeTds;
    int plazoSinLogin_ = kPlazoSinLoginTds;
    int plazoConLogin_ = kPlazoConLoginTds;
    bool lleno_ = false; // a connection was turned away since the last one ended

private:
    void aceptar()
    {
        while (!parar_) {
            pollfd p{escucha_, POLLIN, 0};
            // The 20 ms bound is what lets this thread notice parar_ when no client comes, so the
            // destructor's join is short.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            // SOCK_CLOEXEC keeps the socket from being inherited by a program the tests may start,
            // which would hold the connection open.
            int fd = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            int uno = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            std::lock_guard<std::mutex> g(m_);
            if (int(abiertos_.size()) >= maxConexiones_) {
                // Full: closed at once, rather than left waiting for a thread; said once per time
                // it fills.
                if (!lleno_)
                    std::fprintf(stderr,
                                 "PeerTds: %d conexiones abiertas, el máximo; las nuevas se cierran\n",
                                 maxConexiones_);
                lleno_ = true;
                ::close(fd);
                continue;
            }
            // Connections turned away above are not counted here.
            ++aceptadas_;
            abiertos_.push_back(fd);
            // The whole queue is compared with the idle threads, because libres_ drops only once a
            // woken worker holds the mutex. With one idle thread, a first socket wakes it; a
            // second that arrives before it runs makes 2 against 1 and starts a new thread.
            pendientes_.push_back(fd);
            // A thread per open connection, kept for the next one when its connection ends.
            if (int(pendientes_.size()) > libres_)
                hilos_.emplace_back([this] { trabajar(); });
            else
                trabajo_.notify_one();
        }
    }

    void trabajar()
    {
        // The mutex is held throughout except while a connection is served, so the queue and
        // libres_ change together.
        std::unique_lock<std::mutex> g(m_);
        for (;;) {
            ++libres_;
            trabajo_.wait(g, [&] { return parar_ || !pendientes_.empty(); });
            --libres_;
            // Only parar_ can end the wait with an empty queue, so the peer is stopping.
            if (pendientes_.empty())
                return;
            int fd = pendientes_.front();
            pendientes_.erase(pendientes_.begin());
            g.unlock();
            // Runs without the mutex: conversar takes it for short spells itself, and holding it
            // here would stop the other connections.
            atender(fd);
            g.lock();
        }
    }

    void atender(int fd)
    {
        try {
            conversar(fd);
        } catch (const std::exception& e) {
            // A message this peer cannot read ends the connection, as a server would; the test
            // log says why.
            std::fprintf(stderr, "PeerTds: %s\n%s\n", e.what(), ultimo_.toHex(' ').constData());
        }
        std::lock_guard<std::mutex> g(m_);
        // The socket leaves the list before it is closed, under one lock. Otherwise its number
        // could already belong to a new connection when CortarConexiones or the destructor shuts
        // it down.
        std::erase(abiertos_, fd);
        lleno_ = false;
        ::close(fd);
        cambio_.notify_all();
    }

    // Runs one connection from its first packet to its end, answering each message before it reads
    // the next. Every return ends the connection, because atender then closes the socket.
    void conversar(int fd)
    {
        Canal canal(fd);
        // What the client asked for in its pre-login, or -1 before one has come; it is recorded
        // with the login.
        int cifrado = -1;
        // The server's TEXTSIZE until the client sets its own: 4 KB.
        qint64 tamanoTexto = tds::kTextSizeServidor;
        bool preloginVisto = false, tlsIntentado = false, loginVisto = false;
        QString host; // of the session's login
        CifradoPeerTds modo;
        std::shared_ptr<SSL_CTX> ctx;
        qint64 maxMensaje;
        int plazoConLogin;
        {
            // One snapshot serves the whole conversation, so Cifrar, CerrarInactivas and the size
            // given to Limitar leave running connections as they are.
            std::lock_guard<std::mutex> g(m_);
            modo = modo_;
            ctx = ctx_;
            maxMensaje = maxMensaje_;
            canal.plazo(plazoSinLogin_);
            plazoConLogin = plazoConLogin_;
        }
        quint8 tipo;
        QByteArray cuerpo;
        bool excedido = false;
        while (leerMensaje(canal, tipo, cuerpo, maxMensaje, excedido)) {
            // Kept so that atender can print the bytes if reading this message throws.
            ultimo_ = cuerpo;
            {
                std::lock_guard<std::mutex> g(m_);
                // Counted before the mute check, so messages to a mute peer are included. After a
                // login under SoloLogin the channel is back in the clear, so each further message
                // adds one.
                if (loginVisto && !canal.cifrado())
                    ++enClaro_;
                // The message is dropped, but reading goes on: the connection stays open until the
                // client leaves or the idle limit passes.
                if (mudo_)
                    continue;
            }
            switch (tipo) {
            case tds::kPrelogin: {
                if (preloginVisto) {
                    // What follows an answer that offers encryption is the TLS handshake.
                    if (modo == CifradoPeerTds::Ninguno || tlsIntentado || !ctx)
                        return;
                    // Set before the attempt, so that one more PRELOGIN message ends the
                    // connection.
                    tlsIntentado = true;
                    if (!canal.apretonDeManos(ctx.get(), cuerpo)) {
                        std::lock_guard<std::mutex> g(m_);
                        ++fallosTls_;
                        return;
                    }
                    break;
                }
                preloginVisto = true;
                cifrado = tds::cifradoDelPrelogin(cuerpo);
                {
                    std::lock_guard<std::mutex> g(m_);
                    prelogins_.push_back(cifrado);
                }
                // The values TDS gives to encryption: 0x02 not supported, 0x01 on for the whole
                // session, 0x00 for the login only.
                const quint8 ofrecido = modo == CifradoPeerTds::Ninguno    ? 0x02
                                        : modo == CifradoPeerTds::Completo ? 0x01
                                                                           : 0x00;
                if (!enviarMensaje(canal, tds::kRespuesta, tds::respuestaPrelogin(ofrecido)))
                    return;
                break;
            }
            case tds::kLogin7: {
                LoginTds l = tds::leerLogin7(cuerpo);
                l.cifradoPedido = cifrado;
                // Taken before dejarTls below, after which the channel would call itself
                // unencrypted.
                l.cifrado = canal.cifrado();
                l.suite = canal.cifrado() ? canal.suite() : QString();
                // ENCRYPT_OFF: only the login packet travels encrypted.
                if (modo == CifradoPeerTds::SoloLogin)
                    canal.dejarTls();
                loginVisto = true;
                host = l.host;
                if (modo != CifradoPeerTds::Ninguno && !l.cifrado) {
                    // A peer that serves TLS takes no login in the clear: its password is not even
                    // compared, and the connection ends.
                    {
                        std::lock_guard<std::mutex> g(m_);
                        logins_.push_back(l);
                    }
                    tds::Escritor e;
                    tds::escribirMensaje(e, MensajeTds{QStringLiteral("Login refused: this server takes a "
                                                                      "login only over TLS."),
                                                       18456, 14, 1});
                    tds::escribirDone(e, tds::kDone, tds::kDoneError, 0, 0);
                    enviarMensaje(canal, tds::kRespuesta, e.datos());
                    return;
                }
                bool ok;
                {
                    std::lock_guard<std::mutex> g(m_);
                    // Both texts are compared exactly, case included.
                    ok = !credencial_ || (credencial_->first == l.usuario && credencial_->second == l.clave);
                    l.aceptado = ok;
                    // Refused logins are recorded as well; aceptado tells them apart.
                    logins_.push_back(l);
                }
                if (!ok) {
                    tds::Escritor e;
                    tds::escribirMensaje(
                        e, MensajeTds{QStringLiteral("Login failed for user '%1'.").arg(l.usuario), 18456, 14,
                                      1});
                    tds::escribirDone(e, tds::kDone, tds::kDoneError, 0, 0);
                    enviarMensaje(canal, tds::kRespuesta, e.datos());
                    return;
                }
                if (!enviarMensaje(canal, tds::kRespuesta, respuestaLogin(l)))
                    return;
                // The limit for logged-in clients starts here, once the login's answer is out; a
                // client that never gets this far stays under the first one.
                canal.plazo(plazoConLogin);
                break;
            }
            case tds::kRpc: {
                QByteArray r;
                try {
                    LlamadaTds l = tds::leerRpc(cuerpo);
                    l.cifrada = canal.cifrado();
                    // A cut at this point comes before responder: the call is recorded, but no
                    // script or handler is consulted and the client gets no answer.
                    if (cortarAhora(l)) {
                        std::lock_guard<std::mutex> g(m_);
                        llamadas_.push_back(std::move(l));
                        cambio_.notify_all();
                        return;
                    }
                    // Asked before the call is moved into responder. The call then runs and is
                    // recorded as usual, and only its answer is withheld.
                    const bool perderRespuesta = cortarTras(l);
                    r = responder(std::move(l), true, tamanoTexto, host);
                    if (perderRespuesta)
                        return;
                } catch (const tds::ErrorPeticion& e) {
                    // A request reported as tds::ErrorPeticion gets an error answer and the
                    // connection goes on; any other exception reaches atender and ends it.
                    r = rechazar(QString::fromStdString(e.what()), tds::kDoneProc);
                }
                if (!enviarMensaje(canal, tds::kRespuesta, r))
                    return;
                break;
            }
            case tds::kLote: {
                LlamadaTds l;
                l.lote = tds::leerLote(cuerpo);
                l.cifrada = canal.cifrado();
                static const QRegularExpression textsize(QStringLiteral("\\bset\\s+textsize\\s+(-?\\d+)"),
                                                         QRegularExpression::CaseInsensitiveOption);
                // Looked for anywhere in the batch, and valid for the rest of the connection: 0
                // goes back to the server's default, a negative number means INT32_MAX, and 8000
                // stays 8000.
                if (auto m = textsize.match(l.lote); m.hasMatch()) {
                    const qint64 n = m.captured(1).toLongLong();
                    tamanoTexto = n == 0 ? tds::kTextSizeServidor : n < 0 ? qint64(INT32_MAX) : n;
                }
                // Matches a batch made only of options: "SET ANSI_NULLS ON; SET TEXTSIZE 8000"
                // does, "SET NOCOUNT ON SELECT 1" does not.
                static const QRegularExpression soloSet(
                    QStringLiteral("^\\s*(SET\\s+\\w+\\s+\\S+\\s*;?\\s*)+$"),
                    QRegularExpression::CaseInsensitiveOption);
                if (soloSet.match(l.lote).hasMatch()) {
                    // The session's own options, set by the client after its login: not a command.
                    {
                        std::lock_guard<std::mutex> g(m_);
                        ++peticiones_;
                        // Kept apart from llamadas_, so that these batches do not show up among a
                        // test's own commands.
                        preparaciones_.push_back({l.lote, canal.cifrado()});
                    }
                    tds::Escritor e;
                    tds::escribirDone(e, tds::kDone, 0, 0, 0);
                    if (!enviarMensaje(canal, tds::kRespuesta, e.datos()))
                        return;
                    break;
                }
                {
                    std::lock_guard<std::mutex> g(m_);
                    // Batches are counted here; procedure calls are counted in cortarAhora.
                    ++peticiones_;
                }
                if (!enviarMensaje(canal, tds::kRespuesta, responder(l, false, tamanoTexto, host)))
                    return;
                break;
            }
            case tds::kAtencion: {
                // After an attention the client reads on until a DONE acknowledges it, so this
                // answer is needed before the connection can be used again.
                tds::Escritor e;
                tds::escribirDone(e, tds::kDone, tds::kDoneAtencion, 0, 0);
                if (!enviarMensaje(canal, tds::kRespuesta, e.datos()))
                    return;
                break;
            }
            case tds::kTransaccion: {
                // Transaction requests are just acknowledged: nothing is recorded, and no
                // transaction state is kept.
                tds::Escritor e;
                tds::escribirDone(e, tds::kDone, 0, 0, 0);
                if (!enviarMensaje(canal, tds::kRespuesta, e.datos()))
                    return;
                break;
            }
            default:
                // A packet type not handled above ends the connection without an answer.
                return;
            }
        }
        if (excedido)
            std::fprintf(stderr, "PeerTds: un mensaje de más de %lld bytes; se cerró su conexión\n",
                         static_cast<long long>(maxMensaje));
    }

    // Builds the answer to an accepted login: the session's database, collation, language and
    // packet size, the login acknowledgement among them, and a DONE at the end, up to which the
    // client reads.
    QByteArray respuestaLogin(const LoginTds& l)
    {
        tds::Escritor e;
        QString base = l.base.isEmpty() ? QStringLiteral("master") : l.base;
        tds::escribirEnvCambio(e, 1, base, QStringLiteral("master"));
        tds::escribirMensaje(
            e, MensajeTds{QStringLiteral("Changed database context to '%1'.").arg(base), 5701, 0, 2});
        {
            tds::Escritor c;
            // Written by hand because a collation is raw bytes rather than text: change type 7,
            // five bytes for the new value and a zero length for the old one.
            c.u8(7).u8(5).bytes(tds::kCollation).u8(0);
            e.conLargo(tds::kEnvChange, c);
        }
        tds::escribirEnvCambio(e, 2, QStringLiteral("us_english"), QString());
        tds::escribirMensaje(
            e, MensajeTds{QStringLiteral("Changed language setting to us_english."), 5703, 0, 1});
        {
            tds::Escritor c;
            c.u8(1).u8(0x74).u8(0x00).u8(0x00).u8(0x04).bvarchar(QStringLiteral("Microsoft SQL Server"));
            c.u8(16).u8(0).u8(0x07).u8(0xD0);
            e.conLargo(tds::kLoginAck, c);
        }
        tds::escribirEnvCambio(e, 4, QString::number(tds::kTamanoPaquete),
                               QString::number(tds::kTamanoPaquete));
        tds::escribirDone(e, tds::kDone, 0, 0, 0);
        return e.datos();
    }

    // A complete answer with one error and the DONE that closes it; `fin` must suit the request,
    // which is kDoneProc for a procedure call.
    static QByteArray rechazar(const QString& texto, quint8 fin)
    {
        tds::Escritor e;
        tds::escribirMensaje(e, MensajeTds{texto, 8016, 16, 1});
        tds::escribirDone(e, fin, tds::kDoneError, 0, 0);
        return e.datos();
    }

    // Counts a call; true when it is the one whose connection is to be cut.
    bool cortarAhora(const LlamadaTds& l)
    {
        QString nombre = l.procedimiento;
        const LlamadaTds* llamada = &l;
        // Owns the unwrapped call that llamada may point to, so it has to live as long as that
        // pointer is used.
        std::optional<LlamadaTds> dentro;
        if (nombre.compare(QLatin1String("sp_executesql"), Qt::CaseInsensitive) == 0) {
            QString resto;
            // A call sent through sp_executesql is judged by the procedure inside it; when none
            // can be taken out, the outer name stands.
            if ((dentro = tds::desenvolver(l, &resto))) {
                nombre = dentro->procedimiento;
                llamada = &*dentro;
            }
        }
        std::lock_guard<std::mutex> g(m_);
        // Comes before the checks, so a call counts whether it is cut or not.
        ++peticiones_;
        if (cortarA_.isEmpty() || nombre.compare(cortarA_, Qt::CaseInsensitive) != 0)
            return false;
        if (!cortarOpcion_.isEmpty()) {
            const ParametroTds* op = llamada->parametro(QStringLiteral("@Opcion"));
            // The option must be present, not NULL, and equal once surrounding spaces are trimmed.
            // If it is not, the cut stays armed for a later call.
            if (!op || !op->valor || op->valor->trimmed() != cortarOpcion_)
                return false;
        }
        // Disarmed on the first match, so a client that reconnects and repeats the call gets past
        // this check.
        cortarA_.clear();
        return true;
    }

    // True when the call is the one to run and whose answer is to be lost with its connection.
    bool cortarTras(const LlamadaTds& l)
    {
        // Chooses its call as cortarAhora does but leaves the count alone, since that method runs
        // first and has already counted it.
        QString nombre = l.procedimiento;
        const LlamadaTds* llamada = &l;
        std::optional<LlamadaTds> dentro;
        if (nombre.compare(QLatin1String("sp_executesql"), Qt::CaseInsensitive) == 0) {
            QString resto;
            if ((dentro = tds::desenvolver(l, &resto))) {
                nombre = dentro->procedimiento;
                llamada = &*dentro;
            }
        }
        std::lock_guard<std::mutex> g(m_);
        if (cortarTrasA_.isEmpty() || nombre.compare(cortarTrasA_, Qt::CaseInsensitive) != 0)
            return false;
        if (!cortarTrasOpcion_.isEmpty()) {
            const ParametroTds* op = llamada->parametro(QStringLiteral("@Opcion"));
            if (!op || !op->valor || op->valor->trimmed() != cortarTrasOpcion_)
                return false;
        }
        cortarTrasA_.clear();
        return true;
    }

    // Records a request and builds its answer. A script stored under the procedure's name or the
    // batch's text comes first, then, for procedure calls only, the handler. With neither, a batch
    // succeeds with no result and a procedure call gets error 2812.
    QByteArray responder(LlamadaTds l, bool rpc, qint64 tamanoTexto, const QString& host)
    {
        std::optional<RespuestaTds> guion;
        QString clave = rpc ? l.procedimiento : l.lote;
        PeticionTds peticion;
        peticion.host = host;
        peticion.procedimiento = rpc;
        peticion.texto = clave;
        peticion.parametros = l.parametros;
        if (rpc && l.procedimiento.compare(QLatin1String("sp_executesql"), Qt::CaseInsensitive) == 0) {
            QString resto;
            std::vector<ParametroTds> locales;
            if (auto dentro = tds::desenvolver(l, &resto, &locales)) {
                // The inner call takes the place of l, so the record in llamadas_ shows the
                // procedure itself and not sp_executesql.
                l = std::move(*dentro);
                clave = l.procedimiento;
                peticion.texto = clave;
                peticion.parametros = l.parametros;
            } else {
                // Plain SQL inside sp_executesql: its text becomes the key for the script and the
                // text the handler sees.
                clave = resto;
                peticion.procedimiento = false;
                peticion.texto = resto;
                peticion.parametros = locales;
                // The first two parameters of sp_executesql are the statement and the declarations
                // of its parameters; the values start at index 2.
                for (size_t i = 2; i < l.parametros.size(); ++i)
                    peticion.parametros.push_back(l.parametros[i]);
            }
        }
        ManejadorTds manejador;
        {
            std::lock_guard<std::mutex> g(m_);
            // Responder stores its keys in lower case, so this lookup ignores case.
            auto it = guiones_.find(clave.toLower());
            if (it != guiones_.end())
                guion = *it;
            else if (rpc)
                manejador = manejador_;
            // Recorded before the answer is built, so a client that has its answer can rely on
            // Llamadas showing the call.
            llamadas_.push_back(std::move(l));
            cambio_.notify_all();
        }
        // Called without the mutex, so the handler may use the peer's own methods, which take it.
        // Several connections may run it at the same time.
        if (manejador)
            guion = manejador(peticion);
        tds::Escritor e;
        quint8 fin = rpc ? tds::kDoneProc : tds::kDone;
        if (!guion) {
            if (!rpc) {
                tds::escribirDone(e, tds::kDone, 0, 0, 0);
                return e.datos();
            }
            tds::escribirMensaje(
                e,
                MensajeTds{QStringLiteral("Could not find stored procedure '%1'.").arg(clave), 2812, 16, 62});
            tds::escribirDone(e, tds::kDoneProc, tds::kDoneError, 0xE0, 0);
            return e.datos();
        }
        bool huboError = false;
        // Each DONE written in this loop carries kDoneMas, which tells the client that more
        // follows; the one after the loop does not, and so closes the answer.
        for (const auto& p : guion->partes) {
            if (p.resultado) {
                tds::escribirResultado(e, *p.resultado, tamanoTexto);
                tds::escribirDone(e, rpc ? tds::kDoneInProc : tds::kDone, tds::kDoneMas | tds::kDoneCuenta,
                                  0xC1, p.resultado->filas.size());
            } else if (p.crudo) {
                e.bytes(*p.crudo);
            } else if (p.cuenta) {
                tds::escribirDone(e, rpc ? tds::kDoneInProc : tds::kDone, tds::kDoneMas | tds::kDoneCuenta,
                                  0xC5, *p.cuenta);
            } else if (p.mensaje) {
                tds::escribirMensaje(e, *p.mensaje);
                // SQL Server treats classes up to 10 as information. A single one above that also
                // puts the error bit on the closing DONE.
                if (p.mensaje->clase > 10) {
                    huboError = true;
                    tds::escribirDone(e, rpc ? tds::kDoneInProc : tds::kDone, tds::kDoneMas | tds::kDoneError,
                                      0, 0);
                }
            }
        }
        // Only a procedure has a return status, and it goes just before the closing DONE.
        if (rpc)
            e.u8(tds::kEstadoRetorno).u32(quint32(guion->estado));
        tds::escribirDone(e, fin, huboError ? tds::kDoneError : 0, rpc ? 0xE0 : 0, 0);
        return e.datos();
    }

    // One per thread, so each worker keeps its own last message without a lock.
    static thread_local QByteArray ultimo_;
    int escucha_ = -1;
    // Atomic because the accepting thread reads it without the mutex.
    std::atomic<bool> parar_{false};
    std::thread aceptador_;
    std::vector<std::thread> hilos_;
    // Wakes idle workers for a new socket or for the end of the peer.
    std::condition_variable trabajo_;
    std::vector<int> pendientes_; // accepted, waiting for a thread
    int libres_ = 0;              // threads waiting for a connection
};

thread_local QByteArray PeerTds::Impl::ultimo_;

PeerTds::PeerTds(quint16 puerto) : impl_(std::make_unique<Impl>(puerto)) {}
// Defined here because destroying the unique_ptr needs Impl to be a complete type.
PeerTds::~PeerTds() = default;

quint16 PeerTds::Puerto() const
{
    return impl_->puerto_;
}
QString PeerTds::Origen() const
{
    return QStringLiteral("127.0.0.1,%1").arg(Puerto());
}

void PeerTds::Aceptar(const QString& usuario, const QString& clave)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    // One pair is held at a time, so a new one replaces the last.
    impl_->credencial_ = std::make_pair(usuario, clave);
}

void PeerTds::Responder(const QString& procedimiento, RespuestaTds respuesta)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    // A later script for the same name, in any case, replaces the earlier one. Scripts are not
    // used up: every matching call gets the same answer.
    impl_->guiones_.insert(procedimiento.toLower(), std::move(respuesta));
}

void PeerTds::Atender(ManejadorTds manejador)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->manejador_ = std::move(manejador);
}

void PeerTds::CortarEnLlamadaA(const QString& procedimiento, const QString& opcion)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->cortarA_ = procedimiento;
    impl_->cortarOpcion_ = opcion;
}

// The counterpart of CortarEnLlamadaA: the call runs, handler included, and then the connection
// closes instead of answering, so the client cannot tell whether it took effect.
void PeerTds::CortarTrasLlamadaA(const QString& procedimiento, const QString& opcion)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->cortarTrasA_ = procedimiento;
    impl_->cortarTrasOpcion_ = opcion;
}

int PeerTds::Peticiones() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->peticiones_;
}

void PeerTds::Enmudecer(bool mudo)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    // Looked up for each message, so it also takes effect on connections already open.
    impl_->mudo_ = mudo;
}

void PeerTds::Limitar(int conexiones, qint64 bytes)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    // Checked when the next client is accepted; lowering it closes no connection that is open.
    impl_->maxConexiones_ = conexiones;
    impl_->maxMensaje_ = bytes;
}

void PeerTds::CerrarInactivas(int msSinLogin, int msConLogin)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->plazoSinLogin_ = msSinLogin;
    impl_->plazoConLogin_ = msConLogin;
}

// The context is built in full before the mutex is taken, so a certificate or suite that fails
// throws and leaves the former mode in place.
void PeerTds::Cifrar(CifradoPeerTds modo, const QString& certificado, const QString& clave,
                     VersionTlsPeer version, const QString& suites)
{
    std::shared_ptr<SSL_CTX> ctx;
    if (modo != CifradoPeerTds::Ninguno) {
        // The deleter frees the context when its last holder, the peer or a conversation, lets it
        // go.
        ctx.reset(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        if (!ctx ||
            SSL_CTX_use_certificate_file(ctx.get(), certificado.toLocal8Bit().constData(),
                                         SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx.get(), clave.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("el par TDS no pudo cargar su certificado");
        // TLS 1.2, as SQL Server speaks it inside TDS 7 (FreeTDS 1.3 would drop its last TLS 1.3
        // handshake message); no tickets, which would follow the handshake unwrapped.
        const int v = version == VersionTlsPeer::Tls10   ? TLS1_VERSION
                      : version == VersionTlsPeer::Tls11 ? TLS1_1_VERSION
                                                         : TLS1_2_VERSION;
        // Equal minimum and maximum leave a single version to negotiate.
        SSL_CTX_set_min_proto_version(ctx.get(), v);
        SSL_CTX_set_max_proto_version(ctx.get(), v);
        // The retired versions need OpenSSL's lowest security level (their handshakes sign with SHA-1).
        if (v != TLS1_2_VERSION)
            SSL_CTX_set_security_level(ctx.get(), 0);
        SSL_CTX_set_num_tickets(ctx.get(), 0);
        if (!suites.isEmpty()) {
            if (SSL_CTX_set_cipher_list(ctx.get(), suites.toLatin1().constData()) != 1)
                throw std::runtime_error("el par TDS no admite esas suites");
            // The order of `suites` then decides which one is used, rather than the client's
            // preference.
            SSL_CTX_set_options(ctx.get(), SSL_OP_CIPHER_SERVER_PREFERENCE);
        }
    }
    // Mode and context change under one lock, as conversar reads them, so a connection never pairs
    // one with the other's predecessor.
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->modo_ = modo;
    impl_->ctx_ = std::move(ctx);
}

// Only shuts the sockets down: the workers notice, end their conversations and close them a little
// later. EsperarSinConexiones tells when that is done.
void PeerTds::CortarConexiones()
{
    std::lock_guard<std::mutex> g(impl_->m_);
    for (int fd : impl_->abiertos_)
        ::shutdown(fd, SHUT_RDWR);
}

int PeerTds::MensajesEnClaro() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->enClaro_;
}

int PeerTds::FallosTls() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->fallosTls_;
}

std::vector<LlamadaTds> PeerTds::Llamadas() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->llamadas_;
}

// Also finds calls recorded as sp_executesql whose first parameter, the statement, is nothing but
// the procedure's name. It searches a copy, so the mutex is not held meanwhile.
std::vector<LlamadaTds> PeerTds::LlamadasA(const QString& procedimiento) const
{
    std::vector<LlamadaTds> r;
    for (auto& l : Llamadas()) {
        bool es = l.procedimiento.compare(procedimiento, Qt::CaseInsensitive) == 0;
        if (!es && l.procedimiento.compare(QLatin1String("sp_executesql"), Qt::CaseInsensitive) == 0 &&
            !l.parametros.empty() && l.parametros.front().valor)
            es = l.parametros.front().valor->compare(procedimiento, Qt::CaseInsensitive) == 0;
        if (es)
            r.push_back(l);
    }
    return r;
}

std::vector<LoginTds> PeerTds::Logins() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->logins_;
}

std::vector<int> PeerTds::Prelogins() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->prelogins_;
}

int PeerTds::ConexionesAceptadas() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->aceptadas_;
}

int PeerTds::ConexionesAbiertas() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return int(impl_->abiertos_.size());
}

// True at once when no connection is open, false when `ms` pass first. The wait releases the
// mutex, which atender needs to take its socket off the list.
bool PeerTds::EsperarSinConexiones(int ms) const
{
    std::unique_lock<std::mutex> g(impl_->m_);
    return impl_->cambio_.wait_for(g, std::chrono::milliseconds(ms),
                                   [&] { return impl_->abiertos_.empty(); });
}

// Clears records and counters only. Scripts, handler, credential, limits and armed cuts stay, and
// so does aceptadas_, which counts over the peer's whole life.
void PeerTds::Olvidar()
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->llamadas_.clear();
    impl_->logins_.clear();
    impl_->prelogins_.clear();
    impl_->enClaro_ = 0;
    impl_->fallosTls_ = 0;
    impl_->peticiones_ = 0;
    impl_->preparaciones_.clear();
}

std::vector<PreparacionTds> PeerTds::Preparaciones() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->preparaciones_;
}

} // namespace tramonta::pruebas
