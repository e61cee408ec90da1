// Without libFuzzer: runs the target once on every file of the folders (or files) given, so that
// the corpus is replayed by ctest under the sanitizers; then, with "--mutaciones=N", N inputs made
// from the corpus by small random changes (a fixed seed, so every run tries the same inputs and a
// failure repeats). Any crash, sanitizer report or abort fails it; the input that failed is written
// beside the program as <program>.fallo.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sanitizer/common_interface_defs.h>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo);

namespace
{

// The input under way and where it goes when the program dies on it.
const std::vector<uint8_t>* enCurso = nullptr;
std::string rutaFallo;

void guardarFallo()
{
    if (!enCurso || rutaFallo.empty())
        return;
    const int fd = ::open(rutaFallo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    (void)!::write(fd, enCurso->data(), enCurso->size());
    ::close(fd);
    const char aviso[] = "\nla entrada que falló quedó en el archivo .fallo junto al programa\n";
    (void)!::write(2, aviso, sizeof aviso - 1);
}

void alMorir(int senal)
{
    guardarFallo();
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

void ejecutar(const std::vector<uint8_t>& d)
{
    enCurso = &d;
    LLVMFuzzerTestOneInput(d.data(), d.size());
    enCurso = nullptr;
}

std::vector<uint8_t> leer(const std::filesystem::path& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// One to four small changes: a bit flipped, a byte set, bytes inserted, a range removed or
// repeated, a piece of another entry spliced in.
std::vector<uint8_t> mutar(const std::vector<std::vector<uint8_t>>& corpus, std::mt19937& azar)
{
    auto n = [&](size_t hasta) { return hasta == 0 ? size_t(0) : size_t(azar() % hasta); };
    std::vector<uint8_t> d = corpus[n(corpus.size())];
    const uint8_t especiales[] = {0x00, 0x01, 0x1f, 0x7f, 0x80, 0xff, '<',  '>',  '&',  '"',  '\\', '[', ']',
                                  '{',  '}',  ':',  ',',  '.',  '\r', '\n', 0xc3, 0xdf, 0xef, 0xbf, 0xbe};
    for (size_t veces = 1 + n(4); veces > 0; --veces) {
        switch (n(7)) {
        case 0:
            if (!d.empty())
                d[n(d.size())] ^= uint8_t(1u << n(8));
            break;
        case 1:
            if (!d.empty())
                d[n(d.size())] = especiales[n(sizeof especiales)];
            break;
        case 2:
            d.insert(d.begin() + long(n(d.size() + 1)), 1 + n(4), especiales[n(sizeof especiales)]);
            break;
        case 3:
            if (!d.empty()) {
                const size_t a = n(d.size());
                d.erase(d.begin() + long(a), d.begin() + long(a + 1 + n(d.size() - a)));
            }
            break;
        case 4:
            if (!d.empty() && d.size() < 2048) {
                const size_t a = n(d.size());
                const std::vector<uint8_t> trozo(
                    d.begin() + long(a), d.begin() + long(a + 1 + n(std::min<size_t>(64, d.size() - a))));
                d.insert(d.begin() + long(n(d.size() + 1)), trozo.begin(), trozo.end());
            }
            break;
        case 5: {
            const std::vector<uint8_t>& otro = corpus[n(corpus.size())];
            if (!otro.empty()) {
                const size_t a = n(otro.size());
                d.insert(d.begin() + long(n(d.size() + 1)), otro.begin() + long(a),
                         otro.begin() + long(a + 1 + n(otro.size() - a)));
            }
            break;
        }
        default:
            d.push_back(uint8_t(azar()));
        }
    }
    if (d.size() > 8192)
        d.resize(8192);
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    rutaFallo = std::string(argv[0]) + ".fallo";
    __sanitizer_set_death_callback(guardarFallo);
    // The sanitizers report crashes themselves and then call guardarFallo; an abort of the target's
    // own checks comes here.
    std::signal(SIGABRT, alMorir);

    long long mutaciones = 0;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mutaciones=", 13) == 0) {
            mutaciones = std::atoll(argv[i] + 13);
            continue;
        }
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    corpus.push_back(leer(e.path()));
        } else {
            corpus.push_back(leer(p));
        }
    }
    for (const auto& d : corpus)
        ejecutar(d);
    std::printf("%zu entradas sin fallas\n", corpus.size());
    if (corpus.empty())
        return 1;

    std::mt19937 azar(20261215);
    for (long long i = 0; i < mutaciones; ++i)
        ejecutar(mutar(corpus, azar));
    if (mutaciones > 0)
        std::printf("%lld entradas mutadas sin fallas\n", mutaciones);
    return 0;
}
