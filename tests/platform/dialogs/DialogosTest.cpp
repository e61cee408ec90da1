// The seam's own rules: Qt's name filters from the common dialogs' filters, and the common dialogs
// answered with the simple boxes by an implementation that only has those (the scripted boxes), and
// Qt's own boxes outliving nothing of the window they belong to and keeping the lines they are given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/dialogs/Dialogos.h"
#include "support/ScriptedDialogs.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

TEST(FiltrosQt, EachDescriptionShowsItsPatternsOnce)
{
    struct Caso {
        QStringList partes;
        QStringList filtros;
    } casos[] = {
        {{"Documentos Permitidos (*.pdf)", "*.pdf"}, {"Documentos Permitidos (*.pdf)"}},
        {{"Texto", "*.txt", "Todos", "*.*"}, {"Texto (*.txt)", "Todos (*.*)"}},
        {{"Hojas", "*.xls;*.xlsx"}, {"Hojas (*.xls *.xlsx)"}},
        {{"PDF (*.txt)", "*.pdf"}, {"PDF (*.txt) (*.pdf)"}},
        {{"*.xml"}, {"*.xml (*.xml)"}},
        {{}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.partes.join('|').toStdString());
        EXPECT_EQ(Dialogos::FiltrosQt(c.partes), c.filtros);
    }
}

TEST(DialogosComunes, TheSimpleBoxesAnswerTheFileAndPrinterRecords)
{
    ScriptedDialogs cajas;
    PeticionArchivo a;
    a.tituloDialogo = "Respaldo";
    a.carpetaInicial = "/tmp/respaldos";
    a.archivo = "boleta.pdf";
    cajas.ResponderArchivo("/tmp/respaldos/boleta 2.pdf");
    const RespuestaArchivo r = Dialogos::Archivo(a);
    EXPECT_EQ(r.resultado, DialogoAceptado);
    EXPECT_EQ(r.archivo, "/tmp/respaldos/boleta 2.pdf");
    EXPECT_EQ(r.titulo, "boleta 2.pdf");
    a.guardar = true;
    EXPECT_EQ(Dialogos::Archivo(a).resultado, DialogoCancelado); // no answer left
    ASSERT_EQ(cajas.Mostradas().size(), 2u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::AbrirArchivo);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "/tmp/respaldos/boleta.pdf");
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Respaldo");
    EXPECT_EQ(cajas.Mostradas()[1].clase, CajaMostrada::Clase::GuardarArchivo);

    cajas.Olvidar();
    PeticionImpresora p;
    p.instaladas = {"PDF", "TICKET-CAJA"};
    p.actual = "PDF";
    cajas.ResponderImpresora("TICKET-CAJA");
    const RespuestaImpresora i = Dialogos::Impresora(p);
    EXPECT_EQ(i.resultado, DialogoAceptado);
    EXPECT_EQ(i.nombres.dispositivo, "TICKET-CAJA");
    EXPECT_EQ(i.ajustes.dispositivo, "TICKET-CAJA");
    EXPECT_EQ(Dialogos::Impresora(p).resultado, DialogoCancelado);
    ASSERT_EQ(cajas.Mostradas().size(), 2u);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "PDF|TICKET-CAJA");
    EXPECT_EQ(cajas.Mostradas()[0].defecto, "PDF");

    // The default printer is the current one, asked without a box.
    p.flags = cdlg::PD_RETURNDEFAULT;
    EXPECT_EQ(Dialogos::Impresora(p).nombres.dispositivo, "PDF");
    p.actual.clear();
    const RespuestaImpresora sin = Dialogos::Impresora(p);
    EXPECT_EQ(sin.resultado, DialogoFallido);
    EXPECT_EQ(sin.error, cdlg::PDERR_NODEFAULTPRN);
    EXPECT_EQ(cajas.Mostradas().size(), 2u);

    EXPECT_EQ(Dialogos::Color({}).resultado, DialogoCancelado);
    EXPECT_EQ(Dialogos::Fuente({}).resultado, DialogoCancelado);
    EXPECT_EQ(Dialogos::Pagina({}).resultado, DialogoCancelado);
    EXPECT_TRUE(Dialogos::Papeles("PDF", {}).empty());
}

// A window closed and destroyed from a timer while its box is up takes the box with it: the box is
// not freed a second time when the call returns, and a question whose box is gone answers No.
TEST(DialogosQt, AWindowDestroyedUnderItsBoxTakesTheBoxWithIt)
{
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(caso);
        auto* ventana = new QWidget;
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
        QPointer<QWidget> vigilada = ventana;
        QPointer<QWidget> cajaVista;
        QTimer vigia;
        vigia.setInterval(5);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QWidget* caja = QApplication::activeModalWidget();
            if (!caja)
                return;
            if (vigilada && caja->parentWidget() == vigilada.data()) {
                cajaVista = caja;
                delete vigilada.data();
            } else {
                caja->close();
            }
        });
        vigia.start();
        if (caso == 0)
            Dialogos::Informar("texto", "titulo");
        else
            EXPECT_FALSE(Dialogos::PreguntarSiNo("texto", "titulo"));
        vigia.stop();
        EXPECT_TRUE(vigilada.isNull());
        EXPECT_TRUE(cajaVista.isNull());
        delete vigilada.data();
    }
}

// A text written in lines, as the collection screen's card notice is, keeps each line whole when the
// screen has room for it: Qt's own box would break every line longer than half the screen again,
// leaving a word or two alone on a line of their own. Each kind of box is asked once.
TEST(DialogosQt, ATextWrittenInLinesKeepsEachLineWhole)
{
    const QString texto =
        QStringLiteral("El cliente no opto pago con tarjeta de credito al ordenar, de continuar\r"
                       "se ajustara el total y los precios a la nueva forma de pago del pedido\r"
                       "\r"
                       "Desea continuar?\r");
    const std::function<void()> cajas[] = {
        [&] { Dialogos::Informar(texto, QStringLiteral("titulo")); },
        [&] { Dialogos::AvisarError(texto, QStringLiteral("Error")); },
        [&] { Dialogos::Mensaje(texto); },
        [&] { Dialogos::PreguntarSiNo(texto, QStringLiteral("Continuar?")); },
    };
    for (size_t caso = 0; caso < std::size(cajas); ++caso) {
        SCOPED_TRACE(caso);
        int anchoEtiqueta = -1;
        int anchoLinea = 0;
        QTimer vigia;
        vigia.setInterval(5);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja || !caja->isVisible())
                return;
            if (auto* etiqueta = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                anchoEtiqueta = etiqueta->contentsRect().width();
                for (const QString& linea : texto.split(QLatin1Char('\r')))
                    anchoLinea = std::max(anchoLinea, etiqueta->fontMetrics().horizontalAdvance(linea));
            }
            caja->close();
        });
        vigia.start();
        cajas[caso]();
        vigia.stop();
        ASSERT_GT(anchoLinea, 0);
        EXPECT_GE(anchoEtiqueta, anchoLinea);
    }
}

} // namespace
