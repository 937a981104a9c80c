#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Template;
class Transform;

/// Builds the object tree of a template: objects, components, field values, nested templates,
/// overrides, then references. Awake waits until everything is set.
class TemplateBuilder {
public:
    /// The new root, or null with `errors` filled (nothing is left behind in the scene then).
    /// Without `wake` nothing gets Awake or OnEnable and the scene stays suspended: a dry run that
    /// only checks the template, in a scratch scene thrown away afterwards.
    static GameObject* Build(const Template& source, Transform* parent, Scene& scene, std::vector<std::string>& errors,
                             bool wake = true);
};

} // namespace engine
