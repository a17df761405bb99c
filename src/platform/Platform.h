#pragma once
// The operating-system services the widget uses, each behind a small
// interface. The program installs the Linux implementations at start;
// tests install recording doubles (tests/support/FakePlatform.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/X11WindowHints.h"

#include <QPoint>
#include <QRect>

class QWidget;

namespace orrelis {

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Exclamation, Information, Critical };
enum class MsgAnswer { Ok, Yes, No };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgAnswer show(const std::string& caption, const std::string& text, MsgButtons buttons,
                           MsgIcon icon) = 0;
};

inline constexpr int kSwShowNormal = 1;

// Opens documents, folders and addresses, or starts a command line.
// Results follow the Windows convention: above 32 on success.
class ShellService {
public:
    virtual ~ShellService() = default;
    virtual int execute(const QWidget* owner, const std::string& verb, const std::string& target,
                        const std::string& parameters, const std::string& folder, int showState) = 0;
    // Starts a program detached as the current user: the first word is the
    // program, the others its arguments, each passed as it is.
    virtual int runCommand(const QWidget* owner, const std::vector<std::string>& words,
                           const std::string& folder) = 0;
};

class SoundService {
public:
    virtual ~SoundService() = default;
    // Plays a sound file asynchronously; silent on any failure.
    virtual void playAsync(const std::string& file) = 0;
};

// The value that starts the widget when the user logs in.
class AutostartService {
public:
    virtual ~AutostartService() = default;
    // "" when the entry was written, else what went wrong, naming the entry.
    virtual std::string setRunValue(const std::string& valueName, const std::string& data) = 0;
};

// Stacking and taskbar hints of the program's top-level windows.
class WindowManagerService {
public:
    virtual ~WindowManagerService() = default;
    virtual void applyHints(QWidget* window, const X11WindowHints& hints) = 0;
    // Brings the window to the top of the windows of its stacking layer.
    virtual void raise(QWidget* window) = 0;
    // Hands a drag of the window, with the left button held, to the window
    // manager's own move (as its title bars do), which keeps to its rules
    // for the screen's edges and panels. False when it offers none: the
    // caller then moves the window itself.
    // `pointer` is where the pointer is, in global coordinates.
    virtual bool startMove(QWidget* window, QPoint pointer) = 0;
    // True when the window is shown but not fully in view: minimised by the
    // window manager, or partly under another window.
    virtual bool obscured(QWidget* window) = 0;
};

// The primary screen.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual int widthPixels() const = 0;
    virtual int heightPixels() const = 0;
    virtual int logicalDpiX() const = 0;
    virtual int logicalDpiY() const = 0;
    // Top-left corner of the first display.
    virtual int displayLeft() const = 0;
    virtual int displayTop() const = 0;
    // Device pixels per logical pixel (2 on a desktop scaled to 200 %).
    virtual double devicePixelRatio() const = 0;
    // The part of the window's screen that windows may use (without panels
    // and docks), in pixels on the desktop.
    virtual QRect workArea(const QWidget* window) const = 0;
    // Calls `changed` whenever the screen's size or the primary screen
    // changes (a rotation, a new resolution); replaces any earlier callback.
    // True when the platform reports such changes; false when it does not
    // (no window system, an X server without RandR) and they must be polled.
    virtual bool watchChanges(std::function<void()> changed) = 0;
};

// Tells when a file may have changed: a write to it, a file renamed over it
// (the atomic replace every settings write does), its creation or deletion.
class FileWatch {
public:
    virtual ~FileWatch() = default;
    // Calls `changed` after such changes to `file`, replacing any earlier
    // watch. False when no watch can be set for it (no inotify, a network
    // file system, where another machine's writes go unseen); nothing is
    // called then, and the caller must poll.
    virtual bool watch(const std::string& file, std::function<void()> changed) = 0;
    // Ends the watch; `changed` is not called any more.
    virtual void stop() = 0;
};

class EnvironmentService {
public:
    virtual ~EnvironmentService() = default;
    // nullopt when the variable is not set.
    virtual std::optional<std::string> variable(const std::string& name) const = 0;
};

inline constexpr int kCsidlAppData = 26;

class SpecialFolders {
public:
    virtual ~SpecialFolders() = default;
    // Path of the folder, or nullopt when it cannot be determined.
    virtual std::optional<std::string> folder(int csidl) const = 0;
};

struct FontChoice {
    std::string name;
    double pointSize = 8;
    bool italic = false;
    bool bold = false;
    std::uint32_t colour = 0;  // red in the low byte
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // File-open dialog; nullopt when cancelled.
    virtual std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                                int filterIndex, const std::string& initialFolder) = 0;
    // Font dialog; nullopt when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
};

class ProcessService {
public:
    virtual ~ProcessService() = default;
    // Ends the process at once; no further event is delivered.
    virtual void exitProcess(int code) = 0;
    // Runs the user-interface message loop until the process ends.
    virtual int runMessageLoop() = 0;
    // The folder that holds the program's resources/ and help/.
    virtual std::string programFolder() const = 0;
    // The real path of the running program's executable.
    virtual std::string executablePath() const = 0;
};

struct Platform {
    MessageBoxService* messageBox_ = nullptr;
    ShellService* shell_ = nullptr;
    SoundService* sound_ = nullptr;
    AutostartService* autostart_ = nullptr;
    ScreenMetrics* screen_ = nullptr;
    EnvironmentService* environment_ = nullptr;
    SpecialFolders* folders_ = nullptr;
    DialogService* dialogs_ = nullptr;
    ProcessService* process_ = nullptr;
    WindowManagerService* windowManager_ = nullptr;
    FileWatch* fileWatch_ = nullptr;

    MessageBoxService& messageBox() const { return *messageBox_; }
    ShellService& shell() const { return *shell_; }
    SoundService& sound() const { return *sound_; }
    AutostartService& autostart() const { return *autostart_; }
    ScreenMetrics& screen() const { return *screen_; }
    EnvironmentService& environment() const { return *environment_; }
    SpecialFolders& folders() const { return *folders_; }
    DialogService& dialogs() const { return *dialogs_; }
    ProcessService& process() const { return *process_; }
    WindowManagerService& windowManager() const { return *windowManager_; }
    FileWatch& fileWatch() const { return *fileWatch_; }
};

// The services in force. Before anything is installed these are the Linux
// implementations.
Platform& platform();

// Replaces the services in force (tests install doubles); returns the
// previous set.
Platform installPlatform(const Platform& services);

}  // namespace orrelis
