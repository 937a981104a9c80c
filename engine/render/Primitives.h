#pragma once
#include <memory>

namespace engine {

class GameObject;
class Mesh;
class Scene;
class Transform;

/// The built-in shapes, sized as a game programmer expects: a unit cube, a sphere of diameter 1,
/// a capsule and a cylinder 2 tall with radius 0.5 along y, a 10 x 10 plane facing up, and a unit
/// quad in the xy plane facing -z (toward a camera that looks along +z).
/// Cone: apex at the origin, opening along +z to a base of radius 0.5 at z = 1, without a cap
/// (a light's beam: place it at the light and scale it to the beam's reach).
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad, Cone };

/// A new mesh of the shape, with normals, uvs and tangents.
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type);
/// The shape's mesh shared by every user (made once).
std::shared_ptr<const Mesh> GetPrimitiveMesh(PrimitiveType type);
/// A new object named after the shape with a MeshFilter and a MeshRenderer using the default lit
/// material. Colliders are the physics module's to add.
GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, Transform* parent = nullptr);

/// A tube `length` long along +y with `boneCount` bones spaced evenly from its base; each vertex
/// follows the two nearest bones. Bind poses assume the bones are children of the renderer's
/// object, each `length / boneCount` above the last.
std::shared_ptr<Mesh> CreateSkinnedTubeMesh(int boneCount, float length, float radius);

} // namespace engine
