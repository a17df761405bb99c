// The font dialog as the preferences window opens it, without showing it.

#include "platform/FontDialog.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QValidator>

#include <gtest/gtest.h>

namespace orrelis {
namespace {

// The size field is taken to be the first QLineEdit child that carries a validator; nullptr when
// there is none.
QLineEdit* sizeBox(QFontDialog& dialog) {
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->validator()) return edit;
    return nullptr;
}

// One typed size: whether the size validator fully accepts it and, if so, the point size
// chosenFont must report.
struct TypedSize {
    const char* name;
    const char* typed;
    bool taken;
    double points;  // the chosen size when taken
};

// Makes gtest print a row by its name rather than as raw bytes.
void PrintTo(const TypedSize& c, std::ostream* os) { *os << c.name; }

class FontDialogSize : public ::testing::TestWithParam<TypedSize> {};

TEST_P(FontDialogSize, TakesDecimalSizesAsTyped) {
    const TypedSize& c = GetParam();
    QFontDialog dialog(QFont("DejaVu Sans", 9));
    prepareFontDialog(dialog);
    // The ASSERT stops the loop below from passing when there are no checkboxes to check.
    ASSERT_FALSE(dialog.findChildren<QCheckBox*>().isEmpty());
    for (const QCheckBox* effect : dialog.findChildren<QCheckBox*>())
        EXPECT_FALSE(effect->isVisibleTo(&dialog)) << "offers an effect the window ignores";
    QLineEdit* size = sizeBox(dialog);
    ASSERT_NE(size, nullptr);
    QString text = c.typed;
    int at = 0;
    // Only Acceptable counts as taken, so an Intermediate or an Invalid answer both count as
    // refused.
    EXPECT_EQ(size->validator()->validate(text, at) == QValidator::Acceptable, c.taken);
    if (!c.taken) return;
    size->setText(c.typed);
    // setText alone, with no further input events, must be enough for chosenFont to see the typed
    // size.
    EXPECT_DOUBLE_EQ(chosenFont(dialog).pointSizeF(), c.points);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontDialogSize,
    ::testing::Values(TypedSize{"TenAndAHalf", "10.5", true, 10.5}, TypedSize{"Whole", "11", true, 11},
                      TypedSize{"TwoDecimals", "10.25", false, 0}, TypedSize{"Letters", "ten", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrelis
