#include "register/frmMov_CortesCaja.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <optional>

#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "register/ListaRespaldos.h"
#include "register/frmMov_BoletasCon.h"
#include "register/frmMov_CajasRespaldos.h"
#include "shell/Empresa.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Every digit: the old runtime's 15-digit text would show a large amount as "1E+20".
QString textoCompleto(const Decimal& d)
{
    return d.normalizado().qtexto();
}

// The same digits at the same scale: the same text, found without comparing the values.
bool mismasCifras(const Decimal& a, const Decimal& b)
{
    return a.mantisa() == b.mantisa() && a.escala() == b.escala();
}

// The cell texts of one amount column down the rows: the previous text is given again for the same
// amount, so that a column that repeats its amount shares one string.
class TextosDeImporte
{
public:
    QString operator()(const Valor& v)
    {
        if (v.esNulo() || v.tipo() != Valor::Tipo::Decimal)
            return TextoDeCelda(v);
        return (*this)(v.aDecimal());
    }
    QString operator()(const Decimal& d)
    {
        // The same digits at the same scale write the same text; anything else is written anew.
        if (!previo_ || !mismasCifras(*previo_, d)) {
            previo_ = d;
            texto_ = textoCompleto(d);
        }
        return texto_;
    }

private:
    std::optional<Decimal> previo_;
    QString texto_;
};

// The period's sales as the handler answered them; a cell's text is made when the grid reads it.
class VentasLeidas : public FilasDiferidas
{
public:
    explicit VentasLeidas(Recordset rs) : rs_(std::move(rs))
    {
        // Each column is found once, not on every row: a big period has tens of thousands of rows.
        static const char* const nombres[Cuantas_] = {"Serie", "Numero", "Fecha", "tNit",  "tNombre",
                                                      "Valor", "Iva",    "Total", "Otros", "Estado"};
        const QStringList& columnas = rs_.Columnas();
        for (size_t c = 0; c < col_.size(); ++c) {
            qsizetype i = 0;
            while (i < columnas.size() &&
                   columnas.at(i).compare(QLatin1String(nombres[c]), Qt::CaseInsensitive) != 0)
                ++i;
            if (i == columnas.size())
                (void)rs_[nombres[c]]; // throws as any missing column does
            col_[c] = size_t(i);
        }
        // The rows stay with the grid; the connection they came from does not.
        rs_.RetenerConexion({});
    }

    size_t Filas() const override { return size_t(rs_.Filas()); }
    int Columnas() const override { return frmMov_CortesCaja::Estado; }

    Decimal Cobrado(size_t f) const
    {
        return ValorNumerico(celda(f, Total_)) + ValorNumerico(celda(f, Otros_));
    }
    // The same as whole cents with the scale the sum would have, when both amounts are decimals
    // of at most two places; nothing otherwise.
    std::optional<std::pair<Decimal::Mantisa, int>> CobradoEnCentavos(size_t f) const
    {
        Decimal::Mantisa centavos = 0;
        int escala = 0;
        for (int c : {int(Total_), int(Otros_)}) {
            const tramonta::Valor& v = celda(f, c);
            if (v.esNulo())
                continue;
            const Decimal* d = v.decimalGuardado();
            if (!d || d->escala() > 2 || d->mantisa() >= MantisaHolgada || d->mantisa() <= -MantisaHolgada)
                return std::nullopt;
            centavos += d->mantisa() * (d->escala() == 2 ? 1 : d->escala() == 1 ? 10 : 100);
            escala = std::max(escala, d->escala());
        }
        return std::pair{centavos, escala};
    }
    bool Activa(size_t f) const
    {
        const tramonta::Valor& estado = celda(f, Estado_);
        if (const QString* t = estado.textoGuardado())
            return *t == QLatin1String("I");
        return !estado.esNulo() && estado.aTexto() == QLatin1String("I");
    }

    QString Texto(size_t f, int columna) const override
    {
        switch (columna) {
        case frmMov_CortesCaja::Serie:
            return TextoMostrado(celda(f, Serie_));
        case frmMov_CortesCaja::Numero:
            return TextoMostrado(celda(f, Numero_));
        case frmMov_CortesCaja::Fecha:
            return fechas_(celda(f, Fecha_));
        case frmMov_CortesCaja::Nit:
            return TextoMostrado(celda(f, Nit_));
        case frmMov_CortesCaja::Cliente:
            return TextoMostrado(celda(f, Nombre_));
        case frmMov_CortesCaja::Valor:
            return importes_[0](celda(f, Valor_));
        case frmMov_CortesCaja::Iva:
            return importes_[1](celda(f, Iva_));
        case frmMov_CortesCaja::TotalVenta:
            return importes_[2](celda(f, Total_));
        case frmMov_CortesCaja::Percepcion:
            return importes_[3](celda(f, Otros_));
        case frmMov_CortesCaja::TotalCobrado: {
            // What was collected is most often the total itself, whose text is then the same.
            const tramonta::Valor& total = celda(f, Total_);
            const Decimal cobrado = Cobrado(f);
            if (!total.esNulo() && total.tipo() == tramonta::Valor::Tipo::Decimal &&
                mismasCifras(total.aDecimal(), cobrado))
                return importes_[2](total);
            return importes_[4](cobrado);
        }
        case frmMov_CortesCaja::Estado:
            return Activa(f) ? activa_ : anulada_;
        default:
            return {};
        }
    }

private:
    enum { Serie_, Numero_, Fecha_, Nit_, Nombre_, Valor_, Iva_, Total_, Otros_, Estado_, Cuantas_ };
    // Amounts below this add up in whole cents, far from the 38 digits, over any number of rows.
    static constexpr Decimal::Mantisa MantisaHolgada = Decimal::Mantisa(1000000000000) * 1000000000000;

    const tramonta::Valor& celda(size_t f, int c) const { return rs_.Celda(f, col_[size_t(c)]); }

    Recordset rs_;
    std::array<size_t, Cuantas_> col_{};
    const QString activa_ = QStringLiteral("Activa"), anulada_ = QStringLiteral("Anulada");
    mutable FechasDeCelda fechas_;
    // Each amount column gives its previous text again for the same amount: many rows repeat one
    // (no perception, a collected total that is the invoice's).
    mutable std::array<TextosDeImporte, 5> importes_;
};

// A sum of many amounts with the figures Decimal's own sum gives (the exact value at the largest
// scale of its terms): terms of at most two places are added as whole cents, any other as Decimal.
class SumaDeImportes
{
public:
    void Sumar(Decimal::Mantisa centavos, int escala)
    {
        centavos_ += centavos;
        escala_ = std::max(escala_, escala);
    }
    void Sumar(const Decimal& d) { otros_ += d; }
    Decimal Total() const
    {
        const Decimal enCentavos = Decimal::desdeMantisa(centavos_, 2);
        return otros_ + (escala_ == 2 ? enCentavos : enCentavos.conEscala(escala_));
    }

private:
    Decimal::Mantisa centavos_ = 0;
    int escala_ = 0;
    Decimal otros_;
};

void prepararRejilla(Rejilla* g, const std::vector<const char*>& encabezados)
{
    g->FijarColumnas(static_cast<int>(encabezados.size()) + 1);
    g->FijarFilas(1);
    g->FijarAnchoColumna(0, 150);
    for (size_t c = 0; c < encabezados.size(); ++c) {
        g->FijarTexto(0, static_cast<int>(c) + 1, QString::fromLatin1(encabezados[c]));
        g->FijarAnchoColumna(static_cast<int>(c) + 1, 960);
    }
}

void columnaImporte(Rejilla* g, int c)
{
    g->AlinearColumna(c, Rejilla::Alineacion::Derecha);
    g->FormatoColumna(c, ImporteDeCelda);
}

} // namespace

frmMov_CortesCaja::frmMov_CortesCaja() : Pantalla(QStringLiteral("frmMov_CortesCaja"))
{
    Caption(QStringLiteral("Corte de caja"));
    SSTab1 = Nombrado(new QTabWidget(this), "SSTab1");

    // Tab 0: the sales.
    auto* ventas = new QWidget(SSTab1);
    vsData = new Rejilla(QStringLiteral("vsData"), ventas);
    prepararRejilla(vsData, {"Serie", "Numero", "Fecha", "Nit", "Cliente", "Valor", "IVA", "Total",
                             "Percepcion", "Total Cobrado", "Estado"});
    vsData->FijarAnchoColumna(Iva, 1425);
    vsData->FijarAnchoColumna(TotalVenta, 1455);
    vsData->FijarAnchoColumna(TotalCobrado, 1290);
    for (int c : {Valor, Iva, TotalVenta, Percepcion, TotalCobrado})
        columnaImporte(vsData, c);
    vsData->AlinearColumna(Estado, Rejilla::Alineacion::Derecha);
    vsData->OcultarColumna(Percepcion);
    vsData->OcultarColumna(TotalCobrado);
    Label1 = new Etiqueta(QStringLiteral("Label1"), ventas, QStringLiteral("Sub Total Ventas:"));
    Label2 = new Etiqueta(QStringLiteral("Label2"), ventas, QStringLiteral("(-) Anulaciones:"));
    Label3 = new Etiqueta(QStringLiteral("Label3"), ventas, QStringLiteral("Total:"));
    subTotal = new Etiqueta(QStringLiteral("subTotal"), ventas);
    Anulaciones = new Etiqueta(QStringLiteral("Anulaciones"), ventas);
    Total = new Etiqueta(QStringLiteral("Total"), ventas);
    QFont negrita = font();
    negrita.setBold(true);
    for (Etiqueta* e : {Label1, Label2, Label3, subTotal, Anulaciones, Total}) {
        e->setFont(negrita);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (Etiqueta* e : {subTotal, Anulaciones, Total})
        e->setMinimumWidth(120);
    Line1 = Nombrado(new QFrame(ventas), "Line1");
    Line1->setFrameShape(QFrame::HLine);
    auto* totales = new QGridLayout;
    totales->setColumnStretch(0, 1);
    totales->addWidget(Label1, 0, 1);
    totales->addWidget(subTotal, 0, 2);
    totales->addWidget(Label2, 1, 1);
    totales->addWidget(Anulaciones, 1, 2);
    totales->addWidget(Line1, 2, 1, 1, 2);
    totales->addWidget(Label3, 3, 1);
    totales->addWidget(Total, 3, 2);
    auto* lVentas = new QVBoxLayout(ventas);
    lVentas->addWidget(vsData, 1);
    lVentas->addLayout(totales);
    SSTab1->addTab(ventas, QStringLiteral("Detalle de Ventas"));

    // Tab 1: the collections.
    auto* cobros = new QWidget(SSTab1);
    vsCobros = new Rejilla(QStringLiteral("vsCobros"), cobros);
    vsCobros->setFont(QFont(QStringLiteral("Tahoma"), 9));
    prepararRejilla(vsCobros, {"Moneda", "Tipo", "Valor", "Tasa", "Total"});
    for (int c : {ValorCobro, Tasa, TotalCobro})
        columnaImporte(vsCobros, c);
    auto* lCobros = new QVBoxLayout(cobros);
    lCobros->addWidget(vsCobros);
    SSTab1->addTab(cobros, QStringLiteral("Detalle de Cobros"));

    // Tab 2: the backing documents.
    auto* docs = new QWidget(SSTab1);
    vsRespaldos = new Rejilla(QStringLiteral("vsRespaldos"), docs);
    respaldos_ = new ListaRespaldos(vsRespaldos, this);
    // The cashier may touch up the shown text; nothing reads it and the next refill replaces it.
    vsRespaldos->FijarEditable(true);
    cNuevo = Nombrado(new QPushButton(QStringLiteral("Nuevo Respaldo"), docs), "cNuevo");
    cEliminar = Nombrado(new QPushButton(QStringLiteral("Eliminar Respaldo"), docs), "cEliminar");
    cImportar = Nombrado(new QPushButton(QStringLiteral("Importar Deposito"), docs), "cImportar");
    auto* botones = new QHBoxLayout;
    botones->addWidget(cNuevo);
    botones->addWidget(cEliminar);
    botones->addWidget(cImportar);
    botones->addStretch(1);
    auto* lDocs = new QVBoxLayout(docs);
    lDocs->addWidget(vsRespaldos, 1);
    lDocs->addLayout(botones);
    SSTab1->addTab(docs, QStringLiteral("Respaldos / Cortes"));

    for (Rejilla* g : {vsData, vsCobros})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(SSTab1);
    resize(1000, 560);

    connect(SSTab1, &QTabWidget::currentChanged, this, &frmMov_CortesCaja::cambioDePestana);
    connect(cNuevo, &QPushButton::clicked, this, &frmMov_CortesCaja::NuevoRespaldo);
    connect(cEliminar, &QPushButton::clicked, this, &frmMov_CortesCaja::EliminarRespaldo);
    connect(cImportar, &QPushButton::clicked, this, &frmMov_CortesCaja::ImportarDeposito);
}

void frmMov_CortesCaja::Load()
{
    CargarVentas();
    SSTab1->setCurrentIndex(0);
    const bool ccf = GetParametro(QStringLiteral("CCF")) == QLatin1String("S");
    vsData->OcultarColumna(Percepcion, !ccf);
    vsData->OcultarColumna(TotalCobrado, !ccf);
}

void frmMov_CortesCaja::Unload()
{
    VolverAlMenu();
}

void frmMov_CortesCaja::cambioDePestana(int indice)
{
    if (indice == 1)
        CargarCobros();
    else if (indice == 2)
        getRespaldos();
}

void frmMov_CortesCaja::CargarVentas()
{
    vsData->FijarFilas(1);
    SumaDeImportes suma, anuladas;
    std::shared_ptr<VentasLeidas> ventas;
    // A failed read has been shown; the rows and totals are those read.
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                                       .Param(QStringLiteral("@Opcion"), QStringLiteral("07")));
        if (rs.Fin())
            return;
        auto leidas = std::make_shared<VentasLeidas>(std::move(rs));
        for (size_t f = 0; f < leidas->Filas(); ++f) {
            // An amount of at most two places is its own rounding to two.
            if (const auto centavos = leidas->CobradoEnCentavos(f)) {
                if (!leidas->Activa(f))
                    anuladas.Sumar(centavos->first, centavos->second);
                suma.Sumar(centavos->first, centavos->second);
                continue;
            }
            const Decimal cobrado = leidas->Cobrado(f);
            if (!leidas->Activa(f))
                anuladas.Sumar(cobrado);
            suma.Sumar(cobrado.redondeadoPar(2));
        }
        ventas = std::move(leidas);
    });
    vsData->AgregarFilasDiferidas(ventas);
    vsData->AjustarColumnas(1);
    subTotal->Caption(FormatoImporte(suma.Total()));
    Anulaciones->Caption(FormatoImporte(anuladas.Total()));
    Total->Caption(FormatoImporte(suma.Total() - anuladas.Total()));
}

void frmMov_CortesCaja::CargarCobros()
{
    vsCobros->FijarFilas(1);
    Decimal suma;
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                                       .Param(QStringLiteral("@Opcion"), QStringLiteral("08")));
        for (; !rs.Fin(); rs.Siguiente()) {
            const Decimal valor = ValorNumerico(rs["Valor"]);
            const Decimal total = ValorNumerico(rs["Total"]);
            // A line without a value has no rate to show.
            QString tasa;
            if (!valor.esCero() && !total.esCero())
                tasa = textoCompleto(total.dividido(valor, 10).normalizado());
            vsCobros->AgregarFila({TextoMostrado(rs["IdMoneda"]), TextoMostrado(rs["Tipo"]),
                                   TextoDeCelda(rs["Valor"]), tasa, TextoDeCelda(rs["Total"])});
            suma += total;
        }
    });
    vsCobros->AgregarFila();
    const int fila = vsCobros->AgregarFila();
    vsCobros->FijarTexto(fila, Moneda, QStringLiteral("TOTAL"));
    vsCobros->FijarTexto(fila, TotalCobro, textoCompleto(suma.redondeadoPar(2)));
    vsCobros->FilaEnNegrita(fila);
    vsCobros->AjustarColumnas(1);
}

void frmMov_CortesCaja::getRespaldos()
{
    respaldos_->LlenarDelCorte();
}

void frmMov_CortesCaja::NuevoRespaldo()
{
    AbrirRespaldo(this, QStringLiteral("1"), {}, [this] { getRespaldos(); });
}

void frmMov_CortesCaja::EliminarRespaldo()
{
    const QString id = respaldos_->IdTablaActual();
    if (id.isEmpty())
        return;
    // The answer is not read: the refilled list shows what the server kept.
    Consultar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                  .Param(QStringLiteral("@Opcion"), QStringLiteral("08"))
                  .Param(QStringLiteral("@IdTabla"), ValorNumerico(id).parteEntera()));
    getRespaldos();
}

void frmMov_CortesCaja::ImportarDeposito()
{
    auto* boletas = Pantallas::de<frmMov_BoletasCon>();
    boletas->Tag = QStringLiteral("X");
    // Closing the list, imported or not, gives this screen back with its documents refilled.
    Pantallas::abrirModal(this, boletas, [this] { getRespaldos(); });
}

} // namespace tramonta
