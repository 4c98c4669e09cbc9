/*
 * Each field of the online page is cut out as the text between its label and the following "】".
 * Per-field clean-ups are applied before the value is stored in the program state.
 */
#include "app/online_config_fields.h"

#include "core/text_cut.h"
#include "state/program_state.h"

namespace zorvek {
namespace {

Text CutField(std::string_view page, std::string_view label) {
  return GetTextBetween(page, label, "】");
}

Text ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
  return ReplaceTextPairs(text, std::nullopt, 1, true, {{find, replacement}});
}

Text CutUnescapedField(std::string_view page, std::string_view label) {
  return ReplaceAll(CutField(page, label), "&amp;", "&");
}

}  // namespace

void ApplyOnlineConfigPage(std::string_view page) {
  ProgramState& state = State();
  state.serviceName = CutField(page, "网盘名称：【");
  state.shareLink = CutField(page, "分享地址：【");
  if (state.serviceName == kChaoxingServiceName) {
    // For 超星云 the field is read again and the prefix is put in front of it: a value of abc becomes
    // kChaoxingFilePrefix followed by abc. The plain read above stands only for other services.
    state.shareLink = Text(kChaoxingFilePrefix) + CutField(page, "分享地址：【");
  }
  state.backgroundImage = CutUnescapedField(page, "img：【");
  state.backgroundMusic = CutUnescapedField(page, "Bgm：【");
  state.mainProgramName = CutUnescapedField(page, "主程序名称：【");
  state.installFolderName = CutUnescapedField(page, "文件夹名称：【");
  // Unlike the other fields, the announcement leaves "&amp;" as it is.
  state.announcement = ReplaceAll(CutField(page, "公告内容：【"), "。", "\r\n");
  state.announcementAutoOpen = CutUnescapedField(page, "公告自动展开：【");
  state.promptDeletePackage = CutUnescapedField(page, "提示删除安装包：【");
}

}  // namespace zorvek
