#pragma once
// A full disk for the length of one scope, on any file system and for any user: the process may not
// grow a file past `bytes` (RLIMIT_FSIZE), and a write beyond that fails with EFBIG, as a write to a
// full disk fails, instead of ending the process (SIGXFSZ is ignored meanwhile).
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace tramonta::pruebas
{

class DiscoLleno
{
public:
    explicit DiscoLleno(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previo_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nuevo = previo_;
        nuevo.rlim_cur = std::min(bytes, previo_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &nuevo);
    }
    ~DiscoLleno()
    {
        ::setrlimit(RLIMIT_FSIZE, &previo_);
        std::signal(SIGXFSZ, senal_);
    }
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

private:
    rlimit previo_{};
    void (*senal_)(int) = SIG_DFL;
};

} // namespace tramonta::pruebas
