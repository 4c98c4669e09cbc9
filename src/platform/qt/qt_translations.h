// Qt's own texts (the standard buttons of message boxes, the folder chooser)
// in Simplified Chinese whatever the desktop's locale, so that they read
// 是/否/确定/取消/选择 inside the otherwise Chinese program, as they do on
// a Chinese desktop. Texts the program gives its buttons itself are not
// affected.
#pragma once

namespace zorvek::platform {

// Installs Qt's zh_CN catalogue (Debian's qt6-translations-l10n) on the
// application object; once per process, later calls do nothing. False when
// no application object exists yet or the catalogue is not installed: Qt
// then keeps its English texts.
bool InstallQtChineseTranslations();

}  // namespace zorvek::platform
