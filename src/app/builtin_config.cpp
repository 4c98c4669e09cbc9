/*
 * Reads labelled fields out of a configuration text into the program state. Each field sits
 * between label + "<" and ">" + label. The enciphered document id is decoded with the settings key
 * before it is stored.
 */
#include "app/builtin_config.h"

#include "app/builtin_config_text.h"
#include "app/document_id.h"
#include "core/text_cut.h"
#include "state/program_state.h"
#include "state/settings.h"

namespace zorvek {

Text GetBuiltInField(std::string_view configText, std::string_view label) {
  return GetTextBetween(configText, Text(label) + "<", ">" + Text(label));
}

void ApplyConfigText(std::string_view configText, const CaptionSetter& setCaption) {
  ProgramState& state = State();
  state.documentService = GetBuiltInField(configText, "文档名称");
  Text encodedId = GetBuiltInField(configText, "下载地址");
  Text caption = GetBuiltInField(configText, "下载器标题");
  // The caption is only handed to the setter; the program state does not keep it.
  if (setCaption) setCaption(caption);
  state.packageFileName = GetBuiltInField(configText, "下载器文件名");
  state.officialSiteUrl = GetBuiltInField(configText, "网页地址");
  // Decoded last. If the tag does not match the settings key, documentId is stored empty.
  state.documentId = DecodeDocumentId(encodedId, Settings().documentIdKey);
}

void ApplyBuiltInConfig(const CaptionSetter& setCaption) {
  ApplyConfigText(kBuiltInConfigText, setCaption);
}

}  // namespace zorvek
