#pragma once
// Deleting a fixed-length record from a random-access file so that it is gone from the file at
// once: no stale copy left for a later compaction, which a failure or a signal could prevent.
#include <cstdint>
#include <system_error>

namespace kit {

// Deletes record `record` (from 1) of the `count` records of `record_length` bytes in the open
// file `fd`: the later records move down one place in large blocks, then the file is cut to
// (count - 1) records. SIGINT, SIGTERM and SIGHUP are held meanwhile, so the delete is whole or
// not begun; a signal held is delivered when it is done. No fsync: the file is right for every
// other reader at once, and a power loss is what the whole-file replaces guard against.
std::error_code DeleteRecord(int fd, std::uint64_t record, std::uint64_t count,
                             std::uint64_t record_length);

}  // namespace kit
