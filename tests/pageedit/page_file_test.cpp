// SPDX-License-Identifier: MIT
// Loading and writing the page file: completion to 20 entries, defaults for an empty code
// letter, the end of the entries, and the failures that end the run without writing.
#include <sys/stat.h>

#include "tests/pageedit/pageedit_fixture.h"

namespace pageedit_test {
namespace {

// The three entries differ on purpose: Word relies on the default check and password mark, Games
// carries a check of 39 and a password field, and Sheet has no directory and a run file that
// starts with byte 0xFE. That literal is split in two because C and A are hex digits, so
// "\xFECALC" written whole would be read as one oversized escape.
const std::string kThree = EntryLine("Word", "D:", "WP", "WP", "N") +
                           EntryLine("Games", "C:", "GAMES\\DOOM", "DOOM", "A", "39", "abcabc") +
                           EntryLine("Sheet", "C:", "",
                                     "\xFE"
                                     "CALC",
                                     "B");

TEST_F(PageEditorTest, AThreeEntryPageIsCompletedAndRewrittenAtTheFirstLoad) {
  Page("\"Office\"\r\n" + kThree);
  // The keys are queued before the run starts. Esc at the option menu ends the editor; a script
  // that ran out there would throw host::ScriptExhausted instead of giving a result.
  Keys({kEsc});
  const kit::RunResult r = Run();
  EXPECT_EQ(r.exit_code, 0) << r.report;
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" + kThree + FreeLines(17));
  EXPECT_NE(Row(3).find("Editing Office Page."), std::string::npos) << Row(3);
}

TEST_F(PageEditorTest, AFullPageIsLeftAsItIs) {
  const std::string page = "\"Office\"\r\n" + kThree + FreeLines(17);
  Page(page);
  // A rewrite with the same content would pass a comparison of bytes, so the inode number is
  // compared as well: a new file put in place of the old one has another.
  struct stat before {};
  ::stat("MENU1.DAT", &before);
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  struct stat after {};
  ::stat("MENU1.DAT", &after);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not rewritten
  EXPECT_EQ(PageBytes(), page);
}

// The ends of a file that DOS tools leave: they end the entries, nothing more.
struct EndCase {
  const char* name;
  std::string tail;
  // True when the tail follows only three entries, so that loading has slots to fill. False when
  // it follows all twenty, where the file must stay byte for byte, tail included.
  bool rewritten;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump
  // of the object's bytes.
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};
class PageEnds : public PageEditorTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PageEnds, EndTheEntriesWithoutLosingAny) {
  const std::string page = "\"Office\"\r\n" + kThree + FreeLines(17);
  // Both shapes must load as the same twenty slots. With "\x1A" after three entries the file comes
  // back as the full page without that byte; after twenty it keeps the byte.
  Page(GetParam().rewritten ? "\"Office\"\r\n" + kThree + GetParam().tail : page + GetParam().tail);
  Keys({kEsc});
  const kit::RunResult r = Run();
  EXPECT_EQ(r.exit_code, 0) << r.report;
  if (GetParam().rewritten)
    EXPECT_EQ(PageBytes(), page);
  else
    EXPECT_EQ(PageBytes(), page + GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Tails, PageEnds,
                         ::testing::Values(EndCase{"BlankLineAfterThree", "\r\n", true},
                                           EndCase{"CtrlZAfterThree", "\x1A", true},
                                           EndCase{"BlankLinesAfterThree", "\r\n\r\n", true},
                                           EndCase{"CtrlZAfterTwenty", "\x1A", false},
                                           EndCase{"LinesAfterTwentyAreIgnored",
                                                   EntryLine("Extra", "C:", "", "X", "B"), false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PageEditorTest, AnEmptyCodeLetterTakesTheDefaultsAndKeepsTitleDirectoryAndRunFile) {
  // The second entry has seven fields but an empty code letter. Its drive E:, check 12 and
  // password must give way to C:, 0 and the no-password mark, with the code becoming B, while the
  // other three fields survive.
  Page("\"Office\"\r\n" + EntryLine("One", "D:", "ONE", "ONE", "N") +
       "\"Two\",\"E:\",\"TWO\\SUB\",\"RUN2\",\"\",12,\"secret\"\r\n");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" + EntryLine("One", "D:", "ONE", "ONE", "N") +
                             EntryLine("Two", "C:", "TWO\\SUB", "RUN2", "B") + FreeLines(18));
}

TEST_F(PageEditorTest, ValuesLongerThanTheirFieldsAreCut) {
  // Each value is longer than its field: the page title goes from 25 to 21 characters, the entry
  // title from 35 to 30, the directory from 70 to 59 and the run file from 65 to 60.
  Page("\"" + std::string(25, 'T') + "\"\r\n" +
       EntryLine(std::string(35, 'a'), "C:", std::string(70, 'd'), std::string(65, 'r')));
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(PageBytes(),
            "\"" + std::string(21, 'T') + "\"\r\n" +
                EntryLine(std::string(30, 'a'), "C:", std::string(59, 'd'), std::string(60, 'r')) +
                FreeLines(19));
}

TEST_F(PageEditorTest, AnEntryCutOffAtTheEndStopsTheRunAndWritesNothing) {
  // The fourth entry stops after three of its seven fields. No keys are queued, because the run
  // has to end while loading, before it asks for input.
  const std::string page = "\"Office\"\r\n" + kThree + "\"Cut\",\"C:\",\"DIR\"";
  Page(page);
  const kit::RunResult r = Run();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.report.find("MENU1.DAT"), std::string::npos) << r.report;
  EXPECT_EQ(PageBytes(), page);
}

// NUL bytes in the title or in an entry: no page of text, so it is not rewritten as one.
TEST_F(PageEditorTest, APageFileWithNulBytesIsReportedAndLeftAsItIs) {
  // The second page hides its NUL inside a fourth entry, after three good ones. The length 31 has
  // to be given and must match the literal, since a string built from the bare pointer would end
  // at the NUL.
  for (const std::string& page :
       {std::string(2000, '\0'),
        "\"Office\"\r\n" + kThree +
            std::string("\"W\0rd\",\"C:\",\"\",\"WP\",\"B\",0,\"x\"\r\n", 31)}) {
    Page(page);
    const kit::RunResult r = Run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.report, "MENU1.DAT is no menu page: it holds NUL bytes; left as it is");
    EXPECT_EQ(PageBytes(), page);
  }
}

TEST_F(PageEditorTest, APageThatCannotBeReadIsNoNewPage) {
  std::filesystem::create_directory("MENU1.DAT");  // there, but no file to read
  // Without any queued keys, a prompt for a new page's title would throw instead of returning, so
  // this also shows that the directory is not taken for a missing page.
  const kit::RunResult r = Run();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.report.find("MENU1.DAT"), std::string::npos) << r.report;
  EXPECT_TRUE(std::filesystem::is_directory("MENU1.DAT"));
}

TEST_F(PageEditorTest, MissingAppDatOrConfigIfoIsReported) {
  std::filesystem::remove("APP.DAT");
  kit::RunResult r = Run();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.report.find("APP.DAT"), std::string::npos) << r.report;
  // APP.DAT is put back before CONFIG.IFO goes, so that the second failure can only be about
  // CONFIG.IFO.
  tavo_test::WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  std::filesystem::remove("CONFIG.IFO");
  r = Run();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.report.find("CONFIG.IFO"), std::string::npos) << r.report;
}

TEST_F(PageEditorTest, ANewPageGetsItsTitleWithQuotesAsBlanksAndTwentyFreeSlots) {
  // The first quote becomes a blank beside the one already there, which gives two blanks before
  // Best. The last quote becomes a trailing blank, which is dropped.
  Text("My \"Best\"");
  Keys({kEnter, kEsc});
  const kit::RunResult r = Run();
  EXPECT_EQ(r.exit_code, 0) << r.report;
  EXPECT_EQ(PageBytes(), "\"My  Best\"\r\n" + FreeLines(20));
}

TEST_F(PageEditorTest, ANewPageWithAnEmptyTitleEndsWithoutAFile) {
  // This run stops at the prompt so that the screen can be read. The later Run starts the editor
  // afresh and gets the blanks, which count as an empty title.
  RunUntilIdle();
  EXPECT_NE(Row(17).find("Enter Title for this page:"), std::string::npos) << Row(17);
  Text("   ");
  Keys({kEnter});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists("MENU1.DAT"));
}

}  // namespace
}  // namespace pageedit_test
