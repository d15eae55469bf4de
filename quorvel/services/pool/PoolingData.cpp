/*
 * Ties the authored field names of a pool entry, and of the list that holds the entries, to their
 * members; renaming one here disconnects the authored files that use it.
 */
#include "quorvel/services/pool/PoolingData.h"

namespace Quorvel::Managers::Pool {

void PoolObject::Bind(engine::RecordBuilder<PoolObject>& record) {
    record.Field("objectTemplate", &PoolObject::objectTemplate)
        .NoneWhenBroken("that pool stays empty")
        .Field("poolName", &PoolObject::poolName)
        .Field("objectCount", &PoolObject::objectCount)
        .Field("goBackOnDisable", &PoolObject::goBackOnDisable);
}

void PoolingData::Bind(engine::TypeBuilder<PoolingData>& type) { type.Field("poolObjects", &PoolingData::poolObjects); }

} // namespace Quorvel::Managers::Pool
