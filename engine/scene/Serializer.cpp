/*
 * Turns scene, template and asset JSON into live objects and writes live objects back as JSON.
 * Reading takes two passes: Builder first creates the objects and components and registers their
 * ids, then Finish fills component fields and overrides, so a reference may point forward in the
 * file. An exception in either pass leads to Abort, which destroys what was built before the error
 * goes on. Saving also runs in two steps: Writer numbers the referenced objects, then writes them,
 * because a reference can only be written once its target has an id. A placed template is saved as
 * its path plus what differs from it.
 */
#include "engine/scene/Serializer.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/FieldPath.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/ValueCodec.h"

namespace engine {
namespace {

// Builds the position shown in error messages. An empty path adds no dot, so the key "objects"
// gives "objects", index 2 then gives "objects[2]", and the key "name" gives "objects[2].name".
std::string At(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string At(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Rejects a member outside `keys`, so a misspelt name is an error at its own path instead of being
// passed over. As elsewhere here, the code counts on Fail and Expected not returning: callers go
// on to use values that these checks have just ruled on.
void CheckKeys(const Json& json, std::initializer_list<std::string_view> keys, const ReadContext& context,
               const std::string& path, std::string_view what) {
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            std::string names;
            for (std::string_view key : keys) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", key);
            context.Fail(At(path, it.key()), fmt::format("unexpected member; {} has {}", what, names));
        }
}

// Asset references, shared by every file: {"asset": "path"} with an optional "ref" into a template.
Object* ResolveAsset(const Json& value, const ReadContext& context, const std::string& path) {
    // Callers have already seen that "asset" is present; only its type is checked here.
    const Json& where = value["asset"];
    if (!where.is_string()) context.Expected(At(path, "asset"), "an asset path", where);
    Asset* asset = nullptr;
    try {
        asset = Resources::LoadAsset(where.get<std::string>());
    } catch (const LoadError& error) {
        // BrokenFile is handed on with the new message, so the file that failed to load is still
        // known when the error is reported at the place that refers to it.
        context.Fail(path, fmt::format("cannot load asset '{}': {}", where.get<std::string>(), error.what()),
                     error.BrokenFile());
    }
    // Without "ref" the target is the asset itself. With {"asset": "path", "ref": 3} it is the
    // object or component that the template at that path knows by id 3.
    if (!value.contains("ref")) return asset;
    auto* placed = dynamic_cast<Template*>(asset);
    if (!placed) context.Fail(At(path, "ref"), "only a template has objects to refer to");
    const Json& id = value["ref"];
    if (!id.is_number_integer()) context.Expected(At(path, "ref"), "an id", id);
    Object* target = placed->FindById(id.get<std::int64_t>());
    if (!target)
        context.Fail(At(path, "ref"), fmt::format("template '{}' has no id {}", where.get<std::string>(), id.dump()));
    return target;
}

// The levels of the tree under `root`, itself included.
int TreeDepth(const SceneObject& root) {
    // Walks with its own stack instead of recursion, pairing each transform with its level. The
    // order of visits has no effect, as only the maximum is kept: a root alone gives 1, a root
    // with a child and a grandchild gives 3.
    int deepest = 0;
    std::vector<std::pair<const Transform*, int>> open{{&root.GetTransform(), 1}};
    while (!open.empty()) {
        const auto [transform, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (int i = 0; i < transform->ChildCount(); ++i) open.emplace_back(&transform->GetChild(i), depth + 1);
    }
    return deepest;
}

// "children[0].components[1].fields.speed" → children[0], components[1], fields, speed.
std::vector<FieldPathToken> ParsePath(const std::string& text, const ReadContext& context, const std::string& path) {
    try {
        return ParseFieldPath(text);
    } catch (const std::invalid_argument& error) {
        context.Fail(path, error.what());
    }
}

// The keys a transform of `type` reads: "type" for a derived kind, then its fields.
std::string TransformKeys(const TypeInfo& type) {
    std::string names = "\"type\"";
    for (const FieldInfo* field : type.Fields())
        if (!field->IsReadOnly()) names += fmt::format(", \"{}\"", field->name);
    return names;
}

// Builds one file's objects into a scene and is used once: BuildScene or BuildTemplate, then
// Finish, then Take, or Abort after a failure. It keeps pointers into the JSON document, which
// must outlive Finish, and its resolve callback captures `this`, so a Builder must stay where it
// was constructed.
class Builder {
public:
    Builder(Scene& scene, const std::string& file) : scene_(scene) {
        context_.file = file;
        context_.resolve = [this](const Json& value, const std::string& path) { return Resolve(value, path); };
    }

    void BuildScene(const Json& document) {
        if (!document.is_object()) context_.Expected("", "a scene object {\"objects\": [...]}", document);
        CheckKeys(document, {"objects"}, context_, "", "a scene");
        // A document without "objects" is a valid, empty scene; a template, by contrast, must have
        // its one "object".
        if (!document.contains("objects")) return;
        const Json& objects = document["objects"];
        if (!objects.is_array()) context_.Expected("objects", "an array of objects", objects);
        for (std::size_t i = 0; i < objects.size(); ++i) BuildObject(objects[i], nullptr, At("objects", i), 1);
    }

    void BuildTemplate(const Json& document) {
        if (!document.is_object() || !document.contains("object"))
            context_.Expected("", "a template object {\"object\": {...}}", document);
        CheckKeys(document, {"object"}, context_, "", "a template");
        BuildObject(document["object"], nullptr, "object", 1);
    }

    // Fields and overrides, once every object exists so that references find their targets.
    void Finish() {
        // The order matters. Fields and overrides both need the complete id table, and the
        // AfterLoad hooks come last so that they see final values. Components described in this
        // file are in loaded_, while those cloned from templates are reached by walking each
        // placed root; an error in one of the latter is reported at its placement.
        for (const PendingFields& pending : fields_) {
            std::string path = pending.path;
            ReadFields(pending.component->GetType(), *pending.component, *pending.fields, context_, path);
        }
        for (const PendingOverrides& pending : overrides_) ApplyOverrides(pending);
        for (const auto& [component, path] : loaded_) AfterLoad(*component, path);
        for (const auto& placed : placed_)
            Walk(*placed.first, [&](SceneObject& object) {
                for (const auto& component : object.Components()) AfterLoad(*component, placed.second);
            });
    }

    // Frees what was built; nothing was notified, so nothing is told.
    void Abort() {
        // Destroying the roots is enough, since each object made with a parent hangs below one of
        // them.
        for (SceneObject* root : built_.roots) Object::DestroyImmediate(root);
        built_.roots.clear();
        // Placements were recorded in the scene as they were made. With their objects gone their
        // root reads as none, which is what picks them out here; records of instances that still
        // exist stay.
        std::erase_if(scene_.TemplateInstances(), [](const TemplateInstance& instance) { return !instance.root; });
    }

    // Turns the raw pointers of the id table into Refs and moves the result out, so it may be
    // called once, after Finish. The roots are handed over still held, as only objects with a
    // parent were released.
    BuiltObjects Take() {
        for (const auto& [id, object] : ids_) built_.ids.emplace(id, Ref<Object>(object));
        return std::move(built_);
    }

private:
    void AfterLoad(Component& component, const std::string& path) {
        try {
            component.GetType().AfterLoad(component);
        } catch (const std::exception& error) {
            context_.Fail(path, error.what());
        }
    }

    static void Walk(SceneObject& object, const std::function<void(SceneObject&)>& visit) {
        visit(object);
        const Transform& transform = object.GetTransform();
        for (int i = 0; i < transform.ChildCount(); ++i) Walk(transform.GetChild(i).GetSceneObject(), visit);
    }

    // A component's "fields" member, put aside until the whole file has been built. `fields`
    // points into the caller's document and is not a copy.
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string path;
    };
    struct PendingOverrides {
        SceneObject* root;
        const Json* overrides;
        std::string path;
    };

    // "asset" is looked at first because it changes the meaning of "ref": beside an asset the id
    // belongs to that template, alone it belongs to this file. So {"ref": 4} is searched for in
    // ids_, while {"asset": "path", "ref": 4} never touches ids_.
    Object* Resolve(const Json& value, const std::string& path) {
        CheckKeys(value, {"ref", "asset"}, context_, path, "a reference");
        if (value.contains("asset")) return ResolveAsset(value, context_, path);
        if (!value.contains("ref")) context_.Fail(path, "expected {\"ref\": id} or {\"asset\": \"path\"}");
        const Json& id = value["ref"];
        if (!id.is_number_integer()) context_.Expected(At(path, "ref"), "an id", id);
        auto it = ids_.find(id.get<std::int64_t>());
        if (it == ids_.end())
            context_.Fail(path, fmt::format("no object or component with id {} in this file", id.dump()));
        return it->second;
    }

    // Objects and components share one set of ids, so an object and a component cannot both be 4.
    // Ids start at 1, which leaves 0 free to mean no id, as Writer::Reference takes it when it
    // asks a template for one. The emplace keeps the first owner, and its failure is how a
    // duplicate is noticed.
    void RegisterId(const Json& id, Object& object, const std::string& path) {
        if (!id.is_number_integer() || id.get<std::int64_t>() < 1)
            context_.Expected(path, "an id (an integer from 1)", id);
        if (!ids_.emplace(id.get<std::int64_t>(), &object).second)
            context_.Fail(path, fmt::format("id {} is used twice in this file", id.dump()));
    }

    // Puts a new object under its parent, or into built_.roots when it has none. From then on
    // Abort can reach it, so this must happen before anything else about the object can fail.
    SceneObject* Place(SceneObject* object, Transform* parent) {
        if (parent) {
            object->GetTransform().SetParent(parent, false);
            object->Release();  // the held root above keeps the whole tree quiet
        } else {
            built_.roots.push_back(object);
        }
        return object;
    }

    // Writes one registered value of an object or component by path, through its setter when it is a
    // property; a missing part or a value the setter refuses is the file's error at `path`.
    void WriteMember(Object& owner, const std::vector<FieldPathToken>& tokens, const Json& value,
                     const std::string& path) {
        try {
            WriteFieldPath(owner, tokens, [&](const ValueType& type, void* at) {
                std::string where = path;
                ReadValue(type, at, value, context_, where);
            });
        } catch (const LoadError&) {
            // Caught ahead of the general handler so that a LoadError goes on unchanged and is not
            // wrapped in a second message at `path`.
            throw;
        } catch (const std::exception& error) {
            context_.Fail(path, error.what());
        }
    }

    // The transform kind an object's description names, or none for a plain Transform.
    const TypeInfo* TransformType(const Json& description, const std::string& path) {
        if (!description.contains("transform")) return nullptr;
        const Json& placement = description["transform"];
        if (!placement.is_object()) context_.Expected(At(path, "transform"), "an object", placement);
        // The kind has to be known before the object exists, because CreateHeld makes the
        // transform together with the object. That is why "type" is read here, ahead of the other
        // transform members.
        if (!placement.contains("type")) return nullptr;
        const std::string where = At(At(path, "transform"), "type");
        if (!placement["type"].is_string()) context_.Expected(where, "a transform type name", placement["type"]);
        const std::string name = placement["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type) context_.Fail(where, fmt::format("unknown type '{}'", name));
        if (!type->IsA(Transform::StaticType()) || !type->CanCreate())
            context_.Fail(where, fmt::format("'{}' is not a transform type that can be made", name));
        return type;
    }

    void ReadTransform(Transform& transform, const Json& placement, const std::string& path) {
        const TypeInfo& type = transform.GetType();
        for (auto member = placement.begin(); member != placement.end(); ++member) {
            // Already used by TransformType when the object was created. The remaining members are
            // looked up in the transform's actual type, so a derived kind accepts its own fields
            // as well.
            if (member.key() == "type") continue;
            const std::string where = At(path, member.key());
            const FieldInfo* field = type.FindField(member.key());
            if (!field) context_.Fail(where, fmt::format("unexpected member; a transform has {}", TransformKeys(type)));
            std::string at = where;
            ReadField(*field, transform, member.value(), context_, at);
        }
    }

    // `depth` counts the object's ancestors and itself.
    SceneObject* BuildObject(const Json& description, Transform* parent, const std::string& path, int depth) {
        if (!description.is_object()) context_.Expected(path, "an object", description);
        // Checked before anything is created for this level, which also bounds the recursion
        // through "children". A root is at depth 1 and its children are at 2.
        if (depth > kMaxHierarchyDepth)
            context_.Fail(path, fmt::format("the hierarchy is deeper than {} objects", kMaxHierarchyDepth));
        // A placement has its own set of members. Beside "template", a "name" or "children" is
        // refused by BuildInstance; changes to the copy belong in "overrides".
        if (description.contains("template")) return BuildInstance(description, parent, path, depth);
        CheckKeys(description, {"id", "name", "tag", "layer", "active", "transform", "components", "children"},
                  context_, path, "an object");
        std::string name = "SceneObject";
        if (description.contains("name")) {
            const Json& value = description["name"];
            if (!value.is_string()) context_.Expected(At(path, "name"), "a string", value);
            name = value.get<std::string>();
        }
        // The object is placed as soon as it is made, before its members are read, so that an
        // error in one of them leaves it within reach of Abort.
        SceneObject* object = Place(SceneObject::CreateHeld(name, scene_, TransformType(description, path)), parent);
        for (auto it = description.begin(); it != description.end(); ++it) {
            const std::string& key = it.key();
            std::string where = At(path, key);
            if (key == "id") {
                RegisterId(it.value(), *object, where);
            } else if (key == "transform") {
                ReadTransform(object->GetTransform(), it.value(), where);
            } else if (key == "components") {
                BuildComponents(*object, it.value(), where);
            } else if (key == "children") {
                if (!it.value().is_array()) context_.Expected(where, "an array of objects", it.value());
                for (std::size_t i = 0; i < it.value().size(); ++i)
                    BuildObject(it.value()[i], &object->GetTransform(), At(where, i), depth + 1);
            } else if (key != "name") {
                // CheckKeys has limited the keys, so only "tag", "layer" and "active" arrive here.
                // The result of FindField is used without a null test, so these three must remain
                // registered fields of SceneObject; a new key in the list above needs either such
                // a field or a branch of its own.
                ReadField(*SceneObject::StaticType().FindField(key), *object, it.value(), context_, where);
            }
        }
        return object;
    }

    void BuildComponents(SceneObject& object, const Json& list, const std::string& path) {
        if (!list.is_array()) context_.Expected(path, "an array of components", list);
        // A component added first for one that requires it is the one a later entry of its type describes.
        std::vector<Component*> claimed;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = At(path, i);
            const Json& entry = list[i];
            if (!entry.is_object()) context_.Expected(where, "an object with \"type\"", entry);
            CheckKeys(entry, {"id", "type", "enabled", "fields"}, context_, where, "a component");
            if (!entry.contains("type") || !entry["type"].is_string())
                context_.Fail(At(where, "type"), "expected the component's type name");
            const std::string typeName = entry["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type) context_.Fail(At(where, "type"), fmt::format("unknown type '{}'", typeName));
            // Transform kinds are refused because an object gets its one transform at creation,
            // from the "transform" member.
            if (!type->IsA(Component::StaticType()) || !type->CanCreate() || type->IsA(Transform::StaticType()))
                context_.Fail(At(where, "type"),
                              fmt::format("'{}' is not a component type that can be added", typeName));
            Component* component = nullptr;
            // Looks for a component of exactly this type that no earlier entry has described.
            // Suppose adding A also brought in the B it requires: a later entry for B then takes
            // that B and sets its values instead of adding another. A second entry for B finds the
            // first one claimed and adds a new component.
            for (const auto& existing : object.Components())
                if (&existing->GetType() == type &&
                    std::find(claimed.begin(), claimed.end(), existing.get()) == claimed.end() &&
                    existing.get() != &object.GetTransform()) {
                    component = existing.get();
                    break;
                }
            if (!component) {
                try {
                    // Adding may be refused with an exception; it is reported at the entry's
                    // "type", with the file and path that the exception itself lacks.
                    component = object.AddComponent(*type);
                } catch (const std::exception& error) {
                    context_.Fail(At(where, "type"), error.what());
                }
            }
            claimed.push_back(component);
            loaded_.emplace_back(component, where);
            if (entry.contains("id")) RegisterId(entry["id"], *component, At(where, "id"));
            if (entry.contains("enabled")) {
                if (!entry["enabled"].is_boolean())
                    context_.Expected(At(where, "enabled"), "true or false", entry["enabled"]);
                component->SetEnabled(entry["enabled"].get<bool>());
            }
            // Only noted down here, since the fields may refer to ids that come later in the file.
            // "id" and "enabled" need no other object and are taken at once.
            if (entry.contains("fields")) fields_.push_back({component, &entry["fields"], At(where, "fields")});
        }
    }

    SceneObject* BuildInstance(const Json& description, Transform* parent, const std::string& path, int depth) {
        CheckKeys(description, {"template", "id", "ids", "overrides"}, context_, path, "a template placement");
        const Json& where = description["template"];
        if (!where.is_string()) context_.Expected(At(path, "template"), "a template path", where);
        SceneObject* source = nullptr;
        std::string templatePath;
        try {
            // The checked form of the path is what gets loaded and what is stored in the scene's
            // TemplateInstances, from which saving takes it again.
            templatePath = CheckAssetPath(where.get<std::string>());
            source = Resources::LoadTemplate(templatePath);
        } catch (const LoadError& error) {
            context_.Fail(At(path, "template"),
                          fmt::format("cannot load template '{}': {}", where.get<std::string>(), error.what()),
                          error.BrokenFile());
        }
        // `depth` already counts the template's root, hence the minus one. A template of 4 levels
        // placed at depth 3 reaches down to level 3 - 1 + 4 = 6. Testing this before cloning means
        // that a placement that is too deep creates nothing.
        if (depth - 1 + TreeDepth(*source) > kMaxHierarchyDepth)
            context_.Fail(At(path, "template"),
                          fmt::format("placing '{}' here makes the hierarchy deeper than {} objects", templatePath,
                                      kMaxHierarchyDepth));
        CloneMap map;
        SceneObject* object = Place(scene_.GetWorld().CloneHeld(*source, scene_, map), parent);
        // This record is what lets Writer::Instance recognise the object later and save it as a
        // placement instead of in full.
        scene_.TemplateInstances().push_back({Ref<SceneObject>(object), templatePath});
        placed_.emplace_back(object, path);
        if (description.contains("id")) RegisterId(description["id"], *object, At(path, "id"));
        if (description.contains("ids")) {
            const Json& ids = description["ids"];
            if (!ids.is_object()) context_.Expected(At(path, "ids"), "an object of paths to ids", ids);
            for (auto it = ids.begin(); it != ids.end(); ++it) {
                const std::string at = path + ".ids[" + it.key() + "]";
                // Gives ids to parts inside the copy, so that this file can refer to them. The key
                // "children[0].components[1]" names the second component, the transform not
                // counted, of the root's first child. The ids a template file uses for itself are
                // not entered in this file's table.
                RegisterId(it.value(), Member(*object, ParsePath(it.key(), context_, at), at), at);
            }
        }
        if (description.contains("overrides")) {
            const Json& overrides = description["overrides"];
            if (!overrides.is_object())
                context_.Expected(At(path, "overrides"), "an object of paths to values", overrides);
            // Left for Finish, because an override's value may be a reference to something built
            // later.
            overrides_.push_back({object, &overrides, At(path, "overrides")});
        }
        return object;
    }

    // Translates a file index into a position in Components(), skipping the transform. With a
    // transform and two more components, index 0 gives position 1, index 1 gives position 2, and
    // index 2 gives null because 3 is not below the size of 3.
    static Component* NthComponent(const SceneObject& object, std::size_t index) {
        const auto& components = object.Components();  // the transform comes first
        return index + 1 < components.size() ? components[index + 1].get() : nullptr;
    }

    // The index is compared as a size_t before it is narrowed to int, so a huge index in a file is
    // reported and does not wrap round to a valid child.
    SceneObject* Child(SceneObject& object, std::size_t index, const std::string& path) {
        if (index >= static_cast<std::size_t>(object.GetTransform().ChildCount()))
            context_.Fail(path,
                          fmt::format("'{}' has {} children", object.GetName(), object.GetTransform().ChildCount()));
        return &object.GetTransform().GetChild(static_cast<int>(index)).GetSceneObject();
    }

    // The object (children[i]...) or component (...components[i]) a path names.
    Object& Member(SceneObject& root, const std::vector<FieldPathToken>& tokens, const std::string& path) {
        SceneObject* object = &root;
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const FieldPathToken& token = tokens[t];
            // Each step needs exactly one index here, and a component can only be the last step,
            // since nothing below a component can be given an id.
            if (token.indices.size() != 1) context_.Fail(path, "expected children[i] or components[i]");
            if (token.name == "children") {
                object = Child(*object, token.indices[0], path);
            } else if (token.name == "components" && t + 1 == tokens.size()) {
                Component* component = NthComponent(*object, token.indices[0]);
                if (!component)
                    context_.Fail(path, fmt::format("'{}' has no component {}", object->GetName(), token.indices[0]));
                return *component;
            } else {
                context_.Fail(path, "expected children[i] or components[i]");
            }
        }
        return *object;
    }

    void ApplyOverrides(const PendingOverrides& pending) {
        for (auto it = pending.overrides->begin(); it != pending.overrides->end(); ++it) {
            const std::string path = pending.path + "[" + it.key() + "]";
            const std::vector<FieldPathToken> tokens = ParsePath(it.key(), context_, path);
            ApplyOverride(*pending.root, tokens, it.value(), path);
        }
    }

    // Applies one override by walking the path from the placed root. For
    // "children[0].components[1].fields.speed" the loop steps to the first child and stops at
    // components[1]; that component is found, "fields" is recognised, and only the remaining
    // "speed" goes to WriteMember. The transform branch likewise drops its first token.
    void ApplyOverride(SceneObject& root, const std::vector<FieldPathToken>& tokens, const Json& value,
                       const std::string& path) {
        SceneObject* object = &root;
        std::size_t t = 0;
        while (t < tokens.size() && tokens[t].name == "children") {
            for (std::size_t index : tokens[t].indices) object = Child(*object, index, path);
            ++t;
        }
        if (t == tokens.size()) context_.Fail(path, "the path names an object, not a value");
        const FieldPathToken& head = tokens[t];
        const bool last = t + 1 == tokens.size();
        // A member of the object itself has to be the whole rest of the path and carry no index.
        // "transform" on its own is not accepted either: it needs a member after it, or it ends in
        // the error below.
        if (last && head.indices.empty() && SceneObject::StaticType().FindField(head.name)) {
            WriteMember(*object, {head}, value, path);
            return;
        }
        if (head.name == "transform" && head.indices.empty() && !last) {
            WriteMember(object->GetTransform(), {tokens.begin() + t + 1, tokens.end()}, value, path);
            return;
        }
        if (head.name != "components" || head.indices.size() != 1 || last)
            context_.Fail(path,
                          "expected a path to name, tag, layer, active, transform.<member> or components[i].<...>");
        Component* component = NthComponent(*object, head.indices[0]);
        if (!component)
            context_.Fail(path, fmt::format("'{}' has no component {}", object->GetName(), head.indices[0]));
        const FieldPathToken& member = tokens[t + 1];
        if (member.name == "enabled" && member.indices.empty() && t + 2 == tokens.size()) {
            if (!value.is_boolean()) context_.Expected(path, "true or false", value);
            // "enabled" stands beside "fields" in the file format, so it is set directly and does
            // not go through the field lookup.
            component->SetEnabled(value.get<bool>());
            return;
        }
        // Stopping at "components[0].fields" is an error too; fields are overridden one by one,
        // not as a block.
        if (member.name != "fields" || !member.indices.empty() || t + 2 == tokens.size())
            context_.Fail(path, "expected components[i].enabled or components[i].fields.<field>");
        WriteMember(*component, {tokens.begin() + t + 2, tokens.end()}, value, path);
    }

    Scene& scene_;
    ReadContext context_;
    // Ids given in this file, including those a placement assigns through "id" and "ids". The
    // pointers are plain; Take turns them into Refs.
    std::unordered_map<std::int64_t, Object*> ids_;
    BuiltObjects built_;
    std::vector<PendingFields> fields_;
    std::vector<PendingOverrides> overrides_;
    // Components with an entry in this file, each with the path of that entry for errors from
    // AfterLoad. Those copied from a template are covered by placed_ instead, so the two lists do
    // not overlap.
    std::vector<std::pair<Component*, std::string>> loaded_;
    std::vector<std::pair<SceneObject*, std::string>> placed_;
};

template <class F>
BuiltObjects Build(Scene& scene, const std::string& file, F&& build) {
    Builder builder(scene, file);
    try {
        build(builder);
        builder.Finish();
    } catch (...) {
        // Catches everything, not just LoadError, so that no kind of failure leaves half-built
        // objects in the scene. The original exception is then rethrown unchanged.
        builder.Abort();
        throw;
    }
    return builder.Take();
}

} // namespace

BuiltObjects BuildScene(const Json& document, Scene& scene, const std::string& file) {
    return Build(scene, file, [&](Builder& builder) { builder.BuildScene(document); });
}

BuiltObjects BuildTemplate(const Json& document, Scene& scene, const std::string& file) {
    return Build(scene, file, [&](Builder& builder) { builder.BuildTemplate(document); });
}

// Checks the document's members and finds the type to create, which has to happen before there is
// an asset to fill. ReadAssetDocument does not repeat these checks, so it counts on a document
// that has passed here.
const TypeInfo& AssetDocumentType(const Json& document, const std::string& file) {
    ReadContext context;
    context.file = file;
    if (!document.is_object()) context.Expected("", "an asset object {\"type\": ..., \"fields\": {...}}", document);
    CheckKeys(document, {"type", "fields"}, context, "", "an asset");
    if (!document.contains("type") || !document["type"].is_string())
        context.Fail("type", "expected the asset's type name");
    const std::string name = document["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(name);
    if (!type) context.Fail("type", fmt::format("unknown type '{}'", name));
    // A template is an Asset as well, but it has its own document form with an "object" member, so
    // it is refused here.
    if (!type->IsA(Asset::StaticType()) || !type->CanCreate() || type->IsA(Template::StaticType()))
        context.Fail("type", fmt::format("'{}' is not an asset type that can be made", name));
    return *type;
}

void ReadAssetDocument(const Json& document, Asset& asset, const std::string& file) {
    ReadContext context;
    context.file = file;
    // The callback holds a reference to the very context it is stored in; both live until this
    // function returns. A bare {"ref": 3} is refused because an asset file has no id table to look
    // it up in.
    context.resolve = [&context](const Json& value, const std::string& path) -> Object* {
        CheckKeys(value, {"ref", "asset"}, context, path, "a reference");
        if (!value.contains("asset"))
            context.Fail(path, "an asset file has no objects of its own; refer to {\"asset\": \"path\"}");
        return ResolveAsset(value, context, path);
    };
    std::string path = "fields";
    // With no "fields" member the asset keeps the values it was made with; AfterLoad still runs.
    if (document.contains("fields")) ReadFields(asset.GetType(), asset, document["fields"], context, path);
    try {
        asset.GetType().AfterLoad(asset);
    } catch (const std::exception& error) {
        context.Fail("", error.what());
    }
}

// Saving ---------------------------------------------------------------------------------------

namespace {

// A transform is written as its object: a file gives the transform no id of its own, and a reference
// to an object where a transform is wanted reads back as that object's transform.
const Object& Written(const Object& target) {
    if (const auto* transform = dynamic_cast<const Transform*>(&target)) return transform->GetSceneObject();
    return target;
}

// Tells whether a target is part of what is being saved and so can have an id in the file. Without
// a `scene` the `root` must be set. SaveAsset makes a Writer with neither, which works because it
// never calls AssignIds, the only caller. A target that is neither an object nor a component, such
// as an asset, is outside.
bool Within(const Object& target, const SceneObject* root, const Scene* scene) {
    const SceneObject* object = dynamic_cast<const SceneObject*>(&target);
    if (!object)
        if (const auto* component = dynamic_cast<const Component*>(&target)) object = &component->GetSceneObject();
    if (!object) return false;
    if (scene) return &object->GetScene() == scene;
    return object->GetTransform().IsChildOf(root->GetTransform());
}

void Walk(const SceneObject& object, const std::function<void(const SceneObject&)>& visit) {
    visit(object);
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) Walk(transform.GetChild(i).GetSceneObject(), visit);
}

// Pairs each object and component of an instance with the template's, when the two trees still
// have the same shape; false when they do not.
bool Match(const SceneObject& source, const SceneObject& instance,
           std::unordered_map<const Object*, const Object*>& pairs) {
    // Shape means the same number of components and children and the same exact component types in
    // the same order. One component added to an instance is enough for false, and the object is
    // then written out in full. `pairs` may be partly filled by then, so it is of use only after
    // true.
    const auto& a = source.Components();
    const auto& b = instance.Components();
    const Transform& from = source.GetTransform();
    const Transform& to = instance.GetTransform();
    if (a.size() != b.size() || from.ChildCount() != to.ChildCount()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (&a[i]->GetType() != &b[i]->GetType()) return false;
    pairs[&source] = &instance;
    for (std::size_t i = 0; i < a.size(); ++i) pairs[a[i].get()] = b[i].get();
    for (int i = 0; i < from.ChildCount(); ++i)
        if (!Match(from.GetChild(i).GetSceneObject(), to.GetChild(i).GetSceneObject(), pairs)) return false;
    return true;
}

// Writes objects as JSON, with either a scene or a root marking what belongs to the file.
// AssignIds has to run before WriteObject: a target without an id is not written as a plain "ref".
// The reference callback captures `this`, so a Writer must not be moved or copied.
class Writer {
public:
    // Writes the objects of `scene`, or the tree under `root`.
    Writer(const Scene* scene, const SceneObject* root) : scene_(scene), root_(root) {
        context_.reference = [this](const Object& target) { return Reference(target); };
    }

    void AssignIds(const std::vector<const SceneObject*>& roots) {
        // First pass: collects the targets inside the file that some component field refers to.
        // Only these get an id, which keeps ids out of objects nobody points at. Components()
        // includes the transform, so references held by a derived transform kind count as well.
        std::unordered_set<const Object*> referenced;
        for (const SceneObject* root : roots)
            Walk(*root, [&](const SceneObject& object) {
                for (const auto& component : object.Components())
                    for (const FieldInfo* field : component->GetType().Fields())
                        if (field->type->holdsReferences)
                            VisitReferences(*field->type,
                                            FieldValue(*field, static_cast<const Object*>(component.get())).Get(),
                                            [&](Object& target) {
                                                if (Within(target, root_, scene_)) referenced.insert(&Written(target));
                                            });
            });
        // Second pass: numbers the targets in tree order, an object before its components and a
        // parent before its children. If a root and its second child are referenced, they become 1
        // and 2. Numbering starts afresh on each save, so ids read from a file are not preserved.
        std::int64_t next = 1;
        for (const SceneObject* root : roots)
            Walk(*root, [&](const SceneObject& object) {
                if (referenced.count(&object)) ids_[&object] = next++;
                for (const auto& component : object.Components())
                    if (referenced.count(component.get())) ids_[component.get()] = next++;
            });
    }

    Json WriteObject(const SceneObject& object) {
        if (Json placed; Instance(object, placed)) return placed;
        return Description(object, context_, false);
    }

    // Tries the forms in turn: an id in this file, the path of a loaded asset, then a part of a
    // template. A template's root is written as the bare asset, and any other part adds its id
    // there, as in {"asset": "path", "ref": 3}. When none fits, the reference is saved as null
    // with a warning, so saving goes on but that link is lost.
    Json Reference(const Object& referenced) {
        const Object& target = Written(referenced);
        auto it = ids_.find(&target);
        if (it != ids_.end()) return Json{{"ref", it->second}};
        if (const std::string* path = Resources::PathOf(target)) return Json{{"asset", *path}};
        const SceneObject* object = dynamic_cast<const SceneObject*>(&target);
        if (!object)
            if (const auto* component = dynamic_cast<const Component*>(&target)) object = &component->GetSceneObject();
        if (object && object->GetScene().IsTemplate()) {
            const std::string& path = object->GetScene().Path();
            if (auto* source = dynamic_cast<Template*>(Resources::LoadAsset(path))) {
                if (&target == source->Root()) return Json{{"asset", path}};
                if (const std::int64_t id = source->IdOf(target)) return Json{{"asset", path}, {"ref", id}};
            }
        }
        Log::Warning(
            fmt::format("Saving writes none for a reference to {}: it is neither in the file nor a loaded asset",
                        target.ToString()));
        return Json();
    }

    // The plain description; `full` writes every value, defaults too, and no ids.
    Json Description(const SceneObject& object, const WriteContext& context, bool full) {
        Json out = Json::object();
        if (!full)
            if (auto it = ids_.find(&object); it != ids_.end()) out["id"] = it->second;
        // `context` is a parameter, and not always context_, because Instance describes the
        // template with references translated to the instance. A copy is made so that omitDefaults
        // can be set without changing the caller's context.
        WriteContext values = context;
        values.omitDefaults = !full;
        out.update(WriteFields(SceneObject::StaticType(), object, values));
        const Transform& transform = object.GetTransform();
        Json placement = Json::object();
        if (&transform.GetType() != &Transform::StaticType()) placement["type"] = transform.GetType().Name();
        placement.update(WriteFields(transform.GetType(), transform, values));
        if (!placement.empty()) out["transform"] = std::move(placement);
        Json components = Json::array();
        for (const auto& component : object.Components()) {
            // The transform has been written under "transform". Leaving it out here makes index 0
            // the first other component, the same count that NthComponent uses on reading.
            if (component.get() == &transform) continue;
            Json entry = Json::object();
            if (!full)
                if (auto it = ids_.find(component.get()); it != ids_.end()) entry["id"] = it->second;
            entry["type"] = component->GetType().Name();
            // In the short form only a disabled component says so; an entry without "enabled" is
            // left as created when it is read.
            if (full || !component->IsEnabled()) entry["enabled"] = component->IsEnabled();
            WriteContext fields = context;
            fields.omitDefaults = !full;
            Json values = WriteFields(component->GetType(), *component, fields);
            if (full || !values.empty()) entry["fields"] = std::move(values);
            components.push_back(std::move(entry));
        }
        if (full || !components.empty()) out["components"] = std::move(components);
        Json children = Json::array();
        for (int i = 0; i < transform.ChildCount(); ++i) {
            const SceneObject& child = transform.GetChild(i).GetSceneObject();
            // The full form stays in Description all the way down, so the template and its copy
            // come out with the same layout for Diff. The short form goes through WriteObject,
            // which gives each child the chance to be written as a placement of its own.
            children.push_back(full ? Description(child, context, true) : WriteObject(child));
        }
        if (full || !children.empty()) out["children"] = std::move(children);
        return out;
    }

private:
    // A template placement written back as the template's path and what differs from it.
    bool Instance(const SceneObject& object, Json& out) {
        // On false `out` is left as it was and WriteObject falls back to the plain description.
        // That happens when the object is not the root of a recorded placement, when its template
        // cannot be loaded, or when the two trees no longer have the same shape.
        const Scene& scene = object.GetScene();
        const TemplateInstance* instance = nullptr;
        for (const TemplateInstance& candidate : scene.TemplateInstances())
            if (candidate.root.Get() == &object) instance = &candidate;
        if (!instance) return false;
        const SceneObject* source = nullptr;
        try {
            source = Resources::LoadTemplate(instance->path);
        } catch (const LoadError& error) {
            Log::Warning(fmt::format("Saving {} in full: {}", object.GetName(), error.what()));
            return false;
        }
        std::unordered_map<const Object*, const Object*> pairs;
        if (!Match(*source, object, pairs)) return false;
        WriteContext mirrored = context_;
        // References inside the template point at the template's own parts, and those in the
        // instance at the copies. Without this translation each internal link would look changed.
        // If the template's component points at its child X and the copy's at the matching Y, both
        // are now written as a reference to Y and compare equal.
        mirrored.reference = [&](const Object& target) {
            auto it = pairs.find(&target);
            return Reference(it != pairs.end() ? *it->second : target);
        };
        const Json was = Description(*source, mirrored, true);
        const Json is = Description(object, context_, true);
        Json overrides = Json::object();
        Diff(was, is, "", overrides);
        out = Json::object();
        out["template"] = instance->path;
        if (auto it = ids_.find(&object); it != ids_.end()) out["id"] = it->second;
        Json ids = Json::object();
        // Covers the parts below the root and the root's components; the root's own id has gone
        // into "id" just above.
        NameIds(object, "", ids);
        if (!ids.empty()) out["ids"] = std::move(ids);
        if (!overrides.empty()) out["overrides"] = std::move(overrides);
        return true;
    }

    // Writes the paths that BuildInstance reads back through Member. The loop starts at 1 to pass
    // over the transform and writes i - 1, so the component at position 2 becomes "components[1]",
    // which NthComponent turns into position 2 again.
    void NameIds(const SceneObject& object, const std::string& prefix, Json& ids) {
        const auto& components = object.Components();
        for (std::size_t i = 1; i < components.size(); ++i)
            if (auto it = ids_.find(components[i].get()); it != ids_.end())
                ids[prefix + "components[" + std::to_string(i - 1) + "]"] = it->second;
        const Transform& transform = object.GetTransform();
        for (int i = 0; i < transform.ChildCount(); ++i) {
            const SceneObject& child = transform.GetChild(i).GetSceneObject();
            const std::string at = prefix + "children[" + std::to_string(i) + "]";
            if (auto it = ids_.find(&child); it != ids_.end()) ids[at] = it->second;
            NameIds(child, at + ".", ids);
        }
    }

    // Compares two full descriptions and stores the instance's value for each difference. It
    // indexes `was` by what it finds in `is`, which relies on Match having found equal shapes and
    // on the full form writing defaults and empty lists. If the speed of the first child's second
    // component went from 5 to 7, the entry is "children[0].components[1].fields.speed": 7. A
    // field that differs is stored whole, not by its parts.
    static void Diff(const Json& was, const Json& is, const std::string& prefix, Json& out) {
        for (auto it = is.begin(); it != is.end(); ++it)
            if (SceneObject::StaticType().FindField(it.key()) && was[it.key()] != it.value())
                out[prefix + it.key()] = it.value();
        const Json& placement = is["transform"];
        // The kind cannot differ: the transform is among the components whose types Match
        // compared, and an override could not change it anyway.
        for (auto it = placement.begin(); it != placement.end(); ++it)
            if (it.key() != "type" && was["transform"][it.key()] != it.value())
                out[prefix + "transform." + it.key()] = it.value();
        for (std::size_t i = 0; i < is["components"].size(); ++i) {
            const Json& a = was["components"][i];
            const Json& b = is["components"][i];
            const std::string at = prefix + "components[" + std::to_string(i) + "].";
            if (a["enabled"] != b["enabled"]) out[at + "enabled"] = b["enabled"];
            for (auto it = b["fields"].begin(); it != b["fields"].end(); ++it)
                if (a["fields"][it.key()] != it.value()) out[at + "fields." + it.key()] = it.value();
        }
        for (std::size_t i = 0; i < is["children"].size(); ++i)
            Diff(was["children"][i], is["children"][i], prefix + "children[" + std::to_string(i) + "].", out);
    }

    const Scene* scene_;
    const SceneObject* root_;
    WriteContext context_;
    // Filled by AssignIds alone and keyed by what Written returns, so a transform is never a key;
    // its object stands in for it.
    std::unordered_map<const Object*, std::int64_t> ids_;
};

} // namespace

std::string SaveScene(const Scene& scene) {
    Writer writer(&scene, nullptr);
    const std::vector<const SceneObject*> roots(scene.RootObjects().begin(), scene.RootObjects().end());
    // All roots are numbered before the first is written, since an object under one root may refer
    // to an object under another.
    writer.AssignIds(roots);
    Json objects = Json::array();
    for (const SceneObject* root : roots) objects.push_back(writer.WriteObject(*root));
    return DumpJson(Json{{"objects", std::move(objects)}});
}

// Only the tree under `root` counts as inside the file. A reference that leaves it is written as
// an asset if it has a path, otherwise as null.
std::string SaveTemplate(const SceneObject& root) {
    Writer writer(nullptr, &root);
    writer.AssignIds({&root});
    return DumpJson(Json{{"object", writer.WriteObject(root)}});
}

std::string SaveAsset(const Asset& asset) {
    // With AssignIds not called the Writer has no ids, so a reference comes out in an "asset" form
    // or as null. Those are the forms ReadAssetDocument can take, as it refuses a bare "ref".
    Writer writer(nullptr, nullptr);
    WriteContext context;
    context.reference = [&writer](const Object& target) { return writer.Reference(target); };
    Json out{{"type", asset.GetType().Name()}};
    Json fields = WriteFields(asset.GetType(), asset, context);
    if (!fields.empty()) out["fields"] = std::move(fields);
    return DumpJson(out);
}

} // namespace engine
