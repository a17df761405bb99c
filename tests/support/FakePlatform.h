#pragma once
// Recording doubles of the operating-system services. A FakePlatform
// installs itself for its lifetime and puts the previous services back.

#include "platform/Platform.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace orrelis::testing {

struct MessageCall {
    std::string caption, text;
    MsgButtons buttons;
    MsgIcon icon;
};

class FakeMessageBox : public MessageBoxService {
public:
    MsgAnswer show(const std::string& caption, const std::string& text, MsgButtons buttons,
                   MsgIcon icon) override;
    std::vector<MessageCall> calls;
    std::deque<MsgAnswer> answers;  // scripted; Ok/No when empty
};

struct ShellCall {
    std::string verb, target, parameters, folder;
    int showState;
};

class FakeShell : public ShellService {
public:
    int execute(const QWidget* owner, const std::string& verb, const std::string& target,
                const std::string& parameters, const std::string& folder, int showState) override;
    int runCommand(const QWidget* owner, const std::vector<std::string>& words,
                   const std::string& folder) override;
    std::vector<ShellCall> calls;
    struct RunCall {
        std::vector<std::string> words;
        std::string folder;
    };
    std::vector<RunCall> runs;  // runCommand calls
    std::deque<int> results;  // scripted, for both; 42 when empty
};

// Records the hints and raises each window asked for, in order.
class FakeWindowManager : public WindowManagerService {
public:
    void applyHints(QWidget* window, const X11WindowHints& hints) override;
    void raise(QWidget* window) override { events.push_back({window, "raise", {}, {}}); }
    bool startMove(QWidget* window, QPoint pointer) override {
        events.push_back({window, "move", {}, pointer});
        return offersMove;
    }
    bool obscured(QWidget*) override { return obscuredAnswer; }
    bool obscuredAnswer = false;  // what obscured() says of every window
    struct Event {
        QWidget* window;
        std::string what;  // "hints", "raise" or "move"
        X11WindowHints hints;
        QPoint pointer;  // of a move
    };
    std::vector<Event> events;
    // Whether startMove hands the drag to the window manager.
    bool offersMove = false;
};

class FakeSound : public SoundService {
public:
    void playAsync(const std::string& file) override { played.push_back(file); }
    std::vector<std::string> played;
};

class FakeAutostart : public AutostartService {
public:
    std::string setRunValue(const std::string& name, const std::string& data) override {
        if (!failure.empty()) return failure;
        values[name] = data;
        return "";
    }
    std::string failure;  // what every write answers, when set
    std::map<std::string, std::string> values;
};

class FakeScreen : public ScreenMetrics {
public:
    int widthPixels() const override { return width; }
    int heightPixels() const override { return height; }
    int logicalDpiX() const override { return dpiX; }
    int logicalDpiY() const override { return dpiY; }
    int displayLeft() const override { return left; }
    int displayTop() const override { return top; }
    double devicePixelRatio() const override { return ratio; }
    QRect workArea(const QWidget*) const override {
        return available.isNull() ? QRect(left, top, width, height) : available;
    }
    bool watchChanges(std::function<void()> changed) override;
    // Changes the size and, when the screen reports changes, tells the
    // watcher, as a rotation would.
    void resize(int w, int h);

    int width = 1920, height = 1080, dpiX = 96, dpiY = 96, left = 0, top = 0;
    double ratio = 1.0;
    bool notifies = true;  // false: a screen whose changes must be polled
    QRect available;       // the work area; null: the whole screen
    std::function<void()> onChange;
};

class FakeFileWatch : public FileWatch {
public:
    bool watch(const std::string& file, std::function<void()> changed) override;
    void stop() override;
    // Tells the watcher that the file changed, as inotify would.
    void fire();

    bool available = true;  // false: a file system where no watch can be set
    std::string watched;    // the file watched; empty when none
    std::function<void()> onChange;
};

class FakeEnvironment : public EnvironmentService {
public:
    std::optional<std::string> variable(const std::string& name) const override;
    std::map<std::string, std::string> values;
};

class FakeFolders : public SpecialFolders {
public:
    std::optional<std::string> folder(int csidl) const override;
    std::map<int, std::string> folders;
};

class FakeDialogs : public DialogService {
public:
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        int filterIndex, const std::string& initialFolder) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;

    struct OpenCall {
        std::string title, filter;
        int filterIndex;
        std::string initialFolder;
    };
    std::vector<OpenCall> openCalls;
    std::optional<std::string> fileAnswer;
    std::optional<FontChoice> fontAnswer;
};

class FakeProcess : public ProcessService {
public:
    void exitProcess(int code) override { exitCodes.push_back(code); }
    // Counts the loops entered and runs `duringLoop` inside the first one.
    int runMessageLoop() override;
    int loopsEntered = 0;
    std::function<void()> duringLoop;
    std::string programFolder() const override { return folder; }
    std::string executablePath() const override { return executable; }
    std::string executable = "/opt/orrelis/bin/orrelis";
    std::vector<int> exitCodes;
    std::string folder;
};

class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeMessageBox messageBox;
    FakeShell shell;
    FakeSound sound;
    FakeAutostart autostart;
    FakeScreen screen;
    FakeEnvironment environment;
    FakeFolders folders;
    FakeDialogs dialogs;
    FakeProcess process;
    FakeWindowManager windowManager;
    FakeFileWatch fileWatch;

private:
    Platform previous_;
};

}  // namespace orrelis::testing
