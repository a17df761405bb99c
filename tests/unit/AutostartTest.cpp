// The autostart entry the Linux services write for the start-at-login box.

#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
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

}  // namespace
}  // namespace orrelis
