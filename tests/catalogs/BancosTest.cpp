/*
 * Drives the bank list screen by key presses and a button click, and checks the procedure calls it
 * sends, the dialogs it shows and the rows left in the list. The cases all open the screen through
 * abrir, which scripts the list answer before showing it because the query runs on opening. A
 * dialog reply has to be queued before the key that opens the dialog. Call counts tell a reload of
 * the list from a change made in place.
 */
#include "Comun.h"
#include "catalogs/frmCat_BancosSis.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class BancosTest : public PruebaCatalogo
{
protected:
    // The default codes 3 and 7 differ from the row numbers 0 and 1, so sending a row number in
    // place of a code would show up in the recorded call.
    void abrir(Recordset respuesta = ScriptedDb::Filas({"CODIGO", "NOMBRE"}, {fila({3, "BANCO INDUSTRIAL"}),
                                                                              fila({7, "BANRURAL"})}))
    {
        db.Responder("qorGetBancosSis", "A", respuesta);
        bancos = Pantallas::de<frmCat_BancosSis>();
        bancos->Mostrar();
        procesar();
        bancos->lvData->setFocus();
        procesar();
    }
    void tecla(int codigo)
    {
        QTest::keyClick(bancos->lvData, Qt::Key(codigo));
        procesar();
    }
    frmCat_BancosSis* bancos = nullptr;
};

TEST_F(BancosTest, TheListShowsTheNamesWithTheCodeHidden)
{
    abrir();
    EXPECT_EQ(bancos->Caption(), "Bancos del Sistema");
    EXPECT_EQ(llamadas("qorGetBancosSis"), QStringList{"qorGetBancosSis @OPCION=Texto:'A'"});
    ASSERT_EQ(bancos->lvData->Cantidad(), 2);
    EXPECT_EQ(bancos->lvData->Texto(1, 0), "7");
    EXPECT_EQ(bancos->lvData->Texto(1, 1), "BANRURAL");
    EXPECT_EQ(bancos->lvData->AnchoColumna(0), 0);
    EXPECT_EQ(bancos->lvData->EtiquetaColumna(1), "C1");
}

TEST_F(BancosTest, InsertAddsTheNameInUpperCaseAndReadsTheListAgain)
{
    abrir();
    cajas.ResponderTexto(" banco agrícola ");
    tecla(Qt::Key_Insert);
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "Ingrese Nombre de Banco");
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Bancos Sistema");
    EXPECT_EQ(cajas.Mostradas()[0].defecto, "");
    // The outer spaces reach the server as typed; only the case changes, accented letters
    // included.
    EXPECT_EQ(llamadas("qorSetBancosSis"),
              QStringList{"qorSetBancosSis @OPCION=Texto:'C' @NOMBRE=Texto:' BANCO AGRÍCOLA '"});
    // One read on opening and one after the insert.
    EXPECT_EQ(cuantas("qorGetBancosSis", "A"), 2);
}

TEST_F(BancosTest, EnterRenamesTheSelectedBankInPlace)
{
    abrir();
    bancos->lvData->Seleccionar(1);
    cajas.ResponderTexto("banrural s.a.");
    tecla(Qt::Key_Return);
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].defecto, "BANRURAL");
    EXPECT_EQ(
        llamadas("qorSetBancosSis"),
        QStringList{"qorSetBancosSis @OPCION=Texto:'A' @CODIGO=Entero:7 @NOMBRE=Texto:'BANRURAL S.A.'"});
    EXPECT_EQ(bancos->lvData->Texto(1, 1), "BANRURAL S.A.");
    EXPECT_EQ(cuantas("qorGetBancosSis", "A"), 1) << "the list is not read again";
}

TEST_F(BancosTest, DeleteAsksFirstAndOnlyYesDeletes)
{
    abrir();
    bancos->lvData->Seleccionar(0);
    // The No comes first, so the count of zero below proves that the question alone sends nothing.
    cajas.ResponderNo();
    tecla(Qt::Key_Delete);
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].clase, CajaMostrada::Clase::SiNo);
    EXPECT_EQ(cajas.Mostradas()[0].texto, "Esta seguro de eliminar el banco: BANCO INDUSTRIAL");
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Eliminar");
    EXPECT_EQ(cuantas("qorSetBancosSis"), 0);

    cajas.ResponderSi();
    tecla(Qt::Key_Delete);
    EXPECT_EQ(llamadas("qorSetBancosSis"), QStringList{"qorSetBancosSis @OPCION=Texto:'B' @CODIGO=Entero:3"});
    EXPECT_EQ(cuantas("qorGetBancosSis", "A"), 2);
    EXPECT_EQ(bancos->lvData->AnchoColumna(0), 0) << "hidden after the reload too";
}

TEST_F(BancosTest, ACancelOrABlankNameChangesNothing)
{
    abrir();
    // Two replies, each given to Insert and to Enter: four dialogs and not one save.
    for (const char* respuesta : {"", "   "}) {
        cajas.ResponderTexto(respuesta);
        tecla(Qt::Key_Insert);
        cajas.ResponderTexto(respuesta);
        tecla(Qt::Key_Return);
    }
    EXPECT_EQ(cuantas("qorSetBancosSis"), 0);
    EXPECT_EQ(bancos->lvData->Texto(0, 1), "BANCO INDUSTRIAL");
}

TEST_F(BancosTest, OnAnEmptyListOnlyInsertWorks)
{
    // Columns without rows: Enter and Delete have no bank to act on and must not even open a
    // dialog.
    abrir(ScriptedDb::Filas({"CODIGO", "NOMBRE"}));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Delete);
    EXPECT_TRUE(cajas.Mostradas().empty());
    cajas.ResponderTexto("nuevo");
    tecla(Qt::Key_Insert);
    EXPECT_EQ(llamadas("qorSetBancosSis"),
              QStringList{"qorSetBancosSis @OPCION=Texto:'C' @NOMBRE=Texto:'NUEVO'"});
}

TEST_F(BancosTest, SalirReturnsToTheMenu)
{
    abrir();
    bancos->btRegresar->click();
    procesar();
    EXPECT_EQ(Pantallas::cargada<frmCat_BancosSis>(), nullptr);
    EXPECT_EQ(vueltasAlMenu, 1);
}

TEST_F(BancosTest, TheCodeColumnStaysHiddenWhateverTheProfileHolds)
{
    // C1 is the tag of the name column, so the stored 2880 goes to column 1 while the code column
    // keeps its width of 0.
    EscribirPerfil("super-CBS", "C1", "2880");
    abrir();
    EXPECT_EQ(bancos->lvData->AnchoColumna(0), 0);
    EXPECT_EQ(bancos->lvData->AnchoColumna(1), 2880);
}

} // namespace
