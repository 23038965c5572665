// SPDX-License-Identifier: MIT
// The mouse pointer shows wherever the editor waits for a click, and again in the option menu
// after every option.
#include "tests/pageedit/pageedit_fixture.h"

namespace pageedit_test {
namespace {

struct PointerCase {
  const char* name;
  std::vector<pc::KeyCode> keys;  // from the option menu
  friend void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }
};

class PointerShows : public PageEditorTest, public ::testing::WithParamInterface<PointerCase> {
 protected:
  PointerShows() {
    tavo_test::WriteFile("CDIRTREE.001", "C:\\\r\nC:\\WP\r\n");
    FullPage("Office", EntryLine("Word", "C:", "WP", "WP", "N"), 1);
  }
};

TEST_P(PointerShows, WhileTheEditorWaits) {
  for (pc::KeyCode k : GetParam().keys) Keys({k});
  RunUntilIdle();
  EXPECT_TRUE(machine_.View().pointer_visible);
  EXPECT_EQ(machine_.Mouse().VisibleCount(), 0);  // shown once, not just short of hidden twice
}

const std::vector<pc::KeyCode> kToDirectories{kEnter, kEnter, kTab, kTab, F(2)};
std::vector<pc::KeyCode> Then(std::vector<pc::KeyCode> keys, std::vector<pc::KeyCode> more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PointerShows,
    ::testing::Values(
        PointerCase{"InTheOptionMenu", {}}, PointerCase{"InTheApplicationsList", {kEnter}},
        PointerCase{"InTheEntryForm", {kEnter, kEnter}},
        PointerCase{"InTheDirectoryList", kToDirectories},
        PointerCase{"InTheFormAfterAPickList", Then(kToDirectories, {kEsc})},
        PointerCase{"InTheFormAfterAPickListScrolled", Then(kToDirectories, {kDown, kEnter})},
        PointerCase{"InTheListing", {kDown, kDown, kEnter}},
        PointerCase{"InTheListingAfterASort", {kDown, kDown, kEnter, K('S')}},
        PointerCase{"InTheSavePrompt", {kDown, kDown, kEnter, K('S'), K('x')}},
        PointerCase{"InTheMenuAfterTheApplicationsList", {kEnter, kEsc}},
        PointerCase{"InTheMenuAfterTheForm", {kEnter, kEnter, kEsc}},
        PointerCase{"InTheMenuAfterAPickListAndTheForm", Then(kToDirectories, {kEsc, kEsc})},
        PointerCase{"InTheMenuAfterASave", Then(kToDirectories, {kEnter, F(1)})},
        PointerCase{"InTheMenuAfterTheListing", {kDown, kDown, kEnter, K('x')}},
        PointerCase{"InTheMenuAfterASortNotSaved",
                    {kDown, kDown, kEnter, K('S'), K('S'), K('x'), K('N')}},
        PointerCase{"InTheMenuAfterADeletionRefused", {kDown, kEnter, kEnter, K('N')}},
        PointerCase{"InTheMenuAfterTheTitle", {kDown, kDown, kDown, kEnter, kEsc}}),
    [](const auto& info) { return info.param.name; });

// A click ends the field and focus moves on once, however long the button is held: here from
// the title field, clicked, to the drive field.
TEST_F(PageEditorTest, AHeldClickInTheEntryFormMovesOnOneField) {
  FullPage("Office", EntryLine("Word", "C:", "WP", "WP", "N"), 1);
  Keys({kEnter, kEnter});
  frontend.Press(12, 60).Wait(std::chrono::milliseconds(500)).Release().Wait(kSettle);
  RunUntilIdle();
  EXPECT_EQ(Row(25).find("Enter the letter that represents the drive"), 7u) << Row(25);
}

}  // namespace
}  // namespace pageedit_test
