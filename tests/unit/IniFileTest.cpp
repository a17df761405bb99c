/*
 * Tests the settings-file code in two layers. lookup, lookupAll and update work on INI text in
 * memory, and readValue, writeValue, writeValues, takeIfEquals and mayHoldKey apply them to files
 * guarded by a lock file named after the settings file plus .lock. Parameter tables fix the
 * reading rules: case-blind names, trimmed blanks, one stripped quote pair, a 499-byte cut, and
 * the first duplicate wins. They also fix the writing rules: every other byte is kept, the line
 * ending is taken from the first line, and names or values that would break the format are
 * refused. Disk tests check locking, replacement by a new file, kept modes and links, and failures
 * that leave folders, FIFOs and unwritable files as they were.
 */
#include "core/IniFile.h"
#include "platform/FileLock.h"
#include "platform/IniStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orrelis::ini::lookup;
using orrelis::ini::lookupAll;
using orrelis::ini::mayHoldKey;
using orrelis::ini::readValue;
using orrelis::ini::takeIfEquals;
using orrelis::ini::update;
using orrelis::ini::writeValue;
using orrelis::ini::writeValues;

// The UTF-8 byte order mark: reads skip it, and writes keep it in front.
const std::string kBom = "\xEF\xBB\xBF";

// Takes an explicit length, so bytes after an embedded NUL stay in the string; building it from a
// plain literal would stop at the first NUL.
std::string bytes(const char* data, std::size_t size) { return std::string(data, size); }

// ---- Reading the text ------------------------------------------------------

struct ReadCase {
    // One lookup: expected is what lookup(text, section, key) must return, empty when nothing
    // matches.
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    std::string expected;
};

// Names each row in gtest output instead of printing its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class IniLookup : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniLookup, ReadsLikeTheProfileFunctions) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(lookup(c.text, c.section, c.key), c.expected);
}

TEST_P(IniLookup, ManyKeysInOnePassReadTheSame) {
    const ReadCase& c = GetParam();
    // The key between others that are absent, and twice.
    const std::vector<std::string_view> keys = {"absent", c.key, "", c.key, "k2"};
    // lookupAll answers every requested key in one pass, position for position, including repeats
    // and the empty name.
    const std::vector<std::string> values = lookupAll(c.text, c.section, keys);
    ASSERT_EQ(values.size(), keys.size());
    EXPECT_EQ(values[1], c.expected);
    EXPECT_EQ(values[3], c.expected);
    EXPECT_EQ(values[2], "");
    // Keys the case does not mention must still agree with single lookups on the same text.
    EXPECT_EQ(values[0], lookup(c.text, c.section, "absent"));
    EXPECT_EQ(values[4], lookup(c.text, c.section, "k2"));
}

// 600 and 499 bytes lie on either side of the 499-byte limit on a returned value.
const std::string k600(600, 'x');
const std::string k499(499, 'x');

// QuotesInsideBlanksStripped: "  ' v '  " loses its outer blanks and then one matching quote pair,
// leaving " v ". CutAt499 against QuotesStrippedBeforeCut: the quotes come off before the cut, so
// a quoted 600-byte value reads as 499 x's, not as a quote followed by 498 x's.
// FirstDuplicateSectionWins and KeyOnlyInLaterDuplicateSection: only the first [a] is searched.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    ::testing::Values(
        ReadCase{"CaseBlindSection", "[SOFTWARE\\orrelis]\r\ngaugeSize=25\r\n", "Software\\Orrelis",
                 "gaugeSize", "25"},
        ReadCase{"CaseBlindKey", "[a]\r\nGaugeSize=25\r\n", "a", "GAUGEsize", "25"},
        ReadCase{"BlanksAroundNamesAndValue", " \t[a]\r\n \t key \t=\t two  words \t\r\n", "a", "key",
                 "two  words"},
        ReadCase{"BlanksInsideBrackets", "[ \t Main  ]\nk=1\n", "main", "k", "1"},
        ReadCase{"BlanksAroundQueryNames", "[a]\nkey=1\n", " a\t", "\tkey ", "1"},
        ReadCase{"DoubleQuotesStripped", "[a]\nk=\"v x\"\n", "a", "k", "v x"},
        ReadCase{"SingleQuotesStripped", "[a]\nk='v'\n", "a", "k", "v"},
        ReadCase{"QuotesInsideBlanksStripped", "[a]\nk=  ' v '  \n", "a", "k", " v "},
        ReadCase{"MismatchedQuotesKept", "[a]\nk=\"v'\n", "a", "k", "\"v'"},
        ReadCase{"LoneQuoteKept", "[a]\nk=\"\n", "a", "k", "\""},
        ReadCase{"OnlyOnePairStripped", "[a]\nk=\"\"v\"\"\n", "a", "k", "\"v\""},
        ReadCase{"InnerQuotesKept", "[a]\nk=a\"b\"c\n", "a", "k", "a\"b\"c"},
        ReadCase{"EmptyQuotes", "[a]\nk=''\n", "a", "k", ""},
        ReadCase{"CommentLineSkipped", "[a]\n;k=1\nk=2\n", "a", "k", "2"},
        ReadCase{"IndentedComment", "[a]\n \t;k=1\n", "a", "k", ""},
        ReadCase{"NoInlineComment", "[a]\nk=1 ;x\n", "a", "k", "1 ;x"},
        ReadCase{"HashIsNoComment", "[a]\n#k=1\n", "a", "#k", "1"},
        ReadCase{"FirstDuplicateKeyWins", "[a]\nk=1\nK=2\n", "a", "k", "1"},
        ReadCase{"FirstDuplicateSectionWins", "[a]\nk=1\n[A]\nk=2\n", "a", "k", "1"},
        ReadCase{"KeyOnlyInLaterDuplicateSection", "[a]\nx=1\n[a]\nk=2\n", "a", "k", ""},
        ReadCase{"LinesBeforeFirstSectionIgnored", "k=0\n[a]\nk=1\n", "a", "k", "1"},
        ReadCase{"KeyBeforeFirstSectionNotFound", "k=0\n[a]\n", "a", "k", ""},
        ReadCase{"LineWithoutEqualsIgnored", "[a]\nk\nk 1\nk=2\n", "a", "k", "2"},
        ReadCase{"KeyOfOtherSection", "[a]\nk=1\n[b]\nx=2\n", "b", "k", ""},
        ReadCase{"TextAfterHeaderIgnored", "[a] junk=3\nk=1\n", "a", "k", "1"},
        ReadCase{"HeaderWithoutCloseBracketIsNoSection", "[a]\nk=1\n[b\nk=2\n", "a", "k", "1"},
        ReadCase{"ValueKeepsEquals", "[a]\nk=a=b\n", "a", "k", "a=b"},
        ReadCase{"EmptyValue", "[a]\nk=\n", "a", "k", ""},
        ReadCase{"AbsentKey", "[a]\nk=1\n", "a", "j", ""},
        ReadCase{"AbsentSection", "[a]\nk=1\n", "b", "k", ""},
        ReadCase{"EmptyText", "", "a", "k", ""},
        ReadCase{"EmptyKeyNameNeverMatches", "[a]\n=1\n", "a", "", ""},
        ReadCase{"EmptySectionNameNeverMatches", "[]\nk=1\n", "", "k", ""},
        ReadCase{"ByteOrderMarkSkipped", kBom + "[a]\r\nk=1\r\n", "a", "k", "1"},
        ReadCase{"CrLfLines", "[a]\r\nk=1\r\nj=2\r\n", "a", "j", "2"},
        ReadCase{"LfLines", "[a]\nk=1\nj=2\n", "a", "j", "2"},
        ReadCase{"MixedLines", "[a]\r\nk=1\nj=2\r\n", "a", "j", "2"},
        ReadCase{"LoneCrEndsLine", "[a]\rk=1\rj=2\r", "a", "j", "2"},
        ReadCase{"NoFinalNewline", "[a]\nk=1", "a", "k", "1"},
        ReadCase{"CutAt499", "[a]\nk=" + k600 + "\n", "a", "k", k499},
        ReadCase{"Exactly499Kept", "[a]\nk=" + k499 + "\n", "a", "k", k499},
        ReadCase{"QuotesStrippedBeforeCut", "[a]\nk=\"" + k600 + "\"\n", "a", "k", k499},
        ReadCase{"NulEndsValue", bytes("[a]\nk=x\0y\nj=2\n", 14), "a", "k", "x"},
        ReadCase{"NulBeforeEqualsEndsLine", bytes("[a]\nk\0=1\n", 9), "a", "k", ""},
        ReadCase{"NulInHeaderEndsLine", bytes("[a\0]\nk=1\n", 9), "a", "k", ""},
        ReadCase{"BinaryBytesKept", "[a]\nk=\x01\xff\xfe\x7f\n", "a", "k", "\x01\xff\xfe\x7f"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniLookupLimit, CutsToTheRequestedLength) {
    // A fourth argument lowers the cut: a limit of 3 gives the first three bytes.
    EXPECT_EQ(lookup("[a]\nk=abcdef\n", "a", "k", 3), "abc");
}

TEST(IniLookupLimit, HandlesAOneMegabyteLine) {
    // A 1 MiB value line is cut to 499 bytes, and the key after it is still found.
    const std::string text = "[a]\nbig=" + std::string(1 << 20, 'y') + "\nk=1\n";
    EXPECT_EQ(lookup(text, "a", "big"), std::string(499, 'y'));
    EXPECT_EQ(lookup(text, "a", "k"), "1");
}

TEST(IniLookupLimit, SurvivesRandomBinaryText) {
    // The fixed seed makes the random megabyte the same on every run; however that text parses,
    // update must add a readable k in section a, and a delete must remove it again.
    std::mt19937 random(7);
    std::string text(1 << 20, '\0');
    for (char& c : text) {
        c = static_cast<char>(random() & 0xff);
    }
    EXPECT_LE(lookup(text, "a", "k").size(), 499u);
    const std::string written = update(text, "a", "k", "value");
    EXPECT_EQ(lookup(written, "a", "k"), "value");
    EXPECT_TRUE(lookup(update(written, "a", "k", std::nullopt), "a", "k").empty());
}

// ---- Changing the text -----------------------------------------------------

struct WriteCase {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    // nullopt asks update to delete the key instead of writing it.
    std::optional<std::string> value;
    std::string expected;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class IniUpdate : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniUpdate, ChangesOnlyTheKeyLine) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(update(c.text, c.section, c.key, c.value), c.expected);
}

// Holds CRLF and LF lines, a key before any section, an indented comment containing '=', a header
// followed by a tab, a blank-padded quoted value, a line without '=', a blank line and a key with
// non-ASCII bytes. Writing A/X=2 may change only the x line of [a], which becomes x=2 with that
// line's CRLF.
const std::string kKeptLines =
    "pre=0\r\n  ; comment = x\r\n[a]\t\r\n\tx = ' 1 ' \r\nno equals here\r\n\r\n[b]\nweird\x01\xff=z\r\n";

// FirstLineEndingDecides: the first line ends in LF, so the new line does too, although x=1 ends
// in CRLF. New keys go after the section's last key line and before trailing blank and comment
// lines, or straight after the header when the section has no keys. A write replaces only the
// first duplicate, while a delete removes every match in that section. In
// QuotedAtBothEndsGoesInOneMorePair, " \"two words\"" would be quoted at both ends once trimmed
// and would lose those quotes on reading, so it is stored inside one more pair, and reading strips
// exactly that pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniUpdate,
    ::testing::Values(
        WriteCase{"NewTextGetsCrLf", "", "a", "k", "v", "[a]\r\nk=v\r\n"},
        WriteCase{"LfTextKeepsLf", "[a]\nx=1\n", "a", "k", "v", "[a]\nx=1\nk=v\n"},
        WriteCase{"FirstLineEndingDecides", "[a]\nx=1\r\n", "a", "k", "v", "[a]\nx=1\r\nk=v\n"},
        WriteCase{"LoneCrTextKeepsCr", "[a]\rx=1\r", "a", "k", "v", "[a]\rx=1\rk=v\r"},
        WriteCase{"TextWithoutNewlineUsesCrLf", "; only", "b", "k", "v", "; only\r\n[b]\r\nk=v\r\n"},
        WriteCase{"NewKeyAfterLastKeyBeforeBlankAndComment",
                  "[a]\r\nx=1\r\n\r\n; c\r\n[b]\r\ny=2\r\n", "a", "k", "v",
                  "[a]\r\nx=1\r\nk=v\r\n\r\n; c\r\n[b]\r\ny=2\r\n"},
        WriteCase{"NewKeyAfterLastKeyPastOtherLines", "[a]\nx=1\njunk\ny=2\n\n[b]\n", "a", "k", "v",
                  "[a]\nx=1\njunk\ny=2\nk=v\n\n[b]\n"},
        WriteCase{"NewKeyRightAfterHeaderOfEmptySection", "[a]\n; c\n[b]\nx=1\n", "a", "k", "v",
                  "[a]\nk=v\n; c\n[b]\nx=1\n"},
        WriteCase{"NewKeyAfterLastLineWithoutNewline", "[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v\n"},
        WriteCase{"NewSectionAtEnd", "[a]\r\nx=1\r\n", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        WriteCase{"NewSectionAfterMissingFinalNewline", "[a]\r\nx=1", "b", "k", "v",
                  "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        WriteCase{"NewSectionNameTrimmed", "", " b\t", " k ", "v", "[b]\r\nk=v\r\n"},
        WriteCase{"KeysBeforeFirstSectionLeftAlone", "k=0\n[a]\n", "a", "k", "1", "k=0\n[a]\nk=1\n"},
        WriteCase{"ReplaceKeepsFileSpelling", "[A]\r\n  GaugeSize = \"25\" \r\nz=1\r\n", "a", "gaugesize",
                  "30", "[A]\r\nGaugeSize=30\r\nz=1\r\n"},
        WriteCase{"ReplaceFirstDuplicateOnly", "[a]\nk=1\nk=2\n", "a", "k", "9", "[a]\nk=9\nk=2\n"},
        WriteCase{"WriteIntoFirstDuplicateSection", "[a]\nx=1\n[a]\nk=2\n", "a", "k", "9",
                  "[a]\nx=1\nk=9\n[a]\nk=2\n"},
        WriteCase{"ValueWrittenAsGiven", "[a]\nk=1\n", "a", "k", " two \"words\"", "[a]\nk= two \"words\"\n"},
        WriteCase{"QuotedAtBothEndsGoesInOneMorePair", "[a]\nk=1\n", "a", "k", " \"two words\"",
                  "[a]\nk=\" \"two words\"\"\n"},
        WriteCase{"EmptyValue", "[a]\nk=1\n", "a", "k", "", "[a]\nk=\n"},
        WriteCase{"ReplaceWholeLineWithNul", bytes("[a]\nk=1\0junk\nz=2\n", 17), "a", "k", "2",
                  "[a]\nk=2\nz=2\n"},
        WriteCase{"OtherLinesKeptByteForByte", kKeptLines, "A", "X", "2",
                  "pre=0\r\n  ; comment = x\r\n[a]\t\r\nx=2\r\nno equals here\r\n\r\n"
                  "[b]\nweird\x01\xff=z\r\n"},
        WriteCase{"ByteOrderMarkKept", kBom + "[a]\r\nx=1\r\n", "a", "x", "2", kBom + "[a]\r\nx=2\r\n"},
        WriteCase{"ByteOrderMarkOnly", kBom, "a", "k", "v", kBom + "[a]\r\nk=v\r\n"},
        WriteCase{"DeleteKeyLine", "[a]\r\nx=1\r\nK=2\r\ny=3\r\n", "a", "k", std::nullopt,
                  "[a]\r\nx=1\r\ny=3\r\n"},
        WriteCase{"DeleteKeepsEmptySection", "[a]\nk=1\n", "a", "k", std::nullopt, "[a]\n"},
        WriteCase{"DeleteLastLineWithoutNewline", "[a]\nx=1\nk=2", "a", "k", std::nullopt, "[a]\nx=1\n"},
        WriteCase{"DeleteEveryDuplicateInSection", "[a]\nk=1\nk=2\n[b]\nk=3\n", "a", "k", std::nullopt,
                  "[a]\n[b]\nk=3\n"},
        WriteCase{"DeleteMissingKey", "[a]\nx=1\n", "a", "k", std::nullopt, "[a]\nx=1\n"},
        WriteCase{"DeleteInMissingSection", "[a]\nk=1\n", "b", "k", std::nullopt, "[a]\nk=1\n"},
        WriteCase{"RefuseValueWithLineBreak", "[a]\nk=1\n", "a", "k", "2\n[b]", "[a]\nk=1\n"},
        WriteCase{"RefuseValueWithCr", "[a]\nk=1\n", "a", "k", "2\r", "[a]\nk=1\n"},
        WriteCase{"RefuseValueWithNul", "[a]\nk=1\n", "a", "k", bytes("2\0", 2), "[a]\nk=1\n"},
        WriteCase{"RefuseKeyWithEquals", "[a]\n", "a", "k=j", "1", "[a]\n"},
        WriteCase{"RefuseCommentKey", "[a]\n", "a", ";k", "1", "[a]\n"},
        WriteCase{"RefuseHeaderKey", "[a]\n", "a", "[k]", "1", "[a]\n"},
        WriteCase{"RefuseEmptyKey", "[a]\n", "a", " ", "1", "[a]\n"},
        WriteCase{"RefuseSectionWithBracket", "", "a]b", "k", "1", ""},
        WriteCase{"RefuseEmptySection", "", "", "k", "1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One value to write; readBack differs from value only where the 499-byte read limit cuts it.
struct RoundTripValue {
    const char* name;
    std::string value;
    std::string readBack;  // what a read gives
};

// Every value is written into every text. It must read back, leave section b's k as it was,
// produce the same text when written a second time, and disappear on delete.
TEST(IniUpdateRoundTrip, EveryWriteReadsBack) {
    // The texts cover no text at all, a header without a newline, a BOM with an upper-case header,
    // lone CR endings, kKeptLines and a header line broken by a NUL.
    const std::vector<std::string> texts = {
        "", "[a]", "[a]\r\nk=1", kBom + "[A]\n", "x=1\r\n[b]\rk=0\n", kKeptLines, bytes("[a]\0\nk=1", 9)};
    // 498 bytes and then a two-byte UTF-8 character, so the 499-byte read limit falls between its
    // two bytes and the read ends with the first of them.
    const std::string longValue = std::string(498, 'v') + "\xc3\xa9" + "tail";
    const std::vector<RoundTripValue> values = {
        {"Plain", "new value", "new value"},
        {"QuotedAtBothEnds", "\"/opt/my app/run\" --title \"hello world\"",
         "\"/opt/my app/run\" --title \"hello world\""},
        {"SingleQuotedAtBothEnds", "'a' and 'b'", "'a' and 'b'"},
        {"QuotedWithBlanksOutside", " \"x\" ", " \"x\" "},
        {"OneQuote", "\"", "\""},
        {"LongerThan499IsReadCut", longValue, longValue.substr(0, 499)},
        {"NotUtf8", "caf\xe9.txt \xff\xfe", "caf\xe9.txt \xff\xfe"},
    };
    for (const std::string& text : texts) {
        for (const RoundTripValue& v : values) {
            SCOPED_TRACE(text + " / " + v.name);
            const std::string written = update(text, "a", "k", v.value);
            EXPECT_EQ(lookup(written, "a", "k"), v.readBack);
            EXPECT_EQ(lookup(written, "b", "k"), lookup(text, "b", "k"));
            EXPECT_EQ(update(written, "a", "k", v.value), written);
            EXPECT_TRUE(lookup(update(written, "a", "k", std::nullopt), "a", "k").empty());
        }
    }
}

TEST(IniUpdateRoundTrip, FilesWrittenBeforeStayReadable) {
    // Values stored inside quotes still lose exactly one pair on reading.
    EXPECT_EQ(lookup("[a]\nk=\"quoted\"\n", "a", "k"), "quoted");
    EXPECT_EQ(lookup("[a]\nk=\"\"a\" b \"c\"\"\n", "a", "k"), "\"a\" b \"c\"");
}

// ---- The file on disk ------------------------------------------------------

constexpr uid_t kNobody = 65534;

// Binary mode, so CRLF endings and NUL bytes come back as stored.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file's content; binary mode writes line endings and NULs exactly as given.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

fs::perms modeOf(const fs::path& path) { return fs::status(path).permissions(); }

// Sorted, so comparisons do not depend on directory order.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Permission checks do not apply to root, so tests that need them run the
// code in a child process as "nobody". Returns the child's exit code.
int runUnprivileged(const std::function<bool()>& body) {
    // In the child, setgroups and setgid come before setuid because they need root, which setuid
    // gives up; if the drop fails, the child exits with 99. _exit skips the child's copy of atexit
    // handlers and gtest teardown. The parent returns the exit status, or -1 when the child ended
    // by a signal. When the test is not root, nothing is dropped.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool dropRoot = ::geteuid() == 0;
        if (dropRoot && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(99);
        }
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives a path to the user runUnprivileged runs as.
void handToChild(const fs::path& path) {
    // Only root can change owners; a non-root test already owns the path, and its child runs as
    // the same user.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
}

class IniFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "orrelis-ini-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // 0755, so the unprivileged child can enter the folder and read what it is given.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }

    void TearDown() override {
        std::error_code error;
        // Restores owner rwx on every entry first, so that remove_all can clear files and folders
        // a test made read-only; errors are ignored.
        for (const auto& entry : fs::recursive_directory_iterator(dir_, error)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        fs::remove_all(dir_, error);
    }

    // A path inside the test folder, settings.ini by default.
    fs::path file(const std::string& name = "settings.ini") const { return dir_ / name; }

    fs::path dir_;
};

TEST_F(IniFileOnDisk, MissingFileReadsEmpty) { EXPECT_EQ(readValue(file(), "a", "k"), ""); }

TEST_F(IniFileOnDisk, KeyNameScanFindsTheNameInAnyCaseAnywhere) {
    const std::string filler(65536 - 3, ';');  // puts a name across the first 64 KiB read
    struct Case {
        const char* name;
        std::string text;
        bool found;
    };
    // 65533 semicolons put "unhide" at bytes 65533 to 65538, across the 65536 boundary; two
    // fillers put the name at the very end of a file longer than two such reads.
    const Case table[] = {
        {"AsWritten", "[a]\r\nunhide=true\r\n", true},
        {"OtherCase", "[a]\r\nUnHide=TRUE\r\n", true},
        {"InAComment", "; unhide\r\n", true},  // a scan, not a parse: the lock decides
        {"AcrossTwoReads", filler + "unhide=true\r\n", true},
        {"AtTheVeryEnd", filler + filler + "UNHIDE", true},
        {"PartOnly", "[a]\r\nunhid=true\r\nhide=1\r\n", false},
        {"Empty", "", false},
        {"LongWithout", filler + filler + "[a]\r\nk=1\r\n", false},
    };
    for (const Case& c : table) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.text;
        // mayHoldKey is a case-blind byte scan for the name, so a hit needs no section, key line
        // or value, and a partial name does not count.
        EXPECT_EQ(mayHoldKey(file(), "unhide"), c.found) << c.name;
    }
    // A missing file and a folder both give false.
    EXPECT_FALSE(mayHoldKey(file("missing.ini"), "unhide"));
    EXPECT_FALSE(mayHoldKey(dir_, "unhide"));  // a folder
}

TEST_F(IniFileOnDisk, NewFileIsWrittenWithCrLf) {
    // A new file gets the section header and CRLF endings.
    ASSERT_TRUE(writeValue(file(), "Software\\Orrelis", "startup", "1"));
    ASSERT_TRUE(writeValue(file(), "Software\\Orrelis", "gaugeSize", "25"));
    EXPECT_EQ(readFile(file()), "[Software\\Orrelis]\r\nstartup=1\r\ngaugeSize=25\r\n");
    EXPECT_EQ(readValue(file(), "software\\orrelis", "GAUGESIZE"), "25");
}

TEST_F(IniFileOnDisk, ExistingFileKeepsItsBytes) {
    // A BOM, a comment, LF endings, blanks around a key and no final newline.
    const std::string before = kBom + "; settings\n[a]\nx = 1\nk=old\n\n[b]\ny=2";
    writeFile(file(), before);
    ASSERT_TRUE(writeValue(file(), "A", "K", "new"));
    EXPECT_EQ(readFile(file()), kBom + "; settings\n[a]\nx = 1\nk=new\n\n[b]\ny=2");
    ASSERT_TRUE(writeValue(file(), "b", "z", "3"));
    // The new z goes after y=2, which is first given the LF ending that the file's first line
    // uses.
    EXPECT_EQ(readFile(file()), kBom + "; settings\n[a]\nx = 1\nk=new\n\n[b]\ny=2\nz=3\n");
}

TEST_F(IniFileOnDisk, ReadsFileWithOneMegabyteLineAndNoFinalNewline) {
    writeFile(file(), "[a]\r\nbig=" + std::string(1 << 20, 'q') + "\r\nk=\"v\"");
    EXPECT_EQ(readValue(file(), "a", "big"), std::string(499, 'q'));
    EXPECT_EQ(readValue(file(), "a", "k"), "v");
}

TEST_F(IniFileOnDisk, DeleteRemovesKeyAndMissingFileStaysMissing) {
    writeFile(file(), "[a]\r\nk=1\r\nj=2\r\n");
    // Deleting from a missing file counts as success and creates nothing, not even in a missing
    // folder; the lock file seen here comes from the first write.
    ASSERT_TRUE(writeValue(file(), "a", "k", std::nullopt));
    EXPECT_EQ(readFile(file()), "[a]\r\nj=2\r\n");
    EXPECT_TRUE(writeValue(file("other.ini"), "a", "k", std::nullopt));
    EXPECT_TRUE(writeValue(dir_ / "no-folder" / "s.ini", "a", "k", std::nullopt));
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST_F(IniFileOnDisk, MissingFolderFailsAndIsNotCreated) {
    // A failed write's result tests false and carries the system's error text in reason; the
    // missing folder is not created.
    EXPECT_EQ(writeValue(dir_ / "no-folder" / "s.ini", "a", "k", "v").reason, "No such file or directory");
    EXPECT_FALSE(fs::exists(dir_ / "no-folder"));
    EXPECT_FALSE(takeIfEquals(dir_ / "no-folder" / "s.ini", "a", "k", "v"));
}

TEST_F(IniFileOnDisk, RefusedWriteLeavesFileAlone) {
    writeFile(file(), "[a]\nk=1\n");
    // A refused value or section returns false, and the file keeps its bytes.
    EXPECT_FALSE(writeValue(file(), "a", "k", "1\n[b]"));
    EXPECT_FALSE(writeValue(file(), "a]", "k", "1"));
    EXPECT_EQ(readFile(file()), "[a]\nk=1\n");
}

TEST_F(IniFileOnDisk, FolderInPlaceOfFile) {
    fs::create_directory(file());
    // A folder reads as empty, refuses writes with the system's is-a-directory error and gains no
    // file inside.
    EXPECT_EQ(readValue(file(), "a", "k"), "");
    EXPECT_EQ(writeValue(file(), "a", "k", "v").reason, "Is a directory");
    EXPECT_FALSE(takeIfEquals(file(), "a", "k", "v"));
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_TRUE(fs::is_empty(file()));
}

TEST_F(IniFileOnDisk, NamedPipeInPlaceOfFileDoesNotHang) {
    // A usual blocking open of a FIFO for reading would wait for a writer forever; here the read
    // must return empty and the write must fail, leaving the FIFO in place.
    ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
    EXPECT_EQ(readValue(file(), "a", "k"), "");
    EXPECT_FALSE(writeValue(file(), "a", "k", "v"));
    EXPECT_TRUE(fs::is_fifo(file()));
}

TEST_F(IniFileOnDisk, ReadOnlyFileIsNotReplaced) {
    writeFile(file(), "[a]\nk=1\n");
    // Mode 0444: reading works, while a write, a delete of a missing key and a take all fail and
    // leave the content and mode as they were.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(readValue(file(), "a", "k"), "1");
    EXPECT_EQ(writeValue(file(), "a", "k", "2").reason, "Permission denied");
    EXPECT_FALSE(writeValue(file(), "a", "j", std::nullopt));
    EXPECT_FALSE(takeIfEquals(file(), "a", "k", "1"));
    EXPECT_EQ(readFile(file()), "[a]\nk=1\n");
    EXPECT_EQ(modeOf(file()), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(IniFileOnDisk, UnreadableFileReadsEmptyAndIsNotReplaced) {
    writeFile(file(), "[a]\nk=1\nj=2\n");
    handToChild(dir_);
    handToChild(file());
    // Owner write only, so the unprivileged owner cannot read the file: the read gives empty, and
    // the write must refuse rather than replace the file with one that lacks j=2.
    fs::permissions(file(), fs::perms::owner_write);
    const int result = runUnprivileged([&] {
        return readValue(file(), "a", "k").empty() && !writeValue(file(), "a", "k", "9");
    });
    EXPECT_EQ(result, 0);
    fs::permissions(file(), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(readFile(file()), "[a]\nk=1\nj=2\n");
}

TEST_F(IniFileOnDisk, FileOfAnotherUserIsNotReplaced) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the file to another user";
    }
    writeFile(file(), "[a]\nk=1\n");
    handToChild(dir_);
    // The child owns the folder but not the file; writeValue must refuse even though the child
    // could create a replacement file in the folder.
    const int result = runUnprivileged([&] { return !writeValue(file(), "a", "k", "2"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(file()), "[a]\nk=1\n");
}

TEST_F(IniFileOnDisk, ReadOnlyFolderIsNotWritten) {
    // Runs once with the lock file already present and once without it.
    for (const bool lockFileExists : {false, true}) {
        SCOPED_TRACE(lockFileExists ? "lock file exists" : "no lock file");
        const fs::path folder = dir_ / (lockFileExists ? "with-lock" : "without-lock");
        fs::create_directory(folder);
        writeFile(folder / "s.ini", "[a]\nk=1\n");
        handToChild(folder);
        handToChild(folder / "s.ini");
        if (lockFileExists) {
            writeFile(folder / "s.ini.lock", "");
            handToChild(folder / "s.ini.lock");
        }
        // 0505 with the child as owner: no new entries can be made, so neither a lock file nor a
        // temporary file appears.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        const int result = runUnprivileged([&] {
            const fs::path settings = folder / "s.ini";
            return readValue(settings, "a", "k") == "1" && !writeValue(settings, "a", "k", "2");
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(readFile(folder / "s.ini"), "[a]\nk=1\n");
        EXPECT_EQ(namesIn(folder).size(), lockFileExists ? 2u : 1u);
    }
}

TEST_F(IniFileOnDisk, SymlinkStaysALinkToTheNewContent) {
    fs::create_directory(dir_ / "real");
    writeFile(dir_ / "real" / "target.ini", "[a]\nk=1\n");
    // A relative link: the write lands in the target, the link survives, and the lock file is made
    // beside the target rather than beside the link.
    fs::create_symlink(fs::path("real") / "target.ini", file());
    ASSERT_TRUE(writeValue(file(), "a", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(fs::read_symlink(file()), fs::path("real") / "target.ini");
    EXPECT_EQ(readFile(dir_ / "real" / "target.ini"), "[a]\nk=2\n");
    EXPECT_EQ(namesIn(dir_ / "real"), (std::vector<std::string>{"target.ini", "target.ini.lock"}));
}

TEST_F(IniFileOnDisk, DanglingSymlinkCreatesItsTarget) {
    // An absolute link to a missing file: the write creates the target as a new CRLF file and
    // keeps the link.
    fs::create_symlink(dir_ / "target.ini", file());
    ASSERT_TRUE(writeValue(file(), "a", "k", "1"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readFile(dir_ / "target.ini"), "[a]\r\nk=1\r\n");
}

TEST_F(IniFileOnDisk, SymlinkLoopFails) {
    fs::create_symlink(file("b.ini"), file("a.ini"));
    fs::create_symlink(file("a.ini"), file("b.ini"));
    EXPECT_EQ(readValue(file("a.ini"), "a", "k"), "");
    // The loop gives the system's too-many-links error; the read is simply empty.
    EXPECT_EQ(writeValue(file("a.ini"), "a", "k", "1").reason, "Too many levels of symbolic links");
}

TEST_F(IniFileOnDisk, PermissionBitsAreKept) {
    using P = fs::perms;
    // Modes 0600, 0640 and 0674 must each survive the replacement.
    for (const P mode : {P::owner_read | P::owner_write, P::owner_read | P::owner_write | P::group_read,
                         P::owner_read | P::owner_write | P::group_all | P::others_read}) {
        writeFile(file(), "[a]\nk=1\n");
        fs::permissions(file(), mode);
        ASSERT_TRUE(writeValue(file(), "a", "k", "2"));
        EXPECT_EQ(modeOf(file()), mode);
        EXPECT_EQ(readFile(file()), "[a]\nk=2\n");
    }
}

TEST_F(IniFileOnDisk, WriteReplacesTheFileInsteadOfRewritingIt) {
    writeFile(file(), "[a]\nk=1\n");
    struct stat before {};
    ASSERT_EQ(::stat(file().c_str(), &before), 0);
    // Opened before the write; because the write puts a new inode in place, this stream still
    // reads the old content.
    std::ifstream heldOpen(file(), std::ios::binary);
    ASSERT_TRUE(writeValue(file(), "a", "k", "2"));
    struct stat after {};
    ASSERT_EQ(::stat(file().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    std::ostringstream oldView;
    oldView << heldOpen.rdbuf();
    EXPECT_EQ(oldView.str(), "[a]\nk=1\n");  // a reader that opened the old file sees it whole
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST_F(IniFileOnDisk, LeftoverTemporaryFileIsReplaced) {
    writeFile(file(), "[a]\nk=1\n");
    // A stale settings.ini.tmp is overwritten and is gone after the write.
    writeFile(file("settings.ini.tmp"), "torn");
    ASSERT_TRUE(writeValue(file(), "a", "k", "2"));
    EXPECT_EQ(readFile(file()), "[a]\nk=2\n");
    EXPECT_FALSE(fs::exists(file("settings.ini.tmp")));
}

TEST_F(IniFileOnDisk, WriteWaitsForTheLock) {
    writeFile(file(), "[a]\nk=1\n");
    // Holding the lock from here keeps the writer thread waiting; the 100 ms pause only shows it
    // waited at least that long, and reset releases the lock.
    auto lock = orrelis::FileLock::acquire(file().string() + ".lock");
    ASSERT_TRUE(lock.has_value());
    std::atomic<bool> done = false;
    std::thread writer([&] {
        EXPECT_TRUE(writeValue(file(), "a", "k", "2"));
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);
    EXPECT_EQ(readFile(file()), "[a]\nk=1\n");
    lock.reset();
    writer.join();
    EXPECT_EQ(readFile(file()), "[a]\nk=2\n");
}

// ---- takeIfEquals -----------------------------------------------------------

TEST_F(IniFileOnDisk, BatchEndsAsTheSameSingleWritesWould) {
    // Overwrites, a duplicate key, a delete, a refused entry and new keys,
    // from an existing file and from none.
    const std::vector<orrelis::ini::Entry> entries = {
        {"gaugeSize", "40"}, {"newKey", "a b"}, {"KEEP", std::nullopt}, {"bad=key", "x"},
        {"gaugeSize", "41"}, {"opacity", "bad\nvalue"}, {"last", ""}};
    // Runs once from an existing file and once from no file.
    for (const std::string& start : {std::string("; mine\n[Software\\Orrelis]\ngaugeSize=25\nkeep=1\n[b]\nz=1"),
                                     std::string()}) {
        if (!start.empty()) {
            writeFile(file("single.ini"), start);
            writeFile(file("batch.ini"), start);
        } else {
            fs::remove(file("single.ini"));
            fs::remove(file("batch.ini"));
        }
        // Return values are ignored because two entries are refused; writeValues still returns
        // true for the batch as a whole.
        for (const auto& entry : entries) writeValue(file("single.ini"), "Software\\Orrelis", entry.key, entry.value);
        ASSERT_TRUE(writeValues(file("batch.ini"), "Software\\Orrelis", entries));
        // Both files must end byte-for-byte equal, with the refused entries skipped and gaugeSize
        // ending as 41.
        EXPECT_EQ(readFile(file("batch.ini")), readFile(file("single.ini"))) << "from: " << start;
    }
}

// expected is compared with the stored value after quote stripping; taken is what takeIfEquals
// must return.
struct TakeCase {
    const char* name;
    std::string key;
    std::string expected;
    bool taken;
};

void PrintTo(const TakeCase& c, std::ostream* out) { *out << c.name; }

// The disk fixture combined with a TakeCase parameter.
class IniTakeIfEquals : public IniFileOnDisk, public ::testing::WithParamInterface<TakeCase> {};

// A request file with a plain, a quoted and an empty value; x must survive every take.
const std::string kRequestFile = "[a]\r\nreq=true\r\nquoted=\"go\"\r\nempty=\r\nx=1\r\n";

TEST_P(IniTakeIfEquals, DeletesOnlyAnExactMatch) {
    const TakeCase& c = GetParam();
    writeFile(file(), kRequestFile);
    // Section A matches [a] case-blind.
    EXPECT_EQ(takeIfEquals(file(), "A", c.key, c.expected), c.taken);
    const std::string after = readFile(file());
    // A successful take leaves exactly what update's delete of that key would leave; a failed one
    // leaves every byte as it was.
    EXPECT_EQ(after, c.taken ? update(kRequestFile, "a", c.key, std::nullopt) : kRequestFile);
    EXPECT_EQ(lookup(after, "a", "x"), "1");
}

// req=true is taken only with "true", so "TRUE", "tru" and "true " fail. quoted="go" matches "go"
// but not the quoted form. empty= matches "", but a missing key never matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTakeIfEquals,
    ::testing::Values(TakeCase{"ExactValue", "req", "true", true},
                      TakeCase{"KeyNameCaseBlind", "REQ", "true", true},
                      TakeCase{"ValueCaseMatters", "req", "TRUE", false},
                      TakeCase{"PrefixIsNoMatch", "req", "tru", false},
                      TakeCase{"TrailingBlankIsNoMatch", "req", "true ", false},
                      TakeCase{"ComparedWithoutQuotes", "quoted", "go", true},
                      TakeCase{"QuotesAreNotPartOfValue", "quoted", "\"go\"", false},
                      TakeCase{"EmptyValue", "empty", "", true},
                      TakeCase{"MissingKeyIsNotEmpty", "missing", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileOnDisk, TakeFromMissingFileFailsAndCreatesNothing) {
    // Even an expected "" fails on a missing file, and the folder stays empty, lock file included.
    EXPECT_FALSE(takeIfEquals(file(), "a", "req", "true"));
    EXPECT_FALSE(takeIfEquals(file(), "a", "req", ""));
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(IniFileOnDisk, ATakerWaitsForTheFileLock) {
    writeFile(file(), kRequestFile);
    // The held lock blocks the taker for 200 ms, during which the request must still be in the
    // file.
    auto held = orrelis::FileLock::acquire(file().string() + ".lock");
    ASSERT_TRUE(held);
    std::atomic<bool> finished = false;
    bool taken = false;
    std::thread taker([&] {
        taken = takeIfEquals(file(), "a", "req", "true");
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(finished) << "took the request without the lock";
    EXPECT_EQ(readValue(file(), "a", "req"), "true");
    held.reset();
    taker.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(readValue(file(), "a", "req"), "");
}

TEST_F(IniFileOnDisk, OnlyOneTakerWins) {
    writeFile(file(), kRequestFile);
    std::atomic<int> winners = 0;
    std::vector<std::thread> takers;
    // Eight threads race for one request; only one may see req=true and delete it, and x must be
    // kept.
    for (int i = 0; i < 8; ++i) {
        takers.emplace_back([&] { winners += takeIfEquals(file(), "a", "req", "true") ? 1 : 0; });
    }
    for (std::thread& taker : takers) {
        taker.join();
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(readValue(file(), "a", "req"), "");
    EXPECT_EQ(readValue(file(), "a", "x"), "1");
}

}  // namespace
