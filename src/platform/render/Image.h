#pragma once
// A picture on a node: a sprite tinted by a colour, drawn simple, nine-sliced or filled
// (horizontal, vertical or radial, by an amount from an origin), optionally keeping its
// aspect and mirrored. On a UI node it fills the node's rectangle; on a world node it has
// its sprite's size (pixels / pixelsPerUnit) around the sprite's pivot.
// A missing sprite draws nothing (or the plain colour when drawEmptyAsColor is set). A picture
// whose pixels are not in memory yet leaves the one this image showed before on screen.
#include "platform/render/Drawable.h"

namespace sl {

enum class ImageType { simple, sliced, filled };
enum class FillMethod { horizontal, vertical, radial360 };
// Horizontal: left, right. Vertical: bottom, top. Radial: bottom, right, top, left.
enum class FillOrigin { left = 0, right = 1, bottom = 0, top = 1 };
enum class RadialOrigin { bottom = 0, right = 1, top = 2, left = 3 };

class Image : public Drawable {
  public:
    Image() = default;
    explicit Image(Sprite sprite) : sprite_(std::move(sprite)) {}

    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    // FillOrigin or RadialOrigin as an int (they share the numbers).
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    void setFillOrigin(RadialOrigin origin) { fillOrigin_ = static_cast<int>(origin); }
    void setFillOrigin(FillOrigin origin) { fillOrigin_ = static_cast<int>(origin); }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool cw) { fillClockwise_ = cw; }

    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool on) { flipX_ = on; }
    // With no sprite, fill the rectangle with the colour (a plain panel or a dimmer).
    bool drawEmptyAsColor() const { return drawEmptyAsColor_; }
    void setDrawEmptyAsColor(bool on) { drawEmptyAsColor_ = on; }

    // Gives a UI node the sprite's pixel size.
    void setNativeSize();
    // The rectangle the picture covers in local units.
    RectF drawRect(bool inWorld) const;

    void draw(DrawContext& context) override;
    bool addDrawState(DrawState& state, std::uint64_t frame) const override;
    bool hitTest(Vec2 local, bool inWorld) const override;

  private:
    // What to draw this frame: the sprite, the one shown before while it is not ready, or null.
    const Sprite* spriteToDraw(std::uint64_t frame);
    void drawSliced(DrawContext& context, RectF rect, Color tint) const;
    void drawFilled(DrawContext& context, RectF rect, Color tint) const;
    void drawRadial(DrawContext& context, RectF rect, Color tint) const;

    Sprite sprite_;
    Sprite shown_;  // the fed picture drawn last
    Color color_ = Color::white();
    ImageType type_ = ImageType::simple;
    FillMethod fillMethod_ = FillMethod::horizontal;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool flipX_ = false;
    bool drawEmptyAsColor_ = false;
};

}  // namespace sl
