// Starting the real program on a stand-in database of its own, against a bare Qt window with a label
// and an edit box built the same way (bench/ancla): the time until the login window is on screen and
// painted, the peak memory of that start, and the memory of the program idle at its menu (logged in
// from the command line) against the bare window idle at the menu's size. Each round starts the
// program twice (to the login window, to the menu) and the anchor twice (at its own size, at the
// menu's), one right after the other, the order turned every round; each process is told apart only by when
// its window reports itself (TRAMONTA_AVISO_VENTANAS), and is ended once measured.
//
//     bench_arranque [--rondas=N] [--programa=PATH] [--ancla=PATH] [benchmark flags]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Razones.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "shell/frmMenu.h"
#include "suitedb/SuiteDb.h"

extern char** environ;

namespace
{

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

std::string programaOriginal = TRAMONTA_PROGRAMA;
std::string ancla = TRAMONTA_ANCLA;
int rondas = 7;
// How long a process sits after its window is up before its memory is read: what it does at once
// after showing (the login's auto-login reaches the menu) has settled by then.
constexpr auto Reposo = 500ms;

// The program's own folder: its copy, its settings file and its stand-in database.
QTemporaryDir carpeta;
std::string programa;

struct Medida {
    double segundos = 0;    // until the window reported itself
    double cpu = 0;         // the CPU its threads had used by then
    double picoMb = 0;      // peak resident memory, read after the rest
    double residenteMb = 0; // resident memory after the rest
};

// A "Vm...:" figure of the process's status, in MB. VmHWM is the peak of its own memory since it
// started: the child's rusage would also count the bench's, which the child shared until its exec.
double memoriaMb(pid_t pid, const QByteArray& campo)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(campo + ':'))
            return linea.mid(campo.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The CPU time the process's threads have run, in seconds (the scheduler's own count, in ns).
double cpuSegundos(pid_t pid)
{
    double total = 0;
    const QDir tareas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tareas.filePath(t) + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly))
            total += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

// Starts `ruta` with `argumentos`, waits until its window `ventana` reports itself, rests, reads its
// memory and ends it. Aborts when the window never comes: a bench of a program that does not start
// measures nothing.
Medida medir(const std::string& ruta, const std::vector<std::string>& argumentos, const char* ventana)
{
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0)
        std::abort();
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 3);
    // Qt's notes about the offscreen platform would only clutter the bench's output.
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> entorno{"TRAMONTA_AVISO_VENTANAS=/dev/fd/3"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TRAMONTA_AVISO_VENTANAS=", 24) != 0)
            entorno.emplace_back(*e);
    std::vector<char*> env, argv{const_cast<char*>(ruta.c_str())};
    for (auto& e : entorno)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> copia = argumentos;
    for (auto& a : copia)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Medida m;
    const auto inicio = Reloj::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ruta.c_str(), &acciones, nullptr, argv.data(), env.data()) != 0) {
        std::fprintf(stderr, "could not start %s\n", ruta.c_str());
        std::abort();
    }
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    std::string leido;
    const std::string esperada = std::string(ventana) + "\n";
    bool vista = false;
    while (!vista) {
        pollfd p{tubo[0], POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0)
            break;
        char b[256];
        const ssize_t n = read(tubo[0], b, sizeof b);
        if (n <= 0)
            break;
        leido.append(b, size_t(n));
        // Lines are whole window names: the one awaited, at the start of a line.
        vista = leido.rfind(esperada, 0) == 0 || leido.find("\n" + esperada) != std::string::npos;
    }
    m.segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
    m.cpu = cpuSegundos(pid);
    close(tubo[0]);
    if (vista) {
        std::this_thread::sleep_for(Reposo);
        m.residenteMb = memoriaMb(pid, "VmRSS");
        m.picoMb = memoriaMb(pid, "VmHWM");
    }
    kill(pid, SIGKILL);
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    if (!vista) {
        std::fprintf(stderr, "%s never showed its window %s (it wrote: \"%s\")\n", ruta.c_str(), ventana,
                     leido.c_str());
        std::abort();
    }
    return m;
}

// The program in a folder of its own, as an installation is laid out: the executable, its settings
// file with one connection (the stand-in database, made here with its demo data) and its register,
// and the credentials file beside it.
void instalar()
{
    const QString dir = carpeta.path();
    programa = (dir + QStringLiteral("/tramonta-caja")).toStdString();
    if (!QFile::copy(QString::fromStdString(programaOriginal), QString::fromStdString(programa))) {
        std::fprintf(stderr, "could not copy %s\n", programaOriginal.c_str());
        std::abort();
    }
    QFile(QString::fromStdString(programa))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString base = dir + QStringLiteral("/suite.db");
    tramonta::PrepararSuiteDb();
    tramonta::Sesion.CadenaConexion = tramonta::CadenaSuiteDb(base);
    if (!tramonta::AbrirConexion())
        std::abort();
    tramonta::CerrarConexion();
    QFile ini(dir + QStringLiteral("/Velora.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        std::abort();
    ini.write(QStringLiteral("[GENERAL]\nCONEXIONES=1\n\n[CONEXION1]\nNOMBRE=Demostración\nSERVER=sqlite:%1\n"
                             "DATABASE=TramontaOne\nWS1=\nWS2=\nWEBSERVICE=0\n\n[CAJA]\nCAJA=1\n")
                  .arg(base)
                  .toUtf8());
    ini.close();
    const QString credenciales = dir + QStringLiteral("/credenciales");
    QFile c(credenciales);
    if (!c.open(QIODevice::WriteOnly))
        std::abort();
    c.write("clave_sql = sin-uso\n");
    c.close();
    c.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    setenv("TRAMONTA_CREDENCIALES", QFile::encodeName(credenciales).constData(), 1);
}

std::vector<Medida> alLogin, alMenu, deAncla, deAnclaMenu;

// The size the menu window opens at: its backing store alone is about 1.5 MB, which a bare window of
// the anchor's own small size does not have.
const std::vector<std::string> TamanoMenu{std::to_string(tramonta::AnchoMenu),
                                          std::to_string(tramonta::AltoMenu)};

void BM_Arranque(benchmark::State& state)
{
    for (auto _ : state) {
        for (int r = 0; r < rondas; ++r) {
            auto programaLogin = [] { alLogin.push_back(medir(programa, {}, "fLogin")); };
            auto programaMenu = [] {
                alMenu.push_back(medir(programa, {"-u", "demo", "-p", "demo2024", "-c", "0"}, "frmMenu"));
            };
            auto anclaSola = [] { deAncla.push_back(medir(ancla, {}, "ancla")); };
            auto anclaComoMenu = [] { deAnclaMenu.push_back(medir(ancla, TamanoMenu, "ancla")); };
            if (r % 2 == 0) {
                programaLogin();
                anclaSola();
                anclaComoMenu();
                programaMenu();
            } else {
                programaMenu();
                anclaComoMenu();
                anclaSola();
                programaLogin();
            }
        }
    }
    auto mediana = [](std::vector<Medida> v, double Medida::*campo) {
        std::sort(v.begin(), v.end(), [&](const Medida& a, const Medida& b) { return a.*campo < b.*campo; });
        return v.empty() ? 0 : v[v.size() / 2].*campo;
    };
    state.counters["login_ms"] = mediana(alLogin, &Medida::segundos) * 1000;
    state.counters["ancla_ms"] = mediana(deAncla, &Medida::segundos) * 1000;
    state.counters["login_cpu_ms"] = mediana(alLogin, &Medida::cpu) * 1000;
    state.counters["ancla_cpu_ms"] = mediana(deAncla, &Medida::cpu) * 1000;
    state.counters["pico_MB"] = mediana(alLogin, &Medida::picoMb);
    state.counters["ancla_pico_MB"] = mediana(deAncla, &Medida::picoMb);
    state.counters["menu_MB"] = mediana(alMenu, &Medida::residenteMb);
    state.counters["ancla_MB"] = mediana(deAncla, &Medida::residenteMb);
    state.counters["ancla_menu_MB"] = mediana(deAnclaMenu, &Medida::residenteMb);
}
BENCHMARK(BM_Arranque)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<double> campo(const std::vector<Medida>& v, double Medida::*c)
{
    std::vector<double> r;
    for (const Medida& m : v)
        r.push_back(m.*c);
    return r;
}

// Takes this bench's own flags out of the arguments.
void leerOpciones(int& argc, char** argv)
{
    int j = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rondas=", 0) == 0)
            rondas = std::max(1, std::stoi(a.substr(9)));
        else if (a.rfind("--programa=", 0) == 0)
            programaOriginal = a.substr(11);
        else if (a.rfind("--ancla=", 0) == 0)
            ancla = a.substr(8);
        else
            argv[j++] = argv[i];
    }
    argv[j] = nullptr;
    argc = j;
}

std::string carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toStdString() : std::string("?");
}

} // namespace

int main(int argc, char** argv)
{
    const bool humo = tramonta::bench::QuitarHumo(argc, argv);
    leerOpciones(argc, argv);
    if (humo)
        rondas = 1;
    tramonta::bench::PrepararComoElPrograma();
    QCoreApplication app(argc, argv);
    instalar();
    benchmark::Initialize(&argc, argv);
    std::printf("load average before: %s\n", carga().c_str());
    tramonta::bench::Razones razones;
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    std::printf("load average after: %s\n", carga().c_str());
    razones.Pares("login window shown / bare window shown", campo(alLogin, &Medida::segundos),
                  campo(deAncla, &Medida::segundos), 1.5, "real");
    // Not a goal: the CPU the program had used by then (the start's check runs in a process of its
    // own and is not counted), the steadier figure on a shared machine.
    razones.Pares("CPU to the login window / to the bare window", campo(alLogin, &Medida::cpu),
                  campo(deAncla, &Medida::cpu), 0, "cpu");
    razones.Pares("peak memory to the login / bare window's", campo(alLogin, &Medida::picoMb),
                  campo(deAncla, &Medida::picoMb), 1.5, "rss");
    razones.Pares("memory idle at the menu / bare window of the menu's size idle",
                  campo(alMenu, &Medida::residenteMb), campo(deAnclaMenu, &Medida::residenteMb), 1.4, "rss");
    // Not a goal: the same against the anchor's own small window, as it was measured before.
    razones.Pares("memory idle at the menu / small bare window idle", campo(alMenu, &Medida::residenteMb),
                  campo(deAncla, &Medida::residenteMb), 0, "rss");
    return razones.Salida(!alLogin.empty() && !deAncla.empty() && !deAnclaMenu.empty() && !alMenu.empty(),
                          humo);
}
