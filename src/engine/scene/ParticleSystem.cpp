/*
 * Runs a particle emitter and turns its live particles into textured quads. Each update(dt) first
 * emits what the elapsed time has earned, then ages and moves the live particles, and last
 * detaches the emitter if it has finished. draw() only reads that state and writes four vertices
 * and six indices per particle into one command. All random values come from random_ through
 * spread(), so the order of those calls is part of what makes a seed repeatable. A particle keeps
 * its origin and its offset apart, because radial and tangential pulls are measured from the
 * origin.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/SeededRandom.h"
#include "engine/scene/FrameUV.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// A white dot fading out from the centre: the look of a generic soft particle.
RefPtr<Texture2D> softDotTexture() {
    static const std::string kKey = "engine:soft-particle";
    auto* cache = TextureCache::getInstance();
    if (auto cached = cache->getTextureForKey(kKey)) return cached;
    constexpr int kSide = 32;
    Image dot;
    dot.width = dot.height = kSide;
    dot.rgba.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Samples pixel centres on a -1..1 scale: x = 0 gives -0.96875 and x = 16 gives
            // 0.03125, so the dot is symmetric about the middle of the image.
            const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            const float fall = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            std::uint8_t* p = &dot.rgba[(y * kSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Squaring makes the edge softer than a linear fade: halfway out fall is 0.5 and alpha
            // is 63, not 127.
            p[3] = static_cast<std::uint8_t>(255 * fall * fall);
        }
    return cache->addImage(std::move(dot), kKey);
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// The clamp keeps the float within a byte's range before the cast, provided tint is 0..1 as draw()
// passes it. Adding 0.5 rounds to nearest: v = 0.5 with full tint gives 128.
std::uint8_t toByte(float v, float tint) {
    return static_cast<std::uint8_t>(clamp01(v) * tint * 255.f + 0.5f);
}

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::createWithTotalParticles(int totalParticles) {
    return RefPtr<ParticleSystem>(new ParticleSystem(totalParticles));
}

ParticleSystem::ParticleSystem(int totalParticles) : total_(std::max(0, totalParticles)) {
    Random* shared = Director::getInstance()->getRandom();
    // With no shared generator the fixed seed 1 still gives a repeatable sequence.
    random_ = shared ? shared->fork() : std::make_unique<SeededRandom>(1);
    particles_.reserve(static_cast<std::size_t>(total_));
    setAnchorPoint({0.5f, 0.5f});
    setTexture(nullptr);
}

void ParticleSystem::setSeed(std::uint32_t seed) {
    random_ = std::make_unique<SeededRandom>(seed);
}

void ParticleSystem::setTotalParticles(int total) {
    total_ = std::max(0, total);
    // Shrinking drops live particles at once, from the end of the vector. That is not strictly the
    // youngest ones, since stepParticles() reorders on removal. The emission rate is left as it
    // was.
    if (static_cast<int>(particles_.size()) > total_) particles_.resize(total_);
    particles_.reserve(static_cast<std::size_t>(total_));
}

void ParticleSystem::setTexture(const RefPtr<Texture2D>& texture) {
    texture_ = texture ? texture : softDotTexture();
    // Back to the default corners, so a rectangle left by an earlier atlas frame does not crop the
    // new texture.
    uv_ = QuadUV{};
    if (!texture) textureName_.clear();
}

void ParticleSystem::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (!frame) {
        setTexture(nullptr);
        return;
    }
    RefPtr<Texture2D> owner(frame->getTexture2D());
    if (!owner) {
        log("ParticleSystem: frame %s has no texture; using the soft dot",
            frame->getName().c_str());
        setTexture(nullptr);
        return;
    }
    texture_ = owner;
    textureName_ = frame->getName();
    uv_ = frameUV(*frame);
}

bool ParticleSystem::setTextureByName(const std::string& name) {
    if (auto frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
        return true;
    }
    if (auto texture = TextureCache::getInstance()->addImage(name)) {
        setTexture(texture);
        // Set after setTexture(), which does not record a name for a texture it is given.
        textureName_ = name;
        return true;
    }
    setTexture(nullptr);
    return false;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(p.origin + p.pos);
    return out;
}

std::vector<ParticleSystem::Cover> ParticleSystem::getParticleCovers() const {
    // The space draw() puts the particles in: the parent's for free ones, the node's own else.
    const Node* parent = getParent();
    const AffineTransform toWorld =
        positionType_ == PositionType::Free
            ? (parent ? parent->getNodeToWorldTransform() : AffineTransform::identity())
            : getNodeToWorldTransform();
    const float opacity = getDisplayedOpacity() / 255.f;
    std::vector<Cover> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) {
        const float r = p.rotation * kDegToRad;
        // Half the width of the box around the spun square: size 10 gives 5 at 0 degrees and about
        // 7.07 at 45. The spin's direction does not matter because of the absolute values.
        const float reach = (std::abs(std::cos(r)) + std::abs(std::sin(r))) * p.size / 2;
        const Vec2 centre = p.origin + p.pos;
        const Rect square{centre.x - reach, centre.y - reach, 2 * reach, 2 * reach};
        out.push_back({toWorld.apply(square), clamp01(p.color.a) * opacity});
    }
    return out;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Maps a 0..1 draw onto value ± variance: 60 with variance 10 and a draw of 0.25 gives 55. Zero
// variance consumes no draw, so turning a variance on or off shifts every later value of the same
// seed.
float ParticleSystem::spread(float value, float variance) {
    if (variance == 0) return value;
    return value + variance * (random_->nextFloat01() * 2 - 1);
}

void ParticleSystem::emitParticle(const AffineTransform& toParent) {
    Particle p;
    p.timeToLive = std::max(0.f, spread(life_, lifeVar_));
    p.pos = {spread(0, posVar_.x), spread(0, posVar_.y)};
    // A free particle's origin is fixed in the parent's space here, at birth, so later moves of
    // the node leave it behind. The posVar offset is added untransformed, so the node's scale and
    // rotation do not affect it.
    p.origin = positionType_ == PositionType::Free ? toParent.apply(source_) : source_;

    const Color4F start{clamp01(spread(startColor_.r, startColorVar_.r)),
                        clamp01(spread(startColor_.g, startColorVar_.g)),
                        clamp01(spread(startColor_.b, startColorVar_.b)),
                        clamp01(spread(startColor_.a, startColorVar_.a))};
    const Color4F end{
        clamp01(spread(endColor_.r, endColorVar_.r)), clamp01(spread(endColor_.g, endColorVar_.g)),
        clamp01(spread(endColor_.b, endColorVar_.b)), clamp01(spread(endColor_.a, endColorVar_.a))};
    // A particle that lives no time still needs finite deltas.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    // Per-second rates that reach the end colour just as the life runs out: alpha 1 to 0 over 20
    // seconds is -0.05 per second.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.f, spread(startSize_, startSizeVar_));
    p.deltaSize = 0;
    // The sentinel is compared exactly, and it also skips the random draw for the end size.
    if (endSize_ != kStartSizeEqualToEndSize)
        p.deltaSize = (std::max(0.f, spread(endSize_, endSizeVar_)) - p.size) / life;

    p.rotation = spread(startSpin_, startSpinVar_);
    p.deltaRotation = (spread(endSpin_, endSpinVar_) - p.rotation) / life;

    const float a = spread(angle_, angleVar_) * kDegToRad;
    const float s = spread(speed_, speedVar_);
    // Polar to Cartesian with y up: angle -90 and speed 60 give about (0, -60), straight down.
    p.dir = {std::cos(a) * s, std::sin(a) * s};
    p.radialAccel = spread(radialAccel_, radialAccelVar_);
    p.tangentialAccel = spread(tangentialAccel_, tangentialAccelVar_);
    particles_.push_back(p);
}

void ParticleSystem::stepParticles(float dt) {
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for drawing look-alike particles; swap-remove is O(1).
            p = particles_.back();
            particles_.pop_back();
            // i stays put so the particle moved into this slot is aged in the same pass. Nothing
            // may use p after the pop, as it may refer to the removed element.
            continue;
        }
        Vec2 radial;
        const float len = p.pos.length();
        // A particle exactly on its origin has no outward direction; the check avoids dividing by
        // zero.
        if (len > 0) radial = p.pos / len;
        // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        p.dir += accel * dt;
        // Uses the velocity just updated above, so swapping the two lines would change every path.
        p.pos += p.dir * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::update(float dt) {
    // A rate of zero or less skips the whole block, which avoids the division and also stops
    // elapsed_ from advancing towards the duration.
    if (active_ && emissionRate_ > 0) {
        const float interval = 1.0f / emissionRate_;
        const AffineTransform toParent = getNodeToParentTransform();
        if (static_cast<int>(particles_.size()) < total_) emitCounter_ += dt;
        // Leftover time carries over: at rate 10 the interval is 0.1, so a dt of 0.25 emits two
        // particles and keeps about 0.05 for the next frame.
        while (static_cast<int>(particles_.size()) < total_ && emitCounter_ > interval) {
            emitParticle(toParent);
            emitCounter_ -= interval;
        }
        // Emission catches up at most to the pool size; a full pool does not bank time.
        if (static_cast<int>(particles_.size()) >= total_) emitCounter_ = 0;
        elapsed_ += dt;
        // Without the infinity test, elapsed_ would exceed -1 on the first update and stop an
        // endless emitter.
        if (duration_ != kDurationInfinity && elapsed_ > duration_) stopSystem();
    }
    stepParticles(dt);
    // Must stay last, since the emitter may be destroyed by the time this returns.
    finishIfDone();
}

void ParticleSystem::finishIfDone() {
    if (active_ || !particles_.empty() || !autoRemove_ || !getParent()) return;
    RefPtr<ParticleSystem> keepAlive(this);  // the parent may hold the last reference
    removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& world, const DrawState& state) {
    if (particles_.empty() || state.opacity == 0) return;
    // Free particles live in the parent's space: undo the node's own transform.
    const AffineTransform space = positionType_ == PositionType::Free
                                      ? world.concat(getNodeToParentTransform().inverse())
                                      : world;
    const float tintR = state.color.r / 255.f, tintG = state.color.g / 255.f;
    const float tintB = state.color.b / 255.f, tintA = state.opacity / 255.f;
    const TextureId texture = texture_ ? texture_->getId() : 0;

    list.beginCommand(texture, state.clip, blendAdditive_ ? BlendMode::Additive : BlendMode::Alpha);
    // Indices are absolute positions in the shared vertex list, so they start after whatever is
    // already there.
    auto base = static_cast<std::uint32_t>(list.vertices.size());
    list.vertices.reserve(list.vertices.size() + particles_.size() * 4);
    list.indices.reserve(list.indices.size() + particles_.size() * 6);
    for (const Particle& p : particles_) {
        const Vec2 centre = p.origin + p.pos;
        const float half = p.size / 2;
        // Clockwise spin, as node rotation turns.
        const float r = -p.rotation * kDegToRad, c = std::cos(r) * half, s = std::sin(r) * half;
        // Without spin these are bottom-left, bottom-right, top-right and top-left, each half a
        // size from the centre. Each one is paired with the uv_ corner of the same index.
        const Vec2 corner[4] = {{-c + s, -s - c}, {c + s, s - c}, {c - s, s + c}, {-c - s, -s + c}};
        const Color4B color{toByte(p.color.r, tintR), toByte(p.color.g, tintG),
                            toByte(p.color.b, tintB), toByte(p.color.a, tintA)};
        for (int k = 0; k < 4; ++k) {
            const Vec2 w = space.apply(centre + corner[k]);
            list.vertices.push_back({w.x, w.y, uv_.corner[k].x, uv_.corner[k].y, color});
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
        base += 4;
    }
    // Must match the six indices pushed per particle above; adding keeps any count the command
    // already holds.
    list.commands.back().indexCount += static_cast<std::uint32_t>(particles_.size() * 6);
}

}  // namespace engine
