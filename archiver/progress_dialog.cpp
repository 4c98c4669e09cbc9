#include "archiver/progress_dialog.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>

#include "archiver/archive_extractor.h"
#include "platform/qt/top_windows.h"

namespace zorvek::archiver {

namespace {

constexpr int kBarSteps = 1000;
// The name and the bar move twenty times a second, and the program's timers
// are served as often: each round repaints the dialog, so more rounds would
// cost the extraction time without showing anything the eye can follow.
constexpr auto kUpdateInterval = std::chrono::milliseconds(50);

bool OnWidgetThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return qobject_cast<QApplication*>(app) != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

std::unique_ptr<ExtractProgressDialog> ExtractProgressDialog::Open() {
  if (!OnWidgetThread()) return nullptr;
  return std::unique_ptr<ExtractProgressDialog>(new ExtractProgressDialog());
}

ExtractProgressDialog::ExtractProgressDialog() : dialog_(std::make_unique<QProgressDialog>()) {
  // Texts built at run time, not QStringLiteral: a literal's characters stay
  // in this library, and a copy the program keeps of a text it reads from
  // the dialog would point into it once the library is released.
  dialog_->setWindowTitle(QString::fromUtf16(u"Extracting"));
  dialog_->setProperty(platform::kWindowClassProperty, QString::fromLatin1(platform::kDialogWindowClass));
  // The program's windows speak Chinese: its button too.
  dialog_->setCancelButtonText(QString::fromUtf16(u"取消"));
  dialog_->setRange(0, kBarSteps);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->resize(420, dialog_->sizeHint().height());  // a start, not a floor: the owner may shrink it
  dialog_->show();
  ProcessEvents();
}

ExtractProgressDialog::~ExtractProgressDialog() { dialog_->close(); }

void ExtractProgressDialog::Update(const ExtractProgress& progress) {
  auto now = std::chrono::steady_clock::now();
  if (now - lastEvents_ < kUpdateInterval) return;
  // A new text lays the dialog out again: only when the entry changed.
  if (progress.sourceName != shownName_) {
    shownName_ = progress.sourceName;
    dialog_->setLabelText(QString::fromStdString(shownName_));
  }
  if (progress.archiveSize > 0) {
    dialog_->setValue(static_cast<int>(std::min(progress.archiveRead, progress.archiveSize) * kBarSteps /
                                       progress.archiveSize));
  } else if (progress.totalSize > 0) {
    dialog_->setValue(static_cast<int>(progress.totalWritten * kBarSteps / progress.totalSize));
  }
  ProcessEvents();
}

bool ExtractProgressDialog::Canceled() const { return dialog_->wasCanceled(); }

void ExtractProgressDialog::ProcessEvents() {
  QCoreApplication::processEvents();
  lastEvents_ = std::chrono::steady_clock::now();
}

}  // namespace zorvek::archiver
