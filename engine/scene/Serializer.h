#pragma once
// The authored file formats: scenes, templates and data assets, read into objects and written back.
//
// An object: {"id": 3, "name": "Player", "tag": "Player", "layer": 8, "active": false,
//             "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//             "components": [{"id": 4, "type": "Quorvel.X.Mover", "enabled": false, "fields": {...}}],
//             "children": [...]}
// Only "name" is always written; everything else is left out when it holds its default. Ids are
// local to the file and shared by objects and components; a reference is null, {"ref": id},
// {"asset": "path"} or, into a template, {"asset": "path", "ref": id}. A reference to an object where a
// component is wanted stands for the object's component of that type.
//
// A template placed in a scene: {"template": "path", "id": 7, "ids": {"children[0]": 8},
//   "overrides": {"transform.position": [0, 0, 5], "children[0].components[1].fields.speed": 3}}.
// Override and "ids" paths follow the template's layout: children[i], components[i] (the object's
// components after its transform, in order), enabled, fields.<name> (then .<name> or [i] inside a
// record or list), name, tag, layer, active, transform.position / rotation / scale. Override values
// are read in the scene's terms: their references are the scene's ids.
//
// Scene file: {"objects": [...]}. Template file: {"object": {...}}. Asset file: {"type": "...", "fields": {...}}.
//
// A hierarchy deeper than kMaxHierarchyDepth objects, counting those of the templates placed in it, is
// refused, as is JSON nested deeper than kMaxJsonDepth.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Json.h"

namespace engine {

class Asset;
class Object;
class Scene;
class SceneObject;
class TypeInfo;

// How many objects deep a loaded hierarchy may be: a root and its children make 2.
inline constexpr int kMaxHierarchyDepth = 256;

struct BuiltObjects {
    std::vector<SceneObject*> roots;  // held: the caller releases them, in order
    std::unordered_map<std::int64_t, Ref<Object>> ids;
};

// Builds a scene document's objects into `scene` with every field and reference in place and no
// notification given. Throws LoadError naming `file` and the place; nothing it built is left then.
BuiltObjects BuildScene(const Json& document, Scene& scene, const std::string& file);
// The same for a template document, whose one root object is built into `scene`.
BuiltObjects BuildTemplate(const Json& document, Scene& scene, const std::string& file);
// Reads an asset document's fields into a made asset of the document's type; throws LoadError.
void ReadAssetDocument(const Json& document, Asset& asset, const std::string& file);
// The type an asset document names, checked to be a creatable asset type; throws LoadError.
const TypeInfo& AssetDocumentType(const Json& document, const std::string& file);

// The text of a scene, template or asset file. References that a file cannot hold (to another
// scene, or to an asset made in code) are written as null with a warning in the log.
std::string SaveScene(const Scene& scene);
std::string SaveTemplate(const SceneObject& root);
std::string SaveAsset(const Asset& asset);

} // namespace engine
