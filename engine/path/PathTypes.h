#pragma once
// The path module's types that files name: the path component.

namespace engine {

void RegisterPathTypes();

} // namespace engine
