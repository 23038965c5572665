// SPDX-License-Identifier: MIT
// The modem settings box (F2) and dialing (F1) on the headless machine, with a scripted modem
// on COM1.
#include <filesystem>

#include "kit/context/context.h"
#include "pc/uart.h"
#include "phone/modem/modem.h"
#include "tests/phone/phone_fixture.h"
#include "tests/phone/serial/scripted_peer.h"

namespace phone_test {
namespace {

using pc::key::kEnter;
using pc::key::kEsc;
const pc::KeyCode kF1 = pc::Extended(pc::scan::kF1), kF2 = pc::Extended(pc::scan::kF2);

class ModemBoxTest : public PhoneTest {
 protected:
  ModemBoxTest() { Directory(Record("Ada", "1 Road", "Town", "ST", "12345", "  555-0199")); }
  // CP437 cells from a column on.
  std::string Cells(int row, int column, int count) {
    return host::ScreenRowCp437(machine_, row).substr(column - 1, count);
  }
  std::string Field(int row, int width) { return Cells(row, 18, width); }
};

TEST_F(ModemBoxTest, DrawsTheBoxWithTheDefaults) {
  Keys({kF2});
  RunUntilIdle();
  EXPECT_EQ(Cells(6, 5, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(Cells(7, 15, 50), "Edit Modem Parms.        (F1) = Save  (F2) = Abort");
  EXPECT_EQ(Cells(8, 15, 50), std::string(50, '-'));
  EXPECT_EQ(Cells(9, 8, 28), " CommPort:1    (1 to 4) Only");
  EXPECT_EQ(Cells(11, 8, 38), "Baud Rate:1200    (300/1200/2400/9600)");
  EXPECT_EQ(Cells(13, 8, 68), "   Prefix:ATDT" + std::string(53, ' ') + "\xBA");
  EXPECT_EQ(Cells(17, 8, 35), "    Reset:ATZ" + std::string(22, ' '));
  EXPECT_EQ(Attr(7, 15), 0x0C);  // slot 7
  EXPECT_EQ(Attr(7, 40), 0x07);
  EXPECT_EQ(Attr(7, 41), 0x0E);  // "F1" in slot 4
  EXPECT_EQ(Attr(7, 54), 0x0E);
  EXPECT_EQ(Attr(8, 15), 0x06);   // slot 11
  EXPECT_EQ(Attr(6, 5), 0x06);    // the box
  EXPECT_EQ(Attr(19, 77), 0x08);  // the shadow
  EXPECT_TRUE(AttrRun(13, 18, 67, 112));
  EXPECT_EQ(Attr(9, 8), 0x07);
}

TEST_F(ModemBoxTest, PortFiveBeepsAndShowsOneAgain) {
  Keys({kF2});
  Text("5");  // the one-cell port field ends on its last cell
  RunUntilIdle();
  EXPECT_EQ(Field(9, 1), "1");
  EXPECT_EQ(frontend.Beeps(), 1);
}

TEST_F(ModemBoxTest, Speed120BeepsAndShows1200Again) {
  Keys({kF2, kEnter, pc::key::kAltC});
  Text("120");
  Keys({kEnter});
  RunUntilIdle();
  EXPECT_EQ(Field(11, 4), "1200");
  EXPECT_EQ(frontend.Beeps(), 1);
}

// A speed from a hand-made MODEM.DAT wider than the default: nothing of it stays on the row.
TEST_F(ModemBoxTest, LongSpeedFromTheFileIsReplacedWithoutLeftovers) {
  tavo_test::WriteFile("MODEM.DAT", "1\r\n19200\r\nATDT\r\n\r\nATZ\r\n");
  Keys({kF2, kEnter, kEnter});
  RunUntilIdle();
  EXPECT_EQ(frontend.Beeps(), 1);
  EXPECT_EQ(Cells(11, 8, 40), "Baud Rate:1200    (300/1200/2400/9600)  ");
}

TEST_F(ModemBoxTest, EscDiscardsEveryChange) {
  Keys({kF2, pc::key::kAltC});
  Text("4");
  Keys({pc::key::kAltC});
  Text("2400");
  Keys({pc::key::kAltC});
  Text("ATDP9,");
  Keys({kEsc, kF2});
  RunUntilIdle();
  EXPECT_FALSE(std::filesystem::exists("MODEM.DAT"));
  EXPECT_EQ(Field(9, 1), "1");
  EXPECT_EQ(Field(11, 4), "1200");
  EXPECT_EQ(Field(13, 5), "ATDT ");
}

TEST_F(ModemBoxTest, F1SavesAllFiveWithTheResetInUpperCase) {
  tavo_test::WriteFile("MODEM.DAT", "2\r\n2400\r\nATDT,,\r\nW\r\nATZ\r\n");
  Keys({kF2, kEnter, kEnter, kEnter, kEnter, pc::key::kAltC});
  Text("at&f");
  RunUntilIdle();
  EXPECT_EQ(Field(9, 1), "2");
  EXPECT_EQ(Field(13, 5), "ATDT ");  // cut at the commas when read
  EXPECT_EQ(Field(17, 5), "AT&F ");
}

TEST_F(ModemBoxTest, F1WritesMODEMDAT) {
  Keys({kF2, kEnter, kEnter, kEnter, kEnter, pc::key::kAltC});
  Text("at&f");
  Keys({kF1, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tavo_test::ReadFile("MODEM.DAT"), "1\r\n1200\r\nATDT\r\n\r\nAT&F\r\n");
}

// A click on the title row saves on "(F1)", aborts on "(F2)" and does nothing beside them.
struct TitleClick {
  int column;
  bool box_open_after;
  bool saved;
};

class ModemBoxTitleClick : public ModemBoxTest, public ::testing::WithParamInterface<TitleClick> {};

TEST_P(ModemBoxTitleClick, SavesOrAbortsOnTheLabelsOnly) {
  Keys({kF2});
  Click(7, GetParam().column);
  RunUntilIdle();
  EXPECT_EQ(Cells(7, 15, 17) == "Edit Modem Parms.", GetParam().box_open_after);
  EXPECT_EQ(std::filesystem::exists("MODEM.DAT"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ModemBoxTitleClick,
    ::testing::Values(TitleClick{39, true, false}, TitleClick{40, false, true},
                      TitleClick{43, false, true}, TitleClick{44, true, false},
                      TitleClick{52, true, false}, TitleClick{53, false, false},
                      TitleClick{56, false, false}, TitleClick{57, true, false}),
    [](const auto& info) { return "Column" + std::to_string(info.param.column); });

// MODEM.DAT items that ReadItem would cut or strip go out quoted and read back the same; the
// others keep their bytes.
struct SaveCase {
  const char* name;
  phone::ModemSettings settings;
  std::string file;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};
class ModemFileRoundTrip : public ModemBoxTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ModemFileRoundTrip, ReadsBackWhatWasSaved) {
  kit::Context k(machine_, "");
  phone::SaveModemSettings(k, GetParam().settings);
  EXPECT_EQ(tavo_test::ReadFile("MODEM.DAT"), GetParam().file);
  phone::ModemSettings back;
  phone::LoadModemSettings(k, back);
  EXPECT_EQ(back.port, GetParam().settings.port);
  EXPECT_EQ(back.baud, GetParam().settings.baud);
  EXPECT_EQ(back.prefix, GetParam().settings.prefix);
  EXPECT_EQ(back.suffix, GetParam().settings.suffix);
  EXPECT_EQ(back.reset, GetParam().settings.reset);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ModemFileRoundTrip,
    ::testing::Values(
        SaveCase{"Plain", {"1", "1200", "ATDT", "", "ATZ"}, "1\r\n1200\r\nATDT\r\n\r\nATZ\r\n"},
        SaveCase{"CommaPause",
                 {"2", "2400", "ATDT9W,", ",,", "AT&F,Z"},
                 "2\r\n2400\r\n\"ATDT9W,\"\r\n\",,\"\r\n\"AT&F,Z\"\r\n"},
        SaveCase{"Blanks",
                 {" 3", "9600 ", "ATDT", "", "ATZ"},
                 "\" 3\"\r\n\"9600 \"\r\nATDT\r\n\r\nATZ\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemBoxTest, PrefixWithACommaSurvivesTheNextStart) {
  Keys({kF2, kEnter, kEnter, pc::key::kAltC});
  Text("atdt9w,");
  Keys({kF1, kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tavo_test::ReadFile("MODEM.DAT"), "1\r\n1200\r\n\"ATDT9W,\"\r\n\r\nATZ\r\n");
}

TEST_F(ModemBoxTest, DoubleQuoteIsRefusedWithABeepInTheTextFields) {
  Keys({kF2, kEnter, kEnter, pc::key::kAltC});
  Text("a\"b");
  Keys({kEnter, pc::key::kAltC});
  Text("\"");
  Keys({kEnter, pc::key::kAltC});
  Text("\"z");
  RunUntilIdle();
  EXPECT_EQ(frontend.Beeps(), 3);
  EXPECT_EQ(Field(13, 3), "AB ");
  EXPECT_EQ(Field(15, 1), " ");
  EXPECT_EQ(Field(17, 2), "Z ");
}

// Keys that reach the machine together, as from a paste, all land in the field.
TEST_F(ModemBoxTest, APasteOfFortyCharactersArrivesWhole) {
  const std::string pasted =
      "ATDT9W" + std::string("0123456789") + "ABCDEFGHIJ" + "0123456789" + "KLMN";  // 40 characters
  Keys({kF2, kEnter, kEnter, pc::key::kAltC});
  frontend.Paste(pasted).Wait(kSettle);
  RunUntilIdle();
  EXPECT_EQ(Field(13, 41), pasted + " ");
  EXPECT_EQ(frontend.Beeps(), 0);
}

// A click ends the field and focus moves on once, however long the button is held.
TEST_F(ModemBoxTest, AHeldClickMovesOnOneField) {
  Keys({kF2});
  frontend.Press(21, 60).Wait(std::chrono::milliseconds(500)).Release().Wait(kSettle);
  RunUntilIdle();
  EXPECT_EQ(machine_.View().cursor.row + 1, 11);  // the speed field
}

// Dialing on the headless machine against a scripted modem that echoes and answers late.
class DialTest : public ModemBoxTest {
 protected:
  DialTest() {
    machine_.SerialPort(1).SetBackend(std::make_unique<tavo_test::ScriptedPeer>(modem));
    modem.reply_delay = std::chrono::milliseconds(0);
  }
  tavo_test::ScriptedPeer::State modem;
};

TEST_F(DialTest, EchoingModemAcceptedOnTheSecondReset) {
  int resets = 0;
  modem.on_line = [&](const std::string& line) -> std::string {
    if (line == "ATZ" && ++resets == 1) return "ATZ\r\n";  // echo only: not recognised yet
    if (line == "ATZ") return "ATZ\r\nRING\r\nOK\r\n";
    return "";
  };
  Keys({pc::key::kUp, kF1});
  RunUntilIdle();
  EXPECT_EQ(modem.sent, "ATZ\rATZ\rATDT555-0199\r");
  EXPECT_EQ(Cells(21, 4, 30), "Dialing: 555-0199  Please Wait");
  EXPECT_EQ(Cells(21, 45, 34), "Press <ANY-KEY> to Close Com Port.");
  EXPECT_EQ(Attr(21, 13), 0x0F);  // the number in slot 3
  EXPECT_EQ(Attr(21, 52), 0x0C);  // ANY-KEY in slot 7
}

TEST_F(DialTest, NoPortGivesTheMessageAndTheMainScreenReturns) {
  machine_.SerialPort(1).SetBackend(nullptr);
  Keys({pc::key::kUp, kF1});
  frontend.Wait(std::chrono::seconds(3));  // the message stays 40 ticks
  RunUntilIdle();
  EXPECT_EQ(Cells(21, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Cells(22, 1, 9), "Highlight");
  EXPECT_EQ(Cells(7 + 0, 2, 3), "Ada");
  EXPECT_EQ(modem.opens, 0);
}

// Back on the main screen from the settings box and from the dialer, the pointer shows again.
struct BackCase {
  const char* name;
  std::vector<pc::KeyCode> keys;
  bool port;
  friend void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
};
class BackFrom : public DialTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackFrom, ThePointerShowsOnTheMainScreen) {
  modem.on_line = [](const std::string& line) { return line == "ATZ" ? "OK\r\n" : ""; };
  if (!GetParam().port) machine_.SerialPort(1).SetBackend(nullptr);
  for (pc::KeyCode k : GetParam().keys) Keys({k});
  frontend.Wait(std::chrono::seconds(3));  // past any message's pause
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 1, 9), "Highlight");
  EXPECT_TRUE(machine_.View().pointer_visible);
  EXPECT_EQ(machine_.Mouse().VisibleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BackFrom,
    ::testing::Values(BackCase{"TheSettingsBoxLeftWithEsc", {kF2, kEsc}, true},
                      BackCase{"TheSettingsBoxSaved", {kF2, kF1}, true},
                      BackCase{"ADial", {pc::key::kUp, kF1, pc::key::Letter('x')}, true},
                      BackCase{"ADialWithoutAPort", {pc::key::kUp, kF1}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace phone_test
