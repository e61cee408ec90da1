/*
 * Enters one backing document of a register closing, either a new one (mode 1) or the correction
 * of a stored one (mode 2). AbrirRespaldo sets the mode, the record id, the rate and the opener's
 * refill before it shows the screen; Activate then prepares the lists or the stored row by that
 * mode. Combos hold their code in `Tag`, apart from the text shown, and the checks and the save
 * read mainly that code. Grabar validates, then saves. When the answer to a new document is lost,
 * `envioIncierto_` stays set until the cut's list has been read back and compared with what was
 * sent.
 */
#include "register/frmMov_CajasRespaldos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "register/SubirRespaldo.h"
#include "register/TasaDelDia.h"
#include "shell/Combos.h"
#include "shell/FiltrosTeclado.h"
#include "shell/ImportesTecleados.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"
#include "shell/zCommon.h"

namespace tramonta
{

namespace
{

const QString SinTasaDelDocumento =
    QStringLiteral("No se conoce la tasa de cambio del respaldo; no se puede grabar la correccion.");

// The old runtime's IsNumeric on a slip number: an empty text is no number; thousands commas are.
bool leeComoNumero(QString t)
{
    // Commas are dropped wherever they stand, so "1,234" is read as 1234; a text of blanks or
    // commas alone ends up empty and is no number.
    t = t.trimmed();
    t.remove(QLatin1Char(','));
    return !t.isEmpty() && Decimal::leer(t).has_value();
}

CajaTexto* caja(const char* nombre, int largo, QWidget* padre)
{
    auto* c = new CajaTexto(QString::fromLatin1(nombre), padre);
    c->setMaxLength(largo);
    c->SeleccionarAlEnfocar(true);
    return c;
}

// The code goes together with the selection: Grabar sends what `Tag` holds, so a code left behind
// would be saved though the combo shows nothing.
void vaciar(ComboCodigo* combo)
{
    combo->Seleccionar(-1);
    combo->Tag.clear();
}

} // namespace

frmMov_CajasRespaldos::frmMov_CajasRespaldos() : Pantalla(QStringLiteral("frmMov_CajasRespaldos"))
{
    Caption(QStringLiteral("Respaldo de Cierre"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("Moneda:"));
    IdMoneda = new ComboCodigo(QStringLiteral("IdMoneda"), this);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Tipo:"));
    Tipo = new ComboCodigo(QStringLiteral("Tipo"), this);
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("Operador TC:"));
    IdOperadorTC = new ComboCodigo(QStringLiteral("IdOperadorTC"), this);
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("No. de Bolsa:"));
    NumeroBolsa = caja("NumeroBolsa", 30, this);
    Label5 = new Etiqueta(QStringLiteral("Label5"), this, QStringLiteral("Banco:"));
    IdBanco = new ComboCodigo(QStringLiteral("IdBanco"), this);
    Label6 = new Etiqueta(QStringLiteral("Label6"), this, QStringLiteral("Cuenta:"));
    IdCuenta = new ComboCodigo(QStringLiteral("IdCuenta"), this);
    Label7 = new Etiqueta(QStringLiteral("Label7"), this, QStringLiteral("Boleta / Cierre:"));
    NumeroBoleta = caja("NumeroBoleta", 30, this);
    Label8 = new Etiqueta(QStringLiteral("Label8"), this, QStringLiteral("Efectivo:"));
    ValorEfe = caja("ValorEfe", 20, this);
    Label9 = new Etiqueta(QStringLiteral("Label9"), this, QStringLiteral("Cheques Propios:"));
    ValorChP = caja("ValorChP", 20, this);
    Label10 = new Etiqueta(QStringLiteral("Label10"), this, QStringLiteral("Cheques Otros:"));
    ValorChO = caja("ValorChO", 20, this);
    cRespaldoDoc =
        new BotonConTag(QStringLiteral("cRespaldoDoc"), QStringLiteral("Documento de Respaldo"), this);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
    // Never shown: its caption carries the mode from AbrirRespaldo to modo().
    Parametro = new Etiqueta(QStringLiteral("Parametro"), this);
    Parametro->hide();

    auto* campos = new QGridLayout;
    // The order of this table gives both the grid rows and the tab order, so a field moved here
    // moves in both.
    const std::pair<Etiqueta*, QWidget*> filas[] = {
        {Label1, IdMoneda}, {Label2, Tipo},      {Label3, IdOperadorTC}, {Label4, NumeroBolsa},
        {Label5, IdBanco},  {Label6, IdCuenta},  {Label7, NumeroBoleta}, {Label8, ValorEfe},
        {Label9, ValorChP}, {Label10, ValorChO},
    };
    int f = 0;
    QWidget* anterior = nullptr;
    for (const auto& [etiqueta, control] : filas) {
        campos->addWidget(etiqueta, f, 0);
        campos->addWidget(control, f, 1);
        // The first field has no predecessor; each later one is chained to the field above it.
        if (anterior)
            setTabOrder(anterior, control);
        anterior = control;
        ++f;
    }
    campos->setColumnStretch(1, 1);
    // The chain goes on from the last field of the table, so this line has to follow any change of
    // its last row.
    setTabOrder(ValorChO, cRespaldoDoc);
    setTabOrder(cRespaldoDoc, btActualizar);
    setTabOrder(btActualizar, btRegresar);
    for (CajaTexto* importe : {ValorEfe, ValorChP, ValorChO}) {
        importe->setAlignment(Qt::AlignRight);
        importe->FiltroTecla = FiltroImporte;
        importe->PegarEntero(true);
        // The box pointer is captured by value because the loop variable is gone by the time the
        // focus leaves.
        connect(importe, &CajaTexto::perdioFoco, this,
                [importe] { importe->setText(ImporteAlSalir(importe->text())); });
    }
    auto* botones = new QHBoxLayout;
    botones->addWidget(cRespaldoDoc);
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);
    resize(460, 400);

    MoverConEnterYEsc(true);
    // The handlers ignore the index they are given and read the combo's `Tag`, so the picked code
    // must already be there when the signal arrives.
    connect(Tipo, &ComboCodigo::elegido, this, [this](int) { HabilitarCampos(); });
    connect(IdMoneda, &ComboCodigo::elegido, this, [this](int) { elegirMoneda(); });
    connect(IdBanco, &ComboCodigo::elegido, this, [this](int) { llenarCuentas(); });
    connect(IdOperadorTC, &ComboCodigo::elegido, this, [this](int) { elegirOperador(); });
    connect(cRespaldoDoc, &QPushButton::clicked, this, [this] { ElegirDocumento(); });
    connect(btActualizar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

// The mode is read from the caption on every call and kept nowhere else. Activate knows only 1 and
// 2 and does nothing for another value, while Grabar treats whatever is not 1 as a correction.
int frmMov_CajasRespaldos::modo() const
{
    return static_cast<int>(ValorNumerico(Parametro->Caption()).parteEntera());
}

// The card operators depend on neither the mode nor another field, so they are listed here; lists
// that do depend on them are filled later.
void frmMov_CajasRespaldos::Load()
{
    LlenarCombo(IdOperadorTC, QStringLiteral("Nombre"), QStringLiteral("IdOperadorTC"),
                Comando::Sentencia(
                    QStringLiteral("Select IdOperadorTC, Nombre From CajasOperadoresTC Order By Nombre")),
                false, {}, {});
}

void frmMov_CajasRespaldos::Activate()
{
    if (modo() == 1) {
        LlenarCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                    Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                        .Param(QStringLiteral("@Opcion"), QStringLiteral("08")),
                    false, {}, {});
        // Emptied first, so that a second activation does not list the three kinds twice.
        Tipo->Limpiar();
        // These one-letter codes decide which fields HabilitarCampos opens and which checks Grabar
        // makes.
        Tipo->AgregarItem({QStringLiteral("Transporte de Valores"), QStringLiteral("V")});
        Tipo->AgregarItem({QStringLiteral("Deposito a Cuenta"), QStringLiteral("D")});
        Tipo->AgregarItem({QStringLiteral("Cierre de POS TC"), QStringLiteral("P")});
        // An empty code means that no type was chosen: HabilitarCampos leaves the fields alone and
        // Grabar refuses to save.
        Tipo->Tag.clear();
        cRespaldoDoc->hide();
    } else if (modo() == 2) {
        IdOperadorTC->setEnabled(false);
        CargarRespaldo();
        cRespaldoDoc->show();
    }
}

// Copies the stored row into the fields inside the operation, but keeps the bank and account
// values in locals: their lists are filled only after the operation has ended, and the values are
// put on top of them.
void frmMov_CajasRespaldos::CargarRespaldo()
{
    QString idBanco, banco, cuenta;
    long long idCuenta = 0;
    QString tipo;
    const bool leido = EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                                       .Param(QStringLiteral("@Opcion"), QStringLiteral("22"))
                                       .Param(QStringLiteral("@IdTabla"), ValorNumerico(Tag).parteEntera()));
        if (rs.Fin())
            return op.MostrarError(QStringLiteral("No se encontró el respaldo %1.").arg(Tag));
        IdMoneda->Tag = TextoMostrado(rs["IdMoneda"]);
        IdMoneda->FijarTexto(TextoMostrado(rs["Moneda"]));
        tipo = TextoMostrado(rs["Tipo"]);
        Tipo->Tag = tipo;
        Tipo->FijarTexto(TextoMostrado(rs["TipoD"]));
        IdOperadorTC->Tag = TextoMostrado(rs["IdOperadorTC"]);
        IdOperadorTC->FijarTexto(TextoMostrado(rs["OperadorTC"]));
        NumeroBolsa->setText(TextoMostrado(rs["NumeroBolsa"]));
        NumeroBoleta->setText(TextoMostrado(rs["Numeroboleta"]));
        // A null amount is shown as zero, so Grabar later finds a number in each of the three
        // boxes.
        ValorEfe->setText(Formato(NoNulo(rs["ValorEfe"], Decimal()), PatronImporte));
        ValorChP->setText(Formato(NoNulo(rs["ValorChP"], Decimal()), PatronImporte));
        ValorChO->setText(Formato(NoNulo(rs["ValorChO"], Decimal()), PatronImporte));
        IdDocumento = NoNulo(rs["IdDocumento"], 0LL);
        idCuenta = NoNulo(rs["IdCuenta"], 0LL);
        cuenta = TextoMostrado(rs["Cuenta"]);
        idBanco = TextoMostrado(rs["IdBanco"]);
        banco = TextoMostrado(rs["Banco"]);
        rs.Cerrar();
    });
    if (!leido)
        return;
    // The marker stands where a chosen file's path would, so Grabar accepts the correction without
    // a new PDF. A record with no stored document gets no marker here.
    if (IdDocumento > 0)
        cRespaldoDoc->Tag = SinDocumentoNuevo;

    // The order matters: banks are queried by the currency's code and accounts by the bank's code,
    // so each `Tag` must be set before the next list is filled.
    llenarBancos();
    IdBanco->Tag = idBanco;
    IdBanco->FijarTexto(banco);
    llenarCuentas();
    IdCuenta->Tag = QString::number(idCuenta);
    IdCuenta->FijarTexto(cuenta);

    // A correction cannot change the currency, the type or the amounts. For "V" and "D" the bag,
    // slip, bank and account stay open; for "P" those are locked as well, which leaves the
    // document as the one thing to change.
    for (QWidget* w : std::initializer_list<QWidget*>{IdMoneda, Tipo, ValorEfe, ValorChP, ValorChO})
        w->setEnabled(false);
    if (tipo == QLatin1String("P"))
        for (QWidget* w : std::initializer_list<QWidget*>{NumeroBolsa, NumeroBoleta, IdBanco, IdCuenta})
            w->setEnabled(false);
}

// Opens and clears fields by the chosen type. "V" takes a bag number and an account, "D" an
// account and cheques but no bag, and "P" an operator in place of the bank and account.
void frmMov_CajasRespaldos::HabilitarCampos()
{
    const QString tipo = Tipo->Tag;
    if (tipo.isEmpty())
        return;
    const bool v = tipo == QLatin1String("V");
    const bool d = tipo == QLatin1String("D");
    const bool p = tipo == QLatin1String("P");
    // A code outside the three leaves the fields as they were.
    if (!v && !d && !p)
        return;

    NumeroBolsa->setEnabled(v);
    if (d)
        NumeroBolsa->clear();
    IdBanco->setEnabled(!p);
    IdCuenta->setEnabled(!p);
    // The account of a "P" document is the operator's, put in `IdCuenta->Tag` by elegirOperador. A
    // bank account picked earlier under another type must not stay there.
    if (p) {
        vaciar(IdBanco);
        vaciar(IdCuenta);
    }
    IdOperadorTC->setEnabled(p);
    if (!p) {
        IdOperadorTC->Seleccionar(-1);
        // Zero is the code for no operator: it is what the save sends for "V" and "D", and what
        // Grabar refuses for "P".
        IdOperadorTC->Tag = QStringLiteral("0");
    }
    if (d) {
        ValorChP->setEnabled(true);
        ValorChO->setEnabled(true);
    } else if (p) {
        // Grabar adds and sends the text of all three boxes even when they are disabled, so
        // cheques typed under another type have to be set to zero here.
        for (CajaTexto* c : {ValorChP, ValorChO}) {
            c->setEnabled(false);
            c->setText(ImporteCero());
        }
    }
}

// Banks are listed by currency and accounts by bank, so a new currency makes both earlier choices
// stale. The accounts are listed again when a bank is picked.
void frmMov_CajasRespaldos::elegirMoneda()
{
    llenarBancos();
    PrepararCombo(IdCuenta);
}

void frmMov_CajasRespaldos::llenarBancos()
{
    LlenarCombo(IdBanco, QStringLiteral("Banco"), QStringLiteral("Codigo"),
                Comando::Procedimiento(QStringLiteral("qorGetBancosCatalogo"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("20"))
                    .Param(QStringLiteral("@IdMoneda"), IdMoneda->Tag),
                false, {}, {});
}

void frmMov_CajasRespaldos::llenarCuentas()
{
    LlenarCombo(IdCuenta, QStringLiteral("Cuenta"), QStringLiteral("IdTabla"),
                Comando::Procedimiento(QStringLiteral("qorGetBancosCatalogo"))
                    .Param(QStringLiteral("@Opcion"), QStringLiteral("21"))
                    .Param(QStringLiteral("@IdBanco"), IdBanco->Tag),
                false, {}, {});
}

// Sets only the account's code, not its text, which is why Grabar does not check the account's
// text for "P". If the query fails, the code stays as it was.
void frmMov_CajasRespaldos::elegirOperador()
{
    auto rs = Consultar(
        Comando::Procedimiento(QStringLiteral("qorGetCajasOperadoresTC"))
            .Param(QStringLiteral("@Opcion"), QStringLiteral("03"))
            .Param(QStringLiteral("@IdOperadorTC"), ValorNumerico(IdOperadorTC->Tag).parteEntera()));
    if (!rs)
        return;
    // An operator without an account carries none: the server then refuses the batch close.
    IdCuenta->Tag = rs->Fin() ? QStringLiteral("0") : QString::number(NoNulo((*rs)["IdBancoCuenta"], 0LL));
}

// `Tasa` changes only when the day's rate was read; on false the error has been shown and Grabar
// stops before any check.
bool frmMov_CajasRespaldos::ObtenerTasa()
{
    return EjecutarOperacion([&](Operacion& op) {
        const Resultado<Decimal> tasa = LeerTasaDelDia(op, IdMoneda->Tag);
        if (!tasa)
            return op.MostrarError(tasa.error(), QStringLiteral("ERROR"));
        Tasa = *tasa;
    });
}

void frmMov_CajasRespaldos::ElegirDocumento()
{
    DialogoArchivo& cd = Pantallas::de<zCommon>()->CD;
    cd.Filter = QStringLiteral("Documentos Permitidos (*.pdf)|*.pdf");
    // A cancelled dialog keeps the file chosen before (or the stored PDF's marker).
    if (cd.ShowOpen())
        cRespaldoDoc->Tag = cd.FileName;
}

// Always returns false, so that a check which answers with a bool can show the message and refuse
// in one statement; Grabar, which returns nothing, discards it.
bool frmMov_CajasRespaldos::rechazar(const QString& mensaje, QWidget* foco)
{
    MensajeError(mensaje);
    // A field locked in mode 2 cannot take the focus; it stays where it was.
    if (foco && foco->isEnabled() && foco->isVisible())
        foco->setFocus();
    return false;
}

// Runs in a fixed order: rate, field checks, duplicate check or PDF upload, save. Nothing is sent
// to be stored until every field check has passed, and the screen stays open after a refusal so
// the entry can be put right.
void frmMov_CajasRespaldos::Grabar()
{
    const int m = modo();
    // A new document takes the day's rate, read again at each attempt; a correction gets its own
    // rate further down.
    if (m == 1 && !ObtenerTasa())
        return;

    const QString tipo = Tipo->Tag;
    if (tipo.isEmpty())
        return (void)rechazar(QStringLiteral("Debe seleccionar un tipo de respaldo"), Tipo);
    if (tipo == QLatin1String("V") && NumeroBolsa->text().isEmpty())
        return (void)rechazar(QStringLiteral("El numero de bolsa es obligatorio"), NumeroBolsa);
    if (tipo == QLatin1String("P") && ValorNumerico(IdOperadorTC->Tag).esCero())
        return (void)rechazar(QStringLiteral("Debe seleccionar el operador del POS"), nullptr);
    // Each amount is sent as its box shows it, and only what the exact decimal carries. A pasted
    // minus sign gets past the key filter: a document is never worth nothing, nor is any of its fields
    // negative.
    Decimal importes[3];
    CajaTexto* cajas[] = {ValorEfe, ValorChP, ValorChO};
    Decimal suma;
    for (int i = 0; i < 3; ++i) {
        const auto v = ImporteDeCaja(*cajas[i]);
        if (!v)
            return (void)rechazar(
                MensajeImporteRechazado(cajas[i]->text(), AvisoImporteExcesivo, AvisoImporteNoEsMonto),
                cajas[i]);
        importes[i] = *v;
        // The sum can overflow though each amount fits by itself; the focus then goes to the box
        // whose amount pushed it over.
        try {
            suma += *v;
        } catch (const ErrorDesbordeDecimal&) {
            return (void)rechazar(AvisoImporteExcesivo, cajas[i]);
        }
    }
    if (suma.signo() <= 0)
        return (void)rechazar(QStringLiteral("El valor del respaldo debe ser mayor a cero"), ValorEfe);
    // The sum alone does not catch a negative field: 100, -20 and 0 add up to 80 and pass the
    // check above, and are stopped here at the second box.
    for (int i = 0; i < 3; ++i)
        if (importes[i].signo() < 0)
            return (void)rechazar(AvisoImporteNegativo, cajas[i]);
    // The boxes are rewritten from the values read only once all three have passed, so a refused
    // entry stays as the user typed it.
    for (int i = 0; i < 3; ++i)
        cajas[i]->setText(FormatoImporte(importes[i]));
    // "P" is left out because its account comes from the operator, and the combo shows no text for
    // it.
    if (tipo != QLatin1String("P") && ValorNumerico(IdCuenta->Texto()).esCero())
        return (void)rechazar(QStringLiteral("Debe seleccionar una cuenta a depositar"), IdBanco);
    // For "V" the slip number may be empty or hold letters; "D" and "P" need a number. The text is
    // sent as typed, commas included.
    if (tipo != QLatin1String("V") && !leeComoNumero(NumeroBoleta->text()))
        return (void)rechazar(QStringLiteral("El nuemero de Boleta / Cierre no puede tener letras"),
                              NumeroBoleta);
    // Either a file path or the stored PDF's marker satisfies this; a new document is saved
    // without one, its button being hidden.
    if (m != 1 && cRespaldoDoc->Tag.isEmpty())
        return (void)rechazar(QStringLiteral("Debe seleccionar un documento de respaldo"), nullptr);

    // The correction is saved with the rate the document was made with, as the list it was opened
    // from shows it; without it the server would get a rate of 0.
    if (m != 1) {
        if (!TasaDelDocumento)
            return (void)rechazar(SinTasaDelDocumento, nullptr);
        Tasa = *TasaDelDocumento;
    }
    // The server keeps the document's total at its rate beside it: a total it could not carry is not
    // sent.
    if (!ValorarATasa(suma, Tasa))
        return (void)rechazar(QStringLiteral("El valor del respaldo a la tasa de cambio %1 es demasiado "
                                             "grande, no se puede registrar")
                                  .arg(FormatoTasa(Tasa)),
                              ValorEfe);

    // What a new document sends, as the cut's list is checked for it and as it is looked for there
    // after a send whose answer was lost.
    const EnviadoAlCorte aEnviar{IdMoneda->Tag, NumeroBolsa->text(), NumeroBoleta->text(),
                                 importes[0],   importes[1],         importes[2]};
    if (m == 1) {
        bool yaGrabado = false;
        // False means the cut could not be read or the bag was refused. When the document was
        // already stored, revisarCorte has told the user and closed the screen, so nothing is left
        // to do in either case.
        if (!revisarCorte(tipo, aEnviar, &yaGrabado) || yaGrabado)
            return;
    }

    // The PDF goes up before the row is saved, so a failed upload leaves the stored data
    // uncorrected instead of corrected without its document.
    if (m != 1 && !SubirRespaldo(cRespaldoDoc->Tag, Tag)) {
        MensajeError(QStringLiteral("Hubo un problema al cargar su respaldo, intente denuevo"));
        return;
    }

    // Both modes send the same fields; a correction also names its row with `@IdTabla`.
    Comando guardar = Comando::Procedimiento(QStringLiteral("qorSetCajas19"));
    if (m == 1)
        guardar.Param(QStringLiteral("@Opcion"), QStringLiteral("07"));
    else
        guardar.Param(QStringLiteral("@Opcion"), QStringLiteral("13"))
            .Param(QStringLiteral("@IdTabla"), ValorNumerico(Tag).parteEntera());
    guardar.Param(QStringLiteral("@IdMoneda"), IdMoneda->Tag)
        .Param(QStringLiteral("@Tipo"), tipo)
        .Param(QStringLiteral("@NumeroBolsa"), NumeroBolsa->text())
        .Param(QStringLiteral("@NumeroBoletaR"), NumeroBoleta->text())
        .Param(QStringLiteral("@IdBancoCuenta"), ValorNumerico(IdCuenta->Tag).parteEntera())
        .Param(QStringLiteral("@IdOperadorTC"), ValorNumerico(IdOperadorTC->Tag).parteEntera())
        .Param(QStringLiteral("@ValorEfe"), importes[0])
        .Param(QStringLiteral("@ValorChP"), importes[1])
        .Param(QStringLiteral("@ValorChO"), importes[2])
        .Param(QStringLiteral("@Tasa"), Tasa);
    const QString sinConfirmar = QStringLiteral("El servidor no confirmó que el respaldo fuera grabado.");
    if (m != 1) {
        if (!EjecutarYComprobar(guardar, sinConfirmar))
            return;
    } else {
        // Noted before the request leaves, because after a lost answer hallarEnviado has nothing
        // else to compare the cut's rows with.
        enviado_ = aEnviar;
        std::optional<QString> rechazo;
        QString falla;
        {
            // This block ends the operation before any message is shown or the cut is read back,
            // so neither happens while the failed operation is still open.
            Operacion op;
            if (!op.Abierta())
                return;
            try {
                rechazo = LeerRechazo(op.Ejecutar(guardar), sinConfirmar);
            } catch (const ErrorBaseDatos& e) {
                falla = e.mensaje();
            }
        }
        // A null text means nothing was thrown; an exception whose message is empty but not null
        // still counts as a failure.
        if (!falla.isNull()) {
            // The request went out: it may have been stored although its answer never came back.
            envioIncierto_ = true;
            MensajeError(falla);
            revisarTrasFalla();
            return;
        }
        // A refusal is an answer: the outcome is known, `envioIncierto_` stays false and the entry
        // can be corrected and sent again.
        if (rechazo)
            return (void)MensajeError(*rechazo);
    }
    if (getRespaldosDelAbridor)
        getRespaldosDelAbridor();
    Cerrar();
}

namespace
{

// " ab-12" and "AB-12" are the same bag. Two empty numbers match too, which esElDocumento needs
// for deposits, as they carry no bag.
bool mismaBolsa(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

// Reads the cut just before a new document is sent. False stops the save; true with `*yaGrabado`
// set means the document is already there and the screen was closed; true without it lets the save
// go on.
bool frmMov_CajasRespaldos::revisarCorte(const QString& tipo, const EnviadoAlCorte& aEnviar, bool* yaGrabado)
{
    auto corte = Consultar(Cajas19("09"));
    if (!corte)
        return false;
    // An earlier send of unknown outcome is settled first, against the ids noted before that send.
    // If its document is not in the cut, the doubt ends and this entry is treated as a new one.
    if (envioIncierto_) {
        if (hallarEnviado(*corte)) {
            *yaGrabado = true;
            quedoGrabado();
            return true;
        }
        envioIncierto_ = false;
    }
    // The ids in the cut are noted afresh for each send. The early returns below leave the list
    // incomplete, but nothing is sent after them.
    antesDeEnviar_.clear();
    for (corte->Primero(); !corte->Fin(); corte->Siguiente()) {
        // One bag is one document of the cut in each currency it carries, whichever till entered it
        // first.
        if (tipo == QLatin1String("V") && mismaMoneda(*corte, aEnviar.moneda) &&
            mismaBolsa(TextoMostrado((*corte)["NumeroBolsa"]), NumeroBolsa->text())) {
            // The very document this entry would send is there: an earlier send whose answer was lost
            // (here, or before the entry was left or the program restarted) stored it.
            if (esElDocumento(*corte, aEnviar)) {
                *yaGrabado = true;
                bolsaYaGrabada(aEnviar.bolsa.trimmed());
                return true;
            }
            return rechazar(QStringLiteral("La bolsa %1 ya esta registrada en este corte en %2; no se puede "
                                           "registrar dos veces")
                                .arg(NumeroBolsa->text().trimmed(), aEnviar.moneda.trimmed().toUpper()),
                            NumeroBolsa);
        }
        antesDeEnviar_.push_back(ValorNumerico((*corte)["IdTabla"]).parteEntera());
    }
    return true;
}

bool frmMov_CajasRespaldos::mismaMoneda(const Recordset& fila, const QString& moneda)
{
    return TextoMostrado(fila["IdMoneda"]).trimmed().compare(moneda.trimmed(), Qt::CaseInsensitive) == 0;
}

// The slip number must match exactly, letter case included, unlike the bag and the currency.
// Amounts are compared as decimals, not as text, so their format does not matter.
bool frmMov_CajasRespaldos::esElDocumento(const Recordset& fila, const EnviadoAlCorte& e)
{
    return mismaMoneda(fila, e.moneda) && mismaBolsa(TextoMostrado(fila["NumeroBolsa"]), e.bolsa) &&
           TextoMostrado(fila["NumeroBoleta"]).trimmed() == e.boleta.trimmed() &&
           ValorNumerico(fila["ValorEFE"]) == e.efe && ValorNumerico(fila["ValorCHP"]) == e.chp &&
           ValorNumerico(fila["ValorCHO"]) == e.cho;
}

// Looks for a row that was not in the cut before the send and equals what was sent. With 41 and 42
// noted, a matching 43 is taken as this document, while an equal deposit under 42 is passed over
// as an earlier one.
bool frmMov_CajasRespaldos::hallarEnviado(Recordset& corte) const
{
    for (corte.Primero(); !corte.Fin(); corte.Siguiente()) {
        const long long id = ValorNumerico(corte["IdTabla"]).parteEntera();
        if (std::find(antesDeEnviar_.begin(), antesDeEnviar_.end(), id) != antesDeEnviar_.end())
            continue;
        if (esElDocumento(corte, enviado_))
            return true;
    }
    return false;
}

namespace
{

const QString TextoQuedoGrabado = QStringLiteral("El respaldo quedo grabado en el corte aunque se perdio la "
                                                 "respuesta del servidor; no se graba de nuevo");

} // namespace

// Gives true or false once the cut was read, and nullopt when it was not. Only a read clears
// `envioIncierto_` and refills the opener's list, so an unread outcome is asked for again by the
// next Grabar or on leaving.
std::optional<bool> frmMov_CajasRespaldos::releerTrasEnvio()
{
    auto corte = Consultar(Cajas19("09"));
    if (!corte)
        return std::nullopt;
    envioIncierto_ = false;
    if (getRespaldosDelAbridor)
        getRespaldosDelAbridor();
    return hallarEnviado(*corte);
}

void frmMov_CajasRespaldos::revisarTrasFalla()
{
    const std::optional<bool> grabado = releerTrasEnvio();
    // Unread, the outcome stays unknown: the next "Grabar" reads the cut again before it sends.
    if (!grabado)
        return;
    if (*grabado) {
        MensajeError(TextoQuedoGrabado);
        // The doubt was already cleared by the read, so QueryUnload lets the screen go without
        // reading the cut a second time.
        Cerrar();
        return;
    }
    MensajeError(QStringLiteral("El respaldo no quedo grabado en el corte; puede grabarlo de nuevo"));
}

// Reached when the bag is found in the cut with the same data although no send from this entry is
// in doubt; revisarCorte has settled that beforehand.
void frmMov_CajasRespaldos::bolsaYaGrabada(const QString& bolsa)
{
    if (getRespaldosDelAbridor)
        getRespaldosDelAbridor();
    MensajeError(QStringLiteral("La bolsa %1 ya quedo grabada en este corte con estos mismos datos; no se "
                                "graba de nuevo")
                     .arg(bolsa));
    Cerrar();
}

void frmMov_CajasRespaldos::quedoGrabado()
{
    // Must come before the close below: with the flag still set, QueryUnload would read the cut
    // and give the same message again.
    envioIncierto_ = false;
    if (getRespaldosDelAbridor)
        getRespaldosDelAbridor();
    MensajeError(TextoQuedoGrabado);
    Cerrar();
}

// Holds the screen only while a send is in doubt. The cut is read once more, and either known
// outcome lets it close; when it cannot be read, the user decides, and answering No keeps the
// entry open.
void frmMov_CajasRespaldos::QueryUnload(bool& cancelar)
{
    if (!envioIncierto_)
        return;
    if (const std::optional<bool> grabado = releerTrasEnvio()) {
        if (*grabado)
            MensajeError(TextoQuedoGrabado);
        return;
    }
    cancelar = !Dialogos::PreguntarSiNo(
        QStringLiteral("No se pudo confirmar si el respaldo quedo grabado en el corte: se perdio la "
                       "respuesta del servidor. Si sale, revise la lista de respaldos del corte antes de "
                       "grabarlo de nuevo. Desea salir?"),
        QStringLiteral("Salir"));
}

// Opens the entry over its opener. The mode and the id must be set before the modal opens, since
// Activate and CargarRespaldo read them. A correction also needs `tasaDelDocumento`, without which
// Grabar refuses it; a new document does not use it.
frmMov_CajasRespaldos* AbrirRespaldo(Pantalla* abridor, const QString& modo, const QString& idTabla,
                                     std::function<void()> getRespaldos,
                                     std::optional<Decimal> tasaDelDocumento)
{
    auto* r = Pantallas::de<frmMov_CajasRespaldos>();
    r->TasaDelDocumento = tasaDelDocumento;
    r->Parametro->Caption(modo);
    r->Tag = idTabla;
    // The opener may be closed from code while the entry is open: the refill must not reach it then.
    r->getRespaldosDelAbridor = Pantallas::mientrasCargada(abridor, std::move(getRespaldos));
    Pantallas::abrirModal(abridor, r);
    return r;
}

} // namespace tramonta
