#include "platform/settings/ArchivoIni.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace tramonta
{

namespace
{

struct Contenido {
    QStringList lineas;
    QString salto = QStringLiteral("\n");
    bool saltoFinal = true;
    bool ansi = false; // read in the Windows code page, so written back in it
    bool bom = false;
};

// Bytes 0x80-0x9F of the Windows code page 1252; the five it leaves unassigned map to the C1 control
// of the same number, as Windows does, so they survive a read and write-back.
constexpr char16_t Cp1252Alto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString desdeCp1252(const QByteArray& bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        texto += QChar(u >= 0x80 && u < 0xA0 ? Cp1252Alto[u - 0x80] : char16_t(u));
    }
    return texto;
}

// The text in the code page; nullopt when it holds a character the code page cannot carry, which
// would otherwise reach the file as "?" and read back as something else.
std::optional<QByteArray> aCp1252(const QString& texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        int i = 0;
        while (i < 32 && Cp1252Alto[i] != u)
            ++i;
        if (i == 32)
            return std::nullopt;
        bytes += char(0x80 + i);
    }
    return bytes;
}

// Files written by programs on Windows are in the ANSI code page (1252 for the region's languages);
// ours are UTF-8. A file that is not valid UTF-8 is taken for the former.
QString decodificar(const QByteArray& bytes, bool& ansi)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    ansi = utf8.hasError();
    return ansi ? desdeCp1252(bytes) : texto;
}

bool leerContenido(const QString& ruta, Contenido& c)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QString texto = decodificar(bytes, c.ansi);
    c.bom = !c.ansi && bytes.startsWith("\xef\xbb\xbf");
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    if (texto.contains(QLatin1String("\r\n")))
        c.salto = QStringLiteral("\r\n");
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    c.saltoFinal = texto.isEmpty() || texto.endsWith(QLatin1Char('\n'));
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    if (!texto.isEmpty())
        c.lineas = texto.split(QLatin1Char('\n'));
    return true;
}

// The name of a section header line, or a null string when the line is none.
QString seccionDeLinea(const QString& linea)
{
    QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    int cierre = t.lastIndexOf(QLatin1Char(']'));
    if (cierre < 0)
        return {};
    QString nombre = t.mid(1, cierre - 1).trimmed();
    return nombre.isNull() ? QString(QLatin1String("")) : nombre;
}

bool esComentario(const QString& linea)
{
    QString t = linea.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';'));
}

// Key of a line inside a section ("" for comments and blank lines).
QString claveDeLinea(const QString& linea)
{
    if (esComentario(linea))
        return {};
    int igual = linea.indexOf(QLatin1Char('='));
    return (igual < 0 ? linea : linea.left(igual)).trimmed();
}

QString valorDeLinea(const QString& linea)
{
    int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0)
        return QLatin1String("");
    QString v = linea.mid(igual + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

QString cortar(QString v)
{
    if (v.size() > ArchivoIni::LargoMaximo) {
        int largo = ArchivoIni::LargoMaximo;
        if (v.at(largo - 1).isHighSurrogate())
            --largo;
        v.truncate(largo);
    }
    return v;
}

// Lines [inicio, fin) of the first section of that name; inicio is the header's line.
bool buscarSeccion(const QStringList& lineas, const QString& seccion, int& inicio, int& fin)
{
    for (int i = 0; i < lineas.size(); ++i) {
        QString s = seccionDeLinea(lineas[i]);
        if (s.isNull() || s.compare(seccion, Qt::CaseInsensitive) != 0)
            continue;
        inicio = i;
        fin = i + 1;
        while (fin < lineas.size() && seccionDeLinea(lineas[fin]).isNull())
            ++fin;
        return true;
    }
    return false;
}

} // namespace

bool ArchivoIni::NombreValido(const QString& nombre)
{
    if (nombre.trimmed().isEmpty())
        return false;
    for (QChar c : nombre)
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return false;
    return true;
}

QString ArchivoIni::Leer(const QString& seccion, const QString& clave, const QString& defecto) const
{
    // The platform strips trailing blanks of the default it hands back.
    QString porDefecto = defecto;
    while (!porDefecto.isEmpty() && porDefecto.back().isSpace())
        porDefecto.chop(1);
    porDefecto = cortar(porDefecto);
    if (porDefecto.isNull())
        porDefecto = QLatin1String("");

    Contenido c;
    if (!leerContenido(ruta_, c))
        return porDefecto;
    int inicio = 0, fin = 0;
    if (!buscarSeccion(c.lineas, seccion.trimmed(), inicio, fin))
        return porDefecto;
    QString buscada = clave.trimmed();
    for (int i = inicio + 1; i < fin; ++i) {
        QString k = claveDeLinea(c.lineas[i]);
        if (!k.isEmpty() && k.compare(buscada, Qt::CaseInsensitive) == 0)
            return cortar(valorDeLinea(c.lineas[i]));
    }
    return porDefecto;
}

bool ArchivoIni::Escribir(const QString& seccion, const QString& clave, const QString& valor)
{
    return EscribirTodo({{seccion, clave, valor}});
}

namespace
{

bool asignar(Contenido& c, const ArchivoIni::Asignacion& a)
{
    // A key that starts with ";" would be written as a comment line and never read back.
    if (!ArchivoIni::NombreValido(a.seccion) || !ArchivoIni::NombreValido(a.clave) ||
        a.clave.contains(QLatin1Char('=')) || a.clave.trimmed().startsWith(QLatin1Char(';')))
        return false;
    QString v = a.valor;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString s = a.seccion.trimmed();
    QString k = a.clave.trimmed();

    int inicio = 0, fin = 0;
    if (!buscarSeccion(c.lineas, s, inicio, fin)) {
        if (!c.lineas.isEmpty() && !c.lineas.back().trimmed().isEmpty())
            c.lineas << QString();
        c.lineas << QLatin1Char('[') + s + QLatin1Char(']') << k + QLatin1Char('=') + v;
        return true;
    }
    int ultima = inicio; // the last non-blank line of the section
    for (int i = inicio + 1; i < fin; ++i) {
        QString actual = claveDeLinea(c.lineas[i]);
        if (!actual.isEmpty() && actual.compare(k, Qt::CaseInsensitive) == 0) {
            c.lineas[i] = actual + QLatin1Char('=') + v;
            return true;
        }
        if (!c.lineas[i].trimmed().isEmpty())
            ultima = i;
    }
    c.lineas.insert(ultima + 1, k + QLatin1Char('=') + v);
    return true;
}

} // namespace

bool ArchivoIni::EscribirTodo(const std::vector<Asignacion>& asignaciones)
{
    Contenido c;
    if (QFile::exists(ruta_) && !leerContenido(ruta_, c))
        return false;
    for (const Asignacion& a : asignaciones)
        if (!asignar(c, a))
            return false;

    QString texto = c.lineas.join(c.salto);
    if (c.saltoFinal)
        texto += c.salto;
    if (c.bom)
        texto.prepend(QChar(0xFEFF));
    // Checked on the whole text, before anything reaches the disk.
    const std::optional<QByteArray> bytes = c.ansi ? aCp1252(texto) : std::optional(texto.toUtf8());
    if (!bytes)
        return false;
    QSaveFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(*bytes) != bytes->size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace tramonta
