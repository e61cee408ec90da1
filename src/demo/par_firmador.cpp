// The demo's El Salvador signing service: POST /firmardocumento/ with the issuer's tax number, its
// key password and the document; answers the document signed as a compact JWS (RS512), plain
// HTTP on loopback as the signer runs beside the program.
//
//     par-firmador --puerto 8113 --credenciales archivo
//
// The tax number and password must be `nit_dte` and `clave_firma_dte` of the credentials file.
// The signing key is made when the service starts.
#include <cstdio>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "demo/ParDemo.h"

using namespace tramonta::demo;

namespace
{

const char* const kNombre = "par-firmador";

Json error(const std::string& codigo, const std::string& mensaje)
{
    return Json{{"status", "ERROR"}, {"body", Json{{"codigo", codigo}, {"mensaje", Json::array({mensaje})}}}};
}

class Firmador
{
public:
    Firmador(std::string nit, std::string clave) : nit_(std::move(nit)), clave_(std::move(clave))
    {
        llave_ = EVP_RSA_gen(2048);
        if (!llave_)
            std::abort();
    }
    ~Firmador() { EVP_PKEY_free(llave_); }

    void Atender(const httplib::Request& req, httplib::Response& res)
    {
        const Json p = Json::parse(req.body, nullptr, false);
        if (!p.is_object())
            return ResponderJson(res, error("809", "La solicitud no es un objeto JSON"));
        if (Cadena(p, "nit") != nit_)
            return ResponderJson(res, error("803", "No existe certificado activo para el NIT"));
        if (!IgualesSecreto(Cadena(p, "passwordPri"), clave_))
            return ResponderJson(res, error("806", "La contraseña de la llave privada no es válida"));
        if (!p.contains("activo") || p["activo"] != true)
            return ResponderJson(res, error("807", "El certificado no está activo"));
        if (!p.contains("dteJson") || !p["dteJson"].is_object())
            return ResponderJson(res, error("809", "dteJson debe ser un objeto"));
        ResponderJson(res, Json{{"status", "OK"}, {"body", firmar(p["dteJson"])}});
    }

private:
    std::string firmar(const Json& documento)
    {
        const std::string entrada = Base64Url(QByteArray::fromStdString(R"({"alg":"RS512"})")) + "." +
                                    Base64Url(QByteArray::fromStdString(documento.dump()));
        EVP_MD_CTX* c = EVP_MD_CTX_new();
        size_t largo = 0;
        QByteArray firma;
        if (c && EVP_DigestSignInit(c, nullptr, EVP_sha512(), nullptr, llave_) == 1 &&
            EVP_DigestSign(c, nullptr, &largo, reinterpret_cast<const unsigned char*>(entrada.data()),
                           entrada.size()) == 1) {
            firma.resize(qsizetype(largo));
            EVP_DigestSign(c, reinterpret_cast<unsigned char*>(firma.data()), &largo,
                           reinterpret_cast<const unsigned char*>(entrada.data()), entrada.size());
            firma.resize(qsizetype(largo));
        }
        EVP_MD_CTX_free(c);
        return entrada + "." + Base64Url(firma);
    }

    std::string nit_;
    std::string clave_;
    EVP_PKEY* llave_ = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    const OpcionesPar o = LeerOpciones(argc, argv, kNombre);
    Firmador firmador(Credencial(o, "nit_dte"), Credencial(o, "clave_firma_dte"));
    auto servidor = CrearServidor(o, kNombre);
    servidor->Post("/firmardocumento/",
                   [&](const httplib::Request& req, httplib::Response& res) { firmador.Atender(req, res); });
    return Servir(*servidor, o, kNombre);
}
