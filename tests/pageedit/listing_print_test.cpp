// SPDX-License-Identifier: MIT
// The listing with its sort and save prompt, printing, deleting an entry or the page, and
// changing the page title.
#include "host/printer/file_sink.h"
#include "pageedit/print_layout.h"
#include "tests/pageedit/pageedit_fixture.h"

namespace pageedit_test {
namespace {

// Runs the menu options that list, sort, print, delete and retitle a page, and checks the screen,
// the printed lines and the page file. Many tests share these two entries, which are out of order
// and differ in protection: zeta is open, Alpha has code A and a password. The rest of the 20
// slots are free. Scripts start at the menu, and most end with an Esc there. The PrintedPage test
// skips the editor and checks the print layout directly.
const std::string kZetaAlphaNone = EntryLine("zeta", "D:", "Z", "Z", "N") +
                                   EntryLine("Alpha", "C:", "A", "A", "A", "13", "xxxxxx");

TEST_F(PageEditorTest, TheListingShowsEachEntryAndMasksProtectedOnes) {
  FullPage("Office", kZetaAlphaNone, 2);
  Option(3);
  RunUntilIdle();
  EXPECT_EQ(Row(2),
            "║┌── Entry                          A=Password & Fast Load                     ║");
  EXPECT_EQ(Row(5),
            "║1 │D│zeta                          N│Z                   │Z                   ║");
  // Entry n is on row n + 4. Code A includes a password, so drive, directory and run file are
  // masked, while title and code stay readable. The free slot below shows its defaults, C and B.
  EXPECT_EQ(Row(6),
            "║2 │*│Alpha                         A│********************│********************║");
  EXPECT_EQ(Row(7),
            "║3 │C│                              B│                    │                    ║");
  EXPECT_EQ(Attr(5, 10), 0x70);
  EXPECT_EQ(Cells(25, 3, 50), "Press <ANY-KEY> to continue or (S)ort this page.");
}

TEST_F(PageEditorTest, SortingPutsFreeSlotsLastWithThePlaceholderAndSavesOnYes) {
  FullPage("Office", kZetaAlphaNone, 2);
  Option(3);
  Text("s");
  RunUntilIdle();
  EXPECT_EQ(Cells(5, 7, 11), "Alpha");
  EXPECT_EQ(Cells(6, 7, 10), "zeta");
  EXPECT_EQ(Cells(7, 7, 7), "■");
  Option(3);
  Text("sx");
  RunUntilIdle();
  EXPECT_EQ(Cells(25, 3, 25), "Save Sorted List (Y/N)?");
  Option(3);
  // After the sort, x stands for any key and brings up the save prompt. The q is no answer and the
  // prompt stays; y saves. The free lines in the file are the same as before, so the placeholder
  // is for the screen only.
  Text("sxqy");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" +
                             EntryLine("Alpha", "C:", "A", "A", "A", "13", "xxxxxx") +
                             EntryLine("zeta", "D:", "Z", "Z", "N") + FreeLines(18));
}

TEST_F(PageEditorTest, SortingTwiceAndAnsweringNoLeavesThePageAndTheOldOrder) {
  FullPage("Office", kZetaAlphaNone, 2);
  const std::string before = PageBytes();
  Option(3);
  Text("ssxn");
  // Opened again in the same run, the listing must be back in the file's order, so a refused sort
  // can't linger in memory.
  Option(3);
  RunUntilIdle();
  EXPECT_EQ(PageBytes(), before);
  EXPECT_EQ(Cells(5, 7, 10), "zeta");
}

TEST_F(PageEditorTest, TheSavePromptTakesAClickOnY) {
  FullPage("Office", kZetaAlphaNone, 2);
  Option(3);
  Text("sx");
  // The prompt starts in column 3, which puts its Y in column 21.
  Click(25, 21);
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(PageBytes().substr(10, 7), "\"Alpha\"");
}

// ---- printing -------------------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& printed) {
  std::vector<std::string> lines;
  std::size_t at = printed.rfind(" \b");  // after the readiness test's blank and backspace
  at = at == std::string::npos ? 0 : at + 2;
  for (std::size_t end; (end = printed.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(printed.substr(at, end - at));
  return lines;
}

TEST_F(PageEditorTest, PrintingSendsOnePageOf66LinesToTheFileSink) {
  machine_.Printer().SetSink(std::make_unique<host::FileSink>("LPT1.PRN"));
  FullPage("Office", kZetaAlphaNone, 2);
  Option(5);
  Text("x");  // any key but Esc
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  // Must come before the file is read: the sink writes LPT1.PRN when it is replaced.
  CapturePrinting();  // the file sink goes, and writes its run
  const std::vector<std::string> lines = Lines(tavo_test::ReadFile("LPT1.PRN"));
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[2].substr(0, 9), "   Office");
  // The date changes from day to day, so only the length is checked: 59 columns before it and 10
  // for the date.
  EXPECT_EQ(lines[2].size(), 69u);  // the date from column 60
  EXPECT_EQ(lines[4],
            "#      Title                  Drive Directory           Run File            Code");
  EXPECT_EQ(lines[5], std::string(80, '-'));
  EXPECT_EQ(lines[6],
            "1  zeta                          D: Z                   Z                    N");
  // Printing does not mask a protected entry as the listing does.
  EXPECT_EQ(lines[7],
            "2  Alpha                         C: A                   A                    A");
  EXPECT_EQ(lines[8], "3" + std::string(32, ' ') + "C:" + std::string(42, ' ') + "B");
  EXPECT_EQ(lines[26], std::string(80, '-'));
  for (std::size_t i = 27; i < 66; ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST_F(PageEditorTest, LongValuesWrapOnThePrinterAndThePageStays66Lines) {
  CapturePrinting();
  const std::string dir59(59, 'd'), run60(60, 'r');
  FullPage("Office", EntryLine("Long", "C:", dir59, "\xFE" + run60, "B"), 1);
  Option(5);
  Text("x");
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  const std::vector<std::string> lines = Lines(printed);
  ASSERT_EQ(lines.size(), 66u);
  // Column 80 ends a printed line: the 95 columns of the directory line come out as two.
  EXPECT_EQ(lines[6], "1  Long                          C: " + dir59.substr(0, 44));
  EXPECT_EQ(lines[7], dir59.substr(44));
  // The run file would start in column 57, which the directory has already passed, so it moves to
  // a line of its own at that column. FE and 23 letters reach column 80, and the other 37 wrap.
  EXPECT_EQ(lines[8], std::string(56, ' ') + "\xFE" + run60.substr(0, 23));
  EXPECT_EQ(lines[9], run60.substr(23));
  EXPECT_EQ(lines[10], std::string(77, ' ') + "B");
  EXPECT_EQ(lines[11].substr(0, 3), "2  ");
  // Entry 1 takes five printed lines in place of one, which moves the rule from 26 to 30. The
  // blank foot gives up those four lines.
  EXPECT_EQ(lines[30], std::string(80, '-'));
  EXPECT_EQ(lines[31], "");
}

TEST_F(PageEditorTest, PrintingWaitsForTheKeyAndEscAborts) {
  CapturePrinting();
  FullPage("Office", "", 0);
  Option(5);
  RunUntilIdle();
  EXPECT_EQ(Cells(15, 21, 57), "Set printer press <ENTER> when ready.");
  Option(5);
  // The first Esc aborts the printing and the second leaves the menu. Not even the blank of the
  // readiness test may be sent.
  Keys({kEsc, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(printed, "");
}

// Long values push the next value to a line of its own; the page stays 66 printed lines while
// its blank foot lasts.
TEST(PrintedPage, LongValuesTakeLinesFromTheFoot) {
  using pageedit::PrintedPage;
  const std::string dir59(59, 'd'), run61 = "\xFE" + std::string(60, 'r');
  std::vector<pageedit::PrintEntry> entries;
  for (int n = 1; n <= 20; ++n) entries.push_back({n, "T", "C:", dir59, run61, "B"});
  // Counts lines as they come out on paper: an empty one is 1, others are rounded up to whole
  // 80-column lines, so 80 gives 159 / 80 = 1 and 81 gives 160 / 80 = 2.
  const auto count = [](const std::vector<std::string>& page) {
    int printed = 0;
    for (const std::string& l : page) printed += l.empty() ? 1 : int((l.size() + 79) / 80);
    return printed;
  };
  std::vector<pageedit::PrintEntry> one(entries.begin(), entries.begin() + 1);
  for (int n = 2; n <= 20; ++n) one.push_back({n, "", "C:", "", "", "B"});
  const auto page = PrintedPage("P", "12-21-2026", one);
  EXPECT_EQ(page[6], "1  T                             C: " + dir59);
  EXPECT_EQ(page[7], std::string(56, ' ') + run61);  // 117 columns: two printed lines
  EXPECT_EQ(page[8], std::string(77, ' ') + "B");
  EXPECT_EQ(count(page), 66);
  EXPECT_EQ(page[28], std::string(80, '-'));  // entry 1 took three elements
  EXPECT_EQ(page[29], "");                    // line 28 stays empty
  // Twenty such entries need 60 more lines than the 38 blank ones: no foot, a longer page.
  const auto long_page = PrintedPage("P", "12-21-2026", entries);
  EXPECT_EQ(long_page.back(), "");
  EXPECT_EQ(long_page[long_page.size() - 2], std::string(80, '-'));
  // Six heading lines, five printed lines for each entry (2 + 2 + 1), then the rule and one blank:
  // 108 in all.
  EXPECT_EQ(count(long_page), 6 + 20 * 5 + 2);  // 95, 117 and 78 columns
  // An exactly-80-column line is one printed line; 81 columns take two.
  const auto run_to = [](std::size_t last_column) {
    std::vector<pageedit::PrintEntry> v;
    // The run file starts in column 57, so last_column - 56 letters end exactly at last_column.
    // The code belongs in column 78, which is then covered, and it goes to the next element.
    const std::string run(last_column - 56, 'r');
    v.push_back({1, "", "C:", "", run, "B"});
    for (int n = 2; n <= 20; ++n) v.push_back({n, "", "C:", "", "", "B"});
    return PrintedPage("P", "12-21-2026", v);
  };
  const auto exact = run_to(80);
  EXPECT_EQ(exact[6].size(), 80u);
  EXPECT_EQ(exact[7], std::string(77, ' ') + "B");
  EXPECT_EQ(exact.size(), 66u);
  EXPECT_EQ(count(exact), 66);
  const auto over = run_to(81);
  // The 81-column element prints as two lines, so the foot has one blank fewer: 65 elements, still
  // 66 printed lines.
  EXPECT_EQ(over.size(), 65u);
  EXPECT_EQ(count(over), 66);
}

// ---- deleting -------------------------------------------------------------------------------

TEST_F(PageEditorTest, DeletingAnEntryFreesItsSlotAfterYes) {
  FullPage("Office", kZetaAlphaNone, 2);
  Option(2);
  Keys({kEnter});
  RunUntilIdle();
  EXPECT_EQ(Cells(18, 24, 58), " Delete This Application (Yes/No) ?");
  Option(2);
  Keys({kEnter});
  Text("n");
  Option(2);
  Keys({kEnter});
  Click(3, 10);  // (ESC) to Abort
  // The script has no Esc for the menu, so running out of input shows that the editor went on
  // after both refusals.
  EXPECT_THROW(Run(), host::ScriptExhausted);
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" + kZetaAlphaNone + FreeLines(18));
  Option(2);
  Keys({kEnter});
  Click(18, 51);  // Yes
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  // The slot is freed where it stands: Alpha stays entry 2 and does not move up.
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" + kFreeLine +
                             EntryLine("Alpha", "C:", "A", "A", "A", "13", "xxxxxx") +
                             FreeLines(18));
}

TEST_F(PageEditorTest, DeletingThePageEndsTheRunAndLeavesThePasswordFile) {
  FullPage("Office", kZetaAlphaNone, 2);
  tavo_test::WriteFile("MENU1.PAS", "13,\"aaaaaa\"\r\n");
  Option(6);
  RunUntilIdle();
  EXPECT_EQ(Cells(15, 20, 53), "Delete Office Page" + std::string(16, ' '));
  EXPECT_EQ(Cells(15, 55, 64), "(Yes/No) ?");
  Option(6);
  Text("n");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists("MENU1.DAT"));
  // Read before the deletion, to compare with the copy in the trash afterwards.
  const std::string page = PageBytes();
  Option(6);
  // No Esc follows, since the editor ends by itself once its page is gone.
  Text("y");
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists("MENU1.DAT"));
  EXPECT_TRUE(std::filesystem::exists("MENU1.PAS"));
  // In the freedesktop trash, where a file manager can put it back.
  EXPECT_EQ(tavo_test::ReadFile("share/Trash/files/MENU1.DAT"), page);
  const std::string info = tavo_test::ReadFile("share/Trash/info/MENU1.DAT.trashinfo");
  // Only the start is compared, because the deletion date differs from run to run.
  EXPECT_TRUE(info.starts_with(
      "[Trash Info]\nPath=" + (std::filesystem::current_path() / "MENU1.DAT").string() +
      "\nDeletionDate="))
      << info;
  EXPECT_FALSE(machine_.View().pointer_visible);
}

// ---- the title ------------------------------------------------------------------------------

struct TitleCase {
  const char* name;
  std::vector<pc::KeyCode> keys;
  std::string title_after;
  friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};
class TitleChanges : public PageEditorTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleChanges, WriteOnlyANonEmptyTitle) {
  FullPage("Office", "", 0);
  Option(4);
  for (pc::KeyCode k : GetParam().keys) frontend.Key(k).Wait(kSettle);
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  // Comparing the whole file also shows that the 20 entry lines survive the rewrite of the title.
  EXPECT_EQ(PageBytes(), "\"" + GetParam().title_after + "\"\r\n" + FreeLines(20));
}

const pc::KeyCode kAltC = pc::key::kAltC;
// Alt-C empties the field, so Enter straight after it offers an empty title and Office stays. The
// quote between a and b is stored as a blank, since quotes enclose the title in the file.
INSTANTIATE_TEST_SUITE_P(
    Keys, TitleChanges,
    ::testing::Values(TitleCase{"Typed", {kAltC, K('H'), K('o'), K('m'), K('e'), kEnter}, "Home"},
                      TitleCase{"EscAfterTyping", {kAltC, K('H'), kEsc}, "Office"},
                      TitleCase{"BlanksOnly", {kAltC, kEnter}, "Office"},
                      TitleCase{
                          "QuotesBecomeBlanks", {kAltC, K('a'), K('"'), K('b'), kEnter}, "a b"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pageedit_test
