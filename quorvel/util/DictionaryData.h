#pragma once
// DictionaryData: an authored key and value; the asset catalogue turns arrays of these into maps. A
// value whose file cannot be loaded reads as none, with the error in the log: its key then gives none.

#include <string>

#include "engine/core/Fields.h"

namespace Quorvel::Data {

template <class T>
struct DictionaryData {
    std::string key;
    T value{};

    static void Bind(engine::RecordBuilder<DictionaryData>& record) {
        record.Field("key", &DictionaryData::key).Field("value", &DictionaryData::value);
        if constexpr (engine::detail::IsRef<T>::value) record.NoneWhenBroken("its key gives none");
    }
    // Holds nothing to release.
    void Dispose() {}
};

} // namespace Quorvel::Data
