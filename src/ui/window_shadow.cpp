/*
 * Draws a soft shadow around a top-level window, using a translucent child window that sits just
 * outside the owner's frame. SetWindowShadow creates or updates the shadow and installs a follower
 * that watches the owner's move, resize, state, show and hide events. Each of these events re-runs
 * UpdateShadowPosition, which sizes the shadow to the frame grown by the shadow size on every side
 * and renders a new bitmap. Both helpers are found again by object name among the owner's direct
 * children. Made through these functions, there is at most one of each per owner.
 */
#include "ui/window_shadow.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace zorvek {

namespace {

// The corner radius of every outline; CreateRoundRectPath clamps it.
constexpr int kCornerRadius = 4;

// The shadow and its follower are found among the owner's children by name.
const QString kShadowName = QStringLiteral("Vireo.WndShadow");
const QString kFollowerName = QStringLiteral("Vireo.WndShadow.Proc");

template <class Child>
Child* FindChildNamed(QWidget* owner, const QString& name) {
  // The dynamic_cast gives null when a child of that name has another type.
  return dynamic_cast<Child*>(owner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

// Keeps the shadow after its owner: moves, size and state changes, showing
// and hiding. Lives as the owner's child; one per owner.
class ShadowFollower : public QObject {
 public:
  explicit ShadowFollower(QWidget* owner) : QObject(owner), owner_(owner) {
    setObjectName(kFollowerName);
    // The follower filters the owner's own events, so the shadow tracks it without any change to
    // the owner.
    owner->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange: UpdateShadowPosition(owner_); break;
      case QEvent::Show: UpdateShadowPosition(owner_, true); break;
      case QEvent::Hide: UpdateShadowPosition(owner_, false); break;
      default: break;
    }
    // The base class's answer is returned, so the owner still receives each event.
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* owner_;
};

ShadowFollower* FindFollower(QWidget* owner) { return FindChildNamed<ShadowFollower>(owner, kFollowerName); }

void RemoveShadow(QWidget* owner) {
  // Deleting null does nothing, so an owner without a shadow is handled here too.
  delete FindShadowWindow(owner);
  if (ShadowFollower* follower = FindFollower(owner)) {
    // The filter is unhooked before the follower is deleted.
    owner->removeEventFilter(follower);
    delete follower;
  }
}

// Windows' pixel centres lie on whole coordinates, Qt's half a pixel off:
// shifting by half a pixel puts each one-pixel outline on one pixel row.
constexpr double kPixelCentre = 0.5;

}  // namespace

ShadowWindow::ShadowWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
  setObjectName(kShadowName);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void ShadowWindow::SetLook(ColorRef colour, int size) {
  colour_ = colour;
  size_ = size;
}

void ShadowWindow::SetImage(QImage image) {
  image_ = std::move(image);
  // Example: with s = 5 and a 210×110 image, the mask removes the 200×100 rectangle at (5,5),
  // leaving a band 5 pixels wide.
  int s = size_;
  // Only the band around the owner belongs to the shadow window, so it can
  // never cover the owner, with or without a compositor.
  setMask(QRegion(image_.rect()) - QRegion(s, s, image_.width() - 2 * s, image_.height() - 2 * s));
  update();
}

void ShadowWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode writes the image's alpha as it is, instead of blending it over what the widget
  // already held.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, image_);
}

int SetWindowShadow(QWidget* owner, ColorRef colour, std::optional<int> size) {
  // A null owner or a non-window widget gets no shadow, and the call returns 0.
  if (owner == nullptr || !owner->isWindow()) return 0;
  // An explicit size below 1 removes both the shadow and its follower; giving no size means the
  // default size.
  if (size && *size < 1) {
    RemoveShadow(owner);
    return 0;
  }
  // The look is set before positioning, because UpdateShadowPosition reads Size() for the
  // geometry.
  GetOrCreateShadowWindow(owner)->SetLook(colour, size.value_or(kDefaultShadowSize));
  UpdateShadowPosition(owner);
  // The follower is looked up first, so repeated calls do not stack followers.
  if (FindFollower(owner) == nullptr) new ShadowFollower(owner);
  return 1;
}

ShadowWindow* FindShadowWindow(QWidget* owner) { return FindChildNamed<ShadowWindow>(owner, kShadowName); }

ShadowWindow* GetOrCreateShadowWindow(QWidget* owner) {
  if (ShadowWindow* shadow = FindShadowWindow(owner)) return shadow;
  return new ShadowWindow(owner);
}

void UpdateShadowPosition(QWidget* owner, std::optional<bool> shown) {
  ShadowWindow* shadow = FindShadowWindow(owner);
  if (shadow == nullptr) return;
  // An explicit shown value, passed from the follower's Show and Hide events, is used instead of
  // isVisible(). Maximised and minimised owners get no shadow.
  if (!shown.value_or(owner->isVisible()) || owner->isMaximized() || owner->isMinimized()) {
    shadow->hide();
    return;
  }
  if (shadow->isHidden()) shadow->show();
  QRect frame = owner->frameGeometry();
  // An empty frame leaves the shadow shown but unchanged.
  if (frame.width() == 0 || frame.height() == 0) return;
  int s = shadow->Size();
  // Example: a 400×300 frame at (100,100) with s = 6 gives the shadow a 412×312 geometry at
  // (94,94).
  shadow->setGeometry(frame.adjusted(-s, -s, s, s));
  RenderShadowBitmap(owner, frame.width() + 2 * s, frame.height() + 2 * s);
}

void RenderShadowBitmap(QWidget* owner, int width, int height) {
  ShadowWindow* shadow = FindShadowWindow(owner);
  if (shadow == nullptr) return;
  // A width or height of 0 means the shadow widget's current size is used.
  if (width == 0 || height == 0) {
    width = shadow->width();
    height = shadow->height();
  }
  if (width == 0 || height == 0) return;
  shadow->SetImage(DrawShadowOutlines(shadow->Colour(), shadow->Size(), width, height));
}

QImage DrawShadowOutlines(ColorRef colour, int size, int width, int height) {
  QImage coverage(width, height, QImage::Format_ARGB32_Premultiplied);
  coverage.fill(Qt::transparent);
  {
    QPainter painter(&coverage);
    // The clip keeps the outlines out of the inner rectangle, the same area that the window mask
    // removes.
    painter.setClipRegion(QRegion(coverage.rect()) - QRegion(size, size, width - 2 * size, height - 2 * size));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kPixelCentre, kPixelCentre);
    int step = ShadowOpacityStep(size);
    // Outline i sits i−1 pixels in from the edge, with alpha step·i capped at 255, so the alpha
    // grows toward the owner. For example, size 4 gives step 25 and alphas 25, 50, 75 and 100 from
    // the outside in.
    for (int i = 1; i <= size; ++i) {
      painter.setPen(QPen(QColor(255, 255, 255, std::min(step * i, 255)), 1.0));
      painter.drawPath(CreateRoundRectPath(i - 1, i - 1, width - 2 * i + 1, height - 2 * i + 1, kCornerRadius));
    }
  }
  // The outlines decide each pixel's alpha; its colour is the shadow's, kept
  // exact by storing it unpremultiplied.
  QImage shadow(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    // Pixels with no coverage stay fully transparent; the others take the shadow colour with the
    // coverage's alpha.
    for (int x = 0; x < width; ++x) out[x] = qAlpha(in[x]) == 0 ? 0 : ColorRefToArgb(colour, qAlpha(in[x]));
  }
  return shadow;
}

int ShadowOpacityStep(int size) {
  if (size < 1) return 0;
  // Sizes up to 8 share 100 of alpha, larger ones 150, using integer division. For example, size 4
  // gives 25, size 10 gives 15, and size 200 gives 0.
  return size <= 8 ? 100 / size : 150 / size;
}

// Red is the low byte, then green, then blue. For example, 0x00FF8040 gives red 0x40, green 0x80
// and blue 0xFF.
QRgb ColorRefToArgb(ColorRef colour, int alpha) {
  return qRgba(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
               static_cast<int>((colour >> 16) & 0xFF), alpha);
}

QPainterPath CreateRoundRectPath(double x, double y, double width, double height, int radius) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  // A radius of 0 or below gives a plain rectangle.
  if (radius <= 0) {
    path.addRect(x, y, width, height);
    return path;
  }
  // The diameter of each corner arc, with the radius held between 1 and 100; radius 4 gives 8.
  double d = 2.0 * std::clamp(radius, 1, 100);
  // Four quarter arcs clockwise on screen, from the top-left corner.
  path.arcMoveTo(x, y, d, d, 180);
  path.arcTo(x, y, d, d, 180, -90);
  path.arcTo(x + width - d, y, d, d, 90, -90);
  path.arcTo(x + width - d, y + height - d, d, d, 0, -90);
  path.arcTo(x, y + height - d, d, d, 270, -90);
  path.closeSubpath();
  return path;
}

}  // namespace zorvek
