#pragma once
// A share (alpha, fill amount, match, slider position) held within 0..1. NaN reads as 0, so a value
// computed from a zero-length range can never poison what it drives.

namespace engine::ui {

inline float ClampShare(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

} // namespace engine::ui
