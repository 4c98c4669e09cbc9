/*
 * Gives the program's top-level Qt windows numeric handles and lets callers list, find, measure,
 * move and retitle them by handle. A handle is stored as a property on the widget when it is first
 * seen and counted upward from kFirstHandle, so handle order is order of first sight. Every lookup
 * rebuilds the list from QApplication's top-level widgets, and only on the UI thread of a
 * QApplication; elsewhere the list is empty and lookups find nothing.
 */
#include "platform/qt/top_windows.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/message_pump.h"
#include "platform/native_text.h"
#include "platform/qt/qt_text.h"

namespace zorvek::platform {

namespace {

constexpr char kHandleProperty[] = "zorvekWindowHandle";
constexpr std::size_t kMaxClassName = 49;
// Handles start well above small numbers, so that a short title made of
// digits is not read as a handle by accident.
constexpr WindowHandle kFirstHandle = 0x10000;

bool OnUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  // Only a QApplication counts, since a QCoreApplication or QGuiApplication has no widgets to
  // list.
  return app != nullptr && QThread::currentThread() == app->thread() && qobject_cast<QApplication*>(app);
}

WindowHandle HandleOf(QWidget* widget) {
  static WindowHandle next = kFirstHandle;  // touched on the user-interface thread only
  QVariant value = widget->property(kHandleProperty);
  // A handle, once given, stays with its widget; the counter is never reset, so no handle is given
  // twice.
  if (value.isValid()) return value.toUInt();
  WindowHandle handle = next++;
  widget->setProperty(kHandleProperty, handle);
  return handle;
}

std::vector<QWidget*> TopWidgets() {
  std::vector<QWidget*> widgets;
  if (!OnUiThread()) return widgets;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == nullptr || !widget->isWindow()) continue;
    HandleOf(widget);
    widgets.push_back(widget);
  }
  // Sorting by handle gives a fixed order for FindTopWindow's search after a handle, whatever
  // order Qt lists the widgets in.
  std::sort(widgets.begin(), widgets.end(), [](QWidget* a, QWidget* b) { return HandleOf(a) < HandleOf(b); });
  return widgets;
}

QWidget* WidgetOf(WindowHandle handle) {
  if (handle == 0) return nullptr;
  for (QWidget* widget : TopWidgets()) {
    if (HandleOf(widget) == handle) return widget;
  }
  return nullptr;
}

std::string TitleOf(const QWidget* widget) { return GbkFromQString(widget->windowTitle()); }

std::string ClassOf(const QWidget* widget) {
  QVariant property = widget->property(kWindowClassProperty);
  // The window's class property wins over the Qt class name; either is cut to 49 bytes.
  std::string name = property.isValid() ? property.toString().toStdString() : widget->metaObject()->className();
  name = GbkFromNative(name);
  if (name.size() > kMaxClassName) name.resize(kMaxClassName);
  return name;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Only the bytes A to Z are folded; every other byte must match exactly.
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return fold(x) == fold(y);
         });
}

void ProcessUiEvents() {
  if (OnUiThread()) QCoreApplication::processEvents();
}

}  // namespace

void HideTopWindows() {
  for (QWidget* widget : TopWidgets()) widget->hide();
}

std::vector<TopWindow> ListTopWindows() {
  std::vector<TopWindow> windows;
  const auto processId = static_cast<std::uint32_t>(getpid());
  // These are the calling thread's ids, which is the UI thread whenever the list is not empty.
  const auto threadId = static_cast<std::uint32_t>(syscall(SYS_gettid));
  for (QWidget* widget : TopWidgets()) {
    windows.push_back({HandleOf(widget), processId, threadId, TitleOf(widget), ClassOf(widget)});
  }
  return windows;
}

WindowHandle TopWindowHandleOf(QWidget* widget) { return widget == nullptr ? 0 : HandleOf(widget->window()); }

bool IsTopWindow(WindowHandle handle) { return WidgetOf(handle) != nullptr; }

WindowHandle FindTopWindow(WindowHandle parent, WindowHandle after, const std::optional<std::string>& className,
                           const std::optional<std::string>& title) {
  // Only top windows are searched, so any non-zero parent finds nothing; an unknown after handle
  // also gives 0 rather than a search from the start.
  if (parent != 0) return 0;
  std::vector<QWidget*> widgets = TopWidgets();
  auto from = widgets.begin();
  if (after != 0) {
    from = std::find_if(widgets.begin(), widgets.end(), [&](QWidget* w) { return HandleOf(w) == after; });
    if (from == widgets.end()) return 0;
    ++from;
  }
  for (auto it = from; it != widgets.end(); ++it) {
    if (className && !EqualIgnoringAsciiCase(ClassOf(*it), *className)) continue;
    if (title && !EqualIgnoringAsciiCase(TitleOf(*it), *title)) continue;
    return HandleOf(*it);
  }
  return 0;
}

std::optional<WindowRect> GetTopWindowRect(WindowHandle handle) {
  QWidget* widget = WidgetOf(handle);
  if (widget == nullptr) return std::nullopt;
  QRect frame = widget->frameGeometry();
  // Right and bottom lie one past the last pixel: a frame at 10,20 of 300 by 200 gives
  // 10,20,310,220.
  return WindowRect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

// The rectangle is the outer one, as the title bar and border count in it;
// the frame's own share is taken off before the client area is sized.
bool MoveTopWindow(WindowHandle handle, int left, int top, int width, int height) {
  QWidget* widget = WidgetOf(handle);
  if (widget == nullptr) return false;
  QRect frame = widget->frameGeometry();
  QRect client = widget->geometry();
  widget->move(left, top);
  // A frame 8 wider and 30 taller than its client area, asked for 400 by 300, gets a client of 392
  // by 270; neither side goes below zero.
  widget->resize(std::max(0, width - (frame.width() - client.width())),
                 std::max(0, height - (frame.height() - client.height())));
  widget->update();
  return true;
}

bool SetTopWindowTitle(WindowHandle handle, std::string_view title) {
  QWidget* widget = WidgetOf(handle);
  if (widget == nullptr) return false;
  widget->setWindowTitle(QStringFromGbk(title));
  return true;
}

void InstallWindowMessagePump() {
  SetMessagePump(&ProcessUiEvents);
}

}  // namespace zorvek::platform
