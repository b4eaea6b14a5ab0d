#pragma once
// Tap areas for world nodes (seen through the story camera), in the node's local world units.
// UI nodes are hit through their drawables instead.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class HitShape2D : public Component {
  public:
    virtual bool contains(Vec2 local) const = 0;
};

class HitBox2D : public HitShape2D {
  public:
    HitBox2D() = default;
    explicit HitBox2D(Vec2 size, Vec2 offset = {}) : size_(size), offset_(offset) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    bool contains(Vec2 local) const override;

  private:
    Vec2 size_{1, 1};
    Vec2 offset_{};
};

class HitCircle2D : public HitShape2D {
  public:
    HitCircle2D() = default;
    explicit HitCircle2D(float radius, Vec2 offset = {}) : radius_(radius), offset_(offset) {}
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    bool contains(Vec2 local) const override;

  private:
    float radius_ = 0.5f;
    Vec2 offset_{};
};

}  // namespace sl
