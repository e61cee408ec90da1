#include "collections/frmMov_CobrosCon.h"

#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "catalogs/AnchosColumnas.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Permisos.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString CodigoLista = QStringLiteral("-CCC");

// Result columns in the list's column order.
const std::array<QString, 6> ColumnasFila = {QStringLiteral("SERIE"),    QStringLiteral("NUMERO"),
                                             QStringLiteral("FECHA"),    QStringLiteral("TNOMBRE"),
                                             QStringLiteral("IDMONEDA"), QStringLiteral("VALOR")};
constexpr int ColumnaFecha = 2;

} // namespace

// The values of orders as one answer brought them, in its cells. The rows of the screen that show
// them and the list's rows not yet shown share it. A first fill keeps the whole answer so, no value
// moved; a later answer gives only its new orders' values to a lote of their own.
struct LotePedidos {
    Recordset filas;
    std::array<size_t, 6> columnas; // where the list's columns are in `filas`
    const Valor& valor(size_t fila, size_t c) const { return filas.Celda(fila, columnas[c]); }
};

const Valor& frmMov_CobrosCon::FilaVista::crudo(size_t c) const
{
    return lote->valor(fila, c);
}

namespace
{

// The texts of one order as the list shows them.
QStringList textosPedido(const LotePedidos& lote, size_t fila)
{
    QStringList t;
    t.reserve(6);
    for (size_t c = 0; c < 6; ++c) {
        const Valor& v = lote.valor(fila, c);
        t << (int(c) == ColumnaFecha ? FormatoFechaHora(v.aFechaHora()) : TextoDeValor(v));
    }
    return t;
}

// The orders put into the list in one go, their texts made as the list reads them. They keep the
// lotes their values are in: the screen's rows move on with the next reload.
class PedidosEntrantes : public TextosDiferidos
{
public:
    QStringList Textos(int fila) const override
    {
        const size_t k = size_t(fila);
        return hechos[k].isEmpty() ? textosPedido(*filas[k].first, filas[k].second) : hechos[k];
    }
    std::vector<std::shared_ptr<const LotePedidos>> lotes;
    std::vector<std::pair<const LotePedidos*, size_t>> filas;
    std::vector<QStringList> hechos; // those already made, or empty
};

// A lote of its own for values laid out in the list's columns, row after row.
std::shared_ptr<LotePedidos> lotePropio(CeldasLeidas celdas)
{
    return std::make_shared<LotePedidos>(
        LotePedidos{Recordset(QStringList(ColumnasFila.begin(), ColumnasFila.end()), std::move(celdas)),
                    {0, 1, 2, 3, 4, 5}});
}

int indiceColumna(const Recordset& rs, const QString& nombre)
{
    const QStringList& columnas = rs.Columnas();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    throw ErrorBaseDatos(QStringLiteral("Falta la columna ") + nombre);
}

} // namespace

PantallasDelCobro& PantallasCobro()
{
    static PantallasDelCobro p;
    return p;
}

void frmMov_CobrosCon::leerFilas(Recordset& rs)
{
    igualQueAntes_ = false;
    const Recordset::TodasLas todas = rs.TodasLasFilas();
    if (todas.empty()) {
        cambio_ = {0, int(vistas_.size()), 0};
        vistas_.clear();
        lotes_.clear();
        return;
    }
    std::array<size_t, 6> indices{};
    for (size_t c = 0; c < ColumnasFila.size(); ++c)
        indices[c] = size_t(indiceColumna(rs, ColumnasFila[c]));
    const auto mismos = [&indices](const Recordset::VistaFila fila, const FilaVista& vista) {
        for (size_t c = 0; c < indices.size(); ++c)
            if (!(fila[indices[c]] == vista.crudo(c)))
                return false;
        return true;
    };
    const auto clave = [](const Valor& serie, const Valor& numero) {
        return TextoDeValor(serie) + QChar(0x1f) + TextoDeValor(numero);
    };

    // Most ticks bring the same rows in the same order, and most others differ from the last one in
    // one place (an order invoiced, one arrived): only the rows between the equal head and the equal
    // tail are made again.
    const size_t n = todas.size(), m = vistas_.size();
    size_t cabeza = 0;
    while (cabeza < n && cabeza < m && mismos(todas[cabeza], vistas_[cabeza]))
        ++cabeza;
    if (cabeza == n && n == m) {
        igualQueAntes_ = true;
        cambio_ = {int(n), 0, 0};
        return;
    }
    size_t cola = 0;
    while (cola < n - cabeza && cola < m - cabeza && mismos(todas[n - 1 - cola], vistas_[m - 1 - cola]))
        ++cola;
    const size_t viejas = m - cabeza - cola, nuevas = n - cabeza - cola;

    // Between them, the texts of an order whose values are the same as at the last reload are kept.
    QHash<QString, size_t> previas;
    if (viejas > 0 && nuevas > 0) {
        previas.reserve(qsizetype(viejas));
        for (size_t k = cabeza; k < cabeza + viejas; ++k)
            previas.insert(clave(vistas_[k].crudo(0), vistas_[k].crudo(1)), k);
    }
    std::vector<FilaVista> medio;
    medio.reserve(nuevas);
    std::vector<size_t> leidas; // the answer's rows that are new orders, in medio's empty places
    DiasSinCambioDeHora dias;
    for (size_t i = cabeza; i < cabeza + nuevas; ++i) {
        const Recordset::VistaFila fila = todas[i];
        const auto previa = previas.isEmpty() ? previas.constEnd()
                                              : previas.constFind(clave(fila[indices[0]], fila[indices[1]]));
        if (previa != previas.constEnd() && mismos(fila, vistas_[*previa])) {
            medio.push_back(vistas_[*previa]);
            continue;
        }
        // Its texts are made when first needed; what would keep them from being made is found now:
        // a Null, a date that is none.
        for (size_t c = 0; c < indices.size(); ++c) {
            const Valor& v = fila[indices[c]];
            if (int(c) == ColumnaFecha || v.tipo() == Valor::Tipo::FechaHora) {
                if (!dias.Seguro(v))
                    (void)v.aFechaHora();
            } else if (v.esNulo()) {
                throw ErrorUsoNulo();
            }
        }
        medio.emplace_back();
        leidas.push_back(i);
    }
    // Nothing has been touched until every new row could be read.
    if (!leidas.empty()) {
        std::shared_ptr<LotePedidos> lote;
        // Most of the answer new (the first fill): the answer is kept as it is. Otherwise its new
        // orders' values are moved out, so that a few new orders do not keep a whole answer.
        const bool entera = leidas.size() * 2 >= n;
        if (entera) {
            lote = std::make_shared<LotePedidos>(LotePedidos{std::move(rs), indices});
            lote->filas.Cerrar(); // the values stay; the connection they came from goes
        } else {
            CeldasLeidas celdas(indices.size());
            for (size_t i : leidas)
                for (size_t c = 0; c < indices.size(); ++c)
                    celdas.Agregar(std::move(rs.Celda(i, indices[c])));
            lote = lotePropio(std::move(celdas));
        }
        size_t k = 0;
        for (FilaVista& v : medio)
            if (!v.lote) {
                v.lote = lote.get();
                v.fila = entera ? leidas[k] : k;
                ++k;
            }
        lotes_.push_back(std::move(lote));
    }
    cambio_ = {int(cabeza), int(viejas), int(nuevas)};
    if (viejas == m) {
        // Every row is new (the first reload): they are taken as they are.
        vistas_ = std::move(medio);
    } else {
        const auto desde = vistas_.begin() + std::ptrdiff_t(cabeza);
        const size_t comunes = std::min(viejas, nuevas);
        std::move(medio.begin(), medio.begin() + std::ptrdiff_t(comunes), desde);
        if (viejas > nuevas)
            vistas_.erase(desde + std::ptrdiff_t(comunes), desde + std::ptrdiff_t(viejas));
        else
            vistas_.insert(desde + std::ptrdiff_t(comunes),
                           std::make_move_iterator(medio.begin() + std::ptrdiff_t(comunes)),
                           std::make_move_iterator(medio.end()));
    }
    soltarLotes();
}

void frmMov_CobrosCon::soltarLotes()
{
    if (lotes_.size() < 2)
        return;
    // A lote no row reads any more goes; one that rows still read stays whole.
    std::vector<char> leido(lotes_.size(), 0);
    const LotePedidos* ultimo = nullptr;
    for (const FilaVista& v : vistas_) {
        if (v.lote == ultimo)
            continue;
        ultimo = v.lote;
        for (size_t l = 0; l < lotes_.size(); ++l)
            if (lotes_[l].get() == v.lote)
                leido[l] = 1;
    }
    size_t quedan = 0, guardadas = 0;
    for (size_t l = 0; l < lotes_.size(); ++l)
        if (leido[l]) {
            guardadas += size_t(lotes_[l]->filas.Filas());
            lotes_[quedan++] = std::move(lotes_[l]);
        }
    lotes_.resize(quedan);
    // Lotes kept whole for a few rows each: the rows' values are copied into one lote of their own
    // (copied: the list's rows not yet shown may still read the old ones).
    if (guardadas <= 2 * vistas_.size() + CeldasLeidas::FilasPorBloque)
        return;
    CeldasLeidas celdas(ColumnasFila.size());
    for (const FilaVista& v : vistas_)
        for (size_t c = 0; c < ColumnasFila.size(); ++c)
            celdas.Agregar(v.crudo(c));
    auto lote = lotePropio(std::move(celdas));
    for (size_t k = 0; k < vistas_.size(); ++k) {
        vistas_[k].lote = lote.get();
        vistas_[k].fila = k;
    }
    lotes_.assign(1, std::move(lote));
}

frmMov_CobrosCon::frmMov_CobrosCon() : Pantalla(QStringLiteral("frmMov_CobrosCon"))
{
    Caption(QStringLiteral("Pedidos pendientes de cobro"));

    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->AgregarColumna(QStringLiteral("SERIE"), 800, QStringLiteral("C1"));
    lvData->AgregarColumna(QStringLiteral("NUMERO"), 1100, QStringLiteral("C2"));
    lvData->AgregarColumna(QStringLiteral("FECHA"), 2600, QStringLiteral("C3"));
    lvData->AgregarColumna(QStringLiteral("CLIENTE"), 3000, QStringLiteral("C4"));
    lvData->AgregarColumna(QStringLiteral("MONEDA"), 900, QStringLiteral("C5"));
    lvData->AgregarColumna(QStringLiteral("VALOR"), 1300, QStringLiteral("C6"), Qt::AlignRight);
    // Whatever changes the list's rows, the next reload compares them again.
    QAbstractItemModel* filasLista = lvData->model();
    const auto cambio = [this] { listaAlDia_ = false; };
    connect(filasLista, &QAbstractItemModel::rowsInserted, this, cambio);
    connect(filasLista, &QAbstractItemModel::rowsRemoved, this, cambio);
    connect(filasLista, &QAbstractItemModel::rowsMoved, this, cambio);
    connect(filasLista, &QAbstractItemModel::dataChanged, this, cambio);
    connect(filasLista, &QAbstractItemModel::modelReset, this, cambio);
    connect(filasLista, &QAbstractItemModel::layoutChanged, this, cambio);

    cActualizar = Nombrado(new QPushButton(QStringLiteral("Actualizar"), this), "cActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("[F1] Buscar Pedido por No."));
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("[F2] Buscar Pedido por TURNO/DPI"));
    Label1 = new Etiqueta(QStringLiteral("Label1"), this,
                          QStringLiteral("[F12] Liberar Pedido para poder ser modificado por ventas"));
    tRefresh = new QTimer(this);
    tRefresh->setObjectName(QStringLiteral("tRefresh"));
    tRefresh->setInterval(IntervaloRefresco);

    connect(cActualizar, &QPushButton::clicked, this, [this] { CargarPendientes(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
    connect(tRefresh, &QTimer::timeout, this, &frmMov_CobrosCon::alVencer);

    auto* teclas = new QVBoxLayout;
    teclas->addWidget(Label2);
    teclas->addWidget(Label3);
    teclas->addWidget(Label1);
    auto* pie = new QHBoxLayout;
    pie->addLayout(teclas, 1);
    pie->addWidget(cActualizar);
    pie->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lvData, 1);
    todo->addLayout(pie);
    resize(760, 480);
}

frmMov_CobrosCon::~frmMov_CobrosCon()
{
    // The list is destroyed after this screen's own members, and empties its rows as it goes.
    disconnect(lvData->model(), nullptr, this, nullptr);
}

void frmMov_CobrosCon::Load()
{
    LeerAnchosColumnas(lvData, CodigoLista);
    // The widths the designs give were made for another font: a column not sized yet fits its texts.
    AjustarAnchosAlContenido(lvData, CodigoLista);
    tRefresh->start();
}

void frmMov_CobrosCon::Activate()
{
    CargarPendientes();
}

void frmMov_CobrosCon::Unload()
{
    EscribirAnchosColumnas(lvData, CodigoLista);
    tRefresh->stop();
    VolverAlMenu();
}

void frmMov_CobrosCon::CargarPendientes()
{
    recargar(false);
}

void frmMov_CobrosCon::recargar(bool enSilencio)
{
    // No tick may start another reload while a box of this one is up; a running refresh goes on
    // afterwards, a paused one stays paused.
    struct Pausa {
        frmMov_CobrosCon* p;
        bool corria;
        ~Pausa()
        {
            if (corria && p->Cargada())
                p->tRefresh->start();
        }
    } pausa{this, tRefresh->isActive()};
    tRefresh->stop();

    const Comando consulta = Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                 .Param(QStringLiteral("@IDCAJA"), Valor(Tag))
                                 .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("07")));
    QString negativa;
    if (enSilencio) {
        // A tick: an unreachable server must not put a box up every few seconds and block the till,
        // so the connection is one of its own, opened without a word.
        CursorEspera espera;
        std::shared_ptr<ConexionAbierta> propia;
        struct Cierre {
            std::shared_ptr<ConexionAbierta>& c;
            ~Cierre()
            {
                if (c)
                    c->Cerrar();
            }
        } cierre{propia};
        try {
            propia = AbrirConexionPropia();
            Recordset rs = propia->Ejecutar(consulta);
            if (!rs.Fin())
                negativa = rs["ERR"].textoONada();
            if (negativa.isEmpty())
                leerFilas(rs);
            rs.Cerrar();
        } catch (const ErrorBaseDatos&) {
            return;
        } catch (const ErrorRutina&) {
            return;
        }
        if (!negativa.isEmpty()) {
            pausa.corria = false;
            propia->Cerrar();
            propia.reset();
            espera.Terminar();
            MensajeError(negativa);
            Cerrar();
            return;
        }
    } else {
        Operacion op;
        if (!op.Abierta())
            return;
        try {
            Recordset rs = op.Ejecutar(consulta);
            if (!rs.Fin())
                negativa = rs["ERR"].textoONada();
            if (negativa.isEmpty())
                leerFilas(rs);
            rs.Cerrar();
        } catch (const ErrorBaseDatos&) {
            // A failed call or an unusable answer is passed over: the next tick tries again.
            return;
        } catch (const ErrorRutina&) {
            return;
        }
        if (!negativa.isEmpty()) {
            // The screen goes, once; the refresh stays stopped.
            pausa.corria = false;
            CerrarConexion();
            op.MostrarError(negativa);
            Cerrar();
            return;
        }
    }
    mostrarFilas();
}

void frmMov_CobrosCon::mostrarFilas()
{
    // The list is brought to the answer without being rebuilt: orders that left are taken out,
    // orders that stay keep their row (rewritten only where a value changed), new orders are put in
    // at their place. When the list still shows the last answer only the rows that the answer
    // changed are looked at; otherwise every row is, and a changed order of rows rewrites the rows
    // from there on. The view keeps its scroll position and the highlight follows its order.
    const int antes = lvData->Seleccionado();
    const int n = int(vistas_.size());
    // The same answer on a list that still shows it, with its highlight: nothing to do.
    if (igualQueAntes_ && listaAlDia_ && antes >= 0 && lvData->Cantidad() == n)
        return;
    const auto texto = [this](int i) -> const QStringList& {
        FilaVista& v = vistas_[size_t(i)];
        if (v.textos.isEmpty())
            v.textos = textosPedido(*v.lote, v.fila);
        return v.textos;
    };
    // An order's series and number as the list shows them, without making its other texts.
    const auto serieNumero = [this](int i) -> std::pair<QString, QString> {
        const FilaVista& v = vistas_[size_t(i)];
        if (!v.textos.isEmpty())
            return {v.textos.at(0), v.textos.at(1)};
        return {TextoDeValor(v.crudo(0)), TextoDeValor(v.crudo(1))};
    };
    auto clave = [](const QString& serie, const QString& numero) { return serie + QChar(0x1f) + numero; };
    const QString serieElegida = antes >= 0 ? lvData->Texto(antes, 0) : QString();
    const QString numeroElegido = antes >= 0 ? lvData->Texto(antes, 1) : QString();

    // The rows of the list [desde, fin) become the answer's rows [desde, desde + nuevas).
    Cambio c{0, lvData->Cantidad(), n};
    if (listaAlDia_ && lvData->Cantidad() == n - cambio_.nuevas + cambio_.viejas)
        c = cambio_;
    const int desde = c.desde;
    int fin = desde + c.viejas;

    // The answer's orders there, made only once a row of the list is not the answer's at its place.
    QSet<QString> nuevas;
    bool hechas = false;
    const auto sigue = [&](int j) {
        if (!hechas) {
            nuevas.reserve(c.nuevas);
            for (int i = desde; i < desde + c.nuevas; ++i) {
                const auto [serie, numero] = serieNumero(i);
                nuevas.insert(clave(serie, numero));
            }
            hechas = true;
        }
        return nuevas.contains(clave(lvData->Texto(j, 0), lvData->Texto(j, 1)));
    };

    int j = desde; // the list's row that answers to the answer's row i
    int i = desde;
    for (; i < desde + c.nuevas && j < fin; ++i, ++j) {
        const QStringList& f = texto(i);
        int quitar = 0;
        while (j + quitar < fin &&
               !(lvData->Texto(j + quitar, 0) == f.at(0) && lvData->Texto(j + quitar, 1) == f.at(1)) &&
               !sigue(j + quitar))
            ++quitar;
        if (quitar > 0) {
            lvData->QuitarItems(j, quitar);
            fin -= quitar;
            if (j == fin)
                break;
        }
        for (int k = 0; k < f.size(); ++k)
            if (lvData->Texto(j, k) != f.at(k))
                lvData->FijarTexto(j, k, f.at(k));
    }
    if (j < fin)
        lvData->QuitarItems(j, fin - j);
    if (i < desde + c.nuevas) {
        const int cuantos = desde + c.nuevas - i;
        auto entran = std::make_shared<PedidosEntrantes>();
        entran->lotes = lotes_;
        entran->filas.reserve(size_t(cuantos));
        entran->hechos.reserve(size_t(cuantos));
        for (int k = i; k < i + cuantos; ++k) {
            entran->filas.emplace_back(vistas_[size_t(k)].lote, vistas_[size_t(k)].fila);
            entran->hechos.push_back(vistas_[size_t(k)].textos);
        }
        lvData->InsertarItems(j, cuantos, std::move(entran));
    }
    listaAlDia_ = true;
    if (n == 0)
        return;

    int destino = 0;
    if (antes >= 0) {
        destino = std::min(antes, n - 1);
        const auto elegida = [&](int k) {
            if (k < 0 || k >= n)
                return false;
            const auto [serie, numero] = serieNumero(k);
            return serie == serieElegida && numero == numeroElegido;
        };
        // Its order is most often still at its place, or moved by the rows taken out or put in above.
        const int movida = antes >= desde + c.viejas ? antes - c.viejas + c.nuevas : antes;
        if (elegida(antes)) {
            destino = antes;
        } else if (elegida(movida)) {
            destino = movida;
        } else {
            for (int k = 0; k < n; ++k)
                if (elegida(k)) {
                    destino = k;
                    break;
                }
        }
    }
    if (lvData->Seleccionado() != destino)
        lvData->Seleccionar(destino);
}

void frmMov_CobrosCon::alVencer()
{
    // The reload stops the timer for its span and starts it again when the screen stays.
    recargar(true);
}

void frmMov_CobrosCon::reanudar()
{
    if (Cargada())
        tRefresh->start();
}

void frmMov_CobrosCon::KeyDown(Tecla& tecla)
{
    // A disabled screen takes no input while a screen it opened is open.
    if (!isEnabled())
        return;
    if (tecla.control == lvData)
        tRefresh->stop();
}

void frmMov_CobrosCon::KeyPress(Tecla& tecla)
{
    if (!isEnabled())
        return;
    if (tecla.control == lvData && tecla.caracter == QChar(13)) {
        tecla.caracter = QChar(0);
        entregarPedido();
    }
}

void frmMov_CobrosCon::KeyUp(Tecla& tecla)
{
    if (!isEnabled())
        return;
    if (tecla.control != lvData)
        return;
    if (tecla.Es(Qt::Key_F1)) {
        abrirBusqueda(PantallasCobro().CobrosScan);
    } else if (tecla.Es(Qt::Key_F2)) {
        abrirBusqueda(PantallasCobro().CobrosSearch);
    } else {
        if (tecla.Es(Qt::Key_F12))
            liberarPedido();
        reanudar();
    }
}

void frmMov_CobrosCon::entregarPedido()
{
    if (!ValidaEquipoCaja()) {
        // The refusal box took the key's release, which would have restarted the refresh.
        reanudar();
        return;
    }
    if (lvData->Cantidad() == 0)
        return;
    tRefresh->stop();
    const int fila = lvData->Seleccionado();
    const auto& abrir = PantallasCobro().CobrosData;
    if (!abrir) {
        Dialogos::Informar(TextoPantallaNoDisponible, Dialogos::TituloPrograma);
        reanudar();
        return;
    }
    abrirHija(abrir(lvData->Texto(fila, 0), lvData->Texto(fila, 1), lvData->Texto(fila, 3)));
}

void frmMov_CobrosCon::abrirBusqueda(const std::function<Pantalla*()>& abrir)
{
    tRefresh->stop();
    if (!abrir) {
        Dialogos::Informar(TextoPantallaNoDisponible, Dialogos::TituloPrograma);
        reanudar();
        return;
    }
    abrirHija(abrir());
}

void frmMov_CobrosCon::abrirHija(Pantalla* hija)
{
    if (!hija) {
        reanudar();
        return;
    }
    // The child's every close path enables this screen and focuses it (the activation reloads the
    // list); the refresh runs again from then on.
    Pantallas::abrirModal(this, hija, [this] { reanudar(); });
}

void frmMov_CobrosCon::liberarPedido()
{
    if (lvData->Cantidad() == 0)
        return;
    const int fila = lvData->Seleccionado();
    const QString serie = lvData->Texto(fila, 0);
    const Valor numero(ValorNumerico(lvData->Texto(fila, 1)).parteEntera());
    {
        Operacion op(QStringLiteral("S"));
        if (!op.Abierta())
            return;
        try {
            op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetPedidosPos"))
                            .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("C")))
                            .Param(QStringLiteral("@SERIE"), Valor(serie))
                            .Param(QStringLiteral("@NUMERO"), numero));
        } catch (const ErrorBaseDatos&) {
            // Nothing is reported: the reload shows whether the order has left the list.
        }
    }
    CargarPendientes();
}

} // namespace tramonta
