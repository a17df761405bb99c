#pragma once
// A whole widget started against the doubles: settings in a temporary
// folder, pictures from the source tree, no message loop.

#include "support/FakePlatform.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace orrelis {
class planetPrefs;
}

namespace orrelis::testing {

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string settingsPath() const;
    // Writes a settings file holding the given lines under [Software\Orrelis].
    void writeSettings(const std::string& lines);
    std::string setting(const std::string& key) const;
    // Runs the start-up sequence (without entering a loop of its own).
    void start();
    // Starts with these settings (not a first run) and opens the
    // preferences window.
    planetPrefs& openPreferences(const std::string& lines);

    FakePlatform fake;
    QTemporaryDir appData;
};

}  // namespace orrelis::testing
