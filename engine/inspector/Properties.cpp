/*
 * Turns an object's registered fields into rows of ImGui editors and sends the edits back. Draw
 * opens a table per part, Fields walks the registry, Value recurses through lists, maps and
 * records, and Leaf runs the editor on a copy. The object's values are changed through Commit,
 * which hands them to Edits and keeps a refusal's reason under the target's key. Leaf's session
 * carries the copy from frame to frame while ImGui holds the item, and the same key ties it to its
 * field.
 */
#include "engine/inspector/Properties.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "engine/core/CallbackList.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Resources.h"
#include "engine/scene/ValueCodec.h"

namespace engine::inspector {
namespace {

const ImVec4 kRefused(1.0f, 0.45f, 0.40f, 1.0f);

// The last part of a qualified type name: "Quorvel.Utility.ChaseCam" reads "ChaseCam".
std::string ShortName(const std::string& qualified) {
    const std::size_t dot = qualified.rfind('.');
    return dot == std::string::npos ? qualified : qualified.substr(dot + 1);
}

// How a reference names what it points to.
std::string Named(const Object& target) {
    std::string name = target.GetName();
    // A target without a name falls back on its resource path, and one without a path reads
    // "unnamed".
    if (name.empty())
        if (const std::string* path = Resources::PathOf(target)) name = *path;
    return fmt::format("{} ({})", name.empty() ? "unnamed" : name, ShortName(target.GetType().Name()));
}

// A value as a file would write it, for the items tests read back.
std::string Describe(const ValueType& type, const void* value) {
    WriteContext context;
    context.omitDefaults = false;
    context.reference = [](const Object& target) { return Json(target.GetName()); };
    const Json written = WriteValue(type, value, context);
    // A string comes back bare, without JSON's quotes; other values keep their JSON form, such as
    // true or 2.5.
    return written.is_string() ? written.get<std::string>() : written.dump();
}

// A map key that a path can name: field paths join names with '.' and index with [ ].
bool Nameable(const std::string& key) { return !key.empty() && key.find_first_of(".[]") == std::string::npos; }

// Draws the editor of a plain value into `value`; true when it changed. `typed` comes back true
// for editors that are text fields, whose changes wait until they let go.
bool DrawLeaf(const ValueType& type, void* value, bool& typed, const std::string& label, ItemLog& items) {
    // The editors share the hidden label "##v", so ImGui tells them apart by the ids pushed around
    // them in Draw, Fields and Value. The casts are unchecked: value must hold the type its kind
    // says.
    switch (type.kind) {
    case ValueKind::Bool: return ImGui::Checkbox("##v", static_cast<bool*>(value));
    case ValueKind::Int: return ImGui::DragInt("##v", static_cast<int*>(value), 0.25f);
    case ValueKind::UInt32: return ImGui::DragScalar("##v", ImGuiDataType_U32, value, 0.25f);
    case ValueKind::Int64: return ImGui::DragScalar("##v", ImGuiDataType_S64, value, 0.25f);
    case ValueKind::Float: {
        // The limits matter at the ends: 250 moves 2.5 a pixel, while 0 would never leave its
        // place without the floor of 0.001.
        auto* number = static_cast<float*>(value);
        // A hundredth of the value per pixel dragged: fine tuning at any size.
        const float speed = std::clamp(std::fabs(*number) * 0.01f, 0.001f, 1000.0f);
        return ImGui::DragFloat("##v", number, speed, 0.0f, 0.0f, "%.4g");
    }
    case ValueKind::Double: {
        auto* number = static_cast<double*>(value);
        const float speed = std::clamp(static_cast<float>(std::fabs(*number)) * 0.01f, 0.001f, 1000.0f);
        return ImGui::DragScalar("##v", ImGuiDataType_Double, number, speed, nullptr, nullptr, "%.6g");
    }
    case ValueKind::String:
        typed = true;
        return ImGui::InputText("##v", static_cast<std::string*>(value));
    case ValueKind::Enum: {
        const std::int64_t current = type.getEnum(value);
        if (type.enumInfo->values.empty()) {
            // An enum without listed names is dragged as a number between its low and high ends.
            // The drag works on a 64-bit local, and setEnum puts the result back into the value's
            // own storage.
            std::int64_t number = current;
            if (!ImGui::DragScalar("##v", ImGuiDataType_S64, &number, 0.25f, &type.enumLow, &type.enumHigh)) return false;
            type.setEnum(value, number);
            return true;
        }
        // A number that has no name, say 7, shows as "7" and stays until an entry is picked.
        const std::string* name = type.enumInfo->NameOf(current);
        const std::string preview = name ? *name : std::to_string(current);
        bool changed = false;
        if (ImGui::BeginCombo("##v", preview.c_str())) {
            for (const auto& [entry, number] : type.enumInfo->values) {
                if (ImGui::Selectable(entry.c_str(), number == current)) {
                    type.setEnum(value, number);
                    changed = true;
                }
                // Noted inside the loop, as Note measures the last item drawn.
                items.Note("option:" + label + "=" + entry, entry);
            }
            ImGui::EndCombo();
        }
        return changed;
    }
    // The vector, colour and rectangle editors take a pointer to the first member and treat what
    // follows as an array, so those members must stay adjacent and in order.
    case ValueKind::Vector2: return ImGui::DragFloat2("##v", &static_cast<Vector2*>(value)->x, 0.02f, 0, 0, "%.3f");
    case ValueKind::Vector3: return ImGui::DragFloat3("##v", &static_cast<Vector3*>(value)->x, 0.02f, 0, 0, "%.3f");
    case ValueKind::Vector4: return ImGui::DragFloat4("##v", &static_cast<Vector4*>(value)->x, 0.02f, 0, 0, "%.3f");
    case ValueKind::Vector2Int: return ImGui::DragInt2("##v", &static_cast<Vector2Int*>(value)->x, 0.25f);
    case ValueKind::Vector3Int: return ImGui::DragInt3("##v", &static_cast<Vector3Int*>(value)->x, 0.25f);
    case ValueKind::Quaternion: {
        auto* rotation = static_cast<Quaternion*>(value);
        // The angles are derived anew on each call, and the quaternion is rebuilt only on a
        // change, so an untouched rotation is not altered by the round trip.
        Vector3 angles = rotation->EulerAngles();
        if (!ImGui::DragFloat3("##v", &angles.x, 0.5f, 0, 0, "%.1f")) return false;
        *rotation = Quaternion::Euler(angles);
        return true;
    }
    case ValueKind::Color:
        return ImGui::ColorEdit4("##v", &static_cast<Color*>(value)->r,
                                 ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreviewHalf);
    case ValueKind::Rect: return ImGui::DragFloat4("##v", &static_cast<Rect*>(value)->x, 0.5f, 0, 0, "%.2f");
    case ValueKind::LayerMask:
        // Hex digits count as typing: a mask on its way to 000000FF is held back until the field
        // lets go.
        typed = true;
        return ImGui::InputScalar("##v", ImGuiDataType_U32, &static_cast<LayerMask*>(value)->value, nullptr, nullptr,
                                  "%08X", ImGuiInputTextFlags_CharsHexadecimal);
    // A kind without an editor shows its type's name and reports no change, so nothing is written
    // for it.
    default: ImGui::TextDisabled("(%s)", type.name.c_str()); return false;
    }
}

} // namespace

void PropertyPanel::Draw(Object& object) {
    if (auto* scene = dynamic_cast<SceneObject*>(&object)) {
        ImGui::PushID(&object);
        Fields(object, SceneObject::StaticType(), SceneObject::StaticType().Name(), false);
        ImGui::PopID();
        for (const auto& component : scene->Components()) {
            Component& part = *component;
            const std::string& typeName = part.GetType().Name();
            // The address as id keeps two components of one type apart, since their headers and
            // tables carry the same labels.
            ImGui::PushID(&part);
            const bool open = ImGui::CollapsingHeader(ShortName(typeName).c_str(), ImGuiTreeNodeFlags_DefaultOpen);
            if (ImGui::IsItemHovered() && ShortName(typeName) != typeName) ImGui::SetTooltip("%s", typeName.c_str());
            // The transform is drawn without the enabled switch; other components get one.
            if (open) Fields(part, part.GetType(), typeName, &part != &scene->GetTransform());
            ImGui::PopID();
        }
        return;
    }
    ImGui::PushID(&object);
    ImGui::TextDisabled("%s", object.GetType().Name().c_str());
    Fields(object, object.GetType(), object.GetType().Name(), false);
    ImGui::PopID();
}

void PropertyPanel::Fields(Object& owner, const TypeInfo& type, const std::string& typeName, bool enabledRow) {
    // When BeginTable returns false, EndTable must not be called, hence the early return.
    if (!ImGui::BeginTable("fields", 2,
                           ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV))
        return;
    ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthStretch, 0.42f);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.58f);
    if (enabledRow) {
        // The cast is unchecked, so enabledRow may be true only for a component, as Draw sees to.
        // The target is built by hand around SetEnabled and IsEnabled instead of from a field
        // path.
        auto& component = static_cast<Component&>(owner);
        EditTarget enabled;
        enabled.owner = Ref<Object>(&owner);
        enabled.type = &ValueTypeOf<bool>();
        enabled.label = typeName + ".enabled";
        // The label alone is shared by components of the same type; the id in front separates
        // them, as in "12.3/Door.enabled" for index 12, generation 3.
        enabled.key = fmt::format("{}.{}/{}", owner.Id().index, owner.Id().generation, enabled.label);
        enabled.write = [](Object& target, const void* value) {
            static_cast<Component&>(target).SetEnabled(*static_cast<const bool*>(value));
        };
        enabled.read = [](const Object& target, void* out) {
            *static_cast<bool*>(out) = static_cast<const Component&>(target).IsEnabled();
        };
        // A local is enough here, since Leaf draws from a copy and keeps no pointer to it.
        const bool now = component.IsEnabled();
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("enabled");
        ImGui::TableSetColumnIndex(1);
        Leaf(enabled, &now, false);
    }
    for (const FieldInfo* field : type.Fields()) {
        ImGui::PushID(field->name.c_str());
        try {
            // The value stays in scope while its row is drawn, because Value works from the
            // pointer Get returns. The path starts as a single token without indices, and the last
            // argument tells plain fields from properties.
            const FieldValue value(*field, static_cast<const void*>(&owner));
            Value(owner, typeName, {{field->name, {}}}, field->name, *field->type, value.Get(), field->name.c_str(),
                  field->IsReadOnly(), !field->IsProperty());
        } catch (const std::exception& error) {
            // A getter that throws is reported in its row; the others are shown all the same.
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextUnformatted(field->name.c_str());
            ImGui::TableSetColumnIndex(1);
            ImGui::TextColored(kRefused, "%s", error.what());
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// Draws one row and, for an open container, calls itself for the elements. The path and its text
// grow together: field x of item 2 in "stops" has the text "stops[2].x", the tokens stops with
// index 2 and then x, and the label "x".
void PropertyPanel::Value(Object& owner, const std::string& typeName, const std::vector<FieldPathToken>& path,
                          const std::string& pathText, const ValueType& type, const void* value, const char* label,
                          bool readOnly, bool member) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    const std::string name = typeName + "." + pathText;
    switch (type.kind) {
    case ValueKind::List:
    case ValueKind::Array:
    case ValueKind::Map:
    case ValueKind::Record: {
        // An open node pushes an id that TreePop takes off at the end; a closed one pushes
        // nothing, so it returns before that, yet after its count and buttons are drawn.
        const bool open = ImGui::TreeNodeEx(pathText.c_str(), ImGuiTreeNodeFlags_SpanFullWidth, "%s", label);
        items_.Note("field:" + name);
        ImGui::TableSetColumnIndex(1);
        std::size_t count = 0;
        // A map is counted by walking it. The const_cast only fits forEach's parameter, as the
        // callback leaves the elements alone.
        if (type.kind == ValueKind::Map)
            type.forEach(const_cast<void*>(value), [&](const std::string&, void*) { ++count; });
        else if (type.kind != ValueKind::Record)
            count = type.count(value);
        ImGui::AlignTextToFramePadding();
        if (type.kind == ValueKind::Record)
            ImGui::TextDisabled("record");
        else
            ImGui::TextDisabled("%zu %s", count, type.kind == ValueKind::Map ? "entries" : "items");
        if (type.kind == ValueKind::List && !readOnly) {
            // Grows or shrinks by one at the end, written whole through the path.
            const EditTarget list = EditTarget::AtPath(owner, path, type, name, member);
            ImGui::SameLine();
            if (ImGui::SmallButton("+")) {
                // The resize is done on a copy, never on the value itself: 3 items become 4 in the
                // copy, which then goes through Commit and can be refused like any other edit.
                std::shared_ptr<void> longer = CopyValue(type, value);
                type.resize(longer.get(), count + 1);
                Commit(list, longer.get());
            }
            items_.Note("add:" + name);
            // The count is unsigned, so an empty list must not offer this button: 0 - 1 would wrap
            // to a huge size.
            if (count > 0) {
                ImGui::SameLine();
                if (ImGui::SmallButton("-")) {
                    std::shared_ptr<void> shorter = CopyValue(type, value);
                    type.resize(shorter.get(), count - 1);
                    Commit(list, shorter.get());
                }
                items_.Note("remove:" + name);
            }
            // A refused resize is kept under the list's own key and has to be shown here, as Leaf
            // shows only the refusals of single values.
            if (auto refused = refusals_.find(list.key); refused != refusals_.end()) {
                ImGui::TextColored(kRefused, "%s", refused->second.c_str());
                items_.Note("error:" + name, refused->second);
            }
        }
        if (!open) return;
        if (type.kind == ValueKind::Record) {
            for (const FieldInfo& field : type.record->fields) {
                // A fresh copy of the path for each field, so that siblings all start from the
                // same parent.
                std::vector<FieldPathToken> inner = path;
                inner.push_back({field.name, {}});
                ImGui::PushID(field.name.c_str());
                Value(owner, typeName, inner, pathText + "." + field.name, *field.type, field.Address(value),
                      field.name.c_str(), readOnly, member);
                ImGui::PopID();
            }
        } else if (type.kind == ValueKind::Map) {
            type.forEach(const_cast<void*>(value), [&](const std::string& key, void* element) {
                std::vector<FieldPathToken> inner = path;
                inner.push_back({key, {}});
                ImGui::PushID(key.c_str());
                // The flag is passed down, so an entry whose key a path cannot name is read-only
                // together with everything nested in it.
                Value(owner, typeName, inner, pathText + "." + key, *type.element, element, key.c_str(),
                      readOnly || !Nameable(key), member);
                ImGui::PopID();
            });
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                std::vector<FieldPathToken> inner = path;
                // An index belongs to the last token and does not start a new one: grid[1][2] is
                // the token grid with the indices 1 and 2.
                inner.back().indices.push_back(i);
                const std::string index = fmt::format("[{}]", i);
                ImGui::PushID(static_cast<int>(i));
                Value(owner, typeName, inner, pathText + index, *type.element, type.At(value, i), index.c_str(),
                      readOnly, member);
                ImGui::PopID();
            }
        }
        ImGui::TreePop();
        return;
    }
    default: break;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::TableSetColumnIndex(1);
    switch (type.kind) {
    // References, curves and callbacks are only displayed here: they build no EditTarget and so
    // never reach Commit.
    case ValueKind::Reference: Reference(type, value); items_.Note("field:" + name, Describe(type, value)); return;
    case ValueKind::Curve:
        ImGui::TextDisabled("curve of %d keys", static_cast<const AnimationCurve*>(value)->Length());
        return;
    case ValueKind::Callbacks: {
        const auto& entries = static_cast<const CallbackList*>(value)->Entries();
        if (entries.empty()) ImGui::TextDisabled("no calls");
        for (const Callback& entry : entries)
            ImGui::Text("%s.%s", entry.target ? entry.target->GetName().c_str() : "(none)", entry.method.c_str());
        return;
    }
    default: Leaf(EditTarget::AtPath(owner, path, type, name, member), value, readOnly);
    }
}

// Null reads "None" and cannot be clicked. Otherwise a button fills the cell and passes the target
// to the select_ callback; the "##ref" in its label is not displayed.
void PropertyPanel::Reference(const ValueType& type, const void* value) {
    Object* target = type.get(value);
    if (!target) {
        ImGui::TextDisabled("None");
        return;
    }
    // A click selects what it points to.
    if (ImGui::Button((Named(*target) + "##ref").c_str(), ImVec2(-FLT_MIN, 0))) select_(target);
}

// Draws one editor and decides when its value is written. With no session of its own it shows a
// new copy of the live value; once ImGui holds the item, session_ keeps the copy being edited
// until the item is let go.
void PropertyPanel::Leaf(const EditTarget& target, const void* value, bool readOnly) {
    const ValueType& type = *target.type;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::SetNextItemWidth(-FLT_MIN);
    // During its session a field shows the buffer and not the live value, so half-typed text
    // survives to the next frame and a setter that adjusts the value does not pull at a drag under
    // way.
    bool mine = session_.key == target.key;
    std::shared_ptr<void> fresh;
    void* shown = nullptr;
    if (mine) {
        shown = session_.buffer.get();
    } else {
        fresh = CopyValue(type, value);
        shown = fresh.get();
    }
    bool typed = false;
    ImGui::BeginDisabled(readOnly);
    const bool changed = DrawLeaf(type, shown, typed, target.label, items_);
    // Asked straight after the editor, since ImGui answers for the last item submitted.
    const bool active = ImGui::IsItemActive();
    ImGui::EndDisabled();
    // A combo's last item is in its list, when that is open: it is found where it was drawn.
    if (type.kind == ValueKind::Enum)
        items_.NoteAt("field:" + target.label, at.x, at.y, width, ImGui::GetFrameHeight(), Describe(type, shown));
    else
        items_.Note("field:" + target.label, Describe(type, shown));
    // Past this point values are written, so a read-only field leaves before it can open a session
    // or commit.
    if (readOnly) return;
    // Typing into a text field, or into a number a double-click turned into one.
    const bool typing = active && (typed || ImGui::TempInputIsActive(ImGui::GetActiveID()));
    // The first active frame opens the session. It copies what is shown, which already includes a
    // change made in this frame, because fresh is gone when the call ends.
    if (active && !mine) {
        session_ = {target.key, CopyValue(type, shown), false};
        shown = session_.buffer.get();
        mine = true;
    }
    // A drag from 1 to 3 is committed at each change on the way. Typing 25 only marks the session,
    // so the passing value 2 never reaches the object.
    if (typing && changed) session_.typed = true;
    if (changed && !typing) Commit(target, shown);
    // On letting go, typed text is committed once, and only if it was changed. Clearing the
    // session makes the next frame show the live value again, whether the edit was taken or
    // refused.
    if (mine && !active) {
        if (session_.typed) Commit(target, session_.buffer.get());
        session_ = {};
    }
    // The reason outlives the session: it is drawn each frame until a Commit with this key
    // succeeds or ClearRefusals is called.
    if (auto refused = refusals_.find(target.key); refused != refusals_.end()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kRefused);
        ImGui::TextWrapped("%s", refused->second.c_str());
        ImGui::PopStyleColor();
        items_.Note("error:" + target.label, refused->second);
    }
}

// An empty string from Write means the value was taken, which also clears an earlier refusal of
// the same target.
void PropertyPanel::Commit(const EditTarget& target, const void* value) {
    const std::string refused = edits_.Write(target, value);
    if (refused.empty()) {
        refusals_.erase(target.key);
        return;
    }
    std::string& shown = refusals_[target.key];
    // A drag can be refused frame after frame, so only a reason that differs from the one kept is
    // logged. A first refusal finds the new entry empty and is therefore logged.
    if (shown != refused) Log::Warning(fmt::format("Inspector: {} refused the value: {}", target.label, refused));
    shown = refused;
}

} // namespace engine::inspector
