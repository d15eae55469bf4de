#pragma once
// The path-generation types that files name: the generators, the road builder and the middle pieces.
// Handed to engine::RegisterModule by the framework's registration.

void RegisterPathGenTypes();
