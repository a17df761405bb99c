#include "app/modMain.h"
#include "platform/CommandLine.h"
#include "platform/DisplayStart.h"
#include "platform/SessionBus.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    orrelis::keepRawArguments(argc, argv);
    // Ends the program at once when there is no X11 display to run on.
    orrelis::QtArguments arguments = orrelis::argumentsForDisplay(argc, argv);
    QApplication app(arguments.count(), arguments.values());
    QApplication::setApplicationName("Orrelis");
    QApplication::setQuitOnLastWindowClosed(false);
    orrelis::startAccessibilityWithoutAutolaunch();
    return orrelis::Main();
}
