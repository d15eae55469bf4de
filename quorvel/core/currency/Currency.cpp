/*
 * Applies balance changes to one currency and writes each result straight to the preferences
 * store, so after a change memory and store hold the same number. Initialize has to run before the
 * changes, because the id it takes decides the store key; until then the id is 0 and a change
 * would land under the key of currency 0.
 */
#include "quorvel/core/currency/Currency.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/Prefs.h"

namespace Quorvel::Managers::Currencies {
namespace {

// Callers add or subtract in 64 bits, so the result cannot overflow before it is clamped:
// 2147483647 plus 1 comes back as 2147483647.
std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void Currency::Bind(engine::RecordBuilder<Currency>& record) {
    record.Field("currencyImage", &Currency::currencyImage)
        .Field("currencySign", &Currency::currencySign)
        .Field("currencyAmount", &Currency::currencyAmount)
        .Field("resetOnLevelChange", &Currency::resetOnLevelChange);
}

std::string Currency::PrefKey(std::int32_t cId) { return "Currency" + std::to_string(cId); }

void Currency::Initialize(std::int32_t cId) {
    currencyId = cId;
    if (!resetOnLevelChange) currencyAmount = engine::Prefs::GetInt(PrefKey(cId), 0);
}

void Currency::Earn(std::int32_t earningsAmount) {
    currencyAmount = Saturated(std::int64_t{currencyAmount} + earningsAmount);
    SetPref();
}

void Currency::Spend(std::int32_t spentAmount) {
    currencyAmount = Saturated(std::int64_t{currencyAmount} - spentAmount);
    SetPref();
}

void Currency::Reset(Events::EventArgs*) {
    engine::Prefs::SetInt(PrefKey(currencyId), 0);
    currencyAmount = 0;
}

void Currency::SetPref() const { engine::Prefs::SetInt(PrefKey(currencyId), currencyAmount); }

} // namespace Quorvel::Managers::Currencies
