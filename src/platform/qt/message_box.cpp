/*
 * Shows a modal Qt message box built from the runtime's numeric style, on the UI thread and
 * through a service tests can replace, and maps the pressed button back to the runtime's numbers.
 */
#include "platform/qt/message_box.h"

#include <QMessageBox>

#include "platform/qt/qt_text.h"
#include "platform/qt/ui_thread.h"

namespace zorvek::platform {

namespace {

QMessageBox::Icon IconOf(int style) {
  // The high nibble chooses the icon and the low nibble the buttons: style 0x24 gives the Question
  // icon with Yes and No.
  switch (style & 0xF0) {
    case kMessageIconError: return QMessageBox::Critical;
    case kMessageIconQuestion: return QMessageBox::Question;
    case kMessageIconWarning: return QMessageBox::Warning;
    case kMessageIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

class QtMessageBox : public MessageBoxService {
 public:
  int Show(const MessageBoxRequest& request) override {
    return ReadOnUiThread<int>([&] {
      bool yesNo = (request.style & 0x0F) == kMessageBoxYesNo;
      QMessageBox box(IconOf(request.style), QStringFromGbk(request.caption), QStringFromGbk(request.text),
                      yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
      int pressed = box.exec();
      // With only OK shown, any way of closing the box counts as OK.
      if (!yesNo) return kMessageResultOk;
      return pressed == QMessageBox::Yes ? kMessageResultYes : kMessageResultNo;
    });
  }
};

}  // namespace

template <>
MessageBoxService& Seam<MessageBoxService>::Real() {
  static QtMessageBox service;
  return service;
}

int ShowMessageBox(std::string_view text, int style, std::string_view caption) {
  MessageBoxRequest request{std::string(text), caption.empty() ? std::string("信息：") : std::string(caption), style};
  return Seam<MessageBoxService>::Get().Show(request);
}

}  // namespace zorvek::platform
