/*
 * Keeps script steps in one process-wide table, where adding a name again replaces its entry in
 * place.
 */
#include "engine/scene/ScriptSteps.h"

namespace engine {

namespace {
std::vector<ScriptStepInfo>& Table() {
    // Built on first use, so Add works even during static initialization.
    static std::vector<ScriptStepInfo> table;
    return table;
}
}  // namespace

bool ScriptSteps::Add(ScriptStepInfo step) {
    for (auto& s : Table())
        if (s.name == step.name) {
            s = std::move(step);
            return true;
        }
    // Growth may move entries, which invalidates pointers from earlier Find calls.
    Table().push_back(std::move(step));
    return true;
}

const ScriptStepInfo* ScriptSteps::Find(std::string_view name) {
    for (auto& s : Table())
        if (s.name == name) return &s;
    return nullptr;
}

const std::vector<ScriptStepInfo>& ScriptSteps::All() {
    return Table();
}

}  // namespace engine
