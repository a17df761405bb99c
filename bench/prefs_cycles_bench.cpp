// What opening and closing the preferences window leaves behind: starts the
// widget on a real X server (DISPLAY set, a throw-away XDG_CONFIG_HOME is
// made here), then opens the window, lets it paint, closes it with its Close
// button and lets it go, again and again. Prints the process's anonymous
// memory (Pss_Anon) after the first cycle and after the cycles named on the
// command line (default 50 and 300), with the growth per cycle.
//
// Output rows: "row<TAB>preferences cycles<TAB>what<TAB>value<TAB>note".
//
//   prefs_cycles_bench [cycles...]

#include "BenchSupport.h"

#include "app/modMain.h"
#include "prefs/planetPrefs.h"

#include <QPushButton>

#include <cstdlib>
#include <vector>

namespace {

long pssAnonKib() {
    const auto values = bench::memoryRollup();
    return values.count("Pss_Anon") ? values.at("Pss_Anon") : -1;
}

// One open, paint and close, with the closed window deleted.
bool cycle() {
    orrelis::makeProgramPreferencesAvailable();
    orrelis::planetPrefs* prefs = orrelis::preferencesWindow();
    if (!prefs) return false;
    bench::PaintWatcher paints;
    prefs->installEventFilter(&paints);
    if (!bench::pumpUntil([&] { return paints.paints > 0; }, 5000)) return false;
    bench::pumpFor(5);
    prefs->removeEventFilter(&paints);
    auto* close = prefs->findChild<QPushButton*>("btnCancel");
    if (!close) return false;
    close->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench::pumpFor(5);
    return orrelis::preferencesWindow() == nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::useXServer("prefs_cycles_bench")) return 2;
    std::vector<int> marks;
    for (int i = 1; i < argc; ++i) marks.push_back(std::max(2, std::atoi(argv[i])));
    if (marks.empty()) marks = {50, 300};
    bench::ScratchFolder config("orrelis-prefs-cycles");
    if (!config.made() || !bench::useAsConfigHome(config.path())) return 1;

    QApplication app(argc, argv);
    bench::setUpLikeTheProgram();
    bench::installBenchProcess(bench::MessageLoop::ReturnsAtOnce);
    orrelis::Main();
    bench::pumpUntil([] { return orrelis::preferencesWindow() != nullptr; }, 5000);
    bench::pumpFor(200);

    if (!cycle()) {
        std::fprintf(stderr, "prefs_cycles_bench: the preferences window did not open, paint and close\n");
        return 1;
    }
    const long first = pssAnonKib();
    bench::row("preferences cycles", "Pss_Anon after 1 open/close", QString::asprintf("%.1f MiB", first / 1024.0));
    int done = 1;
    for (const int mark : marks) {
        for (; done < mark; ++done) {
            if (!cycle()) {
                std::fprintf(stderr, "prefs_cycles_bench: cycle %d failed\n", done + 1);
                return 1;
            }
        }
        const long now = pssAnonKib();
        bench::row("preferences cycles", QString("Pss_Anon after %1 open/close").arg(mark),
                   QString::asprintf("%.1f MiB", now / 1024.0),
                   QString::asprintf("%+.1f MiB since the first, %.1f KiB a cycle (goal: within 1 MiB after 300)",
                                     (now - first) / 1024.0, double(now - first) / (mark - 1)));
    }
    config.remove();
    bench::exitNow();
}
