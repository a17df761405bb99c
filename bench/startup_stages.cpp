// Where the widget's start-up time and memory go: runs the steps of
// main_routine one by one on a real X server (DISPLAY set, a throw-away
// XDG_CONFIG_HOME is made here) and prints, per step, the time it took and
// how much the process's PSS grew. The last step is the message loop up to
// the first frame of the planet's form (paint, flush, server round trip).
//
// Output rows: "stage<TAB>name<TAB>ms<TAB>pss growth in KiB<TAB>rss growth in KiB".

#include "FirstFrameProbe.h"

#include "core/GlobalState.h"
#include "core/SettingsFile.h"
#include "core/frmTimer.h"
#include "core/modMain.h"
#include "placement/Hiding.h"
#include "placement/ScreenGeometry.h"
#include "platform/Platform.h"
#include "platform/Toolkit.h"
#include "prefs/planetPrefs.h"
#include "widget/WidgetSettings.h"
#include "widget/cfMain.h"

#include <QThread>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

class ProgramFolder : public orrelis::ProcessService {
public:
    ProgramFolder(orrelis::ProcessService& real, std::string folder)
        : real_(real), folder_(std::move(folder)) {}
    void exitProcess(int code) override { real_.exitProcess(code); }
    int runMessageLoop() override { return 0; }
    std::string programFolder() const override { return folder_; }

private:
    orrelis::ProcessService& real_;
    std::string folder_;
};

class FirstPaint : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen = true;
        return false;
    }
};

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "startup_stages: needs an X server (DISPLAY)\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::string scratch = (fs::temp_directory_path() / "orrelis-stages-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) return 1;
    fs::create_directories(fs::path(scratch) / "Orrelis");
    if (std::FILE* f = std::fopen((fs::path(scratch) / "Orrelis" / "settings.ini").c_str(), "wb")) {
        std::fputs("[Software\\Orrelis]\r\nfirstTimeRun=false\r\n", f);
        std::fclose(f);
    }
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);

    last = memoryNow();
    std::printf("stage\t(before QApplication: loader and static init)\t-\t%ld\t%ld\n", last.pss, last.rss);
    QApplication* app = nullptr;
    stage("QApplication (xcb connection, fonts)", [&] {
        app = new QApplication(argc, argv);
        QApplication::setApplicationName("Orrelis");
        QApplication::setQuitOnLastWindowClosed(false);
    });
    static ProgramFolder process(orrelis::platform().process(),
                                 bench::programFolderWithResources().toStdString());
    orrelis::Platform services = orrelis::platform();
    services.process_ = &process;
    orrelis::installPlatform(services);

    using namespace orrelis;
    std::string commandLine;
    stage("1 commandLineArguments", [&] { commandLine = commandLineArguments(); });
    stage("2 initialiseGlobalVars", [] { initialiseGlobalVars(); });
    stage("3 addImagesToImageList", [] { addImagesToImageList(); });
    stage("4 getToolSettingsFile", [] { getToolSettingsFile(); });
    stage("5 readSettingsFile", [] { readSettingsFile(gbl.settingsSection, gbl.settingsFile); });
    stage("6 createFormOnCurrentDisplay", [] { createFormOnCurrentDisplay(); });
    FirstPaint firstPaint;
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
        while (!firstPaint.seen) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The paint has run and been flushed when the paint event's
        // processing returns; drain what it posted and wait for the server.
        QCoreApplication::processEvents();
        bench::syncWithServer();
    });

    // The picture step in detail: decoding each file and converting it to
    // the premultiplied format the image list keeps (done again here, apart
    // from the program's own image list).
    const std::string images = process.programFolder() + "/resources/images/";
    for (const char* name : {"about.png", "Orrelis.png"}) {
        const QString path = QString::fromStdString(images + name);
        const double t0 = nowMs();
        QImage decoded(path);
        const double t1 = nowMs();
        const QImage premultiplied = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const double t2 = nowMs();
        std::printf("stage\t3 detail: decode %s (%dx%d, %lld KiB decoded)\t%.3f\t-\t-\n", name,
                    decoded.width(), decoded.height(),
                    static_cast<long long>(decoded.sizeInBytes() / 1024), t1 - t0);
        std::printf("stage\t3 detail: convert %s to premultiplied\t%.3f\t-\t-\n", name, t2 - t1);
    }
    std::error_code error;
    fs::remove_all(scratch, error);
    std::fflush(stdout);
    std::_Exit(0);
}
