// The widget's real start-up measured like bare_first_frame: the same
// QApplication as the program's main(), then orrelis::Main() (library,
// pictures, settings, forms, timers, message loop). When the planet's form
// has shown its first frame the figures are printed and the process ends.
//
// Run it with a throw-away XDG_CONFIG_HOME holding
// Orrelis/settings.ini with firstTimeRun=false.

#include "FirstFrameProbe.h"

#include "core/modMain.h"
#include "platform/Platform.h"

#include <QFileInfo>

namespace {

// The real process services, except that the program folder is the one that
// holds resources/ (the bench executables live one folder below it).
class ResourcesBesideBuild : public orrelis::ProcessService {
public:
    ResourcesBesideBuild(orrelis::ProcessService& real, std::string folder)
        : real_(real), folder_(std::move(folder)) {}
    void exitProcess(int code) override { real_.exitProcess(code); }
    int runMessageLoop() override { return real_.runMessageLoop(); }
    std::string programFolder() const override { return folder_; }

private:
    orrelis::ProcessService& real_;
    std::string folder_;
};

}  // namespace

int main(int argc, char* argv[]) {
    bench::FirstFrameProbe::markMain();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orrelis");
    QApplication::setQuitOnLastWindowClosed(false);
    bench::FirstFrameProbe probe(app);

    // Only when the real lookup would miss the pictures.
    orrelis::ProcessService& real = orrelis::platform().process();
    if (!QFileInfo::exists(QString::fromStdString(real.programFolder()) + "/resources/images/Orrelis.png")) {
        static ResourcesBesideBuild process(real, bench::programFolderWithResources().toStdString());
        orrelis::Platform services = orrelis::platform();
        services.process_ = &process;
        orrelis::installPlatform(services);
    }
    return orrelis::Main();
}
