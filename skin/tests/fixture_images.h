// The fixture DLLs of this program's own format, embedded at build time.
#pragma once

#include "core/bytes.h"

namespace morvane::testing {

// Exports Add @5, Mul @6, ReadGlobal @7, UseTwice @8, Weigh10 @10 by name and
// ordinal @9 without a name; imports NoteEvent by name and ordinal 17 from
// fixture_helper.dll; its entry point reports each call to NoteEvent.
ByteSet MainFixture();
// The same module with an entry point that reports the call and fails.
ByteSet FailingFixture();
// The same module with its sections 512 bytes apart in memory, as in the
// file: the headers, code and writable data share the first page.
ByteSet PackedFixture();
#ifdef _WIN32
// A C++ module with its runtime, exporting ThrowThrough, CleanupCount and
// ElementAt, which throw and catch exceptions inside it.
ByteSet ExceptionsFixture();
#endif

}  // namespace morvane::testing
