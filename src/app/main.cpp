#include "app/modMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orrelis");
    QApplication::setQuitOnLastWindowClosed(false);
    return orrelis::Main();
}
