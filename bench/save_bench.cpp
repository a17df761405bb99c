// Times the preferences window's Save with the widget started around it: the
// controls following the settings, copying them into the record, one batched
// write of the settings file and applying the record to the widget. Each run
// changes one text box first, so that every Save really writes. Printed
// separately: Save without the autostart entry (the goal is 2 ms or less),
// Save with it, and its two parts on their own (the controls following the
// record; the batched write).
//
//   save_bench [runs] [folder]   (default: 200 runs, the temporary folder)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"

#include "app/modMain.h"
#include "core/GlobalState.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"
#include "prefs/PrefsTooltips.h"
#include "prefs/planetPrefs.h"
#include "widget/WidgetSettings.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Stands in for the autostart entry where it is left out of the figure.
class NoAutostart : public orrelis::AutostartService {
public:
    std::string setRunValue(const std::string&, const std::string&) override { return ""; }
};

struct Figures {
    double median, p90, max;
};

Figures timeRuns(int runs, const std::function<void(int)>& prepare, const std::function<void()>& body) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        prepare(run);
        const double start = bench::nowMs();
        body();
        times.push_back(bench::nowMs() - start);
    }
    return {bench::median(times), bench::percentile(times, 0.9), *std::max_element(times.begin(), times.end())};
}

void print(const char* what, const Figures& f) {
    std::printf("%-44s median %7.3f ms   p90 %7.3f ms   max %7.3f ms\n", what, f.median, f.p90, f.max);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    bench::ScratchFolder config("orrelis-save",
                                argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path());
    if (!config.made() || !bench::useAsConfigHome(config.path(), "maximiseFormX= 300\r\nmaximiseFormY= 200\r\n"))
        return 1;
    QApplication app(argc, argv);
    bench::setUpLikeTheProgram();
    bench::installBenchProcess(bench::MessageLoop::ReturnsAtOnce);

    using namespace orrelis;
    main_routine();
    if (!bench::pumpUntil([] { return preferencesWindow() != nullptr; }, 5000)) {
        std::fprintf(stderr, "save_bench: the preferences window did not load\n");
        return 1;
    }
    makeProgramPreferencesAvailable();
    planetPrefs& prefs = *preferencesWindow();
    auto* command = prefs.findChild<QLineEdit*>("txtDblClickCommand");
    const auto edit = [command](int run) { command->setText(QString("xdg-open ~/Pictures/%1").arg(run)); };

    std::printf("Save of the preferences window, %d runs, settings in %s\n", runs, config.path().c_str());
    const Platform real = platform();
    print("Save with the autostart entry", timeRuns(runs, edit, [&] { prefs.btnSave_Click(); }));
    NoAutostart none;
    Platform withoutEntry = real;
    withoutEntry.autostart_ = &none;
    installPlatform(withoutEntry);
    print("Save without the autostart entry (goal 2 ms)", timeRuns(runs, edit, [&] { prefs.btnSave_Click(); }));
    print("  the controls following the record", timeRuns(runs, [](int run) {
        gbl.gaugeSize = std::to_string(20 + run % 10);
    }, [&] { prefs.followSettings(); }));
    print("  the batched write of the settings file", timeRuns(runs, [](int run) {
        gbl.dblClickCommand = "xdg-open ~/Music/" + std::to_string(run);
    }, [] { saveSettings({&GlobalState::dblClickCommand, &GlobalState::gaugeSize, &GlobalState::opacity}); }));
    print("  the tooltips set again", timeRuns(runs, [](int) {}, [&] { setPrefsTooltips(prefs); }));
    print("  the record applied to the widget", timeRuns(runs, [](int) {}, [] { adjustMainControls(); }));
    installPlatform(real);
    config.remove();
    bench::exitNow();
}
