// Settings files shared between running copies of the program: writers in
// separate processes (tests/tools/ini_writer) must never lose each other's
// keys, and a writer killed at any moment must leave a whole file behind.

#include "core/IniFile.h"
#include "platform/FileLock.h"
#include "platform/IniStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Declared for posix_spawn, which hands the test's own environment to each writer.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The section that the writers fill and the checks read.
const std::string kSection = "Software\\Orrelis";

// pid stays -1 when the spawn fails; output becomes -1 again once firstLine has read and closed
// it.
struct Writer {
    pid_t pid = -1;
    int output = -1;  // the writer's stdout
};

// Runs ORRELIS_TEST_TOOLS_DIR/ini_writer with args, with its stdout sent into a pipe, and returns
// the pid and the pipe's read end. A failed pipe2 returns the default Writer. A failed spawn still
// returns the read end, which then reads end of file at once and gives an empty first line.
Writer startWriter(const std::vector<std::string>& args) {
    const std::string program = std::string(ORRELIS_TEST_TOOLS_DIR) + "/ini_writer";
    // argv points into program and args, which outlive the spawn; posix_spawn takes char* const[]
    // but does not write through it, hence the const_cast.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 copy on stdout does not carry the
    // flag, so only that copy reaches the writer.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    Writer writer;
    if (::posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        writer.pid = -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // With the parent's write end closed just above, the child holds the only writer, so a dead
    // writer makes reads return end of file instead of blocking.
    writer.output = pipeFds[0];
    return writer;
}

// Reads the writer's first line ("started" or "ready"); "" when it died first.
std::string firstLine(Writer& writer) {
    std::string line;
    char c = 0;
    // Reads one byte at a time so nothing after the newline is consumed; end of file or a read
    // error ends the line early.
    while (::read(writer.output, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(writer.output);
    writer.output = -1;
    return line;
}

int exitCodeOf(const Writer& writer) {
    int status = 0;
    if (::waitpid(writer.pid, &status, 0) != writer.pid) {
        return -1;
    }
    // A normal exit gives its status, and death by a signal gives 128 plus the signal number, as
    // shells report it; -1 when waitpid fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Binary mode keeps CRLF endings, so whole-file comparisons see every byte.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A settings file as the program leaves it after some use, with a few
// hundred more keys of other widgets, CRLF line endings.
std::string realisticSettings() {
    // The main section includes flip=old, the key the killed writers change. The widget sections
    // give each setting the quoted value "value N", with N = section·100 + key, so setting39 of
    // section 19 reads as value 1939.
    std::string text = "[" + kSection + "]\r\n";
    const char* keys[] = {"startup=1", "gaugeSize=25", "prefsFont=times new roman", "maximiseFormX= 512",
                          "maximiseFormY=384", "clipBFile=", "scrollWheelDirection=1", "widgetPosition=0",
                          "preventDragging=0", "opacity=100", "widgetHidden=0", "hidingTime=0",
                          "ignoreMouse=0", "sampleInterval=1", "debug=0", "dblClickCommand=",
                          "openFile=", "defaultEditor=", "prefsFontSize=8", "prefsFontItalics=false",
                          "prefsFontColour=0", "displayScreenFont=courier new", "displayScreenFontSize=5",
                          "windowLevel=1", "multiMonitorResize=0", "formHighDpiXPos=200",
                          "formHighDpiYPos=300", "formLowDpiXPos=150", "formLowDpiYPos=250",
                          "lastSelectedTab=general", "enableSounds=1", "enableTooltips=1",
                          "showTaskbar=0", "dpiAwareness=0", "aspectHidden=0", "unhide=false",
                          "flip=old", "clockFaceSwitchPref=0"};
    for (const char* entry : keys) {
        text += std::string(entry) + "\r\n";
    }
    for (int section = 0; section < 20; ++section) {
        text += "\r\n; widget " + std::to_string(section) + "\r\n[Widget" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 40; ++key) {
            const std::string number = std::to_string(section * 100 + key);
            text += "setting" + std::to_string(key) + "=\"value " + number + "\"\r\n";
        }
    }
    return text;
}

// Works on tmpfs when there is one: these tests are about locking and atomic
// replacement, and flushing thousands of writes to a real disk takes long.
class IniConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        // /dev/shm is used only when it is a writable folder; otherwise gtest's temporary folder
        // is used.
        const bool shm = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0;
        const fs::path base = shm ? fs::path("/dev/shm") : fs::path(::testing::TempDir());
        std::string pattern = (base / "orrelis-ini-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so pattern becomes the new folder's path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = (dir_ / "settings.ini").string();
    }

    void TearDown() override {
        std::error_code error;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, error);
    }

    fs::path dir_;
    std::string file_;
};

TEST_F(IniConcurrency, TwoWritingProcessesLoseNoKey) {
    constexpr int kKeysEach = 1000;
    std::vector<Writer> writers;
    {
        // Both writers start while the lock is held, so they run side by side.
        const auto lock = orrelis::FileLock::acquire(file_ + ".lock");
        ASSERT_TRUE(lock.has_value());
        for (const char* prefix : {"a", "b"}) {
            writers.push_back(startWriter({file_, kSection, prefix, std::to_string(kKeysEach)}));
            ASSERT_GT(writers.back().pid, 0);
            // Waiting for each "started" line ensures that both processes are running before the
            // lock is dropped at the end of this block.
            ASSERT_EQ(firstLine(writers.back()), "started");
        }
    }
    for (const Writer& writer : writers) {
        EXPECT_EQ(exitCodeOf(writer), 0);
    }
    const std::string text = readFile(file_);
    std::vector<std::string> lost;
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < kKeysEach; ++i) {
            const std::string key = prefix + std::to_string(i);
            // Each writer stores the key prefix+i with the value "value-" followed by that key.
            if (orrelis::ini::lookup(text, kSection, key) != "value-" + key) {
                lost.push_back(key);
            }
        }
    }
    // The streamed message, and with it lost.front(), is only evaluated when the check fails, that
    // is, when lost has entries.
    EXPECT_TRUE(lost.empty()) << lost.size() << " keys lost, first " << lost.front();
    // 2000 key lines plus the section header, each ending in one newline; a duplicated or missing
    // line changes the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * kKeysEach + 1);
}

TEST_F(IniConcurrency, KilledWriterLeavesTheOldOrTheNewFile) {
    const std::string oldText = realisticSettings();
    // The whole file as a finished flip leaves it: only the flip line differs.
    const std::string newText = orrelis::ini::update(oldText, kSection, "flip", "new");
    ASSERT_NE(oldText, newText);
    std::ofstream(file_, std::ios::binary) << oldText;

    // The seed goes into every failure message, so the delays of a failing run are known.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    for (int round = 0; round < 50; ++round) {
        Writer writer = startWriter({"--flip", file_, kSection, "flip"});
        ASSERT_GT(writer.pid, 0);
        ASSERT_EQ(firstLine(writer), "ready");
        // Kills the writer between 0 and 20 ms after its ready line, at a random point in its
        // work.
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(writer.pid, SIGKILL);
        // 128 + SIGKILL shows the writer was killed rather than having finished first.
        ASSERT_EQ(exitCodeOf(writer), 128 + SIGKILL);

        const std::string text = readFile(file_);
        // The file must be exactly one of the two whole versions, never a mix of them.
        ASSERT_TRUE(text == oldText || text == newText) << "torn file after round " << round;
        const std::string flip = orrelis::ini::readValue(file_, kSection, "flip");
        EXPECT_TRUE(flip == "old" || flip == "new") << flip;
        // Section names match case-blind, and a key near the end of the file must still read after
        // the kill.
        EXPECT_EQ(orrelis::ini::readValue(file_, "widget19", "setting39"), "value 1939");
    }
    // After fifty kills, a normal write must still get the lock and keep the other keys.
    ASSERT_TRUE(orrelis::ini::writeValue(file_, kSection, "flip", "done"));
    EXPECT_EQ(orrelis::ini::readValue(file_, kSection, "gaugeSize"), "25");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // No temporary file from a killed writer may remain: only the settings file and its lock file.
    EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

}  // namespace
