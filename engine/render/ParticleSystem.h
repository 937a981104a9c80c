#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

/// A CPU particle effect (blood, sparks, smoke, fire, explosions): emits particles over time and
/// in bursts from a shape, moves them under gravity and drag, colours and sizes them over their
/// life, and draws them as camera-facing sprites (or stretched along their motion) with its
/// material. Simulates in Update on scaled time (or unscaled, if asked), so it runs headless too.
/// Shapes emit along the object's +z axis (cone, hemisphere, box) or outward (sphere, circle).
class ParticleSystem final : public Renderer {
public:
    enum class SimulationSpace { Local, World };
    enum class ShapeType { Sphere, Hemisphere, Cone, Box, Circle };
    enum class RenderMode { Billboard, Stretched };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    /// A value that is constant (min == max) or drawn uniformly between min and max for each
    /// particle. Templates write a number or [min, max].
    struct MinMax {
        float min = 0;
        float max = 0;
        MinMax() = default;
        MinMax(float constant) : min(constant), max(constant) {}
        MinMax(float min, float max) : min(min), max(max) {}
        float Evaluate(float random01) const { return min + (max - min) * random01; }
    };
    /// Colours at times 0..1 of a particle's life, linearly blended; empty is white.
    struct Gradient {
        struct Key {
            float time = 0;
            Color color = Color::white;
            static void Reflect(FieldList<Key>& f);
        };
        std::vector<Key> keys;
        Color Evaluate(float t) const;
        static void Reflect(FieldList<Gradient>& f);
    };
    /// Values at times 0..1, linearly blended; empty is 1.
    struct Curve {
        struct Key {
            float time = 0;
            float value = 1;
            static void Reflect(FieldList<Key>& f);
        };
        std::vector<Key> keys;
        float Evaluate(float t) const;
        static void Reflect(FieldList<Curve>& f);
    };
    /// `count` particles at `time` seconds into each loop, repeated `cycles` times `interval` apart.
    struct Burst {
        float time = 0;
        MinMax count{10};
        int cycles = 1;
        float interval = 0.01f;
        static void Reflect(FieldList<Burst>& f);
    };

    struct MainModule {
        float duration = 5;                  ///< seconds of one emission loop
        bool looping = true;
        bool playOnAwake = true;             ///< plays whenever the object becomes active
        MinMax startDelay{0};                ///< seconds before emission begins
        MinMax startLifetime{5};             ///< seconds
        MinMax startSpeed{5};                ///< units per second along the emission direction
        MinMax startSize{1};                 ///< world units
        MinMax startRotation{0};             ///< degrees about the view axis
        Color startColor = Color::white;
        Color startColor2 = Color::white;    ///< each particle takes a random blend of the two
        float gravityModifier = 0;           ///< times 9.81 units/s² downward
        SimulationSpace simulationSpace = SimulationSpace::Local;
        float simulationSpeed = 1;
        bool useUnscaledTime = false;
        int maxParticles = 1000;
        static void Reflect(FieldList<MainModule>& f);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;             ///< particles per second
        std::vector<Burst> bursts;
        static void Reflect(FieldList<EmissionModule>& f);
    };
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1;
        float radiusThickness = 1;           ///< 1 emits from the whole volume, 0 from the surface
        float angle = 25;                    ///< cone half angle, degrees
        Vector3 boxSize{1, 1, 1};
        bool randomDirection = false;
        static void Reflect(FieldList<ShapeModule>& f);
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;                      ///< multiplies the start colour
        static void Reflect(FieldList<ColorOverLifetimeModule>& f);
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        Curve size;                          ///< multiplies the start size
        static void Reflect(FieldList<SizeOverLifetimeModule>& f);
    };
    struct LimitVelocityOverLifetimeModule {
        bool enabled = false;
        float drag = 0;                      ///< fraction of the speed lost per second
        static void Reflect(FieldList<LimitVelocityOverLifetimeModule>& f);
    };
    struct RotationOverLifetimeModule {
        bool enabled = false;
        MinMax angularVelocity{0};           ///< degrees per second
        static void Reflect(FieldList<RotationOverLifetimeModule>& f);
    };

    struct Particle {
        Vector3 position;                    ///< in the simulation space
        Vector3 velocity;
        Color startColor;
        float startSize = 1;
        float rotation = 0;                  ///< degrees
        float angularVelocity = 0;
        float startLifetime = 1;
        float remainingLifetime = 1;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    LimitVelocityOverLifetimeModule limitVelocityOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    RenderMode renderMode = RenderMode::Billboard;
    float lengthScale = 2;                   ///< stretched: length in sizes
    float velocityScale = 0;                 ///< stretched: extra length per unit of speed
    /// 0 draws a seed from the game's random source (repeatable under --seed).
    uint32_t randomSeed = 0;

    ParticleSystem();

    /// Starts (or resumes) emitting; with `withChildren`, the systems below do too.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives unless told to clear.
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes every particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Runs the simulation `seconds` ahead at once (from the start when `restart`).
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _paused; }
    /// Not playing and no particle left.
    bool isStopped() const { return !_playing && _particles.empty(); }
    bool isEmitting() const { return _playing && !_paused && _emitting; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return isPlaying() || !_particles.empty(); }
    int particleCount() const { return int(_particles.size()); }
    /// Seconds into the current loop.
    float time() const { return _time; }
    const std::vector<Particle>& particles() const { return _particles; }

    void OnEnable() override;
    void Update() override;
    Bounds ComputeWorldBounds() const override;
    void CollectDraws(RenderQueue& queue, const CameraView& view) override;

private:
    void Step(float dt);
    void EmitOne();
    float Random01();
    Vector3 ToWorld(const Vector3& p) const;
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& action);

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _paused = false;
    bool _emitting = false;
    float _time = 0;          ///< seconds into the current loop, after the delay
    float _delay = 0;         ///< left of the start delay
    float _emitDebt = 0;      ///< fractional particles owed by the rate
    std::vector<int> _burstsFired;
    uint32_t _random = 0;
    std::shared_ptr<Mesh> _mesh;
    std::vector<Vector3> _world;  ///< particle positions in world space, for one draw
    std::vector<Vector3> _vertices;
    std::vector<Color> _colors;
    std::vector<Vector2> _uvs;
    std::vector<int> _indices;
    std::vector<uint32_t> _order;
};

/// A MinMax is written as a number (constant) or [min, max].
template <>
struct FieldCodec<ParticleSystem::MinMax> {
    static bool Read(const Json& j, ParticleSystem::MinMax& v, ReadContext& ctx) {
        if (j.is_number()) {
            v = ParticleSystem::MinMax(j.get<float>());
            return true;
        }
        float range[2] = {0, 0};
        if (!ReadFloats(j, range, 2, 2, ctx, "a number or [min, max]")) return false;
        v = ParticleSystem::MinMax(range[0], range[1]);
        return true;
    }
    static Json Write(const ParticleSystem::MinMax& v) {
        if (v.min == v.max) return v.min;
        return Json::array({v.min, v.max});
    }
};

} // namespace engine
