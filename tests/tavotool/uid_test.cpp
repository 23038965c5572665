// SPDX-License-Identifier: MIT
// The UIDs an export gives never change from one version to the next: an address book or a
// calendar that took the last export would take changed ones for new entries and double them.
#include "tavotool/uid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tavotool::StableUid;

// Worked out by hand from the rule: two FNV-1a sums of the bytes, version 8, RFC 4122 variant.
TEST(Uids, AreMadeFromTheEntrysBytesByTheirRule) {
  EXPECT_EQ(StableUid("Ann"), "urn:uuid:f999bd19-9ff4-8d18-918b-a9f7ded86177");
}

// Each entry's first copy gets its bytes' UID, each later copy one of its own, however many
// other entries came in between.
TEST(Uids, EqualEntriesGetUidsOfTheirOwnInTheirOrder) {
  tavotool::EqualEntryUids uids;
  const auto entry = [](int i) { return "entry " + std::to_string(i); };
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(uids.Next(entry(i)), StableUid(entry(i))) << i;
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(uids.Next(entry(i)), StableUid(entry(i) + "\n#2")) << i;
  EXPECT_EQ(uids.Next(entry(7)), StableUid(entry(7) + "\n#3"));
}

}  // namespace
