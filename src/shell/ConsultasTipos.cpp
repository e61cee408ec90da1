/*
 * Holds the table of lookup kinds and turns an entry into a database call and its answer into rows
 * of text. armarTipos writes the entries with the Armado helper, and DefinicionesConsulta keeps
 * them for the whole run. For a lookup, BuscarDefinicionConsulta finds the entry by number,
 * LlamadaDeConsulta builds the command from it and FilaDeConsulta reads each record.
 * TextoParaBuscar is a separate step on the typed text that has to come before the call is built.
 * A new kind needs only a new entry, as long as the existing parameter origins and column forms
 * are enough for it.
 */
#include "shell/ConsultasTipos.h"

#include "db/Sesion.h"
#include "platform/text/Formato.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

using Origen = ParametroLlamada::Origen;
using Forma = ColumnaRespuesta::Forma;

// The value stays empty because the typed text is known only when LlamadaDeConsulta builds the
// call. Kind 15 passes another name because its procedure is called with @CONSULTA.
ParametroLlamada busqueda(const char* nombre = "@Consulta")
{
    return {QString::fromLatin1(nombre), Origen::Busqueda, {}};
}

ColumnaRespuesta extra(const char* columna, Forma forma = Forma::Texto)
{
    return {QString::fromLatin1(columna), forma};
}

// Builder for one table entry. Its methods return the object itself, so an entry is a single
// chained expression, and the conversion at the end copies the finished definition into the list.
// The order of the chained calls does not matter, since each sets fields of its own.
struct Armado {
    DefinicionConsulta t;
    Armado(int numero, const char* caption, std::vector<ColumnaConsulta> columnas)
    {
        t.numero = numero;
        t.caption = QString::fromUtf8(caption);
        t.columnas = std::move(columnas);
    }
    Armado& alCargar(bool b)
    {
        t.buscarAlCargar = b;
        return *this;
    }
    Armado& fuente(double puntos)
    {
        t.fuente = puntos;
        return *this;
    }
    // The first two columns given to the constructor show `codigo` and `nombre`, and `extras` fill
    // the rest in the same order, so an entry has two columns more than it has extras: kind 22 has
    // five columns and three extras. An empty `procedimiento` marks a kind whose command is
    // prepared by the caller.
    Armado& llamada(const char* procedimiento, const char* opcion, std::vector<ParametroLlamada> parametros,
                    const char* codigo, const char* nombre, std::vector<ColumnaRespuesta> extras = {})
    {
        t.procedimiento = QString::fromLatin1(procedimiento);
        t.opcion = QString::fromLatin1(opcion);
        t.parametros = std::move(parametros);
        t.columnaCodigo = QString::fromLatin1(codigo);
        t.columnaNombre = QString::fromLatin1(nombre);
        t.extras = std::move(extras);
        return *this;
    }
    // Replaces the parameter name under which LlamadaDeConsulta sends the option, for the
    // procedures that are called with it in capitals.
    Armado& opcionEnMayusculas()
    {
        t.nombreOpcion = QStringLiteral("@OPCION");
        return *this;
    }
    // Only sets the mark; the percent signs are added by TextoParaBuscar. Kind 31 is the one that
    // uses it.
    Armado& envolverEnCaja()
    {
        t.envolverEnCaja = true;
        return *this;
    }
    operator DefinicionConsulta() const { return t; }
};

// The number identifies a kind, not its position: 23 is not in the list, so kind 24 stands at
// index 22. The numbers must stay unique, because the search by number stops at the first match.
std::vector<DefinicionConsulta> armarTipos()
{
    // Shared by the kinds whose only parameter besides the option is the typed text.
    const std::vector<ParametroLlamada> texto = {busqueda()};
    // For kinds 11, 17, 25 and 27, which send the option alone, so the typed text does not reach
    // the server, and for 21 and 26, which have no procedure.
    const std::vector<ParametroLlamada> ninguno;
    // clang-format off
    return {
        Armado(1, "Consulta de Paises", {{"Codigo", 1200}, {"Pais", 4500}})
            .llamada("qorGetPaises", "C", texto, "IdPais", "Nombre"),
        Armado(2, "Consulta de Clientes", {{"Codigo", 1200}, {"Cliente", 5500}, {"", 0}, {"", 0}})
            .llamada("qorGetClientes", "V", texto, "IdCliente", "Cliente", {extra("IdVendedor"), extra("Vendedor")}),
        Armado(3, "Consulta de Articulos", {{"Codigo", 1200}, {"Articulo", 4500}})
            .llamada("qorGetArticulos", "B", texto, "IdArticulo", "Descripcion"),
        Armado(4, "Consulta de Bodegas", {{"Codigo", 1200}, {"Bodega", 5500}})
            .llamada("qorGetBodegas", "B", texto, "IdBodega", "Nombre"),
        Armado(5, "Consulta de Puertos, Aeropuertos y Fronteras",
               {{"Codigo", 0}, {"Puerto, Aeropuerto o Frontera", 4500}, {"Pais", 2500}})
            .llamada("qorGetPaf", "C", texto, "IdPaf", "Paf", {extra("Pais")}),
        Armado(6, "Transporte", {{"Codigo", 0}, {"Transporte", 4500}})
            .llamada("qorGetTransportesCompra", "C", texto, "IdTransporte", "Nombre"),
        Armado(7, "", {{"Codigo", 1200}, {"Bodega", 5500}})
            .llamada("qorGetBodegas", "01", texto, "IdBodega", "Nombre"),
        Armado(8, "", {{"Codigo", 1200}, {"Bodega", 5500}})
            .llamada("qorGetBodegas", "03", texto, "IdBodega", "Nombre"),
        Armado(9, "", {{"Codigo", 1200}, {"Cliente", 5500}, {"NIT", 1500}})
            .llamada("qorGetClientesI", "A", texto, "Codigo", "Nombre", {extra("Nit")}),
        Armado(10, "", {{"Codigo", 1200}, {"Vendedor", 5500}})
            .llamada("qorGetVendedores", "B", texto, "IdVendedor", "Nombre"),
        Armado(11, "", {{"Serie", 1200}, {"Descripcion", 5500}}).alCargar(true)
            .llamada("qorGetFacturas", "6", ninguno, "Serie", "Descripcion"),
        Armado(12, "", {{"Codigo", 1200}, {"Bodega", 5500}})
            .llamada("qorGetBodegas", "05", texto, "IdBodega", "Nombre"),
        Armado(13, "Consulta de Articulos por Tipo", {{"Codigo", 1200}, {"Articulo", 4500}, {"IdTipo", 0}, {"Tipo", 2500}})
            .llamada("qorGetArt", "C", texto, "IdArticulo", "Articulo", {extra("IdTipoArticulo"), extra("Tipo")}),
        Armado(14, "Consulta de Clientes", {{"Codigo", 800}, {"Cliente", 3000}, {"Nit", 1500}, {"Tipo", 1500}}).fuente(8)
            .llamada("qorGetClientesI", "E", texto, "IdCliente", "Cliente", {extra("Nit"), extra("Tipo")}),
        Armado(15, "", {{"Codigo", 1200}, {"Articulo", 5500}}).opcionEnMayusculas()
            .llamada("qorGetFormulas", "A", {busqueda("@CONSULTA"), {"@INACTIVAS", Origen::Fijo, "N"}},
                     "IdArticulo", "Formula"),
        Armado(16, "Consulta de Estudiantes Universitarios", {{"IdEstudiante", 0}, {"Estudiante", 5500}})
            .opcionEnMayusculas().llamada("qorGetcrmEstudiantes", "01", texto, "IdEstudiante", "Nombre"),
        Armado(17, "Consulta de Almacenes Fiscales", {{"IdAFiscal", 0}, {"Almacen Fiscal", 5500}})
            .llamada("qorGetAFiscal", "01", ninguno, "IdAFiscal", "AlmacenFiscal"),
        Armado(18, "Consulta de Gastos", {{"IdGasto", 0}, {"Gastos", 5500}})
            .opcionEnMayusculas().llamada("qorGetGastosCompra", "B", texto, "IdGasto", "Descripcion"),
        Armado(19, "Consulta de Proveedores", {{"IdProveedor", 0}, {"Proveedor", 6500}, {"NIT", 1500}})
            .opcionEnMayusculas().llamada("qorGetProveedores", "04", texto, "IdProveedor", "Nombre", {extra("Nit")}),
        Armado(20, "Consulta de Gestores Aduanales", {{"IdGestorAduanal", 0}, {"Gestor Aduanal", 6500}})
            .opcionEnMayusculas()
            .llamada("qorGetComprasGestorAduanal", "01", texto, "IdGestorAduanal", "GestorAduanal"),
        Armado(21, "Consulta de Lotes", {{"IdLote", 0}, {"Numero Lote", 3000}, {"F. Prod.", 1500}, {"F. Venc.", 1500}})
            .fuente(8)
            .llamada("", "", ninguno, "IdLote", "Numero_Lote",
                     {extra("Fecha_Produccion", Forma::Fecha), extra("Fecha_Vencimiento", Forma::Fecha)}),
        Armado(22, "Consulta de DUAS",
               {{"IdDua", 0}, {"Dua", 3000}, {"Tipo", 1500}, {"F. Emi.", 1500}, {"F. Ven.", 1500}}).fuente(8)
            .llamada("qorGetDuas", "05", texto, "IdDua", "DUA",
                     {extra("TipoDua", Forma::TextoError), extra("Fecha", Forma::Fecha), extra("Vence", Forma::Fecha)}),
        Armado(24, "Consulta de Transacciones CxC", {{"Codigo", 1000}, {"Transaccion", 5500}})
            .llamada("qorGetCxCReversiones", "01", texto, "Cxc_Transaccion", "Descripcion"),
        Armado(25, "Cuentas Bancarias", {{"Codigo", 1000}, {"Cuenta Bancaria", 5500}}).alCargar(true)
            .llamada("qorGetBancos", "F", ninguno, "IdTabla", "BancoCuenta"),
        Armado(26, "Presentaciones", {{"Codigo", 1000}, {"Presentaciones", 5500}}).alCargar(true)
            .llamada("", "", ninguno, "IdPresentacion", "Descripcion"),
        Armado(27, "Rutas", {{"Codigo", 0}, {"Rutas", 3500}, {"Descripcion", 3500}}).alCargar(true)
            .llamada("qorGetRutas", "C", ninguno, "IdRuta", "Ruta", {extra("Detalle")}),
        Armado(28, "", {{"IdUsuario", 1500}, {"Nombre", 4500}})
            .llamada("qorGetUsuarios", "D", texto, "IdUsuario", "Nombre"),
        Armado(29, "Partidas Arancelarias", {{"IdArancel", 0}, {"Partida", 2000}, {"Descripcion", 2500}})
            .llamada("qorGetAranceles", "04", texto, "IdArancel", "Partida", {extra("Descripcion")}),
        Armado(30, "Consulta de Bodegas", {{"Codigo", 1200}, {"Bodega", 5500}})
            .llamada("qorGetBodegas", "19",
                     {busqueda(), {"@TipoPermiso", Origen::Fijo, "A"}, {"@IdUsuario", Origen::Usuario, {}}},
                     "IdBodega", "Nombre"),
        Armado(31, "Consulta de Articulos", {{"ID", 0}, {"Codigo", 2000}, {"Articulo", 5000}}).envolverEnCaja()
            .llamada("qorGetArticulos", "44", texto, "IdPresentacion", "EAN", {extra("Descripcion")}),
        Armado(32, "", {{"Serie", 1200}, {"Descripcion", 5500}}).alCargar(true)
            .llamada("qorGetDespachosCD", "04", {busqueda(), {"@IdCD", Origen::TagLlamadora, {}}}, "Serie",
                     "Descripcion"),
        Armado(33, "Consulta de Pilotos", {{"Codigo", 0}, {"Piloto", 6500}}).alCargar(true)
            .llamada("qorGetPilotos", "D", texto, "IdPiloto", "Nombre"),
        Armado(34, "Consulta de Vehiculos", {{"Codigo", 0}, {"Vehiculo", 6500}}).alCargar(true)
            .llamada("qorGetVehiculos", "C", texto, "IdVehiculo", "Vehiculo"),
        Armado(35, "Adicionar Bodegas a Almacen", {{"Codigo", 1000}, {"Bodega", 5500}}).alCargar(false)
            .llamada("qorGetWMSAlmacenes", "04", {busqueda(), {"@IdAlmacen", Origen::TagLlamadora, {}}},
                     "IdBodega", "Nombre"),
        Armado(36, "Adicionar Operarios a Almacen", {{"Codigo", 1000}, {"Usuario", 5500}}).alCargar(false)
            .llamada("qorGetWMSAlmacenes", "13", {busqueda(), {"@IdAlmacen", Origen::TagLlamadora, {}}},
                     "IdUsuario", "Nombre"),
        Armado(37, "Adicionar Administradores a Almacen", {{"Codigo", 1000}, {"Usuario", 5500}}).alCargar(false)
            .llamada("qorGetWMSAlmacenes", "14", {busqueda(), {"@IdAlmacen", Origen::TagLlamadora, {}}},
                     "IdUsuario", "Nombre"),
        Armado(38, "Consulta de Ordenes", {{"Numero Int.", 1500}, {"OC", 1500}, {"Proveedor", 4500}}).fuente(8)
            .llamada("qorGetOrdenesCompra", "43", {{"@Documento", Origen::BusquedaEnvuelta, {}}}, "Numero", "OC",
                     {extra("Nombre")}),
    };
    // clang-format on
}

QString fechaDe(const Valor& v)
{
    // A Null date gives an empty cell and does not get as far as the conversion.
    if (v.esNulo())
        return {};
    try {
        return FormatoFecha(v.aFechaHora().date());
    } catch (const ErrorBaseDatos&) {
        // A value that does not convert to a date is shown as its own text, so that one such value
        // does not break off the whole list.
        return TextoDeValor(v);
    }
}

} // namespace

const std::vector<DefinicionConsulta>& DefinicionesConsulta()
{
    // Built on the first call and never changed afterwards, so references and pointers to its
    // entries stay valid for the rest of the run.
    static const std::vector<DefinicionConsulta> tipos = armarTipos();
    return tipos;
}

// Null for a number that is not in the table, 23 for instance; callers must test for it. The
// pointer leads into the shared table and is not to be deleted.
const DefinicionConsulta* BuscarDefinicionConsulta(int numero)
{
    for (const auto& t : DefinicionesConsulta())
        if (t.numero == numero)
            return &t;
    return nullptr;
}

// For kind 31 "abc" becomes "%abc%"; the other kinds get their text back unchanged, and so does a
// text that EnLista finds in the list "%". LlamadaDeConsulta does not call this itself, so the
// caller has to pass it the result.
QString TextoParaBuscar(const DefinicionConsulta& tipo, const QString& texto)
{
    if (!tipo.envolverEnCaja || EnLista(texto, QStringLiteral("%")))
        return texto;
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

std::optional<Comando> LlamadaDeConsulta(const DefinicionConsulta& tipo, const QString& texto,
                                         const QString& tagLlamadora, const std::optional<Comando>& preparada)
{
    // Kinds 21 and 26 have no procedure and depend on `preparada`; if that is empty too, the
    // caller gets no command. For the other kinds `preparada` is ignored.
    if (tipo.procedimiento.isEmpty())
        return preparada;
    Comando c = Comando::Procedimiento(tipo.procedimiento);
    // The option goes first and the parameters follow in the order of the table entry.
    c.Param(tipo.nombreOpcion, tipo.opcion);
    for (const auto& p : tipo.parametros) {
        // An origin without a case here would leave its parameter out of the call, so a new one
        // needs its own branch.
        switch (p.origen) {
        case Origen::Busqueda:
            c.Param(p.nombre, texto);
            break;
        case Origen::BusquedaEnvuelta:
            // Wrapped without any condition, unlike in TextoParaBuscar: for kind 38 "123" goes out
            // as "%123%" and an empty text as "%%".
            c.Param(p.nombre, QLatin1Char('%') + texto + QLatin1Char('%'));
            break;
        case Origen::Fijo:
            // A constant from the table entry, such as "A" for @TipoPermiso in kind 30.
            c.Param(p.nombre, p.valor);
            break;
        case Origen::Usuario:
            // Read when the call is built and not stored in the table, which is filled once and
            // would keep the user of that moment.
            c.Param(p.nombre, Sesion.IdUsuario);
            break;
        case Origen::TagLlamadora:
            // The calling screen's Tag is text, while @IdCD and @IdAlmacen go as whole numbers.
            // Halves round to the even side, so "4.5" gives 4.
            c.Param(p.nombre, ValorNumerico(tagLlamadora).redondeadoPar(0).parteEntera());
            break;
        }
    }
    return c;
}

// The cells come out in the order of the entry's columns: code, name, then the extras. Cell 2 is
// therefore the first extra, and a row of kind 22 has five cells.
QStringList FilaDeConsulta(const DefinicionConsulta& tipo, const Recordset& rs)
{
    QStringList fila{TextoMostrado(rs[tipo.columnaCodigo]), TextoMostrado(rs[tipo.columnaNombre])};
    for (const auto& e : tipo.extras) {
        const Valor& v = rs[e.columna];
        // Each case adds exactly one cell. A form without a case would add none, and the cells
        // after it would move one column to the left.
        switch (e.forma) {
        case Forma::Texto:
            fila << TextoMostrado(v);
            break;
        case Forma::Fecha:
            fila << fechaDe(v);
            break;
        case Forma::TextoError:
            // Passes the word ERROR as the replacement for Null, so that a DUA without a type
            // stands out in the list; TipoDua in kind 22 is the one column with this form.
            fila << NoNulo(v, QStringLiteral("ERROR"));
            break;
        }
    }
    return fila;
}

} // namespace tramonta
