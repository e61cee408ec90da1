#include "platform/settings/ArchivoIni.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace tramonta
{

namespace
{

struct Contenido {
    QStringList lineas;
    QString salto = QStringLiteral("\n");
    bool saltoFinal = true;
};

// Files written by programs on Windows are in the ANSI code page; ours are UTF-8.
QString decodificar(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    return QString::fromLatin1(bytes);
}

bool leerContenido(const QString& ruta, Contenido& c)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString texto = decodificar(f.readAll());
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
    // A key that starts with ";" would be written as a comment line and never read back.
    if (!NombreValido(seccion) || !NombreValido(clave) || clave.contains(QLatin1Char('=')) ||
        clave.trimmed().startsWith(QLatin1Char(';')))
        return false;
    QString v = valor;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString s = seccion.trimmed();
    QString k = clave.trimmed();

    Contenido c;
    if (QFile::exists(ruta_) && !leerContenido(ruta_, c))
        return false;

    int inicio = 0, fin = 0;
    if (!buscarSeccion(c.lineas, s, inicio, fin)) {
        if (!c.lineas.isEmpty() && !c.lineas.back().trimmed().isEmpty())
            c.lineas << QString();
        c.lineas << QLatin1Char('[') + s + QLatin1Char(']') << k + QLatin1Char('=') + v;
    } else {
        int ultima = inicio; // the last non-blank line of the section
        bool hecho = false;
        for (int i = inicio + 1; i < fin && !hecho; ++i) {
            QString actual = claveDeLinea(c.lineas[i]);
            if (!actual.isEmpty() && actual.compare(k, Qt::CaseInsensitive) == 0) {
                c.lineas[i] = actual + QLatin1Char('=') + v;
                hecho = true;
            }
            if (!c.lineas[i].trimmed().isEmpty())
                ultima = i;
        }
        if (!hecho)
            c.lineas.insert(ultima + 1, k + QLatin1Char('=') + v);
    }

    QSaveFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString texto = c.lineas.join(c.salto);
    if (c.saltoFinal)
        texto += c.salto;
    f.write(texto.toUtf8());
    return f.commit();
}

} // namespace tramonta
