/*
 * Edits one connection entry and hands the result to the grid of the list window. The list sets
 * the mode in pTag, and for a change also the row in Tag and the current values, before opening it
 * as a modal window. Grabar checks the text, finds or appends the row, copies the fields and marks
 * the list as changed; that mark is what later makes the list write its file. Leaving with "Salir"
 * touches neither the grid nor the mark.
 */
#include "shell/frmCat_ConexionesData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/Ini.h"
#include "shell/frmCat_Conexiones.h"

namespace tramonta
{

namespace
{

// Every character counts, blanks included.
qsizetype largo(const CajaTexto* caja)
{
    // Counts code points and not UTF-16 units: a character outside the basic plane takes two units
    // in a QString but counts as one here.
    return caja->text().toUcs4().size();
}

} // namespace

frmCat_ConexionesData::frmCat_ConexionesData() : Pantalla(QStringLiteral("frmCat_ConexionesData"))
{
    Caption(QStringLiteral("Detalle de Conexion"));
    Correlativo = new CajaTexto(QStringLiteral("Correlativo"), this);
    // The number is the entry's position, which the list works out, so it is shown but cannot be
    // typed over.
    Correlativo->setReadOnly(true);
    Descripcion = new CajaTexto(QStringLiteral("Descripcion"), this);
    Servidor = new CajaTexto(QStringLiteral("Servidor"), this);
    WS1 = new CajaTexto(QStringLiteral("WS1"), this);
    WS2 = new CajaTexto(QStringLiteral("WS2"), this);
    for (CajaTexto* c : {Descripcion, Servidor, WS1, WS2})
        c->SeleccionarAlEnfocar(true);
    WebService = Nombrado(new QCheckBox(this), "WebService");
    pTag = new Etiqueta(QStringLiteral("pTag"), this);
    // A label that is never shown; it serves to carry the mode from the list to Grabar.
    pTag->setVisible(false);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    int fila = 0;
    // The row counter is captured by reference, so the order of the calls below is the order of
    // the fields on screen.
    auto agregar = [&](const char* etiqueta, QWidget* control) {
        campos->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
        campos->addWidget(control, fila, 1);
        ++fila;
    };
    agregar("Correlativo:", Correlativo);
    agregar("Empresa:", Descripcion);
    agregar("Servidor:", Servidor);
    agregar("WS1:", WS1);
    agregar("WS2:", WS2);
    agregar("WebService:", WebService);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(pTag);
    todo->addLayout(botones);
    resize(440, 260);

    QWidget* orden[] = {Descripcion, Servidor, WS1, WS2, WebService, btActualizar, btRegresar};
    // Links each control to the one before it: seven controls make six links, starting at i = 1 so
    // that i - 1 exists.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    MoverConEnterYEsc(true);
    connect(btActualizar, &QPushButton::clicked, this, &frmCat_ConexionesData::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmCat_ConexionesData::Grabar()
{
    // Four characters are refused and five are enough: "Lima" stops here, "Norte" goes on. Blanks
    // count, so five blanks pass as well.
    if (largo(Descripcion) < 5) {
        MensajeError(QStringLiteral("La descripcion debe ser mayor a 5 caracteres"));
        return;
    }
    if (largo(Servidor) < 5) {
        MensajeError(QStringLiteral("El servidor debe contener mas de 5 caracteres"));
        return;
    }
    // The server name later becomes part of a connection string, so its content is tested as well
    // as its length. The focus goes back to the box to be corrected.
    if (!ValorConexionAceptable(Servidor->text())) {
        MensajeError(MensajeServidorNoValido);
        Servidor->setFocus();
        return;
    }
    // Looks for the list already open and does not create one, since a new list would not be the
    // one being edited.
    frmCat_Conexiones* lista = Pantallas::cargada<frmCat_Conexiones>();
    if (!lista) {
        Cerrar();
        return;
    }
    Rejilla* g = lista->vsData;
    int f = 0;
    if (pTag->Caption() == QLatin1String("M")) {
        bool ok = false;
        // Valid rows run from 1 to Filas() - 1. Row 0 is the heading, and text that is not a
        // number leaves ok false.
        f = Tag.toInt(&ok);
        if (!ok || f < 1 || f >= g->Filas())
            return; // the row it was opened for is gone
    } else {
        // The row is appended at this point and not when the window opens, so leaving without
        // saving adds no blank entry. With 3 entries it becomes row 4, the number Correlativo
        // already shows.
        f = g->AgregarFila();
        g->FijarTexto(f, frmCat_Conexiones::colNumero, Correlativo->text());
    }
    g->FijarTexto(f, frmCat_Conexiones::colEmpresa, Descripcion->text());
    g->FijarTexto(f, frmCat_Conexiones::colServidor, Servidor->text());
    g->FijarTexto(f, frmCat_Conexiones::colWS1, WS1->text());
    g->FijarTexto(f, frmCat_Conexiones::colWS2, WS2->text());
    g->FijarCasilla(f, frmCat_Conexiones::colWebService, WebService->isChecked());
    g->AjustarColumnas(1);
    // Without this mark the list would close without writing, and the edit would be lost with the
    // grid.
    lista->Tag = QStringLiteral("S");
    Cerrar();
}

} // namespace tramonta
