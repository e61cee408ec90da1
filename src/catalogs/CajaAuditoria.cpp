/*
 * Builds a two-row group box of captions and fills it from four audit columns of a recordset's
 * current row: user ids as shown text, dates through one shared formatter. Mostrar overwrites the
 * same four captions that Limpiar blanks, so nothing of an earlier record stays behind.
 */
#include "catalogs/CajaAuditoria.h"

#include <QGridLayout>
#include <QLabel>

#include "platform/text/Formato.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

CajaAuditoria::CajaAuditoria(QWidget* padre) : QGroupBox(QStringLiteral("Informacion de Auditoria"), padre)
{
    setObjectName(QStringLiteral("Auditoria"));
    IdUsuarioCrea = new Etiqueta(QStringLiteral("IdUsuarioCrea"), this);
    FechaCrea = new Etiqueta(QStringLiteral("FechaCrea"), this);
    IdUsuarioModifica = new Etiqueta(QStringLiteral("IdUsuarioModifica"), this);
    FechaModifica = new Etiqueta(QStringLiteral("FechaModifica"), this);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Generado Por:"), this), 0, 0);
    g->addWidget(IdUsuarioCrea, 0, 1);
    g->addWidget(FechaCrea, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Ultima Modificación:"), this), 1, 0);
    g->addWidget(IdUsuarioModifica, 1, 1);
    g->addWidget(FechaModifica, 1, 2);
    // Only the date column takes spare width, so the user ids stay beside their row titles when
    // the box widens.
    g->setColumnStretch(2, 1);
}

QString CajaAuditoria::FechaAuditoria(const Valor& fecha)
{
    if (fecha.esNulo())
        return {};
    return Formato(fecha.aFechaHora(), QStringLiteral("dd-mmm-yyyy hh:mm:ss AMPM"));
}

void CajaAuditoria::Mostrar(const Recordset& rs)
{
    // Columns are read by name: their order in the answer is free, but the query behind rs has to
    // return these four.
    IdUsuarioCrea->Caption(TextoMostrado(rs["IdUsuarioCrea"]));
    FechaCrea->Caption(FechaAuditoria(rs["FechaCrea"]));
    IdUsuarioModifica->Caption(TextoMostrado(rs["IdUsuarioModifica"]));
    FechaModifica->Caption(FechaAuditoria(rs["FechaModifica"]));
}

void CajaAuditoria::Limpiar()
{
    for (Etiqueta* e : {IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica})
        e->Caption(QString());
}

} // namespace tramonta
