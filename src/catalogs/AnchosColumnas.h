#pragma once
// Per-user column widths of the list screens: each tagged column's width in twips, kept in the
// workstation's settings profile (never in Velora.ini) under the section "<user id><list code>"
// (e.g. "super-CCC"), one key per column tag. Columns without a tag (a list's hidden key column) are
// neither read nor written.
#include <QString>

namespace tramonta
{

class Lista;

// Width of a column the user has not sized yet.
constexpr int AnchoColumnaInicial = 1440;

// While the screen loads, before the list is filled: every tagged column gets the width remembered
// for the logged-in user, or 1440 twips. A stored value that is not a number also gives 1440.
void LeerAnchosColumnas(Lista* lista, const QString& codigo);

// While the screen unloads, before anything else: every tagged column's current width, in twips.
void EscribirAnchosColumnas(Lista* lista, const QString& codigo);

// Right after LeerAnchosColumnas: every tagged column the user has no width remembered for fits its
// header and its texts, measured in the list's own font, never narrower than AnchoColumnaInicial:
// once the list is first filled (and again after it is emptied by a reset and filled anew); from
// then on only the rows put in or rewritten are measured, and a column widens to them, never
// narrows. Until the user (or the screen) sizes that column.
void AjustarAnchosAlContenido(Lista* lista, const QString& codigo);

} // namespace tramonta
