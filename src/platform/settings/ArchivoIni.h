#pragma once
// A settings file of sections and keys read and written with the rules of the Windows
// private-profile calls, so that files kept by the suite's other programs read the same here:
// sections and keys compare without regard to case, a missing file, section or key gives the
// caller's default, a key that is present but empty reads "", values come back cut to 254
// characters, and a write creates the file, the section or the key when missing.
#include <QString>
#include <vector>

namespace tramonta
{

class ArchivoIni
{
public:
    explicit ArchivoIni(QString ruta) : ruta_(std::move(ruta)) {}

    const QString& ruta() const { return ruta_; }

    // The value of `clave` in `seccion`, read from the file at every call. Surrounding blanks are
    // dropped, and so are quotes that enclose the whole value.
    QString Leer(const QString& seccion, const QString& clave, const QString& defecto = {}) const;

    // Writes `valor` (carriage returns and line feeds become blanks). The rest of the file keeps its
    // lines, comments, line endings and encoding. False when the names are not acceptable, when a
    // file kept in the Windows code page cannot carry a character of the names or the value, or when
    // the file cannot be written (a key that begins with ";" is refused: it would be a comment line);
    // nothing is changed then.
    bool Escribir(const QString& seccion, const QString& clave, const QString& valor);

    struct Asignacion {
        QString seccion;
        QString clave;
        QString valor;
    };
    // Several writes as one, in order: every name and value is checked against the file first, and
    // the file is written once, so either all of them reach it or, when one cannot, none does.
    bool EscribirTodo(const std::vector<Asignacion>& asignaciones);

    // Section and key names may not be empty nor hold "[", "]", carriage return or line feed, which
    // would let a name start a section of its own.
    static bool NombreValido(const QString& nombre);

    static constexpr int LargoMaximo = 254;

private:
    QString ruta_;
};

} // namespace tramonta
