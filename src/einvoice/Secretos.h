#pragma once
// Keeping the certifiers' keys, the signing-key password and the token out of what a person or a
// file can read: the exchange viewer and the files it saves, message boxes and the descriptions
// stored with an attempt. Never applied to a document or an answer that the program or the server
// reads back: those are stored and sent exactly as built or received.
//
// A secret is masked where it stands as a value or a word of its own, however the text writes it:
// as it is, in upper or lower case, composed or decomposed (NFC, NFD), with soft hyphens or
// zero-width characters inside, with JSON string escapes (\u0026, \u00Fa in either case, \/ ...),
// percent-encoded as in an address (with or without "+" for a blank), with XML entities (&amp;,
// &#38;, &#x26; ..., also without their ";" as HTML takes them) and HTML's named ones (&ntilde;),
// one of these inside another, or in Base64 (either alphabet, in lines as MIME writes it) of a text
// that holds it in any of these forms, in UTF-8, Latin-1 or UTF-16. An occurrence inside a longer
// word or number is another value and is left alone: with the password "1234", "nrc":"1234567"
// stays as it is.
//
// It reads the text a few times over, in time and memory proportional to its length.
#include <QString>
#include <QStringList>

namespace tramonta
{

// What stands in place of a secret: a fixed text, so that what is shown never tells its length.
inline const QString MascaraClave = QStringLiteral("********");

// `texto` with every occurrence of each secret, in any of the forms above, replaced by MascaraClave
// (the whole escaped or encoded stretch). Empty secrets, and those made only of the mask's own
// asterisks, mask nothing.
QString OcultarSecretos(const QString& texto, const QStringList& secretos);

// The beginning of OcultarSecretos(texto, secretos), at most `largo` characters, read from the
// beginning of `texto` only: its first `largo` characters and a margin past them as long as the
// longest stretch that can write one of the secrets. A large answer cut for storage or for a window
// costs what its cut does, whatever its size.
QString OcultarSecretosAlPrincipio(const QString& texto, const QStringList& secretos, qsizetype largo);

} // namespace tramonta
