// Reading the built-in configuration text into the program state and the
// main window's caption, first thing at start-up.
#pragma once

#include <functional>
#include <string_view>

#include "core/text.h"

namespace zorvek {

// Sets the main window's caption. The start-up worker passes one that reaches
// the window through the UI layer, so this code needs no widgets.
using CaptionSetter = std::function<void(const Text& caption)>;

// The value between label + "<" and ">" + label; empty when either is missing.
Text GetBuiltInField(std::string_view configText, std::string_view label);

// Fills documentService, packageFileName, officialSiteUrl and documentId of
// the program state from `configText` and gives the caption to `setCaption`
// (which may be empty). A missing field leaves an empty value.
void ApplyConfigText(std::string_view configText, const CaptionSetter& setCaption);

// The same with the text compiled into the program.
void ApplyBuiltInConfig(const CaptionSetter& setCaption);

}  // namespace zorvek
