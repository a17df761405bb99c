// The two pictures, each loaded on its own: without the planet's picture the
// program ends after one message naming the file; without the About picture
// only the About panel is off. A paint never opens a message box.

#include "core/GlobalState.h"
#include "platform/Toolkit.h"
#include "support/WidgetFixture.h"
#include "widget/cfMain.h"
#include "widget/cwAbout.h"
#include "widget/cwPlanet.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <string>

namespace orrelis {
namespace {

// How put() leaves a picture: copied whole, not written at all, or cut short.
enum class File { Good, Missing, Damaged };

struct PictureCase {
    const char* name;
    File planet;
    File about;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    // Indexed by the enum's value, so this order must follow the order of File.
    const char* words[] = {"good", "missing", "damaged"};
    *os << c.name << " (planet " << words[static_cast<int>(c.planet)] << ", about "
        << words[static_cast<int>(c.about)] << ")";
}

// Uses each case's own name as the test-name suffix.
std::string caseName(const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; }

// A program folder with the two pictures as the case wants them.
class PictureFiles : public testing::WidgetFixture, public ::testing::WithParamInterface<PictureCase> {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(program.isValid());
        images = program.path() + "/resources/images/";
        QDir().mkpath(images);
        // Points the program folder at the temporary folder, so only the pictures placed here can
        // be found.
        fake.process.folder = program.path().toStdString();
        writeSettings("firstTimeRun=false\r\n");
        put("Orrelis.png", GetParam().planet);
        put("about.png", GetParam().about);
    }

    // File::Missing writes nothing, which leaves the file absent.
    void put(const char* name, File how) {
        const QString source = QString(ORRELIS_SOURCE_DIR) + "/resources/images/" + name;
        if (how == File::Good) {
            ASSERT_TRUE(QFile::copy(source, images + name));
        } else if (how == File::Damaged) {
            // A real picture's first bytes, cut off: a PNG header and no image.
            QFile in(source), out(images + name);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            // Only the first 100 bytes are kept, so the file is present but cannot be decoded.
            out.write(in.read(100));
        }
    }

    // The full path of a picture in the temporary images folder, in the form the messages are
    // expected to name it.
    std::string path(const char* name) const { return (images + name).toStdString(); }

    QTemporaryDir program;
    QString images;
};

using PlanetPicture = PictureFiles;

TEST_P(PlanetPicture, UnreadableEndsTheProgramAfterOneMessage) {
    start();
    // Even with both pictures missing there is exactly one message, naming the planet's file,
    // followed by exit code 1 and no event loop.
    ASSERT_EQ(fake.messageBox.calls.size(), 1u);
    EXPECT_NE(fake.messageBox.calls[0].text.find(path("Orrelis.png")), std::string::npos)
        << fake.messageBox.calls[0].text;
    EXPECT_EQ(fake.process.exitCodes, std::vector<int>{1});
    EXPECT_FALSE(fMain().planetForm);  // nothing was made
    EXPECT_EQ(fake.process.loopsEntered, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PlanetPicture,
                         ::testing::Values(PictureCase{"Missing", File::Missing, File::Good},
                                           PictureCase{"Damaged", File::Damaged, File::Good},
                                           PictureCase{"BothMissing", File::Missing, File::Missing}),
                         caseName);

using AboutPicture = PictureFiles;

TEST_P(AboutPicture, UnreadableOnlyTurnsTheAboutPanelOff) {
    start();
    EXPECT_TRUE(fake.messageBox.calls.empty()) << "a start-up message";
    EXPECT_TRUE(fake.process.exitCodes.empty());
    ASSERT_TRUE(fMain().planetForm);
    const QImage planet = fMain().planetForm->grab().toImage();
    // An opaque pixel at (75, 78) shows that the planet was drawn even when the About picture is
    // bad.
    EXPECT_GT(qAlpha(planet.pixel(75, 78)), 250);

    aboutClickEvent();
    // There are two clicks, yet a bad About picture must be reported only on the first.
    aboutClickEvent();
    const bool good = GetParam().about == File::Good;
    EXPECT_EQ(fMain().aboutForm->isVisible(), good);
    if (good) {
        EXPECT_TRUE(fake.messageBox.calls.empty());
    } else {
        // Reported once, on the first About, naming the file.
        ASSERT_EQ(fake.messageBox.calls.size(), 1u);
        EXPECT_NE(fake.messageBox.calls[0].text.find(path("about.png")), std::string::npos)
            << fake.messageBox.calls[0].text;
    }
    // Sets full opacity so that the grab really paints the panel.
    gbl.aboutWidget->setOpacity(1);
    fMain().aboutForm->grab();  // and painting the panel is silent
    EXPECT_EQ(fake.messageBox.calls.size(), good ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, AboutPicture,
                         ::testing::Values(PictureCase{"Good", File::Good, File::Good},
                                           PictureCase{"Missing", File::Good, File::Missing},
                                           PictureCase{"Damaged", File::Good, File::Damaged}),
                         caseName);

using PictureLoading = testing::WidgetFixture;

TEST_F(PictureLoading, AboutPictureIsReadWhenThePanelIsFirstShown) {
    writeSettings("firstTimeRun=false\r\n");
    start();
    toolkit::ImageList& images = toolkit::imageList();
    fMain().planetForm->grab();
    EXPECT_TRUE(images.contains("about"));
    // The About picture is registered at start but not decoded, even after the planet has been
    // painted.
    EXPECT_FALSE(images.holdsDecoded("about")) << "read at start";
    aboutClickEvent();
    EXPECT_TRUE(images.holdsDecoded("about"));
    gbl.aboutWidget->setOpacity(1);  // as at the end of the fade-in
    const QImage panel = fMain().aboutForm->grab().toImage();
    EXPECT_GT(qAlpha(panel.pixel(175, 100)), 0);
    EXPECT_TRUE(fake.messageBox.calls.empty());
}

TEST_F(PictureLoading, PlanetPictureUnreadableAtPaintDrawsNothingAndSaysNothing) {
    writeSettings("firstTimeRun=false\r\ngaugeSize=40\r\n");
    start();
    const QImage before = fMain().planetForm->grab().toImage();
    EXPECT_GT(qAlpha(before.pixel(120, 130)), 250);
    // Re-registers the planet picture, deferred, under a path that does not exist.
    toolkit::imageList().addDeferred("planet", "/no/such/Orrelis.png");
    // The widget started at gaugeSize 40, which is a zoom of 0.4, so 0.5 is a new size and forces
    // the file to be read again.
    gbl.planetWidget->setZoom(0.5);  // a new size needs the file again
    const QImage after = fMain().planetForm->grab().toImage();
    // The failed read leaves that pixel fully transparent and raises no message box.
    EXPECT_EQ(qAlpha(after.pixel(120, 130)), 0);
    EXPECT_TRUE(fake.messageBox.calls.empty());
}

}  // namespace
}  // namespace orrelis
