#pragma once
// DictionaryData: an authored key and value; the asset catalogue turns arrays of these into maps.

#include <string>

#include "engine/core/Fields.h"

namespace Quorvel::Data {

template <class T>
struct DictionaryData {
    std::string key;
    T value{};

    static void Bind(engine::RecordBuilder<DictionaryData>& record) {
        record.Field("key", &DictionaryData::key).Field("value", &DictionaryData::value);
    }
    // Holds nothing to release.
    void Dispose() {}
};

} // namespace Quorvel::Data
