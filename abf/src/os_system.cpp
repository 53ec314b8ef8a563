// The system's backend as a table, the same for both of its forms.
#include "os_system.h"

// Gives callers a table of function pointers for whichever platform form is linked in. The
// reference stays valid for the whole program.
const OsBackend& systemBackend() {
    using namespace systemCalls;
    // Built at compile time, so it can be used even during static initialization. Designated
    // initializers must follow the member order of OsBackend, so a new call goes in at its
    // matching place.
    static constexpr OsBackend backend{
        .open = osOpen,
        .openTemporary = osOpenTemporary,
        .makeTempPath = osMakeTempPath,
        .close = osClose,
        .read = osRead,
        .write = osWrite,
        .readAt = osReadAt,
        .writeAt = osWriteAt,
        .seek = osSeek,
        .size = osSize,
        .truncate = osTruncate,
        .flush = osFlush,
        .flushNamed = osFlushNamed,
        .startWriteBack = osStartWriteBack,
        .adviseSequential = osAdviseSequential,
        .copyRange = osCopyRange,
        .sameFile = osSameFile,
        .nameReadable = osNameReadable,
        .sameNamedFile = osSameNamedFile,
        .createUnique = osCreateUnique,
        .errorText = osErrorText,
        .remove = osRemove,
        .replace = osReplace,
        .nameTaken = osNameTaken,
        .replaceTarget = osReplaceTarget,
        .copyPermissions = osCopyPermissions,
    };
    return backend;
}
