#include "catalogs/AnchosColumnas.h"

#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <cmath>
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
    const auto ajustar = [viva, lista, estado] {
        estado->pendiente = false;
        if (!viva)
            return;
        estado->ajustando = true;
        // Never below the inch a column starts with: the width is written at closing and comes back
        // as the user's, so a fit to a header alone (no row yet) would stay narrow for good.
        for (int c : std::as_const(estado->libres)) {
            lista->resizeColumnToContents(c);
            if (lista->columnWidth(c) < TwipsAPixeles(AnchoColumnaInicial))
                lista->FijarAnchoColumna(c, AnchoColumnaInicial);
        }
        estado->ajustando = false;
    };
    // Once per turn of the event loop, however many changes a reload made.
    const auto programar = [viva, estado, ajustar] {
        if (estado->pendiente || !viva)
            return;
        estado->pendiente = true;
        QTimer::singleShot(0, viva.data(), ajustar);
    };
    QAbstractItemModel* modelo = lista->model();
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, lista, programar);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, lista, programar);
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, lista, programar);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, lista, programar);
    QObject::connect(modelo, &QAbstractItemModel::layoutChanged, lista, programar);
    // A width set by anyone else (the user's drag, the screen) is kept from then on.
    QObject::connect(lista->header(), &QHeaderView::sectionResized, lista, [estado](int columna, int, int) {
        if (!estado->ajustando)
            estado->libres.remove(columna);
    });
    ajustar();
}

} // namespace tramonta
