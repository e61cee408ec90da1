#pragma once
// The pick modes of the code lookup that record the pick on the server: a procedure of another
// module of the suite links the picked record to what the calling screen is working on, and the
// calling screen is then updated. No screen of this program uses them; a screen of the suite that
// does must offer what its mode reads:
//   - its grid `vsData` (a Rejilla child of that name): purchase-order modes "ESP1", "ESP2", "ESP5",
//     "ESP6", "ESP8", "ESP9", with the grid row in the dialog's own Tag;
//   - the values `IdProveedor` ("ESP10") and `Numero` ("ESP11") as properties of the screen
//     (Q_PROPERTY or setProperty);
//   - the boxes `IdDua` (a CajaTexto), `TipoDua`, `FechaDua` and `VenceDua` ("ESP11");
//   - the operations `getGastosProv` ("ESP10") and `getDataDVCte` ("ESP12") as slots or
//     Q_INVOKABLE methods without arguments;
//   - its Tag ("ESP12", "ESP13", "ESP14", "32", "35", "36", "37", "ATP").
// The dialog's own Tag carries a tariff item ("ESP7") or a formula ("PRA"), the caption of its
// label Param1 a customer ("ESP15"). A member the mode needs and the screen lacks is a failure with
// a message; nothing is recorded then.
#include <QString>
#include <QStringList>

namespace tramonta
{

class zConsultas;

// The picked row: its code, its name and its further values (sub-items 2, 3, 4...).
struct FilaConsulta {
    QString codigo;
    QString nombre;
    QStringList extras; // extras[0] is sub-item 2

    // Sub-item n (1 = the name); empty when the row has none.
    QString sub(int n) const;
};

// The modes that record the pick (compared as given: the dialog has put the mode in capitals).
bool EsModoQueRegistra(const QString& modo);

// Records the pick of `fila` in `modo` and updates the calling screen. True when the dialog closes;
// false when it stays open with its list: the server refused (its text has been shown), the margin
// asked for was no number, or the connection could not be opened.
bool RegistrarEleccion(zConsultas& dialogo, const QString& modo, const FilaConsulta& fila);

} // namespace tramonta
