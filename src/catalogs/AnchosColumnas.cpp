#include "catalogs/AnchosColumnas.h"

#include <cmath>

#include "db/Sesion.h"
#include "platform/forms/Lista.h"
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

} // namespace tramonta
