#pragma once
// The audit box of the catalogue edit screens: who created the record and when, who changed it last
// and when, from the columns IdUsuarioCrea, FechaCrea, IdUsuarioModifica and FechaModifica.
#include <QGroupBox>

#include "db/Recordset.h"
#include "platform/forms/Etiqueta.h"

namespace tramonta
{

class CajaAuditoria : public QGroupBox
{
    Q_OBJECT
public:
    explicit CajaAuditoria(QWidget* padre = nullptr);

    Etiqueta* IdUsuarioCrea;
    Etiqueta* FechaCrea;
    Etiqueta* IdUsuarioModifica;
    Etiqueta* FechaModifica;

    // From the current row; a Null (a record never changed) shows nothing.
    void Mostrar(const Recordset& rs);
    void Limpiar();

    // "dd-mmm-yyyy hh:mm:ss AMPM"; empty for Null.
    static QString FechaAuditoria(const Valor& fecha);
};

} // namespace tramonta
