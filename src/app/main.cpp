#include "core/modMain.h"
#include "platform/CommandLine.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    orrelis::keepRawArguments(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orrelis");
    QApplication::setQuitOnLastWindowClosed(false);
    return orrelis::Main();
}
