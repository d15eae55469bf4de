/*
 * Registers the PoolID names once and looks names up in the same table, giving null for a value
 * that has none.
 */
#include "quorvel/services/pool/PoolID.h"

#include "engine/core/Fields.h"

namespace Quorvel::Managers::Pool {

void RegisterPoolIDNames() {
    static const bool registered = (engine::RegisterEnum<PoolID>({{"Currency", PoolID::Currency},
                                                                  {"CurrencyDropElement", PoolID::CurrencyDropElement},
                                                                  {"CurrencyText", PoolID::CurrencyText}}),
                                    true);
    (void)registered;
}

const std::string* PoolIDName(PoolID poolId) {
    // Registered here as well, so that a lookup works even before a Bind has run.
    RegisterPoolIDNames();
    return engine::EnumTable<PoolID>().NameOf(static_cast<std::int64_t>(poolId));
}

} // namespace Quorvel::Managers::Pool
