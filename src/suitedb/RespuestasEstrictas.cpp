#include "suitedb/RespuestasEstrictas.h"

#include <QHash>
#include <QSet>
#include <stdexcept>
#include <vector>

#include "db/sqlite/ConexionSqlite.h"

namespace tramonta
{

namespace
{

// The columns the suite's answer carries, separated by blanks; "" for a write whose answer the program
// does not read, "*" for an answer of which only the number of rows is read (its columns go unnamed),
// "+" for an answer bound as a whole to a report form whose columns the suite leaves to the form.
struct ColumnasParte {
    // Matched without regard to case against the command's text, so an entry is found only when
    // that text is the bare procedure name.
    const char* procedimiento;
    // Matched without regard to case. An empty option serves calls that carry none, and is also
    // the fallback for a call whose own option has no entry.
    const char* opcion;
    // Names are matched to the handler's columns without regard to case, and their order here is
    // the order a trimmed answer takes.
    const char* columnas;
};

// clang-format off
const ColumnasParte kColumnasParte[] = {
    {"qorGetAFiscal", "01", "AlmacenFiscal IdAFiscal"},
    {"qorGetAranceles", "04", "Descripcion IdArancel Partida"},
    {"qorGetArt", "C", "Articulo IdArticulo IdTipoArticulo Tipo"},
    {"qorGetArticulos", "44", "Descripcion EAN IdPresentacion"},
    {"qorGetArticulos", "B", "Descripcion IdArticulo"},
    {"qorGetBancos", "F", "IdTabla BancoCuenta"},
    {"qorGetBancosCatalogo", "20", "Banco Codigo"},
    {"qorGetBancosCatalogo", "21", "Cuenta IdTabla"},
    {"qorGetBancosSis", "A", "CODIGO NOMBRE"},
    {"qorGetBodegas", "01", "IdBodega Nombre"},
    {"qorGetBodegas", "03", "IdBodega Nombre"},
    {"qorGetBodegas", "05", "IdBodega Nombre"},
    {"qorGetBodegas", "19", "IdBodega Nombre"},
    {"qorGetBodegas", "B", "IdBodega Nombre"},
    {"qorGetCajas", "01", "Descripcion SeriePedido dSeriePedido SerieFactura dSerieFactura Cxc_Transaccion SerieRecibos SerieCF dSerieCF IdEquipo IdCuentaEfectivo IdSucursal Sucursal IdCentroCosto CentroCosto IdSeccion Seccion IdUsuarioCrea FechaCrea IdUsuarioModifica FechaModifica"},
    {"qorGetCajas", "07", "ERR SERIE NUMERO FECHA TNOMBRE IDMONEDA VALOR"},
    {"qorGetCajas", "08", "IdCaja Descripcion"},
    {"qorGetCajas", "09", "Caja Serie Numero Fecha Cliente IdUsuario TOTAL REPORTDATE NOMCAJA"},
    {"qorGetCajas", "10", "Caja Serie Numero Fecha Cliente IdUsuario TOTAL REPORTDATE NOMCAJA"},
    {"qorGetCajas", "11", "Caja Serie Numero Fecha Cliente IdUsuario TOTAL REPORTDATE NOMCAJA"},
    {"qorGetCajas", "12", "Descripcion Codigo"},
    {"qorGetCajas", "13", "Codigo Descripcion"},
    {"qorGetCajas", "14", "Codigo Nombre"},
    {"qorGetCajas", "15", "Error Codigo Descripcion Moneda"},
    {"qorGetCajas", "16", "Tipo_Pago Moneda Valor Tasa Total Banco Numero_Ex"},
    {"qorGetCajas", "17", "Nit Cliente Nombre Direccion Serie Valor"},
    {"qorGetCajas", "18", "Descripcion Numero Valor"},
    {"qorGetCajas", "27", "COBRADO CORTADO DIFERENCIA IDMONEDA TIPO TLOCAL"},
    {"qorGetCajas", "28", "Boleta Fecha IdCorte IdMoneda VALOR"},
    {"qorGetCajas", "39", "IdCaja Descripcion"},
    {"qorGetCajas", "42", "Error"},
    {"qorGetCajas", "44", "IdEquipo IdUsuarioCrea FechaCrea"},
    {"qorGetCajas", "45", "IdAperturaCierre"},
    {"qorGetCajas", "J", "IDMONEDA DESCRIPCION"},
    {"qorGetCajas", "K", "DISPONIBLE DESCRIPCION SIGNO"},
    {"qorGetCajas", "M", "VALORDEP DESCRIPCION IDMONEDA BOLETA SIGNO"},
    {"qorGetCajas", "O", "BOLETA DESCRIPCION IDVALE IdMoneda NOMBRE RAZON VALOR"},
    {"qorGetCajas19", "01", "IdCaja DESCRIPCION"},
    {"qorGetCajas19", "02", "IdCaja DESCRIPCION"},
    {"qorGetCajas19", "03", "Error"},
    {"qorGetCajas19", "04", "IdTabla IdMoneda Caja Fecha Estado Moneda Banco Cuenta NumeroBoleta ValorEfe ValorChp ValorCho Total"},
    {"qorGetCajas19", "05", "IdTabla IdMoneda Caja Fecha Estado Moneda Banco Cuenta NumeroBoleta ValorEfe ValorChp ValorCho Total"},
    {"qorGetCajas19", "06", "IdCaja DESCRIPCION"},
    {"qorGetCajas19", "07", "Serie Numero Fecha tNit tNombre Valor Iva Total Otros Estado"},
    {"qorGetCajas19", "08", "IdMoneda Tipo Valor Total"},
    {"qorGetCajas19", "09", "IdTabla IdMoneda Tipo NumeroBolsa Banco Cuenta NumeroBoleta ValorEFE ValorCHP ValorCHO Total Tasa TTotal"},
    {"qorGetCajas19", "10", "IdTabla IdMoneda Caja Fecha Estado Moneda Banco Cuenta NumeroBoleta ValorEfe ValorChp ValorCho Total"},
    {"qorGetCajas19", "11", "IdAperturaCierre"},
    {"qorGetCajas19", "12", "IdCaja DESCRIPCION"},
    {"qorGetCajas19", "13", "IdMoneda Tipo Valor Tasa Total Respaldos Diferencia"},
    {"qorGetCajas19", "14", "Grupo Tipo Signo Valor aCantidad aValor cCantidad cValor"},
    {"qorGetCajas19", "15", "IdMoneda Tipo Valor Tasa Total"},
    {"qorGetCajas19", "16", "IdCaja Descripcion"},
    {"qorGetCajas19", "17", "IdCaja Descripcion"},
    {"qorGetCajas19", "18", "IdAperturaCierre Fecha Descripcion"},
    {"qorGetCajas19", "19", "IdAperturaCierre IdTabla IdMoneda Tipo NumeroBolsa Banco Cuenta NumeroBoleta ValorEFE ValorCHP ValorCHO Total Tasa TTotal REPORTDATE"},
    {"qorGetCajas19", "20", "IdCaja DESCRIPCION"},
    {"qorGetCajas19", "21", "IdAperturaCierre Descripcion Fecha"},
    {"qorGetCajas19", "22", "IdMoneda Moneda Tipo TipoD IdCuenta Cuenta IdBanco Banco IdOperadorTC OperadorTC NumeroBolsa Numeroboleta ValorEfe ValorChP ValorChO IdDocumento"},
    {"qorGetCajas19", "23", "CAJA ESTADO USUARIOESTADO CONFIRMADA USUARIOCONFIRMA"},
    {"qorGetCajas19", "24", "Serie"},
    {"qorGetCajas19", "26", "Error"},
    {"qorGetCajasOperadoresTC", "01", "IdOperadorTC Nombre"},
    {"qorGetCajasOperadoresTC", "02", "IdOperadorTC Nombre Comision IdCuentaComision Retencion IdCuentaRetencion IdBancoCuenta BancoCuenta IdUsuarioCrea FechaCrea IdUsuarioModifica FechaModifica"},
    {"qorGetCajasOperadoresTC", "03", "IdBancoCuenta"},
    {"qorGetCajasTasa", "01", "IdTabla Fecha IdMoneda Tasa IdUsuario"},
    {"qorGetClientes", "01", "CxC_Transaccion Descripcion Fecha Numero Saldo"},
    {"qorGetClientes", "V", "Cliente IdCliente IdVendedor Vendedor"},
    {"qorGetClientesI", "A", "Codigo Nit Nombre"},
    {"qorGetClientesI", "E", "Cliente IdCliente Nit Tipo"},
    {"qorGetComprasGestorAduanal", "01", "GestorAduanal IdGestorAduanal"},
    {"qorGetContaCentroCosto", "03", "CentroCosto IdCentroCosto"},
    {"qorGetContaCuentas", "03", "IdCuenta Cuenta TipoCuenta"},
    {"qorGetContaCuentas", "05", "IdCuenta Cuenta TipoCuenta"},
    {"qorGetContaCuentas", "07", "*"},
    {"qorGetContaCuentas", "09", "IdCuenta Cuenta TipoCuenta"},
    {"qorGetContaSecciones", "03", "IdSeccion Seccion"},
    {"qorGetContaSucursales", "03", "IdSucursal Sucursal"},
    {"qorGetcrmEstudiantes", "01", "IdEstudiante Nombre"},
    {"qorGetCxCReversiones", "01", "Cxc_Transaccion Descripcion"},
    {"qorGetDespachosCD", "04", "Descripcion Serie"},
    {"qorGetDuas", "05", "DUA Fecha IdDua TipoDua Vence"},
    {"qorGetEDocumento", "01", "Cae Cantidad Cobrado Descripcion Direccion Empaque FechaCert IdArticulo IdSat IdSerieSat ItemCode Medida NUMERO_PED Nit NombreComercial Precio RazonSocial Referencia SERIE_PED TLinea TOTAL Tipo dArticulo tDireccion tNit tNombre"},
    {"qorGetEDocumento", "02", "Serie Numero Fecha tNit tNombre Total"},
    {"qorGetFacturaAI", "1", "+"},
    {"qorGetFacturaAI", "2", "Fecha Numero Serie Total Usuario Vence"},
    {"qorGetFacturas", "08", "Descripcion Serie"},
    {"qorGetFacturas", "09", "Cantidad Descripcion Empaque Fecha Formato IVA IdArticulo IdCliente IdVendedor Impuesto Medida NUMERO_PED Precio SERIE_PED TOTAL Tipo VALOR eEmpresa eGeneracion eMoneda eOperacion eRes1 eRes2 eResolucion eSerie eSucursal tDireccion tNit tNombre tlinea"},
    {"qorGetFacturas", "6", "Descripcion Serie"},
    {"qorGetFacturas", "A", "LARGO FORMATO"},
    {"qorGetFacturas", "D", "Articulo Base Cantidad DIAS Desglozar Entrega Factor Fecha Hora_Impreso Hora_Operado IdArticulo IdTipoPrecio IdVendedor Impuesto Instrucciones NUMERO PAGO PED_ID PSImpuesto Precio_Final Presentacion SERIE SImpuesto Tipo Vence tCliente tDireccion tImpuesto tNit tNombre"},
    {"qorGetFacturas", "H", "IDTABLA IDMONEDA PAGO TASA TOTAL"},
    {"qorGetFacturas", "I", "IDTABLA BANCO NUMERO_CH IDMONEDA PAGO TASA TOTAL"},
    {"qorGetFacturas", "O", "Articulo Cantidad DIAS Direccion Entrega Fecha IdArticulo IdCliente IdVendedor Impuesto NUMERO Nit Nombre PAGO PED_ID Precio_Final Presentacion SERIE SImpuesto Valor tImpuesto"},
    {"qorGetFacturas2", "01", "Formato"},
    {"qorGetFacturasAPHN", "01", "CAI Cantidad Descripcion Direccion Empaque IdArticulo IdFactura Impuesto Medida NUMERO_PED NombreComercial NumeroHN Precio SERIE_PED hnCorrelativoFinal hnCorrelativoInicial hnFechaFinal tNit tNombre tlinea"},
    {"qorGetFel", "02", "Existe"},
    {"qorGetFel", "07", "Existe"},
    {"qorGetFelV2", "1", "Cae CodigoCliente CodigoE CodigoPostal CodigoProveedor Departamento Direccion EMail Establecimiento Exportacion FEIdTipoDocumento Fecha FechaFac FelE FelNumero FelSerie HechoPor Identidad Instrucciones Intcoterm Moneda Municipio Nif Nit NitEspecial NombreComercial NumeroPedido OCCliente RazonSocial Referencia TelefonoCliente TelefonoProveedor Tipo TipoPrecio Usuario Vence montoISR tDireccion tNit tNombre tTipoPago tVendedor"},
    {"qorGetFelV2", "2", "Cantidad Codigo Descripcion DescripcionP Precio_Final Total montoGravable montoImpuesto"},
    {"qorGetFelV2", "3", "Valor"},
    {"qorGetFelV2", "5", "Cae CodigoCliente CodigoE CodigoPostal CodigoProveedor Departamento Direccion EMail Establecimiento Exportacion FEIdTipoDocumento Fecha FechaFac FelE FelNumero FelSerie HechoPor Identidad Instrucciones Intcoterm Moneda Municipio Nif Nit NitEspecial NombreComercial NumeroPedido OCCliente RazonSocial Referencia TelefonoCliente TelefonoProveedor Tipo TipoPrecio Usuario Vence montoISR tDireccion tNit tNombre tTipoPago tVendedor"},
    {"qorGetFelV2", "6", "Cantidad Codigo Descripcion DescripcionP Precio_Final Total montoGravable montoImpuesto"},
    {"qorGetFelV2", "8", "Cae Cantidad Codigo CodigoCliente CodigoE CodigoPostal CodigoProveedor Departamento Descripcion DescripcionP Direccion EMail Establecimiento Exportacion FEIdTipoDocumento Fecha FechaFac FelE FelNumero FelSerie HechoPor Identidad Instrucciones Intcoterm Moneda Municipio Nif Nit NitEspecial NombreComercial NumeroPedido OCCliente Precio_Final RazonSocial Referencia TelefonoCliente TelefonoProveedor Tipo TipoPrecio Total Usuario Vence montoGravable montoISR montoImpuesto tDireccion tNit tNombre tTipoPago tVendedor"},
    {"qorGetFESalvador", "10", "Actividad Control Dias DireccionRS FEIDTipoDocumento FENumeroDocumento FESVTipoDTE FESVTipoEstablecimiento Fecha FechaCCF IdDocumento LocalityCode NumCCF Percepcion RazonSocial Region1Code TipoCCF codActividad correo descActividad expPais expPaisNombre expPersona nit nrc reActividad reDepartamento reDireccion reIdActividad reMail reMunicipio reNit reNombre reNrc reTelefono telefono"},
    {"qorGetFESalvador", "11", "Cantidad Descripcion Impuesto Precio Precio_Final tipoItem"},
    {"qorGetFESalvador", "17", "Actividad CodigoRetencion Control Descripcion Dias DireccionRS FEIDTipoDocumento FENumeroDocumento FESVTipoDTE FESVTipoEstablecimiento Fecha FechaCCF FechaRe GeneracionRE IdDocumento IvaRetenido LocalityCode Monto NumCCF NumeroRE Percepcion RazonSocial Region1Code TipoCCF TipoRE codActividad correo descActividad expPais expPaisNombre expPersona nit nrc reActividad reDepartamento reDireccion reIdActividad reMail reMunicipio reNit reNombre reNrc reTelefono telefono"},
    {"qorGetFESalvador", "19", "Actividad Control Dias DireccionRS FEIDTipoDocumento FENumeroDocumento FESVTipoDTE FESVTipoEstablecimiento Fecha FechaCCF IdDocumento LocalityCode NumCCF Percepcion RazonSocial Region1Code TipoCCF codActividad correo descActividad expPais expPaisNombre expPersona nit nrc reActividad reDepartamento reDireccion reIdActividad reMail reMunicipio reNit reNombre reNrc reTelefono telefono"},
    {"qorGetFESalvador", "24", "Fecha IdDocumento TOTAL Usuario"},
    {"qorGetFESalvador", "5", "Error fError"},
    {"qorGetFESalvador", "6", "Actividad Control Dias DireccionRS FEIDTipoDocumento FENumeroDocumento FESVTipoDTE FESVTipoEstablecimiento Fecha FechaCCF IdDocumento LocalityCode NumCCF Percepcion RazonSocial Region1Code TipoCCF codActividad correo descActividad expPais expPaisNombre expPersona nit nrc reActividad reDepartamento reDireccion reIdActividad reMail reMunicipio reNit reNombre reNrc reTelefono telefono"},
    {"qorGetFESalvador", "7", "Cantidad Descripcion Impuesto Precio Precio_Final tipoItem"},
    {"qorGetFESalvador", "8", "Fecha IdDocumento JSonFirmado Tipo"},
    {"qorGetFESalvador", "9", "Fecha IdDocumento TOTAL Usuario tNombre RAZONSOCIAL VENCE"},
    {"qorGetFormulas", "A", "Formula IdArticulo"},
    {"qorGetGastosCompra", "B", "Descripcion IdGasto"},
    {"qorGetMenu", "A", "IdMenu Nombre"},
    {"qorGetMenu", "B", "IdTabla IdMenu Nombre"},
    {"qorGetMenu", "C", "IdTabla IdMenu Nombre"},
    {"qorGetMonedas", "03", "IdMoneda Descripcion"},
    {"qorGetMonedas", "08", "IdMoneda Descripcion"},
    {"qorGetMonedas", "09", "IdTabla Valor TipoD Denominacion"},
    {"qorGetMonedas", "10", "IdMoneda Descripcion"},
    {"qorGetMonedas", "A", "IdMoneda Descripcion"},
    {"qorGetMonedas", "B", "IDMONEDA DESCRIPCION ACEPTA_CAJA"},
    {"qorGetMonedas", "C", "IDTABLA DENOMINACION VALOR TIPO"},
    {"qorGetMonedas", "D", "DESCRIPCION SIGNO ACEPTA_CAJA"},
    {"qorGetMonedas", "E", "IDMONEDA DESCRIPCION MONVAL"},
    {"qorGetOrdenesCompra", "43", "Nombre Numero OC"},
    {"qorGetPaf", "C", "IdPaf Paf Pais"},
    {"qorGetPaises", "C", "IdPais Nombre"},
    {"qorGetPedidos", "02", "Descripcion Serie"},
    {"qorGetPedidos", "08", "VALOR COBRADO"},
    {"qorGetPedidosPos", "05", "error tNombre"},
    {"qorGetPedidosPos", "B", "IdTipoPago fPago VALOR COBRADO Impuesto"},
    {"qorGetPedidosPos", "E", "IDTABLA TCNumero Valor"},
    {"qorGetPilotos", "D", "IdPiloto Nombre"},
    {"qorGetProveedores", "04", "IdProveedor Nit Nombre"},
    {"qorGetRutas", "C", "Detalle IdRuta Ruta"},
    {"qorGetSerialFecha", "", "Serializado"},
    {"qorGetTasas", "01", "ERROR ERRDESC TASA MONEDA_V"},
    {"qorGetTasas", "02", "ERROR ERRDESC TASA"},
    {"qorGetTasas", "A", "ERROR ERRDESC TASA"},
    {"qorGetTasas", "B", "IDTIPOPAGO DESCRIPCION TASA_V TASA_C"},
    {"qorGetTransportesCompra", "C", "IdTransporte Nombre"},
    {"qorGetTurnosGel", "01", "ErrNum Error Turno Nombre Dpi FechaTurno HoraTurno Serie Numero"},
    {"qorGetTurnosGel", "02", "ErrNum Error Turno Nombre Dpi FechaTurno HoraTurno Serie Numero"},
    {"qorGetUsuarios", "03", "Error Usuario ResetPassword"},
    {"qorGetUsuarios", "D", "IdUsuario Nombre"},
    {"qorGetVehiculos", "C", "IdVehiculo Vehiculo"},
    {"qorGetVendedores", "B", "IdVendedor Nombre"},
    {"qorGetVersion", "", "Error Timer"},
    {"qorGetWMSAlmacenes", "04", "IdBodega Nombre"},
    {"qorGetWMSAlmacenes", "13", "IdUsuario Nombre"},
    {"qorGetWMSAlmacenes", "14", "IdUsuario Nombre"},
    {"qorPermisos", "", "ERROR"},
    {"qorRepCajaCobros", "01", "seriefactura numerofactura hora tnombre idusuario VALOR tipo totalefe totaltc REPORTDATE NOMCAJA"},
    {"qorRepCajaCobros", "02", "SERIE NUMERO FECHA CODCLIENTE CLIENTE USUARIO TOTAL_Q TOTAL_USD TPAGO totalefe totaltc totalc total totalefeUSD totaltcUSD totalcUSD totalUSD REPORTDATE NOMCAJA"},
    {"qorSetArticulosCuotas", "03", "Error"},
    {"qorSetBancosSis", "A", ""},
    {"qorSetBancosSis", "B", ""},
    {"qorSetBancosSis", "C", ""},
    {"qorSetCajas", "01", "Error"},
    {"qorSetCajas", "02", "Error"},
    {"qorSetCajas", "03", ""},
    {"qorSetCajas", "07", ""},
    {"qorSetCajas", "08", ""},
    {"qorSetCajas", "09", "Error Numero"},
    {"qorSetCajas", "10", ""},
    {"qorSetCajas", "11", ""},
    {"qorSetCajas", "12", ""},
    {"qorSetCajas", "13", ""},
    {"qorSetCajas", "30", "Error"},
    {"qorSetCajas", "31", ""},
    {"qorSetCajas", "J", "NUMERO"},
    {"qorSetCajas", "K", ""},
    {"qorSetCajas", "L", ""},
    {"qorSetCajas19", "01", "Error"},
    {"qorSetCajas19", "02", ""},
    {"qorSetCajas19", "03", "Error"},
    {"qorSetCajas19", "04", ""},
    {"qorSetCajas19", "05", ""},
    {"qorSetCajas19", "06", ""},
    {"qorSetCajas19", "07", "Error"},
    {"qorSetCajas19", "08", ""},
    {"qorSetCajas19", "09", ""},
    {"qorSetCajas19", "10", "Error"},
    {"qorSetCajas19", "11", ""},
    {"qorSetCajas19", "12", ""},
    {"qorSetCajas19", "13", "Error"},
    {"qorSetCajas19", "14", ""},
    {"qorSetCajas19", "15", "Error"},
    {"qorSetCajasOperadoresTC", "01", "Error"},
    {"qorSetCajasOperadoresTC", "02", "Error"},
    {"qorSetCajasTasa", "01", ""},
    {"qorSetFacturas", "01", ""},
    {"qorSetFEL", "01", ""},
    {"qorSetFESalvador", "1", ""},
    {"qorSetFESalvador", "2", ""},
    {"qorSetFESalvador", "3", ""},
    {"qorSetFESalvador", "4", ""},
    {"qorSetFESalvador", "5", ""},
    {"qorSetFormulas", "09", "Error"},
    {"qorSetMenu", "A", ""},
    {"qorSetMenu", "B", ""},
    {"qorSetMonedas", "C", ""},
    {"qorSetMonedas", "D", ""},
    {"qorSetMonedas", "E", "ERROR ERRDESC"},
    {"qorSetMonedas", "F", "ERROR ERRDESC"},
    {"qorSetMonedas", "G", ""},
    {"qorSetMonedas", "H", ""},
    {"qorSetPedidos", "K", "Error ErrDesc Serie Numero"},
    {"qorSetPedidosPos", "C", ""},
    {"qorSetPedidosPos", "D", ""},
    {"qorSetProrrateos", "01", "Error"},
    {"qorSetTasas", "A", ""},
    {"qorSetUsuarios", "02", "ERROR"},
    {"qorSetVendedores", "03", ""},
    {"qorSetVentasDV", "03", "Error"},
    {"qorValidaCobroCaja", "", "Error"},
    {"qorValidaFacturaEGT", "01", "Error"},
};
// clang-format on

QString claveColumnas(const QString& procedimiento, const QString& opcion)
{
    // Procedure names are folded to lower case and options to upper, so "qorGetCajas" with "j" and
    // "QORGETCAJAS" with "J" both give "qorgetcajas|J". Lookup and repeat check both build their
    // keys here; folding differently in one of them would let repeats slip through or entries go
    // unfound.
    return procedimiento.toLower() + QLatin1Char('|') + opcion.toUpper();
}

// The table as a hash from folded key to list of column names, for lookups by call. Since insert
// replaces an equal key, a repeat can no longer be seen here, which is why the repeat check walks
// entradasDeLaTabla instead.
const QHash<QString, QStringList>& tablaColumnasParte()
{
    // Built on the first call and kept for the life of the process; the language guarantees that
    // the initialisation of a local static runs once even if threads arrive together.
    static const QHash<QString, QStringList> t = [] {
        QHash<QString, QStringList> h;
        // Skipping empty parts matters for entries whose columns are "": they become an empty
        // list, not a list holding one empty name that the trimming would then look for in the
        // answer.
        for (const auto& c : kColumnasParte)
            h.insert(claveColumnas(QString::fromLatin1(c.procedimiento), QString::fromLatin1(c.opcion)),
                     QString::fromLatin1(c.columnas).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        return h;
    }();
    return t;
}

// The procedure and option of each entry in table order, repeats included, as EntradaRepetida
// needs them.
std::vector<EntradaColumnas> entradasDeLaTabla()
{
    std::vector<EntradaColumnas> e;
    for (const auto& c : kColumnasParte)
        e.push_back({QString::fromLatin1(c.procedimiento), QString::fromLatin1(c.opcion)});
    return e;
}

// Gives a reference, so the same function serves to read the forced mode and to set it. Empty
// means nothing is forced and the environment decides.
std::optional<bool>& suiteForzada()
{
    static std::optional<bool> f;
    return f;
}

// The option the call was made with, as text; empty when the command has neither parameter.
QString opcionDeComando(const Comando& comando)
{
    // The order sets the precedence: when a command carries both, @Opcion is used and @Query is
    // not looked at.
    for (const char* nombre : {"@Opcion", "@Query"})
        if (const Valor* v = comando.parametro(QString::fromLatin1(nombre)))
            return v->textoONada();
    return {};
}

// The call's entry in the table: its option's, else the procedure's one without options.
std::optional<QStringList> columnasDeLlamada(const Comando& comando, const QString& opcion)
{
    // The exact option goes first so that it wins over the general entry. For example,
    // qorGetVersion called with option "A" finds no "A" entry and takes the one with an empty
    // option, "Error Timer"; qorGetCajas with "99" finds neither and yields nothing.
    std::optional<QStringList> columnas = ColumnasDeRespuesta(comando.texto(), opcion);
    if (!columnas)
        columnas = ColumnasDeRespuesta(comando.texto(), QString());
    return columnas;
}

// Reduces the answer in place to the columns of its table entry. It throws ErrorBaseDatos when the
// call has no entry or the answer lacks a listed column, and in both cases the answer is still
// untouched, since it is replaced only as the last step.
void recortarColumnasParte(const Comando& comando, Recordset& respuesta)
{
    // Outside strict mode answers pass whole, and a call without an entry is no error.
    if (!SuiteEstricta())
        return;
    const QString opcion = opcionDeComando(comando);
    const std::optional<QStringList> columnas = columnasDeLlamada(comando, opcion);
    // An unlisted call is refused rather than let through, so a newly handled procedure or option
    // needs its row in the table before it works in strict mode.
    if (!columnas)
        throw ErrorBaseDatos(QStringLiteral("Suite estricta: no se conocen las columnas de '%1' opción '%2'.")
                                 .arg(comando.texto(), opcion));
    // value(0) gives an empty string for an empty list, so entries without columns can be tested
    // for the "+" and "*" marks without a size check, and they go on to the general path below.
    if (columnas->value(0) == QLatin1String("+"))
        return;
    // The cells and the number of rows stay; only the names change. An answer with columns A and B
    // comes out as SinNombre1 and SinNombre2, so code that asks for A by name no longer finds it.
    if (columnas->value(0) == QLatin1String("*")) {
        QStringList sinNombre;
        for (int i = 0; i < respuesta.Columnas().size(); ++i)
            sinNombre << QStringLiteral("SinNombre%1").arg(i + 1);
        // Rows are copied out before the answer is assigned, because the new Recordset takes the
        // place of the one being read.
        std::vector<Recordset::Fila> filas;
        for (size_t f = 0; f < size_t(respuesta.Filas()); ++f)
            filas.emplace_back(respuesta.TodasLasFilas()[f].begin(), respuesta.TodasLasFilas()[f].end());
        respuesta = Recordset(sinNombre, std::move(filas));
        return;
    }
    // For each listed column, its position in the handler's answer. With the entry "IdBodega
    // Nombre" and an answer of Nombre, Activo, IdBodega this becomes 2, 0, and each row is rebuilt
    // as IdBodega, Nombre.
    std::vector<int> lugares;
    QStringList nombres;
    for (const QString& c : *columnas) {
        // -1 stands for not found yet, and the loop condition stops at the first match, so of two
        // columns with the same name the leftmost is taken.
        int i = -1;
        for (int k = 0; k < respuesta.Columnas().size() && i < 0; ++k)
            if (respuesta.Columnas().at(k).compare(c, Qt::CaseInsensitive) == 0)
                i = k;
        // The check looks at the column names and not at the rows, so a missing column is reported
        // even when the answer has no rows.
        if (i < 0)
            throw ErrorBaseDatos(QStringLiteral("Suite estricta: '%1' opción '%2' no envía la columna '%3'.")
                                     .arg(comando.texto(), opcion, c));
        lugares.push_back(i);
        // Keeps the handler's spelling rather than the table's: where the entry says
        // "Numeroboleta" and the handler "NumeroBoleta", the latter remains.
        nombres << respuesta.Columnas().at(i);
    }
    // With as many columns found as the answer has, there is nothing to cut and the copy is
    // spared. The answer then keeps its own column order, which may differ from the entry's.
    if (nombres.size() == respuesta.Columnas().size())
        return;
    // For an entry without columns `lugares` is empty, so if the handler did send columns, each
    // row is rebuilt with no cells and the number of rows is kept.
    std::vector<Recordset::Fila> filas;
    filas.reserve(size_t(respuesta.Filas()));
    for (size_t f = 0; f < size_t(respuesta.Filas()); ++f) {
        Recordset::Fila fila;
        fila.reserve(lugares.size());
        // Cells are taken in the order of `lugares`, which is also the order of `nombres`; the two
        // lists grow together above so that each value stays under its name.
        for (int i : lugares)
            fila.push_back(respuesta.Celda(f, size_t(i)));
        filas.push_back(std::move(fila));
    }
    // Assigned only after the last row is copied, as the loop above still reads from the old
    // answer.
    respuesta = Recordset(nombres, std::move(filas));
}

} // namespace

// Whether strict mode is on. A forced value wins either way, so forcing false turns the mode off
// even when the environment asks for it.
bool SuiteEstricta()
{
    if (suiteForzada())
        return *suiteForzada();
    // Read on each call, not cached, so a change of the variable takes effect at the next answer.
    // Unset, empty and exactly "0" mean off; other text means on, even "false" or "00".
    const QByteArray v = qgetenv("TRAMONTA_SUITE_ESTRICTA");
    return !v.isEmpty() && v != "0";
}

// Sets the mode for the whole process until the next call; passing an empty optional gives the
// decision back to the environment variable.
void ForzarSuiteEstricta(std::optional<bool> estricta)
{
    suiteForzada() = estricta;
}

// Looks up the exact option, without falling back to the entry with an empty option. No value
// means the table has no such entry, while an empty list means a known call whose answer carries
// no columns; callers must keep the two apart.
std::optional<QStringList> ColumnasDeRespuesta(const QString& procedimiento, const QString& opcion)
{
    auto it = tablaColumnasParte().constFind(claveColumnas(procedimiento, opcion));
    if (it == tablaColumnasParte().constEnd())
        return std::nullopt;
    return it.value();
}

namespace
{

// The messages of the mismatches noted so far, in order of occurrence and with repeats kept. It is
// one list for the process, filled by recortarYAnotar.
QStringList& rechazos()
{
    static QStringList r;
    return r;
}

// A refusal a handler answers in an `Error` column where the suite's answer has none. A procedure
// that answers no such column refuses by raising its error, as the strict stand-in then does.
std::optional<QString> rechazoSinColumna(const Comando& comando, const Recordset& respuesta)
{
    // Without an Error column, or without a current row to read it from, there is no refusal to
    // find; the row is tested here because the cell is read further down.
    if (!respuesta.TieneColumna(QStringLiteral("Error")) || respuesta.Fin())
        return std::nullopt;
    const std::optional<QStringList> columnas = columnasDeLlamada(comando, opcionDeComando(comando));
    // A call without an entry is left for the trimming to report. Under "+" and "*" the table does
    // not say which columns are sent, so nothing can be concluded from Error's absence. Where the
    // entry does list Error, in whatever case (qorPermisos has "ERROR"), the refusal can travel in
    // its column and stays there.
    if (!columnas || columnas->value(0) == QLatin1String("+") || columnas->value(0) == QLatin1String("*") ||
        columnas->contains(QStringLiteral("Error"), Qt::CaseInsensitive))
        return std::nullopt;
    // Blank text counts as no refusal. Other text does count and becomes the message of the error
    // raised: for qorSetCajas option "03", whose entry is empty, an Error cell of " Caja cerrada "
    // is raised as "Caja cerrada".
    const QString error = respuesta["Error"].textoONada().trimmed();
    if (error.isEmpty())
        return std::nullopt;
    return error;
}

void recortarYAnotar(const Comando& comando, Recordset& respuesta)
{
    // Must come before the trimming, which would drop the unlisted Error column and turn the
    // refusal into an apparent success. It is also outside the try block, so a handler's refusal
    // is thrown without being noted as a mismatch of columns.
    if (SuiteEstricta())
        if (auto error = rechazoSinColumna(comando, respuesta))
            throw ErrorBaseDatos(*error);
    try {
        recortarColumnasParte(comando, respuesta);
    } catch (const ErrorBaseDatos& e) {
        // Noted before rethrowing, so the mismatch can still be found in RechazosEstrictos if a
        // caller up the stack catches the error and carries on.
        rechazos() << e.mensaje();
        // A bare throw passes on the original exception object, not a copy cut down to the caught
        // type.
        throw;
    }
}

} // namespace

// Gives a copy, so a list taken earlier does not grow with later mismatches; comparing two of them
// shows what happened in between. Refusals raised from an Error column are not among them.
QStringList RechazosEstrictos()
{
    return rechazos();
}

// The trimming alone, for direct use: it follows the strict mode and throws as the reviewer does,
// but leaves no note in RechazosEstrictos and does not turn an unlisted Error column into a
// refusal.
void RecortarRespuesta(const Comando& comando, Recordset& respuesta)
{
    recortarColumnasParte(comando, respuesta);
}

// Describes the first entry whose key was already seen, or gives no value when there is none. It
// takes the entries as an argument, so it can be tried on lists other than the real table.
std::optional<QString> EntradaRepetida(const std::vector<EntradaColumnas>& entradas)
{
    QSet<QString> vistas;
    for (const EntradaColumnas& e : entradas) {
        // Uses the lookup's own key, so entries that differ only in case count as repeats, as they
        // would collide in the hash.
        const QString clave = claveColumnas(e.procedimiento, e.opcion);
        if (vistas.contains(clave))
            return QStringLiteral("La tabla de columnas de la suite repite '%1' opción '%2'.")
                .arg(e.procedimiento, e.opcion);
        vistas.insert(clave);
    }
    return std::nullopt;
}

// Needs to run before answers are to be reviewed. It installs the reviewer whatever the mode is at
// that moment, since the mode is consulted at each answer and can be forced later.
void InstalarRespuestasEstrictas()
{
    // A second entry for a call would silently replace the first: which columns the strict mode then
    // checks would depend on the table's order.
    if (const std::optional<QString> repetida = EntradaRepetida(entradasDeLaTabla()))
        throw std::logic_error(repetida->toStdString());
    // Reached only with a table free of repeats; when the check above throws, the reviewer is not
    // set by this call.
    FijarRevisionRespuestas(recortarYAnotar);
}

} // namespace tramonta
