#pragma once
// The UI module's types, registered with RegisterModule so files can name them.

namespace engine::ui {

void RegisterUiTypes();

} // namespace engine::ui
