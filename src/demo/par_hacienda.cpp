// The demo's El Salvador tax authority: its authorisation service (POST /seguridad/auth, answers
// a token) and its reception service (POST /fesv/recepciondte), over HTTPS on loopback.
//
//     par-hacienda --puerto 8442 --certificado s.pem --clave s.key
//                  --esquemas tests/einvoice/mh --validador tests/einvoice/validar_dte.py
//
// The reception takes only a token it gave out, reads the signed document (compact JWS), checks
// that the request matches it (environment, type, version, generation code) and the document
// against the tax authority's JSON schema of its type; a valid document is PROCESADO with a
// reception stamp, anything else RECHAZADO with the reasons in `observaciones`. A generation
// code received once is refused the second time, as the real service does.
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "demo/ParDemo.h"

using namespace tramonta::demo;

namespace
{

const char* const kNombre = "par-hacienda";

// The key is the tipoDte of the request and the value a file name inside the schema directory. The
// v1 or v3 in each name agrees with the version TransmitirDTE sends for that type, for example 3
// for "03" and 1 for "01". A type without an entry is refused by validar before the validator is
// started.
const std::map<std::string, std::string> kEsquemas = {
    {"01", "fe-fc-v1.json"}, {"03", "fe-ccf-v3.json"}, {"04", "fe-nr-v3.json"},  {"05", "fe-nc-v3.json"},
    {"07", "fe-cr-v1.json"}, {"11", "fe-fex-v1.json"}, {"14", "fe-fse-v1.json"},
};

// The two handlers share the issued tokens and the received generation codes. httplib may run
// handlers on several threads at once, so both sets are touched only under m_. The validation,
// which can take long, runs with the mutex free.
class Hacienda
{
public:
    Hacienda(std::string esquemas, std::string validador)
        : esquemas_(std::move(esquemas)), validador_(std::move(validador))
    {
    }

    void Token(const httplib::Request&, httplib::Response& res)
    {
        // The scheme is part of the stored token, so Recepcion can compare the whole Authorization
        // header with it, and the client sends back exactly the text it was given.
        const std::string token =
            "Bearer " + Base64Url(QByteArray::fromHex(QByteArray::fromStdString(HexAleatorio(48))));
        {
            std::lock_guard<std::mutex> l(m_);
            tokens_.insert(token);
        }
        ResponderJson(res, Json{{"status", "OK"},
                                {"body", Json{{"user", "DEMO"},
                                              {"token", token},
                                              {"rol", Json{{"nombre", "Usuario"}, {"codigo", "ROLE_USER"}}},
                                              {"roles", Json::array({"ROLE_USER"})},
                                              {"tokenType", "Bearer"}}}});
    }

    // A refused token ends here with 401. Every later problem is gathered in errores and answered
    // in the body, so a caller must read estado to tell acceptance from refusal.
    void Recepcion(const httplib::Request& req, httplib::Response& res)
    {
        {
            // The lock has its own block because it is taken again further down, and a std::mutex
            // locked twice by one thread would hang. It also leaves other requests free while the
            // validator runs.
            std::lock_guard<std::mutex> l(m_);
            if (!tokens_.count(req.get_header_value("Authorization")))
                return ResponderJson(res, Json{{"status", 401}, {"error", "Unauthorized"}}, 401);
        }
        // With exceptions turned off, malformed text gives a discarded value that fails is_object.
        // Cadena is called on it before that test, so Cadena must accept a value that is not an
        // object.
        const Json p = Json::parse(req.body, nullptr, false);
        const std::string codigo = Cadena(p, "codigoGeneracion");
        std::vector<std::string> errores;
        Json dte;
        if (!p.is_object()) {
            errores.push_back("La solicitud no es un objeto JSON");
        } else {
            dte = documento(Cadena(p, "documento"));
            if (!dte.is_object())
                errores.push_back("[documento] NO ES UN DOCUMENTO FIRMADO VÁLIDO");
        }
        // Each check adds its own message without stopping, so the sender learns of all the
        // mismatches in one answer.
        if (errores.empty()) {
            const Json& id = dte["identificacion"];
            if (Cadena(id, "ambiente") != Cadena(p, "ambiente"))
                errores.push_back("[ambiente] NO COINCIDE CON EL DEL DOCUMENTO");
            if (Cadena(id, "tipoDte") != Cadena(p, "tipoDte"))
                errores.push_back("[tipoDte] NO COINCIDE CON EL DEL DOCUMENTO");
            // The order of these tests matters: value() throws on anything but an object, and p is
            // const, so reading an absent key with [] is not allowed.
            if (!id.is_object() || !p.contains("version") || id.value("version", Json()) != p["version"])
                errores.push_back("[version] NO COINCIDE CON LA DEL DOCUMENTO");
            // Two absent codes would compare equal, hence the separate test for an empty one.
            if (Cadena(id, "codigoGeneracion") != codigo || codigo.empty())
                errores.push_back("[codigoGeneracion] NO COINCIDE CON EL DEL DOCUMENTO");
            if (!p.contains("idEnvio") || !p["idEnvio"].is_number_integer())
                errores.push_back("[idEnvio] DEBE SER UN NÚMERO");
            for (const std::string& e : validar(Cadena(p, "tipoDte"), dte))
                errores.push_back(e);
        }
        Json r;
        r["version"] = 2;
        r["ambiente"] = Cadena(p, "ambiente");
        r["versionApp"] = 2;
        const QString ahora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        std::lock_guard<std::mutex> l(m_);
        // The code is inserted only when nothing else is wrong, so a rejected document does not
        // use up its code and can be corrected and sent again. Testing and inserting are one step
        // under the lock: of two equal requests arriving together, one gets in. The fields below
        // depend on errores and must be filled after this.
        if (errores.empty() && !recibidos_.insert(codigo).second)
            errores.push_back("[identificacion.codigoGeneracion] YA EXISTE UN REGISTRO CON ESE VALOR");
        r["estado"] = errores.empty() ? "PROCESADO" : "RECHAZADO";
        r["codigoGeneracion"] = codigo;
        // The stamp starts with the four-digit year. EsSelloRecepcion on the client side takes
        // only 40 characters, four digits first and then digits or capitals, so a change of format
        // here must respect that.
        if (errores.empty())
            r["selloRecibido"] =
                QDate::currentDate().toString(QStringLiteral("yyyy")).toStdString() + HexAleatorio(18);
        else
            r["selloRecibido"] = nullptr;
        r["fhProcesamiento"] = ahora.toStdString();
        r["clasificaMsg"] = errores.empty() ? "10" : "20";
        r["codigoMsg"] = errores.empty() ? "001" : "096";
        r["descripcionMsg"] = errores.empty() ? "RECIBIDO" : "DOCUMENTO NO CUMPLE ESQUEMA JSON";
        r["observaciones"] = errores;
        ResponderJson(res, r);
    }

private:
    // The payload of a compact JWS; null when it is not one.
    static Json documento(const std::string& jws)
    {
        // In "x.y.z" a is 1 and b is 3. A missing second dot, a third dot or nothing after the
        // second one means it is no compact JWS.
        const auto a = jws.find('.');
        const auto b = a == std::string::npos ? a : jws.find('.', a + 1);
        if (b == std::string::npos || jws.find('.', b + 1) != std::string::npos || b + 1 >= jws.size())
            return nullptr;
        auto carga = QByteArray::fromBase64Encoding(QByteArray::fromStdString(jws.substr(a + 1, b - a - 1)),
                                                    QByteArray::Base64UrlEncoding |
                                                        QByteArray::AbortOnBase64DecodingErrors);
        if (!carga)
            return nullptr;
        Json j = Json::parse(carga.decoded.toStdString(), nullptr, false);
        return j.is_object() ? j : Json(nullptr);
    }

    // Returns the reasons for refusal, empty when the document is valid. The document goes through
    // a temporary file to the external script, and each line the script prints becomes one reason.
    std::vector<std::string> validar(const std::string& tipo, const Json& dte) const
    {
        const auto e = kEsquemas.find(tipo);
        if (e == kEsquemas.end())
            return {"[tipoDte] TIPO DE DOCUMENTO NO VÁLIDO"};
        QTemporaryFile archivo;
        if (!archivo.open())
            return {"NO SE PUDO VALIDAR EL DOCUMENTO"};
        const std::string texto = dte.dump();
        archivo.write(texto.data(), qint64(texto.size()));
        // The script is another process and sees only what has left this program's buffer.
        archivo.flush();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QString::fromStdString(validador_),
                 QDir(QString::fromStdString(esquemas_)).absoluteFilePath(QString::fromStdString(e->second)),
                 archivo.fileName()});
        // The wait also fails when the interpreter could not be started. Exit codes other than 0
        // and 1 count as a failure of the validator, not as a verdict on the document.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit ||
            (p.exitCode() != 0 && p.exitCode() != 1))
            return {"NO SE PUDO VALIDAR EL DOCUMENTO"};
        std::vector<std::string> errores;
        const QString prefijo = archivo.fileName() + QStringLiteral(": ");
        for (QString linea : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            // At most 20 reasons are kept, and further lines are skipped.
            if (linea.trimmed().isEmpty() || errores.size() >= 20)
                continue;
            // Removes the temporary file's path, which means nothing to whoever reads the answer.
            if (linea.startsWith(prefijo))
                linea = linea.mid(prefijo.size());
            errores.push_back(linea.toStdString());
        }
        // Exit code 1 without any output must still refuse the document, since an empty list means
        // valid.
        if (p.exitCode() == 1 && errores.empty())
            errores.push_back("DOCUMENTO NO CUMPLE ESQUEMA JSON");
        return errores;
    }

    std::string esquemas_;
    std::string validador_;
    // Guards tokens_ and recibidos_.
    std::mutex m_;
    std::set<std::string> tokens_;
    // Generation codes of accepted documents, kept in memory until the process ends.
    std::set<std::string> recibidos_;
};

} // namespace

int main(int argc, char** argv)
{
    const OpcionesPar o = LeerOpciones(argc, argv, kNombre);
    if (o.esquemas.empty() || o.validador.empty()) {
        std::fprintf(stderr, "%s: faltan --esquemas y --validador\n", kNombre);
        return 2;
    }
    // The route lambdas hold a reference to this object, so it has to live until Servir returns.
    Hacienda hacienda(o.esquemas, o.validador);
    auto servidor = CrearServidor(o, kNombre);
    servidor->Post("/seguridad/auth",
                   [&](const httplib::Request& req, httplib::Response& res) { hacienda.Token(req, res); });
    servidor->Post("/fesv/recepciondte", [&](const httplib::Request& req, httplib::Response& res) {
        hacienda.Recepcion(req, res);
    });
    return Servir(*servidor, o, kNombre);
}
