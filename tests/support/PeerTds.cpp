#include "support/PeerTds.h"
#include "support/EscuchaLoopback.h"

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
const QByteArray kCollation = QByteArray::fromHex("0904d00034");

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

void escribirDone(Escritor& e, quint8 token, quint16 estado, quint16 comando, quint64 filas)
{
    e.u8(token).u16(estado).u16(comando).u64(filas);
}

void escribirMensaje(Escritor& e, const MensajeTds& m)
{
    Escritor c;
    c.u32(quint32(m.numero)).u8(quint8(m.estado)).u8(quint8(m.clase)).usvarchar(m.texto);
    c.bvarchar(QStringLiteral("PEERTDS")).bvarchar(QString()).u32(1);
    e.conLargo(m.clase > 10 ? kError : kInfo, c);
}

void escribirEnvCambio(Escritor& e, quint8 tipo, const QString& nuevo, const QString& viejo)
{
    Escritor c;
    c.u8(tipo).bvarchar(nuevo).bvarchar(viejo);
    e.conLargo(kEnvChange, c);
}

// ---- values of the answers ----

__extension__ typedef unsigned __int128 Entero128;

QString texto128(Entero128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

QString conEscala(Entero128 magnitud, int escala, bool negativo)
{
    QString s = texto128(magnitud);
    if (escala > 0) {
        while (s.size() <= escala)
            s.prepend(QLatin1Char('0'));
        s.insert(s.size() - escala, QLatin1Char('.'));
    }
    return negativo ? QLatin1Char('-') + s : s;
}

int largoDecimal(int precision)
{
    if (precision <= 9)
        return 5;
    if (precision <= 19)
        return 9;
    if (precision <= 28)
        return 13;
    return 17;
}

QByteArray bytesDecimal(const QString& texto, int precision, int escala)
{
    QString t = texto.trimmed();
    bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo || t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    QString entera = t.section(QLatin1Char('.'), 0, 0);
    QString fraccion = t.section(QLatin1Char('.'), 1);
    if (fraccion.size() > escala)
        throw std::invalid_argument("decimal con más cifras que la escala de su columna");
    fraccion = fraccion.leftJustified(escala, QLatin1Char('0'));
    Entero128 m = 0;
    for (QChar c : entera + fraccion) {
        if (!c.isDigit())
            throw std::invalid_argument("decimal mal escrito");
        m = m * 10 + Entero128(c.digitValue());
    }
    int n = largoDecimal(precision);
    QByteArray b;
    b.append(char(negativo ? 0 : 1));
    for (int i = 0; i < n - 1; ++i) {
        b.append(char(quint8(m & 0xFF)));
        m >>= 8;
    }
    return b;
}

QDateTime leerFechaHora(const QString& t)
{
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    throw std::invalid_argument("fecha mal escrita");
}

void escribirColumna(Escritor& e, const ColumnaTds& c)
{
    e.u32(0).u16(0x0001); // user type; nullable
    switch (c.tipo) {
    case TipoTds::Int:
        e.u8(0x26).u8(4);
        break;
    case TipoTds::BigInt:
        e.u8(0x26).u8(8);
        break;
    case TipoTds::NVarChar:
        e.u8(0xE7).u16(8000).bytes(kCollation);
        break;
    case TipoTds::Decimal:
        e.u8(0x6A).u8(quint8(largoDecimal(c.precision))).u8(quint8(c.precision)).u8(quint8(c.escala));
        break;
    case TipoTds::DateTime:
        e.u8(0x6F).u8(8);
        break;
    case TipoTds::Bit:
        e.u8(0x68).u8(1);
        break;
    case TipoTds::NVarCharMax:
        e.u8(0xE7).u16(0xFFFF).bytes(kCollation);
        break;
    case TipoTds::Money:
        e.u8(0x6E).u8(8);
        break;
    case TipoTds::VarBinaryMax:
        e.u8(0xA5).u16(0xFFFF);
        break;
    }
    e.bvarchar(c.nombre);
}

// A value of a (max) type: its whole length, then chunks, then a zero-length chunk.
void escribirPlp(Escritor& e, const QByteArray& b)
{
    e.u64(quint64(b.size()));
    constexpr int trozo = 8000;
    for (int desde = 0; desde < b.size(); desde += trozo) {
        int n = std::min<int>(trozo, int(b.size()) - desde);
        e.u32(quint32(n)).bytes(b.mid(desde, n));
    }
    e.u32(0);
}

QByteArray ucs2(const QString& s)
{
    Escritor e;
    e.ucs2(s);
    return e.datos();
}

QByteArray bytesDeHex(const QString& t)
{
    QString h = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2) : t;
    return QByteArray::fromHex(h.toLatin1());
}

// `limite`: the session's TEXTSIZE, the bytes of a (max) value the server sends at most.
void escribirCelda(Escritor& e, const ColumnaTds& c, const CeldaTds& v, qint64 limite)
{
    if (!v) {
        if (c.tipo == TipoTds::NVarChar)
            e.u16(0xFFFF);
        else if (c.tipo == TipoTds::NVarCharMax || c.tipo == TipoTds::VarBinaryMax)
            e.u64(~quint64(0));
        else
            e.u8(0);
        return;
    }
    switch (c.tipo) {
    case TipoTds::Int:
        e.u8(4).u32(quint32(v->toInt()));
        break;
    case TipoTds::BigInt:
        e.u8(8).u64(quint64(v->toLongLong()));
        break;
    case TipoTds::NVarChar:
        e.u16(quint16(v->size() * 2)).ucs2(*v);
        break;
    case TipoTds::Decimal: {
        QByteArray b = bytesDecimal(*v, c.precision, c.escala);
        e.u8(quint8(b.size())).bytes(b);
        break;
    }
    case TipoTds::DateTime: {
        QDateTime d = leerFechaHora(*v);
        qint64 dias = QDate(1900, 1, 1).daysTo(d.date());
        qint64 ms = d.time().msecsSinceStartOfDay();
        qint64 tics = (ms * 300 + 500) / 1000;
        // The last milliseconds of a day round up into the next one, as the server rounds them.
        if (tics >= 300LL * 86400) {
            tics -= 300LL * 86400;
            ++dias;
        }
        e.u8(8).u32(quint32(qint32(dias))).u32(quint32(tics));
        break;
    }
    case TipoTds::Bit:
        e.u8(1).u8((*v == QLatin1String("1") || v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                       ? 1
                       : 0);
        break;
    case TipoTds::NVarCharMax:
        escribirPlp(e, ucs2(*v).left(int(std::min<qint64>(limite, INT32_MAX))));
        break;
    case TipoTds::VarBinaryMax:
        escribirPlp(e, bytesDeHex(*v).left(int(std::min<qint64>(limite, INT32_MAX))));
        break;
    case TipoTds::Money: {
        // Eight bytes of ten-thousandths: the high half first, each half little-endian.
        QByteArray b = bytesDecimal(*v, 19, 4);
        Entero128 m = 0;
        for (int i = int(b.size()) - 1; i >= 1; --i)
            m = (m << 8) | quint8(b[i]);
        // Negated while wide: the lowest money value has no positive twin in 64 bits.
        if (b[0] == 0)
            m = -m;
        const qint64 x = qint64(m);
        e.u8(8).u32(quint32(quint64(x) >> 32)).u32(quint32(quint64(x) & 0xFFFFFFFF));
        break;
    }
    }
}

void escribirResultado(Escritor& e, const ResultadoTds& r, qint64 limite)
{
    e.u8(kColMetadata).u16(quint16(r.columnas.size()));
    for (const auto& c : r.columnas)
        escribirColumna(e, c);
    for (const auto& f : r.filas) {
        e.u8(kFila);
        for (size_t i = 0; i < r.columnas.size(); ++i)
            escribirCelda(e, r.columnas[i], i < f.size() ? f[i] : CeldaTds(), limite);
    }
}

// ---- parameters of the requests ----

struct InfoTipo {
    quint8 codigo = 0;
    int largo = 0;
    int precision = 0, escala = 0;
    enum class Largo { Fijo, Byte, UShort, Long, Plp } clase = Largo::Fijo;
    bool unicode = false, caracteres = false, binario = false;
};

QString nombreTipo(const InfoTipo& t)
{
    switch (t.codigo) {
    case 0x1F:
        return QStringLiteral("null");
    case 0x30:
        return QStringLiteral("tinyint");
    case 0x32:
    case 0x68:
        return QStringLiteral("bit");
    case 0x34:
        return QStringLiteral("smallint");
    case 0x38:
        return QStringLiteral("int");
    case 0x7F:
        return QStringLiteral("bigint");
    case 0x26:
        switch (t.largo) {
        case 1:
            return QStringLiteral("tinyint");
        case 2:
            return QStringLiteral("smallint");
        case 8:
            return QStringLiteral("bigint");
        default:
            return QStringLiteral("int");
        }
    case 0x3A:
        return QStringLiteral("smalldatetime");
    case 0x3D:
        return QStringLiteral("datetime");
    case 0x6F:
        return t.largo == 4 ? QStringLiteral("smalldatetime") : QStringLiteral("datetime");
    case 0x3B:
        return QStringLiteral("real");
    case 0x3E:
        return QStringLiteral("float");
    case 0x6D:
        return t.largo == 4 ? QStringLiteral("real") : QStringLiteral("float");
    case 0x3C:
        return QStringLiteral("money");
    case 0x7A:
        return QStringLiteral("smallmoney");
    case 0x6E:
        return t.largo == 4 ? QStringLiteral("smallmoney") : QStringLiteral("money");
    case 0x37:
    case 0x6A:
        return QStringLiteral("decimal");
    case 0x3F:
    case 0x6C:
        return QStringLiteral("numeric");
    case 0x24:
        return QStringLiteral("uniqueidentifier");
    case 0x28:
        return QStringLiteral("date");
    case 0x29:
        return QStringLiteral("time");
    case 0x2A:
        return QStringLiteral("datetime2");
    case 0x2B:
        return QStringLiteral("datetimeoffset");
    case 0x2F:
    case 0xAF:
        return QStringLiteral("char");
    case 0x27:
    case 0xA7:
        return QStringLiteral("varchar");
    case 0xEF:
        return QStringLiteral("nchar");
    case 0xE7:
        return QStringLiteral("nvarchar");
    case 0x2D:
    case 0xAD:
        return QStringLiteral("binary");
    case 0x25:
    case 0xA5:
        return QStringLiteral("varbinary");
    case 0x23:
        return QStringLiteral("text");
    case 0x63:
        return QStringLiteral("ntext");
    case 0x22:
        return QStringLiteral("image");
    }
    return QStringLiteral("tipo 0x%1").arg(t.codigo, 2, 16, QLatin1Char('0'));
}

int largoFijo(quint8 codigo)
{
    switch (codigo) {
    case 0x1F:
        return 0;
    case 0x30:
    case 0x32:
        return 1;
    case 0x34:
        return 2;
    case 0x38:
    case 0x3A:
    case 0x3B:
    case 0x7A:
        return 4;
    case 0x3C:
    case 0x3D:
    case 0x3E:
    case 0x7F:
        return 8;
    }
    return -1;
}

InfoTipo leerInfoTipo(Lector& r)
{
    InfoTipo t;
    t.codigo = r.u8();
    int fijo = largoFijo(t.codigo);
    if (fijo >= 0) {
        t.largo = fijo;
        return t;
    }
    switch (t.codigo) {
    case 0x24:
    case 0x26:
    case 0x68:
    case 0x6D:
    case 0x6E:
    case 0x6F:
    case 0x2D:
    case 0x25:
        t.clase = InfoTipo::Largo::Byte;
        t.largo = r.u8();
        t.binario = t.codigo == 0x2D || t.codigo == 0x25;
        break;
    case 0x2F:
    case 0x27:
        t.clase = InfoTipo::Largo::Byte;
        t.largo = r.u8();
        t.caracteres = true;
        break;
    case 0x37:
    case 0x3F:
    case 0x6A:
    case 0x6C:
        t.clase = InfoTipo::Largo::Byte;
        t.largo = r.u8();
        t.precision = r.u8();
        t.escala = r.u8();
        break;
    case 0x28:
        t.clase = InfoTipo::Largo::Byte;
        break;
    case 0x29:
    case 0x2A:
    case 0x2B:
        t.clase = InfoTipo::Largo::Byte;
        t.escala = r.u8();
        break;
    case 0xA5:
    case 0xAD:
    case 0xA7:
    case 0xAF:
    case 0xE7:
    case 0xEF:
        t.largo = r.u16();
        t.clase = t.largo == 0xFFFF ? InfoTipo::Largo::Plp : InfoTipo::Largo::UShort;
        t.unicode = t.codigo == 0xE7 || t.codigo == 0xEF;
        t.caracteres = t.codigo == 0xA7 || t.codigo == 0xAF || t.unicode;
        t.binario = !t.caracteres;
        if (t.caracteres)
            r.saltar(5); // collation
        break;
    case 0x22:
    case 0x23:
    case 0x63:
        t.clase = InfoTipo::Largo::Long;
        t.largo = int(r.u32());
        t.unicode = t.codigo == 0x63;
        t.caracteres = t.codigo != 0x22;
        t.binario = !t.caracteres;
        if (t.caracteres)
            r.saltar(5);
        break;
    default:
        throw ErrorPeticion(
            QStringLiteral("Data type 0x%1 is unknown.").arg(t.codigo, 2, 16, QLatin1Char('0')));
    }
    if ((t.codigo == 0x6A || t.codigo == 0x6C || t.codigo == 0x37 || t.codigo == 0x3F) &&
        (t.precision < 1 || t.precision > 38 || t.escala > t.precision))
        throw ErrorPeticion(QStringLiteral("Data type 0x%1 has an invalid precision or scale.")
                                .arg(t.codigo, 2, 16, QLatin1Char('0')));
    return t;
}

qint64 enteroLE(const QByteArray& b)
{
    quint64 v = 0;
    for (int i = int(b.size()) - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[i]);
    int bits = int(b.size()) * 8;
    if (bits < 64 && (v >> (bits - 1)) & 1)
        v |= ~quint64(0) << bits;
    return qint64(v);
}

QString textoFecha(const QDateTime& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString textoTiempo(const QByteArray& b, int escala, QTime* hora = nullptr)
{
    quint64 v = 0;
    for (int i = int(b.size()) - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[i]);
    quint64 potencia = 1;
    for (int i = 0; i < escala; ++i)
        potencia *= 10;
    quint64 segundos = v / potencia, fraccion = v % potencia;
    QTime t = QTime(0, 0).addSecs(int(segundos));
    if (hora)
        *hora = t.addMSecs(int(fraccion * 1000 / potencia));
    QString s = t.toString(QStringLiteral("HH:mm:ss"));
    if (escala > 0)
        s += QLatin1Char('.') + QString::number(fraccion).rightJustified(escala, QLatin1Char('0'));
    return s;
}

QString textoValor(const InfoTipo& t, const QByteArray& b)
{
    if (t.caracteres)
        return t.unicode ? Lector::deUcs2(b) : QString::fromLatin1(b); // the collation is Latin-1
    if (t.binario)
        return QStringLiteral("0x") + QString::fromLatin1(b.toHex());
    switch (t.codigo) {
    case 0x30:
        return QString::number(quint8(b[0]));
    case 0x32:
    case 0x68:
        return b[0] ? QStringLiteral("1") : QStringLiteral("0");
    case 0x34:
    case 0x38:
    case 0x7F:
    case 0x26:
        return QString::number(enteroLE(b));
    case 0x37:
    case 0x3F:
    case 0x6A:
    case 0x6C: {
        Entero128 m = 0;
        for (int i = int(b.size()) - 1; i >= 1; --i)
            m = (m << 8) | quint8(b[i]);
        return conEscala(m, t.escala, b[0] == 0);
    }
    case 0x3D:
    case 0x3A:
    case 0x6F: {
        if (b.size() == 4) {
            Lector r(b);
            int dias = r.u16(), minutos = r.u16();
            return textoFecha(QDateTime(QDate(1900, 1, 1).addDays(dias), QTime(0, 0).addSecs(minutos * 60)));
        }
        Lector r(b);
        qint32 dias = qint32(r.u32());
        quint32 tics = r.u32();
        QTime h = QTime(0, 0).addMSecs(int((quint64(tics) * 1000 + 150) / 300));
        return textoFecha(QDateTime(QDate(1900, 1, 1).addDays(dias), h));
    }
    case 0x3B:
    case 0x3E:
    case 0x6D:
        if (b.size() == 4) {
            float f;
            std::memcpy(&f, b.constData(), 4);
            return QString::number(double(f), 'g', 9);
        } else {
            double f;
            std::memcpy(&f, b.constData(), 8);
            return QString::number(f, 'g', 17);
        }
    case 0x3C:
    case 0x7A:
    case 0x6E: {
        qint64 v;
        if (b.size() == 4) {
            v = enteroLE(b);
        } else {
            Lector r(b);
            quint32 alto = r.u32(), bajo = r.u32();
            v = qint64((quint64(alto) << 32) | bajo);
        }
        return conEscala(Entero128(v < 0 ? -v : v), 4, v < 0);
    }
    case 0x28: {
        int dias = int(b[0] & 0xFF) | (int(b[1] & 0xFF) << 8) | (int(b[2] & 0xFF) << 16);
        return QDate(1, 1, 1).addDays(dias).toString(QStringLiteral("yyyy-MM-dd"));
    }
    case 0x29:
        return textoTiempo(b, t.escala);
    case 0x2A:
    case 0x2B: {
        int n = int(b.size()) - 3 - (t.codigo == 0x2B ? 2 : 0);
        QByteArray f = b.mid(n, 3);
        int dias = int(f[0] & 0xFF) | (int(f[1] & 0xFF) << 8) | (int(f[2] & 0xFF) << 16);
        return QDate(1, 1, 1).addDays(dias).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               textoTiempo(b.left(n), t.escala);
    }
    case 0x24:
        return QString::fromLatin1(b.toHex());
    }
    return QString::fromLatin1(b.toHex());
}

std::optional<QString> leerValor(Lector& r, const InfoTipo& t)
{
    QByteArray b;
    switch (t.clase) {
    case InfoTipo::Largo::Fijo:
        if (t.codigo == 0x1F)
            return std::nullopt;
        b = r.bytes(t.largo);
        break;
    case InfoTipo::Largo::Byte: {
        int n = r.u8();
        if (n == 0 && !t.caracteres && !t.binario)
            return std::nullopt;
        if (n == 0xFF && (t.caracteres || t.binario))
            return std::nullopt;
        b = r.bytes(n);
        break;
    }
    case InfoTipo::Largo::UShort: {
        int n = r.u16();
        if (n == 0xFFFF)
            return std::nullopt;
        b = r.bytes(n);
        break;
    }
    case InfoTipo::Largo::Long: {
        quint32 n = r.u32();
        if (n == 0xFFFFFFFF)
            return std::nullopt;
        b = r.bytes(int(n));
        break;
    }
    case InfoTipo::Largo::Plp: {
        quint64 total = r.u64();
        if (total == ~quint64(0))
            return std::nullopt;
        for (quint32 trozo = r.u32(); trozo != 0; trozo = r.u32())
            b += r.bytes(int(trozo));
        break;
    }
    }
    return textoValor(t, b);
}

QString nombreProcedimiento(int id)
{
    static const char* nombres[] = {"",
                                    "sp_cursor",
                                    "sp_cursoropen",
                                    "sp_cursorprepare",
                                    "sp_cursorexecute",
                                    "sp_cursorprepexec",
                                    "sp_cursorunprepare",
                                    "sp_cursorfetch",
                                    "sp_cursoroption",
                                    "sp_cursorclose",
                                    "sp_executesql",
                                    "sp_prepare",
                                    "sp_execute",
                                    "sp_prepexec",
                                    "sp_prepexecrpc",
                                    "sp_unprepare"};
    if (id > 0 && id < int(sizeof nombres / sizeof *nombres))
        return QString::fromLatin1(nombres[id]);
    return QStringLiteral("procedimiento %1").arg(id);
}

LlamadaTds leerRpc(const QByteArray& cuerpo)
{
    Lector r(cuerpo);
    quint32 total = r.u32();
    if (total < 4 || int(total) > cuerpo.size())
        throw std::runtime_error("RPC sin cabeceras");
    r.saltar(int(total) - 4);
    LlamadaTds l;
    quint16 largo = r.u16();
    if (largo == 0xFFFF)
        l.procedimiento = nombreProcedimiento(r.u16());
    else
        l.procedimiento = r.ucs2(largo);
    r.u16(); // option flags
    while (r.quedan() > 0) {
        ParametroTds p;
        p.nombre = r.ucs2(r.u8());
        quint8 estado = r.u8();
        p.salida = estado & 0x01;
        InfoTipo t = leerInfoTipo(r);
        p.codigo = t.codigo;
        p.tipo = nombreTipo(t);
        p.largo = t.clase == InfoTipo::Largo::Fijo ? 0 : t.largo;
        p.precision = t.precision;
        p.escala = t.escala;
        p.valor = leerValor(r, t);
        l.parametros.push_back(std::move(p));
    }
    return l;
}

// "nvarchar(4000)", "decimal(38,0)", "varbinary(max)" as a parameter's type.
void tipoDeclarado(ParametroTds& p, const QString& declarado)
{
    static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\((\\w+)(?:,(\\d+))?\\))?$"));
    auto m = re.match(declarado);
    p.tipo = m.hasMatch() ? m.captured(1).toLower() : declarado;
    QString a = m.captured(2);
    if (p.tipo == QLatin1String("decimal") || p.tipo == QLatin1String("numeric")) {
        p.precision = a.toInt();
        p.escala = m.captured(3).toInt();
    } else if (!a.isEmpty()) {
        int n = a == QLatin1String("max") ? 0xFFFF : a.toInt();
        p.largo = (p.tipo.startsWith(QLatin1Char('n')) && n != 0xFFFF) ? n * 2 : n;
    }
}

// The procedure an sp_executesql statement of the form "DECLARE @a t = <constant>; ... EXEC proc
// @x = @x, ..." calls; nullopt for any other statement. `resto` is the statement without the
// leading locals.
std::optional<LlamadaTds> desenvolver(const LlamadaTds& l, QString* resto,
                                      std::vector<ParametroTds>* localesDeclarados = nullptr)
{
    const ParametroTds* stmt = l.parametros.empty() ? nullptr : &l.parametros.front();
    if (!stmt || !stmt->valor)
        return std::nullopt;
    QString t = *stmt->valor;
    std::vector<ParametroTds> locales;
    static const QRegularExpression local(
        QStringLiteral("^\\s*DECLARE\\s+(@\\S+)\\s+(\\S+)\\s*=\\s*(N''|NULL|0x)\\s*;\\s*"));
    for (auto m = local.match(t); m.hasMatch(); m = local.match(t)) {
        ParametroTds p;
        p.nombre = m.captured(1);
        tipoDeclarado(p, m.captured(2));
        QString c = m.captured(3);
        if (c == QLatin1String("N''"))
            p.valor = QString();
        else if (c == QLatin1String("0x"))
            p.valor = QStringLiteral("0x");
        locales.push_back(p);
        t = t.mid(m.capturedLength());
    }
    *resto = t;
    if (localesDeclarados)
        *localesDeclarados = locales;
    static const QRegularExpression exec(QStringLiteral("^EXEC\\s+(\\S+)(?:\\s+(.*))?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    auto m = exec.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    LlamadaTds r;
    r.procedimiento = m.captured(1);
    r.envoltorio = l.procedimiento;
    r.cifrada = l.cifrada; // the call it came in
    r.sentencia = *stmt->valor;
    static const QRegularExpression arg(QStringLiteral("^\\s*(@\\S+)\\s*=\\s*(@\\S+)\\s*$"));
    QString lista = m.captured(2);
    for (const QString& a : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto ma = arg.match(a);
        if (!ma.hasMatch())
            throw ErrorPeticion(QStringLiteral("Incorrect syntax near '%1'.").arg(a.trimmed()));
        QString origen = ma.captured(2);
        std::optional<ParametroTds> p;
        for (const auto& x : locales)
            if (x.nombre.compare(origen, Qt::CaseInsensitive) == 0)
                p = x;
        for (size_t i = 2; !p && i < l.parametros.size(); ++i)
            if (l.parametros[i].nombre.compare(origen, Qt::CaseInsensitive) == 0)
                p = l.parametros[i];
        if (!p)
            throw ErrorPeticion(QStringLiteral("Must declare the scalar variable \"%1\".").arg(origen));
        p->nombre = ma.captured(1);
        r.parametros.push_back(*p);
    }
    return r;
}

QString leerLote(const QByteArray& cuerpo)
{
    Lector r(cuerpo);
    quint32 total = r.u32();
    if (total < 4 || int(total) > cuerpo.size())
        throw std::runtime_error("lote sin cabeceras");
    r.saltar(int(total) - 4);
    return Lector::deUcs2(r.bytes(r.quedan()));
}

QString cadenaLogin(const QByteArray& cuerpo, int campo, bool clave = false)
{
    Lector r(cuerpo, campo);
    int desde = r.u16(), caracteres = r.u16();
    if (caracteres == 0)
        return {};
    QByteArray b = cuerpo.mid(desde, caracteres * 2);
    if (clave) {
        for (auto& c : b) {
            quint8 x = quint8(c) ^ 0xA5;
            c = char(quint8((x << 4) | (x >> 4)));
        }
    }
    return Lector::deUcs2(b);
}

LoginTds leerLogin7(const QByteArray& cuerpo)
{
    Lector r(cuerpo);
    LoginTds l;
    r.u32(); // length
    l.versionTds = r.u32();
    l.tamanoPaquete = r.u32();
    if (cuerpo.size() < 94)
        throw FinDeDatos();
    l.host = cadenaLogin(cuerpo, 36);
    l.usuario = cadenaLogin(cuerpo, 40);
    l.clave = cadenaLogin(cuerpo, 44, true);
    l.aplicacion = cadenaLogin(cuerpo, 48);
    l.servidor = cadenaLogin(cuerpo, 52);
    l.biblioteca = cadenaLogin(cuerpo, 60);
    l.idioma = cadenaLogin(cuerpo, 64);
    l.base = cadenaLogin(cuerpo, 68);
    return l;
}

int cifradoDelPrelogin(const QByteArray& cuerpo)
{
    for (int i = 0; i + 5 <= cuerpo.size() && quint8(cuerpo[i]) != 0xFF; i += 5) {
        if (cuerpo[i] == 0x01) {
            int desde = (quint8(cuerpo[i + 1]) << 8) | quint8(cuerpo[i + 2]);
            if (desde < cuerpo.size())
                return quint8(cuerpo[desde]);
        }
    }
    return -1;
}

QByteArray respuestaPrelogin(quint8 cifrado)
{
    // VERSION 16.0.2000, ENCRYPTION as given, INSTOPT "", THREADID none, MARS off.
    struct Opcion {
        quint8 token;
        QByteArray dato;
    };
    const Opcion opciones[] = {{0x00, QByteArray::fromHex("100007d00000")},
                               {0x01, QByteArray(1, char(cifrado))},
                               {0x02, QByteArray(1, '\0')},
                               {0x03, QByteArray()},
                               {0x04, QByteArray(1, '\0')}};
    int n = int(sizeof opciones / sizeof *opciones);
    int desde = n * 5 + 1;
    QByteArray cab, datos;
    for (const auto& o : opciones) {
        int p = desde + int(datos.size());
        cab.append(char(o.token)).append(char(p >> 8)).append(char(p & 0xFF));
        cab.append(char(o.dato.size() >> 8)).append(char(o.dato.size() & 0xFF));
        datos.append(o.dato);
    }
    cab.append(char(0xFF));
    return cab + datos;
}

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

bool leerTodo(int fd, char* p, size_t n)
{
    while (n > 0) {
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
    explicit Canal(int fd) : fd_(fd) {}
    ~Canal()
    {
        if (ssl_)
            SSL_free(ssl_);
    }
    Canal(const Canal&) = delete;
    Canal& operator=(const Canal&) = delete;

    bool cifrado() const { return cifrado_; }
    // After the login of an ENCRYPT_OFF answer, the rest goes in the clear.
    void dejarTls() { cifrado_ = false; }

    bool leer(char* p, size_t n)
    {
        if (!cifrado_)
            return leerTodo(fd_, p, n);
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
        ssl_ = SSL_new(ctx);
        entrada_ = BIO_new(BIO_s_mem());
        salida_ = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl_, entrada_, salida_);
        SSL_set_accept_state(ssl_);
        BIO_write(entrada_, primero.constData(), int(primero.size()));
        for (;;) {
            int r = SSL_do_handshake(ssl_);
            if (!volcar(true))
                return false;
            if (r == 1)
                break;
            if (SSL_get_error(ssl_, r) != SSL_ERROR_WANT_READ)
                return false;
            // FreeTDS wraps its handshake in PRELOGIN packets, but sends its last flight (TLS 1.3) as
            // bare records: a record's first byte (0x14-0x18) is never a packet type of TDS (0x12).
            unsigned char cab[8];
            if (!leerTodo(fd_, reinterpret_cast<char*>(cab), 5))
                return false;
            QByteArray d;
            if (cab[0] == 0x12) {
                if (!leerTodo(fd_, reinterpret_cast<char*>(cab) + 5, 3))
                    return false;
                int largo = (cab[2] << 8) | cab[3];
                if (largo < 8)
                    return false;
                d = QByteArray(largo - 8, '\0');
            } else {
                BIO_write(entrada_, cab, 5);
                d = QByteArray((cab[3] << 8) | cab[4], '\0');
            }
            if (!leerTodo(fd_, d.data(), size_t(d.size())))
                return false;
            BIO_write(entrada_, d.constData(), int(d.size()));
        }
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

    bool alimentar()
    {
        char buf[16384];
        for (;;) {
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
    bool cifrado_ = false;
};

// One whole message: the packets up to the one marked end-of-message.
bool leerMensaje(Canal& c, quint8& tipo, QByteArray& cuerpo)
{
    cuerpo.clear();
    for (;;) {
        unsigned char cab[8];
        if (!c.leer(reinterpret_cast<char*>(cab), 8))
            return false;
        tipo = cab[0];
        int largo = (cab[2] << 8) | cab[3];
        if (largo < 8)
            return false;
        QByteArray d(largo - 8, '\0');
        if (!c.leer(d.data(), size_t(d.size())))
            return false;
        cuerpo += d;
        if (cab[1] & 0x01)
            return true;
    }
}

bool enviarMensaje(Canal& c, quint8 tipo, const QByteArray& cuerpo)
{
    const int porPaquete = kTamanoPaquete - 8;
    int desde = 0;
    quint8 id = 1;
    do {
        int n = std::min<int>(porPaquete, int(cuerpo.size()) - desde);
        bool ultimo = desde + n >= cuerpo.size();
        int largo = n + 8;
        QByteArray paquete;
        paquete.reserve(largo);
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
    Parte p;
    p.resultado = ResultadoTds{std::move(columnas), std::move(filas)};
    partes.push_back(std::move(p));
    return *this;
}

RespuestaTds& RespuestaTds::Error(const QString& texto, int numero, int clase)
{
    Parte p;
    p.mensaje = MensajeTds{texto, numero, clase, 1};
    partes.push_back(std::move(p));
    return *this;
}

RespuestaTds& RespuestaTds::Crudo(const QByteArray& bytes)
{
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
    p.mensaje = MensajeTds{texto, numero, 0, 1};
    partes.push_back(std::move(p));
    return *this;
}

QString ParametroTds::describir() const
{
    QString t = tipo;
    if (tipo == QLatin1String("decimal") || tipo == QLatin1String("numeric"))
        t += QStringLiteral("(%1,%2)").arg(precision).arg(escala);
    QString v = valor ? QLatin1Char('\'') + *valor + QLatin1Char('\'') : QStringLiteral("NULL");
    return nombre + QLatin1Char(' ') + t + QLatin1Char('=') + v +
           (salida ? QStringLiteral(" OUTPUT") : QString());
}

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
    Impl()
    {
        const EscuchaLoopback e = EscucharEnLoopback(64);
        escucha_ = e.socket;
        puerto_ = e.puerto;
        aceptador_ = std::thread([this] { aceptar(); });
    }

    ~Impl()
    {
        parar_ = true;
        aceptador_.join();
        ::close(escucha_);
        std::vector<std::thread> hilos;
        {
            std::lock_guard<std::mutex> g(m_);
            for (int fd : abiertos_)
                ::shutdown(fd, SHUT_RDWR);
            for (int fd : pendientes_)
                ::close(fd);
            pendientes_.clear();
            hilos.swap(hilos_);
        }
        trabajo_.notify_all();
        for (auto& h : hilos)
            h.join();
    }

    quint16 puerto_ = 0;
    mutable std::mutex m_;
    mutable std::condition_variable cambio_;
    std::vector<LlamadaTds> llamadas_;
    std::vector<LoginTds> logins_;
    std::vector<int> prelogins_;
    QMap<QString, RespuestaTds> guiones_; // keys in lower case
    std::optional<std::pair<QString, QString>> credencial_;
    ManejadorTds manejador_;
    std::vector<PreparacionTds> preparaciones_;
    QString cortarA_;
    int peticiones_ = 0;
    bool mudo_ = false;
    CifradoPeerTds modo_ = CifradoPeerTds::Ninguno;
    std::shared_ptr<SSL_CTX> ctx_;
    int enClaro_ = 0;
    int fallosTls_ = 0;
    int aceptadas_ = 0;
    std::vector<int> abiertos_;

private:
    void aceptar()
    {
        while (!parar_) {
            pollfd p{escucha_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int fd = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            int uno = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
            std::lock_guard<std::mutex> g(m_);
            ++aceptadas_;
            abiertos_.push_back(fd);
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
        std::unique_lock<std::mutex> g(m_);
        for (;;) {
            ++libres_;
            trabajo_.wait(g, [&] { return parar_ || !pendientes_.empty(); });
            --libres_;
            if (pendientes_.empty())
                return;
            int fd = pendientes_.front();
            pendientes_.erase(pendientes_.begin());
            g.unlock();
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
        std::erase(abiertos_, fd);
        ::close(fd);
        cambio_.notify_all();
    }

    void conversar(int fd)
    {
        Canal canal(fd);
        int cifrado = -1;
        // The server's TEXTSIZE until the client sets its own: 4 KB.
        qint64 tamanoTexto = kTextSizeServidor;
        bool preloginVisto = false, tlsIntentado = false, loginVisto = false;
        CifradoPeerTds modo;
        std::shared_ptr<SSL_CTX> ctx;
        {
            std::lock_guard<std::mutex> g(m_);
            modo = modo_;
            ctx = ctx_;
        }
        quint8 tipo;
        QByteArray cuerpo;
        while (leerMensaje(canal, tipo, cuerpo)) {
            ultimo_ = cuerpo;
            {
                std::lock_guard<std::mutex> g(m_);
                if (loginVisto && !canal.cifrado())
                    ++enClaro_;
                if (mudo_)
                    continue;
            }
            switch (tipo) {
            case kPrelogin: {
                if (preloginVisto) {
                    // What follows an answer that offers encryption is the TLS handshake.
                    if (modo == CifradoPeerTds::Ninguno || tlsIntentado || !ctx)
                        return;
                    tlsIntentado = true;
                    if (!canal.apretonDeManos(ctx.get(), cuerpo)) {
                        std::lock_guard<std::mutex> g(m_);
                        ++fallosTls_;
                        return;
                    }
                    break;
                }
                preloginVisto = true;
                cifrado = cifradoDelPrelogin(cuerpo);
                {
                    std::lock_guard<std::mutex> g(m_);
                    prelogins_.push_back(cifrado);
                }
                const quint8 ofrecido = modo == CifradoPeerTds::Ninguno    ? 0x02
                                        : modo == CifradoPeerTds::Completo ? 0x01
                                                                           : 0x00;
                if (!enviarMensaje(canal, kRespuesta, respuestaPrelogin(ofrecido)))
                    return;
                break;
            }
            case kLogin7: {
                LoginTds l = leerLogin7(cuerpo);
                l.cifradoPedido = cifrado;
                l.cifrado = canal.cifrado();
                // ENCRYPT_OFF: only the login packet travels encrypted.
                if (modo == CifradoPeerTds::SoloLogin)
                    canal.dejarTls();
                loginVisto = true;
                bool ok;
                {
                    std::lock_guard<std::mutex> g(m_);
                    ok = !credencial_ || (credencial_->first == l.usuario && credencial_->second == l.clave);
                    l.aceptado = ok;
                    logins_.push_back(l);
                }
                if (!ok) {
                    Escritor e;
                    escribirMensaje(e,
                                    MensajeTds{QStringLiteral("Login failed for user '%1'.").arg(l.usuario),
                                               18456, 14, 1});
                    escribirDone(e, kDone, kDoneError, 0, 0);
                    enviarMensaje(canal, kRespuesta, e.datos());
                    return;
                }
                if (!enviarMensaje(canal, kRespuesta, respuestaLogin(l)))
                    return;
                break;
            }
            case kRpc: {
                QByteArray r;
                try {
                    LlamadaTds l = leerRpc(cuerpo);
                    l.cifrada = canal.cifrado();
                    if (cortarAhora(l)) {
                        std::lock_guard<std::mutex> g(m_);
                        llamadas_.push_back(std::move(l));
                        cambio_.notify_all();
                        return;
                    }
                    r = responder(std::move(l), true, tamanoTexto);
                } catch (const ErrorPeticion& e) {
                    r = rechazar(QString::fromStdString(e.what()), kDoneProc);
                }
                if (!enviarMensaje(canal, kRespuesta, r))
                    return;
                break;
            }
            case kLote: {
                LlamadaTds l;
                l.lote = leerLote(cuerpo);
                l.cifrada = canal.cifrado();
                static const QRegularExpression textsize(QStringLiteral("\\bset\\s+textsize\\s+(-?\\d+)"),
                                                         QRegularExpression::CaseInsensitiveOption);
                if (auto m = textsize.match(l.lote); m.hasMatch()) {
                    const qint64 n = m.captured(1).toLongLong();
                    tamanoTexto = n == 0 ? kTextSizeServidor : n < 0 ? qint64(INT32_MAX) : n;
                }
                static const QRegularExpression soloSet(
                    QStringLiteral("^\\s*(SET\\s+\\w+\\s+\\S+\\s*;?\\s*)+$"),
                    QRegularExpression::CaseInsensitiveOption);
                if (soloSet.match(l.lote).hasMatch()) {
                    // The session's own options, set by the client after its login: not a command.
                    {
                        std::lock_guard<std::mutex> g(m_);
                        ++peticiones_;
                        preparaciones_.push_back({l.lote, canal.cifrado()});
                    }
                    Escritor e;
                    escribirDone(e, kDone, 0, 0, 0);
                    if (!enviarMensaje(canal, kRespuesta, e.datos()))
                        return;
                    break;
                }
                {
                    std::lock_guard<std::mutex> g(m_);
                    ++peticiones_;
                }
                if (!enviarMensaje(canal, kRespuesta, responder(l, false, tamanoTexto)))
                    return;
                break;
            }
            case kAtencion: {
                Escritor e;
                escribirDone(e, kDone, kDoneAtencion, 0, 0);
                if (!enviarMensaje(canal, kRespuesta, e.datos()))
                    return;
                break;
            }
            case kTransaccion: {
                Escritor e;
                escribirDone(e, kDone, 0, 0, 0);
                if (!enviarMensaje(canal, kRespuesta, e.datos()))
                    return;
                break;
            }
            default:
                return;
            }
        }
    }

    QByteArray respuestaLogin(const LoginTds& l)
    {
        Escritor e;
        QString base = l.base.isEmpty() ? QStringLiteral("master") : l.base;
        escribirEnvCambio(e, 1, base, QStringLiteral("master"));
        escribirMensaje(
            e, MensajeTds{QStringLiteral("Changed database context to '%1'.").arg(base), 5701, 0, 2});
        {
            Escritor c;
            c.u8(7).u8(5).bytes(kCollation).u8(0);
            e.conLargo(kEnvChange, c);
        }
        escribirEnvCambio(e, 2, QStringLiteral("us_english"), QString());
        escribirMensaje(e, MensajeTds{QStringLiteral("Changed language setting to us_english."), 5703, 0, 1});
        {
            Escritor c;
            c.u8(1).u8(0x74).u8(0x00).u8(0x00).u8(0x04).bvarchar(QStringLiteral("Microsoft SQL Server"));
            c.u8(16).u8(0).u8(0x07).u8(0xD0);
            e.conLargo(kLoginAck, c);
        }
        escribirEnvCambio(e, 4, QString::number(kTamanoPaquete), QString::number(kTamanoPaquete));
        escribirDone(e, kDone, 0, 0, 0);
        return e.datos();
    }

    static QByteArray rechazar(const QString& texto, quint8 fin)
    {
        Escritor e;
        escribirMensaje(e, MensajeTds{texto, 8016, 16, 1});
        escribirDone(e, fin, kDoneError, 0, 0);
        return e.datos();
    }

    // Counts a call; true when it is the one whose connection is to be cut.
    bool cortarAhora(const LlamadaTds& l)
    {
        QString nombre = l.procedimiento;
        if (nombre.compare(QLatin1String("sp_executesql"), Qt::CaseInsensitive) == 0) {
            QString resto;
            if (auto dentro = desenvolver(l, &resto))
                nombre = dentro->procedimiento;
        }
        std::lock_guard<std::mutex> g(m_);
        ++peticiones_;
        if (cortarA_.isEmpty() || nombre.compare(cortarA_, Qt::CaseInsensitive) != 0)
            return false;
        cortarA_.clear();
        return true;
    }

    QByteArray responder(LlamadaTds l, bool rpc, qint64 tamanoTexto)
    {
        std::optional<RespuestaTds> guion;
        QString clave = rpc ? l.procedimiento : l.lote;
        PeticionTds peticion;
        peticion.procedimiento = rpc;
        peticion.texto = clave;
        peticion.parametros = l.parametros;
        if (rpc && l.procedimiento.compare(QLatin1String("sp_executesql"), Qt::CaseInsensitive) == 0) {
            QString resto;
            std::vector<ParametroTds> locales;
            if (auto dentro = desenvolver(l, &resto, &locales)) {
                l = std::move(*dentro);
                clave = l.procedimiento;
                peticion.texto = clave;
                peticion.parametros = l.parametros;
            } else {
                clave = resto;
                peticion.procedimiento = false;
                peticion.texto = resto;
                peticion.parametros = locales;
                for (size_t i = 2; i < l.parametros.size(); ++i)
                    peticion.parametros.push_back(l.parametros[i]);
            }
        }
        ManejadorTds manejador;
        {
            std::lock_guard<std::mutex> g(m_);
            auto it = guiones_.find(clave.toLower());
            if (it != guiones_.end())
                guion = *it;
            else if (rpc)
                manejador = manejador_;
            llamadas_.push_back(std::move(l));
            cambio_.notify_all();
        }
        if (manejador)
            guion = manejador(peticion);
        Escritor e;
        quint8 fin = rpc ? kDoneProc : kDone;
        if (!guion) {
            if (!rpc) {
                escribirDone(e, kDone, 0, 0, 0);
                return e.datos();
            }
            escribirMensaje(e, MensajeTds{QStringLiteral("Could not find stored procedure '%1'.").arg(clave),
                                          2812, 16, 62});
            escribirDone(e, kDoneProc, kDoneError, 0xE0, 0);
            return e.datos();
        }
        bool huboError = false;
        for (const auto& p : guion->partes) {
            if (p.resultado) {
                escribirResultado(e, *p.resultado, tamanoTexto);
                escribirDone(e, rpc ? kDoneInProc : kDone, kDoneMas | kDoneCuenta, 0xC1,
                             p.resultado->filas.size());
            } else if (p.crudo) {
                e.bytes(*p.crudo);
            } else if (p.cuenta) {
                escribirDone(e, rpc ? kDoneInProc : kDone, kDoneMas | kDoneCuenta, 0xC5, *p.cuenta);
            } else if (p.mensaje) {
                escribirMensaje(e, *p.mensaje);
                if (p.mensaje->clase > 10) {
                    huboError = true;
                    escribirDone(e, rpc ? kDoneInProc : kDone, kDoneMas | kDoneError, 0, 0);
                }
            }
        }
        if (rpc)
            e.u8(kEstadoRetorno).u32(quint32(guion->estado));
        escribirDone(e, fin, huboError ? kDoneError : 0, rpc ? 0xE0 : 0, 0);
        return e.datos();
    }

    static thread_local QByteArray ultimo_;
    int escucha_ = -1;
    std::atomic<bool> parar_{false};
    std::thread aceptador_;
    std::vector<std::thread> hilos_;
    std::condition_variable trabajo_;
    std::vector<int> pendientes_; // accepted, waiting for a thread
    int libres_ = 0;              // threads waiting for a connection
};

thread_local QByteArray PeerTds::Impl::ultimo_;

PeerTds::PeerTds() : impl_(std::make_unique<Impl>()) {}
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
    impl_->credencial_ = std::make_pair(usuario, clave);
}

void PeerTds::Responder(const QString& procedimiento, RespuestaTds respuesta)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->guiones_.insert(procedimiento.toLower(), std::move(respuesta));
}

void PeerTds::Atender(ManejadorTds manejador)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->manejador_ = std::move(manejador);
}

void PeerTds::CortarEnLlamadaA(const QString& procedimiento)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->cortarA_ = procedimiento;
}

int PeerTds::Peticiones() const
{
    std::lock_guard<std::mutex> g(impl_->m_);
    return impl_->peticiones_;
}

void PeerTds::Enmudecer(bool mudo)
{
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->mudo_ = mudo;
}

void PeerTds::Cifrar(CifradoPeerTds modo, const QString& certificado, const QString& clave)
{
    std::shared_ptr<SSL_CTX> ctx;
    if (modo != CifradoPeerTds::Ninguno) {
        ctx.reset(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        if (!ctx ||
            SSL_CTX_use_certificate_file(ctx.get(), certificado.toLocal8Bit().constData(),
                                         SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx.get(), clave.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("el par TDS no pudo cargar su certificado");
        // TLS 1.2, as SQL Server speaks it inside TDS 7 (FreeTDS 1.3 would drop its last TLS 1.3
        // handshake message); no tickets, which would follow the handshake unwrapped.
        SSL_CTX_set_max_proto_version(ctx.get(), TLS1_2_VERSION);
        SSL_CTX_set_num_tickets(ctx.get(), 0);
    }
    std::lock_guard<std::mutex> g(impl_->m_);
    impl_->modo_ = modo;
    impl_->ctx_ = std::move(ctx);
}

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

bool PeerTds::EsperarSinConexiones(int ms) const
{
    std::unique_lock<std::mutex> g(impl_->m_);
    return impl_->cambio_.wait_for(g, std::chrono::milliseconds(ms),
                                   [&] { return impl_->abiertos_.empty(); });
}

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
