#pragma once
// The build's identity, as a recorded play carries it: the sources' revision (with a digest of any
// changes not committed), the compiler and the target. Worked out again at every build.

const char* BuildIdentity();
