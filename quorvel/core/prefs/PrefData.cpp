/*
 * Binds the authored part of each preference entry, its key and default, and writes new values
 * through to the store; the cached value is not bound.
 */
#include "quorvel/core/prefs/PrefData.h"

#include "engine/prefs/Prefs.h"

void PrefIntData::Bind(engine::RecordBuilder<PrefIntData>& record) {
    record.Field("PrefName", &PrefIntData::PrefName).Field("DefaultValue", &PrefIntData::DefaultValue);
}

void PrefIntData::val(std::int32_t value) {
    // The cache changes first, so if the store throws, the entry already returns the new value.
    _val = value;
    engine::Prefs::SetInt(PrefName, value);
}

void PrefFloatData::Bind(engine::RecordBuilder<PrefFloatData>& record) {
    record.Field("PrefName", &PrefFloatData::PrefName).Field("DefaultValue", &PrefFloatData::DefaultValue);
}

void PrefFloatData::val(float value) {
    _val = value;
    engine::Prefs::SetFloat(PrefName, value);
}

void PrefStringData::Bind(engine::RecordBuilder<PrefStringData>& record) {
    record.Field("PrefName", &PrefStringData::PrefName).Field("DefaultValue", &PrefStringData::DefaultValue);
}

void PrefStringData::val(std::string_view value) {
    _val = value;
    engine::Prefs::SetString(PrefName, value);
}
