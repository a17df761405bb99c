// Where the widget's start-up time and memory go: runs the steps of
// main_routine one by one on a real X server (DISPLAY set, a throw-away
// XDG_CONFIG_HOME is made here) and prints, per step, the time it took and
// how much the process's PSS grew. The last step is the message loop up to
// the first frame of the planet's form (paint, flush, server round trip).
//
// Output rows: "stage<TAB>name<TAB>ms<TAB>pss growth in KiB<TAB>rss growth in KiB".

#include "BenchSupport.h"

#include "app/modMain.h"
#include "core/GlobalState.h"
#include "placement/Hiding.h"
#include "placement/ScreenGeometry.h"
#include "placement/frmTimer.h"
#include "platform/Platform.h"
#include "platform/SettingsFile.h"
#include "platform/Toolkit.h"
#include "prefs/planetPrefs.h"
#include "widget/WidgetSettings.h"
#include "widget/cfMain.h"

#include <QImage>

#include <cstdio>
#include <functional>

namespace {

using bench::nowMs;

struct Memory {
    long pss = 0, rss = 0;
};

Memory memoryNow() {
    const auto values = bench::memoryRollup();
    return {values.count("Pss") ? values.at("Pss") : 0, values.count("Rss") ? values.at("Rss") : 0};
}

Memory last;

void stage(const char* name, const std::function<void()>& body) {
    const double t0 = nowMs();
    body();
    const double took = nowMs() - t0;
    const Memory now = memoryNow();
    std::printf("stage\t%s\t%.3f\t%ld\t%ld\n", name, took, now.pss - last.pss, now.rss - last.rss);
    std::fflush(stdout);
    last = memoryNow();
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::useXServer("startup_stages")) return 2;
    bench::ScratchFolder config("orrelis-stages");
    if (!config.made() || !bench::useAsConfigHome(config.path())) return 1;

    last = memoryNow();
    std::printf("stage\t(before QApplication: loader and static init)\t-\t%ld\t%ld\n", last.pss, last.rss);
    QApplication* app = nullptr;
    stage("QApplication (xcb connection, fonts)", [&] {
        app = new QApplication(argc, argv);
        bench::setUpLikeTheProgram();
    });
    const bench::BenchProcess& process = bench::installBenchProcess(bench::MessageLoop::ReturnsAtOnce);

    using namespace orrelis;
    std::string commandLine;
    stage("1 commandLineArguments", [&] { commandLine = commandLineArguments(); });
    stage("2 initialiseGlobalVars", [] { initialiseGlobalVars(); });
    stage("3 addImagesToImageList", [] { addImagesToImageList(); });
    stage("4 getToolSettingsFile", [] { getToolSettingsFile(); });
    stage("5 readSettingsFile", [] { readSettingsFile(gbl.settingsSection, gbl.settingsFile); });
    stage("6 createFormOnCurrentDisplay", [] { createFormOnCurrentDisplay(); });
    bench::PaintWatcher firstPaint;
    fMain().planetForm->installEventFilter(&firstPaint);
    stage("7 makeVisibleFormElements (show)", [] { makeVisibleFormElements(); });
    stage("8 determineScreenDimensions", [] { determineScreenDimensions(); });
    stage("9 adjustMainControls", [] { adjustMainControls(); });
    stage("10 mainScreen", [] { mainScreen(); });
    stage("11 handleUnhideMode", [&] { handleUnhideMode(commandLine); });
    stage("13 checkFirstTime", [] { checkFirstTime(); });
    stage("14 configureTimers", [] { configureTimers(); });
    stage("15 loadPreferencesHidden", [] { loadPreferencesHidden(); });
    stage("16 message loop to first frame", [&] {
        while (firstPaint.paints == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The paint has run and been flushed when the paint event's
        // processing returns; drain what it posted and wait for the server.
        QCoreApplication::processEvents();
        bench::syncWithServer();
    });

    // The picture step in detail: decoding each file and converting it to
    // the premultiplied format the image list keeps (done again here, apart
    // from the program's own image list). Start-up reads only Orrelis.png;
    // about.png is read on the first About, Orrelis@2x.png only for a
    // device pixel ratio above 1.
    const std::string images = process.programFolder() + "/resources/images/";
    for (const char* name : {"Orrelis.png", "about.png", "Orrelis@2x.png"}) {
        const QString path = QString::fromStdString(images + name);
        const double t0 = nowMs();
        QImage decoded(path);
        const double t1 = nowMs();
        if (decoded.isNull()) continue;  // no such file here
        const QImage premultiplied = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const double t2 = nowMs();
        std::printf("stage\t3 detail: decode %s (%dx%d, %lld KiB decoded)\t%.3f\t-\t-\n", name,
                    decoded.width(), decoded.height(),
                    static_cast<long long>(decoded.sizeInBytes() / 1024), t1 - t0);
        std::printf("stage\t3 detail: convert %s to premultiplied\t%.3f\t-\t-\n", name, t2 - t1);
    }
    config.remove();
    bench::exitNow();
}
