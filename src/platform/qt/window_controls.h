// The one way code reaches a window's controls: by the control's name (its
// objectName, GBK here) and one property. Texts are GBK on this side and
// Qt strings on the widget side. Every call may come from any thread: it is
// carried out on the UI thread and returns when done there.
//
// The window itself answers to its own name: its text is the caption, and
// its visibility is whether it is shown. A name that no control carries
// reads as empty, false or 0 and takes no writes, as the runtime treats a
// control that is not there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/qt/control_events.h"

namespace zorvek::platform {

// Where a picture given to a control is kept, for the window to paint.
inline constexpr const char* kPictureProperty = "picture";

class WindowControls {
 public:
  WindowControls() = default;
  explicit WindowControls(QWidget* window) : window_(window) {}

  void Attach(QWidget* window) { window_ = window; }
  QWidget* Window() const { return window_; }
  bool Exists() const { return !window_.isNull(); }

  // The control named `name`, the window itself included; UI thread only.
  QObject* Find(std::string_view name) const;

  // A character that GBK cannot represent reads as "?".
  std::string Text(std::string_view name) const;
  // The text where nothing may be lost: nothing when a character of it has
  // no GBK form (a typed folder name that would otherwise name another).
  std::optional<std::string> ExactText(std::string_view name) const;
  void SetText(std::string_view name, std::string_view text);
  // Appends at the end of an edit box, as typing there would.
  void AppendText(std::string_view name, std::string_view text);

  bool Visible(std::string_view name) const;
  void SetVisible(std::string_view name, bool visible);

  bool Checked(std::string_view name) const;
  void SetChecked(std::string_view name, bool checked);

  // Pages of a tab control count from 1.
  int Page(std::string_view name) const;
  void SetPage(std::string_view name, int page);

  int Position(std::string_view name) const;
  void SetPosition(std::string_view name, int position);

  // A timer's period in milliseconds: any other value than 0 starts the
  // timer anew with it, 0 stops it. A stopped timer reads 0.
  int Period(std::string_view name) const;
  void SetPeriod(std::string_view name, int milliseconds);

  // A picture from encoded bytes (PNG, JPEG, ...); bytes that are no
  // picture give an empty one.
  void SetPicture(std::string_view name, const std::vector<std::uint8_t>& bytes);

  void SetTop(std::string_view name, int top);
  void SetPointer(std::string_view name, int kitShape);

  void Minimize();
  // Closes and destroys the window (ending its modal loop if it has one).
  void Destroy();

  bool Connect(std::string_view name, ControlEvent event, std::function<void()> handler);

 private:
  template <class Control>
  Control* FindAs(std::string_view name) const {
    return qobject_cast<Control*>(Find(name));
  }

  QPointer<QWidget> window_;
};

}  // namespace zorvek::platform
