#include "ui/form_loader.h"

#include <QFile>
#include <QUiLoader>
#include <QWidget>

// The forms live in a static library's resources, which the linker keeps
// only when something refers to them.
static void InitUiResources() { Q_INIT_RESOURCE(ui_resources); }

namespace zorvek {

namespace {

class FormLoader : public QUiLoader {
 public:
  explicit FormLoader(const std::function<QWidget*()>& makeTop) : makeTop_(makeTop) {}

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    if (parent == nullptr && makeTop_) {
      QWidget* top = makeTop_();
      top->setObjectName(name);
      return top;
    }
    return QUiLoader::createWidget(className, parent, name);
  }

 private:
  const std::function<QWidget*()>& makeTop_;
};

}  // namespace

void EnsureUiResources() {
  static const bool ready = (InitUiResources(), true);
  (void)ready;
}

QWidget* LoadForm(const QString& resource, const std::function<QWidget*()>& makeTop) {
  EnsureUiResources();
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  FormLoader loader(makeTop);
  return loader.load(&file);
}

}  // namespace zorvek
