// The ratios a bench exists to show, printed once its runs are over: each measured benchmark against
// its anchor from the same run. With repetitions the ratio is given per repetition (median and
// range); a single run gives one figure. A benchmark is named as Google Benchmark prints it without
// the repetition suffix, e.g. "BM_Construir" or "BM_Tick/10000".
//
// A bench run by hand exits 1 when a goal is missed. Under ctest each bench runs once, briefly, with
// --humo (smoke): that run only shows the bench still runs and its ratios can be computed; a goal
// missed in a run that short, on a machine busy with other work, is printed but does not fail it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/forms/MemoriaProceso.h"

namespace tramonta::bench
{

// A bench runs as the program does: its heap set up by the program's own start step, offscreen
// when no platform is named, and with TZ set, since without it every date conversion looks the zone
// up again.
inline void PrepararComoElPrograma()
{
    PrepararMemoriaProceso();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("TZ") && access("/etc/localtime", F_OK) == 0)
        setenv("TZ", ":/etc/localtime", 1);
}

// Takes --humo out of the arguments; true when it was there.
inline bool QuitarHumo(int& argc, char** argv)
{
    bool humo = false;
    int j = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--humo")
            humo = true;
        else
            argv[j++] = argv[i];
    }
    if (j < argc)
        argv[j] = nullptr;
    argc = j;
    return humo;
}

// Google Benchmark started on the arguments; a smoke run also gets `filtroHumo` (a --benchmark_filter
// leaving out the largest sizes, which only a whole run measures).
inline void IniciarBenchmark(int argc, char** argv, bool humo, const char* filtroHumo)
{
    static std::string filtro;
    filtro = filtroHumo;
    std::vector<char*> argumentos(argv, argv + argc);
    if (humo)
        argumentos.push_back(filtro.data());
    argumentos.push_back(nullptr);
    int cuantos = int(argumentos.size()) - 1;
    benchmark::Initialize(&cuantos, argumentos.data());
}

// Which clock a ratio compares. Real time is the wall clock (or the manual time a benchmark set);
// CPU time is what this process spent, the steadier figure on a shared machine.
enum class Reloj { Real, Cpu };

class Razones : public benchmark::ConsoleReporter
{
public:
    // `meta` is the goal the ratio must not exceed (0: none); it is printed beside the figure. The
    // anchor is read on the measured side's clock unless told otherwise (an anchor whose time is
    // set by hand, from another process, is read on the real clock).
    void Agregar(std::string medido, std::string ancla, std::string texto, double meta = 0,
                 Reloj reloj = Reloj::Cpu)
    {
        Agregar(std::move(medido), std::move(ancla), std::move(texto), meta, reloj, reloj);
    }
    void Agregar(std::string medido, std::string ancla, std::string texto, double meta, Reloj reloj,
                 Reloj relojAncla)
    {
        razones_.push_back({std::move(medido), std::move(ancla), std::move(texto), meta, reloj, relojAncla});
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            std::string nombre = r.run_name.function_name;
            if (!r.run_name.args.empty())
                nombre += "/" + r.run_name.args;
            auto& t = tiempos_[nombre];
            t.real.push_back(r.GetAdjustedRealTime() * factor(r.time_unit));
            t.cpu.push_back(r.GetAdjustedCPUTime() * factor(r.time_unit));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints every ratio; false when one could not be computed (a benchmark missing or filtered
    // out is only reported, not an error, unless `todas`).
    bool Imprimir(bool todas = false) const
    {
        bool bien = true;
        for (const Razon& z : razones_) {
            const auto m = tiempos_.find(z.medido);
            const auto a = tiempos_.find(z.ancla);
            if (m == tiempos_.end() || a == tiempos_.end()) {
                std::printf("%s: not measured in this run\n", z.texto.c_str());
                bien = bien && !todas;
                continue;
            }
            const auto& vm = z.reloj == Reloj::Cpu ? m->second.cpu : m->second.real;
            const auto& va = z.relojAncla == Reloj::Cpu ? a->second.cpu : a->second.real;
            std::vector<double> r;
            if (vm.size() == va.size()) {
                for (size_t i = 0; i < vm.size(); ++i)
                    if (va[i] > 0)
                        r.push_back(vm[i] / va[i]);
            } else if (mediana(va) > 0) {
                r.push_back(mediana(vm) / mediana(va));
            }
            if (r.empty()) {
                std::printf("%s: anchor took no time\n", z.texto.c_str());
                bien = false;
                continue;
            }
            std::string meta;
            if (z.meta > 0) {
                const bool cumplida = mediana(r) <= z.meta;
                metaFallida_ = metaFallida_ || !cumplida;
                char b[64];
                std::snprintf(b, sizeof b, " (goal <= %.2f: %s)", z.meta, cumplida ? "met" : "NOT met");
                meta = b;
            }
            const char* reloj = z.reloj == Reloj::Cpu ? "cpu" : "real";
            const char* relojAncla = z.relojAncla == Reloj::Cpu ? "cpu" : "real";
            if (r.size() == 1)
                std::printf("%s: %.2f [%s/%s]%s\n", z.texto.c_str(), r[0], reloj, relojAncla, meta.c_str());
            else
                std::printf("%s: median %.2f, range %.2f-%.2f over %zu runs [%s/%s]%s\n", z.texto.c_str(),
                            mediana(r), *std::min_element(r.begin(), r.end()),
                            *std::max_element(r.begin(), r.end()), r.size(), reloj, relojAncla, meta.c_str());
        }
        std::fflush(stdout);
        return bien;
    }

    // A goal of its own, not a ratio (an absolute time): printed as the ratios are, counted with them.
    void Meta(const std::string& texto, double valor, double meta, const char* unidad)
    {
        const bool cumplida = valor <= meta;
        metaFallida_ = metaFallida_ || !cumplida;
        std::printf("%s: %.1f %s (goal <= %.1f %s: %s)\n", texto.c_str(), valor, unidad, meta, unidad,
                    cumplida ? "met" : "NOT met");
        std::fflush(stdout);
    }

    // Ratios of pairs measured outside Google Benchmark's timing (start-up times and memory of
    // processes, each pair from one round of the run): printed and counted as the others. `magnitud`
    // names what was compared ("real", "cpu", "rss"); a goal of 0 is none.
    void Pares(const std::string& texto, const std::vector<double>& medido, const std::vector<double>& ancla,
               double meta, const char* magnitud)
    {
        std::vector<double> r;
        for (size_t i = 0; i < std::min(medido.size(), ancla.size()); ++i)
            if (ancla[i] > 0)
                r.push_back(medido[i] / ancla[i]);
        if (r.empty()) {
            std::printf("%s: not measured in this run\n", texto.c_str());
            return;
        }
        std::string objetivo;
        if (meta > 0) {
            const bool cumplida = mediana(r) <= meta;
            metaFallida_ = metaFallida_ || !cumplida;
            char b[64];
            std::snprintf(b, sizeof b, " (goal <= %.2f: %s)", meta, cumplida ? "met" : "NOT met");
            objetivo = b;
        }
        std::printf("%s: median %.2f, range %.2f-%.2f over %zu runs; medians %.1f against %.1f [%s]%s\n",
                    texto.c_str(), mediana(r), *std::min_element(r.begin(), r.end()),
                    *std::max_element(r.begin(), r.end()), r.size(), mediana(medido) * escala(magnitud),
                    mediana(ancla) * escala(magnitud), magnitud, objetivo.c_str());
        std::fflush(stdout);
    }

    // A goal printed so far was not met.
    bool MetaFallida() const { return metaFallida_; }

    // The bench's exit status once everything is printed: 1 when a ratio could not be computed
    // (`medidas` false) or, outside a smoke run, when a goal was missed.
    int Salida(bool medidas, bool humo) const
    {
        if (metaFallida_)
            std::printf(humo ? "a goal was missed (smoke run: not enforced)\n"
                             : "a goal was missed: exit status 1\n");
        std::fflush(stdout);
        return !medidas || (metaFallida_ && !humo) ? 1 : 0;
    }

    // The median time of a benchmark in seconds (0 when it did not run).
    double Mediana(const std::string& nombre, Reloj reloj = Reloj::Cpu) const
    {
        const auto t = tiempos_.find(nombre);
        if (t == tiempos_.end())
            return 0;
        return mediana(reloj == Reloj::Cpu ? t->second.cpu : t->second.real);
    }

private:
    struct Razon {
        std::string medido;
        std::string ancla;
        std::string texto;
        double meta;
        Reloj reloj;
        Reloj relojAncla;
    };
    struct Tiempos {
        std::vector<double> real;
        std::vector<double> cpu;
    };

    static double factor(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        default:
            return 1;
        }
    }

    // Seconds are printed as milliseconds; memory as it came (MB).
    static double escala(const char* magnitud) { return std::string(magnitud) == "rss" ? 1 : 1000; }

    static double mediana(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::vector<Razon> razones_;
    std::map<std::string, Tiempos> tiempos_;
    mutable bool metaFallida_ = false;
};

} // namespace tramonta::bench
