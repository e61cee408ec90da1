#pragma once
// Values written into XML documents built as text (the FEL document, the SOAP envelope, the older
// registration document), so that a reader parses back exactly the value we meant.
#include <QString>

namespace tramonta
{

// Text between tags: "&", "<", ">", the double quote and the carriage return as character
// references. Characters that XML 1.0 cannot carry at all (controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF) are left out, so the document always stays well formed.
QString EscaparXml(const QString& valor);

// A value between double quotes of an attribute: as EscaparXml, and tab and line feed as character
// references too, since a parser would otherwise turn them into blanks.
QString EscaparAtributoXml(const QString& valor);

// What goes between "<![CDATA[" and "]]>": the value unchanged, except that every "]]>" is split
// across two sections ("]]" ends one, ">" starts the next), and the characters XML cannot carry
// are left out.
QString SepararCdata(const QString& valor);

// The same, appended to `destino` (EscaparXml, or EscaparAtributoXml when `atributo`; SepararCdata).
void AgregarEscapadoXml(QString& destino, const QString& valor, bool atributo);
void AgregarCdataSeparado(QString& destino, const QString& valor);

} // namespace tramonta
