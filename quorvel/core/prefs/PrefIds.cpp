#include "quorvel/core/prefs/PrefIds.h"

#include "engine/core/Fields.h"

namespace Quorvel::Managers {
namespace {

// The names live in the engine's enum tables, which authored files read too; they are filled on the
// first look-up so that no static initialisation order matters.
template <class E>
const std::string* NameIn(E id, std::initializer_list<std::pair<const char*, E>> names) {
    static const bool registered = (engine::RegisterEnum<E>(names), true);
    (void)registered;
    return engine::EnumTable<E>().NameOf(static_cast<std::int64_t>(id));
}

} // namespace

const std::string* PrefIdName(PrefIntID id) { return NameIn(id, {{"int1", PrefIntID::int1}}); }

const std::string* PrefIdName(PrefFloatID id) { return NameIn(id, {{"float1", PrefFloatID::float1}}); }

const std::string* PrefIdName(PrefStringID id) { return NameIn(id, {{"string1", PrefStringID::string1}}); }

} // namespace Quorvel::Managers
