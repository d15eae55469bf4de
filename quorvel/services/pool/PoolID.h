#pragma once
// The pools. A value doubles as the index of its pool's entry in the pooling data, whose poolName must
// be the value's name as written here.

#include <cstdint>
#include <string>

enum class PoolID : std::int32_t {
    Currency = 0,
    CurrencyDropElement = 1,
    CurrencyText = 2,
};

namespace Quorvel::Managers::Pool {

// The value's name ("CurrencyText"), or none for a value that has no name.
const std::string* PoolIDName(PoolID poolId);
// Makes the names known to authored files; idempotent.
void RegisterPoolIDNames();

} // namespace Quorvel::Managers::Pool
