/*
 * Holds resources that the screens share and turns a procedure's answer into a spreadsheet. For an
 * export, ExportarXLS runs the query, reserves a temporary file, has escribirHoja fill it through
 * function pointers looked up at run time, and passes the path to a replaceable opener. The logo
 * takes another path: its first bytes select the decoder, and the decoded picture goes both into
 * the image list and onto Image1. The opener and the timer's action live in function-level
 * statics, so they exist from their first use and are shared by the whole program.
 */
#include "shell/zCommon.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <mutex>
#include <xlsxwriter.h>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/CursorEspera.h"
#include "platform/loader/BibliotecaDinamica.h"
#include "platform/net/AbridorUrl.h"
#include "shell/Iconos.h"

namespace tramonta
{

namespace
{

// Through the program's one seam to the desktop's handler, which tests replace.
bool abrirConEscritorio(const QString& ruta)
{
    return AbrirUrl(QUrl::fromLocalFile(ruta));
}

// The one stored opener, which ExportarXLS calls and InstalarAbridorDeArchivos swaps. It starts as
// the desktop's own handler.
AbridorDeArchivos& abridor()
{
    static AbridorDeArchivos a = abrirConEscritorio;
    return a;
}

// A number goes into the sheet as a number while a double keeps it exact; beyond, as text.
bool cabeEnDouble(const Decimal& d)
{
    // Counts digits only, so sign and decimal point are free. A double keeps any decimal of up to
    // 15 significant digits: 123456789012.345 has 15 and stays a number, 1234567890123.456 has 16
    // and becomes text.
    QString t = d.normalizado().qtexto();
    int digitos = 0;
    for (QChar c : t)
        if (c.isDigit())
            ++digitos;
    return digitos <= 15;
}

// The spreadsheet library, opened the first time a sheet is written.
struct FuncionesHoja {
    // The types come from the library's header, so each call through the table is checked against
    // the real signature, while decltype itself makes no link-time reference to the functions.
    decltype(&workbook_new) nuevo;
    decltype(&workbook_add_worksheet) agregarHoja;
    decltype(&workbook_add_format) agregarFormato;
    decltype(&workbook_close) cerrar;
    decltype(&format_set_bold) negrita;
    decltype(&format_set_num_format) formatoNumero;
    decltype(&worksheet_write_string) texto;
    decltype(&worksheet_write_number) numero;
    decltype(&worksheet_write_boolean) booleano;
    decltype(&worksheet_write_datetime) fecha;
    decltype(&lxw_strerror) error;
};

const FuncionesHoja* funcionesHoja(QString& error)
{
    // The lookup runs once, even with several threads. The table is published only when every name
    // was found, so a caller gets all the functions or null with the reason in error. A failed
    // lookup is not repeated in the same run.
    static std::once_flag una;
    static BibliotecaDinamica b(TRAMONTA_ARCHIVO_XLSXWRITER,
                                "la biblioteca de hojas de cálculo (libxlsxwriter)");
    static FuncionesHoja f{};
    static const FuncionesHoja* tabla = nullptr;
    std::call_once(una, [] {
        if (b.Buscar(f.nuevo, "workbook_new") && b.Buscar(f.agregarHoja, "workbook_add_worksheet") &&
            b.Buscar(f.agregarFormato, "workbook_add_format") && b.Buscar(f.cerrar, "workbook_close") &&
            b.Buscar(f.negrita, "format_set_bold") && b.Buscar(f.formatoNumero, "format_set_num_format") &&
            b.Buscar(f.texto, "worksheet_write_string") && b.Buscar(f.numero, "worksheet_write_number") &&
            b.Buscar(f.booleano, "worksheet_write_boolean") &&
            b.Buscar(f.fecha, "worksheet_write_datetime") && b.Buscar(f.error, "lxw_strerror"))
            tabla = &f;
    });
    if (!tabla)
        error = b.Error();
    return tabla;
}

QString escribirHoja(const Recordset& rs, const QString& ruta)
{
    // The result is empty on success and otherwise the message for the user.
    QString sinBiblioteca;
    const FuncionesHoja* x = funcionesHoja(sinBiblioteca);
    if (!x)
        return QStringLiteral("No se pudo escribir el archivo %1. %2").arg(ruta, sinBiblioteca);
    QByteArray r = QFile::encodeName(ruta);
    lxw_workbook* libro = x->nuevo(r.constData());
    if (!libro)
        return QStringLiteral("No se pudo crear el archivo %1.").arg(ruta);
    // With no name given, the library names the sheet itself. The sheet and the formats belong to
    // the workbook and must not be used once it is closed.
    lxw_worksheet* hoja = x->agregarHoja(libro, nullptr);
    lxw_format* negrita = x->agregarFormato(libro);
    x->negrita(negrita);
    lxw_format* fecha = x->agregarFormato(libro);
    // A spreadsheet stores a date as a plain number, so without a format the user would see the
    // number instead of the date.
    x->formatoNumero(fecha, "dd/mm/yyyy");
    lxw_format* fechaHora = x->agregarFormato(libro);
    x->formatoNumero(fechaHora, "dd/mm/yyyy hh:mm:ss");

    auto texto = [&](lxw_row_t f, lxw_col_t c, const QString& t, lxw_format* formato) {
        // A cell holds at most 32767 characters.
        QByteArray b = t.left(32767).toUtf8();
        x->texto(hoja, f, c, b.constData(), formato);
    };
    const QStringList& columnas = rs.Columnas();
    for (int c = 0; c < columnas.size(); ++c)
        texto(0, lxw_col_t(c), columnas[c], negrita);
    // Row 0 holds the headings, so data starts at row 1.
    lxw_row_t fila = 1;
    for (const auto& valores : rs.TodasLasFilas()) {
        for (size_t c = 0; c < valores.size(); ++c) {
            const Valor& v = valores[c];
            lxw_col_t col = lxw_col_t(c);
            // A null leaves its cell blank. The column still counts, so the values after it stay
            // under their own headings.
            if (v.esNulo())
                continue;
            switch (v.tipo()) {
            case Valor::Tipo::Entero:
            case Valor::Tipo::Decimal: {
                // Integers pass through Decimal too, so a code of 16 or more digits is written as
                // text instead of being rounded.
                Decimal d = v.aDecimal();
                if (cabeEnDouble(d))
                    x->numero(hoja, fila, col, d.aDouble(), nullptr);
                else
                    texto(fila, col, d.qtexto(), nullptr);
                break;
            }
            case Valor::Tipo::Booleano:
                x->booleano(hoja, fila, col, v.aBooleano() ? 1 : 0, nullptr);
                break;
            case Valor::Tipo::FechaHora: {
                QDateTime f = v.aFechaHora();
                // The seconds field is a double and carries the milliseconds: 30 s and 250 ms
                // become 30.25.
                lxw_datetime dt{f.date().year(),   f.date().month(),
                                f.date().day(),    f.time().hour(),
                                f.time().minute(), f.time().second() + f.time().msec() / 1000.0};
                // A time of exactly midnight is taken as a date without time and shown without
                // hours.
                x->fecha(hoja, fila, col, &dt, f.time() == QTime(0, 0) ? fecha : fechaHora);
                break;
            }
            // Binary values have no cell form and leave a blank.
            case Valor::Tipo::Bytes:
                break;
            case Valor::Tipo::Texto:
                texto(fila, col, v.aTexto(), nullptr);
                break;
            }
        }
        ++fila;
    }
    // Closing is what writes the file, so disk errors appear here. It also frees the workbook, on
    // failure as well.
    lxw_error e = x->cerrar(libro);
    if (e != LXW_NO_ERROR)
        return QStringLiteral("No se pudo escribir el archivo %1: %2")
            .arg(ruta, QString::fromUtf8(x->error(e)));
    return {};
}

} // namespace

std::function<void()>& AlVencerTimerVersion()
{
    static std::function<void()> f;
    return f;
}

AbridorDeArchivos InstalarAbridorDeArchivos(AbridorDeArchivos a)
{
    AbridorDeArchivos previo = abridor();
    // An empty function puts the desktop's handler back. The previous opener is returned so that
    // the caller can restore it later.
    abridor() = a ? std::move(a) : AbridorDeArchivos(abrirConEscritorio);
    return previo;
}

zCommon::zCommon() : Pantalla(QStringLiteral("zCommon"))
{
    Image1 = new Etiqueta(QStringLiteral("Image1"), this);
    timerVersion = new QTimer(this);
    timerVersion->setObjectName(QStringLiteral("timerVersion"));
    timerVersion->setInterval(0);
    connect(timerVersion, &QTimer::timeout, this, [] {
        // The action is looked up at each tick, so it may be set after this screen exists. Calling
        // an empty std::function would throw, hence the test.
        if (AlVencerTimerVersion())
            AlVencerTimerVersion()();
    });
}

void zCommon::Load()
{
    // Positions in the list count from 1, so the count plus one appends.
    for (const Icono& i : IconosDelPrograma())
        ListaDeIconos.Agregar(ListaDeIconos.Cantidad() + 1, i.clave, i.imagen);
}

QByteArray FormatoDeImagen(const QByteArray& datos)
{
    struct Firma {
        QByteArray inicio;
        const char* formato;
    };
    // The explicit lengths matter where a signature contains zero bytes: the icon one starts with
    // a zero and would otherwise be an empty string, which every input starts with.
    static const Firma firmas[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
        {QByteArray("\xff\xd8\xff", 3), "jpeg"},
        {QByteArray("GIF87a"), "gif"},
        {QByteArray("GIF89a"), "gif"},
        {QByteArray("BM"), "bmp"},
        {QByteArray("\0\0\1\0", 4), "ico"},
    };
    for (const Firma& f : firmas)
        if (datos.startsWith(f.inicio))
            return f.formato;
    return {};
}

bool zCommon::AgregarLogo(const QByteArray& datos)
{
    // Read as the format its first bytes say, and as that one only: guessing (QImage::fromData does,
    // even with a format given) has Qt load every picture plugin it finds to ask each about it.
    const QByteArray formato = FormatoDeImagen(datos);
    if (formato.isEmpty())
        return false;
    QBuffer entrada;
    entrada.setData(datos);
    entrada.open(QIODevice::ReadOnly);
    QImageReader lector(&entrada, formato);
    lector.setAutoDetectImageFormat(false);
    // Decoding comes before any change to the list, so damaged bytes leave the earlier logo in
    // place.
    QImage logo = lector.read();
    if (logo.isNull())
        return false;
    if (ListaDeIconos.Clave(IndiceLogo) == ClaveLogo)
        ListaDeIconos.Quitar(IndiceLogo);
    // Fills any gap with blank images so the logo lands exactly at its index. With 26 icons
    // nothing is added; with 20, blanks take positions 21 to 26.
    while (ListaDeIconos.Cantidad() < IndiceLogo - 1)
        ListaDeIconos.Agregar(ListaDeIconos.Cantidad() + 1, {}, QImage());
    if (!ListaDeIconos.Agregar(IndiceLogo, ClaveLogo, logo))
        return false;
    Image1->setPixmap(QPixmap::fromImage(logo));
    return true;
}

QString zCommon::ExportarXLS(const Comando& llamada)
{
    auto rs = Consultar(llamada);
    if (!rs)
        return {};
    CursorEspera espera;
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QTemporaryFile archivo(QDir(carpeta).filePath(
        QStringLiteral("Tramonta-%1-XXXXXX.xlsx")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))));
    // The file must outlive this function, because another application is about to open it.
    archivo.setAutoRemove(false);
    if (!archivo.open()) {
        espera.Terminar();
        MensajeError(QStringLiteral("No se pudo crear un archivo en %1.").arg(carpeta));
        return {};
    }
    QString ruta = archivo.fileName();
    // Only the reserved name is needed from here on; the library opens the file itself by its
    // path.
    archivo.close();
    QString fallo = escribirHoja(*rs, ruta);
    rs->Cerrar();
    espera.Terminar();
    if (!fallo.isEmpty()) {
        // Removes whatever was partly written, so a failed export leaves no broken file behind.
        QFile::remove(ruta);
        MensajeError(fallo);
        return {};
    }
    // When opening fails the path is still returned, because the file itself is complete.
    if (!abridor()(ruta))
        MensajeError(QStringLiteral("No se pudo abrir %1 con la aplicación de hojas de cálculo del equipo.")
                         .arg(ruta));
    return ruta;
}

} // namespace tramonta
