// The autostart entry the Linux services write for the start-at-login box.

#include "platform/Platform.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orrelis
