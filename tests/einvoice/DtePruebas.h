#pragma once
// What the DTE certification tests share: the demo database, the issuer's secrets in a credentials
// file of the test's own, and loopback signer, token and reception peers named in Parametros.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "FelPruebas.h"
#include "db/Operacion.h"
#include "platform/forms/Pantallas.h"
#include "support/PeerHttp.h"

namespace tramonta::pruebas
{

// Secrets long and odd enough that no other text holds them by chance.
inline const QString ClavePrueba = QStringLiteral("Clave-Firma-9f3Kq7Zx");
inline const std::string TokenPrueba = "Bearer eyJhbGciOiJIUzUxMiJ9.tok3n-Secreto-81Xw";
inline const QString NitPrueba = QStringLiteral("06142803901121");
inline const std::string FirmaPrueba = "eyJhbGciOiJSUzUxMiJ9.eyJkdGUiOiIwMSJ9.ZmlybWEtZGUtcHJ1ZWJh";

inline std::string FirmaOk()
{
    return nlohmann::ordered_json{{"status", "OK"}, {"body", FirmaPrueba}}.dump();
}
inline std::string TokenOk()
{
    return nlohmann::ordered_json{{"status", "OK"},
                                  {"body", {{"user", "06142803901121"}, {"token", TokenPrueba}}}}
        .dump();
}
inline std::string Procesado()
{
    return R"({"version":2,"ambiente":"00","versionApp":2,"estado":"PROCESADO",)"
           R"("codigoGeneracion":"5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01",)"
           R"("selloRecibido":"2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8","fhProcesamiento":"30/07/2024 14:05:10",)"
           R"("clasificaMsg":"10","codigoMsg":"001","descripcionMsg":"RECIBIDO","observaciones":[]})";
}
inline std::string Rechazado()
{
    return R"({"version":2,"ambiente":"00","estado":"RECHAZADO","selloRecibido":null,)"
           R"("codigoMsg":"004","descripcionMsg":"[identificacion.codigoGeneracion] YA EXISTE UN REGISTRO CON ESE VALOR",)"
           R"("observaciones":["Documento duplicado"]})";
}

// One stored text of qorSetFESalvador, as the stand-in recorded it.
struct Guardado {
    long long opcion = 0;
    QString tipo, serie;
    long long numero = 0;
    Valor JSonDTE, JSonFirmado, JSonRespuesta, JSonEnviado, Respuesta, Recibido;
};

class PruebaDte : public PruebaFelDemo
{
public:
    void SetUp() override
    {
        PruebaFelDemo::SetUp();
        Preparar();
    }
    void TearDown() override
    {
        Pantallas::descargarTodas();
        qunsetenv("TRAMONTA_CREDENCIALES");
    }
    // A fresh demo database, fresh peers, no boxes and no viewer: for each case of a table. A peer's
    // answers queue up, so a case that scripts its own takes peers without the usual answers.
    void Reiniciar(bool responder = true)
    {
        Pantallas::descargarTodas();
        for (const char* f : {"suite.db", "suite.db-journal", "suite.db-wal", "suite.db-shm"})
            QFile::remove(dir.archivo(QLatin1String(f)));
        // A fresh database: what the workstation kept of the last one's invoices goes with it.
        QFile::remove(RutaFacturasSinRegistro());
        OlvidarFacturasSinRegistro();
        PruebaFelDemo::SetUp();
        Preparar(responder);
        cajas.Olvidar();
    }
    void Preparar(bool responder = true)
    {
        // The signer on this machine's loopback may speak plain http; the tax authority only https.
        firmador = std::make_unique<PeerHttp>();
        token = std::make_unique<PeerHttp>(TlsComun());
        recepcion = std::make_unique<PeerHttp>(TlsComun());
        Sesion.ArchivoIni = dir.archivo(QStringLiteral("Velora.ini"));
        credenciales = dir.archivo(QStringLiteral("credenciales"));
        EscribirArchivo(credenciales,
                        (QStringLiteral("clave_sql = sin-uso\nnit_dte = ") + NitPrueba +
                         QStringLiteral("\nclave_firma_dte = ") + ClavePrueba + QStringLiteral("\n"))
                            .toUtf8());
        qputenv("TRAMONTA_CREDENCIALES", credenciales.toUtf8());
        FijarParametro("FESVFirmador", firmador->Url(QStringLiteral("/firmardocumento/")));
        FijarParametro("FESVToken", token->Url(QStringLiteral("/seguridad/auth")));
        FijarParametro("FESVRecepcion", recepcion->Url(QStringLiteral("/fesv/recepciondte")));
        FijarParametro("FESVAmbiente", QStringLiteral("00"));
        if (responder)
            ResponderBien();
    }
    void ResponderBien()
    {
        firmador->Responder({200, FirmaOk()});
        token->Responder({200, TokenOk()});
        recepcion->Responder({200, Procesado()});
    }

    void Sentencia(const QString& sql, std::vector<Parametro> p = {})
    {
        Comando c = Comando::Sentencia(sql);
        for (auto& x : p)
            c.Param(x.nombre, x.valor);
        ASSERT_TRUE(EjecutarOperacion([&](Operacion& op) { op.Ejecutar(c); }));
    }
    void FijarParametro(const char* nombre, const QString& valor)
    {
        Sentencia(QStringLiteral("UPDATE Parametros SET Valor = @v WHERE Parametro = @p"),
                  {{QStringLiteral("@v"), Valor(valor)},
                   {QStringLiteral("@p"), Valor(QString::fromLatin1(nombre))}});
    }
    // The state the server answers for a document; a Null Valor for a Null fError.
    void FijarEstado(const QString& serie, long long numero, const QString& tipo, const Valor& fError,
                     const QString& error = {})
    {
        Sentencia(QStringLiteral("INSERT OR REPLACE INTO DteEstados (Serie, Numero, TipoDTE, fError, Error) "
                                 "VALUES (@s, @n, @t, @e, @x)"),
                  {{QStringLiteral("@s"), Valor(serie)},
                   {QStringLiteral("@n"), Valor(numero)},
                   {QStringLiteral("@t"), Valor(tipo)},
                   {QStringLiteral("@e"), fError},
                   {QStringLiteral("@x"), error.isNull() ? Valor() : Valor(error)}});
    }
    // A signing answer stored by an earlier attempt, and the state that says the document is signed.
    void FirmadoAntes(const QString& serie, long long numero, const QString& tipo, const QString& respuesta)
    {
        Sentencia(QStringLiteral("INSERT INTO DteIntercambios (Opcion, TipoDTE, Serie, Numero, JSonFirmado) "
                                 "VALUES (2, @t, @s, @n, @j)"),
                  {{QStringLiteral("@s"), Valor(serie)},
                   {QStringLiteral("@n"), Valor(numero)},
                   {QStringLiteral("@t"), Valor(tipo)},
                   {QStringLiteral("@j"), Valor(respuesta)}});
        FijarEstado(serie, numero, tipo, Valor(3LL));
    }
    std::vector<Guardado> Guardados()
    {
        std::vector<Guardado> g;
        auto rs = Consultar(Comando::Sentencia(
            QStringLiteral("SELECT Opcion, TipoDTE, Serie, Numero, JSonDTE, JSonFirmado, JSonRespuesta, "
                           "JSonEnviado, Respuesta, Recibido FROM DteIntercambios ORDER BY IdIntercambio")));
        if (!rs)
            return g;
        for (; !rs->Fin(); rs->Siguiente()) {
            Guardado x;
            x.opcion = (*rs)["Opcion"].aEntero();
            x.tipo = (*rs)["TipoDTE"].textoONada();
            x.serie = (*rs)["Serie"].textoONada();
            x.numero = (*rs)["Numero"].aEntero();
            x.JSonDTE = (*rs)["JSonDTE"];
            x.JSonFirmado = (*rs)["JSonFirmado"];
            x.JSonRespuesta = (*rs)["JSonRespuesta"];
            x.JSonEnviado = (*rs)["JSonEnviado"];
            x.Respuesta = (*rs)["Respuesta"];
            x.Recibido = (*rs)["Recibido"];
            g.push_back(x);
        }
        return g;
    }
    std::vector<long long> Opciones()
    {
        std::vector<long long> o;
        for (const Guardado& g : Guardados())
            o.push_back(g.opcion);
        return o;
    }
    long long Estado(const QString& serie, long long numero, const QString& tipo)
    {
        auto rs = Consultar(Comando::Procedimiento(QStringLiteral("qorGetFESalvador"))
                                .Param(QStringLiteral("@Opcion"), Valor(5))
                                .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)
                                .Param(QStringLiteral("@Serie"), serie)
                                .Param(QStringLiteral("@Numero"), Valor(numero))
                                .Param(QStringLiteral("@TipoDTE"), tipo));
        return rs && !rs->Fin() && !(*rs)["fError"].esNulo() ? (*rs)["fError"].aEntero() : -1;
    }

    QString credenciales;
    ConfianzaTls confianza;
    std::unique_ptr<PeerHttp> firmador;
    std::unique_ptr<PeerHttp> token;
    std::unique_ptr<PeerHttp> recepcion;
};

} // namespace tramonta::pruebas
