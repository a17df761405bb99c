// The autostart entry the Linux services write for the start-at-login box.

#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace orrelis {
namespace {

class Autostart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }
    QString entry() const {
        QFile file(config.path() + "/autostart/OrrelisWidget.desktop");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir config;
    QByteArray previous;
};

TEST_F(Autostart, StartsThisProgramQuotedAndIsDisabledNotDeleted) {
    // The real service, not a double.
    platform().autostart().setRunValue("OrrelisWidget", "/opt/my apps/it's \"orrelis\" $HOME%");
    const QString on = entry();
    EXPECT_TRUE(on.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(on.contains("\nExec=\"/opt/my apps/it's \\\\\"orrelis\\\\\" \\\\$HOME%%\"\n")) << on.toStdString();
    EXPECT_FALSE(on.contains("Hidden=true"));
    platform().autostart().setRunValue("OrrelisWidget", "");
    const QString off = entry();
    EXPECT_TRUE(off.contains("\nHidden=true\n")) << off.toStdString();
    EXPECT_TRUE(off.contains("\nType=Application\n"));
}

TEST_F(Autostart, APathWithAControlCharacterIsRefusedAndWritesNoEntry) {
    const std::string failure = platform().autostart().setRunValue("OrrelisWidget", "/opt/odd\x01name/orrelis");
    EXPECT_NE(failure.find("OrrelisWidget.desktop cannot be written"), std::string::npos) << failure;
    EXPECT_TRUE(entry().isEmpty());
    EXPECT_EQ(platform().autostart().setRunValue("OrrelisWidget", "/opt/tab\there/orrelis"), "");
    EXPECT_TRUE(entry().contains("\nExec=\"/opt/tab\\there/orrelis\"\n")) << entry().toStdString();
}

TEST_F(Autostart, LeftoversOfKilledWritesAreRemovedByTheNextWrite) {
    QDir().mkpath(config.path() + "/autostart");
    const QString stale = config.path() + "/autostart/OrrelisWidget.desktop.Ab12Cd";
    const QString fresh = config.path() + "/autostart/OrrelisWidget.desktop.Xy34Zw";
    const QString other = config.path() + "/autostart/Other.desktop.Ab12Cd";
    for (const QString& path : {stale, fresh, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& path : {stale, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(platform().autostart().setRunValue("OrrelisWidget", "/usr/bin/orrelis"), "");
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh)) << "another copy's write may be under way";
    EXPECT_TRUE(QFile::exists(other));
}

// The program path a desktop reads from an Exec value that holds one quoted
// argument, by the rules of desktop entries: first the string escapes, then
// the quoting, then the field codes. Strict: nullopt for anything those
// rules do not allow, so that an unescaped reserved character is caught.
std::optional<std::string> readExec(const std::string& value) {
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;  // no control characters
        if (c != '\\') {
            unescaped += c;
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        const std::pair<char, char> escapes[] = {{'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
        const auto* found = std::find_if(std::begin(escapes), std::end(escapes),
                                         [&](const auto& e) { return e.first == value[i]; });
        if (found == std::end(escapes)) return std::nullopt;
        unescaped += found->second;
    }
    if (unescaped.size() < 2 || unescaped.front() != '"' || unescaped.back() != '"') return std::nullopt;
    std::string path;
    for (std::size_t i = 1; i + 1 < unescaped.size(); ++i) {
        char c = unescaped[i];
        if (c == '"' || c == '`' || c == '$') return std::nullopt;  // must be escaped inside the quotes
        if (c == '\\') {
            c = unescaped[++i];
            if (i + 1 >= unescaped.size() || (c != '"' && c != '`' && c != '$' && c != '\\')) return std::nullopt;
        } else if (c == '%') {
            if (unescaped[++i] != '%') return std::nullopt;  // a field code has no place in a path
        }
        path += c;
    }
    return path;
}

TEST_F(Autostart, EveryReservedCharacterOfAPathComesBackWhole) {
    // The characters the desktop-entry rules reserve in Exec, the field
    // code sign, and the string escapes' own characters.
    const std::string reserved = std::string(" \t\n\"'\\><~|&;$*?#()`%") + "\r";
    for (const char c : reserved) {
        const std::string path = std::string("/opt/a") + c + "b/orrelis";
        platform().autostart().setRunValue("OrrelisWidget", path);
        const QString text = entry();
        const QString exec = text.section("\nExec=", 1).section('\n', 0, 0);
        const std::optional<std::string> read = readExec(exec.toStdString());
        ASSERT_TRUE(read) << "character " << int(c) << ": not a valid Exec value: " << exec.toStdString();
        EXPECT_EQ(*read, path) << "character " << int(c);
        EXPECT_EQ(text.count("\nExec="), 1) << "character " << int(c);
    }
}

}  // namespace
}  // namespace orrelis
