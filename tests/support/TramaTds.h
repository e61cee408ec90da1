#pragma once
// The TDS wire as the tests' SQL Server (PeerTds) speaks it: the packet and token codes, the
// little-endian reader and writer of message bodies, the answers it writes (messages, result sets,
// DONE tokens) and the requests it reads (PRELOGIN, LOGIN7, batches, procedure calls with their
// typed parameters, and the procedure an sp_executesql statement calls).
#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "support/PeerTds.h"

namespace tramonta::pruebas::tds
{

// Packet types.
constexpr quint8 kLote = 0x01, kRpc = 0x03, kRespuesta = 0x04, kAtencion = 0x06, kTransaccion = 0x0E,
                 kLogin7 = 0x10, kPrelogin = 0x12;
// Tokens.
constexpr quint8 kColMetadata = 0x81, kFila = 0xD1, kEstadoRetorno = 0x79, kError = 0xAA, kInfo = 0xAB,
                 kLoginAck = 0xAD, kEnvChange = 0xE3, kDone = 0xFD, kDoneProc = 0xFE, kDoneInProc = 0xFF;
// DONE status bits.
constexpr quint16 kDoneMas = 0x01, kDoneError = 0x02, kDoneCuenta = 0x10, kDoneAtencion = 0x20;
constexpr int kTamanoPaquete = 4096;
// SQL Server's TEXTSIZE for a session that has not set one: a (max) or text value is cut there.
constexpr qint64 kTextSizeServidor = 4096;
// SQL_Latin1_General_CP1_CI_AS.
inline const QByteArray kCollation = QByteArray::fromHex("0904d00034");

// A request the server cannot take: it answers this error and goes on.
struct ErrorPeticion : std::runtime_error {
    explicit ErrorPeticion(const QString& m) : std::runtime_error(m.toStdString()) {}
};

struct FinDeDatos : std::runtime_error {
    FinDeDatos() : std::runtime_error("mensaje TDS truncado") {}
};

// Reads the little-endian fields of a message body.
class Lector
{
public:
    explicit Lector(const QByteArray& d, int pos = 0) : d_(d), p_(pos) {}
    int pos() const { return p_; }
    int quedan() const { return int(d_.size()) - p_; }
    void saltar(int n)
    {
        necesitar(n);
        p_ += n;
    }
    quint8 u8()
    {
        necesitar(1);
        return quint8(d_[p_++]);
    }
    quint16 u16()
    {
        quint16 a = u8();
        return quint16(a | (quint16(u8()) << 8));
    }
    quint32 u32()
    {
        quint32 a = u16();
        return a | (quint32(u16()) << 16);
    }
    quint64 u64()
    {
        quint64 a = u32();
        return a | (quint64(u32()) << 32);
    }
    QByteArray bytes(int n)
    {
        necesitar(n);
        QByteArray r = d_.mid(p_, n);
        p_ += n;
        return r;
    }
    QString ucs2(int caracteres) { return deUcs2(bytes(caracteres * 2)); }
    static QString deUcs2(const QByteArray& b)
    {
        QString s;
        s.resize(b.size() / 2);
        for (int i = 0; i < s.size(); ++i)
            s[i] = QChar(ushort(quint8(b[2 * i]) | (quint8(b[2 * i + 1]) << 8)));
        return s;
    }

private:
    void necesitar(int n) const
    {
        if (n < 0 || p_ + n > d_.size())
            throw FinDeDatos();
    }
    const QByteArray& d_;
    int p_;
};

class Escritor
{
public:
    Escritor& u8(quint8 v)
    {
        d_.append(char(v));
        return *this;
    }
    Escritor& u16(quint16 v) { return u8(v & 0xFF).u8(v >> 8); }
    Escritor& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Escritor& u64(quint64 v) { return u32(quint32(v)).u32(quint32(v >> 32)); }
    Escritor& bytes(const QByteArray& b)
    {
        d_.append(b);
        return *this;
    }
    Escritor& ucs2(const QString& s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    Escritor& bvarchar(const QString& s) { return u8(quint8(s.size())).ucs2(s); }
    Escritor& usvarchar(const QString& s) { return u16(quint16(s.size())).ucs2(s); }
    // A token whose USHORT length follows its type byte.
    Escritor& conLargo(quint8 token, const Escritor& cuerpo)
    {
        return u8(token).u16(quint16(cuerpo.d_.size())).bytes(cuerpo.d_);
    }
    const QByteArray& datos() const { return d_; }
    int size() const { return int(d_.size()); }

private:
    QByteArray d_;
};

void escribirDone(Escritor& e, quint8 token, quint16 estado, quint16 comando, quint64 filas);
void escribirMensaje(Escritor& e, const MensajeTds& m);
void escribirEnvCambio(Escritor& e, quint8 tipo, const QString& nuevo, const QString& viejo);
// Column metadata and rows; a (max) value is cut at `limite` bytes (the session's TEXTSIZE).
void escribirResultado(Escritor& e, const ResultadoTds& r, qint64 limite);

LlamadaTds leerRpc(const QByteArray& cuerpo);
// The procedure an sp_executesql statement of the form "DECLARE @a t = <constant>; ... EXEC proc
// @x = @x, ..." calls; nullopt for any other statement. `resto` is the statement without the
// leading locals, `localesDeclarados` (when given) those locals.
std::optional<LlamadaTds> desenvolver(const LlamadaTds& l, QString* resto,
                                      std::vector<ParametroTds>* localesDeclarados = nullptr);
QString leerLote(const QByteArray& cuerpo);
LoginTds leerLogin7(const QByteArray& cuerpo);
// The client's encryption byte of a PRELOGIN body; -1 when it has none.
int cifradoDelPrelogin(const QByteArray& cuerpo);
QByteArray respuestaPrelogin(quint8 cifrado);

} // namespace tramonta::pruebas::tds
