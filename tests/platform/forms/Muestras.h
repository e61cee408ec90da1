/*
 * Drives sample screens that reach one another through Pantallas and keep what happened to them in
 * public counters, texts and event lists. The list screen sets Catalogo::NuevoRegistro and the
 * code box, then opens the edit screen, which reads both on activation and on saving, writes to
 * the shared rows and has the list reload. That flag and the rows are static, so they outlast a
 * screen. The search screen passes its number on first and shows the next screen only while it
 * unloads.
 */
#pragma once
// Small screens written on the forms layer the way the program's screens are: a catalogue list with
// its edit screen, an opening screen that takes a new period at every activation, a pending-orders
// style list driven by keys and a timer, and a search that hands over to a further screen.
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <ostream>
#include <vector>

#include "platform/dialogs/Dialogos.h"
#include "platform/forms/BarraHerramientas.h"
#include "platform/forms/CajaTexto.h"
#include "platform/forms/Etiqueta.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantalla.h"
#include "platform/forms/Pantallas.h"
#include "platform/forms/Rejilla.h"
#include "support/Pruebas.h"

namespace tramonta::pruebas
{

// What the "server" holds for the sample catalogue.
struct Catalogo {
    // Returns a reference to the one vector, created at the first call, so changes made through it
    // are seen by every later caller. Rows stay until something clears them, also from one test to
    // the next in the same process.
    static std::vector<std::pair<QString, QString>>& filas()
    {
        static std::vector<std::pair<QString, QString>> f;
        return f;
    }
    // Chooses between adding and modifying when the edit screen activates and saves. It keeps its
    // last value, so it has to be set before each opening.
    static inline bool NuevoRegistro = false;
};

// Nuevo and Modificar use members of this class, so their bodies come after its definition.
class frmMuestra_Datos;

class frmMuestra_Lista : public Pantalla
{
public:
    frmMuestra_Lista() : Pantalla(QStringLiteral("frmMuestra_Lista"))
    {
        auto* l = new QVBoxLayout(this);
        Consulta = new CajaTexto(QStringLiteral("Consulta"), this);
        Consulta->SeleccionarAlEnfocar(true);
        Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
        Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Nuevo"), QStringLiteral("Agregar Rango"));
        Toolbar1->AgregarBoton(QStringLiteral("M"), QStringLiteral("Modificar"),
                               QStringLiteral("Modificar Rango"));
        Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Salir"),
                               QStringLiteral("Menu Principal"));
        vsData = new Rejilla(QStringLiteral("vsData"), this);
        // Column 0 gets no header text; the code goes in column 1, where Modificar reads it back.
        vsData->FijarColumnas(3);
        vsData->FijarFilas(1);
        vsData->FijarTexto(0, 1, QStringLiteral("Codigo"));
        vsData->FijarTexto(0, 2, QStringLiteral("Descripcion"));
        l->addWidget(Toolbar1);
        l->addWidget(Consulta);
        l->addWidget(vsData);
        Caption(QStringLiteral("Cajas"));
        connect(Toolbar1, &BarraHerramientas::botonPulsado, this, [this](const QString& clave) {
            if (clave == QLatin1String("N"))
                Nuevo();
            else if (clave == QLatin1String("M"))
                Modificar();
            else if (clave == QLatin1String("S"))
                Cerrar();
        });
        connect(vsData, &Rejilla::dobleClic, this, [this] { Modificar(); });
    }

    // The public reload of the list/edit pattern.
    void GetDatos()
    {
        ++recargas;
        // Cutting back to the header row first keeps a reload from adding the records a second
        // time: two records leave three rows however often this runs.
        vsData->FijarFilas(1);
        for (const auto& [codigo, descripcion] : Catalogo::filas())
            vsData->AgregarFila({codigo, descripcion});
        vsData->AjustarColumnas(1);
    }

    void Nuevo();
    void Modificar();

    CajaTexto* Consulta;
    BarraHerramientas* Toolbar1;
    Rejilla* vsData;
    int cargas = 0;
    int activaciones = 0;
    int recargas = 0;
    // Starts as a question mark so that a load with an empty Tag can be told from no load at all.
    QString tagAlCargar = QStringLiteral("?");
    QString tagAlActivar;

protected:
    void Load() override
    {
        ++cargas;
        tagAlCargar = Tag;
    }
    void Activate() override
    {
        ++activaciones;
        tagAlActivar = Tag;
        GetDatos();
    }
    // Enter in the grid takes the same path as a double click, and Esc there goes back to the
    // search box. A key handled here has its character replaced by a null one, which the caller
    // sees because t is a reference; other keys keep theirs.
    void KeyPress(Tecla& t) override
    {
        if (t.control == vsData && t.caracter.unicode() == 13) {
            Modificar();
            t.caracter = QChar();
        } else if (t.control == vsData && t.caracter.unicode() == 27) {
            Consulta->setFocus();
            t.caracter = QChar();
        } else if (t.control == Consulta && t.caracter.unicode() == 13) {
            GetDatos();
            t.caracter = QChar();
        }
    }
};

class frmMuestra_Datos : public Pantalla
{
public:
    frmMuestra_Datos() : Pantalla(QStringLiteral("frmMuestra_Datos"))
    {
        auto* l = new QVBoxLayout(this);
        idCodigo = new CajaTexto(QStringLiteral("idCodigo"), this);
        Descripcion = new CajaTexto(QStringLiteral("Descripcion"), this);
        btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
        btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (QWidget* w : {static_cast<QWidget*>(idCodigo), static_cast<QWidget*>(Descripcion),
                           static_cast<QWidget*>(btActualizar), static_cast<QWidget*>(btRegresar)})
            l->addWidget(w);
        MoverConEnterYEsc(true);
        connect(btActualizar, &QPushButton::clicked, this, [this] { Grabar(); });
        connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
    }

    // A new record is numbered from the row count before it is added, so with two rows it becomes
    // "3", and the code box is not read. A modification changes each row whose code matches the
    // box, and none if there is no match.
    void Grabar()
    {
        auto& filas = Catalogo::filas();
        if (Catalogo::NuevoRegistro)
            filas.emplace_back(QString::number(filas.size() + 1), Descripcion->text());
        else
            for (auto& f : filas)
                if (f.first == idCodigo->text())
                    f.second = Descripcion->text();
        // The reload comes after the rows have changed, so the list shows the saved text.
        Pantallas::de<frmMuestra_Lista>()->GetDatos();
        Cerrar();
    }

    CajaTexto* idCodigo;
    CajaTexto* Descripcion;
    QPushButton* btActualizar;
    QPushButton* btRegresar;
    int lecturas = 0;
    // Set to true, it makes QueryUnload ask for the closing to be cancelled.
    bool cancelarCierre = false;
    int descargas = 0;

protected:
    void Activate() override
    {
        // The record is read once, at the first activation, and only for a modification.
        if (leido_ || Catalogo::NuevoRegistro)
            return;
        // Without this mark, a later activation would put the stored description back over what
        // had been typed.
        leido_ = true;
        ++lecturas;
        for (const auto& f : Catalogo::filas())
            if (f.first == idCodigo->text())
                Descripcion->setText(f.second);
    }
    void QueryUnload(bool& cancelar) override { cancelar = cancelarCierre; }
    void Unload() override { ++descargas; }

private:
    bool leido_ = false;
};

inline void frmMuestra_Lista::Nuevo()
{
    // Set before opening, because the edit screen's Activate looks at it to decide whether to read
    // a record.
    Catalogo::NuevoRegistro = true;
    auto* datos = Pantallas::de<frmMuestra_Datos>();
    datos->idCodigo->setText(QStringLiteral("Auto.."));
    Pantallas::abrirModal(this, datos);
}

inline void frmMuestra_Lista::Modificar()
{
    // With no current row there is no code to look up, so nothing opens and the flag stays as it
    // was.
    if (!vsData->HayFilaActual())
        return;
    Catalogo::NuevoRegistro = false;
    auto* datos = Pantallas::de<frmMuestra_Datos>();
    // The code must be in the box before the screen opens, since Activate finds the record by it.
    datos->idCodigo->setText(vsData->Texto(vsData->FilaActual(), 1));
    Pantallas::abrirModal(this, datos);
}

// Takes a new period at every activation and reports it in a box, as an opening screen does.
class frmMuestra_Apertura : public Pantalla
{
public:
    frmMuestra_Apertura() : Pantalla(QStringLiteral("frmMuestra_Apertura"))
    {
        auto* l = new QVBoxLayout(this);
        idCaja = new Etiqueta(QStringLiteral("idCaja"), this);
        l->addWidget(idCaja);
    }
    Etiqueta* idCaja;
    int periodos = 0;

protected:
    void Activate() override
    {
        // Counted before the box is shown, so the first activation reports "Periodo 1". No mark
        // limits this to one run, unlike the reading in frmMuestra_Datos.
        ++periodos;
        Dialogos::Informar(QStringLiteral("Periodo %1").arg(periodos), QStringLiteral("Apertura"));
    }
};

// A list driven by keys, with a refresh timer paused while a key is held down.
class frmMuestra_Pendientes : public Pantalla
{
public:
    frmMuestra_Pendientes() : Pantalla(QStringLiteral("frmMuestra_Pendientes"))
    {
        auto* l = new QVBoxLayout(this);
        lvData = new Lista(QStringLiteral("lvData"), this);
        lvData->AgregarColumna(QStringLiteral("SERIE"), 1440, QStringLiteral("C1"));
        lvData->AgregarColumna(QStringLiteral("NUMERO"), 1440, QStringLiteral("C2"));
        lvData->AgregarItem(QStringLiteral("A"), {QStringLiteral("1")});
        lvData->AgregarItem(QStringLiteral("A"), {QStringLiteral("2")});
        btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
        l->addWidget(lvData);
        l->addWidget(btRegresar);
        // The interval is in milliseconds, so five seconds; each later start() begins the wait
        // afresh.
        tRefresh.setInterval(5000);
        tRefresh.start();
    }
    Lista* lvData;
    QPushButton* btRegresar;
    QTimer tRefresh;
    QStringList sucesos; // "abajo F12", "arriba F12", "caracter 13"...

protected:
    void KeyDown(Tecla& t) override
    {
        if (t.control != lvData)
            return;
        // Holding F12 logs "abajo F12" and then "abajo F12 repetida" for each repeat.
        sucesos << QStringLiteral("abajo %1%2")
                       .arg(nombre(t.codigo), t.repetida ? QStringLiteral(" repetida") : QString());
        tRefresh.stop();
    }
    void KeyPress(Tecla& t) override
    {
        if (t.control == lvData)
            sucesos << QStringLiteral("caracter %1").arg(t.caracter.unicode());
    }
    void KeyUp(Tecla& t) override
    {
        if (t.control != lvData)
            return;
        sucesos << QStringLiteral("arriba %1").arg(nombre(t.codigo));
        // The selected row is read at release, after the "arriba F12" entry, so the text is that
        // of the row selected by then.
        if (t.codigo == Qt::Key_F12)
            sucesos << QStringLiteral("liberar %1").arg(lvData->Texto(lvData->Seleccionado(), 1));
        // KeyDown stops the timer for F1 and F2 as well, so after either one it stays stopped
        // until another key is released on the list.
        if (t.codigo != Qt::Key_F1 && t.codigo != Qt::Key_F2)
            tRefresh.start();
    }

private:
    static QString nombre(int codigo)
    {
        // Qt numbers the function keys consecutively, so F12 gives 11 + 1 = 12.
        if (codigo >= Qt::Key_F1 && codigo <= Qt::Key_F35)
            return QStringLiteral("F%1").arg(codigo - Qt::Key_F1 + 1);
        if (codigo == Qt::Key_Return)
            return QStringLiteral("Enter");
        if (codigo == Qt::Key_Down)
            return QStringLiteral("Abajo");
        // Suits keys whose Qt code equals their character, as Key_A gives "A".
        return QString(QChar(codigo));
    }
};

// The collection screen of the sample road; a search hands over to it.
class frmMuestra_Cobro : public Pantalla
{
public:
    frmMuestra_Cobro() : Pantalla(QStringLiteral("frmMuestra_Cobro"))
    {
        auto* l = new QVBoxLayout(this);
        Numero = new Etiqueta(QStringLiteral("Numero"), this);
        l->addWidget(Numero);
    }
    Etiqueta* Numero;
};

// Closes itself after a hand-over and shows the collection screen from its closing; closed without
// one it gives its caller back.
class frmMuestra_Busqueda : public Pantalla
{
public:
    frmMuestra_Busqueda() : Pantalla(QStringLiteral("frmMuestra_Busqueda"))
    {
        auto* l = new QVBoxLayout(this);
        tNumero = new CajaTexto(QStringLiteral("tNumero"), this);
        l->addWidget(tNumero);
    }
    void Entregar()
    {
        Pantallas::de<frmMuestra_Cobro>()->Numero->Caption(tNumero->text());
        // Has to be set before Cerrar, because Unload reads it to tell a hand-over from a plain
        // closing.
        pedidoSeleccionado_ = true;
        Cerrar();
    }
    CajaTexto* tNumero;

protected:
    void Unload() override
    {
        if (!pedidoSeleccionado_)
            return;
        auto* cobro = Pantallas::de<frmMuestra_Cobro>();
        // The hand-over is made before the collection screen is shown, while this screen is still
        // unloading.
        Pantallas::traspasar(this, cobro);
        cobro->Mostrar();
    }

private:
    // Only Entregar changes it and nothing sets it back, so it holds for the rest of this object's
    // life.
    bool pedidoSeleccionado_ = false;
};

} // namespace tramonta::pruebas
