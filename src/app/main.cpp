#include "app/modMain.h"
#include "platform/DisplayStart.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Ends the program at once when there is no X11 display to run on.
    orrelis::QtArguments arguments = orrelis::argumentsForDisplay(argc, argv);
    QApplication app(arguments.count(), arguments.values());
    QApplication::setApplicationName("Orrelis");
    QApplication::setQuitOnLastWindowClosed(false);
    return orrelis::Main();
}
