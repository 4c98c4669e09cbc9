#include "installer/archiver_library.h"

#include "engine/engine_archive.h"
#include "installer/archiver_image.h"
#include "installer/image_module.h"
#include "state/program_state.h"

namespace zorvek {

bool LoadSevenZipDll() {
  // A failed extraction keeps its module; a new attempt replaces it rather
  // than leaving it loaded for the rest of the run.
  FreeSevenZipDll();
  ImageModule* module = LoadImageFromMemory(EmbeddedPayload(SevenZipDllImage));
  State().archiverModule = module;
  return module != nullptr;
}

void FreeSevenZipDll() {
  ReleaseImageModule(static_cast<ImageModule*>(State().archiverModule));
  State().archiverModule = nullptr;
}

}  // namespace zorvek
