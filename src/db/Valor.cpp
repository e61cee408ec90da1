#include "db/Valor.h"

namespace tramonta {

namespace {
[[noreturn]] void nulo()
{
    throw ErrorBaseDatos(QStringLiteral("Uso no válido de Null"));
}
[[noreturn]] void noConvertible(const QString& desde, const char* hacia)
{
    throw ErrorBaseDatos(QStringLiteral("No coinciden los tipos: '%1' no es %2").arg(desde, QString::fromLatin1(hacia)));
}
} // namespace

Valor Valor::Bytes(const QByteArray& b)
{
    Valor v;
    v.tipo_ = Tipo::Bytes;
    v.nulo_ = false;
    v.dato_ = b;
    return v;
}

Valor Valor::Nulo(Tipo tipo)
{
    Valor v;
    v.tipo_ = tipo;
    return v;
}

QString Valor::aTexto() const
{
    if (nulo_)
        nulo();
    switch (tipo_) {
    case Tipo::Texto:
        return std::get<QString>(dato_);
    case Tipo::Entero:
        return QString::number(std::get<long long>(dato_));
    case Tipo::Decimal:
        return std::get<tramonta::Decimal>(dato_).qtexto();
    case Tipo::FechaHora:
        return std::get<QDateTime>(dato_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Tipo::Booleano:
        return std::get<bool>(dato_) ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Bytes:
        return QString::fromUtf8(std::get<QByteArray>(dato_));
    }
    return {};
}

long long Valor::aEntero() const
{
    if (nulo_)
        nulo();
    switch (tipo_) {
    case Tipo::Entero:
        return std::get<long long>(dato_);
    case Tipo::Booleano:
        return std::get<bool>(dato_) ? -1 : 0;
    case Tipo::Decimal:
        return std::get<tramonta::Decimal>(dato_).redondeadoPar(0).parteEntera();
    case Tipo::Texto: {
        auto d = tramonta::Decimal::leer(std::get<QString>(dato_).trimmed());
        if (!d)
            noConvertible(std::get<QString>(dato_), "un número");
        return d->redondeadoPar(0).parteEntera();
    }
    default:
        noConvertible(describir(), "un número");
    }
}

tramonta::Decimal Valor::aDecimal() const
{
    if (nulo_)
        nulo();
    switch (tipo_) {
    case Tipo::Decimal:
        return std::get<tramonta::Decimal>(dato_);
    case Tipo::Entero:
        return tramonta::Decimal(std::get<long long>(dato_));
    case Tipo::Booleano:
        return tramonta::Decimal(std::get<bool>(dato_) ? -1 : 0);
    case Tipo::Texto: {
        auto d = tramonta::Decimal::leer(std::get<QString>(dato_).trimmed());
        if (!d)
            noConvertible(std::get<QString>(dato_), "un número");
        return *d;
    }
    default:
        noConvertible(describir(), "un número");
    }
}

QDateTime Valor::aFechaHora() const
{
    if (nulo_)
        nulo();
    if (tipo_ == Tipo::FechaHora)
        return std::get<QDateTime>(dato_);
    if (tipo_ == Tipo::Texto) {
        const QString& t = std::get<QString>(dato_);
        for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                              "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            QDateTime d = QDateTime::fromString(t.trimmed(), QString::fromLatin1(f));
            if (d.isValid())
                return d;
        }
    }
    noConvertible(describir(), "una fecha");
}

bool Valor::aBooleano() const
{
    if (nulo_)
        nulo();
    switch (tipo_) {
    case Tipo::Booleano:
        return std::get<bool>(dato_);
    case Tipo::Entero:
        return std::get<long long>(dato_) != 0;
    case Tipo::Decimal:
        return !std::get<tramonta::Decimal>(dato_).esCero();
    case Tipo::Texto: {
        QString t = std::get<QString>(dato_).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        auto d = tramonta::Decimal::leer(t);
        if (!d)
            noConvertible(t, "un valor lógico");
        return !d->esCero();
    }
    default:
        noConvertible(describir(), "un valor lógico");
    }
}

QByteArray Valor::aBytes() const
{
    if (nulo_)
        nulo();
    if (tipo_ == Tipo::Bytes)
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
    if (nulo_)
        return QStringLiteral("Nulo(%1)").arg(nombreTipo(tipo_));
    if (tipo_ == Tipo::Texto)
        return QStringLiteral("Texto:'%1'").arg(std::get<QString>(dato_));
    if (tipo_ == Tipo::Bytes)
        return QStringLiteral("Bytes:%1").arg(QString::fromLatin1(std::get<QByteArray>(dato_).toHex()));
    if (tipo_ == Tipo::FechaHora)
        return QStringLiteral("FechaHora:%1")
            .arg(std::get<QDateTime>(dato_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    return nombreTipo(tipo_) + QLatin1Char(':') + aTexto();
}

bool Valor::operator==(const Valor& o) const
{
    if (tipo_ != o.tipo_ || nulo_ != o.nulo_)
        return false;
    return nulo_ || dato_ == o.dato_;
}

} // namespace tramonta
