// The seam's own rules: Qt's name filters from the common dialogs' filters, and the common dialogs
// answered with the simple boxes by an implementation that only has those (the scripted boxes).
#include <gtest/gtest.h>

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

} // namespace
