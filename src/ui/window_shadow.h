// A soft drop shadow around a top-level window, drawn by a second window
// that follows it: frameless, translucent and input-transparent, it covers
// the owner's rectangle grown by s pixels on each side and paints s rounded
// one-pixel outlines, the outermost faintest (alpha step x 1) and the
// innermost strongest (step x s). The part under the owner is never drawn.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRgb>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace zorvek {

inline constexpr int kDefaultShadowSize = 5;

// Colours are Windows colour values: red in the low byte, then green, blue.
using ColorRef = std::uint32_t;

// Sets (size left out: 5 pixels) or changes the owner's shadow and returns
// 1; a given size below 1 removes it and returns 0, as does a null owner.
int SetWindowShadow(QWidget* owner, ColorRef colour = 0, std::optional<int> size = std::nullopt);

class ShadowWindow : public QWidget {
 public:
  explicit ShadowWindow(QWidget* owner);

  ColorRef Colour() const { return colour_; }
  int Size() const { return size_; }
  void SetLook(ColorRef colour, int size);

  // What the window shows, in straight (not premultiplied) ARGB.
  const QImage& Image() const { return image_; }
  void SetImage(QImage image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ColorRef colour_ = 0;
  int size_ = kDefaultShadowSize;
  QImage image_;
};

// The owner's shadow window, or nullptr when it has none.
ShadowWindow* FindShadowWindow(QWidget* owner);
ShadowWindow* GetOrCreateShadowWindow(QWidget* owner);

// Places, shows or hides the shadow after the owner; `shown` left out takes
// the owner's visibility. A maximised or minimised owner has no shadow.
void UpdateShadowPosition(QWidget* owner, std::optional<bool> shown = std::nullopt);

// Redraws the shadow for a window of `width` x `height` (0: its current size).
void RenderShadowBitmap(QWidget* owner, int width, int height);

// The outlines of a shadow of `size` in `colour` on a canvas of `width` x `height`.
QImage DrawShadowOutlines(ColorRef colour, int size, int width, int height);

// The alpha step between outlines: 100 / s up to 8 pixels, 150 / s beyond.
int ShadowOpacityStep(int size);

QRgb ColorRefToArgb(ColorRef colour, int alpha);

QPainterPath CreateRoundRectPath(double x, double y, double width, double height, int radius);

}  // namespace zorvek
