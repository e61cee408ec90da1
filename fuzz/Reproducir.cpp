// Without libFuzzer: runs the target once on every file of the folders (or files) given, so that
// the corpus is replayed by ctest under the sanitizers. Any crash or sanitizer report fails it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo);

namespace
{

void ejecutar(const std::filesystem::path& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(d.data()), d.size());
}

} // namespace

int main(int argc, char** argv)
{
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) {
                    ejecutar(e.path());
                    ++n;
                }
        } else {
            ejecutar(p);
            ++n;
        }
    }
    std::printf("%d entradas sin fallas\n", n);
    return n > 0 ? 0 : 1;
}
