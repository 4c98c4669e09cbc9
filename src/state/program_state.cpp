#include "state/program_state.h"

namespace zorvek {

// Never destroyed: the exit routine registered with atexit may run after
// function-local statics are gone, so the record outlives them and the exit
// routine releases its texts.
ProgramState& State() {
  static ProgramState* state = new ProgramState;
  return *state;
}

void FreeGlobalsAtExit() {
  ProgramState& s = State();
  for (Text* field : {&s.packageFileName, &s.serviceName, &s.gid, &s.shareLink, &s.resolvedReferer,
                      &s.feishuCookies, &s.museDeviceId, &s.rpcPort, &s.promptDeletePackage,
                      &s.backgroundMusic, &s.installFolderName, &s.mainProgramName, &s.documentId,
                      &s.officialSiteUrl, &s.announcement, &s.documentService, &s.backgroundImage,
                      &s.announcementAutoOpen}) {
    Text().swap(*field);
  }
}

}  // namespace zorvek
