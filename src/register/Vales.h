#pragma once
// What the two voucher screens share: the number-then-record sequence on one connection, the
// amount in words, the look of their read-only fields and the check run when the focus leaves a box.
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

#include "db/Comando.h"
#include "platform/text/Decimal.h"

class QLabel;
class QWidget;

namespace tramonta
{

class CajaTexto;

// The title of every box a voucher screen shows.
inline const QString TituloVale = QStringLiteral("ERROR");

// Takes the next voucher number (qorSetCajas "J") and, on the same open connection, runs the
// record that `grabar` builds with it. The number, or nullopt when it stopped (shown to the user).
std::optional<long long> RegistrarVale(const std::function<Comando(long long idVale)>& grabar);

// The trimmed amount in words, a blank and the currency's description in upper case. False (the
// reason shown) for an amount the words cannot say.
bool LetrasDeVale(const Decimal& valor, const QString& moneda, QString& letras);

// Read-only fields drawn as sunken boxes.
void MarcarEtiquetasDeVale(std::initializer_list<QLabel*> etiquetas);

// The amount, reason and receiver boxes of a voucher screen, made in that order. The amount is
// written back with two decimals when its box is left; one that cannot be carried stays as typed.
struct CamposDeVale {
    CajaTexto* valor;
    CajaTexto* razon;
    CajaTexto* nombre;
};
CamposDeVale CrearCamposDeVale(QWidget* pantalla);

// The voucher's amount as its box shows it, in cents, written back into the box; nullopt (told,
// under `titulo`) when it is beyond what the exact decimal carries.
std::optional<Decimal> ImporteDeVale(CajaTexto* valor, const QString& titulo);

// A voucher once its checks have passed, as both screens issue it.
struct Vale {
    Decimal valor;
    QString monedaEnLetras; // the currency named after the amount in words
    QString signo;          // the currency sign on the ticket, before its point
    QString textoValor;     // the amount as its box shows it
    QString nombre;
    QString razon;
};
// The words first (an amount they cannot say leaves no voucher behind), then the number and the
// record `grabar` builds with it on one connection, then the ticket over `pantalla`, which stays
// disabled while the ticket is shown. False when it stopped (shown).
bool EmitirVale(QWidget* pantalla, const Vale& vale, const std::function<Comando(long long idVale)>& grabar);

// Runs `validar` whenever `caja` gives the focus to another control of its window (not when a box
// or another window takes it for a while).
void AlSalirDeCaja(CajaTexto* caja, std::function<void()> validar);

} // namespace tramonta
