// SPDX-License-Identifier: MIT
// The register's files without a screen: the 60-byte record, counting and seeding, the record
// moves, the balance recalculation and its file, the cleared sum, the category lists and the
// clean-up at exit.
#include "checkbook/register_file.h"

#include <sys/stat.h>

#include <optional>

#include "checkbook/balance_file.h"
#include "checkbook/categories.h"
#include "tests/checkbook/checkbook_fixture.h"
#include "tests/support/machine.h"

namespace checkbook_test {
namespace {

using checkbook::Record;
using checkbook::RegisterFile;
using tavo_test::ReadFile;
using tavo_test::WriteFile;

// Calls RegisterFile and the helpers for balance and category files directly and compares the
// files they leave, mostly byte for byte. A typical test writes its files by relative name, opens
// the register, makes the calls under test and reads the disk again, so a change that stays in
// memory fails. The kit, the machine and the beep counter come from t, which reg works through as
// well. Lettered builds records that can be told apart by one memo letter, and Memos reads those
// letters back as the record order.
class RegisterFileTest : public ::testing::Test {
 protected:
  RegisterFileTest() {
    // Under this policy a failed file service can be counted as a beep instead of ending the test.
    // Some operations still throw kit::ServiceError, as an insertion without room does.
    t.k.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
    t.machine.SetSystemDate(pc::Date{1991, 3, 14});
  }
  // A register of records whose memos are the letters of `memos`, amounts 1, 2, 3, ...
  static std::string Lettered(std::string_view memos) {
    std::string bytes;
    // The balances are left at 0, so they are wrong until a recalculation.
    for (std::size_t i = 0; i < memos.size(); ++i)
      bytes += RecordBytes("Deposit ", "01-02-91", std::string(1, memos[i]), " Salary", ' ',
                           static_cast<float>(i + 1), 0);
    return bytes;
  }
  static std::string Memos(const std::string& bytes) {
    std::string out;
    // The memo starts at byte 16, after the 8-byte type and the 8-byte date.
    for (std::size_t at = 16; at < bytes.size(); at += 60) out += bytes[at];
    return out;
  }

  tavo_test::TempDir dir;
  tavo_test::TestMachine t;
  // Members are built in the order they stand here, and reg takes t.k, so it has to stay below t.
  RegisterFile reg{t.k};
};

TEST_F(RegisterFileTest, RecordFieldsSitAtTheirOffsetsWithLittleEndianSingles) {
  Record r;
  checkbook::SetText(r.type, "C #1234");
  checkbook::SetText(r.date, "03-14-91");
  checkbook::SetText(r.memo, "Rent for March, and a memo that is too long");
  checkbook::SetText(r.category, " Housing");
  r.cleared = kMark;
  r.amount = -3.25f;
  r.balance = 1234.5f;
  const std::string bytes = r.Serialize();
  EXPECT_EQ(bytes, RecordBytes("C #1234", "03-14-91", "Rent for March, and a memo", " Housing",
                               kMark, -3.25f, 1234.5f));
  // -3.25 is 0xC0500000 as a single, stored lowest byte first. The explicit length is needed
  // because the text begins with zero bytes.
  EXPECT_EQ(bytes.substr(52, 4), std::string("\x00\x00\x50\xC0", 4));  // -3.25f
  EXPECT_EQ(Record::Parse(bytes).Serialize(), bytes);
  // A record cut short reads as zero bytes after its end.
  const Record cut = Record::Parse(bytes.substr(0, 30));
  EXPECT_EQ(cut.Serialize(), bytes.substr(0, 30) + std::string(30, '\0'));
}

// The count is the file size divided by 60, rounded: 90 bytes are 1.5 and 150 are 2.5, and both
// give 2, while 210 are 3.5 and give 4. A trailing half record is therefore counted in some files
// and not in others.
TEST_F(RegisterFileTest, CountRoundsHalvesToEvenAndAnEmptyFileIsSeeded) {
  struct Case {
    std::size_t bytes;
    long count;
  };
  for (const Case c : {Case{90, 2}, Case{150, 2}, Case{60, 1}, Case{210, 4}}) {
    WriteFile("BANK.DAT", std::string(c.bytes, 'x'));
    RegisterFile r(t.k);
    r.Open("BANK.DAT");
    EXPECT_EQ(r.Count(), c.count) << c.bytes;
    t.k.Files().CloseAll();
  }
  WriteFile("BANK.DAT", "");
  reg.Open("BANK.DAT");
  EXPECT_EQ(reg.Count(), 1);
  EXPECT_EQ(ReadFile("BANK.DAT"), kSeed);
  EXPECT_EQ(t.frontend.Beeps(), 0);
}

TEST_F(RegisterFileTest, AMissingRegisterIsCreatedAndSeeded) {
  reg.Open("NEW.DAT");
  EXPECT_EQ(reg.Count(), 1);
  EXPECT_EQ(ReadFile("NEW.DAT"), kSeed);
}

// Inserting at 2 moves B and C up one place; deleting moves them back and shortens the file from
// 240 to 180 bytes. Comparing whole files shows that the moved records kept their bytes.
TEST_F(RegisterFileTest, InsertAndDeleteMoveTheLaterRecordsAndDeleteCutsTheFile) {
  WriteFile("BANK.DAT", Lettered("ABC"));
  reg.Open("BANK.DAT");
  Record x;
  checkbook::SetText(x.memo, "X");
  reg.Insert(2, x);
  EXPECT_EQ(reg.Count(), 4);
  EXPECT_EQ(Memos(ReadFile("BANK.DAT")), "AXBC");
  reg.Delete(2);
  EXPECT_EQ(ReadFile("BANK.DAT"), Lettered("ABC"));
  reg.Delete(1);
  EXPECT_EQ(reg.Count(), 2);
  EXPECT_EQ(ReadFile("BANK.DAT"), Lettered("ABC").substr(60));
}

TEST_F(RegisterFileTest, AnInsertThatCannotGrowTheFileLeavesItAsItWas) {
  WriteFile("BANK.DAT", Lettered("ABC"));
  reg.Open("BANK.DAT");
  {
    // 180 bytes is the file's present size, so the insertion has no room to grow. Records moved
    // before the failure and not put back would show below as lost or doubled.
    FileSizeLimit limit(3 * 60);
    EXPECT_THROW(reg.Insert(1, Record{}), kit::ServiceError);
  }
  EXPECT_EQ(reg.Count(), 3);
  EXPECT_EQ(ReadFile("BANK.DAT"), Lettered("ABC"));
}

// An empty register does not stay behind: CloseAtExit removes it, and the next Open of the missing
// name seeds a new one.
TEST_F(RegisterFileTest, DeletingTheOnlyRecordLeavesAnEmptyFileThatExitDeletes) {
  WriteFile("BANK.DAT", Lettered("A"));
  reg.Open("BANK.DAT");
  reg.Delete(1);
  EXPECT_EQ(ReadFile("BANK.DAT"), "");
  reg.CloseAtExit();
  EXPECT_FALSE(std::filesystem::exists("BANK.DAT"));
}

// The two balances of 99 are wrong on purpose. Recalculate adds up from the given record (0, then
// 10, then 10 - 3.25 = 6.75), writes each balance back, reports it through the callback and
// returns the last one, which also goes to BANK.BAL.
TEST_F(RegisterFileTest, RecalculationRunsInSinglePrecisionAndWritesTheBalanceFile) {
  WriteFile("BANK.DAT", kSeed +
                            RecordBytes("Deposit ", "03-14-91", "Pay", " Salary", 0, 10.0f, 99) +
                            RecordBytes("C #101", "03-15-91", "Food", " Food", 0, -3.25f, 99));
  reg.Open("BANK.DAT");
  std::vector<std::pair<long, float>> seen;
  EXPECT_FLOAT_EQ(reg.Recalculate(1, [&](long r, float b) { seen.emplace_back(r, b); }), 6.75f);
  const std::string bytes = ReadFile("BANK.DAT");
  EXPECT_EQ(AmountOf(bytes, 1), 0.0f);
  EXPECT_EQ(AmountOf(bytes, 3), -3.25f);
  EXPECT_EQ(BalanceOf(bytes, 1), 0.0f);
  EXPECT_EQ(BalanceOf(bytes, 2), 10.0f);
  EXPECT_EQ(BalanceOf(bytes, 3), 6.75f);
  EXPECT_EQ(ReadFile("BANK.BAL"), "6.75\r\n");
  EXPECT_EQ(seen, (std::vector<std::pair<long, float>>{{1, 0.0f}, {2, 10.0f}, {3, 6.75f}}));

  // From a later record the balance before it is the start; past the end only the file.
  seen.clear();
  // Record 2 holds 10.00, the base for record 3, so the callback runs once.
  reg.Recalculate(3, [&](long r, float b) { seen.emplace_back(r, b); });
  EXPECT_EQ(seen.size(), 1u);
  // Emptying the file first proves that the next call writes it, although the register has just
  // three records.
  WriteFile("BANK.BAL", "");
  EXPECT_FLOAT_EQ(reg.Recalculate(4), 6.75f);
  EXPECT_EQ(ReadFile("BANK.BAL"), "6.75\r\n");
}

TEST_F(RegisterFileTest, BalancesKeepTheLimitsOfSinglePrecision) {
  // From 2^17 the singles are 1/64 apart: a cent comes out as 0.015625.
  WriteFile("BANK.DAT", RecordBytes("Deposit ", "", "", "", 0, 131072.0f, 0) +
                            RecordBytes("Deposit ", "", "", "", 0, 0.01f, 0) +
                            RecordBytes("Deposit ", "", "", "", 0, 0.01f, 0));
  reg.Open("BANK.DAT");
  reg.Recalculate(1);
  const std::string bytes = ReadFile("BANK.DAT");
  // 0.01 is 0.64 of a 1/64 step and rounds up to a whole one; the second cent does the same.
  EXPECT_EQ(BalanceOf(bytes, 2), 131072.015625f);
  EXPECT_EQ(BalanceOf(bytes, 3), 131072.03125f);
  // The balance file holds seven significant digits, so 131072.03125 is written as 131072.
  EXPECT_EQ(ReadFile("BANK.BAL"), "131072\r\n");
}

// Amounts and balances, each record a deposit or a withdrawal.
std::string Ledger(std::initializer_list<std::pair<float, float>> records) {
  std::string bytes;
  for (const auto& [amount, balance] : records)
    bytes += RecordBytes("Deposit ", "", "", "", ' ', amount, balance);
  return bytes;
}

// The two files as they are found at a start and as MendBalances must leave them. `mended` is its
// return value, which is true as well when just the balance file had to be written.
struct MendCase {
  const char* name;
  std::string before;
  std::optional<std::string> balance_file;  // none: missing
  std::string after;                        // the register once mended
  std::string balance_file_after;
  bool mended;
  // GoogleTest finds this by argument lookup and prints the name; otherwise a failure would show
  // the struct as raw bytes.
  friend void PrintTo(const MendCase& c, std::ostream* os) { *os << c.name; }
};
class Mending : public RegisterFileTest, public ::testing::WithParamInterface<MendCase> {};

TEST_P(Mending, MakesTheBalancesAndTheirFileWhole) {
  const MendCase& c = GetParam();
  WriteFile("BANK.DAT", c.before);
  // Without a value the file is not created at all, which is a different case from an empty one.
  if (c.balance_file) WriteFile("BANK.BAL", *c.balance_file);
  reg.Open("BANK.DAT");
  EXPECT_EQ(reg.MendBalances(), c.mended);
  EXPECT_EQ(ReadFile("BANK.DAT"), c.after);
  EXPECT_EQ(ReadFile("BANK.BAL"), c.balance_file_after);
  EXPECT_EQ(t.frontend.Beeps(), 0);
}

const std::string kFifty = Ledger({{10, 10}, {10, 20}, {10, 30}, {10, 40}, {10, 50}});
const std::string kFortySeven = Ledger({{10, 10}, {10, 20}, {10, 30}, {7, 37}, {10, 47}});
// Sums of singles: 2^24 + 1 is 2^24 again, where a sum in double would reach 2^24 + 2.
const std::string kRounded = Ledger({{16777216, 16777216}, {1, 16777216}, {1, 16777216}});

// Both interrupted registers must end as kFortySeven. In the first, record 4 still has 40 where 30
// + 7 = 37 belongs; in the second, record 4 is right and record 5 has 50 where 37 + 10 = 47
// belongs. The stale and the missing balance file come with a correct register, which stays as it
// is. kRounded guards against checking in double precision, where a sum of 16777217 would condemn
// a correct record 2.
INSTANTIATE_TEST_SUITE_P(
    Starts, Mending,
    ::testing::Values(
        MendCase{"WholeIsLeftAlone", kFifty, "50\r\n", kFifty, "50\r\n", false},
        MendCase{"SinglePrecisionSumsAreRight", kRounded, "1.677722E+07\r\n", kRounded,
                 "1.677722E+07\r\n", false},
        // A kill after record 4's amount became 7, before its recalculation.
        MendCase{"FromTheFirstWrongBalance",
                 Ledger({{10, 10}, {10, 20}, {10, 30}, {7, 40}, {10, 50}}), "50\r\n", kFortySeven,
                 "47\r\n", true},
        MendCase{"ABalanceCutOffPartWay", Ledger({{10, 10}, {10, 20}, {10, 30}, {7, 37}, {10, 50}}),
                 "50\r\n", kFortySeven, "47\r\n", true},
        // An import killed between the register's replace and the balance file's.
        MendCase{"AStaleBalanceFile", kFortySeven, "50\r\n", kFortySeven, "47\r\n", true},
        MendCase{"AMissingBalanceFile", kFortySeven, std::nullopt, kFortySeven, "47\r\n", true}),
    [](const auto& info) { return info.param.name; });

// A blank and a zero byte both mean not cleared, which leaves 100 - 0.5 = 99.5.
TEST_F(RegisterFileTest, ClearedSumAddsOnlyTheMarkedAmounts) {
  WriteFile("BANK.DAT", RecordBytes("Deposit ", "", "", "", kMark, 100.0f, 0) +
                            RecordBytes("Withdraw", "", "", "", ' ', -40.0f, 0) +
                            RecordBytes("Withdraw", "", "", "", 0, -7.0f, 0) +
                            RecordBytes("C #1", "", "", "", kMark, -0.5f, 0));
  reg.Open("BANK.DAT");
  EXPECT_EQ(reg.ClearedSum(), 99.5f);
}

// The second record has just 30 of its 60 bytes. Its amount would start at byte 52, beyond the
// end, and reads as 0, so the total stays 1.
TEST_F(RegisterFileTest, AReadPastTheEndGivesZeroBytesWithoutAFailure) {
  const std::string one = Lettered("A");
  WriteFile("BANK.DAT", one + one.substr(0, 30));  // 90 bytes: 2 records
  reg.Open("BANK.DAT");
  EXPECT_EQ(reg.Read(2).Serialize(), one.substr(0, 30) + std::string(30, '\0'));
  EXPECT_FLOAT_EQ(reg.Recalculate(1), 1.0f);
  EXPECT_EQ(t.frontend.Beeps(), 0);
}

// The balance file's name swaps what follows the dot. The list's name is the first four characters
// plus .CAT, counted from the start of the whole path, so accounts that share those four
// characters share a list.
TEST_F(RegisterFileTest, DerivedNamesFollowTheirRulesEvenWithAPath) {
  EXPECT_EQ(checkbook::BalanceFileName("CHECKING.DAT"), "CHECKING.BAL");
  EXPECT_EQ(checkbook::BalanceFileName("C:\\ACCT\\BANK.DAT"), "C:\\ACCT\\BANK.BAL");
  EXPECT_EQ(checkbook::BalanceFileName("NODOT"), std::nullopt);
  EXPECT_EQ(checkbook::AccountListName("CHECKING.DAT"), "CHEC.CAT");
  EXPECT_EQ(checkbook::AccountListName("C:\\DATA\\BANK.DAT"), "C:\\D.CAT");
  EXPECT_EQ(checkbook::AccountListName("AB"), "AB.CAT");
}

TEST_F(RegisterFileTest, ANameWithoutADotLeavesTheBalanceFileUnwrittenWithABeep) {
  WriteFile("BANK", Lettered("A"));
  reg.Open("BANK");
  reg.Recalculate(1);
  EXPECT_EQ(t.frontend.Beeps(), 1);
  EXPECT_FALSE(std::filesystem::exists(".BAL"));
}

TEST(CategoryLines, NameAndCodeComeFromEveryLineLength) {
  struct Case {
    std::string line, name, code;
  };
  const Case cases[] = {
      {"Groceries             " + std::string(6, ' ') + " Food    ", "Groceries             ",
       " Food    "},
      {"Exactly twenty-two ch. CODE12345", "Exactly twenty-two ch.", "ODE12345 " + std::string()},
      {"Food", "Food                  ", "         "},
      {"Twenty-two characters.ABC", "Twenty-two characters.", "ABC      "},
      {"", std::string(22, ' '), std::string(9, ' ')},
  };
  for (const Case& c : cases) {
    const checkbook::Category got = checkbook::ParseCategoryLine(c.line);
    EXPECT_EQ(got.name, c.name) << c.line;
    // From 31 characters on (22 for the name, 9 for the code) the code is the last nine, and what
    // lies between is dropped; the expected text is cut from the line itself. A shorter line gives
    // what follows character 22, padded with blanks.
    if (c.line.size() >= 31)
      EXPECT_EQ(got.code, c.line.substr(c.line.size() - 9)) << c.line;
    else
      EXPECT_EQ(got.code, c.code) << c.line;
  }
  checkbook::Category c{"Groceries             ", " Food    "};
  EXPECT_EQ(checkbook::CategoryLine(c), "Groceries" + std::string(19, ' ') + " Food    ");
}

TEST_F(RegisterFileTest, TheAccountsOwnListWinsAndMissingLinesStayBlank) {
  WriteFile("CATEGORY.IFO", CategoryFile());
  // BANK.CAT does not exist yet, so the shared CATEGORY.IFO is read.
  checkbook::CategoryList list = checkbook::LoadCategories(t.k, "BANK.DAT");
  EXPECT_EQ(list.deposit[0].name, "Dep 1" + std::string(17, ' '));
  EXPECT_EQ(list.withdraw[16].code, " C21     ");

  WriteFile("BANK.CAT", "Only one\r\n");
  list = checkbook::LoadCategories(t.k, "BANK.DAT");
  // A single line in the account's own list is enough to shut out the shared one; the other 20
  // entries stay blank instead of being filled from it.
  EXPECT_EQ(list.deposit[0].name, "Only one" + std::string(14, ' '));
  EXPECT_EQ(list.deposit[1].name, std::string(22, ' '));
  EXPECT_EQ(list.withdraw[16].code, std::string(9, ' '));
  EXPECT_EQ(t.frontend.Beeps(), 20);  // each line read past the end

  list.withdraw[0] = {"Rent" + std::string(18, ' '), " Housing "};
  checkbook::SaveCategories(t.k, "BANK.DAT", list);
  const std::string saved = ReadFile("BANK.CAT");
  // 21 lines of 37 characters and a two-byte line end. The first withdrawal follows four deposits,
  // at 4 * 39 = 156.
  EXPECT_EQ(saved.size(), 21u * 39);
  EXPECT_EQ(saved.substr(4 * 39, 39), "Rent" + std::string(24, ' ') + " Housing \r\n");
  EXPECT_EQ(ReadFile("CATEGORY.IFO"), CategoryFile());
}

TEST_F(RegisterFileTest, ExitCompactsOnlyARegisterWithRecordsBeyondItsCount) {
  const std::string two = Lettered("AB");
  WriteFile("BANK.DAT", two + std::string(30, 'z'));  // 150 bytes, count 2
  ::chmod("BANK.DAT", 0600);
  reg.Open("BANK.DAT");
  EXPECT_TRUE(reg.NeedsCompaction());
  reg.CloseAtExit();
  EXPECT_EQ(ReadFile("BANK.DAT"), two);
  EXPECT_FALSE(std::filesystem::exists("TEMP.TMP"));
  struct stat st {};
  ASSERT_EQ(::stat("BANK.DAT", &st), 0);
  // Compaction puts a new copy in the register's place, and the permissions must carry over
  // instead of falling back to the defaults.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  WriteFile("BANK.DAT", two + std::string(30, 'z').substr(0, 29));  // 149 bytes: 2.48 records
  RegisterFile again(t.k);
  again.Open("BANK.DAT");
  EXPECT_TRUE(again.NeedsCompaction());
  WriteFile("OTHER.DAT", two);
  RegisterFile plain(t.k);
  plain.Open("OTHER.DAT");
  EXPECT_FALSE(plain.NeedsCompaction());
  plain.CloseAtExit();
  EXPECT_EQ(ReadFile("OTHER.DAT"), two);
}

// 125 bytes round to two records, so the five extra bytes force a compaction. Replacing the name
// BANK.DAT itself would turn the link into a plain file and leave the real one stale.
TEST_F(RegisterFileTest, CompactionOfASymlinkedRegisterReplacesItsRealFile) {
  std::filesystem::create_directory("real");
  WriteFile("real/BANK.DAT", Lettered("AB") + "stale");
  std::filesystem::create_symlink("real/BANK.DAT", "BANK.DAT");
  reg.Open("BANK.DAT");
  reg.CloseAtExit();
  EXPECT_TRUE(std::filesystem::is_symlink("BANK.DAT"));
  EXPECT_EQ(ReadFile("real/BANK.DAT"), Lettered("AB"));
  EXPECT_FALSE(std::filesystem::exists("TEMP.TMP"));
}

TEST_F(RegisterFileTest, CompactionLeavesTheRegisterWhenTheCopyCannotBeMade) {
  WriteFile("BANK.DAT", Lettered("AB") + "stale");
  std::filesystem::create_directory("TEMP.TMP");  // no work file can be created
  reg.Open("BANK.DAT");
  // The failure has to surface here as an exception, with the register, surplus included, still
  // untouched.
  EXPECT_THROW(reg.CloseAtExit(), kit::ServiceError);
  EXPECT_EQ(ReadFile("BANK.DAT"), Lettered("AB") + "stale");
}

}  // namespace
}  // namespace checkbook_test
