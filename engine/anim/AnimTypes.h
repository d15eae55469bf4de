#pragma once
// The animation module's types that files name: animators, clips and controllers, and their files.

namespace engine {

void RegisterAnimTypes();

} // namespace engine
