// The script functions that every document engine holds besides the
// document: counting, member names, merging, and the JSON helpers.
#pragma once

namespace zorvek {

// get__count, get__name_All, get__extend and the JSON part.
const char* JsonLibraryScript();

// get__nodeValue followed by the whole JsonLibraryScript.
const char* LeafLibraryScript();

}  // namespace zorvek
