#include "platform/DisplayStart.h"

#include "platform/DisplayChoice.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace orrelis {
namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool x11Opens(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display) XCloseDisplay(display);
    return display != nullptr;
}

// WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, or is a path itself.
bool waylandAnswers(const std::string& name) {
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    if (name.empty() || (name.front() != '/' && runtime.empty())) return false;
    const std::string path = name.front() == '/' ? name : runtime + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

// Qt ends the process when the plugin of the platform it is asked for is
// missing, so the message box is only tried where the plugin is installed.
bool waylandPluginInstalled() {
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders)
        if (!QDir(folder + "/platforms").entryList({"libqwayland-*.so"}, QDir::Files).isEmpty()) return true;
    return false;
}

void printLines(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "orrelis: %s\n", line.c_str());
    std::fflush(stderr);
}

// Shows `text` in a message box on `platform` from a process of its own,
// so that the program itself ends at once and whoever started it is not
// kept waiting for the box (not even through a pipe on its output).
void showBoxDetached(const std::string& program, const std::string& platform, const std::string& text) {
    std::fflush(nullptr);
    if (fork() != 0) return;  // a failed fork leaves the message on stderr alone
    setsid();
    const int null = open("/dev/null", O_RDWR);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    QtArguments arguments({program, "-platform", platform});
    QApplication app(arguments.count(), arguments.values());
    QMessageBox box(QMessageBox::Critical, "Orrelis", QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
    _exit(0);
}

}  // namespace

QtArguments::QtArguments(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
    count_ = static_cast<int>(words_.size());
}

QtArguments argumentsForDisplay(int argc, char* argv[]) {
    std::vector<std::string> words(argv, argv + argc);
    const DisplayEnvironment environment{qtOption(words, "platform", variable("QT_QPA_PLATFORM")),
                                         qtOption(words, "display", variable("DISPLAY")),
                                         variable("WAYLAND_DISPLAY")};
    const DisplayProbes probes{
        [&] { return x11Opens(environment.x11Display); },
        [&] { return waylandAnswers(environment.waylandDisplay) && waylandPluginInstalled(); }};
    const DisplayPlan plan = planDisplay(environment, probes);
    if (!plan.message.empty()) printLines(plan.message);
    if (plan.refuse) {
        if (!plan.boxPlatform.empty())
            showBoxDetached(words.empty() ? "orrelis" : words.front(), plan.boxPlatform, plan.message);
        std::exit(EXIT_FAILURE);
    }
    if (!plan.platform.empty()) words.insert(words.end(), {"-platform", plan.platform});
    return QtArguments(std::move(words));
}

}  // namespace orrelis
