#pragma once
// The one shape of "it failed, and why" below the screens: the value, or why there is none. It lives
// on the lowest floor so that every layer can answer it; nothing here shows a box, the screen (or
// Operacion, for the screens that always show the failure) decides. The rules of when a failure is
// shown and when it travels are in docs/guide.md ("How a failure travels").
//
//   Resultado<Recordset> r = ConsultarEnSilencio(consulta, leerRechazo);
//   if (!r) {
//       if (r.falla().rechazo)
//           MensajeError(r.error());
//       return;
//   }
//   for (; !r->Fin(); r->Siguiente()) ...
//
// Work that has no value to give (a file written, an entry kept) answers `Resultado<void>`: done, or
// the failure.
//
//   const Resultado<void> r = GrabarArchivoCompleto(ruta, bytes);
//   if (!r)
//       MensajeError(r.error());
#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace tramonta
{

// Why there is no value: the text for the user, and whether the server answered with a refusal in
// its rows (true) or the command did not get that far (no connection, a failed command, an answer
// that could not be read).
struct Falla {
    QString texto;
    bool rechazo = false;
};

template <typename T> class [[nodiscard]] Resultado
{
public:
    Resultado(T valor) : v_(std::in_place_index<0>, std::move(valor)) {}
    Resultado(Falla falla) : v_(std::in_place_index<1>, std::move(falla)) {}

    explicit operator bool() const { return v_.index() == 0; }
    T& operator*() { return std::get<0>(v_); }
    const T& operator*() const { return std::get<0>(v_); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }

    // Only when there is no value.
    const Falla& falla() const { return std::get<1>(v_); }
    const QString& error() const { return falla().texto; }

private:
    std::variant<T, Falla> v_;
};

// Done, with no value to give; or why it was not done.
template <> class [[nodiscard]] Resultado<void>
{
public:
    // Done.
    Resultado() = default;
    Resultado(Falla falla) : falla_(std::move(falla)) {}

    explicit operator bool() const { return !falla_.has_value(); }

    // Only when it was not done.
    const Falla& falla() const { return *falla_; }
    const QString& error() const { return falla().texto; }

private:
    std::optional<Falla> falla_;
};

} // namespace tramonta
