#include "collections/frmMov_CobrosCon.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "catalogs/AnchosColumnas.h"
#include "db/Conexion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/Permisos.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString CodigoLista = QStringLiteral("-CCC");
const QString FormatoFecha = QStringLiteral("dd-MMM-yyyy HH:MM:SS AMPM");

// Result columns in the list's column order.
const std::array<QString, 6> ColumnasFila = {QStringLiteral("SERIE"),    QStringLiteral("NUMERO"),
                                             QStringLiteral("FECHA"),    QStringLiteral("TNOMBRE"),
                                             QStringLiteral("IDMONEDA"), QStringLiteral("VALOR")};
constexpr int ColumnaFecha = 2;

int indiceColumna(const Recordset& rs, const QString& nombre)
{
    const QStringList& columnas = rs.Columnas();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    throw ErrorBaseDatos(QStringLiteral("Falta la columna ") + nombre);
}

// The rows as the list shows them; an answer without rows empties the list. Throws on an unusable
// answer (a missing column, a Null).
std::vector<QStringList> filasMostradas(const Recordset& rs)
{
    std::vector<QStringList> filas;
    if (rs.TodasLasFilas().empty())
        return filas;
    std::array<int, 6> indices{};
    for (size_t c = 0; c < ColumnasFila.size(); ++c)
        indices[c] = indiceColumna(rs, ColumnasFila[c]);
    filas.reserve(rs.TodasLasFilas().size());
    for (const Recordset::Fila& fila : rs.TodasLasFilas()) {
        QStringList textos;
        textos.reserve(int(indices.size()));
        for (size_t c = 0; c < indices.size(); ++c) {
            const Valor& v = fila.at(size_t(indices[c]));
            if (int(c) == ColumnaFecha)
                textos << Formato(v.aFechaHora(), FormatoFecha);
            else
                textos << TextoDeValor(v);
        }
        filas.push_back(std::move(textos));
    }
    return filas;
}

} // namespace

PantallasDelCobro& PantallasCobro()
{
    static PantallasDelCobro p;
    return p;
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

void frmMov_CobrosCon::Load()
{
    LeerAnchosColumnas(lvData, CodigoLista);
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

    std::vector<QStringList> filas;
    {
        CursorEspera espera;
        if (!AbrirConexion())
            return;
        CierreConexion cierre;
        QString negativa;
        try {
            Recordset rs =
                Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                      .Param(QStringLiteral("@IDCAJA"), Valor(Tag))
                                      .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("07"))));
            if (!rs.Fin())
                negativa = rs["ERR"].textoONada();
            if (negativa.isEmpty())
                filas = filasMostradas(rs);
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
            espera.Terminar();
            MensajeError(negativa);
            Cerrar();
            return;
        }
    }
    mostrarFilas(filas);
}

void frmMov_CobrosCon::mostrarFilas(const std::vector<QStringList>& filas)
{
    // The rows are rewritten where they stand, so the view keeps its scroll position and the
    // highlight can follow its order.
    const int antes = lvData->Seleccionado();
    QString serie, numero;
    if (antes >= 0) {
        serie = lvData->Texto(antes, 0);
        numero = lvData->Texto(antes, 1);
    }
    const int n = int(filas.size());
    for (int i = 0; i < n; ++i) {
        const QStringList& f = filas[size_t(i)];
        if (i < lvData->Cantidad()) {
            for (int c = 0; c < f.size(); ++c)
                if (lvData->Texto(i, c) != f.at(c))
                    lvData->FijarTexto(i, c, f.at(c));
        } else {
            lvData->AgregarItem(f.at(0), f.mid(1));
        }
    }
    while (lvData->Cantidad() > n)
        lvData->QuitarItem(lvData->Cantidad() - 1);
    if (n == 0)
        return;

    int destino = 0;
    if (antes >= 0) {
        auto esElPedido = [&](int i) {
            return filas[size_t(i)].at(0) == serie && filas[size_t(i)].at(1) == numero;
        };
        destino = std::min(antes, n - 1);
        if (!esElPedido(destino))
            for (int i = 0; i < n; ++i)
                if (esElPedido(i)) {
                    destino = i;
                    break;
                }
    }
    if (lvData->Seleccionado() != destino)
        lvData->Seleccionar(destino);
}

void frmMov_CobrosCon::alVencer()
{
    // The reload stops the timer for its span and starts it again when the screen stays.
    CargarPendientes();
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
        CursorEspera espera;
        if (!AbrirConexion(QStringLiteral("S")))
            return;
        CierreConexion cierre;
        try {
            Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetPedidosPos"))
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
