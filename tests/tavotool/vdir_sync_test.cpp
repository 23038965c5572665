// SPDX-License-Identifier: MIT
// The vdir sync: entries matched across runs, both sides' changes, conflicts kept twice, the
// files' other properties kept, a dry run that changes nothing, and export UIDs that follow an
// entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/console/data_lock.h"
#include "tavotool/vdir_state.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"
#include "tests/tavotool/run_command.h"

namespace {

namespace fs = std::filesystem;
using phone_test::Record;
using tavo_test::CommandResult;
using tavo_test::ReadFile;
using tavo_test::RunCommand;
using tavo_test::WriteFile;
// Checks the two-way sync between the data files and a directory of vCard or iCalendar files.
// Table cases call the matching of old and new entries directly; the other tests run the tool and
// compare what is on disk. A typical sync test runs it once to write the files and the saved
// state, edits one side or both, and runs it again. That first run has to come before the edits,
// because a change can be told only against the state it saved.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// want has one element for each entry of now: the index in before of the entry it continues, or
// npos for a new one. In Sort, now[0] is "a", which was before[1], so want begins with 1.
struct MatchCase {
  const char* name;
  std::vector<std::string_view> before, now;
  std::vector<std::size_t> want;
};

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, EachEntryKeepsTheEntryItContinues) {
  EXPECT_EQ(tavotool::MatchEntries(GetParam().before, GetParam().now, 1), GetParam().want);
}

// Where no equal bytes are left, the place among matched neighbours decides. "B" between a and c
// continues "b", while "new" between a and b finds nothing unmatched there and gets npos. In
// ChangeAndDeleteBeforeIt both b and c are open between a and d, and "C" takes the first, index 1.
// In SameKeyBeforeOrder the shared first letter goes before the order: c2 continues c1 and b2
// continues b1. An old entry is used once, so the third "s" is new.
INSTANTIATE_TEST_SUITE_P(
    Cases, Matching,
    ::testing::Values(
        MatchCase{"Sort", {"c", "a", "b"}, {"a", "b", "c"}, {1, 2, 0}},
        MatchCase{"Insert", {"a", "b"}, {"a", "new", "b"}, {0, npos, 1}},
        MatchCase{"DeleteElsewhere", {"a", "b", "c"}, {"b", "c"}, {1, 2}},
        MatchCase{"OwnChange", {"a", "b", "c"}, {"a", "B", "c"}, {0, 1, 2}},
        MatchCase{"SameKeyBeforeOrder", {"a1", "b1", "c1"}, {"c2", "b2"}, {2, 1}},
        MatchCase{"ChangeAndDeleteBeforeIt", {"a", "b", "c", "d"}, {"a", "C", "d"}, {0, 1, 3}},
        MatchCase{"ChangeAtTheStartAndInsertAtTheEnd", {"a", "b"}, {"A", "b", "x"}, {0, 1, npos}},
        MatchCase{"EqualBytesPairOnceEach", {"s", "s"}, {"s", "s", "s"}, {0, 1, npos}},
        MatchCase{"FirstSync", {}, {"a"}, {npos}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs of the tool on a data directory and a vdir.
class Sync : public ::testing::Test {
 protected:
  // Creates the data directory but not the vdir: a first sync has to create that itself, and a
  // refused one must not.
  void SetUp() override { fs::create_directory(data); }
  CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), TAVOTOOL_PATH);
    return RunCommand(args);
  }
  // For runs that must succeed. Tests that expect a refusal call Run instead, since this adds a
  // failure for a status other than 0.
  CommandResult Phone(bool dry_run = false) {
    std::vector<std::string> args{"phone", "sync", vdir.string(), "--data", data.string()};
    if (dry_run) args.push_back("--dry-run");
    CommandResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  // The map is ordered by file name, so two snapshots compare equal whatever order the directory
  // lists its files in, and a comparison covers names and contents at once.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(vdir))
      files[e.path().filename().string()] = ReadFile(e.path());
    return files;
  }
  // Finds a card by its text because the tool picks the names of the files it creates. The first
  // match in name order wins, so the text has to be one that a single file holds. Without a match
  // the test is marked failed and goes on with an empty name.
  std::string FileWith(const std::string& text) const {
    for (const auto& [name, bytes] : Files())
      if (bytes.find(text) != std::string::npos) return name;
    ADD_FAILURE() << "no file with " << text;
    return {};
  }
  fs::path Book() const { return data / "DIALER.DAT"; }
  tavo_test::TempDir dir;
  // Both paths are built from dir while the members are initialized, so dir has to be declared
  // before them.
  fs::path data = dir.Path() / "data", vdir = dir.Path() / "vdir";
};

TEST_F(Sync, UidsFollowTheEntriesThroughASortADeleteAndTheirOwnChange) {
  WriteFile(Book(), Record("Cara", "", "", "", "", "3") + Record("Abe", "", "", "", "", "1") +
                        Record("Bea", "", "", "", "", "2") + Record("Dan", "", "", "", "", "4"));
  Phone();
  // The names are noted after the first sync, to see below whether the second one keeps them.
  const std::string abe = FileWith("FN:Abe"), bea = FileWith("FN:Bea"), dan = FileWith("FN:Dan");
  // Sorted, Cara deleted, Bea's number changed in place.
  WriteFile(Book(), Record("Abe", "", "", "", "", "1") + Record("Bea", "", "", "", "", "22") +
                        Record("Dan", "", "", "", "", "4"));
  const CommandResult r = Phone();
  // The new order alone counts as no change: of Cara, Abe, Bea, Dan the one change is Bea's number
  // and the one delete is Cara.
  EXPECT_NE(r.out.find("vdir: add 0, change 1, delete 1;"), std::string::npos) << r.out;
  const auto files = Files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(FileWith("FN:Abe"), abe);
  EXPECT_EQ(FileWith("FN:Dan"), dan);
  EXPECT_EQ(FileWith("FN:Bea"), bea);
  EXPECT_NE(files.at(bea).find("TEL;TYPE=home,voice;VALUE=text:22\r\n"), std::string::npos);
  // Nothing changed since: nothing to do on either side.
  EXPECT_NE(Phone().out.find("DIALER.DAT: add 0, change 0, delete 0; " + vdir.string() +
                             ": add 0, change 0, delete 0; conflicts 0"),
            std::string::npos);
}

TEST_F(Sync, EqualEntriesGetTwoFilesAndTwoUids) {
  WriteFile(Book(), Record("Same", "", "", "", "", "1") + Record("Same", "", "", "", "", "1"));
  Phone();
  const auto files = Files();
  ASSERT_EQ(files.size(), 2u);
  // The two records are the same byte for byte, so it is the UIDs that must make the contents
  // differ.
  EXPECT_NE(files.begin()->second, std::next(files.begin())->second);
}

TEST_F(Sync, AFirstSyncPairsTheCardsAServerAlreadyHasInsteadOfDoublingThem) {
  WriteFile(Book(), Record("Ann", "", "", "", "", "1") + Record("Bob", "", "", "", "", "2"));
  fs::create_directory(vdir);
  // The card has Bob's name and number, but a UID the tool did not give and an e-mail address the
  // record has no field for. It has to be paired by the fields both sides have.
  WriteFile(
      vdir / "from-server.vcf",
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:s1\r\nFN:Bob\r\nTEL:2\r\nEMAIL:b@x\r\nEND:VCARD\r\n");
  const CommandResult r = Phone();
  // Ann alone is new to the vdir. Had Bob not been paired, he would be added on both sides.
  EXPECT_NE(r.out.find("DIALER.DAT: add 0, change 0, delete 0; " + vdir.string() + ": add 1,"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_EQ(ReadFile(Book()),
            Record("Ann", "", "", "", "", "1") + Record("Bob", "", "", "", "", "2"));
  // Paired: a change here now goes into the server's card.
  WriteFile(Book(), Record("Ann", "", "", "", "", "1") + Record("Bob", "", "", "", "", "22"));
  Phone();
  EXPECT_EQ(
      ReadFile(vdir / "from-server.vcf"),
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:s1\r\nFN:Bob\r\nTEL:22\r\nEMAIL:b@x\r\nEND:VCARD\r\n");
}

TEST_F(Sync, OurFieldsGoIntoTheCardThereAndEverythingElseStays) {
  WriteFile(Book(), "");
  fs::create_directory(vdir);
  // Holds much that a record cannot: a post office box, a flat, a country, a second number, an
  // e-mail address and a photo whose data is folded onto a second line.
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Ann Smith\r\nN:Smith;Ann;;;\r\n"
      "ADR;TYPE=HOME:Box 7;Flat 2;1 Oak St;Springfield;IL;62704;USA\r\n"
      "TEL;TYPE=CELL:555-0100\r\nTEL;TYPE=WORK:555-0199\r\nEMAIL:ann@example.org\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD\r\nEND:VCARD\r\n";
  WriteFile(vdir / "phone-1.vcf", card);
  const CommandResult in = Phone();
  EXPECT_NE(in.out.find("DIALER.DAT: add \"Ann Smith\" 555-0100 from phone-1.vcf"),
            std::string::npos)
      << in.out;
  // Street, city, state and zip come from the middle parts of ADR, and the phone is the first TEL.
  EXPECT_EQ(ReadFile(Book()),
            Record("Ann Smith", "1 Oak St", "Springfield", "IL", "62704", "555-0100"));
  WriteFile(Book(), Record("Ann Smith", "1 Oak St", "Shelbyville", "IL", "62704", "555-0111"));
  Phone();
  // The city and the first number are replaced inside their own lines. The other parts of ADR, the
  // work number and the fold in PHOTO stay byte for byte.
  EXPECT_EQ(ReadFile(vdir / "phone-1.vcf"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Ann Smith\r\nN:Smith;Ann;;;\r\n"
            "ADR;TYPE=HOME:Box 7;Flat 2;1 Oak St;Shelbyville;IL;62704;USA\r\n"
            "TEL;TYPE=CELL:555-0111\r\nTEL;TYPE=WORK:555-0199\r\nEMAIL:ann@example.org\r\n"
            "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD\r\nEND:VCARD\r\n");
}

TEST_F(Sync, BothSidesChangedKeepsOursAndAddsTheirsAsASecondEntry) {
  WriteFile(Book(), Record("Bob", "", "", "", "", "1") + Record("Cy", "", "", "", "", "2"));
  Phone();
  const std::string bob = FileWith("FN:Bob");
  WriteFile(Book(), Record("Bob", "", "", "", "", "ours") + Record("Cy", "", "", "", "", "2"));
  std::string theirs = ReadFile(vdir / bob);
  // The 6 is the length of "text:1", so the value is swapped and the rest of the TEL line stays.
  theirs.replace(theirs.find("text:1"), 6, "text:theirs");
  WriteFile(vdir / bob, theirs);
  const CommandResult r = Phone();
  EXPECT_NE(r.out.find("conflict: entry 1 \"Bob\" ours and " + bob + " both changed"),
            std::string::npos)
      << r.out;
  // Ours keeps its place as the first entry, and theirs is added at the end, behind Cy, so the
  // existing entries do not move.
  EXPECT_EQ(ReadFile(Book()), Record("Bob", "", "", "", "", "ours") +
                                  Record("Cy", "", "", "", "", "2") +
                                  Record("Bob", "", "", "", "", "theirs"));
  // The old file takes our number and their version moves to a file of its own, which makes three.
  // The run after that must find no conflict, so both copies have to be in the saved state.
  EXPECT_NE(ReadFile(vdir / bob).find("text:ours"), std::string::npos);
  ASSERT_EQ(Files().size(), 3u);
  EXPECT_NE(FileWith("text:theirs"), bob);
  EXPECT_NE(Phone().out.find("conflicts 0"), std::string::npos);
}

TEST_F(Sync, ADeleteMeetsAChangeAndTheChangeWins) {
  WriteFile(Book(),
            Record("Gone here", "", "", "", "", "1") + Record("Gone there", "", "", "", "", "2"));
  Phone();
  const std::string here = FileWith("FN:Gone here"), there = FileWith("FN:Gone there");
  // Sets up both directions at once: "Gone here" is deleted in the book and changed in its card,
  // while "Gone there" is changed in the book and its card removed.
  WriteFile(Book(), Record("Gone there", "", "", "", "", "2 new"));
  std::string changed = ReadFile(vdir / here);
  changed.replace(changed.find("text:1"), 6, "text:1 new");
  WriteFile(vdir / here, changed);
  fs::remove(vdir / there);
  Phone();
  // The entry brought back from its card is added at the end, not where it stood before the
  // delete. The removed card comes back under its old file name.
  EXPECT_EQ(ReadFile(Book()), Record("Gone there", "", "", "", "", "2 new") +
                                  Record("Gone here", "", "", "", "", "1 new"));
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_NE(ReadFile(vdir / there).find("text:2 new"), std::string::npos);
}

TEST_F(Sync, ADryRunListsBothSidesAndChangesNothing) {
  WriteFile(Book(), Record("Ours", "", "", "", "", "1"));
  Phone();
  // Leaves something to do on each side: a changed number to write out and a new card to take in.
  WriteFile(Book(), Record("Ours", "", "", "", "", "2"));
  WriteFile(vdir / "x.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Th\xC3\xA9o\r\nEND:VCARD\r\n");
  const auto files = Files();
  // The state is compared as well as the files: if a dry run saved it, the next real sync could
  // take these changes for done and leave them out.
  const std::string state = ReadFile(tavotool::SyncStatePath(data, "DIALER.DAT", vdir));
  const CommandResult r = Phone(true);
  EXPECT_NE(r.out.find(vdir.string() + ": would write"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("x.vcf: line 1: add name \"Th\xC3\xA9o\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DIALER.DAT: would add 1"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(Book()), Record("Ours", "", "", "", "", "2"));
  EXPECT_EQ(Files(), files);
  EXPECT_EQ(ReadFile(tavotool::SyncStatePath(data, "DIALER.DAT", vdir)), state);
}

TEST_F(Sync, RefusesWhileThePhoneBookRunsAndABadCardStopsBeforeAnyWrite) {
  WriteFile(Book(), Record("Ann"));
  {
    // The inner block lets go of the lock before the second run, which would otherwise be refused
    // for the lock and never get to the bad card.
    const kit::DataLock running = kit::DataLock::Take(Book());
    const CommandResult r = Run({"phone", "sync", vdir.string(), "--data", data.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(vdir));
  }
  fs::create_directory(vdir);
  WriteFile(vdir / "bad.vcf", "BEGIN:VCARD\r\nFN:x\r\n");
  const CommandResult r = Run({"phone", "sync", vdir.string(), "--data", data.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.vcf: line 1: the card begun here has no END:VCARD"), std::string::npos)
      << r.err;
  // Ann was ready to be written to the vdir, so bad.vcf alone there shows that the cards are read
  // and checked before the first write.
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_EQ(ReadFile(Book()), Record("Ann"));
}

TEST_F(Sync, ATimedEventKeepsItsTimesAndAlarmWhenItsNoteChanges) {
  fs::create_directory(vdir);
  // The times have no Z and no time zone, so they are local times and the note shows 10:00
  // wherever the test runs.
  WriteFile(vdir / "meet.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//EN\r\nBEGIN:VEVENT\r\nUID:meet\r\n"
            "DTSTAMP:20270101T000000Z\r\nDTSTART:20270105T100000\r\nDTEND:20270105T110000\r\n"
            "SUMMARY:Meet\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:soon\r\n"
            "TRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  const auto notes = [&] {
    const CommandResult r = Run({"calendar", "sync", vdir.string(), "--data", data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  notes();
  const std::string file = ReadFile(data / "TAVOCALE.DAT");
  EXPECT_NE(file.find("10:00-11:00 Meet\r\n"), std::string::npos) << file;
  std::string changed = file;
  // In the note the times stand in front of the summary. The sync has to take the line apart
  // again, or the summary would come back as "10:00-11:00 Meet Ann".
  changed.replace(changed.find("Meet"), 4, "Meet Ann");
  WriteFile(data / "TAVOCALE.DAT", changed);
  notes();
  // SUMMARY alone differs from the file first written; DTSTAMP and the alarm, which the changed
  // note does not touch, stay as they were.
  EXPECT_EQ(ReadFile(vdir / "meet.ics"),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//EN\r\nBEGIN:VEVENT\r\nUID:meet\r\n"
            "DTSTAMP:20270101T000000Z\r\nDTSTART:20270105T100000\r\nDTEND:20270105T110000\r\n"
            "SUMMARY:Meet Ann\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:soon\r\n"
            "TRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
}

TEST_F(Sync, ANoteChangedOnBothSidesIsKeptTwiceEachEventWithItsOwnUid) {
  // The literal is split after \xFE because a hex escape takes in all the hex digits that follow,
  // and the date begins with some.
  WriteFile(data / "TAVOCALE.DAT",
            "\xFE"
            "01-05-2027    1 \r\nLunch\r\n");
  const auto notes = [&] {
    const CommandResult r = Run({"calendar", "sync", vdir.string(), "--data", data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  notes();
  const std::string lunch = FileWith("SUMMARY:Lunch");
  WriteFile(data / "TAVOCALE.DAT",
            "\xFE"
            "01-05-2027    1 \r\nLunch ours\r\n");
  std::string theirs = ReadFile(vdir / lunch);
  // The 13 is the length of "SUMMARY:Lunch", so the new summary replaces the old one whole.
  theirs.replace(theirs.find("SUMMARY:Lunch"), 13, "SUMMARY:Lunch theirs");
  WriteFile(vdir / lunch, theirs);
  EXPECT_NE(notes().find("conflicts 1, both sides kept"), std::string::npos);
  // Both notes stand under the same date, ours first.
  EXPECT_EQ(ReadFile(data / "TAVOCALE.DAT"),
            "\xFE"
            "01-05-2027    1 \r\nLunch ours\r\n"
            "\xFE"
            "01-05-2027    1 \r\nLunch theirs\r\n");
  const std::string copy = FileWith("SUMMARY:Lunch theirs");
  ASSERT_NE(copy, lunch);
  // Taking the 4 characters of ".ics" off the file name leaves the UUID that the copy's UID must
  // hold. With the first event's UID, the two would pass for one event.
  EXPECT_NE(ReadFile(vdir / copy).find("UID:urn:uuid:" + copy.substr(0, copy.size() - 4)),
            std::string::npos);
  EXPECT_NE(ReadFile(vdir / lunch).find("SUMMARY:Lunch ours"), std::string::npos);
}

TEST_F(Sync, AnExportGivesAnEntryTheSameUidAfterADeleteBeforeIt) {
  // Without -o the export goes to standard output. Each UID is taken up to the CR that ends its
  // line, and the step of 4 moves the next search past the "UID:" just found.
  const auto uids = [&] {
    const CommandResult r = Run({"phone", "export", "--data", data.string()});
    std::vector<std::string> found;
    for (std::size_t at = 0; (at = r.out.find("UID:", at)) != std::string::npos; at += 4)
      found.push_back(r.out.substr(at, r.out.find('\r', at) - at));
    return found;
  };
  WriteFile(Book(), Record("First") + Record("Twin") + Record("Twin"));
  const std::vector<std::string> before = uids();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_NE(before[1], before[2]);
  WriteFile(Book(), Record("Twin") + Record("Twin"));
  // No sync has run here, so no saved state can help: the UID has to come from the entry's bytes
  // and from which of the equal copies it is, not from its place. The Twins move from second and
  // third to first and second and keep theirs.
  EXPECT_EQ(uids(), std::vector<std::string>(before.begin() + 1, before.end()));
}

}  // namespace
