// The Linux implementations of the operating-system services.

#include "platform/Platform.h"

#include "BuildConfig.h"
#include "platform/CommandLine.h"
#include "platform/FontDialog.h"
#include "platform/X11Screen.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <canberra.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace orrelis {
namespace {

constexpr int kShellSuccess = 42;
constexpr int kShellFileNotFound = 2;
constexpr int kShellNoAssociation = 31;

class QtMessageBox : public MessageBoxService {
public:
    MsgAnswer show(const std::string& caption, const std::string& text, MsgButtons buttons,
                   MsgIcon icon) override {
        QMessageBox box(toQtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                        buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok);
        const int answer = box.exec();
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }

private:
    static QMessageBox::Icon toQtIcon(MsgIcon icon) {
        switch (icon) {
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::None: break;
        }
        return QMessageBox::NoIcon;
    }
};

bool looksLikeAddress(const QString& target) {
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(target);
}

class LinuxShell : public ShellService {
public:
    int execute(const QWidget*, const std::string&, const std::string& target, const std::string&,
                const std::string&, int) override {
        return open(QString::fromStdString(target));
    }

    // A command runs detached as the current user, never through a shell.
    int runCommand(const QWidget*, const std::vector<std::string>& words,
                   const std::string& folder) override {
        if (words.empty() || words.front().empty()) return kShellFileNotFound;
        QStringList arguments;
        for (std::size_t i = 1; i < words.size(); ++i) arguments << QString::fromStdString(words[i]);
        const QString dir = QDir(QString::fromStdString(folder)).exists() ? QString::fromStdString(folder)
                                                                          : QDir::homePath();
        return QProcess::startDetached(QString::fromStdString(words.front()), arguments, dir)
                   ? kShellSuccess
                   : kShellFileNotFound;
    }

private:
    // Documents, folders and addresses go to the desktop's default handler,
    // the path as one argument and never through a shell.
    static int open(const QString& target) {
        if (target.isEmpty()) return kShellFileNotFound;
        QUrl url;
        if (looksLikeAddress(target)) url = QUrl(target);
        else if (QFileInfo::exists(target)) url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
        else return kShellFileNotFound;
        if (url.isLocalFile() && !hasDefaultHandler(url.toLocalFile())) return kShellNoAssociation;
        return QDesktopServices::openUrl(url) ? kShellSuccess : kShellNoAssociation;
    }

    // False only when the desktop positively knows no program for the file.
    static bool hasDefaultHandler(const QString& path) {
        const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
        QProcess query;
        query.start("xdg-mime", {"query", "default", mime});
        if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit) return true;
        return !query.readAllStandardOutput().trimmed().isEmpty();
    }
};

class CanberraSound : public SoundService {
public:
    ~CanberraSound() override {
        if (context_) ca_context_destroy(context_);
    }
    void playAsync(const std::string& file) override {
        if (!context_ && ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return;
        }
        ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, file.c_str(), nullptr);
    }

private:
    ca_context* context_ = nullptr;
};

std::string configHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg.toStdString();
    return (QDir::homePath() + "/.config").toStdString();
}

// The Run value becomes an XDG autostart entry; empty data keeps the entry
// but disables it, as an emptied value would start nothing.
class XdgAutostart : public AutostartService {
public:
    std::string setRunValue(const std::string& valueName, const std::string& data) override {
        const QString dir = QString::fromStdString(configHome()) + "/autostart";
        const QString name = QString::fromStdString(valueName) + ".desktop";
        QDir().mkpath(dir);
        removeLeftovers(dir, name);
        const auto failed = [&](const std::string& why) {
            return "The autostart entry " + (dir + "/" + name).toStdString() + " cannot be written: " + why + ".";
        };
        const std::optional<std::string> exec = data.empty() ? std::optional<std::string>("true") : desktopExecQuote(data);
        if (!exec) return failed("the program's path holds a control character that an entry cannot carry");
        QSaveFile file(dir + "/" + name);
        if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString().toStdString());
        std::string text = "[Desktop Entry]\nType=Application\nName=Orrelis\n"
                           "Comment=A planet on your desktop\n";
        text += "Exec=" + *exec + "\n";
        if (data.empty()) text += "Hidden=true\n";
        text += "X-GNOME-Autostart-enabled=" + std::string(data.empty() ? "false" : "true") + "\n";
        file.write(text.data(), static_cast<qint64>(text.size()));
        return file.commit() ? "" : failed(file.errorString().toStdString());
    }

private:
    // The temporary files ("<entry>.XXXXXX") of writes that were killed
    // before their rename; one younger than a minute may be another copy's
    // write under way.
    static void removeLeftovers(const QString& dir, const QString& entry) {
        const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
        for (const QFileInfo& info : QDir(dir).entryInfoList({entry + ".??????"}, QDir::Files | QDir::Hidden))
            if (info.lastModified() < old) QFile::remove(info.absoluteFilePath());
    }
};

class QtScreenMetrics : public ScreenMetrics {
public:
    int widthPixels() const override { return screen() ? screen()->geometry().width() : 0; }
    int heightPixels() const override { return screen() ? screen()->geometry().height() : 0; }
    int logicalDpiX() const override { return screen() ? qRound(screen()->logicalDotsPerInchX()) : 96; }
    int logicalDpiY() const override { return screen() ? qRound(screen()->logicalDotsPerInchY()) : 96; }
    int displayLeft() const override { return screen() ? screen()->geometry().left() : 0; }
    int displayTop() const override { return screen() ? screen()->geometry().top() : 0; }
    double devicePixelRatio() const override { return screen() ? screen()->devicePixelRatio() : 1.0; }
    QRect workArea(const QWidget* window) const override {
        const QScreen* on = window && window->screen() ? window->screen() : screen();
        return on ? on->availableGeometry() : QRect();
    }

    bool watchChanges(std::function<void()> changed) override {
        changed_ = std::move(changed);
        if (!qGuiApp) return false;
        if (!watching_) {
            watching_ = true;
            QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp, [this](QScreen* s) {
                follow(s);
                notify();
            });
            follow(screen());
        }
        return screensReportChanges();
    }

private:
    static QScreen* screen() { return qGuiApp ? QGuiApplication::primaryScreen() : nullptr; }
    // Qt's screen signals come from the window system: Wayland always
    // reports its outputs, X11 does through RandR; other platforms
    // (offscreen, a bare framebuffer) never do.
    static bool screensReportChanges() {
        const QString name = QGuiApplication::platformName();
        if (name.startsWith("wayland")) return true;
        return name == "xcb" && x11ReportsScreenChanges();
    }
    void notify() {
        if (changed_) changed_();
    }
    void follow(QScreen* s) {
        QObject::disconnect(connection_);
        if (s)
            connection_ = QObject::connect(s, &QScreen::geometryChanged, qGuiApp, [this] { notify(); });
    }
    std::function<void()> changed_;
    QMetaObject::Connection connection_;
    bool watching_ = false;
};

class X11WindowManager : public WindowManagerService {
public:
    void applyHints(QWidget* window, const X11WindowHints& hints) override {
        applyX11WindowHints(window, hints);
    }
    void raise(QWidget* window) override {
        window->raise();
        raiseX11Window(window);
    }
    bool startMove(QWidget* window, QPoint pointer) override { return startX11Move(window, pointer); }
    bool obscured(QWidget* window) override { return x11WindowObscured(window); }
};

// inotify through Qt's file-system watcher, on the file and its folder: the
// folder sees a file renamed over the name (after which the new file is
// watched in turn), the file sees writes in place. The folder's parent is
// watched too: a watch dies with its folder, so when the folder is deleted
// and made again, or another folder is renamed into its place, the watch is
// set again on whatever now bears the name.
class InotifyFileWatch : public FileWatch {
public:
    ~InotifyFileWatch() override {
        changed_ = nullptr;
        watcher_.reset();
    }

    bool watch(const std::string& file, std::function<void()> changed) override {
        stop();
        const QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        if (!QCoreApplication::instance() || !inotifyWorks() || onNetworkFileSystem(folder)) return false;
        auto watcher = std::make_unique<QFileSystemWatcher>();
        if (!watcher->addPath(folder)) return false;
        watcher->addPath(path);  // may be missing yet: then the folder sees it come
        watcher->addPath(QFileInfo(folder).absolutePath());
        QObject::connect(watcher.get(), &QFileSystemWatcher::directoryChanged, [this] { notify(); });
        QObject::connect(watcher.get(), &QFileSystemWatcher::fileChanged, [this] { notify(); });
        watcher_ = std::move(watcher);
        file_ = path;
        folder_ = folder;
        folderId_ = identity(folder);
        changed_ = std::move(changed);
        return true;
    }

    void stop() override {
        changed_ = nullptr;
        // Deleted later: stop() may run inside the watcher's own signal.
        if (watcher_) watcher_.release()->deleteLater();
    }

private:
    // Which folder bears the name: device and inode, nullopt when none.
    static std::optional<std::pair<dev_t, ino_t>> identity(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
        return std::pair(info.st_dev, info.st_ino);
    }

    void followFolder() {
        const auto now = identity(folder_);
        if (now == folderId_ && (!now || watcher_->directories().contains(folder_))) return;
        watcher_->removePaths({folder_, file_});
        folderId_ = now;
        if (now) watcher_->addPath(folder_);
    }

    void notify() {
        if (!watcher_) return;
        followFolder();
        if (!watcher_->files().contains(file_) && QFileInfo::exists(file_)) watcher_->addPath(file_);
        if (const auto changed = changed_) changed();
    }

    // Qt falls back to polling every second when inotify cannot be had
    // (the per-user instance limit): then the caller's own, slower poll is
    // the better choice.
    static bool inotifyWorks() {
        const int fd = ::inotify_init1(IN_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }

    static bool onNetworkFileSystem(const QString& folder) {
        struct statfs info {};
        if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) return true;
        switch (static_cast<unsigned long>(info.f_type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x5346414F:  // AFS
        case 0x73757245:  // Coda
        case 0x564C:      // NCP
        case 0x00C36400:  // Ceph
        case 0x01021997:  // 9P
        case 0x65735546:  // FUSE (sshfs and the like)
            return true;
        default:
            return false;
        }
    }

    std::unique_ptr<QFileSystemWatcher> watcher_;
    QString file_;
    QString folder_;
    std::optional<std::pair<dev_t, ino_t>> folderId_;
    std::function<void()> changed_;
};

class SystemEnvironment : public EnvironmentService {
public:
    std::optional<std::string> variable(const std::string& name) const override {
        if (const char* value = std::getenv(name.c_str())) return std::string(value);
        // The user's profile folder is the home folder here.
        if (name == "USERPROFILE") return QDir::homePath().toStdString();
        return std::nullopt;
    }
};

class XdgSpecialFolders : public SpecialFolders {
public:
    std::optional<std::string> folder(int csidl) const override {
        if (csidl != kCsidlAppData) return std::nullopt;
        // The configuration folder always exists for the user, as the
        // application-data folder does; create it on a fresh account.
        const std::string folder = configHome();
        if (!QDir().mkpath(QString::fromStdString(folder))) return std::nullopt;
        return folder;
    }
};

QString qtFilter(const std::string& filter) {
    // "Text Files|*.txt|All Files|*.*" pairs of description and pattern.
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace("*.*", "*") + ")";
    return filters.join(";;");
}

class QtDialogs : public DialogService {
public:
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        int filterIndex, const std::string& initialFolder) override {
        const QStringList list = qtFilter(filter).split(";;");
        QFileDialog dialog(nullptr, QString::fromStdString(title), QString::fromStdString(initialFolder));
        dialog.setNameFilters(list);
        if (filterIndex >= 1 && filterIndex <= list.size()) dialog.selectNameFilter(list[filterIndex - 1]);
        // A file that does not exist yet may be chosen; the caller offers to create it.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    }

    std::optional<FontChoice> chooseFont(const FontChoice& initial) override {
        QFont font(QString::fromStdString(initial.name));
        if (initial.pointSize > 0) font.setPointSizeF(initial.pointSize);
        font.setItalic(initial.italic);
        font.setBold(initial.bold);
        QFontDialog dialog(font);
        prepareFontDialog(dialog);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QFont chosen = chosenFont(dialog);
        FontChoice choice = initial;
        choice.name = chosen.family().toStdString();
        choice.pointSize = chosen.pointSizeF();
        choice.italic = chosen.italic();
        choice.bold = chosen.bold();
        return choice;
    }
};

// The running binary's folder as a name Qt can open. Qt names files in
// UTF-8, so a folder whose name is not (a Latin-1 "caf\xe9", say) has no
// faithful QString; it is then reached through a descriptor held open for the
// program's life, under the all-ASCII name /proc/self/fd/N. The descriptor is
// inherited by the programs the widget starts, so the name works there too.
QString executableFolder() {
    std::string bytes(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", bytes.data(), bytes.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= bytes.size())
        return QCoreApplication::applicationDirPath();
    bytes.resize(static_cast<std::size_t>(length));
    bytes.erase(std::max<std::size_t>(bytes.rfind('/'), 1));
    const QString name = QString::fromUtf8(bytes);
    if (name.toUtf8().toStdString() == bytes) return name;
    static const int folder = ::open(bytes.c_str(), O_PATH | O_DIRECTORY);
    if (folder < 0) return QCoreApplication::applicationDirPath();
    return QStringLiteral("/proc/self/fd/%1").arg(folder);
}

class LinuxProcess : public ProcessService {
public:
    void exitProcess(int code) override {
        std::fflush(nullptr);
        std::_Exit(code);
    }

    int runMessageLoop() override { return QCoreApplication::exec(); }

    std::string executablePath() const override {
        const QString path = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        return (path.isEmpty() ? QCoreApplication::applicationFilePath() : path).toStdString();
    }

    std::string programFolder() const override {
        const QString beside = executableFolder();
        if (QDir(beside + "/resources").exists()) return beside.toStdString();
        const QString shared = QDir::cleanPath(beside + "/../share/orrelis");
        if (QDir(shared).exists()) return shared.toStdString();
        return build::installDataDir;
    }
};

Platform linuxPlatform() {
    static QtMessageBox messageBox;
    static LinuxShell shell;
    static CanberraSound sound;
    static XdgAutostart autostart;
    static QtScreenMetrics screen;
    static SystemEnvironment environment;
    static XdgSpecialFolders folders;
    static QtDialogs dialogs;
    static LinuxProcess process;
    static X11WindowManager windowManager;
    static InotifyFileWatch fileWatch;
    return Platform{&messageBox, &shell, &sound, &autostart, &screen, &environment,
                    &folders, &dialogs, &process, &windowManager, &fileWatch};
}

Platform& current() {
    static Platform services = linuxPlatform();
    return services;
}

}  // namespace

Platform& platform() { return current(); }

Platform installPlatform(const Platform& services) {
    const Platform previous = current();
    current() = services;
    return previous;
}

}  // namespace orrelis
