#include "catalogs/AnchosColumnas.h"

#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "db/Sesion.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Twips.h"
#include "platform/settings/PerfilUsuario.h"

namespace tramonta
{

namespace
{
QString seccion(const QString& codigo)
{
    return Sesion.IdUsuario + codigo;
}

int leerAncho(const QString& texto)
{
    bool ok = false;
    const double ancho = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(ancho) || ancho > 1e7)
        return AnchoColumnaInicial;
    return static_cast<int>(std::lround(std::max(0.0, ancho)));
}
} // namespace

void LeerAnchosColumnas(Lista* lista, const QString& codigo)
{
    const QString s = seccion(codigo);
    const QString inicial = QString::number(AnchoColumnaInicial);
    for (int c = 0; c < lista->Columnas(); ++c) {
        const QString etiqueta = lista->EtiquetaColumna(c);
        if (!etiqueta.isEmpty())
            lista->FijarAnchoColumna(c, leerAncho(LeerPerfil(s, etiqueta, inicial)));
    }
}

void EscribirAnchosColumnas(Lista* lista, const QString& codigo)
{
    const QString s = seccion(codigo);
    for (int c = 0; c < lista->Columnas(); ++c) {
        const QString etiqueta = lista->EtiquetaColumna(c);
        if (!etiqueta.isEmpty())
            EscribirPerfil(s, etiqueta, QString::number(lista->AnchoColumna(c)));
    }
}

void AjustarAnchosAlContenido(Lista* lista, const QString& codigo)
{
    const QString s = seccion(codigo);
    struct Estado {
        QSet<int> libres;
        bool ajustando = false;
        bool pendiente = false;
        // The columns have been fitted to the rows once; from then on they only widen.
        bool ajustada = false;
        // Rows measured in this turn of the event loop, and whether more changed than are worth
        // measuring one by one.
        int medidas = 0;
        bool muchas = false;
    };
    auto estado = std::make_shared<Estado>();
    for (int c = 0; c < lista->Columnas(); ++c) {
        const QString etiqueta = lista->EtiquetaColumna(c);
        if (!etiqueta.isEmpty() && LeerPerfil(s, etiqueta, QString()).isEmpty())
            estado->libres.insert(c);
    }
    if (estado->libres.isEmpty())
        return;
    // Watched as a QObject: the model also signals while the list is being destroyed, when it is no
    // longer a Lista and must not be converted to one.
    const QPointer<QObject> viva(lista);
    const auto fijar = [lista, estado](int c, int pixeles) {
        estado->ajustando = true;
        lista->setColumnWidth(c, pixeles);
        estado->ajustando = false;
    };
    // Never below the inch a column starts with: the width is written at closing and comes back as
    // the user's, so a fit to a header alone (no row yet) would stay narrow for good.
    const auto ajustar = [lista, estado] {
        estado->ajustando = true;
        for (int c : std::as_const(estado->libres)) {
            lista->resizeColumnToContents(c);
            if (lista->columnWidth(c) < TwipsAPixeles(AnchoColumnaInicial))
                lista->FijarAnchoColumna(c, AnchoColumnaInicial);
        }
        estado->ajustando = false;
        estado->ajustada = lista->Cantidad() > 0;
    };
    // The rows the view samples for a fit (1,000 by default): widening over them, however many rows
    // changed, costs what one fit costs.
    const auto ensancharMuestra = [lista, estado, fijar] {
        for (int c : std::as_const(estado->libres)) {
            const int antes = lista->columnWidth(c);
            estado->ajustando = true;
            lista->resizeColumnToContents(c);
            estado->ajustando = false;
            if (lista->columnWidth(c) < antes)
                fijar(c, antes);
        }
    };
    const auto alFinDelTurno = [viva, lista, estado, ajustar, ensancharMuestra] {
        estado->pendiente = false;
        if (!viva)
            return;
        if (!estado->ajustada)
            ajustar();
        else if (estado->muchas)
            ensancharMuestra();
        estado->medidas = 0;
        estado->muchas = false;
    };
    // Once per turn of the event loop, however many changes a reload made.
    const auto programar = [viva, estado, alFinDelTurno] {
        if (estado->pendiente || !viva)
            return;
        estado->pendiente = true;
        QTimer::singleShot(0, viva.data(), alFinDelTurno);
    };
    // Rows [primera, ultima] in columns [desde, hasta] were put in or rewritten: a free column whose
    // texts there need more room widens to them; none narrows. The first fill is fitted whole.
    const auto ensanchar = [viva, lista, estado, fijar, programar](int primera, int ultima, int desde,
                                                                   int hasta) {
        if (!viva)
            return;
        programar();
        if (!estado->ajustada || estado->muchas)
            return;
        const int filas = ultima - primera + 1;
        if (estado->medidas + filas > lista->header()->resizeContentsPrecision()) {
            estado->muchas = true;
            return;
        }
        estado->medidas += filas;
        const QAbstractItemModel* modelo = lista->model();
        // Items have no parent: only the tree's column is indented, and only under a decorated root.
        const int sangria = lista->rootIsDecorated() ? lista->indentation() : 0;
        for (int c : std::as_const(estado->libres)) {
            if (c < desde || c > hasta)
                continue;
            int ancho = 0;
            for (int f = primera; f <= ultima; ++f)
                ancho = std::max(ancho, lista->sizeHintForIndex(modelo->index(f, c)).width() +
                                            (c == lista->treePosition() ? sangria : 0));
            if (ancho > lista->columnWidth(c))
                fijar(c, ancho);
        }
    };
    QAbstractItemModel* modelo = lista->model();
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, lista,
                     [ensanchar](const QModelIndex&, int primera, int ultima) {
                         ensanchar(primera, ultima, 0, std::numeric_limits<int>::max());
                     });
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, lista,
                     [ensanchar](const QModelIndex& arriba, const QModelIndex& abajo) {
                         if (arriba.isValid() && abajo.isValid())
                             ensanchar(arriba.row(), abajo.row(), arriba.column(), abajo.column());
                     });
    // Emptied and filled anew: fitted anew once it fills.
    QObject::connect(modelo, &QAbstractItemModel::modelReset, lista, [estado, programar] {
        estado->ajustada = false;
        programar();
    });
    // A width set by anyone else (the user's drag, the screen) is kept from then on.
    QObject::connect(lista->header(), &QHeaderView::sectionResized, lista, [estado](int columna, int, int) {
        if (!estado->ajustando)
            estado->libres.remove(columna);
    });
    ajustar();
}

} // namespace tramonta
