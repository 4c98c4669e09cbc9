#include "ui/main_window.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "platform/qt/qt_text.h"
#include "ui/default_background.h"
#include "ui/form_loader.h"
#include "ui/skinned_window.h"

namespace zorvek {

namespace {

constexpr int kLeft = 50;
constexpr int kTop = 50;

// The runtime's timers of the main window, all stopped at first.
void AddTimers(QWidget* window) {
  for (const char* name : {"时钟1", "时钟2", "时钟3"}) {
    auto* timer = new QTimer(window);
    timer->setObjectName(platform::QStringFromGbk(name));
  }
}

// The steps are switched by the program, never by the user: no tab row.
void HideTabRow(QWidget* window) {
  auto* tabs = window->findChild<QTabWidget*>(platform::QStringFromGbk("选择夹EX1"));
  if (tabs == nullptr) return;
  if (auto* row = tabs->findChild<QTabBar*>()) row->hide();
  tabs->setCurrentIndex(0);
}

// The progress line lies across the bar (the form stacks it above): a dark
// halo round its white letters keeps them readable on the orange fill as on
// the dark track.
void OutlineProgressLine(QWidget* window) {
  auto* line = window->findChild<QLabel*>(platform::QStringFromGbk("标签EX6"));
  if (line == nullptr) return;
  auto* halo = new QGraphicsDropShadowEffect(line);
  halo->setOffset(0, 0);
  halo->setBlurRadius(4);
  halo->setColor(Qt::black);
  line->setGraphicsEffect(halo);
}

}  // namespace

QWidget* CreateMainWindow() {
  QWidget* window = LoadForm(QStringLiteral(":/forms/main_window.ui"),
                             [] { return new SkinnedWindow(platform::QStringFromGbk("窗口EX1")); });
  if (window == nullptr) return nullptr;
  AddTimers(window);
  HideTabRow(window);
  OutlineProgressLine(window);
  platform::WindowControls(window).SetPicture("窗口EX1", DefaultBackgroundPng());
  window->move(kLeft, kTop);
  return window;
}

platform::WindowControls& MainWindowControls() {
  static platform::WindowControls controls;
  return controls;
}

WindowEvents& MainWindowEvents() {
  static WindowEvents events;
  return events;
}

void LoadMainWindow() {
  QWidget* window = CreateMainWindow();
  if (window == nullptr) return;
  window->setAttribute(Qt::WA_DeleteOnClose);
  MainWindowControls().Attach(window);
  MainWindowEvents().BindTo(MainWindowControls());
  QPointer<QWidget> guard(window);
  MainWindowEvents().RunCreated();
  // The created handler may have shown it (fading in) or closed it already.
  if (guard && !guard->testAttribute(Qt::WA_WState_ExplicitShowHide)) guard->show();
}

}  // namespace zorvek
