#pragma once
// The selected object's fields, each with an editor of its kind, all found in the type registry:
// numbers and vectors drag (a double-click types them), colours open a picker, booleans tick, enums
// choose by name, strings type, references show what they point to (a click selects it), lists,
// arrays, maps and records open into their elements, and a read-only property is shown greyed.
//
// Dragging writes as it goes; typed text is written when the field lets go (Enter, or a click
// elsewhere), so a value is never half typed into the game. A refused value is shown under its field
// with the reason until that field takes a value.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/inspector/Edits.h"
#include "engine/inspector/Items.h"

namespace engine {
class Object;
class TypeInfo;
} // namespace engine

namespace engine::inspector {

class PropertyPanel {
public:
    PropertyPanel(Edits& edits, ItemLog& items, std::function<void(Object*)> select)
        : edits_(edits), items_(items), select_(std::move(select)) {}

    // A scene object's own fields and each of its components'; an asset's fields.
    void Draw(Object& object);
    // Forgets the reasons shown for refused values.
    void ClearRefusals() { refusals_.clear(); }

private:
    // A field being typed or dragged: its own copy of the value while ImGui holds the item.
    struct Session {
        std::string key;
        std::shared_ptr<void> buffer;
        bool typed = false;
    };

    void Fields(Object& owner, const TypeInfo& type, const std::string& typeName, bool enabledRow);
    void Value(Object& owner, const std::string& typeName, const std::vector<FieldPathToken>& path,
               const std::string& pathText, const ValueType& type, const void* value, const char* label,
               bool readOnly, bool member);
    void Leaf(const EditTarget& target, const void* value, bool readOnly);
    void Commit(const EditTarget& target, const void* value);
    void Reference(const ValueType& type, const void* value);

    Edits& edits_;
    ItemLog& items_;
    std::function<void(Object*)> select_;
    Session session_;
    std::map<std::string, std::string> refusals_;  // by target key
};

} // namespace engine::inspector
