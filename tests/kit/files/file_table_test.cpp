// SPDX-License-Identifier: MIT
#include "kit/files/file_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "kit/console/numbers.h"
#include "kit/context/context.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::TestMachine;
using tavo_test::WriteFile;

// Runs the file table against real files in a temporary directory: items, lines and blocks read,
// text and records written, files renamed, replaced and refused. A test typically prepares a file
// with WriteFile, works on it under a file number and compares the bytes with ReadFile, after
// Close where output is held back until then. Failures arrive as kit::ServiceError with a code and
// a text that names the file, except under the policy of the last test, where calls return
// defaults. The fixture's f refers into the machine t, so it must stay declared after it.
struct Files : ::testing::Test {
  TempDir dir;
  TestMachine t;
  kit::FileTable& f = t.k.Files();
};

TEST_F(Files, ReadItemSplitsAtCommasAndLineEnds) {
  // Blanks before an item and between a closing quote and its comma are dropped, a comma inside
  // quotes does not split, and the last item needs no line end.
  WriteFile("IN.TXT", "  one,two\r\n\"quoted, with comma\" ,x\r\n\r\nlast");
  const int n = f.FreeFileNumber();
  f.Open(n, "IN.TXT", kit::FileMode::kInput);
  EXPECT_EQ(f.ReadItem(n), "one");
  EXPECT_EQ(f.ReadItem(n), "two");
  EXPECT_EQ(f.ReadItem(n), "quoted, with comma");
  EXPECT_EQ(f.ReadItem(n), "x");
  EXPECT_EQ(f.ReadItem(n), "");  // an empty line is an empty item
  EXPECT_FALSE(f.EndOfFile(n));
  EXPECT_EQ(f.ReadItem(n), "last");
  EXPECT_TRUE(f.EndOfFile(n));
  try {
    f.ReadItem(n);
    ADD_FAILURE() << "a read past the end must fail";
  } catch (const kit::ServiceError& e) {
    EXPECT_STREQ(e.what(), "Input past end of file: IN.TXT");  // names the file it was reading
  }
}

// A read that fails is reported as the failure it is, never as the end of the file. Reading
// /proc/self/mem at its start fails with EIO, and it is a regular file.
TEST_F(Files, AFailedReadIsNoEndOfFile) {
  std::filesystem::create_symlink("/proc/self/mem", "MEM.DAT");
  for (const bool whole_line : {false, true}) {
    SCOPED_TRACE(whole_line ? "ReadWholeLine" : "ReadItem");
    // Opened anew on each pass; the guard's destructor closes the file when the read throws,
    // before the handler runs.
    kit::OpenedFile n(f, "MEM.DAT", kit::FileMode::kInput);
    try {
      if (whole_line)
        f.ReadWholeLine(*n);
      else
        f.ReadItem(*n);
      ADD_FAILURE() << "the read must fail";
    } catch (const kit::ServiceError& e) {
      EXPECT_EQ(e.code, kit::err::kDeviceIo);
      EXPECT_STREQ(e.what(), "Device I/O error: MEM.DAT: Input/output error");
    }
  }
}

// The guard gives back its number on every way out, so a later open of the same file works.
TEST_F(Files, AnOpenedFileIsClosedOnEveryWayOut) {
  WriteFile("IN.TXT", "one\r\n");
  try {
    kit::OpenedFile n(f, "IN.TXT", kit::FileMode::kInput);
    EXPECT_TRUE(f.IsOpen(*n));
    // The file holds a single item, so the second of the two reads throws while the guard is in
    // scope.
    f.ReadItems(*n, 2);  // past the end: throws
  } catch (const kit::ServiceError&) {
  }
  EXPECT_EQ(f.FreeFileNumber(), 1);
  kit::OpenedFile out(f, "IN.TXT", kit::FileMode::kOutput);
  f.WriteText(*out, "two");
  out.Close();
  // The guard still yields its number after Close, so the table can be asked about it.
  EXPECT_FALSE(f.IsOpen(*out));
  EXPECT_EQ(ReadFile("IN.TXT"), "two\r\n");
}

// One mapping serves the file table, the register and the note file.
TEST(FileError, HostErrorsAsDosErrors) {
  // EISDIR and EROFS share one code, so the text keeps the system's reason in parentheses, as it
  // does for ENOSPC; EIO puts it after a colon, and the other rows give only the DOS text and the
  // name.
  const struct {
    int error;
    int code;
    const char* text;
  } cases[] = {
      {ENOENT, kit::err::kFileNotFound, "File not found: A.DAT"},
      {ENOTDIR, kit::err::kPathNotFound, "Path not found: A.DAT"},
      {EISDIR, kit::err::kPathFileAccess, "Path/File access error: A.DAT (Is a directory)"},
      {EROFS, kit::err::kPathFileAccess, "Path/File access error: A.DAT (Read-only file system)"},
      {ENOSPC, kit::err::kDiskFull, "Disk full: A.DAT (No space left on device)"},
      {EEXIST, kit::err::kFileExists, "File already exists: A.DAT"},
      {ENAMETOOLONG, kit::err::kBadFileName, "Bad file name: A.DAT"},
      {EIO, kit::err::kDeviceIo, "Device I/O error: A.DAT: Input/output error"},
  };
  for (const auto& c : cases) {
    const kit::ServiceError e = kit::FileError(c.error, "A.DAT");
    EXPECT_EQ(e.code, c.code) << c.text;
    EXPECT_STREQ(e.what(), c.text);
  }
}

TEST_F(Files, ReadItemEndsAtALineFeedOnItsOwn) {
  WriteFile("IN.TXT", "menu\nx,y\nB&W\r\nlast\n");
  f.Open(1, "IN.TXT", kit::FileMode::kInput);
  // Bare line feeds and CR LF pairs may be mixed in one file, and the line feed after "last" does
  // not yield a sixth, empty item.
  EXPECT_EQ(f.ReadItems(1, 5), (std::vector<std::string>{"menu", "x", "y", "B&W", "last"}));
  EXPECT_TRUE(f.EndOfFile(1));
}

TEST_F(Files, ReadWholeLineKeepsCommasAndBlanks) {
  WriteFile("IN.TXT", "  a, b  \r\nnext\r\n");
  f.Open(1, "IN.TXT", kit::FileMode::kInput);
  EXPECT_EQ(f.ReadWholeLine(1), "  a, b  ");
  EXPECT_EQ(f.ReadWholeLine(1), "next");
  EXPECT_TRUE(f.EndOfFile(1));
}

// A seek drops what the reads before it had buffered, also the end they had met.
TEST_F(Files, SeekInputReadsOnFromThePlace) {
  WriteFile("IN.TXT", "first\r\nsecond\r\nthird");
  f.Open(1, "IN.TXT", kit::FileMode::kInput);
  EXPECT_EQ(f.ReadWholeLine(1), "first");
  // "first" and its line end take 7 bytes, so offset 10 is 3 bytes into "second" and the rest of
  // that line is "ond".
  f.SeekInput(1, 10);
  EXPECT_EQ(f.ReadWholeLine(1), "ond");
  EXPECT_EQ(f.ReadWholeLine(1), "third");
  EXPECT_TRUE(f.EndOfFile(1));
  f.SeekInput(1, 0);
  EXPECT_EQ(f.ReadWholeLine(1), "first");
  // The file is 20 bytes long. Seeking beyond it is no error: the end of the file is reported, and
  // ReadBlock returns 0 instead of throwing.
  f.SeekInput(1, 100);
  EXPECT_TRUE(f.EndOfFile(1));
  char block[4];
  EXPECT_EQ(f.ReadBlock(1, block), 0u);
}

TEST_F(Files, WritersProduceTheClassicForms) {
  f.Open(1, "OUT.TXT", kit::FileMode::kOutput);
  f.WriteText(1, "plain");
  // Ends no line: "ab" is filled with blanks to 14 columns, and the next text goes on in the same
  // line.
  f.WriteZoned(1, "ab");
  f.WriteText(1, "c");
  // Strings are quoted, even an empty one, while numbers stand bare and whole ones lose their
  // fraction: 5.0 is written as 5.
  f.WriteText(1, kit::QuotedLine({std::string("x y"), 5.0, -1.5, std::string("")}));
  f.Close(1);
  EXPECT_EQ(ReadFile("OUT.TXT"), "plain\r\nab            c\r\n\"x y\",5,-1.5,\"\"\r\n");
}

TEST_F(Files, OutputReplacesTheOldFileOnlyWhenClosed) {
  WriteFile("DATA.TXT", "old\r\n");
  f.Open(1, "DATA.TXT", kit::FileMode::kOutput);
  f.WriteText(1, "new");
  EXPECT_EQ(ReadFile("DATA.TXT"), "old\r\n");
  f.Close(1);
  EXPECT_EQ(ReadFile("DATA.TXT"), "new\r\n");
  int entries = 0;
  // Counts every entry of the directory, hidden ones included, so a leftover is noticed whatever
  // its name.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary left behind
}

TEST_F(Files, RewritingAFileKeepsItsPermissions) {
  namespace fs = std::filesystem;
  WriteFile("PRIVATE.DAT", "old\r\n");
  // Closing an output file puts new content in place of the old file, so the narrower rights have
  // to be carried over to it.
  fs::permissions("PRIVATE.DAT", fs::perms::owner_read | fs::perms::owner_write);
  f.Open(1, "PRIVATE.DAT", kit::FileMode::kOutput);
  f.WriteText(1, "new");
  f.Close(1);
  EXPECT_EQ(ReadFile("PRIVATE.DAT"), "new\r\n");
  EXPECT_EQ(fs::status("PRIVATE.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  if (::geteuid() == 0) return;  // root may write a read-only file anyway
  fs::permissions("PRIVATE.DAT", fs::perms::owner_read);
  // Refused at the open already. Renaming over a file needs rights to the folder, not to the file,
  // so a replacement would not by itself be stopped by the read-only mode.
  EXPECT_THROW(f.Open(1, "PRIVATE.DAT", kit::FileMode::kOutput), kit::ServiceError);
  EXPECT_EQ(ReadFile("PRIVATE.DAT"), "new\r\n");
}

TEST_F(Files, AppendAddsToTheEnd) {
  WriteFile("LOG.TXT", "a\r\n");
  f.Open(1, "LOG.TXT", kit::FileMode::kAppend);
  f.WriteText(1, "b");
  f.Close(1);
  EXPECT_EQ(ReadFile("LOG.TXT"), "a\r\nb\r\n");
}

TEST_F(Files, RandomRecordsInPlace) {
  f.Open(1, "REC.DAT", kit::FileMode::kRandom, 4);
  // Records are numbered from 1 and may be written in any order: record 2 goes to offset 4 before
  // record 1 exists.
  f.WriteRecord(1, 2, "BBBB");
  f.WriteRecord(1, 1, "AA");  // short records are padded with zero bytes
  EXPECT_EQ(f.Length(1), 8);
  EXPECT_EQ(f.ReadRecord(1, 1), std::string("AA\0\0", 4));
  EXPECT_EQ(f.ReadNextRecord(1), "BBBB");
  // Reading the last record is not yet the end. The next read goes past it, returns a record of
  // zero bytes instead of throwing, and only then is the end reported.
  EXPECT_FALSE(f.EndOfFile(1));
  EXPECT_EQ(f.ReadNextRecord(1), std::string(4, '\0'));
  EXPECT_TRUE(f.EndOfFile(1));
  f.Close(1);
  EXPECT_EQ(ReadFile("REC.DAT"), std::string("AA\0\0BBBB", 8));
}

// Offsets past 2 GiB, in a sparse file of 29,418,000 records of 73 bytes, the last one written.
TEST_F(Files, RecordsPastTwoGibibytes) {
  // 29,418,000 * 73 = 2,147,514,000 bytes, just above 2^31 = 2,147,483,648, so a signed 32-bit
  // offset would overflow before the last record.
  constexpr long kCount = 29418000;
  const std::string last(73, 'L');
  {
    std::ofstream big("BIG.DAT", std::ios::binary);
    // Seeking ahead before the only write leaves a hole, so the file takes little disk space; the
    // enclosing block closes the stream before the table opens the file.
    big.seekp(static_cast<std::streamoff>(kCount - 1) * 73);
    big << last;
  }
  f.Open(1, "BIG.DAT", kit::FileMode::kRandom, 73);
  EXPECT_EQ(f.Length(1), kCount * 73);
  EXPECT_EQ(f.ReadRecord(1, kCount), last);
  // The third argument is the number of records before the insertion, so inserting at kCount + 1
  // adds at the end.
  f.InsertRecord(1, kCount + 1, kCount, std::string(73, 'N'));
  EXPECT_EQ(f.ReadRecord(1, kCount + 1), std::string(73, 'N'));
  // Goes in before the old last record, which moves up by one; the file now ends in M, L, N.
  f.InsertRecord(1, kCount, kCount + 1, std::string(73, 'M'));
  EXPECT_EQ(f.ReadRecord(1, kCount), std::string(73, 'M'));
  EXPECT_EQ(f.ReadRecord(1, kCount + 1), last);
  // Takes out M, so L is back at kCount and N follows it; the second call removes N, with the
  // count already one lower.
  f.DeleteRecord(1, kCount, kCount + 2);
  f.DeleteRecord(1, kCount + 1, kCount + 1);
  EXPECT_EQ(f.Length(1), kCount * 73);
  EXPECT_EQ(f.ReadRecord(1, kCount), last);
  f.Close(1);
}

TEST_F(Files, NamesResolveWithoutRegardToCase) {
  WriteFile("config.ifo", "x\r\n");
  f.Open(1, "CONFIG.IFO", kit::FileMode::kInput);
  EXPECT_EQ(f.ReadItem(1), "x");
  f.Close(1);
  f.Open(2, "New.Dat", kit::FileMode::kRandom, 1);
  f.Close(2);
  EXPECT_TRUE(std::filesystem::exists("New.Dat"));  // new files keep the program's spelling
}

TEST_F(Files, FailuresCarryTheirNumbers) {
  // Returns the code of the ServiceError an action throws, or 0 if it goes through; other
  // exceptions escape and fail the test.
  auto code = [&](auto&& action) {
    try {
      action();
    } catch (const kit::ServiceError& e) {
      return e.code;
    }
    return 0;
  };
  EXPECT_EQ(code([&] { f.Open(1, "MISSING.TXT", kit::FileMode::kInput); }),
            kit::err::kFileNotFound);
  EXPECT_EQ(code([&] { f.ReadItem(7); }), kit::err::kBadFileNumber);
  std::filesystem::create_directory("ADIR");
  EXPECT_EQ(code([&] { f.Open(1, "ADIR", kit::FileMode::kInput); }), kit::err::kPathFileAccess);
  EXPECT_EQ(code([&] { f.Open(1, "ADIR", kit::FileMode::kOutput); }), kit::err::kPathFileAccess);
  // A failed open must not leave its number taken.
  EXPECT_FALSE(f.IsOpen(1));
  EXPECT_EQ(code([&] { f.Delete("NOPE.DAT"); }), kit::err::kFileNotFound);
  WriteFile("A.DAT", "a");
  WriteFile("B.DAT", "b");
  // Rename refuses an existing target and leaves both files in place, so Replace can then move the
  // same A.DAT over B.DAT.
  EXPECT_EQ(code([&] { f.Rename("A.DAT", "B.DAT"); }), kit::err::kFileExists);
  f.Replace("A.DAT", "B.DAT");
  EXPECT_EQ(ReadFile("B.DAT"), "a");
  EXPECT_FALSE(std::filesystem::exists("A.DAT"));
}

// A FIFO where a data file should be neither blocks an open (no writer ever comes) nor is
// replaced by a regular file; every way in names it.
TEST_F(Files, AFifoIsRefusedInEveryModeAndStaysAFifo) {
  ASSERT_EQ(::mkfifo("PIPE.DAT", 0644), 0);
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"input", [&] { f.Open(1, "PIPE.DAT", kit::FileMode::kInput); }},
      {"append", [&] { f.Open(1, "PIPE.DAT", kit::FileMode::kAppend); }},
      {"random", [&] { f.Open(1, "PIPE.DAT", kit::FileMode::kRandom, 73); }},
      {"output", [&] { f.Open(1, "PIPE.DAT", kit::FileMode::kOutput); }},
      {"whole read", [&] { f.ReadWholeFile("PIPE.DAT"); }},
      {"whole write", [&] { f.WriteWholeFile("PIPE.DAT", "x", "temp.tmp"); }}};
  for (const auto& [way, open] : ways) {
    try {
      open();
      ADD_FAILURE() << way << ": taken";
    } catch (const kit::ServiceError& e) {
      EXPECT_EQ(e.code, kit::err::kPathFileAccess) << way;
      EXPECT_STREQ(e.what(), "Path/File access error: PIPE.DAT (not a regular file)") << way;
    }
    EXPECT_FALSE(f.IsOpen(1)) << way;
  }
  EXPECT_EQ(std::filesystem::status("PIPE.DAT").type(), std::filesystem::file_type::fifo);
  // The whole write was given this name for its temporary, and a refused write must not leave one
  // behind.
  EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
}

TEST_F(Files, AFailedWriteLeavesTheOldFileAsItWas) {
  WriteFile("KEEP.TXT", "old\r\n");
  {
    // A file size limit makes the write fail for any user, root included.
    const tavo_test::FileSizeLimit room(16);
    f.Open(1, "KEEP.TXT", kit::FileMode::kOutput);
    // 100 bytes do not fit the limit of 16, and the error has to come from the write itself, not
    // first at the close.
    EXPECT_THROW(f.WriteText(1, std::string(100, 'x')), kit::ServiceError);
  }
  // The limit ended with the block, so closing now has room to write; even so, the failed output
  // must not take the old file's place.
  f.CloseAll();
  EXPECT_EQ(ReadFile("KEEP.TXT").substr(0, 5), "old\r\n");
}

TEST_F(Files, BeepAndGoOnReturnsDefaults) {
  t.k.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
  f.Open(1, "MISSING.TXT", kit::FileMode::kInput);
  EXPECT_EQ(f.ReadItem(1), "");
  // One beep for the open that fails and one for the read on number 1, which was never opened.
  EXPECT_EQ(t.frontend.Beeps(), 2);
}

}  // namespace
