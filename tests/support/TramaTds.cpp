/*
 * Speaks the server's side of TDS for the tests: one half writes answers (messages, environment
 * changes, result sets, prelogin), the other reads requests (prelogin, login, batches, procedure
 * calls). Values are text on the program's side, so both halves convert between text and wire
 * bytes. For a result, escribirColumna fixes the length form that escribirCelda must follow; for a
 * request, leerInfoTipo reads the type that tells leerValor where the value ends and textoValor
 * how to print it. desenvolver then works on a call that leerRpc has read, to find the procedure
 * inside its statement.
 */
#include "support/TramaTds.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>

namespace tramonta::pruebas::tds
{

// The token is the caller's because DONE, DONEPROC and DONEINPROC share this layout.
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

// The new value goes before the old one on the wire.
void escribirEnvCambio(Escritor& e, quint8 tipo, const QString& nuevo, const QString& viejo)
{
    Escritor c;
    c.u8(tipo).bvarchar(nuevo).bvarchar(viejo);
    e.conLargo(kEnvChange, c);
}

// ---- values of the answers ----

__extension__ typedef unsigned __int128 Entero128;

// Digits come out lowest first, so each is put in front: 120 grows as "0", "20", "120". Zero is
// handled apart because the loop would leave it as empty text.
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

// Places the point `escala` digits from the right, padding with zeros until one digit is left
// before it: magnitude 5 with scale 4 becomes "00005", then "0.0005". Scale 0 gives no point.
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

// Bytes of a decimal on the wire: one for the sign plus 4, 8, 12 or 16 of magnitude. The column
// header and bytesDecimal both use it, so the declared and the sent length agree.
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

// Turns decimal text into a sign byte (1 for positive, 0 for negative) and the unscaled magnitude,
// low byte first. "-12.5" with precision 9 and scale 2 becomes 1250, that is 00 E2 04 00 00. Text
// with more decimals than the scale throws instead of being rounded.
QByteArray bytesDecimal(const QString& texto, int precision, int escala)
{
    QString t = texto.trimmed();
    bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo || t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    QString entera = t.section(QLatin1Char('.'), 0, 0);
    // Takes all that follows the first point, so a second point stays in the text and ends in one
    // of the two exceptions.
    QString fraccion = t.section(QLatin1Char('.'), 1);
    if (fraccion.size() > escala)
        throw std::invalid_argument("decimal con más cifras que la escala de su columna");
    // Padding on the right brings the digits to the column's scale: "5" becomes "50" for scale 2.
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

// Tries the longest form first; each format must match the whole text, so a bare date reaches the
// third one and means midnight. Text that fits none throws.
QDateTime leerFechaHora(const QString& t)
{
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    throw std::invalid_argument("fecha mal escrita");
}

// Describes one column with the nullable form of its type, whose cells carry their own length.
// What is declared here (one-byte, two-byte or chunked lengths) is what escribirCelda must write,
// or the client loses its place in the row.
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
        // The limit is in bytes: 8000 are 4000 UTF-16 units.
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
        // A declared length of 0xFFFF marks a (max) type, whose cells go through escribirPlp.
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
    // 20000 bytes leave as chunks of 8000, 8000 and 4000. An empty value skips the loop, because a
    // zero-length chunk would end the value.
    for (int desde = 0; desde < b.size(); desde += trozo) {
        int n = std::min<int>(trozo, int(b.size()) - desde);
        e.u32(quint32(n)).bytes(b.mid(desde, n));
    }
    e.u32(0);
}

// Encodes apart from the message, so that the TEXTSIZE cut and the chunk sizes are counted in
// bytes.
QByteArray ucs2(const QString& s)
{
    Escritor e;
    e.ucs2(s);
    return e.datos();
}

// The "0x" prefix is optional, and "0x" alone gives an empty value. QByteArray::fromHex skips
// characters that aren't hexadecimal instead of failing.
QByteArray bytesDeHex(const QString& t)
{
    QString h = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2) : t;
    return QByteArray::fromHex(h.toLatin1());
}

// `limite`: the session's TEXTSIZE, the bytes of a (max) value the server sends at most.
void escribirCelda(Escritor& e, const ColumnaTds& c, const CeldaTds& v, qint64 limite)
{
    // Null is written in the column's own length form: 0xFFFF for two-byte lengths, 64 bits of
    // ones for (max) types, and a zero length byte for the rest. The first two can't use zero,
    // which there means an empty value.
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
        // The length counts bytes, not characters: "abc" announces 6.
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
        // A datetime counts 300ths of a second; the 500 rounds to the nearest: 10 ms gives 3500 /
        // 1000 = 3, and 7 ms gives 2600 / 1000 = 2.
        qint64 tics = (ms * 300 + 500) / 1000;
        // The last milliseconds of a day round up into the next one, as the server rounds them.
        if (tics >= 300LL * 86400) {
            // 23:59:59.999 gives 25920000 tics, a whole day, and so becomes tic 0 of the next
            // date.
            tics -= 300LL * 86400;
            ++dias;
        }
        // Days are signed, because dates before 1900 count backwards from it.
        e.u8(8).u32(quint32(qint32(dias))).u32(quint32(tics));
        break;
    }
    case TipoTds::Bit:
        // Text other than "1" or "true" is sent as 0, without an error.
        e.u8(1).u8((*v == QLatin1String("1") || v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                       ? 1
                       : 0);
        break;
    case TipoTds::NVarCharMax:
        // The cut is made on the encoded bytes, so a limit of 10 keeps five UTF-16 units, and the
        // length announced is that of the shortened value. The limit is capped before it is
        // narrowed to int.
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

// Writes the column descriptions once and then the rows, in the same column order. A row shorter
// than the columns is filled with nulls, and cells beyond them are ignored. The closing DONE is
// left to the caller.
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
    // The length the type declares, in bytes, not that of the value; 0xFFFF stands for (max), and
    // it stays 0 for types that declare none.
    int largo = 0;
    int precision = 0, escala = 0;
    // How the value's own length is written: not at all, in one, two or four bytes, or as chunks.
    // leerValor chooses its branch by it.
    enum class Largo { Fijo, Byte, UShort, Long, Plp } clase = Largo::Fijo;
    // `caracteres` and `binario` are never both set, and `unicode` comes with `caracteres`.
    // Besides the conversion to text, they decide how a null is told from an empty value when the
    // length is one byte.
    bool unicode = false, caracteres = false, binario = false;
};

// Gives the SQL name of a wire type. The nullable codes cover several SQL types, so the declared
// length decides: 0x26 with 8 is bigint, 0x6F with 4 is smalldatetime. A (max) type has the same
// name as its short form, and a code outside the list is named by its number.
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

// Size of the types whose code alone settles it. -1 means that the description goes on after the
// code; 0 is a real answer, for the null type, so callers must test for >= 0.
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

// Consumes exactly the bytes of one type description, since the value starts right after it and a
// byte more or less would shift all that follows. An unknown code therefore throws: its size can't
// be guessed, so it can't be skipped.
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
        // A date declares neither length nor scale, so nothing more is read.
        t.clase = InfoTipo::Largo::Byte;
        break;
    case 0x29:
    case 0x2A:
    case 0x2B:
        t.clase = InfoTipo::Largo::Byte;
        // The time types declare their scale alone; the length comes with the value.
        t.escala = r.u8();
        break;
    case 0xA5:
    case 0xAD:
    case 0xA7:
    case 0xAF:
    case 0xE7:
    case 0xEF:
        t.largo = r.u16();
        // 0xFFFF is no length here but the mark of a (max) type, whose value comes in chunks.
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
    // The scale can't exceed the precision, nor the precision 38 digits, the most that a decimal
    // has and that 128 bits hold in full.
    if ((t.codigo == 0x6A || t.codigo == 0x6C || t.codigo == 0x37 || t.codigo == 0x3F) &&
        (t.precision < 1 || t.precision > 38 || t.escala > t.precision))
        throw ErrorPeticion(QStringLiteral("Data type 0x%1 has an invalid precision or scale.")
                                .arg(t.codigo, 2, 16, QLatin1Char('0')));
    return t;
}

// Reads a little-endian integer and extends its sign from the top bit received: FE FF is 0xFFFE,
// and filling the upper 48 bits makes it -2. Eight bytes need no filling, and shifting by 64 would
// be undefined.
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

// The bytes count units of 10^-escala seconds since midnight. With scale 3, 3661050 splits into
// 3661 seconds and a fraction of 50, giving "01:01:01.050"; the padding keeps the fraction's
// leading zero.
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

// Converts the bytes of one value to text. Nulls don't get here, because leerValor returns before
// calling it. Character and binary types are settled by their flags first, so the switch sees the
// remaining codes.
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
        // The short form holds unsigned days since 1900 and minutes of the day; the long one,
        // below, signed days and 300ths of a second.
        if (b.size() == 4) {
            Lector r(b);
            int dias = r.u16(), minutos = r.u16();
            return textoFecha(QDateTime(QDate(1900, 1, 1).addDays(dias), QTime(0, 0).addSecs(minutos * 60)));
        }
        Lector r(b);
        qint32 dias = qint32(r.u32());
        quint32 tics = r.u32();
        // Back from 300ths to milliseconds, rounded to the nearest by the 150: tics 1, 2 and 3
        // give 3, 7 and 10 ms.
        QTime h = QTime(0, 0).addMSecs(int((quint64(tics) * 1000 + 150) / 300));
        return textoFecha(QDateTime(QDate(1900, 1, 1).addDays(dias), h));
    }
    case 0x3B:
    case 0x3E:
    case 0x6D:
        if (b.size() == 4) {
            float f;
            std::memcpy(&f, b.constData(), 4);
            // Nine digits are enough to read the same float back; a double, below, needs 17.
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
        // Four bytes are a plain little-endian integer. Eight come as two halves with the high one
        // first, so enteroLE would join them in the wrong order.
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
        // Days since 0001-01-01 in three bytes, low one first. The mask undoes the sign that char
        // may give to bytes from 0x80 up.
        int dias = int(b[0] & 0xFF) | (int(b[1] & 0xFF) << 8) | (int(b[2] & 0xFF) << 16);
        return QDate(1, 1, 1).addDays(dias).toString(QStringLiteral("yyyy-MM-dd"));
    }
    case 0x29:
        return textoTiempo(b, t.escala);
    case 0x2A:
    case 0x2B: {
        // The time comes first, then three bytes of date, and in 0x2B two more of offset. The
        // time's length is what remains: 8 bytes of 0x2A or 10 of 0x2B both leave 5.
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

// Reads one value in the length form its type declared and returns nullopt for null, which each
// form marks in its own way. An empty string is a value, not a null.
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
        // A zero length is null for numbers and dates, but an empty value for character and binary
        // types, whose null is 0xFF.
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
        // The zero-length chunk ends the value. The announced total isn't used for that, since TDS
        // lets a sender declare it unknown.
        for (quint32 trozo = r.u32(); trozo != 0; trozo = r.u32())
            b += r.bytes(int(trozo));
        break;
    }
    }
    return textoValor(t, b);
}

QString nombreProcedimiento(int id)
{
    // The position is the procedure's number, so the order matters and the empty first entry keeps
    // the count: 10 is sp_executesql. Numbers outside the table get a generic name.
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

// Reads a procedure call: headers, procedure, flags, then parameters up to the end of the body,
// which must therefore hold a single call. Each parameter is name, status, type and value, read
// strictly in that order.
LlamadaTds leerRpc(const QByteArray& cuerpo)
{
    Lector r(cuerpo);
    quint32 total = r.u32();
    if (total < 4 || int(total) > cuerpo.size())
        throw std::runtime_error("RPC sin cabeceras");
    // The total includes its own four bytes, already read: a total of 22 leaves 18 to skip.
    r.saltar(int(total) - 4);
    LlamadaTds l;
    quint16 largo = r.u16();
    // 0xFFFF in place of the name's length means that a procedure number follows instead of a
    // name.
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
        // Types of fixed size report 0, since the type's name already tells the size.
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
    // Captures name, length or precision, and scale. "decimal(38,0)" gives 38 and 0; text that
    // doesn't match is kept whole as the type.
    static const QRegularExpression re(QStringLiteral("^(\\w+)(?:\\((\\w+)(?:,(\\d+))?\\))?$"));
    auto m = re.match(declarado);
    p.tipo = m.hasMatch() ? m.captured(1).toLower() : declarado;
    QString a = m.captured(2);
    // Must come before the length branch: "numeric" also starts with "n", and its precision would
    // be doubled as if it were a length.
    if (p.tipo == QLatin1String("decimal") || p.tipo == QLatin1String("numeric")) {
        p.precision = a.toInt();
        p.escala = m.captured(3).toInt();
    } else if (!a.isEmpty()) {
        int n = a == QLatin1String("max") ? 0xFFFF : a.toInt();
        // Lengths are kept in bytes, as in parameters read from the wire: nvarchar(4000) becomes
        // 8000, while (max) stays 0xFFFF.
        p.largo = (p.tipo.startsWith(QLatin1Char('n')) && n != 0xFFFF) ? n * 2 : n;
    }
}

// The procedure an sp_executesql statement of the form "DECLARE @a t = <constant>; ... EXEC proc
// @x = @x, ..." calls; nullopt for any other statement. `resto` is the statement without the
// leading locals.
std::optional<LlamadaTds> desenvolver(const LlamadaTds& l, QString* resto,
                                      std::vector<ParametroTds>* localesDeclarados)
{
    const ParametroTds* stmt = l.parametros.empty() ? nullptr : &l.parametros.front();
    if (!stmt || !stmt->valor)
        return std::nullopt;
    QString t = *stmt->valor;
    std::vector<ParametroTds> locales;
    static const QRegularExpression local(
        QStringLiteral("^\\s*DECLARE\\s+(@\\S+)\\s+(\\S+)\\s*=\\s*(N''|NULL|0x)\\s*;\\s*"));
    // Each turn takes one DECLARE off the front, so the text shrinks until the pattern fails.
    // "DECLARE @a nvarchar(10) = N''; EXEC p @x = @a" leaves one local and "EXEC p @x = @a".
    for (auto m = local.match(t); m.hasMatch(); m = local.match(t)) {
        ParametroTds p;
        p.nombre = m.captured(1);
        tipoDeclarado(p, m.captured(2));
        QString c = m.captured(3);
        // N'' becomes an empty string that is present, distinct from NULL, for which no value is
        // assigned here.
        if (c == QLatin1String("N''"))
            p.valor = QString();
        else if (c == QLatin1String("0x"))
            p.valor = QStringLiteral("0x");
        locales.push_back(p);
        t = t.mid(m.capturedLength());
    }
    *resto = t;
    // The rest and the locals are handed over before the EXEC test, so a caller has them even when
    // the result is nullopt. Without a statement neither is touched.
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
    // Splitting at commas is enough because an argument may only be a variable, never a literal
    // that could hold a comma. Other forms, such as one followed by OUTPUT, throw.
    for (const QString& a : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto ma = arg.match(a);
        if (!ma.hasMatch())
            throw ErrorPeticion(QStringLiteral("Incorrect syntax near '%1'.").arg(a.trimmed()));
        QString origen = ma.captured(2);
        std::optional<ParametroTds> p;
        for (const auto& x : locales)
            if (x.nombre.compare(origen, Qt::CaseInsensitive) == 0)
                p = x;
        // Locals come first; the call's own parameters are searched if none matches. The search
        // starts at 2 because sp_executesql takes the statement and the declarations before the
        // values.
        for (size_t i = 2; !p && i < l.parametros.size(); ++i)
            if (l.parametros[i].nombre.compare(origen, Qt::CaseInsensitive) == 0)
                p = l.parametros[i];
        if (!p)
            throw ErrorPeticion(QStringLiteral("Must declare the scalar variable \"%1\".").arg(origen));
        // Type and value stay those of the source variable, and the name becomes the procedure's:
        // @x = @a yields the value of @a under @x.
        p->nombre = ma.captured(1);
        r.parametros.push_back(*p);
    }
    return r;
}

// Skips the same headers as leerRpc; what remains of the body is the batch's UTF-16 text.
QString leerLote(const QByteArray& cuerpo)
{
    Lector r(cuerpo);
    quint32 total = r.u32();
    if (total < 4 || int(total) > cuerpo.size())
        throw std::runtime_error("lote sin cabeceras");
    r.saltar(int(total) - 4);
    return Lector::deUcs2(r.bytes(r.quedan()));
}

// `campo` is where a pair of 16-bit numbers lies: the string's offset from the start of the body
// and its length in characters, hence the doubling to bytes.
QString cadenaLogin(const QByteArray& cuerpo, int campo, bool clave = false)
{
    Lector r(cuerpo, campo);
    int desde = r.u16(), caracteres = r.u16();
    if (caracteres == 0)
        return {};
    QByteArray b = cuerpo.mid(desde, caracteres * 2);
    if (clave) {
        for (auto& c : b) {
            // Undoes the password encoding of TDS, where the client swaps the halves of each byte
            // and then applies 0xA5. "a" is 0x61 and travels as 0xB3; the XOR gives 0x16 and the
            // swap 0x61.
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
    // The fixed part takes 94 bytes. Checking it once, before the strings, ensures that the pairs
    // read below lie inside the body.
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

// Walks the option table, five bytes per entry: token, offset and length, ended by 0xFF. Returns
// the byte that the encryption option points to, or -1 if the option is absent or its offset falls
// outside the body.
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
    // Offsets count from the start of the message, so the data begins after five entries of five
    // bytes and the end mark, at 26. The version's six bytes put encryption at 32, and the empty
    // THREADID shares offset 34 with MARS.
    int desde = n * 5 + 1;
    QByteArray cab, datos;
    for (const auto& o : opciones) {
        int p = desde + int(datos.size());
        // Offsets and lengths go high byte first here.
        cab.append(char(o.token)).append(char(p >> 8)).append(char(p & 0xFF));
        cab.append(char(o.dato.size() >> 8)).append(char(o.dato.size() & 0xFF));
        datos.append(o.dato);
    }
    cab.append(char(0xFF));
    return cab + datos;
}

} // namespace tramonta::pruebas::tds
