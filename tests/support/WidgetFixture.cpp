/*
 * Runs a whole widget against a FakePlatform. SetUp points the app-data folder at a temporary
 * directory and the program folder at the source tree. The helpers write and read the settings
 * file there, start runs main_routine, and TearDown unloads every form.
 */
#include "support/WidgetFixture.h"

#include "app/modMain.h"
#include "core/GlobalState.h"
#include "platform/IniStore.h"
#include "prefs/planetPrefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace orrelis::testing {

void WidgetFixture::SetUp() {
    // An ASSERT failure returns only from SetUp, and the test body then runs and is marked failed.
    ASSERT_TRUE(appData.isValid());
    fake.folders.folders[kCsidlAppData] = appData.path().toStdString();
    fake.process.folder = ORRELIS_SOURCE_DIR;
}

void WidgetFixture::TearDown() {
    unloadAllForms(false);
    // Windows that were unloaded go now, before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string WidgetFixture::settingsPath() const {
    return appData.path().toStdString() + "/Orrelis/settings.ini";
}

void WidgetFixture::writeSettings(const std::string& lines) {
    QDir().mkpath(appData.path() + "/Orrelis");
    QFile file(QString::fromStdString(settingsPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The header ends in CRLF, so callers end their lines the same way.
    const std::string text = "[Software\\Orrelis]\r\n" + lines;
    file.write(text.data(), static_cast<qint64>(text.size()));
}

std::string WidgetFixture::setting(const std::string& key) const {
    return ini::readValue(settingsPath(), "Software\\Orrelis", key);
}

void WidgetFixture::start() { main_routine(); }

planetPrefs& WidgetFixture::openPreferences(const std::string& lines) {
    // firstTimeRun=false comes first, so the caller's lines follow it under the same section.
    writeSettings("firstTimeRun=false\r\n" + lines);
    start();
    makeProgramPreferencesAvailable();
    planetPrefs* prefs = preferencesWindow();
    // Throws rather than asserting because a reference must be returned.
    if (!prefs) throw std::runtime_error("the preferences window did not open");
    return *prefs;
}

}  // namespace orrelis::testing
