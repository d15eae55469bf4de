#include "quorvel/services/analytics/ConfigVariable.h"

namespace Quorvel::Utility {

void ConfigVariable::Bind(engine::TypeBuilder<ConfigVariable>& type) { type.Field("name", &ConfigVariable::name); }

void BoolVariable::Bind(engine::TypeBuilder<BoolVariable>& type) { type.Field("value", &BoolVariable::value); }

// With no remote configuration behind the variables, each refresh keeps the authored value.
void BoolVariable::GetFromRemote() {}

void FloatVariable::Bind(engine::TypeBuilder<FloatVariable>& type) { type.Field("value", &FloatVariable::value); }

void FloatVariable::GetFromRemote() {}

void IntVariable::Bind(engine::TypeBuilder<IntVariable>& type) { type.Field("value", &IntVariable::value); }

void IntVariable::GetFromRemote() {}

} // namespace Quorvel::Utility
