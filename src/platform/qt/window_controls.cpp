/*
 * Each public WindowControls method hands a lambda to RunOnUiThread or ReadOnUiThread. The lambda
 * finds the control there with Find and narrows it with qobject_cast to the kind the method
 * handles. Any other kind, or a missing name, is ignored or reads as a default. Texts cross
 * between GBK and QString here, and multi-line controls turn line breaks around both ways. window_
 * is a QPointer, so it turns null once the window is destroyed, and every lookup after that finds
 * nothing.
 */
#include "platform/qt/window_controls.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>

#include "platform/qt/pointer_shape.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/ui_thread.h"

namespace zorvek::platform {

namespace {

// Multi-line controls hold "\r\n" line breaks as the system writes them;
// Qt shows "\n".
QString ForDisplay(std::string_view gbk) { return QStringFromGbk(gbk).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// This reverses ForDisplay, so a label showing "a\nb" reads back as "a\r\nb", the form the text
// was given in.
QString FromDisplay(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

// The control's text as the system reads it, before it becomes GBK.
QString TextOf(QObject* control) {
  // A top-level widget is tested first, so a window answers with its caption whatever its class. A
  // null control from an unknown name falls through every cast and gives an empty string.
  if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow()) return widget->windowTitle();
  if (auto* label = qobject_cast<QLabel*>(control)) return FromDisplay(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) return FromDisplay(edit->toPlainText());
  if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  return {};
}

void SetTextOf(QObject* control, std::string_view text) {
  if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow()) {
    widget->setWindowTitle(QStringFromGbk(text));
    widget->update();  // a skinned window draws its own caption
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setTextFormat(Qt::PlainText);  // texts from outside are never markup
    label->setText(ForDisplay(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(QStringFromGbk(text));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(QStringFromGbk(text));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
    edit->setPlainText(ForDisplay(text));
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(QStringFromGbk(text));
  }
}

}  // namespace

// The window's own name is checked before findChild, because findChild searches only the window's
// descendants, at any depth.
QObject* WindowControls::Find(std::string_view name) const {
  if (window_.isNull()) return nullptr;
  QString wanted = QStringFromGbk(name);
  if (window_->objectName() == wanted) return window_.data();
  return window_->findChild<QObject*>(wanted);
}

std::string WindowControls::Text(std::string_view name) const {
  // The lambdas capture name and text by reference. This works because ReadOnUiThread and
  // RunOnUiThread return only after the work has run.
  return ReadOnUiThread<std::string>([&] { return GbkFromQString(TextOf(Find(name))); });
}

std::optional<std::string> WindowControls::ExactText(std::string_view name) const {
  return ReadOnUiThread<std::optional<std::string>>([&] { return ExactGbkFromQString(TextOf(Find(name))); });
}

void WindowControls::SetText(std::string_view name, std::string_view text) {
  RunOnUiThread([&] { SetTextOf(Find(name), text); });
}

void WindowControls::AppendText(std::string_view name, std::string_view text) {
  RunOnUiThread([&] {
    // end(false) moves the cursor to the end without selecting, so insert adds the text there and
    // replaces nothing.
    if (auto* edit = FindAs<QLineEdit>(name)) {
      edit->end(false);
      edit->insert(QStringFromGbk(text));
    } else if (auto* edit = FindAs<QPlainTextEdit>(name)) {
      edit->moveCursor(QTextCursor::End);
      edit->insertPlainText(ForDisplay(text));
    }
  });
}

bool WindowControls::Visible(std::string_view name) const {
  return ReadOnUiThread<bool>([&] {
    auto* widget = FindAs<QWidget>(name);
    if (widget == nullptr) return false;
    // A child answers with its own hidden flag rather than isVisible, so a child set visible
    // inside a hidden window still reads true.
    return widget->isWindow() ? widget->isVisible() : !widget->isHidden();
  });
}

void WindowControls::SetVisible(std::string_view name, bool visible) {
  RunOnUiThread([&] {
    if (auto* widget = FindAs<QWidget>(name)) widget->setVisible(visible);
  });
}

bool WindowControls::Checked(std::string_view name) const {
  return ReadOnUiThread<bool>([&] {
    auto* button = FindAs<QAbstractButton>(name);
    return button != nullptr && button->isChecked();
  });
}

void WindowControls::SetChecked(std::string_view name, bool checked) {
  RunOnUiThread([&] {
    if (auto* button = FindAs<QAbstractButton>(name)) button->setChecked(checked);
  });
}

int WindowControls::Page(std::string_view name) const {
  return ReadOnUiThread<int>([&] {
    auto* tabs = FindAs<QTabWidget>(name);
    // An empty tab control has currentIndex -1 and reads 0, the same as a missing one; the first
    // page reads 1.
    return tabs != nullptr ? tabs->currentIndex() + 1 : 0;
  });
}

void WindowControls::SetPage(std::string_view name, int page) {
  RunOnUiThread([&] {
    auto* tabs = FindAs<QTabWidget>(name);
    // Pages outside 1..count, 0 included, are ignored rather than clamped.
    if (tabs != nullptr && page >= 1 && page <= tabs->count()) tabs->setCurrentIndex(page - 1);
  });
}

int WindowControls::Position(std::string_view name) const {
  return ReadOnUiThread<int>([&] {
    auto* bar = FindAs<QProgressBar>(name);
    return bar != nullptr ? bar->value() : 0;
  });
}

void WindowControls::SetPosition(std::string_view name, int position) {
  RunOnUiThread([&] {
    // With a range of 0..100, a position of 150 sets 100 and -5 sets 0.
    if (auto* bar = FindAs<QProgressBar>(name)) bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  });
}

int WindowControls::Period(std::string_view name) const {
  return ReadOnUiThread<int>([&] {
    auto* timer = FindAs<QTimer>(name);
    // A stopped timer reads 0, even though Qt keeps its last interval.
    return timer != nullptr && timer->isActive() ? timer->interval() : 0;
  });
}

void WindowControls::SetPeriod(std::string_view name, int milliseconds) {
  RunOnUiThread([&] {
    auto* timer = FindAs<QTimer>(name);
    if (timer == nullptr) return;
    if (milliseconds <= 0) {
      timer->stop();
    } else {
      timer->start(milliseconds);  // restarts a running timer from now
    }
  });
}

void WindowControls::SetPicture(std::string_view name, const std::vector<std::uint8_t>& bytes) {
  RunOnUiThread([&] {
    auto* widget = FindAs<QWidget>(name);
    if (widget == nullptr) return;
    QPixmap picture;
    picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    // The picture is stored as a property for windows that paint it themselves. A label also gets
    // it as its pixmap, and then the whole window is repainted.
    widget->setProperty(kPictureProperty, picture);
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setPixmap(picture);
    widget->window()->update();
  });
}

void WindowControls::SetTop(std::string_view name, int top) {
  RunOnUiThread([&] {
    if (auto* widget = FindAs<QWidget>(name)) widget->move(widget->x(), top);
  });
}

void WindowControls::SetPointer(std::string_view name, int kitShape) {
  RunOnUiThread([&] { SetPointerShape(FindAs<QWidget>(name), kitShape); });
}

void WindowControls::Minimize() {
  RunOnUiThread([&] {
    if (window_) window_->showMinimized();
  });
}

void WindowControls::Destroy() {
  RunOnUiThread([&] {
    if (!window_) return;
    // done(0) ends a dialog's modal loop before close. deleteLater leaves the destruction to the
    // event loop.
    if (auto* dialog = qobject_cast<QDialog*>(window_.data())) dialog->done(0);
    window_->close();
    window_->deleteLater();
  });
}

bool WindowControls::Connect(std::string_view name, ControlEvent event, std::function<void()> handler) {
  return ReadOnUiThread<bool>([&] { return ConnectControlEvent(Find(name), event, std::move(handler)); });
}

}  // namespace zorvek::platform
