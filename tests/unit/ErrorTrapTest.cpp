/*
 * Tests that trapLeave and ResumeNextTrap catch an error raised inside the code they run and
 * report it through the fake platform's message box, under a fixed caption, as "Error N
 * (description) in procedure P of M". trapLeave abandons its callable at the first error and
 * returns false. Each ResumeNextTrap step is trapped on its own, so later steps still run after
 * one fails.
 */
#include "core/ErrorTrap.h"
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

namespace orrelis {
namespace {

TEST(ErrorTrap, MessageNamesErrorProcedureAndModule) {
    testing::FakePlatform fake;
    const bool ran = trapLeave("readSettingsFile", "Module common2", [] { raiseError(kErrFileNotFound); });
    EXPECT_FALSE(ran);
    ASSERT_EQ(fake.messageBox.calls.size(), 1u);
    const testing::MessageCall& call = fake.messageBox.calls[0];
    EXPECT_EQ(call.caption, "Orrelis");
    EXPECT_EQ(call.text, "Error 53 (File not found) in procedure readSettingsFile of Module common2");
    EXPECT_EQ(call.buttons, MsgButtons::Ok);
}

TEST(ErrorTrap, LeaveSkipsTheRestResumeNextRunsEveryStep) {
    testing::FakePlatform fake;
    std::vector<int> done;
    trapLeave("p", "m", [&] {
        done.push_back(1);
        raiseError(kErrOverflow);
        done.push_back(2);
    });
    ResumeNextTrap trap("q", "m");
    trap.step([&] { raiseError(kErrTypeMismatch); });
    trap.step([&] { done.push_back(3); });
    // 1 is recorded but 2 is not, because the raise leaves the trapLeave body; 3 is recorded after
    // the failed first step of the trap.
    EXPECT_EQ(done, (std::vector<int>{1, 3}));
    ASSERT_EQ(fake.messageBox.calls.size(), 2u);
    EXPECT_EQ(fake.messageBox.calls[1].text, "Error 13 (Type mismatch) in procedure q of m");
}

TEST(ErrorTrap, ClassicDescriptions) {
    const std::pair<int, const char*> table[] = {
        {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {13, "Type mismatch"},
        {53, "File not found"}, {75, "Path/File access error"}, {76, "Path not found"},
        {380, "Invalid property value"}};
    for (const auto& [number, text] : table) EXPECT_EQ(vbErrorDescription(number), text);
}

TEST(ErrorTrap, OtherExceptionsAreReportedToo) {
    testing::FakePlatform fake;
    trapLeave("p", "m", [] { throw std::runtime_error("boom"); });
    ASSERT_EQ(fake.messageBox.calls.size(), 1u);
    // An exception that is not a raised error is reported with number 5 and its what() text as the
    // description.
    EXPECT_EQ(fake.messageBox.calls[0].text, "Error 5 (boom) in procedure p of m");
}

}  // namespace
}  // namespace orrelis
