#include "platform/qt/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace zorvek::platform {

namespace {

#if defined(__SANITIZE_THREAD__)
void Release(const void* handOff) { __tsan_release(const_cast<void*>(handOff)); }
void Acquire(const void* handOff) { __tsan_acquire(const_cast<void*>(handOff)); }
#else
void Release(const void*) {}
void Acquire(const void*) {}
#endif

// Work on its way to the UI thread. Qt's queue orders what the sending
// thread did before it queued the work with the work's run, and the run
// with what a sender that waits for it does once it is back. Qt is not
// built with ThreadSanitizer, which cannot see that order and would read
// each hand-off as a race, so it is told at the work's place in the queue:
// moving the work there is the last the sender writes of it, running it the
// first the UI thread reads of it, and whoever frees it (a waiting sender)
// has seen it run. A race of the code on either side is still seen.
class QueuedWork {
 public:
  explicit QueuedWork(std::function<void()> work) : work_(std::move(work)) {}
  QueuedWork(QueuedWork&& other) noexcept : work_(std::move(other.work_)) { Release(this); }
  QueuedWork(const QueuedWork&) = delete;
  QueuedWork& operator=(const QueuedWork&) = delete;
  QueuedWork& operator=(QueuedWork&&) = delete;
  ~QueuedWork() { Acquire(this); }

  void operator()() const {
    Acquire(this);
    work_();
    Release(this);
  }

 private:
  std::function<void()> work_;
};

}  // namespace

bool IsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

void RunOnUiThread(const std::function<void()>& work) {
  if (IsUiThread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), QueuedWork([&work] { work(); }),
                            Qt::BlockingQueuedConnection);
}

void PostToUiThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr) {
    QMetaObject::invokeMethod(app, QueuedWork(std::move(work)), Qt::QueuedConnection);
  }
}

}  // namespace zorvek::platform
