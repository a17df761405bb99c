#include "BuildConfig.h"
#include "app/modMain.h"
#include "core/ProgramUsage.h"
#include "platform/CommandLine.h"
#include "platform/DisplayStart.h"
#include "platform/SessionBus.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    orrelis::keepRawArguments(argc, argv);
    // --help and --version answer from the arguments alone: no display, no settings file.
    if (const auto answer = orrelis::informationRequested(orrelis::rawArguments(), orrelis::build::version))
        return orrelis::printToStandardOutput(*answer);
    // Ends the program at once when there is no X11 display to run on.
    orrelis::QtArguments arguments = orrelis::argumentsForDisplay(argc, argv);
    QApplication app(arguments.count(), arguments.values());
    QApplication::setApplicationName("Orrelis");
    QApplication::setQuitOnLastWindowClosed(false);
    orrelis::startAccessibilityWithoutAutolaunch();
    return orrelis::Main();
}
