#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/Texture2D.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Quad.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// A gravity-mode particle emitter. Every setting with a "Var" twin is a value a with
/// variance b: each particle draws its own value uniformly from a - b to a + b. Angles and
/// spins are degrees (angles counter-clockwise from +x, spins clockwise as node rotation),
/// sizes are design units, colours 0..1, times seconds.
///
/// Particles start at the source position (in the node's space) shifted by up to ±posVar and
/// then move in the node's parent space, so moving the emitter does not drag particles already
/// out (the free position type); with PositionType::Relative they follow the node.
///
/// Deterministic: each emitter forks its own generator from the Director's Random when it is
/// made, so emitters never disturb each other's draws. All particles are drawn in one draw
/// command (one texture); without a texture a soft white dot is used. ParticleSnow,
/// ParticleFire and ParticleSmoke are emitters with their looks already set.
///
///     auto snow = ParticleSnow::create();
///     snow->setPosition(W / 2, H);
///     snow->setPosVar({W / 2, 0});
///     snow->setSpeed(200), snow->setSpeedVar(40);
///     layer->addChild(snow, 9998);
class ParticleSystem : public Node {
public:
    enum class Mode { Gravity };
    enum class PositionType { Free, Relative };
    static constexpr float kDurationInfinity = -1;
    /// End size meaning "keep the start size".
    static constexpr float kStartSizeEqualToEndSize = -1;

    static RefPtr<ParticleSystem> createWithTotalParticles(int totalParticles);

    // --- emission -----------------------------------------------------------------------------
    void setTotalParticles(int total);
    int getTotalParticles() const { return total_; }
    /// Particles per second.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getEmissionRate() const { return emissionRate_; }
    /// Seconds of emission; kDurationInfinity (-1) emits forever.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setLife(float v) { life_ = v; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setSourcePosition(const Vec2& p) { source_ = p; }
    const Vec2& getSourcePosition() const { return source_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }
    void setEmitterMode(Mode mode) { (void)mode; }
    Mode getEmitterMode() const { return Mode::Gravity; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // --- motion -------------------------------------------------------------------------------
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setAngle(float v) { angle_ = v; }
    float getAngle() const { return angle_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }

    // --- looks --------------------------------------------------------------------------------
    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float v) { endSize_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }

    /// The picture every particle shows; null goes back to the soft dot.
    void setTexture(const RefPtr<Texture2D>& texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// A frame of an atlas as the particle picture.
    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    /// An atlas frame of that name if one is cached, else an image file; a missing picture
    /// logs once and keeps the soft dot. False when nothing was found.
    bool setTextureByName(const std::string& name);
    /// Additive blending (fire, glows): overlapping particles brighten each other.
    void setBlendAdditive(bool additive) { blendAdditive_ = additive; }
    bool isBlendAdditive() const { return blendAdditive_; }

    /// Starts this emitter's own generator again from `seed`. Two emitters with the same
    /// settings and seed, stepped alike, emit the same particles: one picture drawn in two
    /// places of the scene (say under some nodes at full strength and over them faded).
    void setSeed(std::uint32_t seed);

    // --- life ---------------------------------------------------------------------------------
    /// Removes the emitter from its parent once it has stopped and its last particle is gone.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// Stops emitting; particles already out live on.
    void stopSystem();
    /// Clears all particles and starts emitting again.
    void resetSystem();
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Particle centres in the space they are drawn in (tests).
    std::vector<Vec2> getParticlePositions() const;
    /// What one live particle covers as drawn: its spun square's bounds in world space and
    /// its alpha (0..1) with the node's displayed opacity applied (tests that check what an
    /// effect hides).
    struct Cover {
        Rect worldBounds;
        float alpha;
    };
    std::vector<Cover> getParticleCovers() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;
    std::string getDisplayName() const override { return textureName_; }

protected:
    explicit ParticleSystem(int totalParticles);

private:
    struct Particle {
        Vec2 origin;  // where it was emitted from (parent space, or node space when Relative)
        Vec2 pos;     // offset from the origin
        Vec2 dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };

    float spread(float value, float variance);
    void emitParticle(const AffineTransform& toParent);
    void stepParticles(float dt);
    void finishIfDone();

    std::unique_ptr<Random> random_;
    std::vector<Particle> particles_;
    RefPtr<Texture2D> texture_;
    QuadUV uv_;
    std::string textureName_;
    int total_;
    float emissionRate_ = 10, emitCounter_ = 0, elapsed_ = 0, duration_ = kDurationInfinity;
    float life_ = 1, lifeVar_ = 0;
    Vec2 source_, posVar_, gravity_;
    float angle_ = 90, angleVar_ = 0, speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startSize_ = 10, startSizeVar_ = 0, endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0};
    Color4F endColor_{1, 1, 1, 0}, endColorVar_{0, 0, 0, 0};
    PositionType positionType_ = PositionType::Free;
    bool blendAdditive_ = false;
    bool autoRemove_ = false;
    bool active_ = true;
};

}  // namespace engine
