#pragma once
// The identifiers of PrefsManager entries, one enumeration per value type. An identifier names the
// entry whose PrefName is the identifier's own name as written here (int1 names the entry "int1"), so
// adding an entry means adding an enumerator of the same name.

#include <cstdint>
#include <string>

enum class PrefIntID : std::int32_t { int1 = 0 };
enum class PrefFloatID : std::int32_t { float1 = 0 };
enum class PrefStringID : std::int32_t { string1 = 0 };

namespace Quorvel::Managers {

// The enumerator's name ("int1"), or none for a value that has no name.
const std::string* PrefIdName(PrefIntID id);
const std::string* PrefIdName(PrefFloatID id);
const std::string* PrefIdName(PrefStringID id);

} // namespace Quorvel::Managers
