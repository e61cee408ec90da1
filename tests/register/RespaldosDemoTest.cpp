// Backing documents on the demo database through the real database layer: a cashier adds a
// deposit at the cut and sees it in the list; the supervisor attaches its PDF at the closing
// confirmation, which stores it on a loopback document server and records it. A bag entered at two
// tills' cuts is stored once, and so is a document whose save lost its answer.

#include "Comun.h"
#include "OtraCaja.h"
#include "db/Conexion.h"
#include "register/ListaRespaldos.h"
#include "register/frmMov_CajasRespaldos.h"
#include "shell/Empresa.h"
#include "shell/Ini.h"
#include "suitedb/SuiteDb.h"
#include "support/PeerFtp.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

using L = ListaRespaldos;

class CorteDemo : public Pantalla
{
public:
    CorteDemo() : Pantalla(QStringLiteral("frmMov_CortesCaja"))
    {
        vsRespaldos = new Rejilla(QStringLiteral("vsRespaldos"), this);
        lista = new ListaRespaldos(vsRespaldos, this);
    }
    void getRespaldos() { lista->LlenarDelCorte(); }
    Rejilla* vsRespaldos;
    ListaRespaldos* lista;
};

class RespaldosDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.IdUsuario = QStringLiteral("cajero");
        FijarCarpetaPrograma(dir.ruta());
        EscribirIni(RutaVeloraIni(), "FTP", "PUERTO", QString::number(ftp.Puerto()));
        EscribirArchivo(dir.archivo("credenciales"), ("clave_ftp = " + ftp.Clave() + "\n").toUtf8());
        qputenv("TRAMONTA_CREDENCIALES", dir.archivo("credenciales").toUtf8());
        previo = SYSDATA;
        SYSDATA.XFTP = "127.0.0.1";
        SYSDATA.IdCliente = 5;
        SYSDATA.IdAgencia = "gt";
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        procesar();
        SYSDATA = previo;
        qunsetenv("TRAMONTA_CREDENCIALES");
        FijarCarpetaPrograma({});
    }
    Recordset leer(long long id)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(
            Comando::Procedimiento("qorGetCajas19").Param("@Opcion", "22").Param("@IdTabla", id));
    }

    // The documents of the open period that carry this bag number, and what they are worth.
    QStringList bolsas(const char* numero)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Recordset rs = Conexion.Ejecutar(
            Comando::Sentencia("SELECT ValorEfe FROM CajasRespaldos WHERE IdAperturaCierre = 1 AND "
                               "Tipo = 'V' AND UPPER(TRIM(NumeroBolsa)) = UPPER(@b) ORDER BY IdTabla")
                .Param("@b", QString::fromLatin1(numero)));
        QStringList r;
        for (; !rs.Fin(); rs.Siguiente())
            r << rs["ValorEfe"].aDecimal().conEscala(2).qtexto();
        return r;
    }
    int documentos()
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return int(Conexion
                       .Ejecutar(Comando::Sentencia(
                           "SELECT COUNT(*) AS n FROM CajasRespaldos WHERE IdAperturaCierre = 1"))["n"]
                       .aEntero());
    }
    // The cut with the entry open on a new document: a bag or a deposit, ready to be saved.
    frmMov_CajasRespaldos* entrada(CorteDemo*& corte, bool bolsa, const QString& numero)
    {
        corte = Pantallas::de<CorteDemo>();
        corte->Mostrar();
        corte->getRespaldos();
        return nuevaEntrada(corte, bolsa, numero);
    }
    // A new entry opened from the cut already on screen, filled as `entrada` fills it.
    frmMov_CajasRespaldos* nuevaEntrada(CorteDemo* corte, bool bolsa, const QString& numero)
    {
        auto* r = AbrirRespaldo(corte, "1", {}, [corte] { corte->getRespaldos(); });
        procesar();
        elegir(r->IdMoneda, "QUETZALES");
        elegir(r->Tipo, bolsa ? "Transporte de Valores" : "Deposito a Cuenta");
        elegir(r->IdBanco, "BANCO INDUSTRIAL");
        elegir(r->IdCuenta, "001-012345-6");
        (bolsa ? r->NumeroBolsa : r->NumeroBoleta)->setText(numero);
        r->ValorEfe->setText("1,250.00");
        return r;
    }
    // A case of its own on a fresh demo database in `propio`, nothing said yet: the watch goes on the
    // path returned.
    QString baseDelCaso(const TempDir& propio)
    {
        Sesion.CadenaConexion = CadenaDemo(propio.archivo("suite.db"));
        cajas.Olvidar();
        return propio.archivo("suite.db");
    }
    static Comando bolsaDeOtraCaja(const char* numero, const char* efectivo = "1250.00")
    {
        return Comando::Procedimiento("qorSetCajas19")
            .Param("@Opcion", "07")
            .Param("@IdMoneda", "GTQ")
            .Param("@Tipo", "V")
            .Param("@NumeroBolsa", QString::fromLatin1(numero))
            .Param("@NumeroBoletaR", "")
            .Param("@IdBancoCuenta", 1LL)
            .Param("@IdOperadorTC", 0LL)
            .Param("@ValorEfe", D(efectivo))
            .Param("@ValorChP", D("0"))
            .Param("@ValorChO", D("0"))
            .Param("@Tasa", D("1"));
    }

    TempDir dir;
    PeerFtp ftp;
    ScriptedDialogs cajas;
    RegistroSysData previo;
};

TEST_F(RespaldosDemo, UnDepositoDelCorteQuedaListadoYSuPdfSeSubeEnLaConfirmacion)
{
    auto* corte = Pantallas::de<CorteDemo>();
    corte->Mostrar();
    corte->getRespaldos();
    ASSERT_EQ(corte->vsRespaldos->Filas(), 5); // the demo's bags, deposit and batch close

    auto* r = AbrirRespaldo(corte, "1", {}, [corte] { corte->getRespaldos(); });
    procesar();
    elegir(r->IdMoneda, "DOLARES AMERICANOS");
    elegir(r->Tipo, "Deposito a Cuenta");
    elegir(r->IdBanco, "BANCO INDUSTRIAL");
    elegir(r->IdCuenta, "001-098765-4");
    r->NumeroBoleta->setText("556677");
    r->ValorEfe->setText("100.00");
    r->ValorChP->setText("25.50");
    r->btActualizar->click();
    procesar();
    ASSERT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_FALSE(Pantallas::cargada<frmMov_CajasRespaldos>());
    EXPECT_TRUE(corte->isEnabled());

    Rejilla* g = corte->vsRespaldos;
    ASSERT_EQ(g->Filas(), 6);
    EXPECT_EQ(g->TextoMostrado(5, L::Moneda), "USD");
    EXPECT_EQ(g->TextoMostrado(5, L::Tipo), "Deposito a Cuenta");
    EXPECT_EQ(g->TextoMostrado(5, L::Cuenta), "001-098765-4");
    EXPECT_EQ(g->TextoMostrado(5, L::NumeroBoleta), "556677");
    EXPECT_EQ(g->TextoMostrado(5, L::SubTotal), "125.5");
    EXPECT_EQ(g->TextoMostrado(5, L::Tasa), "7.7");     // the day's rate of the demo
    EXPECT_EQ(g->TextoMostrado(5, L::Total), "966.35"); // 125.50 x 7.70
    const QString id = g->Texto(5, L::IdTabla);

    // At the closing confirmation the supervisor attaches the PDF.
    Sesion.IdUsuario = QStringLiteral("demo");
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, 'd') + "\n%%EOF\n";
    EscribirArchivo(dir.archivo("boleta 556677.pdf"), pdf, 0644);
    auto* m2 = AbrirRespaldo(
        corte, "2", id, [corte] { corte->getRespaldos(); }, Decimal::leer(g->Texto(5, L::Tasa)));
    procesar();
    EXPECT_EQ(m2->IdCuenta->Texto(), "001-098765-4");
    cajas.ResponderArchivo(dir.archivo("boleta 556677.pdf"));
    m2->cRespaldoDoc->click();
    procesar();
    m2->btActualizar->click();
    procesar();
    ASSERT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join("|").toStdString();
    EXPECT_EQ(ftp.Leer("5.gt/" + id + ".pdf"), pdf);
    Recordset doc = leer(id.toLongLong());
    EXPECT_GT(doc["IdDocumento"].aEntero(), 0);
    EXPECT_EQ(corte->vsRespaldos->Filas(), 6);
    // Saved again with the rate it was made with.
    EXPECT_EQ(corte->vsRespaldos->TextoMostrado(5, L::Tasa), "7.7");
}

// TV-2001 with Q 1,250.00 at two tills' cuts: entered at the other till first, this till's entry
// refuses it before sending; entered there between this till's look at the cut and its save, the
// server refuses it and the entry shows why. Either way the period holds the one bag.
TEST_F(RespaldosDemo, UnaBolsaEntradaEnLosCortesDeDosCajasQuedaUnaSolaVez)
{
    struct Caso {
        const char* nombre;
        bool otraPrimero; // the other till's save before this till's entry looks at the cut
        const char* numero;
        const char* aviso;
        const char* otroValor; // the cash the other till's bag carries
    };
    const Caso casos[] = {
        {"antes", true, "tv-2001 ", "La bolsa tv-2001 ya esta registrada en este corte", "1000.00"},
        {"entre la lectura y el grabar", false, "TV-2001",
         "La bolsa TV-2001 ya esta registrada en este periodo", "1250.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempDir propio;
        const QString ruta = baseDelCaso(propio);
        OtraCaja otra(Sesion.CadenaConexion);
        VigiaDeLlamadas vigia(ruta);
        bool entro = false, grabando = false;
        if (c.otraPrimero)
            ASSERT_EQ(otra.Error(bolsaDeOtraCaja("TV-2001", c.otroValor)), "");
        else
            vigia.despues = [&](const Comando& k) {
                // The entry's own look at the cut, right before it saves.
                if (!entro && VigiaDeLlamadas::EsOpcion(k, "qorGetCajas19", "09") &&
                    Pantallas::cargada<frmMov_CajasRespaldos>() && grabando) {
                    entro = true;
                    EXPECT_EQ(otra.Error(bolsaDeOtraCaja("TV-2001")), "");
                }
            };
        CorteDemo* corte = nullptr;
        auto* r = entrada(corte, true, c.numero);
        grabando = true;
        r->btActualizar->click();
        procesar();
        ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join("|").toStdString();
        EXPECT_TRUE(cajas.Informaciones()[0].startsWith(QLatin1String("Error: ") + QLatin1String(c.aviso)))
            << cajas.Informaciones()[0].toStdString();
        // The entry stays with what was typed; nothing was stored by this till.
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), r);
        EXPECT_EQ(r->NumeroBolsa->text(), c.numero);
        EXPECT_EQ(bolsas("TV-2001"), QStringList{c.otroValor});
        Pantallas::descargarTodas();
        procesar();
    }
}

// The link is cut after "Grabar" sent a new document, before its answer came back (the server ran
// it) or before the server got it. The entry reads the cut again before anything else can be sent,
// shows it in the cut's list and says whether the document is there; pressing "Grabar" again where
// the entry is still open stores nothing twice. Every case ends with the document stored once.
TEST_F(RespaldosDemo, TrasPerderseLaRespuestaDelGrabarElRespaldoQuedaUnaSolaVez)
{
    struct Caso {
        const char* nombre;
        bool bolsa;
        bool corrioEnElServidor;
        const char* aviso; // the entry's last box after the failure
        bool cierra;
    };
    const Caso casos[] = {
        {"bolsa grabada", true, true, "El respaldo quedo grabado en el corte", true},
        {"deposito grabado", false, true, "El respaldo quedo grabado en el corte", true},
        {"bolsa sin grabar", true, false, "El respaldo no quedo grabado en el corte", false},
        {"deposito sin grabar", false, false, "El respaldo no quedo grabado en el corte", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempDir propio;
        VigiaDeLlamadas vigia(baseDelCaso(propio));
        const int antes = documentos();
        bool cortado = false;
        auto cortarAlGrabar = [&](const Comando& k) {
            if (cortado || !VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "07"))
                return false;
            return cortado = true;
        };
        if (PorPuente()) {
            if (c.corrioEnElServidor)
                PuenteComun().Peer().CortarTrasLlamadaA("qorSetCajas19", "07");
            else
                PuenteComun().Peer().CortarEnLlamadaA("qorSetCajas19");
        } else if (c.corrioEnElServidor) {
            vigia.perder = cortarAlGrabar;
        } else {
            vigia.antes = cortarAlGrabar;
        }
        CorteDemo* corte = nullptr;
        auto* r = entrada(corte, c.bolsa, "2001");
        r->btActualizar->click();
        procesar();
        const QStringList avisos = cajas.Informaciones();
        ASSERT_EQ(avisos.size(), 2) << avisos.join("|").toStdString();
        EXPECT_TRUE(avisos[0].contains(QLatin1String("se perdi"))) << avisos[0].toStdString();
        EXPECT_TRUE(avisos[1].startsWith(QLatin1String("Error: ") + QLatin1String(c.aviso)))
            << avisos[1].toStdString();
        EXPECT_EQ(documentos(), antes + (c.corrioEnElServidor ? 1 : 0));
        // The cut's list already shows what the server holds.
        EXPECT_EQ(corte->vsRespaldos->Filas() - 1, documentos());
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>() == nullptr, c.cierra);
        if (auto* abierta = Pantallas::cargada<frmMov_CajasRespaldos>()) {
            abierta->btActualizar->click();
            procesar();
        }
        EXPECT_EQ(documentos(), antes + 1);
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);
        EXPECT_EQ(corte->vsRespaldos->Filas() - 1, antes + 1);
        Pantallas::descargarTodas();
        procesar();
    }
}

// The link is cut after "Grabar" sent a new deposit and stays down for the entry's reading of the
// cut: whether the deposit was stored is unknown. "Salir" then asks before it leaves (answered No,
// the entry stays); once the link is back, "Salir" reads the cut, shows it in the cut's list and
// says whether the deposit is there, so that it is not entered twice.
TEST_F(RespaldosDemo, SalirTrasUnGrabarSinRespuestaLeeElCorteAntesDeCerrar)
{
    struct Caso {
        const char* nombre;
        bool corrioEnElServidor;
        int guardados;
    };
    const Caso casos[] = {{"deposito grabado", true, 1}, {"deposito sin grabar", false, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempDir propio;
        VigiaDeLlamadas vigia(baseDelCaso(propio));
        const int antes = documentos();
        bool cortado = false;
        bool caido = false;
        auto cortarAlGrabar = [&](const Comando& k) {
            if (cortado || !VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "07"))
                return false;
            return cortado = caido = true;
        };
        (c.corrioEnElServidor ? vigia.perder : vigia.antes) = cortarAlGrabar;
        CorteDemo* corte = nullptr;
        auto* r = entrada(corte, false, "2001");
        vigia.antes = [&, primero = vigia.antes](const Comando& k) {
            return (primero && primero(k)) || (caido && VigiaDeLlamadas::EsOpcion(k, "qorGetCajas19", "09"));
        };
        r->btActualizar->click();
        procesar();
        ASSERT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), r) << "the cut could not be read";
        EXPECT_EQ(documentos(), antes + c.guardados);

        cajas.Olvidar();
        cajas.ResponderNo();
        r->btRegresar->click();
        procesar();
        ASSERT_EQ(cajas.Mostradas().size(), 2u) << cajas.Informaciones().join("|").toStdString();
        EXPECT_TRUE(cajas.Mostradas().back().texto.contains(QLatin1String("No se pudo confirmar")))
            << cajas.Mostradas().back().texto.toStdString();
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), r) << "answered No: the entry stays";

        caido = false;
        cajas.Olvidar();
        r->btRegresar->click();
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);
        EXPECT_EQ(cajas.Informaciones().size(), size_t(c.guardados))
            << cajas.Informaciones().join("|").toStdString();
        if (c.guardados) {
            EXPECT_TRUE(cajas.Informaciones()[0].contains(QLatin1String("quedo grabado en el corte")));
        }
        EXPECT_EQ(documentos(), antes + c.guardados);
        EXPECT_EQ(corte->vsRespaldos->Filas() - 1, antes + c.guardados) << "the cut's list shows it";
        Pantallas::descargarTodas();
        procesar();
    }
}

// El enlace se corta tras enviar una bolsa (el servidor la grabo) y sigue caido para la lectura del
// corte. Al volver a presionar "Grabar" en la misma entrada, o en una entrada nueva tras salir sin saberlo
// (o tras reiniciar el programa), con la misma bolsa: se le dice al cajero que la bolsa quedo grabada, no
// que otra ya esta registrada, y queda un solo documento.
TEST_F(RespaldosDemo, UnaBolsaCuyoGrabarPerdioSuRespuestaSeDaPorGrabadaAlGrabarlaDeNuevo)
{
    struct Caso {
        const char* nombre;
        bool entradaNueva;
    };
    const Caso casos[] = {{"la misma entrada", false}, {"una entrada nueva", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempDir propio;
        VigiaDeLlamadas vigia(baseDelCaso(propio));
        const int antes = documentos();
        bool cortado = false, caido = false;
        vigia.perder = [&](const Comando& k) {
            if (cortado || !VigiaDeLlamadas::EsOpcion(k, "qorSetCajas19", "07"))
                return false;
            return cortado = caido = true;
        };
        vigia.antes = [&](const Comando& k) {
            return caido && VigiaDeLlamadas::EsOpcion(k, "qorGetCajas19", "09");
        };
        CorteDemo* corte = nullptr;
        auto* r = entrada(corte, true, "TV-4001");
        r->btActualizar->click();
        procesar();
        ASSERT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), r) << "the cut could not be read";
        ASSERT_EQ(documentos(), antes + 1);
        if (c.entradaNueva) {
            cajas.ResponderSi();
            r->btRegresar->click();
            procesar();
            ASSERT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);
            caido = false;
            r = nuevaEntrada(corte, true, "TV-4001");
        }
        caido = false;
        cajas.Olvidar();
        r->btActualizar->click();
        procesar();
        const QStringList avisos = cajas.Informaciones();
        ASSERT_EQ(avisos.size(), 1) << avisos.join("|").toStdString();
        EXPECT_TRUE(avisos[0].contains(QLatin1String("quedo grabad"))) << avisos[0].toStdString();
        EXPECT_FALSE(avisos[0].contains(QLatin1String("ya esta registrada"))) << avisos[0].toStdString();
        EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);
        EXPECT_EQ(documentos(), antes + 1);
        EXPECT_EQ(bolsas("TV-4001"), QStringList{"1250.00"});
        EXPECT_EQ(corte->vsRespaldos->Filas() - 1, antes + 1) << "the cut's list shows it";
        Pantallas::descargarTodas();
        procesar();
    }
}

// Una bolsa que lleva quetzales y dolares: el cajero la entra una vez por moneda bajo el mismo numero y
// quedan dos documentos; una segunda entrada de la misma moneda se rechaza, diciendo la moneda.
TEST_F(RespaldosDemo, UnaBolsaConQuetzalesYDolaresQuedaComoUnDocumentoPorMoneda)
{
    const int antes = documentos();
    auto enDolares = [&](const char* efectivo) {
        CorteDemo* corte = nullptr;
        auto* r = entrada(corte, true, "TV-3001");
        elegir(r->IdMoneda, "DOLARES AMERICANOS");
        elegir(r->IdBanco, "BANCO INDUSTRIAL");
        elegir(r->IdCuenta, "001-098765-4");
        r->ValorEfe->setText(QString::fromLatin1(efectivo));
        return r;
    };
    CorteDemo* corte = nullptr;
    entrada(corte, true, "TV-3001")->btActualizar->click();
    procesar();
    ASSERT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr)
        << cajas.Informaciones().join("|").toStdString();
    enDolares("40.00")->btActualizar->click();
    procesar();
    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join("|").toStdString();
    ASSERT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), nullptr);
    EXPECT_EQ(documentos(), antes + 2);

    auto* otra = enDolares("10.00");
    otra->btActualizar->click();
    procesar();
    ASSERT_EQ(cajas.Informaciones().size(), 1) << cajas.Informaciones().join("|").toStdString();
    EXPECT_TRUE(cajas.Informaciones()[0].startsWith(
        "Error: La bolsa TV-3001 ya esta registrada en este corte en USD"))
        << cajas.Informaciones()[0].toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CajasRespaldos>(), otra);
    EXPECT_EQ(documentos(), antes + 2);

    EXPECT_TRUE(AbrirConexion());
    CierreConexion cierre;
    QStringList guardadas;
    for (Recordset rs = Conexion.Ejecutar(Comando::Sentencia(
             "SELECT IdMoneda, ValorEfe FROM CajasRespaldos WHERE IdAperturaCierre = 1 AND "
             "NumeroBolsa = 'TV-3001' ORDER BY IdTabla"));
         !rs.Fin(); rs.Siguiente())
        guardadas << rs["IdMoneda"].aTexto() + " " + rs["ValorEfe"].aDecimal().conEscala(2).qtexto();
    EXPECT_EQ(guardadas, (QStringList{"GTQ 1250.00", "USD 40.00"}));
}

} // namespace
} // namespace tramonta::pruebas
