// The widget's real start-up measured like bare_first_frame: the same
// QApplication as the program's main(), then orrelis::Main() (library,
// pictures, settings, forms, timers, message loop). When the planet's form
// has shown its first frame the figures are printed and the process ends.
//
// Run it with a throw-away XDG_CONFIG_HOME holding
// Orrelis/settings.ini with firstTimeRun=false.

#include "FirstFrameProbe.h"

#include "app/modMain.h"
#include "platform/Platform.h"

#include <QFileInfo>

int main(int argc, char* argv[]) {
    bench::FirstFrameProbe::markMain();
    QApplication app(argc, argv);
    bench::setUpLikeTheProgram();
    bench::FirstFrameProbe probe(app);

    // The program folder is replaced only when the real lookup would miss
    // the pictures.
    const orrelis::ProcessService& real = orrelis::platform().process();
    if (!QFileInfo::exists(QString::fromStdString(real.programFolder()) + "/resources/images/Orrelis.png"))
        bench::installBenchProcess(bench::MessageLoop::Real);
    return orrelis::Main();
}
