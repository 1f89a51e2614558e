/*
 * Builds a scene's objects from JSON text into a World, and writes a World's objects back out as
 * JSON. Build parses the text, suspends activation and hands the document to a Builder, which
 * makes objects depth first and queues the references it reads. Those are looked up only once the
 * objects they may name exist. The first error is thrown out of the Builder, and Build then
 * discards what was made since it began. A successful Build leaves activation suspended until
 * Commit or Discard resumes it. Creation indices separate this build's objects from those that
 * stood before.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/core/JsonLimits.h"
#include "engine/core/Text.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Depth starts at 0 for a top-level object or template, so depths 0 to 64 pass and 65 fails.
// Object calls itself once for each level, so this also bounds the call stack.
constexpr int kMaxDepth = 64;
constexpr char kTemplateMark = '@';

// A failed build stops at the first error; the message already names where and what.
struct BuildError {
    std::string message;
};

// Templates live as children of a root object whose name starts with the mark. The parent test
// matters: a nested object with such a name is an ordinary object. The empty test comes before the
// first character is read.
bool IsTemplateHolder(const SceneObject& o) {
    return !o.Parent() && !o.Name().empty() && o.Name()[0] == kTemplateMark;
}

// Climbs to the root, since only a root can be a holder. The result is null for an object outside
// the templates; a holder passed in gives itself.
const SceneObject* HolderOf(const SceneObject& o) {
    const SceneObject* at = &o;
    while (at->Parent()) at = at->Parent();
    return IsTemplateHolder(*at) ? at : nullptr;
}

std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string JsonKind(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "true/false";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "text";
    if (j.is_array()) return "a list";
    return "an object";
}

using text::Quoted;

// Within the folder, after links are followed: an include names a game data file, nothing else.
bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    // The comparison is purely textual, so both paths must be canonical before the call. With the
    // folder "/data", "/data/scenes/a.json" becomes "scenes/a.json" and passes, while
    // "/other/a.json" becomes "../other/a.json" and is refused. An empty result means no relative
    // path exists, and "." is the folder itself.
    auto rel = file.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// Holds the state of one load, shared by the main file and the parts it includes: the pending
// references, the open and finished files, and the running totals checked against the limits.
// Field readers call back into it through FieldReader while SetField runs. After a failure it is
// not usable again, because counters and stacks are left as they were when the error was thrown.
class Builder : public FieldReader {
public:
    Builder(World& world, const SceneLoader& loader, std::string label, uint64_t firstCreation)
        : world_(world), loader_(loader), label_(std::move(label)), firstCreation_(firstCreation) {}

    // A reference read from the file and not yet looked up. It keeps its own copy of the base and
    // place, because both members have moved on to other objects by the time Resolve runs.
    struct Pending {
        std::string path;
        // Null when the field wants the object itself rather than one of its components.
        const TypeInfo* type;
        std::function<void(Living*)> set;
        SceneObject* base;
        std::string where;
        const void* field = nullptr;  // the field whose reading asked for it
    };

    void ResolveLater(std::string path, const TypeInfo* componentType,
                      std::function<void(Living*)> set) override {
        // The size before the push is the index the new entry gets. The two lines must stay in
        // this order.
        if (field_) pendingByField_[field_].push_back(pending_.size());
        pending_.push_back(
            Pending{std::move(path), componentType, std::move(set), base_, where_, field_});
    }

    // Names, keys and values from the file are in these messages: escaped whole.
    void Note(const std::string& what) override {
        world_.GetLog().Write(text::Escaped(label_ + ": " + where_ + ": " + what));
    }

    // Throws, so code after a check can rely on the check having held. Build catches the error and
    // clears away the unfinished objects.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw BuildError{text::Escaped(label_ + ": " + where + (where.empty() ? "" : ": ") + what)};
    }

    // The file being built, so that a file that includes itself is caught.
    void Source(const std::filesystem::path& file, size_t bytes) {
        // The main text counts toward the same byte total as the parts added by Include.
        bytesRead_ = bytes;
        std::error_code ec;
        // Canonical form makes different spellings of one path compare equal in Include. Text that
        // came from no file has an empty path and adds nothing here.
        if (!file.empty()) open_.push_back(std::filesystem::weakly_canonical(file, ec));
    }

    // Builds one document, in a fixed order: parts, templates, objects, overrides, references.
    // Each step may use what the earlier ones made. Include calls it again for each part, and the
    // roots of all of them gather in the one list.
    void Run(const Json& doc, std::vector<SceneObject*>& roots) {
        if (!doc.is_object()) Fail("", "expected an object with \"templates\" and \"objects\"");
        auto known = [](const std::string& key) {
            return key == "templates" || key == "objects" || key == "name" || key == "include" ||
                   key == "set";
        };
        // An empty object counts as a scene and builds nothing. Otherwise a single known key is
        // enough to treat the file as a scene, and only then are its unknown keys reported by
        // name.
        bool scene = doc.empty();
        for (auto& [key, value] : doc.items()) scene = scene || known(key);
        // Some other JSON file: its keys are its own business, not this message's.
        if (!scene) Fail("", "not a scene file (no \"templates\", \"objects\" or \"include\")");
        for (auto& [key, value] : doc.items())
            if (!known(key)) Fail("", "unknown section " + Quoted(key));
        if (doc.contains("include")) Include(doc["include"], roots);
        // The label is more than message text: its stem names the holder. "scenes/menu.json" gives
        // "@menu", by which a later load finds the same holder again.
        std::string stem = std::filesystem::path(label_).stem().string();
        if (doc.contains("templates")) {
            const Json& list = doc["templates"];
            if (!list.is_array()) Fail("templates", "expected a list of objects");
            SceneObject* holder = world_.Find(std::string(1, kTemplateMark) + stem);
            if (holder && IsTemplateHolder(*holder)) {
                holder_ = holder;  // loaded before: its templates are already there
            } else {
                // Templates outlive the scene that brought them, like assets do.
                holder = &world_.CreateInactiveObject(std::string(1, kTemplateMark) + stem);
                world_.KeepAcrossLoads(*holder);
                roots.push_back(holder);
                holder_ = holder;
                // Each template is complete, references and all, before a later one can copy it.
                for (const Json& t : list) {
                    // Entries below the mark belong to objects of included parts. They must go on
                    // waiting, since they may name objects not made yet.
                    size_t mark = pending_.size();  // only this template's own references
                    Object(t, holder, 0);
                    base_ = nullptr;
                    // A template's references are looked up right here, so they can reach only
                    // what already stands, not the objects listed later in this file.
                    Resolve(mark);
                }
            }
        }
        if (doc.contains("objects")) {
            const Json& list = doc["objects"];
            if (!list.is_array()) Fail("objects", "expected a list of objects");
            for (const Json& o : list) roots.push_back(&Object(o, nullptr, 0));
        }
        // Overrides run before the references are resolved, so that SetField can still cancel a
        // pending reference the new value replaces.
        if (doc.contains("set")) SetAcross(doc["set"]);
        // Parts leave their references queued for the outermost call. An object in a part can
        // therefore name one that the including file makes afterwards.
        if (includeDepth_ == 0) Resolve();  // once the whole scene, parts included, stands
    }

private:
    // Parts of a scene kept in files of their own ("include": ["scenes/menu_garage.json"]):
    // their templates and objects join this scene as if they were written here. A part names a
    // file inside the game data folder, and each file joins a load once, so parts that include
    // each other can neither read the machine's other files nor multiply.
    void Include(const Json& list, std::vector<SceneObject*>& roots) {
        namespace fs = std::filesystem;
        if (!list.is_array()) Fail("include", "expected a list of scene files");
        // Counts nesting, not files: one list may name many parts. The main file's own list is
        // level 1, and a ninth level is refused.
        if (++includeDepth_ > 8) Fail("include", "scene files include each other too deeply");
        for (const Json& item : list) {
            if (!item.is_string()) Fail("include", "expected a scene file name");
            const std::string name = item.get<std::string>();
            const fs::path relative(name);
            if (loader_.DataFolder().empty())
                Fail("include", "cannot read " + Quoted(name) + ": there is no game data folder");
            bool plain = !name.empty() && relative.is_relative();
            // Refuses ".." by its spelling, before links are followed. Even "scenes/../a.json"
            // fails here, although it would end inside the folder. The Inside check below then
            // catches links that lead out.
            for (const fs::path& part : relative) plain = plain && part != "..";
            std::error_code ec;
            const fs::path named = loader_.DataFolder() / relative;
            fs::path file = fs::weakly_canonical(named, ec);
            fs::path folder = fs::weakly_canonical(loader_.DataFolder(), ec);
            if (!plain || ec || !Inside(file, folder))
                Fail("include", Quoted(name) + ": expected a file inside the game data folder");
            // This test must come before the finished-parts test, because a part is entered in
            // done_ as soon as it starts building. If A includes B and C, and both include D, D is
            // built once and then skipped. If B includes A, A is still open and the load fails
            // instead of quietly skipping it.
            if (std::find(open_.begin(), open_.end(), file) != open_.end())
                Fail("include", Quoted(name) + " includes itself, directly or through others");
            if (!done_.insert(file).second) continue;  // already part of this scene
            FileRead read = SceneLoader::ReadFile(file);
            if (!read.bytes) Fail("include", "cannot read " + Quoted(name) + ": " + read.error);
            bytesRead_ += read.bytes->size();
            if (bytesRead_ > SceneLoader::kMaxLoadBytes)
                Fail("include", "the scene and its parts are larger than " +
                                    std::to_string(SceneLoader::kMaxLoadBytes >> 20) +
                                    " MB together");
            JsonParse part = ParseJson(*read.bytes);
            // The part's own label is used here because label_ still names the including file at
            // this point.
            if (!part.Ok())
                Fail("include", loader_.Label(named) + ":" +
                                    LineAndColumn(*read.bytes, part.errorByte) +
                                    ": malformed JSON: " + part.error);
            std::string outerLabel = label_;
            SceneObject* outerHolder = holder_;
            label_ = loader_.Label(named);
            holder_ = nullptr;
            open_.push_back(file);
            Run(part.value, roots);
            open_.pop_back();
            // The part's Run worked under its own label and may have set its own holder. Putting
            // the outer values back keeps later messages, and the holder name taken from the
            // label, with the including file.
            label_ = outerLabel;
            holder_ = outerHolder;
        }
        --includeDepth_;
    }

    // Overrides of objects anywhere in the scene being built, by path from their root
    // ("GarageCanvas/#active": false): how a scene adapts a part it includes.
    void SetAcross(const Json& set) {
        if (!set.is_object()) Fail("set", "expected an object of overrides");
        for (auto& [key, value] : set.items()) {
            // The first slash ends the root's name; Override splits the rest at its last slash.
            // "Canvas/Panel/Image.color" gives the root "Canvas", then the child path "Panel" and
            // the field "Image.color".
            size_t slash = key.find('/');
            if (slash == std::string::npos)
                Fail("set",
                     "\"" + key + "\": expected \"Root/.../Type.field\" or \"Root/#property\"");
            std::string rootName = key.substr(0, slash);
            std::vector<SceneObject*> roots;
            // The search can also return nested objects and objects from earlier loads. Keeping
            // only parentless ones made by this build stops a scene from changing another one that
            // shares the name.
            for (SceneObject* r : world_.FindAll(rootName))
                if (r->CreationIndex() >= firstCreation_ && !r->Parent()) roots.push_back(r);
            if (roots.size() != 1)
                Fail("set", "\"" + key +
                                "\": " + (roots.empty() ? "no object" : "more than one object") +
                                " named \"" + rootName + "\" in this scene");
            Override(*roots.front(), rootName, key.substr(slash + 1), value);
        }
    }

    // Makes one object and, by calling itself, its children. The object is created or copied
    // first, then gets its properties, components and children, and last its overrides. Limits are
    // checked before each creation, so an oversized scene stops before the work is done.
    SceneObject& Object(const Json& j, SceneObject* parent, int depth) {
        std::string at = parent ? parent->Path() + "/" : "";
        if (depth > kMaxDepth) Fail(at, "objects nested deeper than " + std::to_string(kMaxDepth));
        if (!j.is_object()) Fail(at, "expected an object entry, found " + JsonKind(j));
        std::string name;
        if (j.contains("name")) {
            if (!j["name"].is_string() || j["name"].get<std::string>().empty())
                Fail(at + "(unnamed)", "name: expected text");
            name = j["name"].get<std::string>();
            // Paths split at '/', so an object with one in its name could not be reached by path.
            if (name.find('/') != std::string::npos) Fail(at + name, "name: no '/' in names");
        }
        SceneObject* obj = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) Fail(at + name, "template: expected a template name");
            std::string tname = j["template"].get<std::string>();
            SceneObject* t = FindTemplate(tname);
            if (!t) Fail(at + (name.empty() ? tname : name), "unknown template \"" + tname + "\"");
            // Templates placed inside templates multiply: the copy is measured before it is made.
            Parts parts;
            // Height counts the template's root as level 1, hence the minus one below. At depth 60
            // a template of height 5 ends at depth 64 and fits; one of height 6 would end at 65
            // and is refused.
            auto [count, height] = Measure(*t, parts);
            if (depth + height - 1 > kMaxDepth)
                Fail(at + (name.empty() ? tname : name), "objects nested deeper than " +
                                                             std::to_string(kMaxDepth) +
                                                             " (with the template's own)");
            Made(count, at + (name.empty() ? tname : name));
            MadeParts(parts, at + (name.empty() ? tname : name));
            obj = &world_.Copy(*t, parent);
            if (!name.empty()) obj->SetName(name);
        } else {
            if (name.empty()) Fail(at + "(unnamed)", "name: expected text");
            Made(1, at + name);
            obj = &world_.CreateObject(name, parent);
        }
        // Children leave base_ alone, so a "./" path at any depth starts from the top object of
        // its tree.
        if (!parent) base_ = obj;
        if (parent == holder_ && holder_) base_ = obj;  // a template's references start at its root
        std::string path = obj->Path();

        for (auto& [key, value] : j.items()) {
            if (key == "name" || key == "template" || key == "components" || key == "children" ||
                key == "set")
                continue;
            Property(*obj, path, key, value);
        }
        // Components and children listed beside a "template" are added to those the copy already
        // has. To change one the template brought, the entry uses "set".
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) Fail(path, "components: expected a list");
            for (const Json& c : list) AddComponent(*obj, path, c);
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) Fail(path, "children: expected a list");
            for (const Json& c : list) Object(c, obj, depth + 1);
        }
        // Last, because an override may name a component or child that was made just above.
        if (j.contains("set")) {
            const Json& set = j["set"];
            if (!set.is_object()) Fail(path, "set: expected an object of overrides");
            for (auto& [key, value] : set.items()) Override(*obj, path, key, value);
        }
        return *obj;
    }

    // Serves both the plain keys of an object entry and the "#property" form of an override, so
    // both accept the same names and values.
    void Property(SceneObject& o, const std::string& path, const std::string& key, const Json& v) {
        auto vec3 = [&](Vec3& out) {
            float parts[3];
            const Json& jv = v;
            if (!jv.is_array() || jv.size() != 3)
                Fail(path, key + ": expected a list of 3 numbers");
            for (int i = 0; i < 3; ++i) {
                if (!jv[i].is_number()) Fail(path, key + ": expected a list of 3 numbers");
                parts[i] = jv[i].get<float>();
            }
            out = {parts[0], parts[1], parts[2]};
        };
        if (key == "tag") {
            if (!v.is_string()) Fail(path, "tag: expected text");
            o.SetTag(v.get<std::string>());
        } else if (key == "layer") {
            // The range is tested on the 64-bit value, before it is narrowed. 4294967297 read
            // straight into a 32-bit int could come out as 1 and pass. A number written as 3.0 is
            // not an integer here and is refused.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                Fail(path, "layer: expected a whole number from 0 to 31");
            o.SetLayer(v.get<int>());
        } else if (key == "active") {
            if (!v.is_boolean()) Fail(path, "active: expected true or false");
            o.SetActive(v.get<bool>());
        } else if (key == "keepAcrossLoads") {
            if (!v.is_boolean()) Fail(path, "keepAcrossLoads: expected true or false");
            if (o.Parent()) Fail(path, "keepAcrossLoads: only a top-level object can be kept");
            // False changes nothing; it does not undo an earlier request to keep the object.
            if (v.get<bool>()) world_.KeepAcrossLoads(o);
        } else if (key == "position") {
            vec3(o.transform.localPosition);
        } else if (key == "rotation") {
            Vec3 e;
            vec3(e);
            o.transform.localRotation = Euler(e);
        } else if (key == "scale") {
            vec3(o.transform.localScale);
        } else {
            Fail(path, "unknown property \"" + key + "\"");
        }
    }

    void AddComponent(SceneObject& o, const std::string& path, const Json& c) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            Fail(path, "components: expected an entry with a \"type\"");
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = ComponentRegistry::Find(type);
        if (!info) Fail(path, "unknown component \"" + type + "\"");
        // A registered type without a create function is known to the registry but cannot be made
        // from a file.
        if (!info->create) Fail(path, "component \"" + type + "\" cannot be placed by scene data");
        Parts part;
        part.Add(*info);
        // Counted before the component is added, so the limits hold for what exists as well as for
        // what was asked.
        MadeParts(part, path);
        Component& made = o.AddComponentOfType(*info);
        for (auto& [key, value] : c.items()) {
            if (key == "type") continue;
            SetField(made, path, key, value);
        }
    }

    // Reads one value into a component's field, for new components and overrides alike. The
    // field's type parses the value, then its hint checks it. References inside the value come
    // back through ResolveLater and are filled in later by Resolve.
    void SetField(Component& c, const std::string& path, const std::string& key, const Json& v) {
        const std::string& type = c.Type().name;
        if (key == "enabled") {
            if (!v.is_boolean()) Fail(path, type + ".enabled: expected true or false");
            c.SetEnabled(v.get<bool>());
            return;
        }
        const FieldInfo* f = c.Type().FindField(key);
        if (!f) Fail(path, type + "." + key + ": unknown field");
        // The field's address also serves as its identity in pendingByField_, so a second write to
        // the same field finds the references of the first.
        void* slot = f->at(c);
        // An override replaces a value read before: that value's references must not land in
        // storage the new one has freed (a list's elements).
        if (auto it = pendingByField_.find(slot); it != pendingByField_.end())
            for (size_t i : it->second)
                if (i < pending_.size() && pending_[i].field == slot)
                    pending_[i].set = [](Living*) {};
        // Both members must be set before FromJson, which may call ResolveLater or Note. Clearing
        // field_ afterwards keeps a later reference from being tied to this field.
        where_ = path + ": " + type + "." + key;
        field_ = slot;
        auto err = f->type->FromJson(slot, v, *this);
        field_ = nullptr;
        if (err)
            Fail(path, type + "." + key + ": expected " + TypeError(*f->type, f->hint, *err) +
                           ", found " + ShownValue(v));
        std::string note;
        // The hint works on the value already stored in the slot. A refusal ends the build, while
        // a note is only logged and the load goes on.
        if (auto refused = ApplyHint(f->hint, *f->type, slot, &note))
            Fail(path, type + "." + key + ": expected " + *refused + ", found " + ShownValue(v));
        if (!note.empty())
            world_.GetLog().Write(label_ + ": " + path + ": " + type + "." + key + ": " + note);
    }

    // Finds the target from the key's path, then sets either a property or a component field. A
    // key without a slash means the root itself: "#active" is its property, "Image.color" a field
    // of its component. The path must match exactly one object, so an override cannot land on an
    // arbitrary one of several.
    void Override(SceneObject& root, const std::string& rootPath, const std::string& key,
                  const Json& v) {
        size_t slash = key.rfind('/');
        std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
        std::string last = slash == std::string::npos ? key : key.substr(slash + 1);
        SceneObject* target = &root;
        if (!childPath.empty()) {
            auto found = world_.FindAllUnder(root, childPath);
            if (found.empty())
                Fail(rootPath, "set \"" + key + "\": no object at \"" + childPath + "\"");
            if (found.size() > 1)
                Fail(rootPath, "set \"" + key + "\": the path \"" + childPath + "\" is not unique");
            target = found.front();
        }
        std::string path = target->Path();
        if (!last.empty() && last[0] == '#') {
            Property(*target, path, last.substr(1), v);
            return;
        }
        size_t dot = last.find('.');
        if (dot == std::string::npos)
            Fail(rootPath, "set \"" + key + "\": expected \"Type.field\" or \"#property\" last");
        std::string type = last.substr(0, dot);
        std::string field = last.substr(dot + 1);
        // The type name must match exactly, and the first living component that has it takes the
        // value.
        for (auto& c : target->Components())
            if (c->IsAlive() && c->Type().name == type) {
                SetField(*c, path, field, v);
                return;
            }
        Fail(path, "set \"" + key + "\": the object has no " + type);
    }

    struct Parts {
        size_t colliders = 0, bodies = 0;
        void Add(const TypeInfo& type) {
            // Each comparison adds 1 or 0, so a type that is neither part changes no count.
            colliders += type.physicsPart == PhysicsPart::Collider;
            bodies += type.physicsPart == PhysicsPart::Body;
        }
    };

    // The objects a copy of the tree makes, and how many levels it adds below its parent.
    static std::pair<size_t, int> Measure(const SceneObject& root, Parts& parts) {
        size_t count = 0;
        int height = 0;
        std::vector<std::pair<const SceneObject*, int>> stack{{&root, 1}};
        while (!stack.empty()) {
            auto [o, level] = stack.back();
            stack.pop_back();
            ++count;
            height = std::max(height, level);
            for (const auto& c : o->Components())
                if (c->IsAlive()) parts.Add(c->Type());
            for (const SceneObject* c : o->Children())
                if (c->IsAlive()) stack.push_back({c, level + 1});
        }
        return {count, height};
    }

    // The total runs over the main file and its parts, and takes in template definitions as well
    // as their copies.
    void Made(size_t count, const std::string& at) {
        made_ += count;
        if (made_ > loader_.MaxObjects())
            Fail(at, "more than " + std::to_string(loader_.MaxObjects()) + " objects in one scene");
    }

    void MadeParts(const Parts& more, const std::string& at) {
        parts_.colliders += more.colliders;
        parts_.bodies += more.bodies;
        if (parts_.colliders > SceneLoader::kMaxColliders)
            Fail(at, "more than " + std::to_string(SceneLoader::kMaxColliders) +
                         " colliders in one scene");
        if (parts_.bodies > SceneLoader::kMaxBodies)
            Fail(at, "more than " + std::to_string(SceneLoader::kMaxBodies) +
                         " rigid bodies in one scene");
        // Bounds the product as well as each count, since two numbers allowed on their own can
        // multiply into too much work: 200 bodies and 3000 colliders make 600000 pairs. The two
        // checks above have already limited both factors.
        if (parts_.bodies * parts_.colliders > SceneLoader::kMaxBodyPairs)
            Fail(at, std::to_string(parts_.bodies) + " rigid bodies and " +
                         std::to_string(parts_.colliders) + " colliders in one scene: more than " +
                         std::to_string(SceneLoader::kMaxBodyPairs) +
                         " pairs for the physics to test");
    }

    // The templates of the file being built come first, so they win over others of the same name.
    // A template can also use those listed before it in the same file.
    SceneObject* FindTemplate(const std::string& name) const {
        if (holder_)
            if (SceneObject* t = holder_->FindChild(name)) return t;
        return loader_.Template(name);
    }

    // Looks up the queued references from the given index on and hands each result to its setter.
    // A path takes one of three forms: "@Name/..." inside a template, "./..." from the base
    // object, or a path through the world. No match, or more than one, fails the build.
    void Resolve(size_t from = 0) {
        for (size_t i = from; i < pending_.size(); ++i) {
            Pending& p = pending_[i];
            // An empty path is a deliberate "nothing" and sets null. It must be handled before the
            // first character is read below.
            if (p.path.empty()) {
                p.set(nullptr);
                continue;
            }
            std::vector<SceneObject*> found;
            if (p.path[0] == kTemplateMark) {
                std::string rest = p.path.substr(1);
                size_t slash = rest.find('/');
                SceneObject* t = FindTemplate(rest.substr(0, slash));
                // "@Car/Body/Wheel" splits into the template "Car" and the path "Body/Wheel" under
                // it. Without a slash the whole rest is the name, and the template itself is the
                // target.
                if (t) {
                    if (slash == std::string::npos)
                        found.push_back(t);
                    else
                        found = world_.FindAllUnder(*t, rest.substr(slash + 1));
                }
            } else if (p.path.rfind("./", 0) == 0) {
                if (p.base) found = world_.FindAllUnder(*p.base, p.path.substr(2));
            } else {
                found = world_.FindAll(p.path);
                // A plain path means an object of the scene, so matches inside templates are
                // dropped; those need the "@" form.
                std::erase_if(found, [](SceneObject* o) { return HolderOf(*o) != nullptr; });
                // A scene loaded again is built while its old copy still stands: the new
                // scene's own object wins over the one about to go.
                if (found.size() > 1) {
                    std::vector<SceneObject*> fresh;
                    for (SceneObject* o : found)
                        if (o->CreationIndex() >= firstCreation_) fresh.push_back(o);
                    // Narrowed only when exactly one match is new. Two new ones remain ambiguous
                    // and fail below.
                    if (fresh.size() == 1) found = fresh;
                }
            }
            if (found.empty()) Fail(p.where, "missing reference \"" + p.path + "\"");
            if (found.size() > 1)
                Fail(p.where, "the path \"" + p.path + "\" is not unique (" +
                                  std::to_string(found.size()) + " objects)");
            SceneObject* o = found.front();
            if (!p.type) {
                p.set(o);
                continue;
            }
            Component* match = nullptr;
            // Asks isInstance instead of comparing names, and takes the first living component
            // that fits.
            for (auto& c : o->Components())
                if (c->IsAlive() && p.type->isInstance(*c)) {
                    match = c.get();
                    break;
                }
            if (!match) Fail(p.where, "\"" + p.path + "\" has no " + p.type->name);
            p.set(match);
        }
        // Drops what was just resolved and keeps the earlier entries. From 0 nothing is left
        // waiting, so the index by field can go too.
        pending_.resize(from);
        if (from == 0) pendingByField_.clear();
    }

    World& world_;
    const SceneLoader& loader_;
    std::string label_;
    std::vector<Pending> pending_;
    // Which pending references each field's reading asked for, so an override finds them at
    // once; an index may be stale after a template's references resolve, so each is checked.
    std::unordered_map<const void*, std::vector<size_t>> pendingByField_;
    // Where "./" paths start: the scene root or template now being built.
    SceneObject* base_ = nullptr;
    SceneObject* holder_ = nullptr;
    std::string where_;
    const void* field_ = nullptr;
    int includeDepth_ = 0;
    // Objects with this creation index or a higher one belong to this build.
    uint64_t firstCreation_ = 0;
    std::vector<std::filesystem::path> open_;  // the files being built, outermost first
    std::set<std::filesystem::path> done_;     // the parts already built in this load
    size_t bytesRead_ = 0;
    size_t made_ = 0;
    Parts parts_;
};

class DumpWriter : public FieldWriter {
public:
    // Writes a template path in the form Resolve reads, without the holder. For the holder
    // "@garage", the path "@garage/Car/Body" loses its first 8 characters and becomes "@Car/Body".
    std::string PathOf(const SceneObject& o) const override {
        const SceneObject* holder = HolderOf(o);
        if (!holder) return o.Path();
        return std::string(1, kTemplateMark) + o.Path().substr(holder->Name().size() + 1);
    }
};

// Writes an object and its living children under the keys that Object reads. Values equal to the
// defaults are left out, except "active", which is written either way. A copy made from a template
// is written in full, with no mention of the template.
Json DumpObject(const SceneObject& o, const DumpWriter& w) {
    Json j = Json::object();
    j["name"] = o.Name();
    if (o.Tag() != "Untagged") j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = o.Layer();
    j["active"] = o.ActiveSelf();
    // Written for roots only, because Property refuses the key on a nested object.
    if (!o.Parent() && o.KeptAcrossLoads()) j["keepAcrossLoads"] = true;
    const Transform& t = o.transform;
    if (!ApproxEqual(t.localPosition, Vec3(0)))
        j["position"] = {t.localPosition.x, t.localPosition.y, t.localPosition.z};
    if (Angle(t.localRotation, Identity()) > 1e-4f) {
        Vec3 e = t.LocalEulerAngles();
        j["rotation"] = {e.x, e.y, e.z};
    }
    if (!ApproxEqual(t.localScale, Vec3(1)))
        j["scale"] = {t.localScale.x, t.localScale.y, t.localScale.z};
    Json comps = Json::array();
    for (auto& c : o.Components()) {
        if (!c->IsAlive()) continue;
        Json cj = Json::object();
        cj["type"] = c->Type().name;
        if (!c->Enabled()) cj["enabled"] = false;
        for (const FieldInfo& f : c->Type().fields) cj[f.name] = f.type->ToJson(f.at(*c), w);
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json children = Json::array();
    for (SceneObject* child : o.Children())
        if (child->IsAlive()) children.push_back(DumpObject(*child, w));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

SceneLoader::SceneLoader(World& world) : world_(world) {}

FileRead SceneLoader::ReadFile(const std::filesystem::path& file) {
    return ReadRegularFile(file, kMaxFileBytes);
}

// A file under the data folder is named relative to it, others by the path given. Run takes the
// template holder's name from this label too.
std::string SceneLoader::Label(const std::filesystem::path& file) const {
    if (!dataFolder_.empty()) {
        auto rel = file.lexically_relative(dataFolder_);
        if (!rel.empty() && rel.native().rfind("..", 0) != 0)
            return text::Escaped(rel.generic_string());
    }
    return text::Escaped(file.generic_string());
}

// Builds without letting the new objects activate. On success the caller must follow with Commit
// or Discard. On an error the activation state is already settled: malformed text returns before
// the suspension, and later failures go through Discard here.
SceneBuild SceneLoader::Build(const std::string& text, const std::string& label,
                              const std::filesystem::path& source) {
    SceneBuild build;
    JsonParse parsed = ParseJson(text);
    if (!parsed.Ok()) {
        build.error = text::Escaped(
            label + (parsed.errorByte ? ":" + LineAndColumn(text, parsed.errorByte) : "") +
            ": malformed JSON: " + parsed.error);
        return build;
    }
    const Json& doc = parsed.value;
    world_.SuspendActivation();
    // Taken before anything is made, so that every object of this build falls at or above it.
    build.firstCreation = world_.NextCreationIndex();
    Builder b(world_, *this, label, build.firstCreation);
    b.Source(source, text.size());
    try {
        b.Run(doc, build.roots);
    } catch (const BuildError& e) {
        // Fail has already escaped this message, so it is stored as it is. Other exceptions are
        // escaped below.
        build.error = e.message;
    } catch (const std::exception& e) {
        build.error = text::Escaped(label + ": " + e.what());
    }
    if (!build.Ok()) Discard(build);
    return build;
}

// Ends the suspension left by a successful Build. It must not follow a failed one, whose
// suspension is already over.
void SceneLoader::Commit(const SceneBuild& build) {
    (void)build;
    world_.ResumeActivation();
}

void SceneLoader::Discard(const SceneBuild& build) {
    // Everything made since the build began goes, including trees cut short by the error.
    for (SceneObject* o : world_.Objects()) {
        if (o->CreationIndex() < build.firstCreation) continue;
        SceneObject* p = o->Parent();
        // Only the tops of new trees are destroyed here: new objects with no parent or with an
        // older one. The walk covers the whole world instead of the build's roots, because an
        // object that failed midway was not yet added to them.
        if (!p || p->CreationIndex() < build.firstCreation) world_.Destroy(*o);
    }
    world_.ResumeActivation();
}

SceneBuild SceneLoader::LoadAdditiveText(const std::string& text, const std::string& label,
                                         const std::filesystem::path& source) {
    SceneBuild build = Build(text, label, source);
    if (build.Ok()) Commit(build);
    return build;
}

SceneBuild SceneLoader::LoadAdditive(const std::filesystem::path& file) {
    FileRead read = ReadFile(file);
    // A file that cannot be read returns just the error, before the world is touched.
    if (!read.bytes) {
        SceneBuild b;
        b.error = Label(file) + ": cannot read the scene file: " + read.error;
        return b;
    }
    return LoadAdditiveText(*read.bytes, Label(file), file);
}

// Searches the holders in root order and returns the first match, or null when none has the name.
SceneObject* SceneLoader::Template(std::string_view name) const {
    for (SceneObject* root : world_.Roots())
        if (IsTemplateHolder(*root))
            if (SceneObject* t = root->FindChild(name)) return t;
    return nullptr;
}

// Gathers the templates of all holders into one list and drops the holders themselves, so which
// file a template came from is not recorded.
Json SceneLoader::Dump() const {
    DumpWriter w;
    Json templates = Json::array();
    Json objects = Json::array();
    for (SceneObject* root : world_.Roots()) {
        if (IsTemplateHolder(*root)) {
            for (SceneObject* t : root->Children())
                if (t->IsAlive()) templates.push_back(DumpObject(*t, w));
        } else {
            objects.push_back(DumpObject(*root, w));
        }
    }
    Json out = Json::object();
    out["templates"] = std::move(templates);
    out["objects"] = std::move(objects);
    return out;
}

}  // namespace engine
