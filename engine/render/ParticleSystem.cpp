/*
 * Simulates particles on the CPU and turns them into textured quads that face the camera. Each
 * frame's scaled time goes through Step, which moves and ages the live particles and then advances
 * the emission clock, adding new ones. Drawing reads the same particle list and rebuilds one mesh
 * in world space for the given view. Particles are stored in world or local space, as the main
 * module says, so code that needs world positions converts them first. The playing, emitting and
 * paused flags are separate: particles can outlive emission, and pausing keeps the clock where it
 * was.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

using PS = ParticleSystem;

void PS::Gradient::Key::Reflect(FieldList<Key>& f) { f.Field("time", &Key::time).Field("color", &Key::color); }
void PS::Gradient::Reflect(FieldList<Gradient>& f) { f.Field("keys", &Gradient::keys); }
void PS::Curve::Key::Reflect(FieldList<Key>& f) { f.Field("time", &Key::time).Field("value", &Key::value); }
void PS::Curve::Reflect(FieldList<Curve>& f) { f.Field("keys", &Curve::keys); }
void PS::Burst::Reflect(FieldList<Burst>& f) {
    f.Field("time", &Burst::time).Field("count", &Burst::count).Field("cycles", &Burst::cycles).Field("interval", &Burst::interval);
}
void PS::MainModule::Reflect(FieldList<MainModule>& f) {
    f.Field("duration", &MainModule::duration)
        .Field("looping", &MainModule::looping)
        .Field("playOnAwake", &MainModule::playOnAwake)
        .Field("startDelay", &MainModule::startDelay)
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize)
        .Field("startRotation", &MainModule::startRotation)
        .Field("startColor", &MainModule::startColor)
        .Field("startColor2", &MainModule::startColor2)
        .Field("gravityModifier", &MainModule::gravityModifier)
        .Field("simulationSpace", &MainModule::simulationSpace)
        .Field("simulationSpeed", &MainModule::simulationSpeed)
        .Field("useUnscaledTime", &MainModule::useUnscaledTime)
        .Field("maxParticles", &MainModule::maxParticles);
}
void PS::EmissionModule::Reflect(FieldList<EmissionModule>& f) {
    f.Field("enabled", &EmissionModule::enabled).Field("rateOverTime", &EmissionModule::rateOverTime).Field("bursts", &EmissionModule::bursts);
}
void PS::ShapeModule::Reflect(FieldList<ShapeModule>& f) {
    f.Field("enabled", &ShapeModule::enabled)
        .Field("shapeType", &ShapeModule::shapeType)
        .Field("radius", &ShapeModule::radius)
        .Field("radiusThickness", &ShapeModule::radiusThickness)
        .Field("angle", &ShapeModule::angle)
        .Field("boxSize", &ShapeModule::boxSize)
        .Field("randomDirection", &ShapeModule::randomDirection);
}
void PS::ColorOverLifetimeModule::Reflect(FieldList<ColorOverLifetimeModule>& f) {
    f.Field("enabled", &ColorOverLifetimeModule::enabled).Field("color", &ColorOverLifetimeModule::color);
}
void PS::SizeOverLifetimeModule::Reflect(FieldList<SizeOverLifetimeModule>& f) {
    f.Field("enabled", &SizeOverLifetimeModule::enabled).Field("size", &SizeOverLifetimeModule::size);
}
void PS::LimitVelocityOverLifetimeModule::Reflect(FieldList<LimitVelocityOverLifetimeModule>& f) {
    f.Field("enabled", &LimitVelocityOverLifetimeModule::enabled).Field("drag", &LimitVelocityOverLifetimeModule::drag);
}
void PS::RotationOverLifetimeModule::Reflect(FieldList<RotationOverLifetimeModule>& f) {
    f.Field("enabled", &RotationOverLifetimeModule::enabled).Field("angularVelocity", &RotationOverLifetimeModule::angularVelocity);
}

// Only settings are registered here. Run state such as the particle list, the clock and the random
// state is not.
REFLECT_COMPONENT(ParticleSystem) {
    type.Base<Renderer>();
    type.Field("main", &ParticleSystem::main);
    type.Field("emission", &ParticleSystem::emission);
    type.Field("shape", &ParticleSystem::shape);
    type.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    type.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    type.Field("limitVelocityOverLifetime", &ParticleSystem::limitVelocityOverLifetime);
    type.Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime);
    type.Field("renderMode", &ParticleSystem::renderMode);
    type.Field("lengthScale", &ParticleSystem::lengthScale);
    type.Field("velocityScale", &ParticleSystem::velocityScale);
    type.Field("randomSeed", &ParticleSystem::randomSeed);
}

namespace {
constexpr float kGravity = 9.81f;

// Keys must be in ascending time order. Outside their range the first or last value holds; between
// two keys the value is blended. With values 1 at time 0.2 and 3 at 0.6, t = 0.3 gives a blend of
// 0.25 and the result 1.5. Two keys at the same time make a step: t up to that time gets the
// first, later t starts from the second.
template <class Key, class V, class Lerp>
V EvaluateKeys(const std::vector<Key>& keys, float t, V empty, V Key::*value, Lerp lerp) {
    if (keys.empty()) return empty;
    if (t <= keys.front().time) return keys.front().*value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float span = b.time - a.time;
            return lerp(a.*value, b.*value, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().*value;
}
} // namespace

// Without keys the result is white, which leaves the start colour unchanged when multiplied in.
Color PS::Gradient::Evaluate(float t) const {
    return EvaluateKeys(keys, t, Color::white, &Key::color, [](const Color& a, const Color& b, float u) { return Color::Lerp(a, b, u); });
}

// Without keys the result is 1, so the start size stays as it was.
float PS::Curve::Evaluate(float t) const {
    return EvaluateKeys(keys, t, 1.0f, &Key::value, [](float a, float b, float u) { return Mathf::Lerp(a, b, u); });
}

// CollectDraws skips shadow passes by itself, so changing shadowCastingMode alone does not make
// particles cast shadows.
ParticleSystem::ParticleSystem() {
    shadowCastingMode = ShadowCasting::Off;
    receiveShadows = false;
    SetSharedMaterial(Material::GetDefault(Material::Default::Particle));
}

// Neither Play nor Simulate resets the state, so a restarted system continues its stream instead
// of repeating it. The result also depends on the order of calls: an added or removed draw shifts
// all later ones.
float ParticleSystem::Random01() {
    // xorshift32: each system has its own stream, seeded once.
    if (_random == 0) _random = randomSeed != 0 ? randomSeed : (Random::NextUInt() | 1u);
    // A zero state would stay zero through these shifts, which is why the seed is forced to be
    // non-zero and 0 can mean "not seeded yet".
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return float(_random >> 8) / float(1u << 24);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) action(*p);
}

// Resumes a paused system where it was, ignores one that is still emitting, and otherwise starts
// the clock afresh. Live particles are kept. A one-shot that has finished emitting but still has
// particles is playing without emitting, so it starts again beside them.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p._paused) {
            p._paused = false;
            return;
        }
        if (p._playing && p._emitting) return;
        p._playing = true;
        p._emitting = true;
        p._time = 0;
        p._emitDebt = 0;
        p._delay = p.main.startDelay.Evaluate(p.Random01());
        p._burstsFired.assign(p.emission.bursts.size(), 0);
    });
}

// Without clearing, the remaining particles live out their time, because Step moves them before it
// looks at `_playing`. Resetting `_paused` matters for this, as Update does nothing while it is
// set.
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        p._playing = false;
        p._paused = false;
        p._emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) p._particles.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // A stopped system must not be marked as paused, or the next Play would just clear the
        // mark instead of starting it.
        if (p._playing) p._paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p._particles.clear(); });
}

// Runs Step directly, so neither pause nor simulationSpeed applies. Time is cut into slices of
// 1/60 s with a shorter last one: 0.04 s becomes two full slices and one of about 0.0067 s.
void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [seconds, restart](ParticleSystem& p) {
        if (restart) {
            p._particles.clear();
            // Both flags must be down before Play, which would otherwise resume or return early
            // without resetting the clock.
            p._playing = p._paused = false;
            p.Play(false);
        }
        const float step = 1.0f / 60.0f;
        for (float t = 0; t < seconds; t += step) p.Step(std::min(step, seconds - t));
    });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the limit the particle is dropped, not postponed: the caller has already counted it as
    // emitted.
    if (int(_particles.size()) >= main.maxParticles) return;
    Vector3 position, direction = Vector3::forward;
    if (shape.enabled) {
        const float thickness = Mathf::Clamp01(shape.radiusThickness);
        // Uniform in the shell between (1 - thickness) r and r.
        auto shellRadius = [&](float power) {
            // Power 3 spreads points evenly through a ball, power 2 over a disc. With thickness 1
            // and power 2, a random 0.25 gives half the radius, inside which lies a quarter of the
            // disc's area. Thickness 0 makes `inner` 1 and puts all points on the rim.
            float inner = std::pow(1 - thickness, power);
            return shape.radius * std::pow(inner + (1 - inner) * Random01(), 1.0f / power);
        };
        auto unitVector = [&] {
            // Equal slices of height on a sphere have equal area, so a uniform z with a uniform
            // angle gives uniform directions. The max keeps rounding from passing a negative
            // number to sqrt.
            float z = Random01() * 2 - 1, a = Random01() * 2 * Mathf::PI, r = std::sqrt(std::max(0.0f, 1 - z * z));
            return Vector3{r * std::cos(a), r * std::sin(a), z};
        };
        switch (shape.shapeType) {
        case ShapeType::Sphere:
        case ShapeType::Hemisphere: {
            direction = unitVector();
            // Mirroring the back half onto the front keeps the directions evenly spread without
            // drawing again.
            if (shape.shapeType == ShapeType::Hemisphere && direction.z < 0) direction.z = -direction.z;
            position = direction * shellRadius(3);
            break;
        }
        case ShapeType::Cone: {
            float a = Random01() * 2 * Mathf::PI;
            float r = shellRadius(2);
            Vector3 radial{std::cos(a), std::sin(a), 0};
            position = radial * r;
            // The tangent grows without bound towards 90 degrees, hence the limit of 89.
            float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            // Particles from the rim lean out by the full angle, those from the centre go straight.
            float lean = shape.radius > 0 ? r / shape.radius : Random01();
            // With radius 2, r = 1 and an angle of 45 degrees, the lean is 0.5 and the particle
            // tilts about 26.6 degrees. At radius 0 the lean is random instead, so a point source
            // still fills the cone.
            direction = (Vector3::forward + radial * (spread * lean)).normalized();
            break;
        }
        case ShapeType::Box:
            // The random parts run from -0.5 to 0.5, so boxSize holds full edge lengths and the
            // box is centred on the origin.
            position = Vector3::Scale({Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f}, shape.boxSize);
            direction = Vector3::forward;
            break;
        case ShapeType::Circle: {
            float a = Random01() * 2 * Mathf::PI;
            Vector3 radial{std::cos(a), std::sin(a), 0};
            position = radial * shellRadius(2);
            direction = radial;
            break;
        }
        }
        if (shape.randomDirection) {
            float z = Random01() * 2 - 1, a = Random01() * 2 * Mathf::PI, r = std::sqrt(std::max(0.0f, 1 - z * z));
            direction = {r * std::cos(a), r * std::sin(a), z};
        }
    }
    Particle p;
    const float speed = main.startSpeed.Evaluate(Random01());
    // World particles are placed once and do not follow the object afterwards; local ones are
    // converted when read. The direction is only rotated, so the object's scale moves the start
    // point but does not change the speed.
    if (main.simulationSpace == SimulationSpace::World) {
        const Matrix4x4& m = transform().localToWorldMatrix();
        p.position = m.MultiplyPoint3x4(position);
        p.velocity = (transform().rotation() * direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    p.startColor = Color::Lerp(main.startColor, main.startColor2, Random01());
    p.startSize = main.startSize.Evaluate(Random01());
    p.rotation = main.startRotation.Evaluate(Random01());
    // Spin is fixed at birth, so switching the module on later affects new particles only.
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Evaluate(Random01()) : 0;
    // The lower limit keeps the age division in CollectDraws away from zero.
    p.startLifetime = std::max(main.startLifetime.Evaluate(Random01()), 0.001f);
    p.remainingLifetime = p.startLifetime;
    _particles.push_back(p);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // A system that was still playing when disabled carries on with its particles and clock.
    if (main.playOnAwake && !_playing) {
        _particles.clear();
        Play(false);
    }
}

void ParticleSystem::Update() {
    const float dt = (main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * main.simulationSpeed;
    if (_paused || dt <= 0) return;
    Step(dt);
}

void ParticleSystem::Step(float dt) {
    // Move and age what is alive first, so particles born this step start at their origin.
    const Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
    // Gravity pulls down in the world, also for particles kept in local space.
    const Vector3 localGravity = main.simulationSpace == SimulationSpace::Local
                                     ? Quaternion::Inverse(transform().rotation()) * gravity
                                     : gravity;
    // The limit at 0 stops a long step from reversing the motion: drag 5 over 0.1 s keeps half the
    // velocity, over 0.3 s it keeps none instead of -0.5.
    const float keep = limitVelocityOverLifetime.enabled ? std::max(0.0f, 1 - limitVelocityOverLifetime.drag * dt) : 1.0f;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // order. The index stays put because the particle moved here has not been aged yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity += localGravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }

    if (!_playing) return;
    if (!_emitting) {
        // A finished one-shot plays on while its particles live.
        if (_particles.empty()) _playing = false;
        return;
    }
    if (_delay > 0) {
        _delay -= dt;
        if (_delay > 0) return;
        // Only the time left after the delay is emitted: with a delay of 0.05 and a step of 0.08,
        // 0.03 s remains.
        dt = -_delay;
        _delay = 0;
    }
    // A zero duration would make each pass of the loop below consume no time, and a looping system
    // would never leave it.
    const float duration = std::max(main.duration, 0.001f);
    float remaining = dt;
    // A long step may cross loop ends; each loop gets its bursts.
    while (remaining > 0 && _emitting) {
        const float from = _time;
        // With duration 1, the clock at 0.9 and 0.3 s to go, the first pass takes 0.1 to the
        // loop's end and the next takes 0.2 from the start.
        const float step = std::min(remaining, duration - from);
        remaining -= step;
        // The loop's end is hit exactly, never missed by rounding.
        const float to = step == duration - from ? duration : from + step;
        if (emission.enabled) {
            // The fraction of a particle is carried to the next step, so low rates work at high
            // frame rates. A rate of 50 over 0.03 s adds 1.5: one particle is emitted and 0.5
            // stays.
            _emitDebt += emission.rateOverTime * (to - from);
            int n = int(_emitDebt);
            _emitDebt -= float(n);
            Emit(n);
            // The burst list can change size while playing; the counters must match it before they
            // are indexed, and all start at zero again.
            if (_burstsFired.size() != emission.bursts.size()) _burstsFired.assign(emission.bursts.size(), 0);
            for (size_t b = 0; b < emission.bursts.size(); ++b) {
                const Burst& burst = emission.bursts[b];
                // Fewer than one cycle counts as one. A burst at 0.5 with 3 cycles and interval
                // 0.2 is due at 0.5, 0.7 and 0.9, so a first step ending at 0.75 fires two. Cycles
                // due after the duration do not fire, since `to` stops there and the counters
                // restart with the loop.
                const int cycles = std::max(burst.cycles, 1);
                // Every cycle due by the end of this step fires, late ones too after a long step.
                while (_burstsFired[b] < cycles &&
                       burst.time + float(_burstsFired[b]) * std::max(burst.interval, 0.0f) <= to) {
                    Emit(int(std::lround(burst.count.Evaluate(Random01()))));
                    ++_burstsFired[b];
                }
            }
        }
        _time = to;
        if (_time >= duration) {
            if (main.looping) {
                _time = 0;
                _burstsFired.assign(emission.bursts.size(), 0);
            } else {
                // This also ends the surrounding loop, so a one-shot drops the time left in the
                // step.
                _emitting = false;
            }
        }
    }
    // A one-shot that has no live particles when emission ends stops at once; otherwise the check
    // near the top of a later Step ends it.
    if (!_emitting && !main.looping) _playing = !_particles.empty();
}

Vector3 ParticleSystem::ToWorld(const Vector3& p) const {
    return main.simulationSpace == SimulationSpace::World ? p : transform().localToWorldMatrix().MultiplyPoint3x4(p);
}

Bounds ParticleSystem::ComputeWorldBounds() const {
    // With nothing alive the box is a point at the object's position.
    if (_particles.empty()) return Bounds(transform().position(), Vector3::zero);
    Bounds b(ToWorld(_particles[0].position), Vector3::zero);
    float largest = 0;
    for (const Particle& p : _particles) {
        b.Encapsulate(ToWorld(p.position));
        largest = std::max(largest, p.startSize);
    }
    // The curve only blends between its keys, so the largest key value is its upper limit.
    // Starting from 1 means a shrinking curve does not reduce the margin.
    float sizeScale = 1;
    if (sizeOverLifetime.enabled)
        for (const auto& k : sizeOverLifetime.size.keys) sizeScale = std::max(sizeScale, k.value);
    float stretch = renderMode == RenderMode::Stretched ? std::max(lengthScale, 1.0f) : 1.0f;
    b.Expand(largest * sizeScale * stretch * 2);
    return b;
}

// The quads depend on the camera, so they are rebuilt for each view that gets this far. The work
// arrays are members and keep their storage between calls.
void ParticleSystem::CollectDraws(RenderQueue& queue, const CameraView& view) {
    if (view.shadowPass || _particles.empty()) return;
    const size_t n = _particles.size();
    _order.resize(n);
    // Sorting works on indices, leaving the particle list itself untouched.
    std::iota(_order.begin(), _order.end(), 0u);
    const Material* material = DrawMaterial(0);
    if (!material) return;
    std::vector<Vector3>& world = _world;
    world.resize(n);
    // World positions are worked out once, as the sort compares them many times and the quads need
    // them again.
    for (size_t i = 0; i < n; ++i) world[i] = ToWorld(_particles[i].position);
    if (material->blend == Shader::Blend::Alpha || material->blend == Shader::Blend::Premultiplied) {
        // See-through sprites blend right only from back to front.
        std::sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
            // Squared distances give the same order without a square root.
            return (world[a] - view.position).sqrMagnitude() > (world[b] - view.position).sqrMagnitude();
        });
    }
    _vertices.resize(n * 4);
    _colors.resize(n * 4);
    _uvs.resize(n * 4);
    _indices.resize(n * 6);
    const Quaternion rotation = transform().rotation();
    for (size_t k = 0; k < n; ++k) {
        const Particle& p = _particles[_order[k]];
        // Age runs from 0 at birth towards 1 at death: 3 s left of 4 gives 0.25.
        const float age = 1 - p.remainingLifetime / p.startLifetime;
        const float size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(age) : 1.0f);
        const Color color = p.startColor * (colorOverLifetime.enabled ? colorOverLifetime.color.Evaluate(age) : Color::white);
        const Vector3 centre = world[_order[k]];
        Vector3 right, up;
        if (renderMode == RenderMode::Stretched) {
            Vector3 velocity = main.simulationSpace == SimulationSpace::World ? p.velocity : rotation * p.velocity;
            float speed = velocity.magnitude();
            // Below this speed the direction is unreliable and the division could blow up, so the
            // camera's up stands in.
            Vector3 along = speed > 1e-5f ? velocity / speed : view.up;
            Vector3 toCamera = (view.position - centre).normalized();
            Vector3 side = Vector3::Cross(along, toCamera).normalized();
            // A particle flying straight along the line of sight has no sideways direction,
            // because the cross product vanishes.
            if (side.sqrMagnitude() == 0) side = view.right;
            // Size 0.2 with lengthScale 2 gives 0.4; speed 5 with velocityScale 0.1 adds 0.5, for
            // a length of 0.9.
            float length = size * lengthScale + speed * velocityScale;
            right = side * (size * 0.5f);
            up = along * (length * 0.5f);
        } else {
            // Turns the camera's axes within its own plane; at 90 degrees the quad's right becomes
            // the camera's up. Both vectors are half edges, measured from the centre. Stretched
            // sprites ignore this rotation.
            float a = p.rotation * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
            right = (view.right * c + view.up * s) * (size * 0.5f);
            up = (view.up * c - view.right * s) * (size * 0.5f);
        }
        const size_t v = k * 4;
        _vertices[v] = centre - right - up;
        _vertices[v + 1] = centre + right - up;
        _vertices[v + 2] = centre + right + up;
        _vertices[v + 3] = centre - right + up;
        _uvs[v] = {0, 0};
        _uvs[v + 1] = {1, 0};
        _uvs[v + 2] = {1, 1};
        _uvs[v + 3] = {0, 1};
        _colors[v] = _colors[v + 1] = _colors[v + 2] = _colors[v + 3] = color;
        const int b = int(v);
        // The corners run bottom left, bottom right, top right, top left. For camera-facing
        // sprites both triangles are clockwise, the front side by the mesh convention.
        const int quad[6] = {b, b + 3, b + 2, b, b + 2, b + 1};
        std::copy(std::begin(quad), std::end(quad), _indices.begin() + long(k * 6));
    }
    if (!_mesh) {
        _mesh = std::make_shared<Mesh>();
        _mesh->name = "Particles";
        _mesh->MarkDynamic();
    }
    // Old colours and UVs must go before the positions change, because arrays that are not empty
    // have to match the vertex count.
    _mesh->Clear();
    _mesh->SetVertices(_vertices);
    _mesh->SetColors(std::span<const Color>(_colors));
    _mesh->SetUVs(_uvs);
    // The last argument skips measuring the vertices, as the box is set on the next line.
    _mesh->SetTriangles(_indices, 0, false);
    _mesh->SetBounds(bounds());
    // The vertices are already in world space, so the object's matrix must not be applied again.
    AddMeshDraws(queue, view, *_mesh, Matrix4x4::identity);
}

} // namespace engine
