// SPDX-License-Identifier: MIT
// Change, insert and delete on the main screen, checked in DIALER.DAT byte for byte.
#include "tests/phone/phone_fixture.h"

namespace phone_test {
namespace {

using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kLeft;
using pc::key::kUp;

// Feeds scripted keys to the phone program's main screen and compares DIALER.DAT, and in places
// the screen, with the expected result. Records are 73 bytes with nothing between them, so entry
// n, counted from 1, starts at (n - 1) * 73; FiveWith replaces one there. A test writes the
// directory and queues its keys first. It then either runs the program to its exit, or runs until
// the keys are used up to inspect the screen and file before the program is left.
std::string FiveWith(int n, const std::string& record) {
  std::string bytes = NumberedDirectory(5);
  bytes.replace(static_cast<std::size_t>(n - 1) * 73, 73, record);
  return bytes;
}

using tavo_test::Script;

// Change on entry 5 of five: the keys after Up, and the file when the program has ended.
struct ChangeCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<pc::KeyCode> keys;
  std::string file_after;
};

class ChangeEdits : public PhoneTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeEdits, LeaveTheFileAsExpected) {
  Directory(NumberedDirectory(5));
  // The highlight starts on the bottom-of-file row, below the last entry, so one Up selects entry
  // 5.
  Keys({kUp});
  Keys(GetParam().keys);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), GetParam().file_after);
}

// Left from the name wraps round to the phone, the last field, and Up from there reaches the ZIP.
// A typed 9 replaces only the first digit, so 10005 becomes 90005; one Enter then leaves the ZIP
// and the next ends the edit at the phone.
INSTANTIATE_TEST_SUITE_P(
    Change, ChangeEdits,
    ::testing::Values(
        ChangeCase{"EscAtOnceWritesTheEntryBackUnchanged", Script({"c", kEsc, kEsc}),
                   NumberedDirectory(5)},
        ChangeCase{
            "LeftInTheNameFieldGoesToThePhoneWhichIsStoredLeftAligned",
            Script({"C", kLeft, "  555-1234", kEnter, kEsc}),
            FiveWith(5, Record("Name 05", "05 Main St", "Town 05", "ST", "10005", "555-1234"))},
        ChangeCase{
            "UpInThePhoneFieldGoesBackToTheZip",
            Script({"C", kLeft, kUp, "9", kEnter, kEnter, kEsc}),
            FiveWith(5, Record("Name 05", "05 Main St", "Town 05", "ST", "90005", "555-0105"))},
        ChangeCase{
            "StateTypedInLowerCaseIsStoredInUpperCase",
            Script({"C", kEnter, kEnter, kEnter, "ab", kEnter, kEnter, kEnter, kEsc}),
            FiveWith(5, Record("Name 05", "05 Main St", "Town 05", "AB", "10005", "555-0105"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneTest, ChangeShowsItsMessageAndTakesTheStateInUpperCase) {
  Directory(NumberedDirectory(5));
  Keys({kUp});
  Text("C");
  // Three Enters pass the name, address and town, leaving the cursor in the state field.
  Keys({kEnter, kEnter, kEnter});
  Text("ab");
  RunUntilIdle();
  EXPECT_EQ(Row(21), "    Changing an existing entry:" + std::string(49, ' '));
  EXPECT_EQ(Attr(21, 5), 0x0B);
  // The field being edited is blue on cyan in colour.
  EXPECT_EQ(Attr(11, 60), 49);
}

TEST_F(PhoneTest, ChangeOnTheBottomOfFileRowBeeps) {
  Directory(NumberedDirectory(5));
  Text("CD");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  // One beep for C and one for D, as neither has an entry to act on.
  EXPECT_EQ(frontend.Beeps(), 2);
  EXPECT_EQ(DirectoryBytes(), NumberedDirectory(5));
}

TEST_F(PhoneTest, InsertOnTheBottomOfFileRowAppends) {
  Directory(NumberedDirectory(5));
  Text("I");
  Text("Zed");
  // Six Enters pass the six fields, the last one ending the insert, so Esc then leaves the
  // program.
  Keys({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  const std::string bytes = DirectoryBytes();
  ASSERT_EQ(bytes.size(), 6u * 73);
  EXPECT_EQ(bytes.substr(0, 5 * 73), NumberedDirectory(5));
  // Untouched cells of the inserted record keep their zero bytes; the phone is trimmed.
  EXPECT_EQ(bytes.substr(5 * 73, 59), "Zed" + std::string(56, '\0'));
  // The phone is the last 14 bytes of the record, after 20 + 20 + 12 + 2 + 5 = 59 bytes of other
  // fields. Passing through it with Enter stores spaces instead of zeros.
  EXPECT_EQ(bytes.substr(5 * 73 + 59), std::string(14, ' '));
}

TEST_F(PhoneTest, InsertWithEscAtOnceLeavesAnEntryOfZeroBytesInFrontOfTheHighlightedOne) {
  Directory(NumberedDirectory(5));
  Keys({kUp, kUp});
  Text("I");
  Keys({kEsc});
  RunUntilIdle();
  // The empty entry shows as a blank row; the highlight moved on to entry 4.
  EXPECT_EQ(Row(10), "║" + std::string(20, ' ') + "│" + std::string(20, ' ') + "│" +
                         std::string(12, ' ') + "│  │     │" + std::string(14, ' ') + "║");
  EXPECT_TRUE(AttrRun(11, 2, 21, 0x70));
  const std::string bytes = DirectoryBytes();
  const std::string five = NumberedDirectory(5);
  // The empty record takes place 4 and the old entries 4 and 5 move back by one, giving six
  // records.
  EXPECT_EQ(bytes, five.substr(0, 3 * 73) + std::string(73, '\0') + five.substr(3 * 73));
}

struct DeleteTest : PhoneTest {};

TEST_F(DeleteTest, DeleteAskedAndAnsweredNoChangesNothing) {
  Directory(NumberedDirectory(5));
  Keys({kUp});
  Text("D");
  RunUntilIdle();
  EXPECT_NE(Row(5).find("Are you sure you want to delete entry (Yes/No)?"), std::string::npos);
  EXPECT_EQ(Attr(5, 46), 0x30);
  EXPECT_EQ(Attr(3, 27), 0x10);
  Keys({kUp});
  // The x is not a yes and must not delete the entry; n then declines.
  Text("Dxn");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), NumberedDirectory(5));
}

TEST_F(DeleteTest, DeletingOneOfFiveLeavesExactlyFourRecordsAtOnce) {
  Directory(NumberedDirectory(5));
  tavo_test::WriteFile("temp.tmp", NumberedDirectory(9));  // left over beside DIALER.DAT: goes
  Keys({kUp, kUp});
  // Two Ups put the highlight on entry 4. The answer is taken in upper case here and in lower case
  // in the tests below.
  Text("DY");
  RunUntilIdle();
  EXPECT_EQ(Row(10), [] {
    std::string r =
        "║Name 05             │05 Main St          │Town 05     │ST│10005│555-0105      ║";
    return r;
  }());
  // Entry 5 has moved up into row 10, and the highlight stays on that row.
  EXPECT_TRUE(AttrRun(10, 2, 21, 0x70));
  // No stale copy of the last record waits for the main screen to be left.
  const std::string five = NumberedDirectory(5);
  // Records 1 to 3 and then 5 remain, 4 * 73 = 292 bytes, so the file has really been shortened.
  EXPECT_EQ(DirectoryBytes(), five.substr(0, 3 * 73) + five.substr(4 * 73));
  EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
  EXPECT_EQ(Row(21), std::string(80, ' '));  // nothing to clean up when leaving
}

TEST_F(DeleteTest, DeletingTheOnlyEntryRemovesTheFileAndTheNextPassSeedsIt) {
  Directory(Record("Only One"));
  Keys({kUp});
  Text("Dy");
  RunUntilIdle();
  EXPECT_NE(Row(7).find("  (bottom of file)  "), std::string::npos);
  EXPECT_TRUE(AttrRun(7, 23, 42, 0x70));
  EXPECT_EQ(DirectoryBytes(), "");

  // The delete above emptied the directory, so the single entry is written again before the second
  // half.
  Directory(Record("Only One"));
  Keys({kUp});
  Text("DyS");
  Keys({kEsc});  // out of the sort menu: the next pass opens the directory afresh
  RunUntilIdle();
  EXPECT_EQ(Row(7),
            "║Qelvor Systems      │PO Box 907          │Marrowdale  │ZZ│99999│1(555)555-0199║");
  EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
}

TEST_F(DeleteTest, DeleteTheOnlyEntryThenInsertCreatesRecordOne) {
  Directory(Record("Only One"));
  Keys({kUp});
  Text("DyI");
  Text("New");
  // The first Esc ends the edit in the name field and keeps the typed text; the second leaves the
  // program.
  Keys({kEsc, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  // 3 + 70 = 73 bytes. The phone field was never entered, so it stays zero bytes rather than
  // becoming spaces.
  EXPECT_EQ(DirectoryBytes(), "New" + std::string(70, '\0'));
}

TEST_F(DeleteTest, AllDeletedAndLeftLeavesNoDirectory) {
  Directory(Record("Only One"));
  Keys({kUp});
  Text("Dy");
  // Esc straight after the delete leaves without another pass, so no entry is seeded and no file
  // comes back.
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists("DIALER.DAT"));
  EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
}

}  // namespace
}  // namespace phone_test
