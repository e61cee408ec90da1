#pragma once
// A cash receipt of one customer at the register of the pending-orders screen: money received in
// cash and by cheque, each line in any currency at a rate to the register's currency, applied in
// full to whole open documents of the customer. Stored as a header, its lines and the documents it
// settles, then printed as a ticket. Closing gives the pending-orders screen back.
#include <QPushButton>
#include <QTabWidget>

#include "collections/GrabarRecibo.h"
#include "platform/forms/CajaMascara.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/ComboCodigo.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Rejilla.h"
#include "platform/text/Decimal.h"

#include <optional>

namespace tramonta
{

class frmMov_Recibos : public Pantalla
{
    Q_OBJECT
public:
    frmMov_Recibos();

    // The tabs, in this order.
    enum Pestana { TabGenerales = 0, TabEfectivo = 1, TabCheques = 2, TabAbonos = 3 };
    QTabWidget* SSTab1;

    // Caption: the register's receipt transaction type; Tag: its code.
    Etiqueta* Cxc_Transaccion;

    // "[F6] Generales"
    CajaTexto* Numero;
    CajaMascara* Fecha;
    // Text: the customer's name; Tag: the customer's code.
    CajaTexto* IdCliente;
    ComboCodigo* Concepto;
    CajaTexto* Notas;
    CajaTexto* Valor;
    QPushButton* cImprimir;
    QPushButton* cSalida;

    // "[F7] Efectivo"
    ComboCodigo* IdMonedaEfe;
    CajaTexto* ValorEfe;
    CajaTexto* TasaEfe;
    CajaTexto* TotalEfe;
    QPushButton* EfeAdd;
    Rejilla* vsEfectivo;

    // "[F8] Cheques"
    ComboCodigo* BancoSistema;
    CajaTexto* NumeroCh;
    ComboCodigo* IdMonedaCh;
    CajaTexto* ValorCh;
    CajaTexto* TasaCh;
    CajaTexto* TotalCh;
    QPushButton* chAdd;
    Rejilla* vsCheques;

    // "[F9] Abonos"
    Rejilla* vsSaldos;

    // Grid columns.
    enum { EfeMoneda = 1, EfeDescripcion, EfeValor, EfeTasa, EfeTotal };
    enum { ChMoneda = 1, ChBanco, ChNumero, ChDescripcion, ChValor, ChTasa, ChTotal };
    enum { SalCxc = 1, SalTransaccion, SalNumero, SalFecha, SalSaldo, SalAplicar };

    // The register's currency, without surrounding blanks.
    QString MonedaCaja;
    // The customer changed since the balances were last loaded.
    bool ClienteCambiado = false;
    // Sum of the marked balances, computed at the save.
    Decimal TotalAbonos;

    // False when the register was refused: the screen is closing.
    bool CargarDatosCaja();
    void CargarSaldosCliente();
    void CalcularValorRecibo();
    void SumarAbonos();
    void AgregarEfectivo();
    void AgregarCheque();
    void ConsultarCliente();
    // Checks, stores and prints the receipt, then closes.
    void Imprimir();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void KeyDown(Tecla& tecla) override;
    void KeyUp(Tecla& tecla) override;

private:
    struct Linea {
        ComboCodigo* moneda;
        CajaTexto* valor;
        CajaTexto* tasa;
        CajaTexto* total;
        QPushButton* agregar;
    };
    void prepararLinea(const Linea& l);
    void salirDeValor(const Linea& l);
    void salirDeTasa(const Linea& l);
    // A line as it is added: amount in cents, rate to five places, total in cents, and their texts.
    struct LineaRevisada {
        Decimal valor, tasa, total;
        QString textoValor, textoTasa, textoTotal;
    };
    // The rate, size and zero checks shared by both kinds of line; nullopt when refused (shown).
    std::optional<LineaRevisada> revisarLinea(const Linea& l);
    // The receipt as the screen shows it; nullopt when a shown amount cannot be stored (shown).
    std::optional<Recibo> armarRecibo();
    void cambioDePestana(int indice);
    void mostrarPestana(int indice, QWidget* foco);
    void salirDeFecha();
    void clienteCambiado();
    void limpiarSaldos();
    // The register id of the pending-orders screen.
    long long idCaja() const;
    bool guardar();

    Linea efectivo_;
    Linea cheque_;
    // The customer whose documents vsSaldos lists.
    QString clienteSaldos_;
    bool cambiandoPestana_ = false;
    bool validandoFecha_ = false;
};

} // namespace tramonta
