/*
 * Gives the doubles their behaviour: each service call is appended to a public record and then
 * answered from a scripted queue or a fixed default. The screen and file watch keep the callback
 * they are given and call it only when a test calls resize or fire. FakePlatform installs all its
 * members as one Platform and keeps whatever installPlatform returned, so that its destructor can
 * install that again.
 */
#include "support/FakePlatform.h"

namespace orrelis::testing {

MsgAnswer FakeMessageBox::show(const std::string& caption, const std::string& text,
                               MsgButtons buttons, MsgIcon icon) {
    calls.push_back({caption, text, buttons, icon});
    // Scripted answers are used front first, one per call. Once they run out, an Ok-only box
    // answers Ok and any other answers No.
    if (!answers.empty()) {
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
}

int FakeShell::execute(const QWidget*, const std::string& verb, const std::string& target,
                       const std::string& parameters, const std::string& folder, int showState) {
    calls.push_back({verb, target, parameters, folder, showState});
    // execute and runCommand take from the same results queue, so scripted results go out in call
    // order across both.
    if (results.empty()) return 42;
    const int result = results.front();
    results.pop_front();
    return result;
}

int FakeShell::runCommand(const QWidget*, const std::vector<std::string>& words,
                          const std::string& folder) {
    runs.push_back({words, folder});
    if (results.empty()) return 42;
    const int result = results.front();
    results.pop_front();
    return result;
}

void FakeWindowManager::applyHints(QWidget* window, const X11WindowHints& hints) {
    events.push_back({window, "hints", hints, {}});
}

int FakeProcess::runMessageLoop() {
    ++loopsEntered;
    // The body is moved out and cleared before it runs, so a nested runMessageLoop only counts the
    // loop. A body that sets a new duringLoop hands it to the next loop.
    if (duringLoop) {
        auto body = std::move(duringLoop);
        duringLoop = nullptr;
        body();
    }
    return 0;
}

bool FakeScreen::watchChanges(std::function<void()> changed) {
    onChange = std::move(changed);
    // The callback is kept even when notifies is false. The return value tells the caller that
    // changes will not be reported.
    return notifies;
}

void FakeScreen::resize(int w, int h) {
    width = w;
    height = h;
    // With notifies false only the size changes, and nothing is told.
    if (notifies && onChange) onChange();
}

bool FakeFileWatch::watch(const std::string& file, std::function<void()> changed) {
    // Stopping first means an unavailable watch leaves nothing watched and no callback from an
    // earlier watch.
    stop();
    if (!available) return false;
    watched = file;
    onChange = std::move(changed);
    return true;
}

void FakeFileWatch::stop() {
    watched.clear();
    onChange = nullptr;
}

void FakeFileWatch::fire() {
    // Does nothing after stop() or after a failed watch.
    if (onChange) onChange();
}

std::optional<std::string> FakeEnvironment::variable(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> FakeFolders::folder(int csidl) const {
    const auto it = folders.find(csidl);
    if (it == folders.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> FakeDialogs::openFile(const std::string& title, const std::string& filter,
                                                 int filterIndex, const std::string& initialFolder) {
    openCalls.push_back({title, filter, filterIndex, initialFolder});
    return fileAnswer;
}

// The initial choice is ignored and the call is not recorded.
std::optional<FontChoice> FakeDialogs::chooseFont(const FontChoice&) { return fontAnswer; }

// previous_ is declared after every double, so the doubles are already constructed when their
// addresses are installed.
FakePlatform::FakePlatform()
    : previous_(installPlatform(Platform{&messageBox, &shell, &sound, &autostart, &screen,
                                         &environment, &folders, &dialogs, &process, &windowManager,
                                         &fileWatch})) {}

// Nested FakePlatforms put their services back correctly only when destroyed in reverse order.
FakePlatform::~FakePlatform() { installPlatform(previous_); }

}  // namespace orrelis::testing
