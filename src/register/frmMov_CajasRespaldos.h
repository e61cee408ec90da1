#pragma once
// One backing document of a register period ("Respaldo de Cierre"). Mode 1, from the cut: a new
// cash-transport bag, bank deposit or card batch close of the open period. Mode 2, from the closing
// confirmation: the stored document with its type, currency, operator and amounts locked; bank,
// account and numbers may be corrected, its PDF is required and goes to the document server before
// the document is saved again. After a save the opener's list is refilled and the screen closes.
//
// The opener hands over through AbrirRespaldo (below): the mode in the caption of Parametro, the
// document id in Tag, and how to refill its list. Every close path gives the opener back.
#include <QPushButton>
#include <functional>
#include <optional>
#include <vector>

#include "catalogs/ControlesConTag.h"
#include "db/Recordset.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/text/Decimal.h"

namespace tramonta
{

class frmMov_CajasRespaldos : public Pantalla
{
    Q_OBJECT
public:
    frmMov_CajasRespaldos();

    Etiqueta* Label1;
    ComboCodigo* IdMoneda;
    Etiqueta* Label2;
    // "V" Transporte de Valores, "D" Deposito a Cuenta, "P" Cierre de POS TC; the code in Tag.
    ComboCodigo* Tipo;
    Etiqueta* Label3;
    ComboCodigo* IdOperadorTC;
    Etiqueta* Label4;
    CajaTexto* NumeroBolsa;
    Etiqueta* Label5;
    ComboCodigo* IdBanco;
    Etiqueta* Label6;
    ComboCodigo* IdCuenta;
    Etiqueta* Label7;
    CajaTexto* NumeroBoleta;
    Etiqueta* Label8;
    CajaTexto* ValorEfe;
    Etiqueta* Label9;
    CajaTexto* ValorChP;
    Etiqueta* Label10;
    CajaTexto* ValorChO;
    // Mode 2: its Tag holds the chosen PDF's full path, or "XX" when a PDF is already stored.
    BotonConTag* cRespaldoDoc;
    QPushButton* btActualizar;
    QPushButton* btRegresar;
    // Hidden: "1" or "2", written by the opener.
    Etiqueta* Parametro;

    // Refills the opener's list after a successful save (the opener's getRespaldos).
    std::function<void()> getRespaldosDelAbridor;

    // The rate sent with the save: read by ObtenerTasa in mode 1, the document's own in mode 2.
    Decimal Tasa;
    // Mode 2: the document's own rate, as the opener's list shows it; nullopt when unknown, and then
    // the correction cannot be saved.
    std::optional<Decimal> TasaDelDocumento;
    // Mode 2: the id of the PDF already stored for the document (greater than 0: there is one).
    long long IdDocumento = 0;

    void HabilitarCampos();
    void CargarRespaldo();
    bool ObtenerTasa();
    // "Documento de Respaldo": the PDF through the shared file dialog.
    void ElegirDocumento();
    // "Grabar".
    void Grabar();

protected:
    void Load() override;
    void Activate() override;
    // Leaving while a sent document's fate is unknown: the cut is read once more, so that the cashier
    // knows whether it was stored before entering it again; unread, the cashier is asked.
    void QueryUnload(bool& cancelar) override;

private:
    int modo() const;
    void elegirMoneda();
    void llenarBancos();
    void llenarCuentas();
    void elegirOperador();
    bool rechazar(const QString& texto, QWidget* foco);

    // A new document as it went to the cut, to find it again in the cut's list.
    struct EnviadoAlCorte {
        QString moneda, bolsa, boleta;
        Decimal efe, chp, cho;
    };
    // Before a new document (`aEnviar`) is sent: the cut's list read again. False when it cannot be
    // sent (the reason has been shown) or need not be (`yaGrabado`: an earlier send whose answer was
    // lost stored it, or the cut already holds this very bag, and the screen has closed). A bag number
    // already in the cut in the same currency is refused; in another currency it is another document.
    bool revisarCorte(const QString& tipo, const EnviadoAlCorte& aEnviar, bool* yaGrabado);
    static bool mismaMoneda(const Recordset& fila, const QString& moneda);
    // A row of the cut's list holds the document `e`: currency, bag and slip numbers and amounts.
    static bool esElDocumento(const Recordset& fila, const EnviadoAlCorte& e);
    // The cut holds this very bag already: the opener's list refilled, the cashier told, the entry closed.
    void bolsaYaGrabada(const QString& bolsa);
    // After a send whose outcome is unknown: the cut read again and shown in the opener; nothing when
    // it could not be read (the outcome stays unknown), else whether the sent document is in it.
    std::optional<bool> releerTrasEnvio();
    // After a send whose outcome is unknown: the cut's list read again and shown in the opener, and
    // the cashier told whether the document is in it (then the screen closes, as after a save).
    void revisarTrasFalla();
    // The sent document among the cut's documents that were not there before it was sent.
    bool hallarEnviado(Recordset& corte) const;
    void quedoGrabado();

    EnviadoAlCorte enviado_;
    std::vector<long long> antesDeEnviar_;
    // The last new document went out and its answer was lost: until the cut's list has been read
    // again, nothing more is sent.
    bool envioIncierto_ = false;
};

// Opens the entry over `abridor`, which stays disabled until the entry closes and is then enabled
// and focused again. Mode "1": a new document (the cut); mode "2": the document `idTabla` (the
// closing confirmation). `getRespaldos` refills the opener's list after a successful save. Mode 2
// takes the document's rate from the list's row (`tasaDelDocumento`).
frmMov_CajasRespaldos* AbrirRespaldo(Pantalla* abridor, const QString& modo, const QString& idTabla,
                                     std::function<void()> getRespaldos,
                                     std::optional<Decimal> tasaDelDocumento = std::nullopt);

} // namespace tramonta
