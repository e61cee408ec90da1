// Masking the keys in a certifier's answer of 16 MB (the HTTP client's cap), mostly one Base64
// document, against reading that answer once: its text decoded from UTF-8 and its Base64 decoded.
// The masked answer must hide the key it echoes and keep everything else. Memory is printed too: the
// peak the masking adds over the answer itself.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <fstream>
#include <string>

#include "Razones.h"
#include "einvoice/Secretos.h"

using namespace tramonta;

namespace
{

const QString Llave = QStringLiteral("ll4ve-certif-ZZ9");

// A certified document of about 12 MB, as its Base64 of 16 MB inside the answer's JSON.
QByteArray Respuesta()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dte:GTDocumento><dte:Items>";
    for (int n = 0; xml.size() < 12 * 1024 * 1024; ++n)
        xml += "<dte:Item NumeroLinea=\"" + QByteArray::number(n) +
               "\"><dte:Cantidad>2</dte:Cantidad><dte:Descripcion>Art&#237;culo n&#250;mero " +
               QByteArray::number(n) +
               " de la lista</dte:Descripcion><dte:PrecioUnitario>11.30</dte:PrecioUnitario>"
               "<dte:Total>22.60</dte:Total></dte:Item>";
    xml += "</dte:Items></dte:GTDocumento>";
    return "{\"resultado\": \"false\", \"descripcion\": \"La llave " + Llave.toUtf8() +
           " no corresponde\", \"xml_certificado\": \"" + xml.toBase64() + "\"}";
}

const QByteArray& Bytes()
{
    static const QByteArray r = Respuesta();
    return r;
}

const QString& Texto()
{
    static const QString r = QString::fromUtf8(Bytes());
    return r;
}

void BM_Ocultar(benchmark::State& st)
{
    const QString& t = Texto();
    for (auto _ : st)
        benchmark::DoNotOptimize(OcultarSecretos(t, {Llave}));
}

// Reading it once: the text from its bytes, and its Base64 run decoded.
void BM_LeerUnaVez(benchmark::State& st)
{
    const QByteArray& b = Bytes();
    const qsizetype ini = b.indexOf("\"xml_certificado\": \"") + 20;
    const qsizetype fin = b.lastIndexOf('"');
    for (auto _ : st) {
        benchmark::DoNotOptimize(QString::fromUtf8(b));
        benchmark::DoNotOptimize(QByteArray::fromBase64(b.mid(ini, fin - ini)));
    }
}

// The process's peak memory so far, in MB.
double PicoMb()
{
    std::ifstream status("/proc/self/status");
    std::string linea;
    while (std::getline(status, linea))
        if (linea.rfind("VmHWM:", 0) == 0)
            return std::stod(linea.substr(6)) / 1024.0;
    return 0;
}

} // namespace

BENCHMARK(BM_Ocultar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerUnaVez)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    QCoreApplication app(argc, argv);
    const QString& t = Texto();
    std::printf("answer: %.1f MB, %lld characters\n", Bytes().size() / 1048576.0, (long long)t.size());
    const double antes = PicoMb();
    const QString oculto = OcultarSecretos(t, {Llave});
    const double pico = PicoMb() - antes;
    const QString esperado = QString(t).replace(Llave, MascaraClave);
    if (oculto != esperado) {
        std::fprintf(stderr, "the masked answer is not the answer with its key masked\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    razones.Agregar("BM_Ocultar", "BM_LeerUnaVez", "masking / reading once, 16 MB answer", 8.0);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    const bool medidas = razones.Imprimir(true);
    razones.Meta("memory the masking adds at its peak, over the answer's own " +
                     std::to_string(int(t.size() * 2 / 1048576)) + " MB",
                 pico, 4.0 * t.size() * 2 / 1048576.0, "MB");
    return razones.Salida(medidas, humo);
}
