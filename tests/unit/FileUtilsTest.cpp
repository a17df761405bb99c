/*
 * Tests file and path helpers: a rounding multiply-divide, existence checks, taking the folder
 * from a path, special folders, the open dialog that selectFileTarget shows, and loading a file
 * into any object with text() and setText(). Tests that need the platform create a FakePlatform.
 * They fill in its folder table, process folder and dialog answer, and read back the dialog calls
 * it records.
 */
#include "platform/FileUtils.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orrelis {
namespace {

TEST(FileUtils, MulDivRoundsHalvesToEven) {
    struct Case {
        int a, b, c, expected;
    };
    // Each row is a·b/c with halves rounded to even: 9·96/72 is exactly 12, 5·3/2 = 7.5 goes to 8,
    // 1·5/2 = 2.5 to 2, 3·1/2 = 1.5 to 2, -5/2 = -2.5 to -2, and a zero divisor gives -1.
    const Case table[] = {{12, 96, 72, 16}, {9, 96, 72, 12}, {5, 3, 2, 8}, {1, 5, 2, 2},
                          {3, 1, 2, 2},     {-5, 1, 2, -2},  {7, 7, 0, -1}, {0, 0, 0, -1}};
    for (const Case& c : table) EXPECT_EQ(fMulDiv(c.a, c.b, c.c), c.expected) << c.a << "," << c.b << "," << c.c;
}

TEST(FileUtils, MulDivBeyondThirtyTwoBitsNeitherHangsNorCrashes) {
    // Both products need more than 32 bits, and the expected answer is INT32_MAX even for the
    // 2·INT32_MAX of the second call.
    EXPECT_EQ(fMulDiv(INT32_MAX, INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(fMulDiv(INT32_MAX, 4, 2), INT32_MAX);
}

TEST(FileUtils, ExistenceTests) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string file = folder + "/a.txt";
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(fFExists(file));
    EXPECT_FALSE(fFExists(folder));
    EXPECT_FALSE(fFExists(""));
    EXPECT_FALSE(fFExists(folder + "/missing"));
    EXPECT_TRUE(fDirExists(folder));
    EXPECT_FALSE(fDirExists(file));
    EXPECT_FALSE(fDirExists(""));
}

TEST(FileUtils, GetDirectory) {
    EXPECT_EQ(fGetDirectory("/home/me/file.txt"), "/home/me");
    // The folder is the text before the last '/': "/file.txt" and "file.txt" both give "", and
    // "/home/me/" gives "/home/me".
    EXPECT_EQ(fGetDirectory("/file.txt"), "");
    EXPECT_EQ(fGetDirectory("file.txt"), "");
    EXPECT_EQ(fGetDirectory("/home/me/"), "/home/me");
}

TEST(FileUtils, SpecialFolderHasNoTrailingSeparator) {
    testing::FakePlatform fake;
    fake.folders.folders[kCsidlAppData] = "/home/me/.config/";
    EXPECT_EQ(fSpecialFolder(kCsidlAppData), "/home/me/.config");
    // The trailing separator stored in the folder table is removed; id 5 has no entry and yields
    // an empty string.
    EXPECT_EQ(fSpecialFolder(5), "");
}

class SelectFileTarget : public ::testing::Test {
protected:
    // The process folder is where the dialog opens when the current path names nothing that
    // exists; the test file is created empty.
    void SetUp() override {
        fake.process.folder = "/opt/orrelis";
        file = dir.path().toStdString() + "/notes.txt";
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    std::string initialFolderFor(const std::string& current) {
        std::string chosen;
        selectFileTarget(current, chosen);
        // The folder handed to the most recent open dialog, whatever the dialog answered.
        return fake.dialogs.openCalls.back().initialFolder;
    }
    testing::FakePlatform fake;
    QTemporaryDir dir;
    std::string file;
};

TEST_F(SelectFileTarget, InitialFolderFollowsTheCurrentPath) {
    EXPECT_EQ(initialFolderFor(""), "");
    EXPECT_EQ(initialFolderFor(file), dir.path().toStdString());
    EXPECT_EQ(initialFolderFor(dir.path().toStdString()), dir.path().toStdString());
    EXPECT_EQ(initialFolderFor("/no/such/thing"), "/opt/orrelis");
}

TEST_F(SelectFileTarget, DialogRecordAndAnswers) {
    std::string chosen;
    selectFileTarget("", chosen);
    EXPECT_EQ(chosen, "");  // cancelled: unchanged
    const auto& call = fake.dialogs.openCalls.back();
    EXPECT_EQ(call.title, "Select a File Target");
    EXPECT_EQ(call.filter, "Text Files|*.txt|All Files|*.*");
    EXPECT_EQ(call.filterIndex, 2);
    EXPECT_EQ(openFileDialogRecord().maxFile, 255u);

    // With an answer set, the fake dialog returns that path and selectFileTarget stores it in
    // chosen.
    fake.dialogs.fileAnswer = "/home/me/picked.txt";
    selectFileTarget("", chosen);
    EXPECT_EQ(chosen, "/home/me/picked.txt");
}

struct TextBox {
    QString value;
    QString text() const { return value; }
    void setText(const QString& t) { value = t; }
};

TEST(FileUtils, LoadFileToTextControl) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/about.txt";
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("About text");
    f.close();

    TextBox box{"old "};
    // A missing file and a folder leave the text as it was; a third argument of true appends the
    // file's content, and the default replaces the text.
    LoadFileToTB(box, dir.path().toStdString() + "/missing.txt");
    EXPECT_EQ(box.value, "old ");
    LoadFileToTB(box, file, true);
    EXPECT_EQ(box.value, "old About text");
    LoadFileToTB(box, file);
    EXPECT_EQ(box.value, "About text");
    LoadFileToTB(box, dir.path().toStdString());  // a folder
    EXPECT_EQ(box.value, "About text");
}

}  // namespace
}  // namespace orrelis
