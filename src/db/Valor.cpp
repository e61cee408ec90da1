#include "db/Valor.h"

#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "db/ColumnaLeida.h"

namespace tramonta
{

namespace
{
// The last cell a result set handed out by name, with its column's name. A value converted later
// through any other way (a copy, a row's view) is another address and names no column.
struct CeldaLeida {
    const Valor* celda = nullptr;
    QString columna;
};
thread_local CeldaLeida ultimaCelda;

[[noreturn]] void nulo()
{
    throw ErrorBaseDatos(QStringLiteral("Uso no válido de Null"));
}
[[noreturn]] void noConvertible(const Valor* valor, const QString& desde, const char* hacia)
{
    const QString columna = ColumnaLeida(valor);
    const QString donde = columna.isEmpty() ? QString() : QStringLiteral(" en la columna '%1'").arg(columna);
    throw ErrorBaseDatos(QStringLiteral("No coinciden los tipos%1: '%2' no es %3")
                             .arg(donde, desde, QString::fromUtf8(hacia)));
}
// A whole number's digits written straight into the text, as QString::number writes them: a grid
// of many rows turns one in every row into text, and Qt's general conversion costs far more.
QString textoDeEntero(long long n)
{
    char b[24];
    int i = int(sizeof b);
    unsigned long long u =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
        b[--i] = char('0' + int(u % 10));
        u /= 10;
    } while (u != 0);
    if (n < 0)
        b[--i] = '-';
    return QString::fromLatin1(b + i, qsizetype(sizeof b) - i);
}
} // namespace

// A block holds the texts of many cells; the last cell to go frees it. A reader fills it on its
// own thread, before the answer is handed to any other.
struct TextoLeido::Bloque {
    // Small, as a few cells kept from an answer keep their blocks.
    static constexpr size_t Capacidad = 4000;
    // Uses the reader takes at once, to hand one to each text it keeps without an atomic operation
    // per cell: counting each one apart stalls the reading of every row behind the stores before it.
    static constexpr long Reserva = 1L << 20;
    std::atomic<long> usos{1}; // the reader's, while it writes into it
    size_t capacidad;
    size_t usado = 0;
    long reservados = 0; // of `usos`, not yet handed to a text; only the reader touches it

    explicit Bloque(size_t c) : capacidad(c) {}
    char* datos() { return reinterpret_cast<char*>(this + 1); }
    static inline std::atomic<long> vivos{0};
    static Bloque* crear(size_t capacidad)
    {
        vivos.fetch_add(1, std::memory_order_relaxed);
        return new (::operator new(sizeof(Bloque) + capacidad)) Bloque(capacidad);
    }
    // One use for a new text: one of those taken at once, taking more when none is left.
    void usoParaTexto()
    {
        if (reservados == 0) {
            usos.fetch_add(Reserva, std::memory_order_relaxed);
            reservados = Reserva;
        }
        --reservados;
    }
    void soltar(long cuantos = 1)
    {
        if (usos.fetch_sub(cuantos, std::memory_order_acq_rel) == cuantos) {
            this->~Bloque();
            ::operator delete(this);
            vivos.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    // The reader is done with the block: its own use and those it did not hand out go.
    void soltarLector() { soltar(1 + std::exchange(reservados, 0)); }
};

TextoLeido::TextoLeido(Bloque* b, uint32_t desde, uint32_t largo) : bloque_(b), desde_(desde), largo_(largo)
{
    b->usoParaTexto();
}

const char* TextoLeido::datos() const
{
    return bloque_->datos();
}

void TextoLeido::tomar()
{
    if (bloque_)
        bloque_->usos.fetch_add(1, std::memory_order_relaxed);
}

void TextoLeido::soltar()
{
    if (bloque_)
        bloque_->soltar();
}

bool TextoLeido::operator==(const TextoLeido& o) const
{
    const std::string_view a = bytes(), b = o.bytes();
    if (a == b)
        return true;
    // Different bytes are different texts unless some are not valid UTF-8, which reads as U+FFFD.
    return !(QByteArrayView(a).isValidUtf8() && QByteArrayView(b).isValidUtf8()) && texto() == o.texto();
}

long TextosLeidos::BloquesVivos()
{
    return TextoLeido::Bloque::vivos.load(std::memory_order_relaxed);
}

TextosLeidos::~TextosLeidos()
{
    if (actual_)
        actual_->soltarLector();
}

TextoLeido TextosLeidos::Guardar(std::string_view bytes)
{
    using Bloque = TextoLeido::Bloque;
    if (!actual_ || actual_->capacidad - actual_->usado < bytes.size()) {
        if (actual_)
            actual_->soltarLector();
        actual_ = Bloque::crear(std::max(Bloque::Capacidad, bytes.size()));
    }
    const size_t desde = actual_->usado;
    if (!bytes.empty())
        std::memcpy(actual_->datos() + desde, bytes.data(), bytes.size());
    actual_->usado += bytes.size();
    return TextoLeido(actual_, uint32_t(desde), uint32_t(bytes.size()));
}

void AnotarColumnaLeida(const Valor* celda, const QString& columna)
{
    ultimaCelda.celda = celda;
    ultimaCelda.columna = columna;
}

QString ColumnaLeida(const Valor* valor)
{
    return valor && valor == ultimaCelda.celda ? ultimaCelda.columna : QString();
}

Valor Valor::Bytes(const QByteArray& b)
{
    Valor v;
    v.dato_ = b;
    return v;
}

Valor Valor::Propio() &&
{
    if (const auto* t = std::get_if<TextoLeido>(&dato_))
        return Valor(t->texto());
    return std::move(*this);
}

Valor Valor::Nulo(Tipo tipo)
{
    Valor v;
    v.dato_ = NuloDe{tipo};
    return v;
}

QString Valor::texto() const
{
    if (const auto* t = std::get_if<TextoLeido>(&dato_))
        return t->texto();
    return std::get<QString>(dato_);
}

QString Valor::aTexto() const
{
    if (esNulo())
        nulo();
    switch (tipo()) {
    case Tipo::Texto:
        return texto();
    case Tipo::Entero:
        return textoDeEntero(std::get<long long>(dato_));
    case Tipo::Decimal:
        return std::get<tramonta::Decimal>(dato_).qtexto();
    case Tipo::FechaHora:
        return aFechaHora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Tipo::Booleano:
        return std::get<bool>(dato_) ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Bytes:
        return QString::fromUtf8(std::get<QByteArray>(dato_));
    }
    return {};
}

long long Valor::aEntero() const
{
    if (esNulo())
        nulo();
    switch (tipo()) {
    case Tipo::Entero:
        return std::get<long long>(dato_);
    case Tipo::Booleano:
        return std::get<bool>(dato_) ? -1 : 0;
    case Tipo::Decimal:
        return std::get<tramonta::Decimal>(dato_).redondeadoPar(0).parteEntera();
    case Tipo::Texto: {
        const QString t = texto();
        auto d = tramonta::Decimal::leer(t.trimmed());
        if (!d)
            noConvertible(this, t, "un número");
        return d->redondeadoPar(0).parteEntera();
    }
    default:
        noConvertible(this, describir(), "un número");
    }
}

tramonta::Decimal Valor::aDecimal() const
{
    if (esNulo())
        nulo();
    switch (tipo()) {
    case Tipo::Decimal:
        return std::get<tramonta::Decimal>(dato_);
    case Tipo::Entero:
        return tramonta::Decimal(std::get<long long>(dato_));
    case Tipo::Booleano:
        return tramonta::Decimal(std::get<bool>(dato_) ? -1 : 0);
    case Tipo::Texto: {
        const QString t = texto();
        auto d = tramonta::Decimal::leer(t.trimmed());
        if (!d)
            noConvertible(this, t, "un número");
        return *d;
    }
    default:
        noConvertible(this, describir(), "un número");
    }
}

namespace
{

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd HH:mm:ss.zzz" (or with "T"), read digit by
// digit: rows of dates are read often and Qt's pattern parser costs far more. `t` is a QStringView
// or a std::string_view; its characters are compared as code units.
char16_t unidad(QChar c)
{
    return c.unicode();
}
char16_t unidad(char c)
{
    return char16_t(uchar(c));
}

std::optional<FechaSinZona> fechaDe(int a, int m, int d, int h, int mi, int s, int ms, DiaLeido* ultimo)
{
    QDate fecha;
    if (ultimo && ultimo->fecha.isValid() && ultimo->anio == a && ultimo->mes == m && ultimo->dia == d) {
        fecha = ultimo->fecha;
    } else {
        fecha = QDate(a, m, d);
        if (ultimo)
            *ultimo = {a, m, d, fecha};
    }
    // The time from its parts checked here: Qt's checked constructor costs more than the rest of
    // the date.
    if (!fecha.isValid() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        return {};
    return FechaSinZona{fecha, QTime::fromMSecsSinceStartOfDay(((h * 60 + mi) * 60 + s) * 1000 + ms)};
}

template <typename Vista> std::optional<FechaSinZona> leerFechaIso(Vista t, DiaLeido* ultimo = nullptr)
{
    const auto en = [&t](int i) { return unidad(t[decltype(t.size())(i)]); };
    const int n = int(t.size());
    auto numero = [&](int desde, int largo, int& valor) {
        if (desde + largo > n)
            return false;
        valor = 0;
        for (int i = desde; i < desde + largo; ++i) {
            const char16_t c = en(i);
            if (c < u'0' || c > u'9')
                return false;
            valor = valor * 10 + (c - u'0');
        }
        return true;
    };
    int a, m, d, h = 0, mi = 0, s = 0, ms = 0;
    if (n < 10 || en(4) != u'-' || en(7) != u'-' || !numero(0, 4, a) || !numero(5, 2, m) || !numero(8, 2, d))
        return {};
    if (n > 10) {
        if ((en(10) != u' ' && en(10) != u'T') || n < 19 || en(13) != u':' || en(16) != u':' ||
            !numero(11, 2, h) || !numero(14, 2, mi) || !numero(17, 2, s))
            return {};
        if (n > 19) {
            if (en(19) != u'.' || n != 23 || !numero(20, 3, ms))
                return {};
        }
    }
    return fechaDe(a, m, d, h, mi, s, ms, ultimo);
}

// The digits of `t` from `desde`, or -1 when one is not a digit.
int cifras(std::string_view t, size_t desde, size_t largo)
{
    int v = 0;
    for (size_t i = desde; i < desde + largo; ++i) {
        const unsigned c = unsigned(uchar(t[i])) - unsigned('0');
        if (c > 9)
            return -1;
        v = v * 10 + int(c);
    }
    return v;
}

} // namespace

std::optional<FechaSinZona> LeerFechaIso(std::string_view texto, DiaLeido* ultimo)
{
    // The form a row holds, "yyyy-MM-dd HH:mm:ss" or with ".zzz", is read by its places; any other
    // text, or one of those places not a digit, is read below.
    const size_t n = texto.size();
    if ((n == 19 || n == 23) && texto[4] == '-' && texto[7] == '-' &&
        (texto[10] == ' ' || texto[10] == 'T') && texto[13] == ':' && texto[16] == ':' &&
        (n == 19 || texto[19] == '.')) {
        const int a = cifras(texto, 0, 4), m = cifras(texto, 5, 2), d = cifras(texto, 8, 2);
        const int h = cifras(texto, 11, 2), mi = cifras(texto, 14, 2), s = cifras(texto, 17, 2);
        const int ms = n == 23 ? cifras(texto, 20, 3) : 0;
        if ((a | m | d | h | mi | s | ms) >= 0)
            return fechaDe(a, m, d, h, mi, s, ms, ultimo);
    }
    // Only ASCII blanks are cut here; any other byte fails the date.
    const auto blanco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!texto.empty() && blanco(texto.front()))
        texto.remove_prefix(1);
    while (!texto.empty() && blanco(texto.back()))
        texto.remove_suffix(1);
    return leerFechaIso(texto, ultimo);
}

QDateTime Valor::fechaHora() const
{
    if (const auto* f = std::get_if<FechaSinZona>(&dato_))
        return QDateTime(f->fecha, f->hora);
    return std::get<QDateTime>(dato_);
}

QDateTime Valor::aFechaHora() const
{
    if (esNulo())
        nulo();
    if (tipo() == Tipo::FechaHora) {
        QDateTime f = fechaHora();
        if (f.isValid() || std::holds_alternative<QDateTime>(dato_))
            return f;
    } else if (tipo() == Tipo::Texto) {
        const QString t = texto();
        if (auto f = leerFechaIso(QStringView(t).trimmed())) {
            QDateTime local(f->fecha, f->hora);
            if (local.isValid())
                return local;
        }
    }
    noConvertible(this, tipo() == Tipo::Texto ? texto() : describir(), "una fecha");
}

bool Valor::aBooleano() const
{
    if (esNulo())
        nulo();
    switch (tipo()) {
    case Tipo::Booleano:
        return std::get<bool>(dato_);
    case Tipo::Entero:
        return std::get<long long>(dato_) != 0;
    case Tipo::Decimal:
        return !std::get<tramonta::Decimal>(dato_).esCero();
    case Tipo::Texto: {
        QString t = texto().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        auto d = tramonta::Decimal::leer(t);
        if (!d)
            noConvertible(this, t, "un valor lógico");
        return !d->esCero();
    }
    default:
        noConvertible(this, describir(), "un valor lógico");
    }
}

QByteArray Valor::aBytes() const
{
    if (esNulo())
        nulo();
    if (tipo() == Tipo::Bytes)
        return std::get<QByteArray>(dato_);
    return aTexto().toUtf8();
}

QString Valor::nombreTipo(Tipo t)
{
    switch (t) {
    case Tipo::Texto:
        return QStringLiteral("Texto");
    case Tipo::Entero:
        return QStringLiteral("Entero");
    case Tipo::Decimal:
        return QStringLiteral("Decimal");
    case Tipo::FechaHora:
        return QStringLiteral("FechaHora");
    case Tipo::Booleano:
        return QStringLiteral("Booleano");
    case Tipo::Bytes:
        return QStringLiteral("Bytes");
    }
    return {};
}

QString Valor::describir() const
{
    if (esNulo())
        return QStringLiteral("Nulo(%1)").arg(nombreTipo(tipo()));
    if (tipo() == Tipo::Texto)
        return QStringLiteral("Texto:'%1'").arg(texto());
    if (tipo() == Tipo::Bytes)
        return QStringLiteral("Bytes:%1").arg(QString::fromLatin1(std::get<QByteArray>(dato_).toHex()));
    if (const auto* f = std::get_if<FechaSinZona>(&dato_))
        return QStringLiteral("FechaHora:%1 %2")
            .arg(f->fecha.toString(QStringLiteral("yyyy-MM-dd")),
                 f->hora.toString(QStringLiteral("HH:mm:ss.zzz")));
    if (tipo() == Tipo::FechaHora)
        return QStringLiteral("FechaHora:%1")
            .arg(std::get<QDateTime>(dato_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    return nombreTipo(tipo()) + QLatin1Char(':') + aTexto();
}

namespace
{
// Whether a text kept as read holds the string's text: compared in place while its bytes are ASCII,
// decoded only when they are not.
bool mismoTextoLeido(const TextoLeido& leido, const QString& t)
{
    const std::string_view b = leido.bytes();
    if (b.size() < size_t(t.size()))
        return false; // every character takes at least one byte
    const QChar* q = t.constData();
    size_t i = 0;
    for (; i < b.size() && uchar(b[i]) < 0x80; ++i)
        if (i >= size_t(t.size()) || q[i].unicode() != uchar(b[i]))
            return false;
    if (i == b.size())
        return i == size_t(t.size());
    return leido.texto() == t;
}
} // namespace

bool Valor::operator==(const Valor& o) const
{
    // Two cells of one form (two texts still as read, two whole numbers) compare what they hold,
    // without working out their types: a list compares every cell of its answer with the last one.
    if (dato_.index() == o.dato_.index()) {
        if (const auto* a = std::get_if<TextoLeido>(&dato_))
            return *a == std::get<TextoLeido>(o.dato_);
        if (const auto* a = std::get_if<long long>(&dato_))
            return *a == std::get<long long>(o.dato_);
        if (const auto* a = std::get_if<QString>(&dato_))
            return *a == std::get<QString>(o.dato_);
        if (const auto* a = std::get_if<tramonta::Decimal>(&dato_))
            return *a == std::get<tramonta::Decimal>(o.dato_);
        if (const auto* a = std::get_if<FechaSinZona>(&dato_))
            if (*a == std::get<FechaSinZona>(o.dato_))
                return true;
    }
    if (tipo() != o.tipo() || esNulo() != o.esNulo())
        return false;
    if (esNulo())
        return true;
    if (tipo() == Tipo::FechaHora) {
        // The same date and time read the same; otherwise the instants are compared, as two
        // QDateTimes are.
        const auto* a = std::get_if<FechaSinZona>(&dato_);
        const auto* b = std::get_if<FechaSinZona>(&o.dato_);
        if (a && b && *a == *b)
            return true;
        return fechaHora() == o.fechaHora();
    }
    if (tipo() == Tipo::Texto && dato_.index() != o.dato_.index()) {
        if (const auto* a = std::get_if<TextoLeido>(&dato_))
            return mismoTextoLeido(*a, std::get<QString>(o.dato_));
        return mismoTextoLeido(std::get<TextoLeido>(o.dato_), std::get<QString>(dato_));
    }
    return dato_ == o.dato_;
}

bool DiasSinCambioDeHora::Seguro(const Valor& v)
{
    const FechaSinZona* f = v.esNulo() ? nullptr : v.fechaSinZona();
    if (!f || !f->fecha.isValid() || !f->hora.isValid())
        return false;
    if (f->fecha == ultimo_)
        return true;
    // Both the zone's own list of changes and the local clock's length of that day must say none:
    // a day that passes either is read value by value.
    const QDateTime desde(f->fecha, QTime(0, 0)), hasta(f->fecha.addDays(1), QTime(0, 0));
    if (!desde.isValid() || !hasta.isValid() || desde.msecsTo(hasta) != 86'400'000LL)
        return false;
    const QTimeZone zona = QTimeZone::systemTimeZone();
    if (!zona.isValid() || !zona.transitions(desde, hasta).isEmpty())
        return false;
    ultimo_ = f->fecha;
    return true;
}

} // namespace tramonta
