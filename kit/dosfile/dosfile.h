// SPDX-License-Identifier: MIT
#pragma once
// Small routines that reach DOS, the BIOS clock and the printer directly: whether files exist,
// which match a pattern, how many lines a text file has, which drives there are, a delay in
// clock ticks, whether the printer is ready, and a character substitution. The file and
// directory routines never let a critical error prompt: they end with their failure value
// (false for a question) instead.
#include <string>
#include <vector>

namespace kit {

class Context;

// Major x 100 + minor: DOS 3.30 gives 330; a DOS window under OS/2 gives 1000 or more.
int DosVersion(Context& k);

// Names and patterns of 1 to 64 characters; anything else is "not found". Files that match are
// normal, read-only, hidden, system and archive files: directories and labels never do.
bool FileExists(Context& k, const std::string& name);
int CountMatchingFiles(Context& k, const std::string& pattern);
// names[0] holds the pattern; names 1, 2, ... receive the matches in their first 12 characters,
// blank-filled. Stops at the first element shorter than 12 characters or past the end.
void ListMatchingFiles(Context& k, std::vector<std::string>& names);
// Lines ended by carriage returns, plus a last line without one; -1 on failure or when the work
// buffer holds fewer than 256 characters. The file is read through the buffer.
int CountTextLines(Context& k, const std::string& name, std::string& buffer);

// The first character is the drive letter, in either case.
bool DriveSelectable(Context& k, const std::string& letter);
// The character code of the last drive reached by selecting upward from the current one.
int HighestDrive(Context& k);
// Empty: the current drive.
bool DriveDirReadable(Context& k, const std::string& letter);

// Waits for `ticks` changes of the BIOS tick count's low byte; 0 or less returns at once.
void TickDelay(Context& k, int ticks);
// Printer 1 is LPT1. Tests with a blank and then a backspace, so nothing visible is printed.
bool PrinterReady(Context& k, int printer);

// Every character equal to search[0] becomes replacement[0]; nothing happens when any of the
// three texts is empty.
void SubstituteChar(std::string& text, const std::string& search, const std::string& replacement);

}  // namespace kit
